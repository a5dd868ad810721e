#pragma once

#include "core/Enums.h"
#include "core/library/Song.h"
#include "pages/songlist/SongPagesServices.h"
#include "pages/songlist/SongServices.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <memory>
#include <optional>

namespace lumora {

struct AppContext;
class DialogHost;
class LocalLibraryQueries;
class LocalSongDeletion;
class SongActions;

// The deletion question; with `offerServer` the "同时从服务器删除" box
// (off at start). None when cancelled, else the box's state.
QCoro::Task<std::optional<bool>> askDeleteSongs(DialogHost &dialogs, QString question, bool offerServer);

// "添加到歌单": favourites and the playlists; a tap adds the songs there.
QCoro::Task<> showAddToPlaylistSheet(AppContext &context, LocalLibraryQueries &library, ServerKind kind,
                                     QString favoriteSongListId, QStringList songIds, SongActions &actions);

// The deletion question for the songs, then their files go (and, when the
// box was ticked, the songs on the server). `deletion` belongs to `owner`:
// nothing is deleted when the owner went while the question was open.
QCoro::Task<> askAndDeleteLocalSongs(DialogHost &dialogs, ServerKind kind, QPointer<QObject> owner,
                                     LocalSongDeletion &deletion, QList<Song> songs);

// What the song actions of a page work with, from the pages' services and the shell.
SongServices songServicesOf(const SongPagesServices &services, AppContext &context);

// The song menus' dialogs for one song outside a song list (the now-playing
// menu): the same download, deletion and playlist dialogs as the lists.
class SongMenuDialogs : public QObject {
    Q_OBJECT
public:
    SongMenuDialogs(AppContext &context, SongPagesServices services, QObject *parent = nullptr);
    ~SongMenuDialogs() override;

    QCoro::Task<> showDownloadDialog(Song song);
    QCoro::Task<> showDeleteDialog(Song song);
    QCoro::Task<> showAddToPlaylist(QString songId);

private:
    AppContext &m_context;
    SongPagesServices m_services;
    std::unique_ptr<SongActions> m_actions;
    std::unique_ptr<LocalSongDeletion> m_deletion;
};

} // namespace lumora
