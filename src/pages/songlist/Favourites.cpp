/*
 * Changes favourites on the server first and then copies what was accepted into the local library.
 * Servers other than AudioStation are asked song by song, while on AudioStation a star is an entry
 * in a chosen playlist, so unstarring means rewriting part of that playlist. Refreshing goes the
 * other way: it brings the server's favourites into the library when it can, and its answer is
 * read from the library in every case.
 */
#include "pages/songlist/Favourites.h"

#include "app/AppBus.h"
#include "app/AppEvents.h"
#include "app/NoticeState.h"
#include "core/Log.h"
#include "core/Texts.h"
#include "core/db/Database.h"
#include "core/db/LocalLibraryQueries.h"
#include "core/db/Transaction.h"
#include "core/settings/SettingsStore.h"
#include "playback/PlayerController.h"
#include "server/ServerApi.h"
#include "server/ServerHelpers.h"

#include <QSet>

namespace lumora {

QString offlineRefusalText()
{
    return pickText("当前处于离线模式，无法操作", "Currently in offline mode, operation not allowed");
}

// A missing isOnlineAvailable callback counts as online. A false answer also means that currentApi
// is set and returned an api, which toggleFavourite relies on when it uses the pointer unchecked.
bool Favourites::offlineRefusal() const
{
    const bool online = m_services.isOnlineAvailable ? m_services.isOnlineAvailable() : true;
    if (online && m_services.currentApi && m_services.currentApi())
        return false;
    m_services.notices.showInfo(offlineRefusalText());
    return true;
}

void Favourites::markLocally(bool star, const QStringList &ids)
{
    for (const QString &id : ids) {
        if (star)
            m_services.library.setSongStarred(id);
        else
            m_services.library.clearSongStarred(id);
    }
    PlayerController *player = m_services.player;
    // The player is asked to play its current item again only if that track is among the changed
    // songs; other changes leave playback alone.
    if (player) {
        if (const auto current = player->currentTrack(); current && ids.contains(current->id))
            player->playCurrentItem();
    }
}

QCoro::Task<bool> Favourites::toggleFavourite(bool star, QStringList songIds, bool notify)
{
    if (offlineRefusal())
        co_return false;
    ServerApi *api = m_services.currentApi();
    bool ok = false;
    QStringList accepted;
    if (api->kind() == ServerKind::audioStation) {
        const std::optional<QString> favourite = m_services.settings.serverConfig().favoriteSongListId;
        if (isNullOrBlank(favourite)) {
            m_services.notices.showInfo(pickText("请先设置收藏歌单", "Please set a favorite playlist first"));
            co_return false;
        }
        const QString playlistId = *favourite;
        // The removal below takes its entry numbers from the local library, so the playlist is
        // synced first. The result is dropped: the change goes ahead whatever the sync returned.
        if (m_services.syncPlaylistSongs)
            (void)co_await m_services.syncPlaylistSongs(playlistId);
        if (star) {
            PlaylistUpdate update = PlaylistUpdate::add(songIds);
            const Status added = co_await api->updatePlaylist(playlistId, update);
            ok = added.ok();
            if (!ok)
                logError(QStringLiteral("添加收藏失败：") + added.failure().message);
        } else {
            QStringList entries;
            for (const SongListRelation &r : m_services.library.findPlaylistSongIds(playlistId, songIds))
                entries.append(r.removeId);
            ok = co_await removeFromFavoritePlaylist(playlistId, entries);
        }
        // The rows synced earlier describe the playlist before the change, so a successful change
        // is followed by a second sync.
        if (ok && m_services.syncPlaylistSongs)
            (void)co_await m_services.syncPlaylistSongs(playlistId);
        if (ok)
            accepted = songIds;
    } else {
        const int n = int(songIds.size());
        // An empty list counts as a failure: no request goes out, and the caller gets false.
        ok = n > 0;
        for (int i = 0; i < n; ++i) {
            // Progress counts the songs already finished: four songs show 0/4 to 3/4, and the
            // notice is dismissed after the loop. A single song shows none.
            if (n >= 2)
                m_services.notices.showProgress(double(i) / n, QStringLiteral("%1/%2").arg(i).arg(n));
            const QString id = songIds[i];
            const std::optional<QString> item = id;
            Status answer;
            if (star)
                answer = co_await api->star(item);
            else
                answer = co_await api->unstar(item);
            if (!answer) {
                logError(QStringLiteral("收藏操作失败：") + answer.failure().message);
                ok = false;
                // The first refusal ends the loop. With songs a, b and c and b refused, a is
                // accepted, c is never sent and the result is false.
                break;
            }
            accepted.append(id);
        }
        if (n >= 2)
            m_services.notices.dismiss();
    }
    // What the server took is marked here too, even when a later song failed.
    if (!accepted.isEmpty())
        markLocally(star, accepted);
    // After a partial success both this event and the failure notice below go out, because the
    // library did change.
    if (notify && !accepted.isEmpty())
        postEvent(m_services.bus, LibraryDataChangedEvent{});
    if (!ok && notify)
        m_services.notices.showInfo(pickText("操作失败", "Operation failed"));
    co_return ok;
}

// Rewrites the span from the lowest to the highest entry with the songs that stay. To remove
// entries 3 and 6 when the library holds rows 3 to 6, it sends offset 3, count 4 and the songs of
// rows 4 and 5. One unreadable number stops the removal before anything is sent.
QCoro::Task<bool> Favourites::removeFromFavoritePlaylist(QString playlistId, QStringList entryIds)
{
    if (entryIds.isEmpty()) {
        logError(QStringLiteral("从收藏歌单移除失败：没有条目"));
        co_return false;
    }
    qint64 low = 0, high = 0;
    QSet<qint64> removed;
    for (int i = 0; i < entryIds.size(); ++i) {
        bool parsed = false;
        const qint64 v = entryIds[i].toLongLong(&parsed);
        // An offset the server would take as "from the end" must never go out.
        if (!parsed || v < 0) {
            logError(QStringLiteral("从收藏歌单移除失败：无法解析条目编号 ") + entryIds[i]);
            co_return false;
        }
        // The first entry sets both bounds; starting from the zeros above would pull low down to 0
        // and widen the span.
        low = i == 0 ? v : std::min(low, v);
        high = i == 0 ? v : std::max(high, v);
        removed.insert(v);
    }
    const QList<SongListRelation> rows = m_services.library.loadPlaylistRelationsInRange(playlistId, low, high);
    QStringList kept;
    for (const SongListRelation &r : rows)
        if (!removed.contains(r.removeId.toLongLong()))
            kept.append(r.songId);
    PlaylistUpdate update = PlaylistUpdate::add(kept);
    update.rangeOffset = QString::number(low);
    // The count comes from the rows actually loaded, not from high - low + 1, so it matches the
    // rows that kept was built from.
    update.rangeCount = QString::number(rows.size());
    ServerApi *api = m_services.currentApi ? m_services.currentApi() : nullptr;
    // toggleFavourite has checked the api already, but this method is public and can also be
    // called on its own.
    if (!api)
        co_return false;
    const Status answer = co_await api->updatePlaylist(playlistId, update);
    if (!answer)
        logError(QStringLiteral("从收藏歌单移除失败：") + answer.failure().message);
    co_return answer.ok();
}

QCoro::Task<QList<Song>> Favourites::refreshStarredSongs(SortType sortType)
{
    const bool online = m_services.isOnlineAvailable ? m_services.isOnlineAvailable() : true;
    ServerApi *api = online && m_services.currentApi ? m_services.currentApi() : nullptr;
    if (api) {
        const std::optional<QString> favourite = m_services.settings.serverConfig().favoriteSongListId;
        // AudioStation without a chosen playlist takes the other branch and asks for starred songs
        // like the remaining servers.
        if (api->kind() == ServerKind::audioStation && !isNullOrBlank(favourite)) {
            if (m_services.syncPlaylistSongs)
                (void)co_await m_services.syncPlaylistSongs(*favourite);
        } else {
            const Result<QList<Song>> starred = co_await api->getStarredSongs();
            if (!starred) {
                // The local marks stay as they were.
                logError(QStringLiteral("获取收藏歌曲失败：") + starred.failure().message);
                m_services.notices.showError(pickText("刷新失败", "Refresh failed"));
            } else {
                QList<std::pair<QString, QDateTime>> marks;
                const QDateTime now = QDateTime::currentDateTime();
                // Songs that come without a star time share one timestamp, taken once before the
                // loop.
                for (const Song &s : starred.value())
                    marks.append({s.id, s.starred.value_or(now)});
                // Clearing the old marks and writing the new ones belong together, and commit is
                // reached only when both succeeded. There is no co_await in between, so the
                // coroutine cannot be suspended with the transaction open.
                Transaction tx(m_services.library.database());
                const bool stored = tx.isActive() && m_services.library.clearAllStarred() &&
                                    m_services.library.setSongsStarredAt(marks) && tx.commit().ok();
                if (!stored)
                    logError(QStringLiteral("保存收藏歌曲失败"));
            }
        }
    }
    // Reached after failures and offline as well, so the caller gets the stored favourites even
    // when the refresh did not work.
    co_return m_services.library.queryStarredSongs(sortType);
}

} // namespace lumora
