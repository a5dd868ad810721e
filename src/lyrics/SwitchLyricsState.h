#pragma once

#include "core/Required.h"
#include "core/library/Song.h"
#include "core/settings/CustomApiSettings.h"
#include "lyrics/ApiSource.h"
#include "lyrics/LyricModel.h"
#include "playback/PlayableTrack.h"

#include <QCoroTask>
#include <QObject>

#include <optional>

namespace lumora {

class LyricSongStore;
class LyricToaster;

// The switch-lyrics dialog's state: the track it was opened for, the two
// search fields, one search at a time (10 candidates), the page shown, and
// Save, Disable and the source link.
class SwitchLyricsState : public QObject {
    Q_OBJECT
public:
    static constexpr int kCandidateCount = 10;
    static constexpr qint64 kPreviewMs = 3000;

    struct Dependencies {
        LyricSongStore &store;
        LyricToaster &toaster;
        // fetchSongLyrics of the lyric sources.
        Required<QCoro::Task<LyricSearchAnswer>(Song, std::optional<QString>, std::optional<QString>,
                                                std::optional<ApiSource>, int)>
            fetch;
        // saveSongLyrics: stores, puts it on the track, closes the dialog.
        Required<QCoro::Task<>(PlayableTrack, std::optional<QString>, std::optional<QString>)> save;
        Required<CustomApiSettings()> customApi;
        Required<std::optional<QString>()> currentTrackId;
        Required<qint64()> positionMs;
        Required<bool()> ignoreEmptyLine;
        Required<void()> closeDialog;
    };

    SwitchLyricsState(PlayableTrack track, Dependencies deps, QObject *parent = nullptr);

    const PlayableTrack &track() const { return m_track; }
    bool loading() const { return m_loading; }
    std::optional<ApiSource> source() const { return m_source; }
    const QList<LyricResult> &candidates() const { return m_candidates; }
    int selectedIndex() const { return m_selected; }
    void setSelectedIndex(int index);
    QString titleField() const { return m_title; }
    QString artistField() const { return m_artist; }
    void setTitleField(const QString &text) { m_title = text; }
    void setArtistField(const QString &text) { m_artist = text; }

    // The fields from the track, then a search.
    QCoro::Task<> open();
    // Ignored while a search runs.
    QCoro::Task<> search();
    QCoro::Task<> saveSelected();
    QCoro::Task<> disableLyrics();
    // The source link: shown only with a custom lyric URL.
    bool sourceLinkShown() const;
    QString sourceLinkText() const;
    QCoro::Task<> toggleSource();
    void cancel();

    // Where each candidate's preview stands: the position while the track is current, else 3 s.
    qint64 previewProgress() const;
    LyricModel candidateModel(int index) const;

Q_SIGNALS:
    void changed();

private:
    PlayableTrack m_track;
    Dependencies m_deps;
    bool m_loading = false;
    std::optional<ApiSource> m_source;
    QList<LyricResult> m_candidates;
    int m_selected = 0;
    QString m_title, m_artist;
};

} // namespace lumora
