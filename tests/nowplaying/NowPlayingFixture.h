/*
 * Gives the player-view tests a recording host and two rigs to build views on. PlayerRig runs a
 * real PlayerController over a PlaybackWorld and a FakeClock, and keeps a bare pointer to the
 * FakeBackend the controller owns, so a test can send PlayerEvents up from below. LyricPaneRig
 * queues one song in such a rig, adds the page state and the actions, and hands them all out
 * through parts(). What the views ask for lands in the host's lists and counters, which the test
 * reads afterwards.
 */
#pragma once

#include "nowplaying/NowPlayingActions.h"
#include "nowplaying/NowPlayingLyricPane.h"
#include "nowplaying/NowPlayingPageState.h"
#include "nowplaying/PlayerViewsHost.h"
#include "nowplaying/ScreenWake.h"
#include "playback/PlayActions.h"
#include "playback/PlaybackFixture.h"
#include "playback/PlayerController.h"
#include "support/FakeClock.h"

#include "core/Texts.h"

#include <QFont>
#include <QStandardPaths>

#include <memory>

namespace lumora::test {

// A shell that records what the player views ask of it.
class FakePlayerViewsHost : public PlayerViewsHost {
public:
    bool open = false;
    bool favourites = true;
    // The result toggleFavourite() gives back. The call is recorded either way, so false plays a
    // change that did not go through.
    bool favouriteAnswer = true;
    CoverSwatches swatches;
    int swatchCalls = 0;
    QList<std::pair<QString, QMap<QString, QString>>> routes;
    QList<std::pair<bool, QStringList>> favouriteCalls;
    QList<std::pair<Toast, QString>> toasts;
    QList<QWidget *> dialogs;

    PlayerViewStyle style() const override { return {}; }
    QFont iconFont(int px) const override
    {
        QFont f;
        f.setPixelSize(px);
        return f;
    }
    CoverSwatches coverSwatches(const QImage &) override
    {
        ++swatchCalls;
        return swatches;
    }
    QImage blurredCover(const QImage &cover) override { return cover; }
    // Finishes without suspending and returns an invalid QVariant, like a dialog closed at once
    // with no result. The widget is neither shown nor owned here, so its entry in the list dangles
    // once someone deletes it.
    QCoro::Task<QVariant> showDialog(QWidget *content, bool) override
    {
        dialogs << content;
        co_return QVariant();
    }
    QCoro::Task<> closeDialog() override { co_return; }
    void showToast(Toast kind, const QString &text) override { toasts.append({kind, text}); }
    bool nowPlayingOpen() const override { return open; }
    // The signal goes out on a real change only, and after the field is set, so a slot that asks
    // nowPlayingOpen() gets the new value. Writing `open` directly sends no signal.
    void setNowPlayingOpen(bool on) override
    {
        if (on == open)
            return;
        open = on;
        Q_EMIT nowPlayingOpenChanged(on);
    }
    void pushRoute(const QString &path, const QMap<QString, QString> &query) override { routes.append({path, query}); }
    void openCurrentSongArtistPage() override { routes.append({QStringLiteral("/artist_info"), {}}); }
    void openQueueSourceList() override {}
    QCoro::Task<bool> toggleFavourite(bool starred, QStringList ids) override
    {
        favouriteCalls.append({starred, ids});
        co_return favouriteAnswer;
    }
    bool favouritesAvailable() const override { return favourites; }
    // Finds nothing until a test fills knownSongs. With duplicate ids the first one wins.
    std::optional<Song> loadSongById(const QString &id) override
    {
        for (const Song &s : knownSongs)
            if (s.id == id)
                return s;
        return std::nullopt;
    }
    // The sleep timer, the downloads dialogs and the timer dialog as far as the views reach them.
    struct Timer : SleepTimerView {
        bool on = false;
        bool running() const override { return on; }
        QString remainingText() const override { return QStringLiteral("12:00"); }
    };
    Timer timer;
    // While this is false sleepTimer() returns null, so setting timer.on alone has no effect on
    // the views.
    bool withTimer = false;
    int timerMenus = 0;
    QList<Song> knownSongs;
    QList<std::pair<QString, QString>> songDialogs; // kind, song id
    SleepTimerView *sleepTimer() override { return withTimer ? &timer : nullptr; }
    void sleepTimerMenuAction() override { ++timerMenus; }
    QString switchLyricsFor;
    void showSwitchLyricsDialog(const PlayableTrack &t) override { switchLyricsFor = t.id; }
    void showDownloadDialog(const Song &s) override { songDialogs.append({QStringLiteral("download"), s.id}); }
    void showLocalFileDeleteDialog(const Song &s) override { songDialogs.append({QStringLiteral("delete"), s.id}); }
    void showAddToPlaylistDialog(const QString &id) override { songDialogs.append({QStringLiteral("playlist"), id}); }
};

// The ids count from zero: songsOf(3) gives s0, s1 and s2.
inline QList<Song> songsOf(int n, int seconds = 200)
{
    QList<Song> out;
    for (int i = 0; i < n; ++i)
        out << makeSong(QStringLiteral("s%1").arg(i), seconds);
    return out;
}

// The real controller over a temporary store, with a backend that only records.
struct PlayerRig {
    FakeClock clock;
    PlaybackWorld world;
    FakeBackend *backend = nullptr;
    bool offline = false;
    // Declared last so that it is destroyed first, while the clock and the world it was built on
    // still exist.
    std::unique_ptr<PlayerController> controller;

