// The two notices to the server: the HEAD "is the next song ready" probe on a
// loopback origin, and the play report.
#include "PlaybackFixture.h"
#include "core/Texts.h"
#include "playback/PlayerController.h"
#include "playback/controls/ServerNotices.h"
#include "server/http/HttpClient.h"
#include "support/FakeHttpServer.h"
#include "support/LogCapture.h"

#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTest>

using namespace lumora;
using namespace lumora::test;

namespace {

class NoticeApi : public PlaybackFakeApi {
public:
    // When set, the stream address carries the mark of an untranscoded file, for which no probe is
    // needed.
    bool raw = false;
    // The song id and play time in milliseconds of each report, in the order received.
    QList<std::pair<QString, qint64>> scrobbles;

    QString streamUrl(const QString &songId, AudioQuality quality) const override
    {
        // Transcoded unless told otherwise, whatever quality the settings pick.
        QString url = PlaybackFakeApi::streamUrl(songId, quality).remove(QStringLiteral("&format=raw"));
        // The mark was removed above, so it appears once at most and this flag alone decides about
        // it.
        if (raw)
            url += QStringLiteral("&format=raw");
        return url;
    }
    // Nothing is awaited here, so the entry is in the list as soon as the call returns. The play
    // report test reads the list right after the call and depends on that.
    QCoro::Task<Status> scrobble(QString songId, qint64 timeMs, bool) override
    {
        scrobbles.append({songId, timeMs});
        co_return Status();
    }
};

} // namespace

class ServerNoticesTest : public QObject {
    Q_OBJECT

    std::unique_ptr<LogCapture> m_log;
    std::unique_ptr<PlaybackWorld> m_world;
    std::unique_ptr<FakeHttpServer> m_origin;
    std::unique_ptr<NoticeApi> m_api;
    std::unique_ptr<QNetworkAccessManager> m_nam;
    std::unique_ptr<HttpClient> m_http;
    std::unique_ptr<PlayerController> m_controller;
    std::unique_ptr<ServerNotices> m_notices;

    // Runs the coroutine from a plain test function and waits up to ten seconds for its answer.
    // The optional tells "not finished" apart from an answer of false; after a timeout the failure
    // is recorded and false is returned.
    bool notify(const std::optional<PlayableTrack> &track)
    {
        std::optional<bool> ready;
        // The lambda has a name because a coroutine made from a lambda reaches its captures
        // through the lambda object, which must still exist when the coroutine resumes.
        auto run = [&]() -> QCoro::Task<> { ready = co_await m_notices->notifyServerOfUpcomingSong(track); };
        auto task = run();
        // QVERIFY returns without a value on failure, which does not compile in a function
        // returning bool, so it sits in a small lambda of its own.
        [&] { QVERIFY(QTest::qWaitFor([&] { return ready.has_value(); }, 10000)); }();
        return ready.value_or(false);
    }
    PlayableTrack track(const QString &id) { return PlayableTrack::fromSong(makeSong(id)); }

private Q_SLOTS:
    void init()
    {
        // The log checks below compare Chinese messages, so the language has to be set first.
        setAppLocale(AppLocale::Zh);
        m_log = std::make_unique<LogCapture>();
        m_world = std::make_unique<PlaybackWorld>();
        m_origin = std::make_unique<FakeHttpServer>();
        QVERIFY(m_origin->listen());
        m_api = std::make_unique<NoticeApi>();
        // The address is read after listen() has succeeded, so the API points at the running
        // loopback server.
        m_api->origin = m_origin->baseUrl();
        m_nam = std::make_unique<QNetworkAccessManager>();
        m_http = std::make_unique<HttpClient>(m_nam.get());
        // These tests play nothing, so the backend factory returns a null pointer. The API is
        // handed over as a callback that looks up m_api when it is called.
        m_controller = std::make_unique<PlayerController>(playerServices(
            *m_world, Clock::system(), [](PlayerController &) { return std::unique_ptr<PlayerBackend>(); },
            [this] { return static_cast<ServerApi *>(m_api.get()); }));
        m_notices = std::make_unique<ServerNotices>(*m_http, *m_controller, *m_world->library,
                                                    [this] { return static_cast<ServerApi *>(m_api.get()); });
    }
    // Releases the users before what they use: the notices were given references to the HTTP
    // client and the controller, and the client a raw pointer to the network manager.
    void cleanup()
    {
        m_notices.reset();
        m_controller.reset();
        m_http.reset();
        m_nam.reset();
        m_api.reset();
        m_origin.reset();
        m_world.reset();
        m_log.reset();
    }

