/*
 * Checks the two online translators against a local HTTP server, and at the end a whole lyric
 * through one of them. A typical test sets the reply that the server should give, lets a
 * translator send its request through the HTTP client, and then looks at the returned result, the
 * recorded request or the log. The routes read the reply members when a request comes in, so a
 * reply can be changed between two requests. Client and replies are renewed before each test,
 * while the server stays up for the whole run.
 */
#include "core/Log.h"
#include "core/settings/CustomApiSettings.h"
#include "lyrics/BaiduLyricTranslator.h"
#include "lyrics/GoogleLyricTranslator.h"
#include "lyrics/LyricTranslation.h"
#include "lyrics/LyricTranslator.h"
#include "server/http/AppHttpInterceptor.h"
#include "server/http/HttpClient.h"
#include "support/FakeHttpServer.h"
#include "support/LogCapture.h"
#include "support/ServerAwait.h"
#include "support/TempAppDir.h"

#include <QCoroTask>
#include <QDir>
#include <QTest>

#include <memory>

using namespace lumora;
using namespace lumora::test;
using namespace std::chrono_literals;

namespace {

const QString kAppId = QStringLiteral("2015063000000001");
const QString kAppKey = QStringLiteral("KeyOfTheUser42");
// Handed to the translator in place of a random salt, so that a test can compute the expected sign
// itself.
const QString kSalt = QStringLiteral("Qz7pW1");

QUrlQuery formOf(const FakeRequest &r)
{
    return QUrlQuery(QString::fromUtf8(r.body));
}

} // namespace

// Lets the enums be used as columns of the test tables, which QFETCH reads back by their
// registered type.
Q_DECLARE_METATYPE(lumora::TargetLanguage)
Q_DECLARE_METATYPE(lumora::TranslationType)

class TestLyricTranslators : public QObject {
    Q_OBJECT

    FakeHttpServer server;
    std::unique_ptr<HttpClient> http;
    FakeResponse baiduReply;
    FakeResponse googleReply;
    FakeHttpServer::Handler baiduHandler; // when set, answers instead of baiduReply
    int baiduCalls = 0;

    QString base() const { return server.baseUrl().toString(); }
    std::unique_ptr<BaiduLyricTranslator> baidu()
    {
        // The translator is given the client made in init(), which cleanup() destroys, so no test
        // may keep one for the next. Used as a temporary, as in run(baidu()->translate(...)), it
        // lives to the end of the full expression and so outlasts the coroutine that run() waits
        // for.
        return std::make_unique<BaiduLyricTranslator>(kAppId, kAppKey, *http, base(), [] { return kSalt; });
    }
    template <typename T>
    static T run(QCoro::Task<T> &&task)
    {
        return test::await(std::move(task));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(server.listen());
        server.route(QStringLiteral("/api/trans/vip/translate"), [this](const FakeRequest &r) {
            // Counted before the handler is called, so a handler that reads baiduCalls sees the
            // number of the request it is answering.
            ++baiduCalls;
            return baiduHandler ? baiduHandler(r) : baiduReply;
        });
        server.route(QStringLiteral("/translate_a/single"), [this](const FakeRequest &) { return googleReply; });
    }
    void init()
    {
        http = std::make_unique<HttpClient>();
        http->setTimeout(500ms);
        server.clearRequests();
        // A handler left over from another test would win over baiduReply.
        baiduHandler = nullptr;
        baiduCalls = 0;
        baiduReply = FakeResponse::json(R"({"from":"en","to":"zh","trans_result":[{"src":"apple","dst":"苹果"}]})");
        // The first element lists the translated parts, each with its translation first and the
        // source second; here they join to "Hello world".
        googleReply = FakeResponse::json(R"([[["Hello ","Hallo",null,null,1],["world","Welt",null,null,1]],null,"de"])");
    }
    void cleanup() { http.reset(); }

    void baiduSignOfAKnownInput()
    {
        // The worked example of the service's own documentation.
        QCOMPARE(BaiduLyricTranslator::sign(QStringLiteral("2015063000000001"), QStringLiteral("apple"),
                                            QStringLiteral("1435660288"), QStringLiteral("12345678")),
                 QStringLiteral("f89f9594663708c1605f3d736d01d2d4"));
    }

