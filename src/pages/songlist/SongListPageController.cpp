/*
 * Loads the songs of one collection and keeps the play mode, sort and titles that go with its
 * kind. attach stores the ref, builds the song list and starts loadSongs, which wraps fillSongs in
 * a wait, a loading flag and a possible repeat. fillSongs picks the source by the kind string and
 * hands the result to the song list. Setting changes are written to the settings store before the
 * list is updated or reloaded, and listeners learn of new state through the changed signal. Until
 * attach has run, loadSongs returns at once.
 */
#include "pages/songlist/SongListPageController.h"

#include "core/Clock.h"
#include "core/Helpers.h"
#include "core/Log.h"
#include "core/NextSignal.h"
#include "core/db/Database.h"
#include "core/db/LocalLibraryQueries.h"
#include "core/settings/SettingsStore.h"
#include "server/ServerHelpers.h"

#include <QPointer>

namespace lumora {

namespace {

// Gives a pointer to member rather than a value, so one lookup serves both the read in
// playModeForList and the write in switchPlayMode. An unknown kind gives nullptr, which callers
// must test before use.
PlayMode PlayModeSettings::*playModeField(const QString &kind)
{
    if (kind == QLatin1String("all_music"))
        return &PlayModeSettings::allSong;
    if (kind == QLatin1String("local_music"))
        return &PlayModeSettings::localSong;
    if (kind == QLatin1String("starred_music"))
        return &PlayModeSettings::starredSong;
    if (kind == QLatin1String("suggest"))
        return &PlayModeSettings::suggestSong;
    // Albums and playlists share one mode.
    if (kind == QLatin1String("album") || kind == QLatin1String("song_list"))
        return &PlayModeSettings::albumSong;
    if (kind == QLatin1String("folder"))
        return &PlayModeSettings::folderSong;
    return nullptr;
}

// Same scheme as playModeField, except that albums and playlists each have their own sort field.
// Kinds are matched exactly, with case.
SortType SortTypeSettings::*sortField(const QString &kind)
{
    if (kind == QLatin1String("all_music"))
        return &SortTypeSettings::allSongSortType;
    if (kind == QLatin1String("local_music"))
        return &SortTypeSettings::localSongSortType;
    if (kind == QLatin1String("starred_music"))
        return &SortTypeSettings::starredSongSortType;
    if (kind == QLatin1String("suggest"))
        return &SortTypeSettings::suggestSongSortType;
    if (kind == QLatin1String("album"))
        return &SortTypeSettings::albumSongSortType;
    if (kind == QLatin1String("song_list"))
        return &SortTypeSettings::songListSongSortType;
    if (kind == QLatin1String("folder"))
        return &SortTypeSettings::folderSortType;
    return nullptr;
}

bool isKind(const QString &kind, std::initializer_list<const char *> kinds)
{
    for (const char *k : kinds)
        if (kind == QLatin1String(k))
            return true;
    return false;
}

} // namespace

// A missing parameter becomes an empty string, so the ref is always complete. The values are
// matched to the PageInfo fields by position, so their order here must follow that struct.
SongCollectionRef songCollectionRefFromQuery(const QueryParams &query)
{
    auto value = [&query](const char *key) { return queryParam(query, QLatin1String(key)).value_or(QString()); };
    return SongCollectionRef{value("type"), value("pageTitle"), value("pageSubTitle"), value("id")};
}

// The number of choices depends on the kind: 5 for an album, 10 for starred music and 8 for
// anything else, unknown kinds included.
QList<SortEntry> sortEntriesFor(const QString &kind)
{
    const bool starred = kind == QLatin1String("starred_music");
    const bool album = kind == QLatin1String("album");
    QList<SortEntry> out{{{"按添加时间排序", "Sort by Add Time"}, SortType::addTimeAsc},
                         {{"按添加时间倒序", "Sort by Add Time Descending"}, SortType::addTimeDesc}};
    if (starred) {
        out.append({{"按收藏时间排序", "Sort by Star Time"}, SortType::starTimeAsc});
        out.append({{"按收藏时间倒序", "Sort by Star Time Descending"}, SortType::starTimeDesc});
    }
    out.append({{"按歌曲名排序", "Sort by Song Name"}, SortType::nameAsc});
    out.append({{"按歌曲名倒序", "Sort by Song Name Descending"}, SortType::nameDesc});
    out.append({{"按专辑名排序", "Sort by Album Name"}, SortType::albumAsc});
    // An album list leaves out descending album name and both artist sorts.
    if (!album) {
        out.append({{"按专辑名倒序", "Sort by Album Name Descending"}, SortType::albumDesc});
        out.append({{"按艺术家排序", "Sort by Artist"}, SortType::artistAsc});
        out.append({{"按艺术家倒序", "Sort by Artist Descending"}, SortType::artistDesc});
    }
    return out;
}

SongListPageController::SongListPageController(Services services, QObject *parent)
    : QObject(parent), m_services(std::move(services))
{
    // With a zero interval and a single shot, each start gives one timeout when the event loop
    // next gets to it. fillSongs uses this as its pause between slices.
    m_paintTurn.setSingleShot(true);
    m_paintTurn.setInterval(0);
}

void SongListPageController::attach(const SongCollectionRef &ref)
{
    // The first ref wins. Replacing m_songList later would pull it away from a load that is still
    // suspended.
    if (m_ref)
        return;
    m_ref = ref;
    m_songList = std::make_unique<SongListController>(ref.type, QList<Song>{}, ref.id, ref);
    // The list's signals are joined to changed before the load starts, so its first fill is
    // already seen by listeners.
    connect(m_songList.get(), &SongListController::songsChanged, this, &SongListPageController::changed);
    connect(m_songList.get(), &SongListController::selectModeChanged, this, &SongListPageController::changed);
    connect(m_songList.get(), &SongListController::playModeChanged, this, &SongListPageController::changed);
    loadSongs(false);
}

void SongListPageController::setCollapsed(bool collapsed)
{
    if (collapsed == m_collapsed)
        return;
    m_collapsed = collapsed;
    Q_EMIT changed();
}

QString SongListPageController::listKeyText() const
{
    const QString k = kind();
    if (isKind(k, {"all_music", "local_music", "starred_music"}))
        return k;
    // For example, an album with id 42 gives "album=42".
    if (isKind(k, {"suggest", "album", "song_list", "folder"}))
        return k + QLatin1Char('=') + (m_ref ? m_ref->id : QString());
    return QString();
}

// A kind without a stored mode plays as PlayMode::all.
PlayMode SongListPageController::playModeForList() const
{
    const auto field = playModeField(kind());
    return field ? m_services.settings.playModeSettings().*field : PlayMode::all;
}

// No value means the kind has no stored sort; fillSongs then falls back to addTimeDesc.
std::optional<SortType> SongListPageController::sortTypeForList() const
{
    const auto field = sortField(kind());
    if (!field)
        return std::nullopt;
    return m_services.settings.sortTypeSettings().*field;
}

void SongListPageController::switchPlayMode(PlayMode mode)
{
    logInfo(QStringLiteral("播放模式切换至：") + enumName(mode));
    if (listKeyText().isEmpty())
        return;
    // The new mode is stored before changed is emitted, so a listener that calls playModeForList
    // already gets it.
    if (const auto field = playModeField(kind())) {
        m_services.settings.playModeSettings().*field = mode;
        m_services.settings.savePlayModeSettings();
    }
    if (m_songList)
        m_songList->setPlayMode(mode);
    Q_EMIT changed();
}

bool SongListPageController::applySortType(SortType type)
{
    if (sortTypeForList() == type)
        return false;
    if (const auto field = sortField(kind()))
        m_services.settings.sortTypeSettings().*field = type;
    m_services.settings.saveSortTypeSettings();
    // Not a refresh, so if a load is running this request is remembered and the new order still
    // gets applied afterwards.
    loadSongs(false);
    return true;
}

bool SongListPageController::applySuggestionSize(int size)
{
    if (m_services.settings.dataFetchSettings().suggestionSize == size)
        return false;
    m_services.settings.dataFetchSettings().suggestionSize = size;
    m_services.settings.saveDataFetchSettings();
    // A refresh makes fillSongs create a new list id and ask for suggestions again, with the size
    // just stored.
    loadSongs(true);
    return true;
}

// These are the kinds whose branch in fillSongs looks at the refresh flag; a kind added here needs
// such a branch too.
bool SongListPageController::canRefresh() const
{
    return isKind(kind(), {"starred_music", "suggest", "song_list"});
}

// Select mode gives an empty menu. Otherwise there are 4 entries for a plain kind such as
// all_music, 5 for starred_music and 6 for suggest or song_list.
QList<ListMenuEntry> SongListPageController::menuItems() const
{
    if (m_songList && m_songList->selectMode())
        return {};
    const QString k = kind();
    QList<ListMenuEntry> out;
    if (canRefresh())
        out.append({pickText("立即刷新", "Refresh Now"), SongAction::refresh});
    out.append({pickText("排序方式", "Sort Method"), SongAction::sort});
    if (k == QLatin1String("suggest"))
        out.append({pickText("推荐数量：", "Recommendation Count: ") +
                        QString::number(m_services.settings.dataFetchSettings().suggestionSize),
                    SongAction::suggestionSize});
    if (k == QLatin1String("song_list"))
        out.append({pickText("导入歌单", "Import Playlist"), SongAction::importPlaylist});
    out.append({pickText("导出歌单", "Export Playlist"), SongAction::exportPlaylist});
    out.append({pickText("下载全部", "Download All"), SongAction::downloadAll});
    out.append({pickText("删除", "Delete"), SongAction::deleteAll});
    return out;
}

// The collection's own title appears here only while collapsed; coverTitle gives it in either
// state. Both fall back to a general word when the title is empty.
QString SongListPageController::titleText() const
{
    if (m_collapsed && m_ref && !m_ref->pageTitle.isEmpty())
        return m_ref->pageTitle;
    return kind() == QLatin1String("folder") ? pickText("文件夹", "Folders") : pickText("歌单", "Playlist");
}

QString SongListPageController::coverTitle() const
{
    if (m_ref && !m_ref->pageTitle.isEmpty())
        return m_ref->pageTitle;
    return kind() == QLatin1String("folder") ? pickText("文件夹", "Folders") : pickText("歌单", "Playlist");
}

QCoro::Task<> SongListPageController::loadSongs(bool refresh)
{
    if (!m_ref)
        co_return;
    // One flag covers any number of requests: three library changes during a load lead to a single
    // extra pass.
    if (m_loading) {
        // A change of the library or the sort must be seen; a second refresh tap is not.
        if (!refresh)
            m_reloadAfter = true;
        co_return;
    }
    // The controller can be destroyed while the coroutine is suspended. QPointer then turns null,
    // so it is tested after each co_await before a member is touched.
    QPointer<SongListPageController> self(this);
    bool again = refresh;
    bool first = true;
    // The first pass uses the caller's refresh flag, later ones run with false. For example,
    // loadSongs(true) with a library change midway refreshes once and then rereads without
    // refreshing.
    while (first || again) {
        first = false;
        // Cleared before the wait, so a request that arrives during the wait or the read still
        // brings another pass.
        m_reloadAfter = false;
        m_loading = true;
        Q_EMIT changed();
        co_await m_services.clock.sleep(std::chrono::milliseconds(kOpeningWaitMs));
        if (!self)
            co_return;
        const bool ok = co_await fillSongs(again);
        if (!self)
            co_return;
        // Counts finished passes, including those where fillSongs returned false.
        ++m_loadCount;
        // The mode is read after the load, so a switch made meanwhile is respected.
        if (ok)
            m_songList->setPlayMode(playModeForList());
        // Cleared before the signal so that listeners see the load as finished.
        m_loading = false;
        Q_EMIT changed();
        again = false;
        if (m_reloadAfter)
            first = true;
    }
}

// Returns false when the database is closed or the controller has gone; the caller tells them
// apart through its own QPointer. On true, the song list has been given its new songs.
QCoro::Task<bool> SongListPageController::fillSongs(bool refresh)
{
    QPointer<SongListPageController> self(this);
    LocalLibraryQueries &library = m_services.library;
    const QString k = kind();
    // A copy, which keeps the old id when the suggest branch below writes a new one into m_ref.
    const QString id = m_ref->id;
    const SortType sort = sortTypeForList().value_or(SortType::addTimeDesc);
    // Leaves before setSongs, so songs from an earlier load stay in the list.
    if (!library.database().isOpen()) {
        logError(QStringLiteral("加载歌曲列表失败：数据库未打开"));
        if (m_services.showError)
            m_services.showError(pickText("加载失败", "Load failed"));
        co_return false;
    }
    QList<Song> songs;
    if (k == QLatin1String("all_music")) {
        if (library.allSongsInMemory(sort)) {
            songs = library.queryAllSongs(sort);
        } else {
            // A large library: its first rows paint at once, the rest is read
            // in slices with a turn of the event loop between them.
            QList<Song> first = library.queryFirstSongs(sort, kFirstRows);
            // A full batch is taken as the sign of a large library: 199 rows skip the early
            // display, 200 use it. The size must be read before the list is moved from.
            const bool large = first.size() == kFirstRows;
            if (large)
                m_songList->setSongs(std::move(first));
            // Yields false once the controller is gone. A coroutine lambda's captures live in the
            // lambda object, not in its frame, so this stays a named local for as long as the
            // slices are read.
            auto pause = [self]() -> QCoro::Task<bool> {
                if (!self)
                    co_return false;
                NextSignal turn(&self->m_paintTurn, &QTimer::timeout);
                self->m_paintTurn.start();
                co_await turn;
                co_return bool(self);
            };
            songs = co_await library.queryAllSongsInSlices(sort, kSliceRows, pause);
            if (!self)
                co_return false;
        }
    } else if (k == QLatin1String("local_music")) {
        // Without a loader the songs stay empty, and the list is emptied below.
        if (m_services.loadLocalMusic) {
            LocalMusicList local = co_await m_services.loadLocalMusic(sort);
            if (!self)
                co_return false;
            songs = std::move(local.songs);
            // The subtitle is worked out again on each load and replaces the one given to attach.
            m_ref->pageSubTitle = LocalMusicList::subtitle(local.totalBytes);
        }
    } else if (k == QLatin1String("starred_music")) {
        // The server is asked only on a refresh with the callback set; otherwise the stored rows
        // are read.
        if (refresh && m_services.refreshStarredSongs) {
            songs = co_await m_services.refreshStarredSongs(sort);
            if (!self)
                co_return false;
        } else {
            songs = library.queryStarredSongs(sort);
        }
    } else if (k == QLatin1String("suggest")) {
        const DataFetchSettings &fetch = m_services.settings.dataFetchSettings();
        QString listId = id;
        if (refresh) {
            // The id is a 10-character date, a space and 9 random characters, 20 in all. Settings,
            // ref and song list all receive it, so they keep naming the same list.
            listId = m_services.clock.now().toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ') +
                     randomAlphanumeric(9);
            m_services.settings.dataFetchSettings().suggestionListId = listId;
            m_services.settings.saveDataFetchSettings();
            m_ref->id = listId;
            m_songList->setListId(listId);
        }
        // left(10) takes the date back out of the id. Without a refresh it comes from the id the
        // page already had, not from today's clock.
        songs = library.getDailyRecommendedSongs(listId.left(10), sort, fetch.suggestionSize,
                                                 m_services.settings.playerSettings().longAudioMinDuration * 60,
                                                 refresh);
        if (refresh && m_services.suggestionsRedrawn)
            m_services.suggestionsRedrawn(songs);
    } else if (k == QLatin1String("song_list")) {
        if (refresh && m_services.syncPlaylistSongs) {
            const Status synced = co_await m_services.syncPlaylistSongs(id);
            if (!self)
                co_return false;
            // A failed sync is reported but does not end the load: the songs already in the
            // library are still shown and the result is true.
            if (!synced) {
                logError(QStringLiteral("刷新歌单失败：") + synced.failure().message);
                if (m_services.showError)
                    m_services.showError(pickText("刷新失败", "Refresh failed"));
            }
        }
        songs = library.loadSongListSongs(id, sort);
    } else if (k == QLatin1String("album")) {
        // Read before the songs because the artist below comes from this row.
        m_album = library.loadAlbumRow(id);
        const bool audioStation = m_services.serverKind && m_services.serverKind() == ServerKind::audioStation;
        // For this server kind, songs are looked up by page title, narrowed by artist when the
        // album row has one; other kinds use the id.
        if (audioStation) {
            std::optional<QString> artist;
            if (m_album && !isNullOrBlank(m_album->artist))
                artist = m_album->artist;
            songs = library.querySongsOfAlbum(m_ref->pageTitle, sort, artist);
        } else {
            songs = library.querySongsOfAlbum(id, sort);
        }
    } else if (k == QLatin1String("folder")) {
        // A blank id is passed as no id. If nothing comes back, m_folder is empty and so are the
        // songs and filteredFolders.
        m_folder = library.loadFolderContents(sort, isNullOrBlank(id) ? std::nullopt : std::optional<QString>(id));
        if (m_folder)
            songs = m_folder->songs;
    }
    // Replaces any first rows shown earlier. A kind that matched no branch arrives here with an
    // empty list.
    m_songList->setSongs(std::move(songs));
    co_return true;
}

bool SongListPageController::isQueueSource(const std::optional<QString> &queueId) const
{
    return m_songList && queueId && *queueId == m_songList->pageKey();
}

std::optional<int> SongListPageController::locateOffset(const QString &currentSongId, int shownFolderRows) const
{
    // An unfiltered list is not assumed: positions are counted among the visible songs, and a song
    // that is not among them gives no offset.
    if (!m_songList || m_songList->visibleCount() == 0)
        return std::nullopt;
    const int i = m_songList->visiblePositionOf(currentSongId);
    if (i < 0)
        return std::nullopt;
    // Aims one row above the song so that it is not flush with the top. Positions 0 and 1 give
    // zero or less, so no scroll is needed.
    const int x = (i - 1) * kRowHeight;
    if (x <= 0)
        return std::nullopt;
    // Folder rows and the search box come before the songs. Position 10 with 3 folder rows gives 9
    // * 64 + 3 * 42 + 38 = 740.
    return x + shownFolderRows * kFolderRowHeight + kSearchBoxHeight;
}

QList<MusicFolder> SongListPageController::filteredFolders(const QString &text) const
{
    if (!m_folder)
        return {};
    if (text.isEmpty())
        return m_folder->children;
    // Both sides are case-folded, so "ROCK" finds a folder named "Soft Rock". The match may be
    // anywhere in the name, and the folders keep their order.
    const QString folded = text.toCaseFolded();
    QList<MusicFolder> out;
    for (const MusicFolder &f : m_folder->children)
        if (f.folderName.toCaseFolded().contains(folded))
            out.append(f);
    return out;
}

} // namespace lumora
