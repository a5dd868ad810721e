/*
 * Runs the dialogs that delete songs or add them to a playlist, and offers them for a single song
 * outside a list through SongMenuDialogs. Each dialog is a coroutine that builds its body, shows
 * it in the DialogHost and continues with the answer. Because the host, the widgets or the owner
 * can go while a dialog is open, handlers hold them through QPointer and results live in shared
 * memory. SongMenuDialogs owns the actions and the deletion that its dialogs work with.
 */
#include "pages/songlist/SongDialogs.h"

#include "app/AppBus.h"
#include "app/AppContext.h"
#include "app/AppEvents.h"
#include "app/DialogHost.h"
#include "app/DialogPanel.h"
#include "app/PlaylistPicker.h"
#include "app/PlaylistPickerState.h"
#include "app/Router.h"
#include "app/UiHelpers.h"
#include "core/Texts.h"
#include "core/db/LocalLibraryQueries.h"
#include "core/settings/SettingsStore.h"
#include "pages/songlist/LocalSongDeletion.h"
#include "pages/songlist/SongActions.h"
#include "playback/PlayerController.h"

#include <QCheckBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace lumora {

namespace {

// Feeds the playlist picker from the local store. The interface is asynchronous, but both answers
// are ready at once and never suspend. It keeps only a reference, so the library must outlive it.
class LibraryPlaylistSource : public PlaylistSource {
public:
    explicit LibraryPlaylistSource(LocalLibraryQueries &library) : m_library(library) {}
    QCoro::Task<QList<SongList>> loadAllSongLists() override { co_return m_library.loadAllSongLists(); }
    QCoro::Task<int> countStarredSongs() override { co_return m_library.countStarredSongs(); }

private:
    LocalLibraryQueries &m_library;
};

QLabel *titleLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QFont f = label->font();
    f.setPixelSize(16);
    f.setBold(true);
    label->setFont(f);
    label->setContentsMargins(16, 12, 16, 4);
    return label;
}

// Arguments by value: the coroutine outlives the tap that started it.
QCoro::Task<> addToFavourites(SongActions &actions, QStringList songIds, QPointer<DialogHost> host, EventBus *bus)
{
    // The event waits for the toggle to finish, so listeners that reload find the new state. The
    // sheet is closed last, and only if its host still exists.
    co_await actions.favourites().toggleFavourite(true, songIds, false);
    postEvent(*bus, LibraryDataChangedEvent{});
    if (host)
        host->close();
}

} // namespace

// Confirm closes with true and Cancel with false; an answer that doesn't convert to true counts as
// cancelled. So a ticked box with Confirm gives true, an unticked one gives false, and Cancel
// gives none whatever the box says.
QCoro::Task<std::optional<bool>> askDeleteSongs(DialogHost &dialogs, QString question, bool offerServer)
{
    QPointer<DialogHost> host(&dialogs);
    auto *body = new QWidget;
    auto *col = new QVBoxLayout(body);
    col->setContentsMargins(16, 8, 16, 16);
    auto *message = new QLabel(question, body);
    message->setWordWrap(true);
    col->addWidget(message);
    QCheckBox *server = nullptr;
    if (offerServer) {
        server = new QCheckBox(pickText("同时从服务器删除", "Also delete from server"), body);
        col->addWidget(server);
    }
    auto *confirm = new QPushButton(pickText("确定", "Confirm"), body);
    confirm->setMinimumHeight(40);
    confirm->setStyleSheet(QStringLiteral("QPushButton { background: #F44336; color: white; border-radius: 8px; }"));
    col->addWidget(confirm);
    auto *cancel = new QPushButton(pickText("取消", "Cancel"), body);
    cancel->setFlat(true);
    QObject::connect(cancel, &QPushButton::clicked, body, [host]() {
        if (host)
            host->close(false);
    });
    col->addWidget(cancel);
    // The box is read at the click and its state kept on the heap, because the body may already be
    // destroyed when the coroutine resumes after the dialog.
    auto shared = std::make_shared<bool>(false);
    QPointer<QCheckBox> box(server);
    // Without the server option `box` is null and the result stays false.
    QObject::connect(confirm, &QPushButton::clicked, body, [host, box, shared]() {
        *shared = box && box->isChecked();
        if (host)
            host->close(true);
    });
    auto *panel = new DialogPanel(titleLabel(pickText("提示", "Tips"), nullptr), body);
    const QVariant answer = co_await dialogs.show(panel, true);
    if (!answer.toBool())
        co_return std::nullopt;
    co_return *shared;
}

