/*
 * Creates the player's views and wires them to the services they use. The constructor builds a
 * chain in which each part takes earlier ones: the host, the actions, the volume, the bar, and the
 * panel that is set into the shell. The now-playing page comes later, when the panel calls
 * makePage(), which also gives the page its sources for suggestions and covers. The queue and
 * play-speed dialogs are created per request and shown through the host. The services are held
 * largely by reference, so they must outlive this object.
 */
#include "app/PlayerViewsSetup.h"

#include "app/AppContext.h"
#include "app/AppPlayerViewsHost.h"
#include "app/AppState.h"
#include "app/DialogHost.h"
#include "app/DialogLayer.h"
#include "app/MainShell.h"
#include "app/NoticeOverlay.h"
#include "app/NowPlayingPanel.h"
#include "core/Log.h"
#include "core/db/LocalLibraryQueries.h"
#include "core/settings/SettingsStore.h"
#include "nowplaying/NowPlayingActions.h"
#include "nowplaying/NowPlayingPage.h"
#include "nowplaying/PlayQueuePanel.h"
#include "nowplaying/PlaySpeedDialog.h"
#include "nowplaying/PlayerBar.h"
#include "nowplaying/ScreenWake.h"
#include "playback/PlayActions.h"
#include "playback/PlayerController.h"
#include "playback/controls/SystemVolume.h"
#include "server/ServerApi.h"


#include <QImageReader>

#include <algorithm>

