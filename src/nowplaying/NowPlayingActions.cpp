/*
 * Turns menu choices, bar buttons and volume or speed input into calls on the player, the views
 * host and the settings. The free functions build menu entries, titles and page data from a track
 * without changing anything. The methods ask the player for its current track or active backend at
 * the moment of the call, so they need no state of their own to follow a track change. Dialogs,
 * toasts and routes go through the host, while the speed and lyric menus are requested by signal.
 */
#include "nowplaying/NowPlayingActions.h"

#include "core/Log.h"
#include "core/Texts.h"
#include "core/settings/SettingsStore.h"
#include "nowplaying/NowPlayingGlyphs.h"
#include "nowplaying/NowPlayingPageState.h"
#include "nowplaying/PlayerViewsHost.h"
#include "playback/LocalPlayerBackend.h"
#include "playback/PlayerController.h"

#include <QPointer>

namespace lumora {

// The list has seven entries either way, because the second one is "delete" for a cached song and
// "download" otherwise. A blank file path counts as not cached. The remaining time in the timer
// entry is read once here, so an open menu needs a new list to show a later value.
QList<SongMenuEntry> songMenuEntries(const PlayableTrack &track, const PlayerViewsHost &host)
{
    const bool cached = track.cachedFilePath && !track.cachedFilePath->trimmed().isEmpty();
    QString timer = pickText("定时停止", "Stop Timer");
    SleepTimerView *sleep = const_cast<PlayerViewsHost &>(host).sleepTimer();
    if (sleep && sleep->running())
        timer += QStringLiteral("（") + sleep->remainingText() + QStringLiteral("）");
    return {
        {pickText("添加到歌单", "Add to Playlist"), glyph::playlistAdd, true, SongMenuAction::addSongList},
        cached ? SongMenuEntry{pickText("删除本地音乐", "Delete Local Songs"), glyph::deleteIcon, true,
                               SongMenuAction::deleteLocal}
               : SongMenuEntry{pickText("下载", "Download"), glyph::download, true, SongMenuAction::download},
        {timer, glyph::timer, true, SongMenuAction::stopTimer},
        {pickText("歌手", "Artist"), glyph::person, true, SongMenuAction::artist},
        {pickText("专辑", "Album"), glyph::album, true, SongMenuAction::album},
        {pickText("播放速度", "Play speed"), glyph::speed, true, SongMenuAction::playSpeed},
        {pickText("歌曲信息", "Song Info"), glyph::info, true, SongMenuAction::songInfo},
    };
}

QString PlayerViewsHost::notAvailableText()
{
    return pickText("暂不可用", "Not available yet");
}

QList<SongMenuEntry> lyricMenuEntries()
{
    return {
        {pickText("调整歌词", "Adjust Lyrics"), glyph::tune, true, SongMenuAction::lyricAdjust},
        {pickText("切换歌词", "Switch Lyrics"), glyph::search, true, SongMenuAction::lyricSearch},
    };
}

QString songMenuTitle(const PlayableTrack &track)
{
    return pickText("歌曲", "Song") + QStringLiteral(": ") + track.title;
}

// The result feeds the route arguments in openCurrentSongAlbum(). A track without a year still
// gets a full subtitle, with "Unknown" in its place.
PageInfo albumPageInfo(const PlayableTrack &track)
{
    const QString year = track.year ? QString::number(*track.year) : pickText("未知", "Unknown");
    PageInfo info;
    info.type = QStringLiteral("album");
    info.pageTitle = track.album;
    info.pageSubTitle = pickText("年代: ", "year: ") + year;
    info.id = track.albumId;
    return info;
}

QString speedText(double speed)
{
    // The 'g' format drops trailing zeros, so 1.25 stays "1.25" but 1 comes out as "1"; the suffix
    // then makes it "1.0".
    QString text = QString::number(speed, 'g', 6);
    if (!text.contains(QLatin1Char('.')))
        text += QStringLiteral(".0");
    return text;
}

NowPlayingActions::NowPlayingActions(PlayerController &player, PlayerViewsHost &host, SettingsStore &settings,
                                     QObject *parent)
    : QObject(parent), m_player(player), m_host(host), m_settings(settings)
{
}

// Only the playlist, download and delete actions use `songId`. Album and song info work on the
// player's current track, which may be another song if playback moved on while the menu was open.
QCoro::Task<> NowPlayingActions::onMenuAction(SongMenuAction action, QString songId)
{
    switch (action) {
    case SongMenuAction::artist: m_host.openCurrentSongArtistPage(); break;
    case SongMenuAction::album: openCurrentSongAlbum(); break;
    case SongMenuAction::addSongList: m_host.showAddToPlaylistDialog(songId); break;
    case SongMenuAction::stopTimer: m_host.sleepTimerMenuAction(); break;
    case SongMenuAction::playSpeed: Q_EMIT playSpeedRequested(); break;
    case SongMenuAction::download:
    case SongMenuAction::deleteLocal: {
        // Both dialogs work on the library's own record of the song.
        const std::optional<Song> song = m_host.loadSongById(songId);
        // Without a record neither dialog opens; the user gets the error toast instead.
        if (!song) {
            m_host.showToast(PlayerViewsHost::Toast::error, pickText("歌曲信息获取失败", "Failed to get song info"));
            break;
        }
        if (action == SongMenuAction::download)
            m_host.showDownloadDialog(*song);
        else
            m_host.showLocalFileDeleteDialog(*song);
        break;
    }
    case SongMenuAction::songInfo: openSongInfoPage(); break;
    // These two are handled in onLyricMenuChoice(), which has the page they act on.
    case SongMenuAction::lyricAdjust:
    case SongMenuAction::lyricSearch: break; // the lyric menu's own
    }
    co_return;
}

// The button first closes an open offset panel and does nothing else; the menu comes with the next
// press, and only while there is a current track.
void NowPlayingActions::onLyricMenuButton(NowPlayingPageState &page)
{
    if (page.offsetPanelVisible()) {
        page.setOffsetPanelVisible(false);
        return;
    }
    if (m_player.currentTrack())
        Q_EMIT lyricMenuRequested();
}

// `page` is a reference held by a coroutine, so it is used only before the co_await. Code added
// after that point would need the page to outlive the closing of the dialog. Other actions do
// nothing.
QCoro::Task<> NowPlayingActions::onLyricMenuChoice(SongMenuAction action, NowPlayingPageState &page)
{
    if (action == SongMenuAction::lyricAdjust) {
        // The panel first, then the menu goes.
        page.setOffsetPanelVisible(true);
        co_await m_host.closeDialog();
    } else if (action == SongMenuAction::lyricSearch) {
        openSwitchLyricsDialog();
    }
}

void NowPlayingActions::openSwitchLyricsDialog()
{
    const auto track = m_player.currentTrack();
    // The user asked for a dialog, so a missing track is reported here, unlike in the page openers
    // below, which return silently.
    if (!track) {
        m_host.showToast(PlayerViewsHost::Toast::error, pickText("当前歌曲不存在", "Current song does not exist"));
        return;
    }
    m_host.showSwitchLyricsDialog(*track);
}

void NowPlayingActions::openCurrentSongAlbum()
{
    const auto track = m_player.currentTrack();
    if (!track)
        return;
    const PageInfo info = albumPageInfo(*track);
    // The arguments are copied from the track as it is now, so a later track change does not alter
    // the page being opened. The player view is closed only once the route has been pushed.
    m_host.pushRoute(QStringLiteral("/songs"), {{QStringLiteral("type"), info.type},
                                                {QStringLiteral("pageTitle"), info.pageTitle},
                                                {QStringLiteral("pageSubTitle"), info.pageSubTitle},
                                                {QStringLiteral("id"), info.id}});
    m_host.setNowPlayingOpen(false);
}

void NowPlayingActions::openSongInfoPage()
{
    const auto track = m_player.currentTrack();
    if (!track)
        return;
    m_host.pushRoute(QStringLiteral("/song_info"), {{QStringLiteral("id"), track->id}});
    m_host.setNowPlayingOpen(false);
}

QCoro::Task<> NowPlayingActions::toggleFavouriteOfTrack(std::optional<QString> songId, bool starred)
{
    if (!songId)
        co_return;
    // The list is a local of the coroutine and so lives until the awaited call has finished.
    QStringList ids{*songId};
    co_await m_host.toggleFavourite(starred, ids);
}

// Only ever adds to the favourites, since it passes true regardless of the present state;
// toggleFavouriteOfTrack() takes the direction from its caller.
QCoro::Task<> NowPlayingActions::favouriteCurrentFromBar()
{
    QPointer<NowPlayingActions> self(this);
    const auto track = m_player.currentTrack();
    if (!track)
        co_return;
    QStringList ids{track->id};
    const bool ok = co_await m_host.toggleFavourite(true, ids);
    // This object may be destroyed while the call is pending, so `self` has to be tested before
    // m_host is touched. A failed call shows no toast from here.
    if (self && ok)
        m_host.showToast(PlayerViewsHost::Toast::success, pickText("收藏成功", "Collect Success"));
}

void NowPlayingActions::openNowPlayingPage()
{
    const PlayQueue *queue = m_player.queue();
    // The page opens only when the queue has a current item.
    if (queue && queue->currentItem())
        m_host.setNowPlayingOpen(true);
}

QCoro::Task<> NowPlayingActions::togglePlayPause()
{
    if (PlayerBackend *backend = m_player.activeBackend())
        co_await backend->togglePlayPause();
}

void NowPlayingActions::seek(qint64 positionMs)
{
    if (PlayerBackend *backend = m_player.activeBackend())
        backend->seek(positionMs);
}

// The stored setting is the reference value, so there is an answer even with no active backend.
double NowPlayingActions::volume() const
{
    return m_settings.playerSettings().volume;
}

// The value is limited to 0..1 before it is stored, so settings, backend and listeners all get the
// same number. It is saved without a backend too, and the signal is sent even if the volume did
// not change.
void NowPlayingActions::applyVolume(double volume)
{
    volume = std::clamp(volume, 0.0, 1.0);
    m_settings.playerSettings().volume = volume;
    m_settings.savePlayerSettings();
    if (PlayerBackend *backend = m_player.activeBackend())
        backend->setVolume(volume);
    Q_EMIT volumeChanged(volume);
}

void NowPlayingActions::onVolumeSwipePageChanged(int page)
{
    // Page 1 is the resting position and means no step. Without an active backend a swipe has no
    // effect.
    if (!m_player.activeBackend() || page == 1)
        return;
    // When this callback is set it replaces the player's own volume: the stored setting stays as
    // it is and volumeChanged is not sent.
    if (systemVolumeStep) {
        systemVolumeStep(page == 2);
        return;
    }
    // Rounding to tenths removes floating-point residue, so 0.3 - 0.1 = 0.19999999999999998 is
    // stored as 0.2. A step past either end is cut off in applyVolume().
    const double step = page == 0 ? -kVolumeStep : kVolumeStep;
    // Whole steps, so ten steps down reach exactly 0.
    applyVolume(std::round((volume() + step) * 10.0) / 10.0);
    logInfo(QStringLiteral("调整音量：%1").arg(volume()));
}

// Only a local backend with an engine reports a speed of its own; everything else, including no
// backend, counts as 1.0.
double NowPlayingActions::currentSpeed() const
{
    PlayerBackend *backend = m_player.activeBackend();
    if (backend && backend->kind() == PlayerBackendKind::local)
        if (auto *local = qobject_cast<LocalPlayerBackend *>(backend); local && local->engine())
            return local->engine()->speed();
    return 1.0;
}

void NowPlayingActions::applyPlaySpeed(double speed)
{
    PlayerBackend *backend = m_player.activeBackend();
    // Other kinds of backend ignore the request without notice. The speed goes only to the backend
    // and is not written to the settings here.
    if (!backend || backend->kind() != PlayerBackendKind::local)
        return;
    if (auto *local = qobject_cast<LocalPlayerBackend *>(backend)) {
        local->setSpeed(speed);
        logInfo(QStringLiteral("设置播放速度：%1").arg(speed));
    }
}

} // namespace lumora