QCoro::Task<> showAddToPlaylistSheet(AppContext &context, LocalLibraryQueries &library, ServerKind kind,
                                     QString favoriteSongListId, QStringList songIds, SongActions &actions)
{
    // The picker state works on a reference to this source, so the source must not go before the
    // body that owns the state.
    auto source = std::make_shared<LibraryPlaylistSource>(library);
    auto *body = new QWidget;
    auto *state = new PlaylistPickerState(*source, context.bus, kind, favoriteSongListId, songIds, body);
    QPointer<DialogHost> host(&context.dialogs);
    EventBus *bus = &context.bus;
    // Everything the handler needs is captured by value except `actions`, which must outlive the
    // sheet. Favourites take their own route, which posts the change and closes the sheet; a
    // playlist entry passes the song ids and its own id on.
    auto onPicked = [&actions, songIds, host, bus](const PlaylistPickerEntry &entry) {
        if (entry.favourites) {
            addToFavourites(actions, songIds, host, bus);
        } else {
            actions.playlists().addSongsToPlaylist(songIds, entry.id);
        }
    };
    auto *col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 8);
    auto *create = new QPushButton(pickText("创建歌单", "Create Playlist"), body);
    create->setFlat(true);
    QObject::connect(create, &QPushButton::clicked, body, [&actions, host]() {
        // The sheet is closed before the name editor is asked for, so the two dialogs don't
        // compete for the host.
        if (host)
            host->close();
        actions.playlists().editPlaylistName(std::nullopt);
    });
    // The rows keep their own height; a long list scrolls.
    auto *scroll = transparentScrollArea(body);
    auto *rows = new QWidget(scroll);
    auto *rowsCol = new QVBoxLayout(rows);
    rowsCol->setContentsMargins(0, 0, 0, 0);
    rowsCol->addWidget(new PlaylistPicker(*state, onPicked, rows));
    rowsCol->addStretch(1);
    scroll->setWidget(rows);
    col->addWidget(scroll, 1);
    col->addWidget(create);
    auto *panel = new DialogPanel(titleLabel(pickText("添加到歌单", "Add to Playlist"), nullptr), body, 420);
    // The source lives as long as the picker that reads it.
    QObject::connect(body, &QObject::destroyed, [source]() {});
    // Loading is started before the wait, which lasts as long as the sheet is open; after it the
    // rows would come too late.
    state->load();
    (void)co_await context.dialogs.show(panel);
}

QCoro::Task<> askAndDeleteLocalSongs(DialogHost &dialogs, ServerKind kind, QPointer<QObject> owner,
                                     LocalSongDeletion &deletion, QList<Song> songs)
{
    // An empty list ends here without a question.
    if (songs.isEmpty())
        co_return;
    const std::optional<bool> alsoFromServer =
        co_await askDeleteSongs(dialogs, deleteSongsQuestion(songs), LocalSongDeletion::serverCanDelete(kind));
    // `deletion` is a plain reference that dies with its owner, so the owner has to be checked
    // before it is used again. None means the user cancelled, while false still deletes the local
    // files and leaves the server alone.
    if (!owner || !alsoFromServer)
        co_return;
    co_await deletion.deleteLocalSongs(songs, *alsoFromServer);
}

SongServices songServicesOf(const SongPagesServices &services, AppContext &context)
{
    // The values are matched by position, so this order has to follow the declaration of
    // SongServices.
    return SongServices{services.library,      services.settings,          context.bus,
                        context.notices,       context.dialogs,            services.paths,
                        services.currentApi,   services.isOnlineAvailable, services.syncPlaylists,
                        services.syncPlaylistSongs, &services.player};
}

// Only the push and download hooks are set, because this class opens the playlist and deletion
// dialogs itself. The push hook captures `context` by reference, so the context must outlive the
// actions.
SongMenuDialogs::SongMenuDialogs(AppContext &context, SongPagesServices services, QObject *parent)
    : QObject(parent), m_context(context), m_services(std::move(services))
{
    const SongServices songServices = songServicesOf(m_services, context);
    SongActions::Hooks hooks;
    hooks.push = [&context](const Location &location) { context.router.push(location); };
    hooks.showDownloadDialog = m_services.showDownloadDialog;
    m_actions = std::make_unique<SongActions>(songServices, hooks);
    m_deletion = std::make_unique<LocalSongDeletion>(songServices);
}

// Defined here because the header only forward-declares SongActions and LocalSongDeletion, and
// unique_ptr needs the complete types to delete them.
SongMenuDialogs::~SongMenuDialogs() = default;

QCoro::Task<> SongMenuDialogs::showDownloadDialog(Song song)
{
    QList<Song> songs{song};
    co_await m_actions->download(std::move(songs));
}

QCoro::Task<> SongMenuDialogs::showDeleteDialog(Song song)
{
    // `this` is passed as the owner of m_deletion, so if this object goes while the question is
    // open, the answer is dropped.
    QList<Song> songs{song};
    co_await askAndDeleteLocalSongs(m_context.dialogs, m_services.settings.serverConfig().apiType, this,
                                    *m_deletion, std::move(songs));
}

QCoro::Task<> SongMenuDialogs::showAddToPlaylist(QString songId)
{
    // Read on each call, so a change of server or favourite playlist applies to the next sheet.
    // Without a favourite playlist an empty id is passed.
    const ServerConfig &config = m_services.settings.serverConfig();
    QStringList ids{songId};
    co_await showAddToPlaylistSheet(m_context, m_services.library, config.apiType,
                                    config.favoriteSongListId.value_or(QString()), std::move(ids), *m_actions);
}

} // namespace lumora