    void baiduRequestAndAnswer_data()
    {
        QTest::addColumn<TargetLanguage>("target");
        QTest::addColumn<QString>("to");
        QTest::newRow("chinese") << TargetLanguage::zhCn << "zh";
        QTest::newRow("english") << TargetLanguage::enUs << "en";
    }
    void baiduRequestAndAnswer()
    {
        QFETCH(TargetLanguage, target);
        QFETCH(QString, to);
        // Chosen for its characters that mean something in a form body: a bare & would end q after
        // "apple " and leave the rest to be read as another key.
        const QString text = QStringLiteral("apple & pie = 1+1");
        const Result<TranslationResult> r = run(baidu()->translate(text, target));
        QVERIFY(r.ok());
        QCOMPARE(r->text, QStringLiteral("苹果"));
        const auto asked = server.requestsTo(QStringLiteral("/api/trans/vip/translate"));
        QCOMPARE(asked.size(), 1);
        const FakeRequest &req = asked.first();
        QCOMPARE(req.method, QByteArray("POST"));
        QVERIFY(req.query.isEmpty()); // nothing secret in the address
        QStringList keys;
        for (const auto &item : formOf(req).queryItems())
            keys << item.first;
        QCOMPARE(keys, (QStringList{"q", "from", "to", "appid", "salt", "sign"}));
        const QUrlQuery form = formOf(req);
        // QUrlQuery leaves a + as it is, so spaces have to arrive percent-encoded for the text to
        // match.
        QCOMPARE(form.queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded), text);
        QCOMPARE(form.queryItemValue(QStringLiteral("from")), QStringLiteral("auto"));
        QCOMPARE(form.queryItemValue(QStringLiteral("to")), to);
        QCOMPARE(form.queryItemValue(QStringLiteral("appid")), kAppId);
        QCOMPARE(form.queryItemValue(QStringLiteral("salt")), kSalt);
        // The sign covers the plain text, not its percent-encoded form.
        QCOMPARE(form.queryItemValue(QStringLiteral("sign")), BaiduLyricTranslator::sign(kAppId, text, kSalt, kAppKey));
    }

    void baiduSaltIsSixAlphanumerics()
    {
        BaiduLyricTranslator t(kAppId, kAppKey, *http, base());
        QVERIFY(run(t.translate(QStringLiteral("apple"), TargetLanguage::zhCn)).ok());
        const QString salt = formOf(server.requests().last()).queryItemValue(QStringLiteral("salt"));
        QCOMPARE(salt.size(), 6);
        // isLetterOrNumber() also accepts letters such as é (233); the limit of 128 leaves just
        // the ASCII ones.
        for (QChar c : salt)
            QVERIFY(c.isLetterOrNumber() && c.unicode() < 128);
    }

    void baiduFailures_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("kind");
        // The service can report an error under status 200, so the body decides: an error code
        // gives ServerError, while an answer without a usable translation, as in the next rows,
        // gives Malformed.
        QTest::newRow("error body with status 200")
            << 200 << QByteArray(R"({"error_code":"54001","error_msg":"Invalid Sign"})") << int(FailureKind::ServerError);
        QTest::newRow("empty trans_result") << 200 << QByteArray(R"({"from":"en","to":"zh","trans_result":[]})")
                                            << int(FailureKind::Malformed);
        QTest::newRow("empty dst") << 200 << QByteArray(R"({"trans_result":[{"src":"a","dst":""}]})")
                                   << int(FailureKind::Malformed);
        QTest::newRow("fields missing") << 200 << QByteArray(R"({"from":"en"})") << int(FailureKind::Malformed);
        QTest::newRow("garbage") << 200 << QByteArray("<html>") << int(FailureKind::Malformed);
        QTest::newRow("server error status") << 502 << QByteArray("bad gateway") << int(FailureKind::HttpStatus);
    }
    void baiduFailures()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(int, kind);
        baiduReply = FakeResponse::text(status, body, "application/json");
        const Result<TranslationResult> r = run(baidu()->translate(QStringLiteral("apple"), TargetLanguage::zhCn));
        QVERIFY(!r.ok());
        QCOMPARE(int(r.failure().kind), kind);
    }

    void noSecretReachesTheLog()
    {
        // Created before the client setup, so that messages from the setup on are captured.
        auto capture = std::make_unique<LogCapture>();
        // The shared client's request log, as the app sets it up.
        setUpSharedHttpClient(*http, [] { return QString(); }, nullptr);
        http->setTimeout(500ms);

        baiduReply = FakeResponse::json(R"({"error_code":"54001","error_msg":"Invalid Sign"})");
        QVERIFY(!run(baidu()->translate(QStringLiteral("apple"), TargetLanguage::zhCn)).ok());
        baiduReply = FakeResponse::text(500, "x");
        QVERIFY(!run(baidu()->translate(QStringLiteral("apple"), TargetLanguage::zhCn)).ok());
        // A service that cannot be reached at all.
        BaiduLyricTranslator unreachable(kAppId, kAppKey, *http, QStringLiteral("http://127.0.0.1:1"),
                                         [] { return kSalt; });
        QVERIFY(!run(unreachable.translate(QStringLiteral("apple"), TargetLanguage::zhCn)).ok());
        // Copied out while the capture still exists; the checks then work on the copy.
        const QString log = capture->text();
        capture.reset();
        // These two checks give the search for secrets below its worth: on an empty log that
        // search would pass without proving anything.
        QVERIFY2(log.contains(QStringLiteral("百度翻译请求异常：")), qPrintable(log));
        QVERIFY2(log.contains(QStringLiteral("54001")), qPrintable(log));
        // Made from the same values as in the requests above, so it is the very string that was
        // sent.
        const QString sign = BaiduLyricTranslator::sign(kAppId, QStringLiteral("apple"), kSalt, kAppKey);
        for (const QString &secret : {kAppKey, kSalt, sign, kAppId})
            QVERIFY2(!log.contains(secret), qPrintable(secret + QStringLiteral(" in ") + log));
    }

    void googleToken_data()
    {
        // Values of the endpoint's own folding, evaluated with JavaScript's
        // integer rules.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("token");
        // In each row the two halves XOR to 448487, as in 179162 ^ 289853, which helps to spot a
        // typing slip when a row is added.
        QTest::newRow("ascii") << "Hello" << "179162.289853";
        QTest::newRow("empty") << "" << "349507.230052";
        QTest::newRow("spaces") << "I love you" << "863755.784876";
        QTest::newRow("cjk") << "你好世界" << "676120.820991";
        // The note sign takes two UTF-16 units in a QString, so this row shows whether the pair is
        // folded as one character.
        QTest::newRow("outside the BMP") << "Don't stop me now 🎵" << "902963.725204";
    }
    void googleToken()
    {
        QFETCH(QString, text);
        QFETCH(QString, token);
        QCOMPARE(GoogleLyricTranslator::requestToken(text), token);
    }

    void googleRequestAndJoinedAnswer_data()
    {
        QTest::addColumn<TargetLanguage>("target");
        QTest::addColumn<QString>("code");
        QTest::newRow("chinese") << TargetLanguage::zhCn << "zh-cn";
        QTest::newRow("english") << TargetLanguage::enUs << "en";
    }
    void googleRequestAndJoinedAnswer()
    {
        QFETCH(TargetLanguage, target);
        QFETCH(QString, code);
        GoogleLyricTranslator google(*http, base());
        const Result<TranslationResult> r = run(google.translate(QStringLiteral("Hallo Welt"), target));
        QVERIFY(r.ok());
        // The parts are joined as they are; the space comes from the end of the first part.
        QCOMPARE(r->text, QStringLiteral("Hello world"));
        // Copied, since the list it comes from is a temporary that ends with this line.
        const FakeRequest req = server.requestsTo(QStringLiteral("/translate_a/single")).first();
        QCOMPARE(req.method, QByteArray("GET"));
        QStringList keys;
        for (const auto &item : req.query.queryItems())
            keys << item.first;
        QCOMPARE(keys, (QStringList{"client", "sl", "tl", "hl", "dt", "ie", "oe", "otf", "ssel", "tsel", "kc", "tk", "q"}));
        QCOMPARE(req.queryValue(QStringLiteral("client")), QStringLiteral("t"));
        QCOMPARE(req.queryValue(QStringLiteral("sl")), QStringLiteral("auto"));
        QCOMPARE(req.queryValue(QStringLiteral("tl")), code);
        QCOMPARE(req.queryValue(QStringLiteral("hl")), code);
        QCOMPARE(req.queryValue(QStringLiteral("tk")), GoogleLyricTranslator::requestToken(QStringLiteral("Hallo Welt")));
        QCOMPARE(req.queryValue(QStringLiteral("q")), QStringLiteral("Hallo Welt"));
    }

    void googleFailures_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        // The message is built from status and body: 429 and "too many".
        QTest::newRow("error status") << 429 << QByteArray("too many") << "Error 429: too many";
        QTest::newRow("not json") << 200 << QByteArray("<html>") << "Error: Can't parse json data";
        // Valid JSON with no translated parts, so it gets past the parser and fails on its
        // content.
        QTest::newRow("empty answer") << 200 << QByteArray("[[],null,\"en\"]") << "Error: empty translation";
    }
    void googleFailures()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        googleReply = FakeResponse::text(status, body, "application/json");
        GoogleLyricTranslator google(*http, base());
        const Result<TranslationResult> r = run(google.translate(QStringLiteral("x"), TargetLanguage::enUs));
        QVERIFY(!r.ok());
        QCOMPARE(r.failure().message, message);
    }

    void choiceFromSettings_data()
    {
        QTest::addColumn<TranslationType>("type");
        QTest::addColumn<QString>("appId");
        QTest::addColumn<QString>("appKey");
        QTest::addColumn<QString>("kind");
        QTest::newRow("none") << TranslationType::none << "id" << "key" << "";
        QTest::newRow("google") << TranslationType::google << "" << "" << "google";
        QTest::newRow("baidu") << TranslationType::baidu << "id" << "key" << "baidu";
        // A key of one space counts as missing, so no translator is made.
        QTest::newRow("baidu without key") << TranslationType::baidu << "id" << " " << "";
        QTest::newRow("baidu without id") << TranslationType::baidu << "" << "key" << "";
    }
    void choiceFromSettings()
    {
        QFETCH(TranslationType, type);
        QFETCH(QString, appId);
        QFETCH(QString, appKey);
        QFETCH(QString, kind);
        CustomApiSettings s;
        s.translationType = type;
        // An empty column leaves the setting at its default instead of storing an empty string.
        if (!appId.isEmpty())
            s.translationAppId = appId;
        if (!appKey.isEmpty())
            s.translationAppKey = appKey;
        // The result may be null; dynamic_cast of null gives null, so got stays empty and matches
        // the rows that expect no translator.
        const auto t = createLyricTranslator(s, *http);
        QString got;
        if (dynamic_cast<GoogleLyricTranslator *>(t.get()))
            got = QStringLiteral("google");
        else if (dynamic_cast<BaiduLyricTranslator *>(t.get()))
            got = QStringLiteral("baidu");
        QCOMPARE(got, kind);
    }

    void lyricThroughBaiduSkipsAFailingLineAndRetriesIt()
    {
        // Fails "bad line" up to the third request and answers it from the fourth on, counting the
        // current one.
        baiduHandler = [this](const FakeRequest &r) {
            const QString q = QUrlQuery(QString::fromUtf8(r.body)).queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded);
            if (q == QStringLiteral("bad line") && baiduCalls < 4)
                return FakeResponse::json(R"({"error_code":"52001","error_msg":"TIMEOUT"})");
            return FakeResponse::json(QStringLiteral(R"({"trans_result":[{"src":"%1","dst":"译:%1"}]})").arg(q).toUtf8());
        };
        auto translator = std::shared_ptr<LyricTranslator>(baidu());
        auto cache = std::make_shared<TranslationCache>();
        const QString lrc = QStringLiteral("[00:01.00]good line\n[00:02.00]bad line");
        // Runs without a toaster; a null one has to be accepted even when a line fails.
        QCOMPARE(QCoro::waitFor(addLyricTranslations(lrc, TargetLanguage::zhCn, translator, cache, nullptr)),
                 QStringLiteral("[00:01.00]good line\n[00:01.00]译:good line\n[00:02.00]bad line"));
        QCOMPARE(baiduCalls, 2);
        QVERIFY(!cache->contains(QStringLiteral("bad line")));
        // The next run asks only for the line that failed.
        baiduCalls = 3;
        // Two requests were made so far. With the count set to 3, the next request is number 4,
        // the first for which the handler lets the bad line through; the final count of 4 then
        // shows that the good line came from the cache.
        QCOMPARE(QCoro::waitFor(addLyricTranslations(lrc, TargetLanguage::zhCn, translator, cache, nullptr)),
                 QStringLiteral("[00:01.00]good line\n[00:01.00]译:good line\n[00:02.00]bad line\n[00:02.00]译:bad line"));
        QCOMPARE(baiduCalls, 4);
    }
};

QTEST_GUILESS_MAIN(TestLyricTranslators)
#include "tst_lyrictranslators.moc"
