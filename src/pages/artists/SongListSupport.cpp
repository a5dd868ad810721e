/*
 * Gives a list of songs its playback, row menu, deletion and multi-select bar. The constructor
 * connects the list controller to the song actions through hooks, which lead back here for the
 * playlist sheet and the delete dialog. Taps and menu choices then run against that controller,
 * and a menu action that changed something is reported by a signal. The context, the services and
 * the controller are held by reference and must outlive this object, while dialogs can outlast it,
 * so the code checks a guarded pointer after waiting.
 */
#include "pages/artists/SongListSupport.h"

#include "app/AppContext.h"
#include "app/AppState.h"
#include "app/AppThemeNotifier.h"
#include "app/Router.h"
#include "core/Texts.h"
#include "core/settings/SettingsStore.h"
#include "pages/songlist/LocalSongDeletion.h"
#include "pages/songlist/SongActions.h"
#include "pages/songlist/SongDialogs.h"
#include "pages/songlist/SongItemMenu.h"
#include "pages/songlist/SongListController.h"
#include "pages/songlist/SongListGlyphs.h"
#include "pages/songlist/SongListWidgets.h"
#include "playback/PlayActions.h"
#include "playback/PlayerController.h"

#include <QBoxLayout>
#include <QFileInfo>
#include <QTimer>

