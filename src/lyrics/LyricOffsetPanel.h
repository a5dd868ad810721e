#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <functional>

namespace lumora {

class LyricPlayerPort;
class LyricSongStore;

// Stores a song's saved lyric offset ("lyric_offset" of its local_song row),
// creating the row when the song has none. Failures are logged.
QCoro::Task<> saveSongLyricOffset(LyricSongStore &store, QString songId, qint64 offsetMs);

// Where a tap on a lyric line seeks to: the line's start moved by the live
// offset, never before the start of the song.
qint64 lyricSeekPositionMs(qint64 lineStartMs, qint64 offsetMs);

// The offset strip beside the now-playing lyric: one per now-playing page.
// A positive offset shows lines earlier. The live offset of the current track
// follows every change; the saved offset is written only by saveAndClose.
class LyricOffsetPanel : public QObject {
    Q_OBJECT
    Q_PROPERTY(qint64 offset READ offset WRITE setOffset NOTIFY offsetChanged)
    Q_PROPERTY(QString labelText READ labelText NOTIFY offsetChanged)
    Q_PROPERTY(bool visible READ isVisible WRITE setVisible NOTIFY visibleChanged)
public:
    static constexpr qint64 kStepMs = 500;

    struct Dependencies {
        LyricPlayerPort *player = nullptr; // the current track and its live offset
        LyricSongStore *store = nullptr;
        std::function<void(const QString &)> copyTextWithToast; // clipboard + "Copy Success"
    };

    explicit LyricOffsetPanel(Dependencies deps, QObject *parent = nullptr);

    qint64 offset() const { return m_offset; }
    // The now-playing page sets it to each new current track's live offset
    // (0 without a track); the track is not touched.
    void setOffset(qint64 offsetMs);
    QString labelText() const { return offsetLabel(m_offset); }
    bool isVisible() const { return m_visible; }
    void setVisible(bool visible);

    void lower();
    void raise();
    void reset();
    // Hides the panel and stores the offset as the current song's saved one.
    QCoro::Task<> saveAndClose();
    // Hides the panel and copies the current song's lyric, shifted by the offset.
    QCoro::Task<> copyShiftedLyrics();

    // '0.0s', '0.5s', '-1.5s', '1.25s'.
    static QString offsetLabel(qint64 offsetMs);

Q_SIGNALS:
    void offsetChanged(qint64 offsetMs);
    void visibleChanged(bool visible);

private:
    void changeOffset(qint64 offsetMs); // the panel's value and the live offset

    Dependencies m_deps;
    qint64 m_offset = 0;
    bool m_visible = false;
};

} // namespace lumora
