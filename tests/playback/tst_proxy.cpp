// The caching proxy against a scripted origin: what reaches the cache, what
// reaches the server, and what the engine gets back.
#include "playback/cache/AudioDownload.h"
#include "playback/cache/AudioProxyServer.h"
#include "playback/cache/CachingAudioSource.h"
#include "playback/cache/HttpByteRange.h"
#include "playback/cache/NonAudioReply.h"
#include "playback/cache/OriginRequest.h"
#include "ProxyTestClient.h"
#include "support/EventLoopChecker.h"
#include "support/FakeHttpServer.h"
#include "support/TempAppDir.h"

#include <QDir>
#include <QFile>
#include "server/http/HttpClient.h"
#include "server/http/SecretMask.h"
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>

#include <limits>
#include <memory>
#include <vector>

using namespace lumora;
using namespace lumora::test;

namespace {
// Plays the engine's part against the caching proxy over real loopback sockets, with a scripted
// origin behind it. A test makes a CachingAudioSource, whose prepare() registers it with the
// proxy, then requests its proxyUrl() and compares the answer, the files in the cache folder and
// the origin's request log. Bodies come from makeAudio(), so each comparison is byte for byte.
// init() installs a default route that a test may replace before its first request. The cache file
// can appear after the answer has ended, so tests wait for it with waitForCacheFile().
QByteArray makeAudio(int size, quint32 seed = 7)
{
    QByteArray data(size, Qt::Uninitialized);
    QRandomGenerator gen(seed);
    for (int i = 0; i < size; ++i)
        data[i] = char(gen.generate() & 0xff);
    // Random bytes could happen to begin like text. The marker makes the body start as audio does,
    // and replacing three bytes by three keeps the size.
    data.replace(0, 3, "ID3");
    return data;
}

// A missing file reads as empty, so comparing it with real data fails plainly; tests that care
// about absence ask QFile::exists.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

class ProxyTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TempAppDir> m_dir;
    std::unique_ptr<FakeHttpServer> m_origin;
    std::unique_ptr<HttpClient> m_http;
    std::unique_ptr<AudioProxyServer> m_proxy;
    // Filled once by initTestCase() and shared by all tests. The routes read it when a request
    // arrives, so no test may change it.
    QByteArray m_audio;

    QString cachePath(const QString &name = QStringLiteral("song-1.flac")) const
    {
        return QDir(m_dir->paths().audioCacheFolder).filePath(name);
    }
    QUrl originUrl(const QString &path = QStringLiteral("/rest/stream"), const QString &query = {}) const
    {
        QUrl u = m_origin->baseUrl().resolved(QUrl(path));
        if (!query.isEmpty())
            u.setQuery(query);
        return u;
    }
    // The last three headers are hints for the proxy and must not reach the origin. A negative
    // size stands for the real length of m_audio; 0 is passed on as 0, which is how a library
    // without the size is played out.
    HeaderList headersFor(const QUrl &origin, const QByteArray &accept = "flac", qint64 size = -1) const
    {
        HeaderList h{{"authorization", "MediaBrowser Token=\"secret\""},
                     {kRequestUrlHeader, origin.toEncoded()},
                     {kAcceptHeader, accept}};
        h.append({kContentLengthHeader, QByteArray::number(size < 0 ? m_audio.size() : size)});
        return h;
    }
    // Returns null if prepare() fails. The overload without arguments uses the same URL and cache
    // path each time, so two of its sources stand for the same song.
    CachingAudioSource *makeSource(const QUrl &origin, const QString &path, const HeaderList &headers)
    {
        auto *source = new CachingAudioSource(origin, path, headers, PlayableTrack{}, m_proxy.get());
        if (!source->prepare(*m_proxy))
            return nullptr;
        return source;
    }
    CachingAudioSource *makeSource()
    {
        return makeSource(originUrl(), cachePath(), headersFor(originUrl()));
    }
    // Counts the requests without a Range header. A download sends none, while a seek past the
    // downloaded part does, so this number is the number of downloads started.
    int wholeFileRequests() const
    {
        int n = 0;
        for (const auto &r : m_origin->requests())
            n += r.header("range").isEmpty() ? 1 : 0;
        return n;
    }
    // The origin streams m_audio in timed chunks and sends no Content-Length.
    void routeStreamWithoutLength(int chunkSize, int chunkDelayMs)
    {
        // The sizes are captured by value because the handler runs long after this function has
        // returned.
        m_origin->route(QStringLiteral("/rest/stream"), [this, chunkSize, chunkDelayMs](const FakeRequest &) {
            FakeResponse r;
            r.header("Content-Type", "audio/flac");
            r.body = m_audio;
            r.sendContentLength = false;
            r.chunkSize = chunkSize;
            r.chunkDelayMs = chunkDelayMs;
            return r;
        });
    }
    bool waitForCacheFile(const QString &path)
    {
        // Both conditions are needed: the final file must be there and the partial one gone before
        // its bytes can be compared.
        return QTest::qWaitFor([&] { return QFile::exists(path) && !QFile::exists(path + ".part"); }, 10000);
    }

private Q_SLOTS:
    void initTestCase() { m_audio = makeAudio(300 * 1024); }

    void init()
    {
        m_dir = std::make_unique<TempAppDir>();
        m_origin = std::make_unique<FakeHttpServer>();
        QVERIFY(m_origin->listen());
        m_http = std::make_unique<HttpClient>();
        m_proxy = std::make_unique<AudioProxyServer>(*m_http);
        m_origin->route(QStringLiteral("/rest/stream"), [this](const FakeRequest &r) {
            FakeResponse resp = FakeResponse::ranged(r, m_audio, "audio/flac");
            // The 307200 bytes go out in ten chunks, nine full ones and a rest, so the proxy has
            // to deal with a body that arrives in pieces.
            resp.chunkSize = 32 * 1024;
            resp.chunkDelayMs = 2;
            return resp;
        });
    }

    void cleanup()
    {
        // The proxy holds a reference to the HTTP client and writes into the temporary folder, so
        // it goes before both.
        m_proxy.reset();
        m_http.reset();
        m_origin.reset();
        m_dir.reset();
    }