namespace lumora {

SongListSupport::SongListSupport(AppContext &context, SongPagesServices services, SongListController &list,
                                 QObject *parent)
    : QObject(parent), m_context(context), m_services(std::move(services)), m_list(list)
{
    // The fields are filled by position, and showDeleteDialog builds the same bundle again, so a
    // change to the order in SongServices has to reach both places.
    SongServices songServices{m_services.library, m_services.settings, context.bus,         context.notices,
                              context.dialogs,    m_services.paths,    m_services.currentApi,
                              m_services.isOnlineAvailable, m_services.syncPlaylists, m_services.syncPlaylistSongs,
                              &m_services.player};
    SongActions::Hooks hooks;
    AppContext *ctx = &context;
    hooks.push = [ctx](const Location &location) { ctx->router.push(location); };
    // m_actions is looked up when the hook runs, not here, which is why the hook can be written
    // before m_actions is filled. With no favourites list configured, the sheet gets an empty id.
    hooks.showAddToPlaylist = [this](QStringList ids) -> QCoro::Task<> {
        const ServerConfig &config = m_services.settings.serverConfig();
        co_await showAddToPlaylistSheet(m_context, m_services.library, config.apiType,
                                        config.favoriteSongListId.value_or(QString()), ids, *m_actions);
    };
    hooks.showDeleteDialog = [this](QList<Song> songs) { return showDeleteDialog(std::move(songs)); };
    hooks.showDownloadDialog = m_services.showDownloadDialog;
    hooks.openArtist = m_services.openArtist;
    m_actions = std::make_unique<SongActions>(songServices, hooks);
    list.setActionBarHost(&context.state);
    // Whichever way select mode ends, the bar goes here. It is deleted later rather than at once
    // because the bar's own callback can end the mode and may still be running.
    connect(&list, &SongListController::selectModeChanged, this, [this](bool on) {
        if (!on && m_bar) {
            m_bar->deleteLater();
            m_bar = nullptr;
        }
    });
}

SongListSupport::~SongListSupport()
{
    // The page goes: no bar of its list stays on screen. The app state
    // notices the bar's end after the current frame (the shell may be going
    // away right now).
    delete m_bar;
}

SongRowContext SongListSupport::rowContext() const
{
    // The callbacks capture the player and the settings rather than this object, and they read
    // their values at each call, so rows see the current track and state without a new context.
    SongRowContext rows;
    PlayerController *player = &m_services.player;
    rows.queueId = [player]() -> std::optional<QString> {
        const PlayQueue *queue = player->queue();
        return queue ? std::optional<QString>(queue->id) : std::nullopt;
    };
    rows.currentSongId = [player]() {
        const std::optional<PlayableTrack> track = player->currentTrack();
        return track ? track->id : QString();
    };
    rows.playing = [player]() {
        PlayerBackend *backend = player->activeBackend();
        return backend && backend->isPlaying();
    };
    auto isOffline = m_services.isOffline;
    rows.available = [player, isOffline](const Song &song) {
        // Without an offline check, or while online, every song counts as available. Offline, a
        // song needs its cache file for the player's present stream context.
        if (!isOffline || !isOffline())
            return true;
        return QFileInfo::exists(PlayableTrack::fromSong(song).cachePath(player->streamContext()));
    };
    SettingsStore *settings = &m_services.settings;
    rows.powerSave = [settings]() { return settings->themeSettings().powerSaveMode; };
    return rows;
}

void SongListSupport::play(int position)
{
    if (m_list.selectMode()) {
        m_list.toggleSelected(position);
        return;
    }
    m_services.playActions.playSongList(m_list.playState(), position);
}

QCoro::Task<> SongListSupport::openSongMenu(int position)
{
    if (position < 0 || position >= m_list.visibleCount())
        co_return;
    // The coroutine keeps its own copy, so the menu's song stays valid if the list changes while
    // the menu is open.
    const Song song = m_list.visibleAt(position);
    const ServerConfig &config = m_services.settings.serverConfig();
    QPointer<SongListSupport> self(this);
    auto onAction = [self, position](SongAction action) -> void {
        if (!self)
            return;
        // The menu wants a plain void callback, so the work runs as a detached coroutine. Its
        // values come in as parameters, which are copied into the coroutine's frame; captures
        // would die with this temporary lambda at the first suspension.
        [](QPointer<SongListSupport> s, SongAction a, int p) -> QCoro::Task<> {
            const bool changed = co_await s->m_actions->runSongAction(s->m_list, a, p);
            if (s && changed)
                Q_EMIT s->rowsChanged();
        }(self, action, position);
    };
    co_await SongItemMenu::show(m_context.dialogs, song, SongRowListFlags::ofListKey(m_list.listKey()), config.apiType,
                                config.favoriteSongListId, onAction);
}

void SongListSupport::toggleSelectMode()
{
    // Leaving needs no bar handling here: the selectModeChanged handler from the constructor
    // removes it.
    if (m_list.selectMode()) {
        m_list.toggleSelectMode();
        return;
    }
    // The button callbacks keep references to the actions and the list. The destructor deletes the
    // bar before m_actions is released, so no button is left pointing at dead actions.
    SongActions &a = *m_actions;
    SongListController &list = m_list;
    const QList<MultiSelectActionBar::Button> buttons{
        {glyph::download, pickText("下载", "Download"), [&a, &list]() { a.downloadSelectedSongs(list); }},
        {glyph::deleteIcon, pickText("删除", "Delete"), [&a, &list]() { a.deleteSelectedSongs(list); }},
        {glyph::playlistAdd, pickText("添加到歌单", "Add to Playlist"), [&a, &list]() { a.addSelectedToPlaylist(list); }},
        {glyph::heartBroken, pickText("从收藏中移除", "Remove from Favorites"),
         [&a, &list]() { a.removeSelectedFromFavourites(list); }},
    };
    const ThemeSettings &theme = m_services.settings.themeSettings();
    const bool blackIcons = theme.controllerStyle == ControllerStyle::blur && !m_context.theme.current().isDark();
    // The mode is tested first because toggling after it has already ended would enter it again.
    auto *bar = new MultiSelectActionBar(buttons, [&list]() {
        if (list.selectMode())
            list.toggleSelectMode();
    }, blackIcons);
    m_bar = bar;
    m_list.toggleSelectMode(bar);
    QPointer<QWidget> shown = bar;
    // Waiting one turn of the event loop gives a player bar time to adopt the new bar. If it still
    // has no parent then, the page's own slot takes it; if it was deleted meanwhile, the guarded
    // pointer is null and nothing happens.
    QTimer::singleShot(0, this, [this, shown]() {
        if (shown && !shown->parentWidget() && m_slotOwner && m_slot) {
            shown->setParent(m_slotOwner);
            m_slot->addWidget(shown);
            shown->show();
        }
    });
}

void SongListSupport::setBarSlot(QWidget *owner, QBoxLayout *slot)
{
    // The layout is a raw pointer and the guarded owner stands in for it, so the slot has to live
    // as long as its owner.
    m_slotOwner = owner;
    m_slot = slot;
}

QCoro::Task<> SongListSupport::showDeleteDialog(QList<Song> songs)
{
    if (songs.isEmpty())
        co_return;
    const ServerKind kind = m_services.settings.serverConfig().apiType;
    QPointer<SongListSupport> self(this);
    const std::optional<bool> alsoFromServer =
        co_await askDeleteSongs(m_context.dialogs, deleteSongsQuestion(songs), LocalSongDeletion::serverCanDelete(kind));
    // This tests whether there was an answer, not what it was: an answer of false goes on and is
    // passed to the deletion below.
    if (!self || !alsoFromServer)
        co_return;
    SongServices songServices{m_services.library, m_services.settings, m_context.bus,       m_context.notices,
                              m_context.dialogs,  m_services.paths,    m_services.currentApi,
                              m_services.isOnlineAvailable, m_services.syncPlaylists, m_services.syncPlaylistSongs,
                              &m_services.player};
    LocalSongDeletion deletion(songServices);
    co_await deletion.deleteLocalSongs(songs, *alsoFromServer);
}

} // namespace lumora
