/*
 * Checks where a song's lyrics are fetched from and how a chosen lyric is saved. LyricSources runs
 * against a loopback HTTP server with a backend and a custom lyric endpoint, an in-memory song
 * store, a recording toaster and a fake player. The routes read the fixture's fields when a
 * request arrives, so a test sets backendLyrics, customReply and custom first, then awaits the
 * coroutine and inspects the answer, the request log or the store. Reading a custom reply is also
 * tested directly, on replies built by hand.
 */
#include "core/Texts.h"
#include "lyrics/LyricSongStore.h"
#include "lyrics/LyricSources.h"
#include "lyrics/LyricToaster.h"
#include "playback/PlayableTrack.h"
#include "server/http/HttpClient.h"
#include "support/EventLoopChecker.h"
#include "support/FakeHttpServer.h"
#include "support/LyricsFakePlayer.h"

#include <QCoroTask>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace lumora;
using namespace lumora::test;
using namespace std::chrono_literals;

namespace {

// Song store held in a hash. Its coroutines finish without suspending, and an unknown song is a
// successful empty result rather than a failure.
class MemoryStore : public LyricSongStore {
public:
    QHash<QString, Song> songs;
    int saves = 0;

    QCoro::Task<Result<std::optional<Song>>> loadSongById(QString songId) override
    {
        if (!songs.contains(songId))
            co_return std::optional<Song>();
        co_return std::optional<Song>(songs.value(songId));
    }
    QCoro::Task<Status> saveLocalSongInfo(LocalSongInfo info) override
    {
        // Counted before the lookup, so saves stays 0 only when the method wasn't called at all,
        // not merely when the song was unknown.
        ++saves;
        if (songs.contains(info.id))
            songs[info.id].localInfo = info;
        co_return Status();
    }
    QCoro::Task<Status> saveLyricOffset(QString songId, qint64 offsetMs) override
    {
        if (songs.contains(songId)) {
            auto &info = songs[songId].localInfo;
            // A song without local info gets a new entry carrying its id before the offset is set;
            // an existing entry keeps its other fields.
            if (!info)
                info = LocalSongInfo(songId);
            info->lyricOffset = offsetMs;
        }
        co_return Status();
    }
};

// Keeps the error texts and ignores the other toasts, so a test can compare the exact list of
// errors shown.
class RecordingToaster : public LyricToaster {
public:
    QStringList errors;
    void showInfo(const QString &) override {}
    void showSuccess(const QString &) override {}
    void showError(const QString &text) override { errors << text; }
    void showProgress(double, const QString &) override {}
    void dismissProgress() override {}
};

// The path is appended without a slash, so base has to end with one to reach the /rest/getLyrics
// route.
HttpRequest backendRequest(const QString &base, const LyricQuery &q)
{
    QueryItems query;
    query.append({QStringLiteral("title"), q.title});
    query.append({QStringLiteral("artist"), q.artist});
    query.append({QStringLiteral("count"), QString::number(q.count)});
    query.append({QStringLiteral("id"), q.songId});
    query.append({QStringLiteral("mediaSourceId"), q.mediaSourceId});
    return HttpRequest::get(base + QStringLiteral("rest/getLyrics"), query);
}

// The backend's getLyrics, asked over loopback like a real server kind.
QCoro::Task<Result<QList<LyricResult>>> fakeBackendLyrics(HttpClient *http, QString base, LyricQuery q)
{
    // base and q are taken by value because a coroutine keeps its parameters in its own frame
    // across this suspension; references could dangle by the time it resumes. The client is a
    // plain pointer and has to live until the task ends.
    const Result<HttpResponse> reply = co_await http->send(backendRequest(base, q));
    if (!reply)
        co_return reply.failure();
    QList<LyricResult> out;
    // The fake backend sends a bare array of lyric strings. Title and artist are copied from the
    // query, and the id stays empty. A body that isn't a JSON array gives an empty list.
    const QJsonArray list = QJsonDocument::fromJson(reply->body).array();
    for (const QJsonValue &v : list)
        out.append(LyricResult{q.title, q.artist, QString(), v.toString()});
    co_return out;
}

// Builds the custom API's reply: a list of objects numbered from 0, so the first entry has title
// "T0" and id "id0".
QByteArray jsonLyrics(const QStringList &lyrics)
{
    QJsonArray a;
    int n = 0;
    for (const QString &l : lyrics) {
        QJsonObject o{{QStringLiteral("title"), QStringLiteral("T%1").arg(n)},
                      {QStringLiteral("artist"), QStringLiteral("A")},
                      {QStringLiteral("id"), QStringLiteral("id%1").arg(n)},
                      {QStringLiteral("lyrics"), l}};
        a.append(o);
        ++n;
    }
    return QJsonDocument(a).toJson(QJsonDocument::Compact);
}

// Each field that a lyric request can carry has a distinct value, and the path contains a space so
// that its URL encoding is exercised. localInfo is left unset; tests that need it add it.
Song sampleSong()
{
    Song s;
    s.id = QStringLiteral("song-1");
    s.title = QStringLiteral("Own Title");
    s.artist = QStringLiteral("Own Artist");
    s.album = QStringLiteral("Album");
    s.duration = 215;
    s.path = QStringLiteral("music/a b.flac");
    s.mediaSourceId = QStringLiteral("ms-1");
    return s;
}

// Chooses what the /lyrics route answers. JsonFirstBlank has a usable lyric in second place, and
// Hang gives no answer, so the client's time-out has to end the request.
enum class CustomReply { Json, JsonFirstBlank, Plain, NotFound, Hang };

} // namespace

