/*
 * Loads the playlists and the count of starred songs, turns them into picker entries and announces
 * them with changed(). The constructor only subscribes to the sync event, so the first load() is
 * up to the caller.
 */
#include "app/PlaylistPickerState.h"

#include "app/AppBus.h"
#include "app/AppEvents.h"
#include "core/Texts.h"

#include <QPointer>

namespace lumora {

PlaylistPickerState::PlaylistPickerState(PlaylistSource &source, EventBus &bus, ServerKind kind,
                                         QString favoriteSongListId, QStringList songIds, QObject *parent)
    : QObject(parent), m_source(source), m_kind(kind), m_favoriteId(std::move(favoriteSongListId)),
      m_songIds(std::move(songIds))
{
    onEvent<BackgroundTaskEvent>(bus, this, [this](const BackgroundTaskEvent &e) {
        if (e.kind == BackgroundTaskKind::loadingSongList && !e.busy)
            load();
    });
}

QCoro::Task<> PlaylistPickerState::load()
{
    // The object may be destroyed during a wait, so the pointer is checked after each one before a
    // member is touched.
    QPointer<PlaylistPickerState> self(this);
    const QList<SongList> lists = co_await m_source.loadAllSongLists();
    if (!self)
        co_return;
    int starred = 0;
    // AudioStation has no starred count here; its favourites number comes from the favourites
    // playlist.
    if (m_kind != ServerKind::audioStation) {
        starred = co_await m_source.countStarredSongs();
        if (!self)
            co_return;
    }
    // Overlapping loads: the last to finish wins.
    m_entries = buildEntries(lists, starred, m_kind, m_favoriteId);
    Q_EMIT changed();
}

// The favourites playlist's own count replaces the starred count. With favourites id "f", 5
// starred songs and the lists f (12) and A (3), the result is Favorites 12, then A 3. If no list
// has that id, the starred count stays.
QList<PlaylistPickerEntry> PlaylistPickerState::buildEntries(const QList<SongList> &lists, int starredCount,
                                                            ServerKind kind, const QString &favoriteSongListId)
{
    QList<PlaylistPickerEntry> entries;
    int favouritesCount = starredCount;
    QList<PlaylistPickerEntry> playlists;
    for (const SongList &l : lists) {
        if (!favoriteSongListId.isEmpty() && l.id == favoriteSongListId) {
            favouritesCount = l.songCount;
            continue;
        }
        playlists.append({false, l.id, l.name, l.songCount});
    }
    if (kind != ServerKind::audioStation || !favoriteSongListId.isEmpty())
        entries.append({true, favoriteSongListId, pickText("我喜欢的", "Favorites"), favouritesCount});
    entries.append(playlists);
    return entries;
}

QString PlaylistPickerState::songCountText(int count)
{
    return QString::number(count) + pickText(" 首歌曲", " songs");
}

} // namespace lumora
