/*
 * Fills the lists of the home page from the local library and announces them with one `changed`
 * per load. Plain loads and reloads both end in `load`; a reload first stores a new suggestion id
 * and asks for the songs to be drawn again. `refreshHomeData` is separate: it runs the optional
 * hooks in order, between a busy and an idle event on the bus.
 */
#include "pages/home/HomeDataNotifier.h"

#include "app/AppBus.h"
#include "core/Clock.h"
#include "core/Log.h"
#include "core/Texts.h"
#include "core/db/Database.h"
#include "core/db/LocalLibraryQueries.h"
#include "core/library/SuggestionListId.h"
#include "core/settings/SettingsStore.h"
#include "server/sync/BackgroundTaskEvent.h"

#include <QPointer>

namespace lumora {

// The load in the constructor emits `changed` before anyone can be connected, so a listener must
// read the fields once by itself.
HomeDataNotifier::HomeDataNotifier(Services services, QObject *parent)
    : QObject(parent), m_services(std::move(services))
{
    onEvent<BackgroundTaskEvent>(m_services.bus, this, [this](const BackgroundTaskEvent &e) {
        if (e.kind == BackgroundTaskKind::loadingData && !e.busy)
            loadHomeSections();
    });
    loadHomeSections();
}

bool HomeDataNotifier::loadHomeSections()
{
    return load(false);
}

bool HomeDataNotifier::reloadHomeSections()
{
    DataFetchSettings &fetch = m_services.settings.dataFetchSettings();
    // The `true` asks for a new id. It is saved before `load`, which reads the id back from the
    // same settings.
    fetch.suggestionListId = refreshSuggestionListId(fetch.suggestionListId, m_services.clock.now().date(), true);
    m_services.settings.saveDataFetchSettings();
    suggestionListId = fetch.suggestionListId;
    return load(true);
}

bool HomeDataNotifier::load(bool redrawSuggestions)
{
    LocalLibraryQueries &library = m_services.library;
    // Checked before any field is touched, so a closed database leaves the earlier lists in place.
    if (!library.database().isOpen()) {
        logError(QStringLiteral("加载首页数据失败：数据库未打开"));
        return false;
    }
    SettingsStore &settings = m_services.settings;
    const QDate date = m_services.clock.now().date();

    DataFetchSettings &fetch = settings.dataFetchSettings();
    const QString id = refreshSuggestionListId(fetch.suggestionListId, date, false);
    // Settings are written only when the id has really changed, not on each load.
    if (id != fetch.suggestionListId) {
        fetch.suggestionListId = id;
        settings.saveDataFetchSettings();
    }
    suggestionListId = id;
    today = date.toString(QStringLiteral("yyyy-MM-dd"));

    // The stamps carry the day; a new id of the same day (a pull) must draw anew.
    const int maxSeconds = settings.playerSettings().longAudioMinDuration * 60;
    // The first ten characters of the id, as many as "yyyy-MM-dd" has, go to the query. The length
    // limit is in seconds: a setting of 10 gives 600.
    dailySongs = library.getDailyRecommendedSongs(id.left(10), settings.sortTypeSettings().suggestSongSortType,
                                                  fetch.suggestionSize, maxSeconds, redrawSuggestions);
    recentlyAddedAlbums = library.queryHomeAlbums();
    // Only the pair for the chosen type is read. The other pair keeps what an earlier load left,
    // so a reader must choose by the same setting.
    if (settings.themeSettings().homeSuggestionType == HomeSuggestionType::song) {
        recentlyPlayedSongs = library.queryRecentlyPlayedSongs();
        frequentlyPlayedSongs = library.queryMostPlayedSongs();
    } else {
        recentlyPlayedAlbums = library.queryRecentlyPlayedAlbums();
        frequentlyPlayedAlbums = library.queryMostPlayedAlbums();
    }
    randomAlbums = library.queryHomeAlbums(std::nullopt, AlbumListType::random);
    Q_EMIT changed();
    return true;
}

void HomeDataNotifier::setDailySongs(QList<Song> songs)
{
    // The list page that drew them has stored their id first.
    suggestionListId = m_services.settings.dataFetchSettings().suggestionListId;
    dailySongs = std::move(songs);
    Q_EMIT changed();
}

// After each wait `self` is tested before `m_services` is used again, because the notifier may
// have been destroyed meanwhile.
QCoro::Task<> HomeDataNotifier::refreshHomeData()
{
    QPointer<HomeDataNotifier> self(this);
    EventBus *bus = &m_services.bus;
    BackgroundTaskEvent busy = BackgroundTaskEvent::of(BackgroundTaskKind::loadHomeData, true);
    postEvent(*bus, busy);
    if (m_services.reloadSongLists.available("reloadSongLists")) {
        // The task is kept in a local, so it lives in the coroutine's frame during the wait.
        auto reload = m_services.reloadSongLists();
        co_await std::move(reload);
        if (!self)
            co_return;
    }
    // This hook and the next return nothing to wait for: they are called in turn, after the song
    // lists are done.
    if (m_services.autoDownloadFavourites.available("autoDownloadFavourites"))
        m_services.autoDownloadFavourites();
    if (m_services.syncLibrary.available("syncLibrary"))
        m_services.syncLibrary();
    if (m_services.refreshDownloadQueue.available("refreshDownloadQueue")) {
        auto refresh = m_services.refreshDownloadQueue();
        co_await std::move(refresh);
        if (!self)
            co_return;
    }
    postEvent(*bus, BackgroundTaskEvent::of(BackgroundTaskKind::loadHomeData, false));
}

// Before the first successful load the id and the subtitle are empty strings.
PageInfo HomeDataNotifier::suggestionPageInfo() const
{
    PageInfo info;
    info.type = QStringLiteral("suggest");
    info.pageTitle = pickText("每日推荐", "Suggestions");
    info.pageSubTitle = today.value_or(QString());
    info.id = suggestionListId.value_or(QString());
    return info;
}

} // namespace lumora
