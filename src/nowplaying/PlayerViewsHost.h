#pragma once

#include "core/library/Song.h"
#include "nowplaying/NowPlayingColors.h"
#include "playback/PlayableTrack.h"

#include <QColor>
#include <QCoroTask>
#include <QFont>
#include <QImage>
#include <QMap>
#include <QObject>
#include <QStringList>
#include <QVariant>

#include <optional>

class QWidget;

namespace lumora {

// The colours of the app theme the player views draw with.
struct PlayerViewStyle {
    bool dark = true;
    QColor primary = QColor::fromRgba(0xFF90CAF9);
    QColor text = Qt::white;
    QColor mutedText = QColor::fromRgba(0xB3FFFFFF);
    QColor surface = QColor::fromRgba(0xFF1E1E1E);
};

// A running sleep timer as the player views show it; the timer itself lives elsewhere.
class SleepTimerView {
public:
    virtual ~SleepTimerView() = default;
    virtual bool running() const = 0;
    virtual QString remainingText() const = 0;
};

// What the player views need of the app shell above them: its dialogs,
// toasts, routes, theme and the now-playing flag. The shell implements it;
// tests use a recording fake. Signals tell the views when to rebuild.
class PlayerViewsHost : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    enum class Toast { info, success, error };

    virtual PlayerViewStyle style() const = 0;
    virtual QFont iconFont(int pixelSize) const = 0;
    // The app's palette extractor on a reduced copy of the cover.
    virtual CoverSwatches coverSwatches(const QImage &cover) = 0;
    // The cover reduced and blurred for the now-playing background; the app's default picture for none.
    virtual QImage blurredCover(const QImage &cover) = 0;

    virtual QCoro::Task<QVariant> showDialog(QWidget *content, bool centred = false) = 0;
    virtual QCoro::Task<> closeDialog() = 0;
    virtual void showToast(Toast kind, const QString &text) = 0;

    virtual bool nowPlayingOpen() const = 0;
    virtual void setNowPlayingOpen(bool open) = 0;
    virtual void pushRoute(const QString &path, const QMap<QString, QString> &query = {}) = 0;
    virtual void openCurrentSongArtistPage() = 0;
    virtual void openQueueSourceList() = 0;

    // Stars or unstars the songs; false after a refusal or failure (reported by it).
    virtual QCoro::Task<bool> toggleFavourite(bool starred, QStringList songIds) = 0;
    // False on an AudioStation server without a favourites playlist.
    virtual bool favouritesAvailable() const = 0;
    // The song of the local library, none when it is not there.
    virtual std::optional<Song> loadSongById(const QString &id) = 0;
    // The timer and the dialogs below belong to other areas of the app. Until one is wired in,
    // its entry stays offered and says it is not available.
    virtual SleepTimerView *sleepTimer() { return nullptr; }
    // The song menu's timer entry: the duration choice, or while a timer
    // runs the question whether to cancel it (the sleep timer's own flow).
    virtual void sleepTimerMenuAction() { notAvailable(); }
    virtual void showDownloadDialog(const Song &) { notAvailable(); }
    virtual void showLocalFileDeleteDialog(const Song &) { notAvailable(); }
    virtual void showAddToPlaylistDialog(const QString &) { notAvailable(); }
    // Replaces the open menu with the switch-lyrics dialog for the track.
    virtual void showSwitchLyricsDialog(const PlayableTrack &) { notAvailable(); }
    void notAvailable() { showToast(Toast::info, notAvailableText()); }
    static QString notAvailableText();

Q_SIGNALS:
    void themeChanged();
    void settingsChanged();
    void nowPlayingOpenChanged(bool open);
    void sleepTimerChanged();
};

} // namespace lumora