    void rangeHeader_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("matches");
        QTest::addColumn<qint64>("start");
        QTest::addColumn<qint64>("end"); // -1: none
        QTest::newRow("open") << QByteArray("bytes=0-") << true << 0LL << -1LL;
        QTest::newRow("closed") << QByteArray("bytes=10-19") << true << 10LL << 19LL;
        // Without a dash the number still counts as a start with an open end.
        QTest::newRow("no dash") << QByteArray("bytes=500") << true << 500LL << -1LL;
        QTest::newRow("list reads first") << QByteArray("bytes=1-2,5-6") << true << 1LL << 2LL;
        // The unit is matched with its case, and a header that does not match is treated as if
        // none had been sent; cachedAnswers shows the resulting 200.
        QTest::newRow("capital unit") << QByteArray("Bytes=0-5") << false << 0LL << -1LL;
        QTest::newRow("suffix range") << QByteArray("bytes=-500") << false << 0LL << -1LL;
        QTest::newRow("end before start") << QByteArray("bytes=9-3") << false << 0LL << -1LL;
        QTest::newRow("empty") << QByteArray() << false << 0LL << -1LL;
        // A start that does not fit in 64 bits makes the whole header unusable. An end that does
        // not fit is only taken as open, as a row of cachedAnswers shows.
        QTest::newRow("overflow") << QByteArray("bytes=99999999999999999999-") << false << 0LL << -1LL;
    }
    void rangeHeader()
    {
        QFETCH(QByteArray, value);
        QFETCH(bool, matches);
        QFETCH(qint64, start);
        QFETCH(qint64, end);
        const auto range = parseRangeHeader(value);
        QCOMPARE(range.has_value(), matches);
        if (matches) {
            QCOMPARE(range->start, start);
            // An open end is empty in the result; -1 stands for it only in the table.
            QCOMPARE(range->end.value_or(-1), end);
        }
    }

    void byteRangeText()
    {
        QCOMPARE((HttpByteRange{10, 19, 100}).headerText(), QByteArray("bytes 10-19/100"));
        QCOMPARE((HttpByteRange{0, 9, std::nullopt}).headerText(), QByteArray("bytes 0-9/*"));
        // The end is inclusive, so 10 to 19 is 19 - 10 + 1 = 10 bytes. An unknown total is written
        // as a star.
        QCOMPARE((HttpByteRange{10, 19, 100}).length(), 10);
    }

    // The first play downloads the whole song once: the engine's answer and
    // the cache file hold exactly the origin's bytes, the partial file is gone
    // and the MIME type stays beside the cache file.
    void fullDownloadFillsTheCache()
    {
        // Created first so that it watches the event loop through the whole download; its verdict
        // is read after the cache file is complete.
        EventLoopChecker loop;
        CachingAudioSource *source = makeSource();
        QVERIFY(source);
        QSignalSpy progress(source, &CachingAudioSource::downloadProgressChanged);
        const RawAnswer answer = rawRequest(source->proxyUrl(), "GET", "bytes=0-");
        QVERIFY(answer.closed);
        // The engine sent a range, so it gets 206 with bytes 0-307199/307200, even though the
        // proxy asked the origin for the whole file.
        QCOMPARE(answer.status, 206);
        QCOMPARE(answer.header("content-range"), "bytes 0-" + QByteArray::number(m_audio.size() - 1) + "/"
                                                     + QByteArray::number(m_audio.size()));
        QCOMPARE(answer.header("content-type"), QByteArray("audio/flac"));
        QCOMPARE(answer.header("accept-ranges"), QByteArray("bytes"));
        QCOMPARE(answer.body.size(), m_audio.size());
        QVERIFY(answer.body == m_audio);
        QVERIFY(waitForCacheFile(cachePath()));
        QVERIFY(readAll(cachePath()) == m_audio);
        QVERIFY(!QFile::exists(cachePath() + ".part"));
        QCOMPARE(readAll(cachePath() + ".mime"), QByteArray("audio/flac"));
        // The range from 0 was not passed on: the origin saw a single request without a Range
        // header.
        QCOMPARE(wholeFileRequests(), 1);
        QVERIFY(!progress.isEmpty());
        QCOMPARE(progress.last().at(0).toDouble(), 1.0);
        QVERIFY2(loop.responsive(), qPrintable(QString::number(loop.worstGapMs())));

        // What the server saw: the backend's headers without the private ones.
        const FakeRequest &seen = m_origin->requests().first();
        QCOMPARE(seen.header("authorization"), QByteArray("MediaBrowser Token=\"secret\""));
        QVERIFY(seen.header("x-request-url").isEmpty());
        QVERIFY(seen.header("x-accept").isEmpty());
        QVERIFY(seen.header("x-content-length").isEmpty());
        // header() is also empty for a header sent without a value, so this checks that the name
        // itself is absent.
        QVERIFY(!seen.headers.contains("x-request-url"));
        QVERIFY(seen.header("user-agent").startsWith("Lumora/"));
        // Asks for the body uncompressed, as the bytes received are the bytes that go into the
        // cache file and that offsets refer to.
        QCOMPARE(seen.header("accept-encoding"), QByteArray("identity"));
        QCOMPARE(seen.header("content-length"), QByteArray("0"));

        // A replay is answered from the cache file alone.
        m_origin->clearRequests();
        // No range this time, so the status is 200. The request log was emptied just before, and
        // it must still be empty after the answer.
        const RawAnswer again = rawRequest(source->proxyUrl());
        QCOMPARE(again.status, 200);
        QCOMPARE(again.header("content-length"), QByteArray::number(m_audio.size()));
        QVERIFY(again.body == m_audio);
        QVERIFY(m_origin->requests().isEmpty());
    }

    void cachedAnswers_data()
    {
        QTest::addColumn<QByteArray>("range");
        QTest::addColumn<int>("status");
        QTest::addColumn<qint64>("from");
        // The table's end is exclusive while the header's is inclusive: bytes=10-19 is the span
        // from 10 to 20 and has a length of 10.
        QTest::addColumn<qint64>("to"); // exclusive
        const qint64 L = 1000;
        QTest::newRow("whole") << QByteArray() << 200 << 0LL << L;
        QTest::newRow("closed range") << QByteArray("bytes=10-19") << 206 << 10LL << 20LL;
        QTest::newRow("open range") << QByteArray("bytes=10-") << 206 << 10LL << L;
        // 990-5000 is cut to the 1000-byte file, which leaves 10 bytes and a Content-Range of
        // bytes 990-999/1000.
        QTest::newRow("end past the end is clamped") << QByteArray("bytes=990-5000") << 206 << 990LL << L;
        QTest::newRow("last byte") << QByteArray("bytes=999-999") << 206 << 999LL << L;
        // The last valid start is 999. A start of 1000 has no byte to give and is refused with
        // 416, not answered with an empty body.
        QTest::newRow("start at the end") << QByteArray("bytes=1000-") << 416 << 0LL << 0LL;
        QTest::newRow("start past the end") << QByteArray("bytes=4000-5000") << 416 << 0LL << 0LL;
        // An unreadable range is ignored and the whole file is sent with 200; only a readable one
        // beyond the end gives 416.
        QTest::newRow("capital unit reads as none") << QByteArray("Bytes=0-5") << 200 << 0LL << L;
        QTest::newRow("suffix range reads as none") << QByteArray("bytes=-5") << 200 << 0LL << L;
        // Ends up to and past what a 64-bit offset holds end at the body's end.
        QTest::newRow("largest end") << QByteArray("bytes=0-9223372036854775807") << 206 << 0LL << L;
        // The largest 64-bit number is an inclusive end here, and adding 1 to make it exclusive
        // would overflow. It has to be clamped to 1000 first.
        QTest::newRow("largest end from 100") << QByteArray("bytes=100-9223372036854775807") << 206 << 100LL << L;
        QTest::newRow("end past 64 bits") << QByteArray("bytes=5-99999999999999999999") << 206 << 5LL << L;
    }
    void cachedAnswers()
    {
        QFETCH(QByteArray, range);
        QFETCH(int, status);
        QFETCH(qint64, from);
        QFETCH(qint64, to);
        // Another size and seed than m_audio, so a reply taken from the origin could not pass. The
        // source's headers still claim 307200 bytes, which shows that the length of the file on
        // disk decides.
        const QByteArray data = makeAudio(1000, 3);
        QDir().mkpath(m_dir->paths().audioCacheFolder);
        QFile f(cachePath());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(data);
        f.close();
        QFile mime(cachePath() + ".mime");
        QVERIFY(mime.open(QIODevice::WriteOnly));
        mime.write("audio/flac");
        mime.close();

        // Made after both files are closed, so the song is already fully cached at the first
        // request.
        CachingAudioSource *source = makeSource();
        const RawAnswer answer = rawRequest(source->proxyUrl(), "GET", range);
        QVERIFY(answer.closed);
        QCOMPARE(answer.status, status);
        QVERIFY(m_origin->requests().isEmpty());
        if (status == 416) {
            // A refused range reports the total length and no span, so that the client can ask
            // again within it.
            QCOMPARE(answer.header("content-range"), QByteArray("bytes */1000"));
            QVERIFY(answer.body.isEmpty());
            return;
        }
        QCOMPARE(answer.header("content-type"), QByteArray("audio/flac"));
        QCOMPARE(answer.header("content-length"), QByteArray::number(to - from));
        QVERIFY(answer.body == data.mid(from, to - from));
        // Only a partial answer may carry Content-Range; on a 200 the header must be missing
        // altogether.
        if (status == 206)
            QCOMPARE(answer.header("content-range"), "bytes " + QByteArray::number(from) + "-"
                                                         + QByteArray::number(to - 1) + "/1000");
        else
            QVERIFY(!answer.headers.contains("content-range"));
    }

    void mimeFallsBackToMpeg()
    {
        QDir().mkpath(m_dir->paths().audioCacheFolder);
        QFile f(cachePath(QStringLiteral("d.flac")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // No .mime file is written beside this one. The fallback is audio/mpeg even though both
        // the file name and the accept header say flac.
        f.write("abc");
        f.close();
        CachingAudioSource *source = makeSource(originUrl(), f.fileName(), headersFor(originUrl()));
        const RawAnswer answer = rawRequest(source->proxyUrl());
        QCOMPARE(answer.status, 200);
        QCOMPARE(answer.header("content-type"), QByteArray("audio/mpeg"));
        QCOMPARE(answer.body, QByteArray("abc"));
    }

    void contentTypeFromSuffix_data()
    {
        QTest::addColumn<QByteArray>("accept");
        QTest::addColumn<QByteArray>("type");
        // The default route labels each reply audio/flac, so the m4a and mp3 rows show that the
        // type does not come from the origin.
        QTest::newRow("m4a") << QByteArray("m4a") << QByteArray("audio/mp4");
        QTest::newRow("flac") << QByteArray("flac") << QByteArray("audio/flac");
        QTest::newRow("mp3") << QByteArray("mp3") << QByteArray("audio/mp3");
    }
    void contentTypeFromSuffix()
    {
        QFETCH(QByteArray, accept);
        QFETCH(QByteArray, type);
        CachingAudioSource *source = makeSource(originUrl(), cachePath("s." + accept), headersFor(originUrl(), accept));
        const RawAnswer answer = rawRequest(source->proxyUrl());
        QCOMPARE(answer.status, 200);
        QCOMPARE(answer.header("content-type"), type);
        QVERIFY(waitForCacheFile(source->cachePath()));
        // The type sent to the engine is also the one stored, so a later answer from the cache
        // repeats it.
        QCOMPARE(readAll(source->cachePath() + ".mime"), type);
    }

    // A seek past what has arrived goes to the server as its own ranged
    // request and is not cached; the whole-file download goes on.
    void seekBeyondDownloadedPartAsksTheOrigin()
    {
        m_origin->route(QStringLiteral("/rest/stream"), [this](const FakeRequest &r) {
            FakeResponse resp = FakeResponse::ranged(r, m_audio, "audio/flac");
            // Only the whole-file download is slowed, to 8 KiB every 10 ms. Its 38 chunks take
            // more than a third of a second, which leaves time to seek ahead of it, while the seek
            // itself is answered at once.
            if (r.header("range").isEmpty()) {
                resp.chunkSize = 8 * 1024;
                resp.chunkDelayMs = 10;
            }
            return resp;
        });
        CachingAudioSource *source = makeSource();
        // The proxy owns the download and may delete it when it ends, so a guarded pointer is used
        // and tested before each access.
        QPointer<AudioDownload> download;
        // Start the download and let its first chunks arrive.
        auto first = source->request(0, std::nullopt);
        QVERIFY(QTest::qWaitFor([&] { return m_proxy->runningDownload(cachePath()) != nullptr; }, 5000));
        download = m_proxy->runningDownload(cachePath());
        QVERIFY(QTest::qWaitFor([&] { return download && download->progress() > 0; }, 5000));
        // Checks the precondition: if byte 250000 were already on disk, the seek would be answered
        // locally and the test would prove nothing.
        QVERIFY(download->progress() < 250000);

        const RawAnswer seek = rawRequest(source->proxyUrl(), "GET", "bytes=250000-");
        QCOMPARE(seek.status, 206);
        QCOMPARE(seek.header("content-range"),
                 "bytes 250000-" + QByteArray::number(m_audio.size() - 1) + "/" + QByteArray::number(m_audio.size()));
        // The tail is 307200 - 250000 = 57200 bytes long.
        QVERIFY(seek.body == m_audio.mid(250000));
        bool sawRange = false;
        // The engine's range was open, but the proxy fills in the last byte, 307199, before it
        // asks the origin. The order of the two requests does not matter.
        for (const auto &r : m_origin->requests())
            sawRange |= r.header("range") == "bytes=250000-" + QByteArray::number(m_audio.size() - 1);
        QVERIFY(sawRange);
        QVERIFY(waitForCacheFile(cachePath()));
        QVERIFY(readAll(cachePath()) == m_audio);
        // The seek carried a Range header and is not counted here, so this shows that the download
        // was not started over.
        QCOMPARE(wholeFileRequests(), 1);
    }

    // A range inside the part on disk is answered live from the partial file
    // and follows the download to its end.
    void rangeInsideTheDownloadedPartIsLive()
    {
        m_origin->route(QStringLiteral("/rest/stream"), [this](const FakeRequest &r) {
            FakeResponse resp = FakeResponse::ranged(r, m_audio, "audio/flac");
            // 16 KiB every 10 ms spreads the body over 19 chunks, so the download is still running
            // when the range is requested.
            resp.chunkSize = 16 * 1024;
            resp.chunkDelayMs = 10;
            return resp;
        });
        CachingAudioSource *source = makeSource();
        auto first = source->request(std::nullopt, std::nullopt);
        QVERIFY(QTest::qWaitFor([&] {
            auto *d = m_proxy->runningDownload(cachePath());
            // More than 40000 bytes must be there so that the start at 20000 lies on disk while
            // the end of the body is still to come.
            return d && d->progress() > 40000;
        }, 5000));
        const RawAnswer answer = rawRequest(source->proxyUrl(), "GET", "bytes=20000-");
        QCOMPARE(answer.status, 206);
        QVERIFY(answer.body == m_audio.mid(20000));
        QCOMPARE(wholeFileRequests(), 1);
        // Stricter than the count before it: no ranged request went out either, so each byte came
        // from the one download.
        QCOMPARE(m_origin->requests().size(), 1);
    }

    // A live download answers an end past every offset with the bytes it has
    // and will have: the body's length, never a negative or 2^63 count.
    void hugeRangeOfALiveDownloadIsClamped_data()
    {
        QTest::addColumn<QByteArray>("range");
        QTest::addColumn<qint64>("from");
        QTest::newRow("from 0") << QByteArray("bytes=0-9223372036854775807") << 0LL;
        QTest::newRow("from 100") << QByteArray("bytes=100-9223372036854775807") << 100LL;
    }
    void hugeRangeOfALiveDownloadIsClamped()
    {
        QFETCH(QByteArray, range);
        QFETCH(qint64, from);
        CachingAudioSource *source = makeSource();
        // Nothing is cached yet, so this request itself starts the download and is answered while
        // that runs.
        const RawAnswer answer = rawRequest(source->proxyUrl(), "GET", range);
        QCOMPARE(answer.status, 206);
        const qint64 size = m_audio.size();
        // From 100 the length is 307200 - 100 = 307100 and the range reads bytes
        // 100-307199/307200.
        QCOMPARE(answer.header("content-length"), QByteArray::number(size - from));
        QCOMPARE(answer.header("content-range"), "bytes " + QByteArray::number(from) + "-"
                                                     + QByteArray::number(size - 1) + "/" + QByteArray::number(size));
        QVERIFY(answer.body == m_audio.mid(from));
    }

    void clampToLength_data()
    {
        QTest::addColumn<qint64>("start");
        QTest::addColumn<qint64>("end"); // exclusive, -1: none
        QTest::addColumn<qint64>("length");
        QTest::addColumn<qint64>("clampedEnd"); // -1: no span
        const qint64 top = std::numeric_limits<qint64>::max();
        QTest::newRow("inside") << 10LL << 20LL << 100LL << 20LL;
        QTest::newRow("open") << 10LL << -1LL << 100LL << 100LL;
        QTest::newRow("largest end") << 100LL << top << 1000LL << 1000LL;
        // A start equal to the length has no byte behind it and gives no span, just like a
        // negative start or an empty body.
        QTest::newRow("start at the length") << 100LL << -1LL << 100LL << -1LL;
        QTest::newRow("negative start") << -1LL << 5LL << 100LL << -1LL;
        QTest::newRow("empty body") << 0LL << -1LL << 0LL << -1LL;
    }
    void clampToLength()
    {
        QFETCH(qint64, start);
        QFETCH(qint64, end);
        QFETCH(qint64, length);
        QFETCH(qint64, clampedEnd);
        // The namespace is spelled out because the test method of the same name would otherwise
        // hide the function.
        const auto span = lumora::clampToLength(start, end < 0 ? std::nullopt : std::optional<qint64>(end), length);
        QCOMPARE(span.has_value(), clampedEnd >= 0);
        if (span) {
            QCOMPARE(span->start, start);
            QCOMPARE(span->end, clampedEnd);
        }
        // An answer's range never claims more than the 64-bit offsets hold.
        QVERIFY(!HttpByteRange::of(1, std::numeric_limits<qint64>::max(), std::nullopt));
        // The second argument is a length: 5 bytes from 10 end at byte 14, which a total of 12
        // does not hold, so there is no range. With a total of 15, byte 14 is exactly the last
        // one.
        QVERIFY(!HttpByteRange::of(10, 5, 12LL));
        QCOMPARE(HttpByteRange::of(10, 5, 15LL)->end, 14);
    }

    // Request heads with bare LF line ends are answered like CR LF ones.
    void bareLineFeedHeadIsAnswered()
    {
        CachingAudioSource *source = makeSource();
        const QUrl url = source->proxyUrl();
        QTcpSocket socket;
        socket.connectToHost(url.host(), quint16(url.port()));
        QVERIFY(socket.waitForConnected(2000));
        // The head is written by hand to control its line ends: two bare line feeds have to end
        // it.
        socket.write("GET " + url.path().toLatin1() + " HTTP/1.1\nHost: 127.0.0.1\nRange: bytes=0-9\n\n");
        QByteArray data;
        connect(&socket, &QTcpSocket::readyRead, this, [&] { data += socket.readAll(); });
        // The proxy closes the connection after its answer, so the disconnect marks the end of the
        // data. What is still buffered then is read afterwards.
        QVERIFY(QTest::qWaitFor([&] { return socket.state() == QAbstractSocket::UnconnectedState; }, 10000));
        data += socket.readAll();
        QVERIFY2(data.startsWith("HTTP/1.1 206"), data.left(100).constData());
        // Only the first ten bytes were asked for, so the answer must stop right after them.
        QVERIFY(data.endsWith(m_audio.left(10)));
    }

    // A client that sends no whole head, or takes no byte of its answer, is
    // dropped after its time; one past the cap waits until another closes.
    void idleClientsAreDropped_data()
    {
        QTest::addColumn<QByteArray>("sent");
        // The third row leaves the text empty because its request needs the source's path, which
        // is known only once the source exists.
        QTest::addColumn<bool>("request"); // a whole request for a large file
        QTest::newRow("nothing sent") << QByteArray() << false;
        QTest::newRow("half a head") << QByteArray("GET /id/x HTTP/1.1\r\nHo") << false;
        QTest::newRow("answer never read") << QByteArray() << true;
    }
    void idleClientsAreDropped()
    {
        QFETCH(QByteArray, sent);
        QFETCH(bool, request);
        AudioProxyServer::Limits limits;
        // Short limits let both kinds of drop happen well within the five seconds waited for
        // below.
        limits.headTimeout = std::chrono::milliseconds(300);
        limits.idleTimeout = std::chrono::milliseconds(300);
        m_proxy->setLimits(limits);
        QUrl url;
        if (request) {
            // Larger than what the loopback's socket buffers take in.
            QDir().mkpath(m_dir->paths().audioCacheFolder);
            QFile f(cachePath());
            QVERIFY(f.open(QIODevice::WriteOnly));
            // 64 blocks of 1 MiB are written under the cache path, so the proxy serves the file
            // from disk and has far more to send than the client will take.
            const QByteArray block(1024 * 1024, 'a');
            for (int i = 0; i < 64; ++i)
                f.write(block);
            f.close();
        }
        CachingAudioSource *source = makeSource();
        url = source->proxyUrl();
        if (request)
            sent = "GET " + url.path().toLatin1() + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
        QTcpSocket socket;
        // Once 64 KiB are buffered the socket stops reading from the system, the connection fills
        // up and the proxy can send nothing more.
        socket.setReadBufferSize(64 * 1024); // and then reads no more
        socket.connectToHost(url.host(), quint16(url.port()));
        QVERIFY(socket.waitForConnected(2000));
        socket.write(sent);
        // The connection must first be seen open. Without this step the wait for zero could
        // succeed before the proxy had accepted anything.
        QVERIFY(QTest::qWaitFor([&] { return m_proxy->openConnections() == 1; }, 2000));
        QVERIFY(QTest::qWaitFor([&] { return m_proxy->openConnections() == 0; }, 5000));
    }

    void connectionsPastTheCapWait()
    {
        AudioProxyServer::Limits limits;
        // Only the cap is changed; the time-outs keep their defaults, and the two idle clients
        // have to outlast the 300 ms wait below.
        limits.maxConnections = 2;
        m_proxy->setLimits(limits);
        CachingAudioSource *source = makeSource();
        const QUrl url = source->proxyUrl();
        std::vector<std::unique_ptr<QTcpSocket>> idle;
        for (int i = 0; i < 2; ++i) {
            idle.push_back(std::make_unique<QTcpSocket>());
            idle.back()->connectToHost(url.host(), quint16(url.port()));
            QVERIFY(idle.back()->waitForConnected(2000));
        }
        QVERIFY(QTest::qWaitFor([&] { return m_proxy->openConnections() == 2; }, 2000));
        QTcpSocket third;
        QByteArray data;
        connect(&third, &QTcpSocket::readyRead, this, [&] { data += third.readAll(); });
        third.connectToHost(url.host(), quint16(url.port()));
        // The system completes the connection by itself, so being connected does not mean the
        // proxy has taken the client on. The request simply waits in the socket.
        QVERIFY(third.waitForConnected(2000));
        third.write("GET " + url.path().toLatin1() + " HTTP/1.1\r\nRange: bytes=0-9\r\n\r\n");
        QTest::qWait(300);
        // Silence alone could mean a slow answer; together with the count of 2 it shows that the
        // third client has not been let in.
        QVERIFY(data.isEmpty());
        QCOMPARE(m_proxy->openConnections(), 2);
        // Closing one idle client frees a place, and the waiting request is then answered without
        // being sent again.
        idle.front()->abort();
        QVERIFY(QTest::qWaitFor([&] { return third.state() == QAbstractSocket::UnconnectedState; }, 10000));
        data += third.readAll();
        QVERIFY2(data.startsWith("HTTP/1.1 206"), data.left(100).constData());
    }

    // Downloads and ranged origin requests are the shared client's: its
    // interceptors see each request and may turn it down.
    void originRequestsPassTheClientsInterceptors()
    {
        struct Recorder : HttpInterceptor {
            QStringList seen;
            bool refuse = false;
            Status onRequest(HttpRequest &request) override
            {
                // The path is noted before the refusal, so refused requests are listed as well.
                seen << request.path;
                request.headers.set("x-intercepted", "yes");
                if (refuse)
                    return Failure::other(QStringLiteral("refused by the interceptor"));
                return {};
            }
        };
        // The test keeps its own reference, so it can switch refuse on after the client has been
        // given the interceptor.
        auto recorder = std::make_shared<Recorder>();
        m_http->addInterceptor(recorder);
        CachingAudioSource *source = makeSource();
        const RawAnswer answer = rawRequest(source->proxyUrl());
        QVERIFY(answer.body == m_audio);
        QCOMPARE(recorder->seen.size(), 1);
        QCOMPARE(m_origin->requests().first().header("x-intercepted"), QByteArray("yes"));

        recorder->refuse = true;
        QSignalSpy failed(m_proxy.get(), &AudioProxyServer::downloadFailed);
        // Another cache path is needed here: the first song is cached by now and would be answered
        // without any request to refuse.
        CachingAudioSource *other = makeSource(originUrl(), cachePath(QStringLiteral("song-2.flac")),
                                               headersFor(originUrl()));
        const RawAnswer refused = rawRequest(other->proxyUrl());
        // The engine is told of the refusal with a server error, and downloadFailed is emitted
        // just as for a failure at the origin.
        QVERIFY(refused.status >= 500);
        QCOMPARE(m_origin->requests().size(), 1); // nothing more reached the origin
        QVERIFY(!failed.isEmpty());
    }

    // The client's receive time-out rule holds for downloads too (here made
    // short by an interceptor): an origin that falls silent mid-body fails
    // the download as a time-out.
    void silentOriginTimesOutByTheClientsRule()
    {
        struct Shorten : HttpInterceptor {
            Status onRequest(HttpRequest &request) override
            {
                request.receiveTimeout = std::chrono::milliseconds(300);
                return {};
            }
        };
        m_http->addInterceptor(std::make_shared<Shorten>());
        // The pause of 3000 ms between chunks is ten times the allowed 300 ms, so the download
        // fails long before the next chunk is due.
        routeStreamWithoutLength(16 * 1024, 3000);
        QSignalSpy failed(m_proxy.get(), &AudioProxyServer::downloadFailed);
        CachingAudioSource *source = makeSource();
        auto answer = source->request(std::nullopt, std::nullopt);
        // The signal must come within 5 s; its second argument carries the failure.
        QVERIFY(failed.wait(5000));
        QCOMPARE(failed.first().at(1).value<Failure>().kind, FailureKind::Timeout);
        // The request made to the source has to finish too when its download fails; otherwise
        // whoever awaits it would hang.
        QVERIFY(QTest::qWaitFor([&] { return answer.isReady(); }, 2000));
        QVERIFY(!QFile::exists(cachePath()));
    }

    // A connection cut mid-body leaves neither a partial nor a cache file,
    // and the next request downloads again.
    void cutMidBodyDownloadsAgain()
    {
        int calls = 0;
        m_origin->route(QStringLiteral("/rest/stream"), [this, &calls](const FakeRequest &r) {
            FakeResponse resp = FakeResponse::ranged(r, m_audio, "audio/flac");
            resp.chunkSize = 16 * 1024;
            resp.chunkDelayMs = 1;
            // Only the first answer is cut, after 102400 of 307200 bytes; the second call gets the
            // whole body.
            if (++calls == 1)
                resp.cutAfter = 100 * 1024;
            return resp;
        });
        CachingAudioSource *source = makeSource();
        QSignalSpy failed(m_proxy.get(), &AudioProxyServer::downloadFailed);
        const RawAnswer cut = rawRequest(source->proxyUrl());
        QVERIFY(cut.closed);
        // The answer had already begun when the origin broke off, so the engine can notice the
        // failure only by the missing bytes.
        QVERIFY(cut.body.size() < m_audio.size());
        // The client may see the close before the failure is reported, so the signal is waited for
        // before the files are checked.
        QVERIFY(QTest::qWaitFor([&] { return !failed.isEmpty(); }, 5000));
        QVERIFY(!QFile::exists(cachePath() + ".part"));
        QVERIFY(!QFile::exists(cachePath()));

        const RawAnswer again = rawRequest(source->proxyUrl());
        QCOMPARE(again.status, 200);
        QVERIFY(again.body == m_audio);
        QVERIFY(waitForCacheFile(cachePath()));
        // One call for the cut download and one for the repeat: the partial bytes were thrown away
        // and not continued.
        QCOMPARE(calls, 2);
    }

    void originErrors_data()
    {
        QTest::addColumn<int>("status");
        QTest::newRow("500") << 500;
        QTest::newRow("404") << 404;
        // The proxy asked without a range, so a 206 could be just a part of the song; caching it
        // as the whole would spoil the file.
        QTest::newRow("206 to a whole-file request") << 206;
    }
    void originErrors()
    {
        QFETCH(int, status);
        int calls = 0;
        m_origin->route(QStringLiteral("/rest/stream"), [&](const FakeRequest &) {
            ++calls;
            // The body is labelled as audio on purpose, so that only the status can be the reason
            // for the rejection.
            return FakeResponse::text(status, "nope", "audio/flac");
        });
        CachingAudioSource *source = makeSource();
        QSignalSpy failed(m_proxy.get(), &AudioProxyServer::downloadFailed);
        const RawAnswer answer = rawRequest(source->proxyUrl());
        QVERIFY(answer.closed);
        QCOMPARE(answer.status, 500);
        QCOMPARE(failed.size(), 1);
        // The message holds the origin's status, while the engine gets 500 in each case.
        QCOMPARE(failed.first().at(1).value<Failure>().message, QStringLiteral("HTTP Status Error: %1").arg(status));
        QVERIFY(!QFile::exists(cachePath()));
        QVERIFY(!QFile::exists(cachePath() + ".part"));
        // The slot is clear: the next request asks again.
        rawRequest(source->proxyUrl());
        QCOMPARE(calls, 2);
    }

    void redirectIsFollowed()
    {
        m_origin->route(QStringLiteral("/old"), [this](const FakeRequest &) {
            FakeResponse r;
            r.status = 302;
            // The target is the default route, which still serves the audio, so the redirect leads
            // to a normal download.
            r.header("Location", originUrl().toEncoded());
            return r;
        });
        CachingAudioSource *source = makeSource(originUrl("/old"), cachePath(), headersFor(originUrl("/old")));
        const RawAnswer answer = rawRequest(source->proxyUrl());
        QCOMPARE(answer.status, 200);
        QVERIFY(answer.body == m_audio);
        QVERIFY(waitForCacheFile(cachePath()));
        QVERIFY(readAll(cachePath()) == m_audio);
    }

    // Without a length from the server: the library's size stands in for a
    // request of the untranscoded file; any other stream stays unknown and is
    // sent until the close.
    void lengthWhenTheServerSendsNone_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<bool>("lengthKnown");
        // Both spellings mark the stream as the untouched file, and only then does the library's
        // size match the bytes that will come.
        QTest::newRow("format=raw") << QStringLiteral("id=1&format=raw") << true;
        QTest::newRow("static=true") << QStringLiteral("static=true") << true;
        QTest::newRow("transcoded") << QStringLiteral("id=1&format=mp3") << false;
    }
    void lengthWhenTheServerSendsNone()
    {
        QFETCH(QString, query);
        QFETCH(bool, lengthKnown);
        routeStreamWithoutLength(64 * 1024, 2);
        const QUrl origin = originUrl(QStringLiteral("/rest/stream"), query);
        // The size header is sent in each row, also for the transcoded stream. The last row
        // therefore shows that the proxy leaves it unused there, not that it was lacking.
        CachingAudioSource *source = makeSource(origin, cachePath(), headersFor(origin));
        QSignalSpy progress(source, &CachingAudioSource::downloadProgressChanged);
        const RawAnswer answer = rawRequest(source->proxyUrl());
        QCOMPARE(answer.status, 200);
        QCOMPARE(answer.headers.contains("content-length"), lengthKnown);
        if (lengthKnown)
            QCOMPARE(answer.header("content-length"), QByteArray::number(m_audio.size()));
        // Without a length the close is the only sign of the end, and the body must be complete
        // all the same.
        QVERIFY(answer.body == m_audio);
        QVERIFY(waitForCacheFile(cachePath()));
        QVERIFY(readAll(cachePath()) == m_audio);
        // With no total there is no fraction to report, so each value before the last has to be 0.
        if (!lengthKnown) {
            // 0 until the end, then 1.0 at once.
            QVERIFY(QTest::qWaitFor([&] { return !progress.isEmpty() && progress.last().at(0).toDouble() == 1.0; }, 2000));
            for (int i = 0; i + 1 < progress.size(); ++i)
                QCOMPARE(progress.at(i).at(0).toDouble(), 0.0);
        }
    }

    // A library without the size (0) leaves the length unknown instead of
    // cutting every answer to nothing.
    void zeroLibrarySizeIsUnknown()
    {
        routeStreamWithoutLength(32 * 1024, 5);
        const QUrl origin = originUrl(QStringLiteral("/rest/stream"), QStringLiteral("format=raw"));
        CachingAudioSource *source = makeSource(origin, cachePath(), headersFor(origin, "flac", 0));
        const RawAnswer answer = rawRequest(source->proxyUrl(), "GET", "bytes=0-");
        // The engine asked for a range, yet gets 200 without a length. In
        // fullDownloadFillsTheCache the same request gives 206, because there the total is known.
        QCOMPARE(answer.status, 200);
        QVERIFY(!answer.headers.contains("content-length"));
        QVERIFY(answer.body == m_audio);
        QVERIFY(waitForCacheFile(cachePath()));
    }

    // Servers send their errors with HTTP 200: such a body is never cached
    // nor passed on as audio, and the next request asks again.
    void nonAudioAnswerIsRejected_data()
    {
        QTest::addColumn<QByteArray>("type");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        // The message is taken from the error element and its entities are decoded:
        // &quot;ape&quot; arrives as "ape" in plain quotes.
        QTest::newRow("subsonic xml")
            << QByteArray("text/xml; charset=utf-8")
            << QByteArray("<?xml version=\"1.0\"?><subsonic-response status=\"failed\"><error code=\"0\" "
                          "message=\"Transcoding &quot;ape&quot; failed\"/></subsonic-response>")
            << QStringLiteral("Transcoding \"ape\" failed");
        QTest::newRow("subsonic json")
            << QByteArray("application/json")
            << QByteArray("{\"subsonic-response\":{\"status\":\"failed\",\"error\":{\"code\":70,\"message\":\"Song not found\"}}}")
            << QStringLiteral("Song not found");
        // The visible heading is used and the title, here x, is not.
        QTest::newRow("html") << QByteArray("text/html")
                              << QByteArray("<html><head><title>x</title></head><body><h1>Bad Gateway</h1></body></html>")
                              << QStringLiteral("Bad Gateway");
        QTest::newRow("plain text") << QByteArray("text/plain") << QByteArray("Error processing request.")
                                    << QStringLiteral("Error processing request.");
        // The content type says nothing useful here, so the start of the body has to give the
        // error document away.
        QTest::newRow("xml as octet-stream")
            << QByteArray("application/octet-stream")
            << QByteArray("<?xml version=\"1.0\"?><subsonic-response><error code=\"40\" message=\"Wrong password\"/></subsonic-response>")
            << QStringLiteral("Wrong password");
    }
    void nonAudioAnswerIsRejected()
    {
        QFETCH(QByteArray, type);
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        int calls = 0;
        m_origin->route(QStringLiteral("/rest/stream"), [&](const FakeRequest &) {
            ++calls;
            // The status is 200, so neither it nor the length can reveal the error; only the type
            // and the body can.
            return FakeResponse::text(200, body, type);
        });
        CachingAudioSource *source = makeSource();
        QSignalSpy failed(m_proxy.get(), &AudioProxyServer::downloadFailed);
        const RawAnswer answer = rawRequest(source->proxyUrl());
        QCOMPARE(answer.status, 500);
        QVERIFY(answer.body.isEmpty());
        QCOMPARE(failed.size(), 1);
        QCOMPARE(failed.first().at(1).value<Failure>().message, message);
        // The third argument of the signal is true for a failure of this kind.
        QVERIFY(failed.first().at(2).toBool());
        QVERIFY(!QFile::exists(cachePath()));
        QVERIFY(!QFile::exists(cachePath() + ".part"));
        rawRequest(source->proxyUrl());
        // The rejected reply left nothing behind, so the second request reaches the origin again.
        QCOMPARE(calls, 2);
    }

    void audioIsNotMistakenForText()
    {
        // A declared audio type wins, even over a body that begins like XML. With an empty or
        // general type the first bytes decide, and leading blanks are skipped.
        QVERIFY(!NonAudioReply::looksLikeNonAudio("audio/mpeg", "<?xml"));
        QVERIFY(!NonAudioReply::looksLikeNonAudio("", "ID3\x04"));
        QVERIFY(!NonAudioReply::looksLikeNonAudio("application/octet-stream", "fLaC"));
        QVERIFY(NonAudioReply::looksLikeNonAudio("", "  <?xml version"));
    }

    // Two sources of one song (the song twice in the engine's queue) share
    // one download: one request reaches the server, one partial file is written.
    void sourcesOfOneSongShareOneDownload()
    {
        CachingAudioSource *a = makeSource();
        CachingAudioSource *b = makeSource();
        // Both requests are made before either is awaited, so the second finds the first one's
        // download still under way.
        auto ra = a->request(std::nullopt, std::nullopt);
        auto rb = b->request(std::nullopt, std::nullopt);
        QVERIFY(QTest::qWaitFor([&] { return ra.isReady() && rb.isReady(); }, 5000));
        QVERIFY(waitForCacheFile(cachePath()));
        // Two sources with the same cache path led to a single request, and both answers became
        // ready from it.
        QCOMPARE(wholeFileRequests(), 1);
        QVERIFY(readAll(cachePath()) == m_audio);
    }

    // A finished download whose cache file was deleted (by the cache limit,
    // say) is no download: the next request fetches the song again.
    void deletedCacheFileIsFetchedAgain()
    {
        CachingAudioSource *source = makeSource();
        QCOMPARE(rawRequest(source->proxyUrl()).status, 200);
        QVERIFY(waitForCacheFile(cachePath()));
        // The source and the proxy live on and have already seen this download finish, so they
        // must check the disk and not rely on that memory.
        QVERIFY(QFile::remove(cachePath()));
        const RawAnswer again = rawRequest(source->proxyUrl());
        QCOMPARE(again.status, 200);
        QVERIFY(again.body == m_audio);
        // One request for the first play and one after the deletion.
        QCOMPARE(wholeFileRequests(), 2);
        QVERIFY(waitForCacheFile(cachePath()));
    }

    void unknownPathsAndMethods_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::newRow("unknown id") << QByteArray("GET") << QStringLiteral("/id/nothing") << 404;
        QTest::newRow("other path") << QByteArray("GET") << QStringLiteral("/etc/passwd") << 404;
        // An empty path keeps the source's own valid URL, so the method alone is the reason for
        // the 405.
        QTest::newRow("POST") << QByteArray("POST") << QString() << 405;
        QTest::newRow("HEAD") << QByteArray("HEAD") << QString() << 405;
    }
    void unknownPathsAndMethods()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(int, status);
        CachingAudioSource *source = makeSource();
        QUrl url = source->proxyUrl();
        if (!path.isEmpty())
            url.setPath(path);
        const RawAnswer answer = rawRequest(url, method);
        QCOMPARE(answer.status, status);
        QVERIFY(answer.closed);
        // A rejected request must not set off a download, not even when it names a known source.
        QVERIFY(m_origin->requests().isEmpty());
    }

    void proxyListensOnLoopbackOnly()
    {
        CachingAudioSource *source = makeSource();
        QCOMPARE(source->proxyUrl().host(), QStringLiteral("127.0.0.1"));
        QVERIFY(source->proxyUrl().path().startsWith("/id/"));
        // The prefix /id/ takes 4 characters, which leaves 36 for the id.
        QCOMPARE(source->proxyUrl().path().size(), 4 + 36);
        // A source that goes away is no longer served.
        const QUrl url = source->proxyUrl();
        // The URL is copied beforehand because the source cannot be asked for it any more. Its id
        // must then be as unknown to the proxy as one that never existed.
        delete source;
        QCOMPARE(rawRequest(url).status, 404);
    }

    // The download's log line goes through the shared masking.
    void logUrlHasNoCredentials()
    {
        const QUrl url(QStringLiteral("https://user:pw@music.example/rest/stream.view?u=alice&t=tok3n&s=s4lt&id=1"));
        // The address carries its secrets in two places, before the host and in the query, and
        // both must be masked. The song id stays readable so that the log line remains useful.
        const QString text = maskedUrl(url);
        QVERIFY(!text.contains(QStringLiteral("pw")));
        QVERIFY(!text.contains(QStringLiteral("alice")));
        QVERIFY(!text.contains(QStringLiteral("tok3n")));
        QVERIFY(!text.contains(QStringLiteral("s4lt")));
        QVERIFY(text.contains(QStringLiteral("id=1")));
    }
};

QTEST_GUILESS_MAIN(ProxyTest)
#include "tst_proxy.moc"