namespace lumora {

namespace {

// Online the server's top songs of the artist; offline, or when that request
// fails, the local songs of the artist, newest first. A free coroutine so
// that nothing it reads after a wait belongs to a closure that may be gone.
QCoro::Task<QList<Song>> loadArtistSongs(ServerApi *api, LocalLibraryQueries &library, PlayableTrack track)
{
    // The server is asked by artist name, so a blank name goes straight to the local query, which
    // uses the artist id. A successful but empty answer is returned as it is, without trying the
    // local songs.
    if (api && !track.artist.trimmed().isEmpty()) {
        Result<QList<Song>> top = co_await api->getTopSongs(track.artist, 30);
        if (top) {
            QList<Song> found = *top;
            co_return found;
        }
    }
    QList<Song> songs = library.querySongsOfArtist(track.artistId);
    std::sort(songs.begin(), songs.end(), [](const Song &a, const Song &b) { return a.createTime > b.createTime; });
    co_return songs;
}

// A suggestion row's cover from the app's fetch, read at the row's size.
SongCoverFetch songCoverFetch(std::function<QCoro::Task<CoverArtResult>(CoverArtRequest, bool)> fetch)
{
    // An unset fetch gives an unset result rather than a function that fails on each call.
    if (!fetch)
        return {};
    return [fetch = std::move(fetch)](Song song) -> QCoro::Task<QImage> {
        const CoverArtResult result = co_await fetch(CoverArtRequest::forSong(song), false);
        if (!result.file)
            co_return QImage();
        QImageReader reader(*result.file);
        // The size is asked for before decoding so the reader can scale while it reads. Expanding
        // makes the shorter side 100: a 600 x 400 cover becomes 150 x 100. When the size is
        // unknown the image is read unscaled.
        const QSize size = reader.size();
        if (size.isValid())
            reader.setScaledSize(size.scaled(100, 100, Qt::KeepAspectRatioByExpanding));
        QImage image = reader.read();
        // An unreadable file is logged and still returned as a null image, the same result as
        // having no file.
        if (image.isNull())
            logWarning(QStringLiteral("封面无法读取：%1").arg(reader.errorString()));
        co_return image;
    };
}
} // namespace

std::unique_ptr<PlayerViews> setupPlayerViews(PlayerViews::Services services)
{
    return std::make_unique<PlayerViews>(std::move(services));
}

// The parameter is moved from in the initialiser list, so the body must use m_services and not
// services.
PlayerViews::PlayerViews(Services services, QObject *parent)
    : QObject(parent), m_services(std::move(services)), m_wake(std::make_unique<ScreenWake>())
{
    m_host = new AppPlayerViewsHost({m_services.context, m_services.settings, m_services.library, m_services.player,
                                     m_services.currentApi, m_services.isOffline, m_services.sleepTimer,
                                     m_services.suggestionListId, m_services.showDownloadDialog,
                                     m_services.showLocalFileDeleteDialog, m_services.showAddToPlaylistDialog},
                                    this);
    m_actions = new NowPlayingActions(m_services.player, *m_host, m_services.settings, this);
    // The swipe on the play button takes the same system volume step as the volume keys.
    m_volume = new SystemVolume([this](double delta) { m_actions->applyVolume(m_actions->volume() + delta); }, this);
    // The actions and the volume refer to each other, so this hook is set only once both exist.
    m_actions->systemVolumeStep = [this](bool up) { up ? m_volume->up() : m_volume->down(); };
    connect(m_actions, &NowPlayingActions::playSpeedRequested, this, &PlayerViews::showPlaySpeedDialog);

    m_bar = new PlayerBar({m_services.player, m_services.lyrics, *m_host, m_services.settings,
                           m_services.context.clock, *m_actions});
    connect(m_bar, &PlayerBar::queuePanelRequested, this, &PlayerViews::showQueuePanel);
    // The page is passed as a function, not a widget, so m_page stays null until the panel first
    // calls it.
    m_panel = new NowPlayingPanel(m_services.context.state, m_bar, [this](QWidget *parent) { return makePage(parent); },
                                  &m_services.shell);
    // A drag opens the page only when there is something to play.
    m_panel->setOpenAllowedCheck([this] {
        const PlayQueue *queue = m_services.player.queue();
        return queue && !queue->isEmpty();
    });
    m_services.shell.setNowPlayingPanel(m_panel);
    connect(&m_services.context.state, &AppState::bottomActionBarChanged, this,
            [this] { m_bar->setSecondaryBar(m_services.context.state.bottomActionBar()); });
    // Dialogs opened from the bar or the now-playing page show over them.
    connect(&m_services.context.dialogs, &DialogHost::changed, this, [this] {
        if (m_services.context.dialogs.present()) {
            // raise() puts a widget above its siblings, so this order leaves the notices above the
            // dialogs.
            m_services.shell.dialogLayer()->raise();
            m_services.shell.noticeOverlay()->raise();
        }
    });
}

// The panel is a child of the shell, so it would otherwise outlive this object. Deleting it here
// comes before the members and the QObject children go. m_panel is a QPointer, so if the shell has
// already deleted the panel this deletes null, which does nothing.
PlayerViews::~PlayerViews()
{
    // The bar and the page hold references to what this object owns.
    delete m_panel;
}

PlayerBar *PlayerViews::bar() const
{
    return m_bar;
}

NowPlayingPanel *PlayerViews::panel() const
{
    return m_panel;
}

// Null before the panel has asked for the page and again once the page is deleted, so callers must
// check it.
NowPlayingPage *PlayerViews::page() const
{
    return m_page;
}

void PlayerViews::showQueuePanel()
{
    auto *panel = new PlayQueuePanel(m_services.player, m_services.playActions, *m_host, m_services.settings);
    m_host->showDialog(panel);
}

void PlayerViews::showPlaySpeedDialog()
{
    m_host->showDialog(new PlaySpeedDialog(*m_host, *m_actions));
}

QWidget *PlayerViews::makePage(QWidget *parent)
{
    SuggestionTabData::Sources sources;
    sources.isOnline = m_services.isOnline;
    sources.similarSongs = [this](QString id, int count) -> QCoro::Task<Result<QList<Song>>> {
        // The server is looked up at each request and not when the page is built, so a later
        // change of server is followed. Having no server gives an empty list, not an error.
        ServerApi *api = m_services.currentApi ? m_services.currentApi() : nullptr;
        if (!api)
            co_return QList<Song>{};
        Result<QList<Song>> songs = co_await api->getSimilarSongs(id, count);
        co_return songs;
    };
    sources.artistSongs = [this](PlayableTrack track) -> QCoro::Task<QList<Song>> {
        ServerApi *api = m_services.currentApi ? m_services.currentApi() : nullptr;
        // An unset isOnline counts as offline; the null api then makes loadArtistSongs() use the
        // local library.
        const bool online = m_services.isOnline && m_services.isOnline();
        // The task is returned and not awaited, so this lambda is no coroutine and its captures
        // are not needed after the call.
        return loadArtistSongs(online ? api : nullptr, m_services.library, std::move(track));
    };
    const ServerConfig &config = m_services.settings.serverConfig();
    // The values are matched to the fields by position, so their order must follow the declaration
    // of Parts. The server kind is compared once, here, and a page already built keeps the result.
    NowPlayingPage::Parts parts{m_services.player, m_services.lyrics, *m_host, m_services.settings,
                                m_services.context.clock, *m_actions, *m_wake, std::move(sources),
                                config.apiType != ServerKind::audioStation, m_services.lyricStore,
                                &m_services.context.bus, songCoverFetch(m_services.fetchCover)};
    m_page = new NowPlayingPage(std::move(parts), parent);
    connect(m_page, &NowPlayingPage::queuePanelRequested, this, &PlayerViews::showQueuePanel);
    return m_page;
}

} // namespace lumora