    // What the server's HEAD answer says about the song.
    void headAnswers_data()
    {
        QTest::addColumn<QByteArray>("length"); // empty: no content-length header
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("ready");
        QTest::newRow("prepared") << QByteArray("123456") << 200 << true;
        // An answer of 200 without a length means the song is not ready yet, and so does a length
        // of 0 in the next row.
        QTest::newRow("still transcoding") << QByteArray() << 200 << false;
        QTest::newRow("zero length") << QByteArray("0") << 200 << false;
        // A length that cannot be read is treated as a failed check and not as zero: the result is
        // ready, and the failure is logged.
        QTest::newRow("not a number") << QByteArray("lots") << 200 << true;
        // A failed probe must not hold up the caller, so the answer is ready here too.
        QTest::newRow("server error") << QByteArray() << 500 << true;
    }
    void headAnswers()
    {
        QFETCH(QByteArray, length);
        QFETCH(int, status);
        QFETCH(bool, ready);
        m_origin->route(QStringLiteral("/rest/stream"), [&](const FakeRequest &) {
            FakeResponse r;
            r.status = status;
            r.sendContentLength = false; // a HEAD answer has no body; its length is the header below
            if (!length.isEmpty())
                r.header("Content-Length", length);
            return r;
        });
        QCOMPARE(notify(track(QStringLiteral("s1"))), ready);
        const QList<FakeRequest> requests = m_origin->requestsTo(QStringLiteral("/rest/stream"));
        // One request is made for each notice, with no second try even after a 500.
        QCOMPARE(requests.size(), 1);
        // HEAD asks for the headers alone, so the probe does not fetch the song.
        QCOMPARE(requests[0].method, QByteArray("HEAD"));
        QCOMPARE(requests[0].header("authorization"), QByteArray("Token abc"));
        QVERIFY(m_log->contains(QStringLiteral("通知歌曲：Title s1")));
        // These two cases return ready and log a failure as well. A missing or zero length is a
        // normal "not yet" and is not checked for that message.
        if (status != 200 || length == "lots") {
            QVERIFY(m_log->contains(QStringLiteral("通知歌曲失败：")));
            // The login in the stream address's query never reaches the log.
            QVERIFY(!m_log->contains(QStringLiteral("secret-token")));
        }
    }

    // No request at all for a cached song, an untranscoded one, or no song.
    void readyWithoutAsking()
    {
        // The route would answer if asked, so a stray request shows up in the request list at the
        // end and not as a failed notice.
        m_origin->route(QStringLiteral("/rest/stream"), [](const FakeRequest &) { return FakeResponse{}; });
        QVERIFY(notify(std::nullopt));

        const PlayableTrack cached = track(QStringLiteral("c1"));
        // The path comes from the controller's own stream context, so the file lies where a lookup
        // with the same context expects it. Its folder has to be made first, because QFile does
        // not create folders.
        const QString path = cached.cachePath(m_controller->streamContext());
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("audio");
        // Closing writes out the buffered bytes, so the file is not empty when the notice looks
        // for it.
        file.close();
        QVERIFY(notify(cached));

        // Set only after the cached song was checked, so that case passed because of its file and
        // not because of this flag.
        m_api->raw = true;
        QVERIFY(notify(track(QStringLiteral("r1"))));
        QVERIFY(m_origin->requests().isEmpty());
    }

    void unreachableServerLetsTheCallerGoOn()
    {
        // Nothing is expected to listen on this port, so the connection itself fails and there is
        // no status to judge.
        m_api->origin = QUrl(QStringLiteral("http://127.0.0.1:1/"));
        // The result is ready, as with a server error: the caller goes on without the server's
        // answer.
        QVERIFY(notify(track(QStringLiteral("s2"))));
        QVERIFY(m_log->contains(QStringLiteral("通知歌曲失败：")));
        QVERIFY(!m_log->contains(QStringLiteral("secret-token")));
    }

    void queriesAreCutFromTheLog()
    {
        // The cut runs from the question mark to the next space, so the words after the address
        // stay in the message.
        QCOMPARE(withoutUrlQueries(QStringLiteral("GET http://h:1/rest/stream?id=1&t=tok failed")),
                 QStringLiteral("GET http://h:1/rest/stream failed"));
        QCOMPARE(withoutUrlQueries(QStringLiteral("no address here")), QStringLiteral("no address here"));
    }

    void playReportCountsOnePlay()
    {
        Song song = makeSong(QStringLiteral("p1"));
        song.playCount = 4;
        m_world->addSongs({song});
        QSignalSpy changed(m_notices.get(), &ServerNotices::libraryDataChanged);
        const QDateTime start = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000);
        // There is no wait after this call. The checks below rely on the report going through
        // without a pause, which holds because the fake API finishes at once.
        m_notices->reportPlayToServer(QStringLiteral("p1"), start);
        const std::optional<Song> stored = m_world->library->loadSongById(QStringLiteral("p1"));
        QVERIFY(stored);
        // The count goes from 4 to 5 in the stored song, so the report also updates the local
        // library.
        QCOMPARE(stored->playCount, 5);
        QCOMPARE(stored->lastPlayTime, std::optional<QDateTime>(start));
        QCOMPARE(m_api->scrobbles.size(), 1);
        // The server gets the start of the play and not the time of the report, as the same
        // instant in milliseconds.
        QCOMPARE(m_api->scrobbles[0].second, start.toMSecsSinceEpoch());
        // Count and last play time both change, but listeners are told once.
        QCOMPARE(changed.count(), 1);

        // A song that is not in the library: nothing happens.
        m_notices->reportPlayToServer(QStringLiteral("missing"), start);
        // Still one entry: for an unknown id the server is not told either.
        QCOMPARE(m_api->scrobbles.size(), 1);
        QCOMPARE(changed.count(), 1);
    }
};

QTEST_GUILESS_MAIN(ServerNoticesTest)
#include "tst_servernotices.moc"