// Lets the test table store both enums in its columns. The macro has to stand outside any
// namespace.
Q_DECLARE_METATYPE(CustomReply)
Q_DECLARE_METATYPE(ApiSource)

class TestLyricSources : public QObject {
    Q_OBJECT

    FakeHttpServer server;
    HttpClient *http = nullptr;
    MemoryStore store;
    RecordingToaster toaster;
    CustomApiSettings custom;
    bool online = true;
    QStringList backendLyrics;
    CustomReply customReply = CustomReply::Json;
    int settingsChanged = 0;
    int dialogsClosed = 0;
    test::LyricsFakePlayer player;

    LyricSources::Dependencies deps()
    {
        // The client pointer and base address are copied into the lyric callback, so it doesn't
        // refer to this function's locals after the return. The other callbacks capture the
        // fixture and read its fields on each call, so a later change to online or custom is seen.
        // http is dereferenced here, so init() must have run.
        const QString base = server.baseUrl().toString();
        HttpClient *client = http;
        return LyricSources::Dependencies{
            .http = *http,
            .serverLyrics = [client, base](LyricQuery q) { return fakeBackendLyrics(client, base, q); },
            .isOnlineAvailable = [this] { return online; },
            .customApi = [this] { return custom; },
            .ignoreEmptyLine = [] { return true; },
            .store = store,
            .toaster = toaster,
            .postSettingsChanged = [this] { ++settingsChanged; },
            .player = player,
            .closeDialog = [this] { ++dialogsClosed; },
        };
    }
    QString customUrl() const { return server.baseUrl().toString() + QStringLiteral("lyrics"); }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(server.listen());
        // Registered once for the whole run. The handler looks up backendLyrics per request, so
        // tests change the answer through that field without adding a route again.
        server.route(QStringLiteral("/rest/getLyrics"), [this](const FakeRequest &) {
            QJsonArray a;
            for (const QString &l : backendLyrics)
                a.append(l);
            return FakeResponse::json(QJsonDocument(a).toJson(QJsonDocument::Compact));
        });
        server.route(QStringLiteral("/lyrics"), [this](const FakeRequest &) {
            switch (customReply) {
            case CustomReply::Json: return FakeResponse::json(jsonLyrics({QStringLiteral("[00:01.00]custom")}));
            case CustomReply::JsonFirstBlank:
                return FakeResponse::json(jsonLyrics({QStringLiteral("  "), QStringLiteral("[00:01.00]second")}));
            case CustomReply::Plain: return FakeResponse::text(200, "[00:01.00]plain body");
            case CustomReply::NotFound: return FakeResponse::text(404, "no such lyric");
            case CustomReply::Hang: {
                FakeResponse r;
                r.hang = true;
                return r;
            }
            }
            return FakeResponse::text(500, "");
        });
        server.route(QStringLiteral("/confirm"), [](const FakeRequest &) { return FakeResponse::json("{}"); });
        server.route(QStringLiteral("/confirm-broken"),
                     [](const FakeRequest &) { return FakeResponse::text(500, "broken"); });
        // The expected texts "No lyrics" and "Confirmation Failed" are the English ones, so the
        // language is fixed before any test runs.
        setAppLocale(AppLocale::En);
    }
    void init()
    {
        // init() and cleanup() run around each data row as well as each test function, so every
        // row gets its own client.
        http = new HttpClient;
        http->setTimeout(300ms); // the shared client's 3 s, shortened
        custom = CustomApiSettings{};
        online = true;
        backendLyrics.clear();
        customReply = CustomReply::Json;
        // The server is shared by all tests. Its log has to be emptied here, or the request counts
        // would include calls from earlier rows.
        server.clearRequests();
        store.songs.clear();
        store.saves = 0;
        toaster.errors.clear();
        settingsChanged = dialogsClosed = 0;
        player = test::LyricsFakePlayer{};
    }
    void cleanup() { delete http; }

    void sourceChoice_data()
    {
        QTest::addColumn<bool>("customUrlSet");
        QTest::addColumn<bool>("preferServer");
        QTest::addColumn<int>("asked"); // -1: no source given
        QTest::addColumn<QStringList>("backend");
        QTest::addColumn<CustomReply>("reply");
        QTest::addColumn<ApiSource>("source");
        QTest::addColumn<QString>("firstLyric"); // "" for an empty answer
        QTest::addColumn<int>("backendCalls");
        QTest::addColumn<int>("customCalls");

        // -1 stands for an absent argument; sourceChoice() turns it into an empty optional before
        // the call.
        const int none = -1, askCustom = int(ApiSource::custom), askServer = int(ApiSource::server);
        const QStringList s{QStringLiteral("[00:01.00]server")};
        const QStringList blank{QStringLiteral(" ")};
        const auto J = CustomReply::Json;
        // The rows pin these rules. Without a custom URL the server is the one source, whatever
        // was asked for. With a URL, an explicitly asked source goes first, otherwise the
        // preferred one. If the first source gives no usable lyric, the other is asked, and the
        // answer names the source asked last, even if that one is empty too.
        QTest::newRow("no custom url: server") << false << true << none << s << J << ApiSource::server
                                               << "[00:01.00]server" << 1 << 0;
        QTest::newRow("no custom url: asking custom is ignored") << false << false << askCustom << s << J
                                                                 << ApiSource::server << "[00:01.00]server" << 1 << 0;
        QTest::newRow("no custom url: empty server answer") << false << true << none << QStringList() << J
                                                            << ApiSource::server << "" << 1 << 0;
        QTest::newRow("prefer server: server answers") << true << true << none << s << J << ApiSource::server
                                                       << "[00:01.00]server" << 1 << 0;
        // A list holding just a blank lyric counts as no answer, so both sources are called once
        // and the custom lyric is returned.
        QTest::newRow("prefer server: blank server lyric falls to custom")
            << true << true << none << blank << J << ApiSource::custom << "[00:01.00]custom" << 1 << 1;
        QTest::newRow("prefer server: no server lyric, custom 404")
            << true << true << none << QStringList() << CustomReply::NotFound << ApiSource::custom << "" << 1 << 1;
        QTest::newRow("prefer custom: json answer") << true << false << none << s << J << ApiSource::custom
                                                    << "[00:01.00]custom" << 0 << 1;
        QTest::newRow("prefer custom: plain text answer")
            << true << false << none << s << CustomReply::Plain << ApiSource::custom << "[00:01.00]plain body" << 0 << 1;
        // Only the first entry decides: the reply's second lyric is usable, yet the blank first
        // one sends the search on to the server.
        QTest::newRow("prefer custom: blank first lyric falls to server")
            << true << false << none << s << CustomReply::JsonFirstBlank << ApiSource::server << "[00:01.00]server"
            << 1 << 1;
        QTest::newRow("prefer custom: 404 falls to server")
            << true << false << none << s << CustomReply::NotFound << ApiSource::server << "[00:01.00]server" << 1 << 1;
        // The route stays silent, so the request ends by the 300 ms time-out set in init(). A
        // time-out is handled like the 404 above and leads to the next source.
        QTest::newRow("prefer custom: time-out falls to server")
            << true << false << none << s << CustomReply::Hang << ApiSource::server << "[00:01.00]server" << 1 << 1;
        QTest::newRow("prefer custom: both empty reports server")
            << true << false << none << QStringList() << CustomReply::NotFound << ApiSource::server << "" << 1 << 1;
        QTest::newRow("asked custom over prefer server") << true << true << askCustom << s << J << ApiSource::custom
                                                         << "[00:01.00]custom" << 0 << 1;
        QTest::newRow("asked server over prefer custom") << true << false << askServer << s << J << ApiSource::server
                                                         << "[00:01.00]server" << 1 << 0;
    }
    void sourceChoice()
    {
        QFETCH(bool, customUrlSet);
        QFETCH(bool, preferServer);
        QFETCH(int, asked);
        QFETCH(QStringList, backend);
        QFETCH(CustomReply, reply);
        QFETCH(ApiSource, source);
        QFETCH(QString, firstLyric);
        QFETCH(int, backendCalls);
        QFETCH(int, customCalls);

        // An unset URL is what disables the custom API in the first three rows; preferServerApi
        // alone doesn't.
        if (customUrlSet)
            custom.lyricUrl = customUrl();
        custom.preferServerApi = preferServer;
        backendLyrics = backend;
        customReply = reply;
        LyricSources sources(deps());
        auto task = sources.fetchSongLyrics(sampleSong(), {}, {},
                                            asked < 0 ? std::nullopt : std::optional<ApiSource>(ApiSource(asked)));
        const LyricSearchAnswer answer = QCoro::waitFor(task);
        QCOMPARE(answer.source, source);
        // An empty result list is compared as an empty string, since first() must not be called on
        // an empty list.
        QCOMPARE(answer.results.isEmpty() ? QString() : answer.results.first().lyric, firstLyric);
        // The call counts show that the second source is left alone when the first one answered.
        // Comparing the lyric alone wouldn't reveal a needless request.
        QCOMPARE(server.requestsTo(QStringLiteral("/rest/getLyrics")).size(), backendCalls);
        QCOMPARE(server.requestsTo(QStringLiteral("/lyrics")).size(), customCalls);
    }

    void offlineAsksNobody()
    {
        online = false;
        // The custom URL is set on purpose: being offline has to stop the custom API as well as
        // the server.
        custom.lyricUrl = customUrl();
        LyricSources sources(deps());
        auto task = sources.fetchSongLyrics(sampleSong());
        const LyricSearchAnswer answer = QCoro::waitFor(task);
        QCOMPARE(answer.source, ApiSource::none);
        QVERIFY(answer.results.isEmpty());
        QVERIFY(server.requests().isEmpty());
    }

    void givenTitleAndArtistReplaceTheSongs()
    {
        custom.lyricUrl = customUrl();
        custom.authentication = QStringLiteral("Bearer s3cret");
        backendLyrics = {QStringLiteral(" ")}; // blank: the custom API is asked too
        LyricSources sources(deps());
        // The typed title and artist override the song's own, while album, path, duration and
        // media source still come from the song. The final 10 is the result limit: it reaches the
        // backend as "count" and the custom API as "limit".
        auto task = sources.fetchSongLyrics(sampleSong(), QStringLiteral("Typed Title"), QStringLiteral("Typed Artist"),
                                            {}, 10);
        QCoro::waitFor(task);
        const auto backend = server.requestsTo(QStringLiteral("/rest/getLyrics"));
        QCOMPARE(backend.size(), 1);
        QCOMPARE(backend.first().queryValue(QStringLiteral("title")), QStringLiteral("Typed Title"));
        QCOMPARE(backend.first().queryValue(QStringLiteral("artist")), QStringLiteral("Typed Artist"));
        QCOMPARE(backend.first().queryValue(QStringLiteral("count")), QStringLiteral("10"));
        QCOMPARE(backend.first().queryValue(QStringLiteral("mediaSourceId")), QStringLiteral("ms-1"));

        const auto asked = server.requestsTo(QStringLiteral("/lyrics"));
        QCOMPARE(asked.size(), 1);
        const FakeRequest &r = asked.first();
        QCOMPARE(r.method, QByteArray("GET"));
        QStringList keys;
        // Collects the keys in the order sent, so the comparison below fails on a missing, extra
        // or reordered parameter.
        for (const auto &item : r.query.queryItems(QUrl::FullyDecoded))
            keys << item.first;
        QCOMPARE(keys, (QStringList{"title", "artist", "album", "offset", "limit", "path", "duration"}));
        QCOMPARE(r.queryValue(QStringLiteral("title")), QStringLiteral("Typed Title"));
        QCOMPARE(r.queryValue(QStringLiteral("artist")), QStringLiteral("Typed Artist"));
        QCOMPARE(r.queryValue(QStringLiteral("album")), QStringLiteral("Album"));
        QCOMPARE(r.queryValue(QStringLiteral("offset")), QStringLiteral("0"));
        QCOMPARE(r.queryValue(QStringLiteral("limit")), QStringLiteral("10"));
        QCOMPARE(r.queryValue(QStringLiteral("path")), QStringLiteral("music/a b.flac"));
        QCOMPARE(r.queryValue(QStringLiteral("duration")), QStringLiteral("215"));
        // The authentication setting is sent unchanged as the header value, with no scheme added.
        QCOMPARE(r.header("authorization"), QByteArray("Bearer s3cret"));
    }

    void customRequestWithoutPathOrAuthorization()
    {
        // Both optional fields are empty. They have to be left out of the request altogether, not
        // sent as an empty query item or header.
        auto task = fetchCustomLyrics(*http, CustomLyricRequest{QStringLiteral("Al"), QStringLiteral("Ar"), std::nullopt,
                                                                12, 1, std::nullopt, QStringLiteral("Ti"), customUrl()});
        const QList<LyricResult> results = QCoro::waitFor(task);
        QCOMPARE(results.size(), 1);
        const FakeRequest r = server.requestsTo(QStringLiteral("/lyrics")).first();
        QVERIFY(!r.query.hasQueryItem(QStringLiteral("path")));
        QVERIFY(!r.headers.contains("authorization"));
    }

    void customReplyReading_data()
    {
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("hasPath");
        QTest::addColumn<QString>("expected"); // "title|artist|id|lyrics;..."

        // An entry whose id is null takes the request's path as its id; the first entry keeps its
        // own "7".
        QTest::newRow("json list") << QByteArray("application/json")
                                   << QByteArray(R"([{"title":"a","artist":"b","id":"7","lyrics":"x"},)"
                                                 R"({"title":"c","artist":"d","id":null,"lyrics":"y"}])")
                                   << true << "a|b|7|x;c|d|p/1.mp3|y";
        // The charset after the semicolon must not stop the body from being read as JSON. With
        // neither an id nor a path to fall back on, the id is empty.
        QTest::newRow("json with charset, missing id, no path")
            << QByteArray("application/json; charset=utf-8") << QByteArray(R"([{"title":"a","artist":"b","lyrics":"x"}])")
            << false << "a|b||x";
        QTest::newRow("json object is not a list") << QByteArray("application/json")
                                                   << QByteArray(R"({"title":"a"})") << true << "";
        // An entry lacking "lyrics" yields no result at all, rather than a result with an empty
        // lyric.
        QTest::newRow("json entry without lyrics") << QByteArray("application/json")
                                                   << QByteArray(R"([{"title":"a","artist":"b"}])") << true << "";
        QTest::newRow("json garbage") << QByteArray("application/json") << QByteArray("[{") << true << "";
        QTest::newRow("empty json list") << QByteArray("application/json") << QByteArray("[]") << true << "";
        // A text body has no fields of its own, so the whole body is the lyric and the title,
        // artist and path sent in the request fill the rest. A reply without a content type is
        // read the same way.
        QTest::newRow("plain text is one lyric") << QByteArray("text/plain; charset=utf-8")
                                                 << QByteArray("[00:01.00]你好") << true << "Sent|Singer|p/1.mp3|[00:01.00]你好";
        QTest::newRow("no content type") << QByteArray() << QByteArray("words") << false << "Sent|Singer||words";
    }
    void customReplyReading()
    {
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QFETCH(bool, hasPath);
        QFETCH(QString, expected);
        HttpResponse reply;
        reply.status = 200;
        if (!contentType.isEmpty())
            reply.headers.add("Content-Type", contentType);
        reply.body = body;
        CustomLyricRequest request;
        request.title = QStringLiteral("Sent");
        request.artist = QStringLiteral("Singer");
        if (hasPath)
            request.path = QStringLiteral("p/1.mp3");
        QStringList got;
        // Results are flattened to "title|artist|id|lyrics" joined by semicolons, so one string
        // checks their number, order and fields; no results give an empty string.
        for (const LyricResult &r : readCustomLyricsReply(reply, request))
            got << QStringList{r.title, r.artist, r.id, r.lyric}.join(QLatin1Char('|'));
        QCOMPARE(got.join(QLatin1Char(';')), expected);
    }

    void loopStaysResponsiveDuringAFetch()
    {
        server.route(QStringLiteral("/slow"), [](const FakeRequest &) {
            FakeResponse r = FakeResponse::text(200, "[00:01.00]late");
            // Long enough for the event loop to tick several times during the wait, yet well under
            // the 300 ms time-out.
            r.delayMs = 120;
            return r;
        });
        // Created before the fetch starts so that it is ticking throughout. A blocking request
        // would stop the ticks, and the count would stay low.
        EventLoopChecker checker;
        auto task = fetchCustomLyrics(*http, CustomLyricRequest{{}, {}, {}, 0, 1, {}, QStringLiteral("t"),
                                                                server.baseUrl().toString() + QStringLiteral("slow")});
        QCOMPARE(QCoro::waitFor(task).first().lyric, QStringLiteral("[00:01.00]late"));
        QVERIFY(checker.ticks() > 5);
        QVERIFY(checker.responsive());
    }

    void saveWithoutLyricsTurnsThemOff()
    {
        Song song = sampleSong();
        LocalSongInfo info(song.id);
        // Gives the existing row another column, to show that saving a lyric changes the loaded
        // info instead of replacing it with a new one.
        info.cachedFilePath = QStringLiteral("song-1.flac");
        song.localInfo = info;
        store.songs.insert(song.id, song);
        PlayableTrack track;
        track.id = song.id;
        track.lyricText = QStringLiteral("[00:01.00]old");
        track.parsedLyrics = std::pair(QStringLiteral("[00:01.00]old"), QString());
        player.track = track;
        LyricSources sources(deps());
        // Saving without a text stores the "No lyrics" wording as the lyric itself, in both the
        // row and the playing track, with an empty translation. The track's old lyric is replaced,
        // not left in place.
        QCoro::waitFor(sources.saveSongLyrics(track));
        QCOMPARE(player.track->lyricText, std::optional<QString>(QStringLiteral("No lyrics")));
        QCOMPARE(player.track->parsedLyrics, (std::optional<std::pair<QString, QString>>({QStringLiteral("No lyrics"), QString()})));
        const LocalSongInfo saved = *store.songs.value(song.id).localInfo;
        QCOMPARE(saved.savedLyrics, std::optional<QString>(QStringLiteral("No lyrics")));
        QCOMPARE(saved.cachedFilePath, std::optional<QString>(QStringLiteral("song-1.flac")));
        QCOMPARE(settingsChanged, 1);
        QCOMPARE(dialogsClosed, 1);
        QVERIFY(server.requests().isEmpty()); // no confirm URL: nothing reported

        setAppLocale(AppLocale::Zh);
        QCoro::waitFor(sources.saveSongLyrics(track));
        // Restored before the comparison, because a failing QCOMPARE leaves the function at once
        // and later tests would then run in Chinese.
        setAppLocale(AppLocale::En);
        QCOMPARE(player.track->lyricText, std::optional<QString>(QStringLiteral("暂无歌词")));
    }

    void saveCreatesLocalInfoAndConfirms()
    {
        Song song = sampleSong();
        store.songs.insert(song.id, song); // no local_song row yet
        custom.lyricConfirmUrl = server.baseUrl().toString() + QStringLiteral("confirm");
        PlayableTrack track;
        track.id = song.id;
        track.title = QStringLiteral("T");
        track.artist = QStringLiteral("A");
        track.album = QStringLiteral("B");
        track.path = QStringLiteral("p.mp3");
        player.track = track;
        LyricSources sources(deps());
        // The row keeps this text as given, while the playing track gets it split: of two texts
        // sharing a timestamp, the first is the main line and the second its translation.
        const QString lrc = QStringLiteral("[00:01.00]a\n[00:01.00]甲");
        QCoro::waitFor(sources.saveSongLyrics(track, lrc, QStringLiteral("lid-9")));
        QCOMPARE(store.songs.value(song.id).localInfo->savedLyrics, std::optional<QString>(lrc));
        QCOMPARE(player.track->parsedLyrics->first, QStringLiteral("[00:01.00]a"));
        QCOMPARE(player.track->parsedLyrics->second, QStringLiteral("[00:01.00]甲"));
        const auto posts = server.requestsTo(QStringLiteral("/confirm"));
        QCOMPARE(posts.size(), 1);
        QCOMPARE(posts.first().method, QByteArray("POST"));
        // Compared byte for byte, so key order matters as well as content. In the raw string \n is
        // the two-character JSON escape, not a line break.
        QCOMPARE(posts.first().body,
                 QByteArray(R"({"title":"T","artist":"A","album":"B","lyrics":"[00:01.00]a\n[00:01.00]甲","path":"p.mp3","lyricsId":"lid-9"})"));
        QVERIFY(toaster.errors.isEmpty());
    }

    void failedConfirmationKeepsTheLyric()
    {
        Song song = sampleSong();
        store.songs.insert(song.id, song);
        custom.lyricConfirmUrl = server.baseUrl().toString() + QStringLiteral("confirm-broken");
        PlayableTrack track;
        track.id = song.id;
        LyricSources sources(deps());
        // The confirm route answers 500. That brings up one error toast, but the saved lyric isn't
        // rolled back.
        QCoro::waitFor(sources.saveSongLyrics(track, QStringLiteral("[00:01.00]x")));
        QCOMPARE(toaster.errors, QStringList{QStringLiteral("Confirmation Failed")});
        QCOMPARE(store.songs.value(song.id).localInfo->savedLyrics, std::optional<QString>(QStringLiteral("[00:01.00]x")));
        // No lyricsId given: the key is left out.
        QVERIFY(!server.requestsTo(QStringLiteral("/confirm-broken")).first().body.contains("lyricsId"));
    }

    void saveForUnknownSongStillUpdatesTheTrack()
    {
        // The store holds no song with this id, so there is no row to write and saves stays 0. The
        // playing track still gets the lyric, and the settings change is still announced.
        PlayableTrack track;
        track.id = QStringLiteral("gone");
        player.track = track;
        LyricSources sources(deps());
        QCoro::waitFor(sources.saveSongLyrics(track, QStringLiteral("[00:01.00]x")));
        QCOMPARE(store.saves, 0);
        QCOMPARE(player.track->lyricText, std::optional<QString>(QStringLiteral("[00:01.00]x")));
        QCOMPARE(settingsChanged, 1);
    }

    void saveForATrackThatIsNoLongerPlaying()
    {
        // The lyric is saved for song-1 while song-2 plays. The live track is updated only when
        // its id matches the saved one; without that check the playing song would show another
        // song's lyric.
        store.songs.insert(QStringLiteral("song-1"), sampleSong());
        PlayableTrack chosen;
        chosen.id = QStringLiteral("song-1");
        PlayableTrack playing;
        playing.id = QStringLiteral("song-2");
        player.track = playing;
        LyricSources sources(deps());
        QCoro::waitFor(sources.saveSongLyrics(chosen, QStringLiteral("[00:01.00]x")));
        QVERIFY(!player.track->lyricText); // the playing song keeps its own lyric
        QCOMPARE(store.songs.value(QStringLiteral("song-1")).localInfo->savedLyrics,
                 std::optional<QString>(QStringLiteral("[00:01.00]x")));
    }
};

QTEST_GUILESS_MAIN(TestLyricSources)
#include "tst_lyricsources.moc"
