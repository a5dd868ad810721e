/*
 * Opens the artist page by pushing a location that carries the artist's fields and the cover's
 * colours. Two coroutines, one starting from the playing song and one from a given key, go through
 * openLookedUp(), which queries the local library, waits for the cover and reads its colours.
 * openArtistFromEntry() needs neither lookup nor wait, as its caller hands over the artist and the
 * cover file.
 */
#include "pages/artists/ArtistNavigation.h"

#include "app/AppContext.h"
#include "app/AppState.h"
#include "app/AppThemeNotifier.h"
#include "app/NoticeState.h"
#include "app/Router.h"
#include "core/Log.h"
#include "core/Texts.h"
#include "core/db/LocalLibraryQueries.h"

namespace lumora {

Location artistInfoLocation(const Artist &artist, const std::optional<CoverColorScheme> &colours)
{
    QueryParams query = artist.toQueryParams();
    if (colours)
        query.append(colours->toQueryParams());
    return locationWith(QStringLiteral("/artist_info"), query);
}

bool isDarkTheme(const AppContext &context) { return context.theme.current().isDark(); }

namespace {

// Steps shared by both openers: look the artist up, take its cover's
// colours, push the page. False when the artist is unknown.
QCoro::Task<bool> openLookedUp(ArtistNavigation navigation, QString key, QString fallbackName, TextPair notFound)
{
    // navigation is taken by value so that its functions live in the coroutine's frame across the
    // wait below; the context it refers to must outlive that wait.
    AppContext &context = navigation.context;
    context.notices.showLoading();
    std::optional<Artist> artist = navigation.library.loadArtistInfo(key);
    if (!artist) {
        context.notices.showError(pickText(notFound));
        co_return false;
    }
    // Done before the request is built, as the name goes into it and into the location.
    if (artist->name.isEmpty())
        artist->name = fallbackName;
    CoverColorScheme colours;
    if (navigation.fetchCoverArt) {
        CoverArtRequest request;
        request.type = ItemType::artist;
        request.id = artist->id;
        request.artist = artist->name;
        const CoverArtResult cover = co_await navigation.fetchCoverArt(request, false);
        loadCoverColors(colours, isDarkTheme(context), cover.file);
    }
    // Another notice may have replaced the loading one during the wait; that one is left standing.
    if (context.notices.kind() == NoticeState::Kind::loading)
        context.notices.dismiss();
    context.router.push(artistInfoLocation(*artist, colours));
    co_return true;
}

} // namespace

QCoro::Task<> openCurrentSongArtistPage(ArtistNavigation navigation)
{
    const std::optional<QString> id = navigation.currentSongId ? navigation.currentSongId() : std::nullopt;
    if (!id) {
        logWarning(QStringLiteral("当前歌曲不存在，禁止跳转歌手页面"));
        co_return;
    }
    const std::optional<Song> song = navigation.library.loadSongById(*id);
    if (!song) {
        logWarning(QStringLiteral("找不到当前歌曲，禁止跳转歌手页面"));
        co_return;
    }
    const QString albumArtist = song->albumArtist.value_or(QString());
    QString key;
    // The lookup key is a name for audioStation and an id otherwise; both prefer the album artist.
    // With an empty album artist and the artist X, the audioStation key is X.
    if (navigation.serverKind && navigation.serverKind() == ServerKind::audioStation)
        key = albumArtist.isEmpty() ? song->artist : albumArtist;
    else
        key = song->albumArtistId.value_or(QString()).isEmpty() ? song->artistId : *song->albumArtistId;
    AppContext &context = navigation.context;
    const QString fallback = albumArtist.isEmpty() ? song->artist : albumArtist;
    const bool opened = co_await openLookedUp(navigation, key, fallback, {"未查询到歌手信息", "Failed to get artist info"});
    // After a failed lookup the now-playing view is left as it is.
    if (opened)
        context.state.setNowPlayingVisible(false);
}

QCoro::Task<> openArtistInfoPage(ArtistNavigation navigation, QString key, QString fallbackName)
{
    co_await openLookedUp(navigation, key, fallbackName, {"没有找到该歌手", "Not found the artist"});
}

void openArtistFromEntry(AppContext &context, const Artist &artist, const std::optional<QString> &coverFile)
{
    CoverColorScheme colours;
    loadCoverColors(colours, isDarkTheme(context), coverFile);
    context.router.push(artistInfoLocation(artist, colours));
}

} // namespace lumora