    PlayerRig()
    {
        auto s = playerServices(world, clock, [this](PlayerController &) {
            auto b = std::make_unique<FakeBackend>();
            // Taken before the ownership moves to the controller. The lambda holds `this`, so the
            // rig must stay at one address.
            backend = b.get();
            return std::unique_ptr<PlayerBackend>(std::move(b));
        });
        // Reads the flag at each call, so a test can go offline after construction.
        s.isOffline = [this] { return offline; };
        controller = std::make_unique<PlayerController>(std::move(s));
        auto task = controller->restorePlayerAtStart();
        // No event loop runs here, so the restore has to be complete on return; otherwise a test
        // would start on a half-restored controller.
        Q_ASSERT(task.isReady());
    }
    SettingsStore &settings() { return world.settings.settings(); }
    PlayActions::Services playActionServices() { return lumora::test::playActionServices(world, clock, *controller); }

    // n songs in the store and the queue, position `current` loaded.
    void queue(int n, int current = 0)
    {
        const QList<Song> songs = songsOf(n);
        // Stored before the queue is set, so the ids in the queue already have rows when the
        // current item loads.
        world.addSongs(songs);
        QList<PlayableTrack> tracks;
        for (const Song &s : songs)
            tracks << PlayableTrack::fromSong(s);
        controller->setQueue(PlayQueue(tracks, current, {}, QStringLiteral("all_music"), PlayMode::all));
        controller->playCurrentItem();
    }
    void emitPlaying(bool playing)
    {
        // Set before the event, so whoever asks the backend from a slot sees the state the event
        // reports.
        backend->playing = playing;
        PlayerEvent e;
        e.kind = PlayerEventKind::playing;
        e.playing = playing;
        Q_EMIT backend->playerEvent(e);
    }
    void emitState(PlayerProcessingState state)
    {
        PlayerEvent e;
        e.kind = PlayerEventKind::playState;
        e.processingState = state;
        Q_EMIT backend->playerEvent(e);
    }
    int currentIndex() const { return controller->queue()->currentIndex.value_or(-1); }
};

// What the lyric panel is built from: the rig with one song playing, the
// host, the page state and the actions.
struct LyricPaneRig {
    PlayerRig rig;
    FakePlayerViewsHost host;
    ScreenWake wake;
    std::unique_ptr<NowPlayingPageState> page;
    std::unique_ptr<NowPlayingActions> actions;

    LyricPaneRig()
    {
        // Queued before the page state exists, so that one is built on a controller that already
        // has a current track.
        rig.queue(1, 0);
        page = std::make_unique<NowPlayingPageState>(*rig.controller, host, rig.settings(), rig.clock, wake);
        actions = std::make_unique<NowPlayingActions>(*rig.controller, host, rig.settings());
    }
    // The panel works on this rig's own objects, so the rig must outlive it.
    NowPlayingLyricPane::Parts parts()
    {
        return {*rig.controller, host, rig.settings(), rig.clock, *actions, *page, nullptr, nullptr, {}};
    }
};

} // namespace lumora::test
