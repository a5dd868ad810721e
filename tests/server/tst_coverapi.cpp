// Covers from the server and from the custom cover API: source order, the
// file cache, replies that are not images, and credentials on redirects.
#include "ServerTestSupport.h"

#include "server/customapi/CoverArtClient.h"
#include "server/emby/EmbyApi.h"
#include "server/http/HttpClient.h"
#include "support/FakeClock.h"
#include "support/FakeHttpServer.h"

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace lumora;
using namespace lumora::test;
using namespace std::chrono_literals;

namespace {

// The two bodies differ so that the content of a cached file tells which source supplied it: the
// rig's media server answers with kPng, its custom API with kJpeg.
const QByteArray kPng = QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(64, 'p');
const QByteArray kJpeg = QByteArray("\xff\xd8\xff\xe0", 4) + QByteArray(64, 'j');
// Sent as the whole header value. The log checks search for its tail, "custom-secret-42", so
// change both together.
const QString kAuth = QStringLiteral("Bearer custom-secret-42");

FakeResponse image(const QByteArray &bytes, const QByteArray &type)
{
    return FakeResponse::text(200, bytes, type);
}

// Joins an Emby backend, a file cache and a cover client to three loopback servers: the media
// server, the custom cover API, and a third origin for redirects to land on. The callbacks capture
// this, so a rig has to stay where it was built.
struct CoverRig {
    CoverRig()
    {
        QVERIFY(server.listen());
        QVERIFY(custom.listen());
        QVERIFY(elsewhere.listen());
        // The token and user id are put in beforehand, so no login request disturbs the request
        // counts in the tests.
        backend = std::make_unique<EmbyApi>(env.context({{"Token", "server-token"}, {"UserId", "u"}}));
        backend->configure(server.baseUrl().toString(), "p", "u");
        // Default answers. A test changes them by registering the same path again before it
        // fetches.
        server.routePrefix("/emby/Items/", [](const FakeRequest &) { return image(kPng, "image/png"); });
        custom.route("/cover", [](const FakeRequest &) { return image(kJpeg, "image/jpeg"); });
        // The slash at the end is deliberate: the route is "/cover", so the client has to drop the
        // slash before it appends the query.
        settings.coverUrl = custom.baseUrl().toString() + QStringLiteral("cover/");
        settings.authentication = kAuth;
        cache = std::make_unique<CoverFileCache>(dir.path(), http, clock, [] { return ServerKind::emby; });
        // Settings are handed over through a callback that copies the current member, so a test
        // can still change rig.settings after construction and the next fetch sees it.
        client = std::make_unique<CoverArtClient>(*cache, http, [this] { return settings; },
                                                  [this]() -> ServerApi * { return backend.get(); });
    }

    // Waits for the coroutine to finish, so that tests read as plain calls. With refresh set, a
    // cover already in the cache does not stop the client from asking again.
    CoverArtResult fetch(const CoverArtRequest &request, bool refresh = false)
    {
        return await(client->fetchCoverArt(request, refresh));
    }

    // Has no title, as an album cover needs none. The space and the "&" in the names make wrong
    // query encoding show up.
    static CoverArtRequest album()
    {
        return {ItemType::album, QStringLiteral("al1"), std::nullopt, QStringLiteral("Blue Sky"), QStringLiteral("A&B")};
    }

    // The order of these members matters: http is initialised from env, the cache uses http and
    // clock, and the client uses the cache. Destruction runs backwards, so no object outlives what
    // it refers to.
    ServerTestEnvironment env;
    FakeClock clock{QDateTime::currentDateTime()};
    QTemporaryDir dir;
    FakeHttpServer server;
    FakeHttpServer custom;
    FakeHttpServer elsewhere;
    HttpClient http{&env.network()};
    CustomApiSettings settings;
    std::unique_ptr<EmbyApi> backend;
    std::unique_ptr<CoverFileCache> cache;
    std::unique_ptr<CoverArtClient> client;
};

// A file that cannot be opened gives an empty array, which equals neither kPng nor kJpeg, so a
// missing cover fails the comparison.
QByteArray contentOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// Each test that fetches builds its own CoverRig, so routes, cache directory, clock and settings
// are never carried from one test to another. The URL and file-ending tests call static functions
// and need no rig.
class TestCoverApi : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // The parameters grow with the item type: artist alone, then album, then title. "&" becomes
    // %26, a space %20, and the one-character title its three UTF-8 bytes.
    void customUrls_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("expected");
        QTest::newRow("artist") << int(ItemType::artist) << "http://c/api?artist=A%26B";
        QTest::newRow("album") << int(ItemType::album) << "http://c/api?artist=A%26B&album=Blue%20Sky";
        QTest::newRow("song") << int(ItemType::song) << "http://c/api?artist=A%26B&album=Blue%20Sky&title=%E6%AD%8C";
    }
    void customUrls()
    {
        QFETCH(int, type);
        QFETCH(QString, expected);
        const CoverArtRequest r{ItemType(type), "id", QStringLiteral("歌"), QStringLiteral("Blue Sky"), QStringLiteral("A&B")};
        // The request carries all three names in every row, so what is absent from the expected
        // address was left out because of the type. The slash at the end of the base must vanish
        // too.
        QCOMPARE(CoverArtClient::customCoverUrl(QStringLiteral("http://c/api/"), r), expected);
        CoverArtRequest none{ItemType(type), "id", std::nullopt, std::nullopt, std::nullopt};
        // With no names at all the artist parameter is still written, and a base without the final
        // slash gives the same form.
        QVERIFY(CoverArtClient::customCoverUrl(QStringLiteral("http://c/api"), none).startsWith("http://c/api?artist="));
    }

    void serverFirst()
    {
        CoverRig rig;
        const CoverArtResult r = rig.fetch(CoverRig::album());
        QVERIFY(r.file);
        QCOMPARE(contentOf(*r.file), kPng);
        QVERIFY(r.file->endsWith(QStringLiteral(".png")));
        QCOMPARE(r.url, rig.backend->coverUrl("al1"));
        // Not even a HEAD may reach the custom API when the server has the cover.
        QVERIFY(rig.custom.requests().isEmpty());
        // The server's cover headers went with it.
        QVERIFY(rig.server.requests().last().header("authorization").contains("Token=\"server-token\""));
        // Second time from the cache.
        rig.server.clearRequests();
        // The clock has not moved and no refresh was asked for, so the entry is still fresh and
        // the same path comes back.
        QCOMPARE(rig.fetch(CoverRig::album()).file, r.file);
        QVERIFY(rig.server.requests().isEmpty());
    }

    void fallsBackToCustom()
    {
        CoverRig rig;
        // A 404 from the media server means it has no cover, which sends the client on to the
        // custom API.
        rig.server.routePrefix("/emby/Items/", [](const FakeRequest &) { return FakeResponse::text(404, "none"); });
        const CoverArtResult r = rig.fetch(CoverRig::album());
        QVERIFY(r.file);
        QCOMPARE(contentOf(*r.file), kJpeg);
        QVERIFY(r.url->startsWith(rig.custom.baseUrl().toString() + QStringLiteral("cover?artist=A%26B&album=Blue%20Sky")));
        // The client sends HEAD and then GET to the same path, so last() is the download and
        // first() the probe.
        const FakeRequest got = rig.custom.requestsTo("/cover").last();
        QCOMPARE(got.method, QByteArray("GET"));
        // The configured text goes out unchanged, with no scheme added in front of it.
        QCOMPARE(got.header("authorization"), kAuth.toUtf8());
        QVERIFY(got.header("user-agent").startsWith("Mozilla/5.0"));
        QCOMPARE(got.queryValue("album"), QStringLiteral("Blue Sky"));
        // Redirects were resolved first.
        QCOMPARE(rig.custom.requestsTo("/cover").first().method, QByteArray("HEAD"));
    }

    void customFirst()
    {
        CoverRig rig;
        // Only the order of the sources changes; the media server must stay unasked once the
        // custom API has delivered.
        rig.settings.preferServerApi = false;
        CoverArtResult r = rig.fetch(CoverRig::album());
        QVERIFY(r.file);
        QCOMPARE(contentOf(*r.file), kJpeg);
        QVERIFY(rig.server.requests().isEmpty());

        // A blank custom address means the server, whatever the preference.
        CoverRig blank;
        blank.settings.preferServerApi = false;
        // Spaces alone count as no address, so there is nothing to prefer and the cover comes from
        // the media server.
        blank.settings.coverUrl = QStringLiteral("  ");
        r = blank.fetch(CoverRig::album());
        QVERIFY(r.file);
        QCOMPARE(contentOf(*r.file), kPng);
        QVERIFY(blank.custom.requests().isEmpty());
    }

    void nothingAnywhere()
    {
        CoverRig rig;
        rig.server.routePrefix("/emby/Items/", [](const FakeRequest &) { return FakeResponse::text(500, "x"); });
        rig.custom.route("/cover", [](const FakeRequest &) { return FakeResponse::text(404, "x"); });
        // When both sources fail the result equals a default one: neither a file nor an address is
        // reported.
        QCOMPARE(rig.fetch(CoverRig::album()), CoverArtResult{});

        CoverRig down;
        // Nothing is expected to listen on port 1, so this covers a refused connection, where the
        // case above covers error statuses.
        down.settings.coverUrl = QStringLiteral("http://127.0.0.1:1/cover");
        down.server.routePrefix("/emby/Items/", [](const FakeRequest &) { return FakeResponse::text(500, "x"); });
        QCOMPARE(down.fetch(CoverRig::album()), CoverArtResult{});
    }

    void refreshAndStale()
    {
        CoverRig rig;
        QVERIFY(rig.fetch(CoverRig::album()).file);
        QCOMPARE(rig.server.requests().size(), 1);
        // The counts add up because the request list is not cleared: 1 for the first fetch, 2
        // after the forced refresh, 3 once the entry is 31 days old and no longer fresh.
        QVERIFY(rig.fetch(CoverRig::album(), true).file);
        QCOMPARE(rig.server.requests().size(), 2);
        rig.clock.advance(std::chrono::hours(24 * 31));
        QVERIFY(rig.fetch(CoverRig::album()).file);
        QCOMPARE(rig.server.requests().size(), 3);

        // A forced refresh that fails (offline, server error) keeps the cover it had.
        CoverRig down;
        const std::optional<QString> before = down.fetch(CoverRig::album()).file;
        QVERIFY(before);
        // Both sources are broken only after the cover was cached, so the refresh below can find
        // nothing new.
        down.server.routePrefix("/emby/Items/", [](const FakeRequest &) { return FakeResponse::text(500, "x"); });
        down.settings.coverUrl = QStringLiteral("http://127.0.0.1:1/cover");
        QCOMPARE(down.fetch(CoverRig::album(), true).file, before);
        // The path alone is not enough: the old file must not be removed before a replacement has
        // arrived.
        QVERIFY(QFileInfo::exists(*before));
    }

    // All of these arrive with status 200, so the status cannot reveal that the reply is no cover.
    void notAnImage_data()
    {
        QTest::addColumn<QByteArray>("type");
        QTest::newRow("html") << QByteArray("text/html; charset=utf-8");
        QTest::newRow("json") << QByteArray("application/json");
        QTest::newRow("text") << QByteArray("text/plain");
    }
    void notAnImage()
    {
        QFETCH(QByteArray, type);
        CoverRig rig;
        rig.settings.preferServerApi = false;
        // Keeps the media server from supplying a cover after the custom API has been given up.
        rig.server.routePrefix("/emby/Items/", [](const FakeRequest &) { return FakeResponse::text(404, "x"); });
        rig.custom.route("/cover", [type](const FakeRequest &r) {
            if (r.method == "HEAD")
                return FakeResponse::text(200, "", type);
            return FakeResponse::text(200, "<html>login first</html>", type);
        });
        const CoverArtResult r = rig.fetch(CoverRig::album());
        QCOMPARE(r, CoverArtResult{});
        // Fetched twice, then given up.
        int gets = 0;
        // HEAD requests go to the same path, so only the GETs are counted as downloads.
        for (const auto &req : rig.custom.requestsTo("/cover"))
            gets += req.method == "GET";
        QCOMPARE(gets, 2);
        const QString log = rig.env.logText();
        // The log has to name the address and mention the credentials for whoever configures the
        // API, yet the secret itself must not appear.
        QVERIFY(log.contains(QStringLiteral("封面格式有误：")));
        QVERIFY(log.contains(QStringLiteral("封面地址：")));
        QVERIFY(log.contains(QStringLiteral("验证信息：")));
        QVERIFY(!log.contains(QStringLiteral("custom-secret-42")));
        // A rejected body must leave no file behind, or a later fetch could take it for a cached
        // cover.
        QVERIFY(QDir(rig.dir.path()).entryList(QDir::Files).isEmpty());
    }

    void redirectLeavingTheOrigin()
    {
        CoverRig rig;
        rig.settings.preferServerApi = false;
        // The third server listens on another port, and a different port is enough to make a
        // different origin.
        const QByteArray target = rig.elsewhere.baseUrl().toString().toUtf8() + "img.png";
        rig.custom.route("/cover", [target](const FakeRequest &) {
            FakeResponse r;
            r.status = 302;
            r.header("Location", target);
            return r;
        });
        rig.elsewhere.route("/img.png", [](const FakeRequest &) { return image(kPng, "image/png"); });
        const CoverArtResult r = rig.fetch(CoverRig::album());
        QVERIFY(r.file);
        QCOMPARE(contentOf(*r.file), kPng);
        // Without this check the loop below would pass on an empty list and prove nothing.
        QVERIFY(!rig.elsewhere.requests().isEmpty());
        for (const auto &req : rig.elsewhere.requests()) {
            QVERIFY2(req.header("authorization").isEmpty(), req.method.constData());
            QVERIFY(req.header("cookie").isEmpty());
        }
        // The origin itself was asked with it.
        QCOMPARE(rig.custom.requestsTo("/cover").first().header("authorization"), kAuth.toUtf8());
        QVERIFY(!rig.env.logText().contains(QStringLiteral("custom-secret-42")));
    }

    void redirectWithinTheOrigin()
    {
        CoverRig rig;
        rig.settings.preferServerApi = false;
        rig.custom.route("/cover", [](const FakeRequest &) {
            FakeResponse r;
            r.status = 302;
            // A bare path resolves to the same scheme, host and port, so the credentials may go
            // along to the new address.
            r.header("Location", "/real.jpg");
            return r;
        });
        rig.custom.route("/real.jpg", [](const FakeRequest &) { return image(kJpeg, "image/jpeg"); });
        const CoverArtResult r = rig.fetch(CoverRig::album());
        QVERIFY(r.file);
        for (const auto &req : rig.custom.requestsTo("/real.jpg"))
            QCOMPARE(req.header("authorization"), kAuth.toUtf8());
    }

    // A known content type wins over the address: "text/html" for a.png gives "html". Parameters
    // after ";" are ignored. Without a type the ending comes from the URL path, so a.webp?x=1
    // gives "webp". If neither helps the result is "img", which also keeps encoded slashes out of
    // file names.
    void endings_data()
    {
        QTest::addColumn<QByteArray>("type");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("ending");
        QTest::newRow("jpeg") << QByteArray("image/jpeg") << "http://x/a" << "jpg";
        QTest::newRow("png with charset") << QByteArray("image/png; q=1") << "http://x/a" << "png";
        QTest::newRow("html") << QByteArray("text/html") << "http://x/a.png" << "html";
        QTest::newRow("no type, url ending") << QByteArray() << "http://x/a.webp?x=1" << "webp";
        QTest::newRow("nothing known") << QByteArray("application/octet-stream") << "http://x/a" << "img";
        QTest::newRow("path tricks stay out") << QByteArray() << "http://x/..%2F..%2Fevil" << "img";
    }
    void endings()
    {
        QFETCH(QByteArray, type);
        QFETCH(QString, url);
        QFETCH(QString, ending);
        QCOMPARE(CoverFileCache::endingFor(type, url), ending);
    }
};

QTEST_GUILESS_MAIN(TestCoverApi)
#include "tst_coverapi.moc"
