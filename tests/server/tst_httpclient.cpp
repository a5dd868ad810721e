// HttpClient over a loopback server: time-outs, cancellation, redirects,
// interceptors and the masked request log.
#include "ServerTestSupport.h"

#include "server/ServerHelpers.h"
#include "server/http/AppHttpInterceptor.h"
#include "server/http/HttpClient.h"
#include "server/http/LastCustomApiRequest.h"
#include "server/http/LoopTurns.h"
#include "server/http/RequestLogInterceptor.h"
#include "server/http/SecretMask.h"
#include "support/EventLoopChecker.h"
#include "support/FakeHttpServer.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

using namespace lumora;
using namespace lumora::test;
using namespace std::chrono_literals;

namespace {

// Records what passes the chain; can refuse a request.
class RecordingInterceptor : public HttpInterceptor {
public:
    // The trace is only borrowed and shared by several interceptors, so its order shows how their
    // calls interleave. It must exist for as long as requests pass through them.
    RecordingInterceptor(QStringList *trace, QString name, bool refuse = false)
        : m_trace(trace), m_name(std::move(name)), m_refuse(refuse)
    {
    }
    // Writes its entry before it may refuse, so the trace also shows a request that was stopped
    // here. A returned Failure ends the request; an empty Status lets it go on.
    Status onRequest(HttpRequest &request) override
    {
        *m_trace << m_name + QStringLiteral(":request");
        request.headers.add("X-Seen-By", m_name.toUtf8());
        if (m_refuse)
            return Failure::other(QStringLiteral("refused by ") + m_name);
        return {};
    }
    Status onResponse(const HttpRequest &, HttpResponse &) override
    {
        *m_trace << m_name + QStringLiteral(":response");
        return {};
    }
    // The kind's name ends the entry, so a refusal by "gate" reads "gate:error:Other".
    void onError(const HttpRequest &, const Failure &failure, const HttpResponse *) override
    {
        *m_trace << m_name + QStringLiteral(":error:") + failureKindName(failure.kind);
    }

private:
    QStringList *m_trace;
    QString m_name;
    bool m_refuse;
};

} // namespace

// One environment, with its network and log, serves all tests, while server and client are made
// anew for each. Nothing here empties the log between tests, so a test that searches it should use
// text of its own.
class TestHttpClient : public QObject {
    Q_OBJECT

private:
    // Declared before server and client, and so destroyed after them, because the client works on
    // the environment's network.
    std::unique_ptr<ServerTestEnvironment> env;
    std::unique_ptr<FakeHttpServer> server;
    std::unique_ptr<HttpClient> client;

private Q_SLOTS:
    // Replies that finish in one pass of the loop reach their callers one a
    // pass, so that the loop runs between the parsing of two.
    void burstOfRepliesTakesTurns()
    {
        // The turns belong to the thread, so separate callers on one thread queue up together.
        LoopTurns &turns = LoopTurns::ofThisThread();
        QStringList order;
        // The name is a by-value parameter and is therefore kept in the coroutine frame. The
        // captures live in the lambda object itself, which must outlast every task made from it.
        auto caller = [&](QString name) -> QCoro::Task<> {
            co_await turns.take();
            order << name;
        };
        // A task starts running when it is called and stops at its first real wait. So "a" has its
        // turn at once, while "b" and "c" are queued.
        QCoro::Task<> a = caller(QStringLiteral("a"));
        QCoro::Task<> b = caller(QStringLiteral("b"));
        QCoro::Task<> c = caller(QStringLiteral("c"));
        QCOMPARE(order, QStringList{"a"});
        // Never more than one more a pass, until all had theirs.
        for (int pass = 0; pass < 20 && order.size() < 3; ++pass) {
            // Measures how far one pass moves the queue. The limit of 20 passes lets the test fail
            // instead of spinning forever if a turn is never given.
            const qsizetype before = order.size();
            QCoreApplication::processEvents();
            QVERIFY(order.size() - before <= 1);
        }
        QCOMPARE(order, (QStringList{"a", "b", "c"}));
        QCoro::waitFor(a);
        QCoro::waitFor(b);
        QCoro::waitFor(c);
        // A caller gone while it waits is skipped.
        {
            QCoro::Task<> first = caller(QStringLiteral("d"));
            QCoro::waitFor(first);
        }
        QCoreApplication::processEvents();
        QCoro::Task<> e = caller(QStringLiteral("e"));
        QCoro::waitFor(e);
        QCOMPARE(order.last(), QStringLiteral("e"));
    }

    // Qt Test calls this before the first test, wherever it stands in the class.
    void initTestCase() { env = std::make_unique<ServerTestEnvironment>(); }

    // Gives each test an unused server and client. The fallback answers any path without a route
    // with 200 "fine", so a test registers only the routes whose answers matter to it.
    void init()
    {
        server = std::make_unique<FakeHttpServer>();
        QVERIFY(server->listen());
        client = std::make_unique<HttpClient>(&env->network());
        client->setBaseUrl(server->baseUrl());
        server->setFallback([](const FakeRequest &) { return FakeResponse::text(200, "fine"); });
    }
    // The client goes first, so that requests still in flight end before their server disappears.
    // Either pointer may already be null, as some tests reset one themselves.
    void cleanup()
    {
        client.reset();
        server.reset();
    }

    void joinsPathAndEncodesQuery()
    {
        // "name" is given twice, and both values must arrive in order. The "&", the space and the
        // "+" would each change the query's meaning or text if they were sent badly encoded.
        auto reply = await(client->get(QStringLiteral("/rest/ping"),
                                       {{"name", "a&b c"}, {"name", "中+文"}, {"empty", ""}}));
        QVERIFY(reply.ok());
        QCOMPARE(reply->status, 200);
        QCOMPARE(reply->body, QByteArray("fine"));
        const FakeRequest &r = server->requests().last();
        QCOMPARE(r.path, QStringLiteral("/rest/ping"));
        QCOMPARE(r.query.allQueryItemValues("name", QUrl::FullyDecoded), (QStringList{"a&b c", "中+文"}));
        QVERIFY(r.rawTarget.contains("a%26b%20c"));
        // Base and path are joined by exactly one slash. A leading slash does not drop "/base", as
        // ordinary URL resolution would; only a full address replaces the base.
        QCOMPARE(HttpClient::join(QUrl("http://h/base/"), "rest/x").toString(), QStringLiteral("http://h/base/rest/x"));
        QCOMPARE(HttpClient::join(QUrl("http://h/base/"), "/rest/x").toString(), QStringLiteral("http://h/base/rest/x"));
        QCOMPARE(HttpClient::join(QUrl("http://h/base/"), "http://other/p").toString(), QStringLiteral("http://other/p"));
    }

    void failureKinds_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("acceptAny");
        QTest::addColumn<bool>("ok");
        QTest::newRow("404 is an HTTP status failure") << 404 << false << false;
        QTest::newRow("500 is an HTTP status failure") << 500 << false << false;
        // With acceptAnyStatus set, an error status is an ordinary reply, for callers that want to
        // read it themselves.
        QTest::newRow("404 handed back when asked") << 404 << true << true;
        QTest::newRow("204 is fine") << 204 << false << true;
    }
    void failureKinds()
    {
        QFETCH(int, status);
        QFETCH(bool, acceptAny);
        QFETCH(bool, ok);
        server->route("/x", [status](const FakeRequest &) { return FakeResponse::text(status, "body"); });
        HttpRequest request = HttpRequest::get("x");
        request.acceptAnyStatus = acceptAny;
        auto reply = await(client->send(request));
        QCOMPARE(reply.ok(), ok);
        // The value exists only on success and the failure only otherwise, so the two halves look
        // at different sides of the result. For a status failure the code is the HTTP status.
        if (ok) {
            QCOMPARE(reply->status, status);
        } else {
            QCOMPARE(reply.failure().kind, FailureKind::HttpStatus);
            QCOMPARE(reply.failure().code, status);
        }
    }

    void refusedConnectionIsNetworkFailure()
    {
        // The address is taken while the server still listens. After the reset its port has no
        // listener, so the connection is refused and there is no status to report.
        const QUrl closed = server->baseUrl();
        server.reset();
        auto reply = await(client->get(closed.toString() + QStringLiteral("x")));
        QVERIFY(!reply.ok());
        QCOMPARE(reply.failure().kind, FailureKind::Network);
    }

    void bodyCutMidwayIsAFailure()
    {
        server->route("/cut", [](const FakeRequest &) {
            FakeResponse r = FakeResponse::text(200, QByteArray(20000, 'x'));
            // Only 5000 of the 20000 bytes are sent. Status 200 has already arrived by then, yet
            // the caller must get a failure and not a short body.
            r.cutAfter = 5000;
            return r;
        });
        auto reply = await(client->get("cut"));
        QVERIFY(!reply.ok());
        QCOMPARE(reply.failure().kind, FailureKind::Network);
    }

    void receiveTimeout()
    {
        server->route("/hang", [](const FakeRequest &) {
            FakeResponse r;
            r.hang = true;
            return r;
        });
        HttpRequest request = HttpRequest::get("hang");
        request.receiveTimeout = 200ms;
        // Created before the request so that it watches the whole wait: a time-out must not be
        // done by blocking the loop.
        EventLoopChecker loop;
        QElapsedTimer timer;
        timer.start();
        auto reply = await(client->send(request));
        QVERIFY(!reply.ok());
        QCOMPARE(reply.failure().kind, FailureKind::Timeout);
        // The bound is ten times the time-out, which leaves room for a slow machine but still
        // catches a wait that ignored the 200 ms.
        QVERIFY2(timer.elapsed() < 2000, qPrintable(QString::number(timer.elapsed()) + reply.failure().message));
        QVERIFY(loop.responsive());
        // A request that timed out must also leave the client's list of open requests.
        QCOMPARE(client->requestsInFlight(), 0);
    }

    // The loop held right after a request was made (a synchronous call
    // elsewhere, such as a keyring starting up) is no time-out of that
    // request: the request only starts once the loop runs again.
    void heldLoopIsNoTimeout_data()
    {
        QTest::addColumn<QByteArray>("phase");
        QTest::newRow("connect") << QByteArray("connect");
        QTest::newRow("send") << QByteArray("send");
        QTest::newRow("receive") << QByteArray("receive");
    }
    void heldLoopIsNoTimeout()
    {
        QFETCH(QByteArray, phase);
        HttpRequest request = HttpRequest::withBody("POST", "echo", QByteArray(64, 'x'), "text/plain");
        client->setTimeout(5s);
        // emplace() fills the optional and returns a reference to the value inside, so the
        // assignment below changes the request's own field and not a copy.
        std::chrono::milliseconds &timeout = phase == "connect" ? request.connectTimeout.emplace()
                                             : phase == "send"  ? request.sendTimeout.emplace()
                                                                : request.receiveTimeout.emplace();
        timeout = 200ms;
        QCoro::Task<Result<HttpResponse>> sent = client->send(request);
        // Blocks the thread for 600 ms, three times the time-out, without running the loop. A
        // timer started by send() would already be overdue on the next pass and would end the
        // request.
        QThread::msleep(600);
        const Result<HttpResponse> reply = await(std::move(sent));
        QVERIFY2(reply.ok(), qPrintable(reply ? QString() : reply.failure().message));
    }

    // A ping's short time-out is its own: a slower request of the same
    // client, in flight at the same time, still completes.
    void shortTimeoutDoesNotShortenOthers()
    {
        server->route("/slow", [](const FakeRequest &) {
            FakeResponse r = FakeResponse::text(200, "slow but fine");
            // 700 ms is longer than the ping's 200 ms and shorter than the client's 5 s, so the
            // slow request fails only if the ping's limit reaches it.
            r.delayMs = 700;
            return r;
        });
        server->route("/ping", [](const FakeRequest &) {
            FakeResponse r;
            r.hang = true;
            return r;
        });
        client->setTimeout(5s);
        HttpRequest ping = HttpRequest::get("ping");
        ping.connectTimeout = 1s;
        ping.receiveTimeout = 200ms;
        ping.sendTimeout = 200ms;
        // Started but not yet awaited, so it is in flight while the ping runs and times out.
        auto slowTask = client->get("slow");
        auto pingResult = await(client->send(ping));
        auto slowResult = await(std::move(slowTask));
        QVERIFY(!pingResult.ok());
        QCOMPARE(pingResult.failure().kind, FailureKind::Timeout);
        QVERIFY2(slowResult.ok(), qPrintable(slowResult.ok() ? QString() : slowResult.failure().describe()));
        QCOMPARE(slowResult->body, QByteArray("slow but fine"));
        // The ping's values must stay on its request; the client's own options are as they were
        // set.
        QCOMPARE(client->options().receiveTimeout, 5000ms);
    }

    void cancellation()
    {
        server->route("/hang", [](const FakeRequest &) {
            FakeResponse r;
            r.hang = true;
            return r;
        });
        HttpCancellation cancel;
        HttpRequest request = HttpRequest::get("hang");
        request.cancellation = &cancel;
        // With cancel as the context object, the timer cannot fire once cancel is gone.
        QTimer::singleShot(50, &cancel, &HttpCancellation::cancel);
        auto reply = await(client->send(request));
        QVERIFY(!reply.ok());
        QCOMPARE(reply.failure().kind, FailureKind::Cancelled);

        // Already cancelled: no request at all.
        server->clearRequests();
        // The same object stays cancelled, so reusing it ends a new request before anything is
        // sent. A fresh attempt needs a fresh object.
        auto again = await(client->send(request));
        QCOMPARE(again.failure().kind, FailureKind::Cancelled);
        QVERIFY(server->requests().isEmpty());

        // This request has no cancellation object of its own; cancelAll() has to reach it all the
        // same.
        QTimer::singleShot(50, client.get(), [this] { client->cancelAll(); });
        auto all = await(client->get("hang"));
        QCOMPARE(all.failure().kind, FailureKind::Cancelled);
    }

    void destroyingTheClientEndsItsRequests()
    {
        server->route("/hang", [](const FakeRequest &) {
            FakeResponse r;
            r.hang = true;
            return r;
        });
        auto task = client->get("hang");
        // The client is destroyed while the caller still waits. The task must finish with
        // Cancelled and must not wait for a reply that can no longer come.
        QTimer::singleShot(50, [this] { client.reset(); });
        auto reply = await(std::move(task));
        QVERIFY(!reply.ok());
        QCOMPARE(reply.failure().kind, FailureKind::Cancelled);
        // Confirms that the request ended after the client was really gone.
        QVERIFY(!client);
    }

    void redirects_data()
    {
        QTest::addColumn<bool>("crossOrigin");
        QTest::newRow("same origin keeps credentials") << false;
        QTest::newRow("other origin drops credentials") << true;
    }
    void redirects()
    {
        QFETCH(bool, crossOrigin);
        // Listens on another port of the same host, which already counts as another origin.
        FakeHttpServer other;
        QVERIFY(other.listen());
        other.setFallback([](const FakeRequest &) { return FakeResponse::text(200, "landed"); });
        server->route("/landing", [](const FakeRequest &) { return FakeResponse::text(200, "landed"); });
        // The relative target stays on the first server; the absolute one leads to the other.
        const QByteArray target =
            crossOrigin ? other.baseUrl().toEncoded() + "landing" : QByteArray("/landing");
        server->route("/start", [target](const FakeRequest &) {
            FakeResponse r = FakeResponse::text(302, "");
            r.header("Location", target);
            return r;
        });
        HttpRequest request = HttpRequest::get("start");
        request.headers.set("Authorization", "Bearer abc");
        request.headers.set("x-nd-authorization", "Bearer abc");
        request.headers.set("Cookie", "id=1");
        request.headers.set("X-Emby-Token", "tok");
        // An ordinary header as a control: it must survive both kinds of redirect, so dropping all
        // headers would not pass.
        request.headers.set("X-Plain", "kept");
        auto reply = await(client->send(request));
        QVERIFY(reply.ok());
        QCOMPARE(reply->body, QByteArray("landed"));
        const FakeRequest landed = crossOrigin ? other.requests().last() : server->requestsTo("/landing").last();
        QCOMPARE(landed.header("x-plain"), QByteArray("kept"));
        // The four credential headers go together: all present within the origin, all absent
        // outside it.
        for (const QByteArray name : {"authorization", "x-nd-authorization", "cookie", "x-emby-token"})
            QCOMPARE(landed.headers.contains(name), !crossOrigin);
    }

    void seeOtherTurnsPostIntoGet()
    {
        server->route("/form", [](const FakeRequest &) {
            FakeResponse r = FakeResponse::text(303, "");
            r.header("Location", "/result");
            return r;
        });
        // Sends the received method back as the body, so the caller can see what the redirect made
        // of the POST.
        server->route("/result", [](const FakeRequest &req) { return FakeResponse::text(200, req.method); });
        auto reply = await(client->send(HttpRequest::withBody("POST", "form", "{\"a\":1}")));
        QVERIFY(reply.ok());
        QCOMPARE(reply->body, QByteArray("GET"));
    }

    void tooManyRedirects()
    {
        server->route("/loop", [](const FakeRequest &) {
            // The route points to itself, so only the client's own limit on redirects can end the
            // chain.
            FakeResponse r = FakeResponse::text(307, "");
            r.header("Location", "/loop");
            return r;
        });
        auto reply = await(client->get("loop"));
        QVERIFY(!reply.ok());
        QCOMPARE(reply.failure().kind, FailureKind::Network);
    }

    void interceptorChain()
    {
        QStringList trace;
        client->addInterceptor(std::make_shared<RecordingInterceptor>(&trace, "one"));
        client->addInterceptor(std::make_shared<RecordingInterceptor>(&trace, "two"));
        auto reply = await(client->get("x"));
        QVERIFY(reply.ok());
        // Interceptors run in the order they were added in both directions; responses do not pass
        // through them in reverse.
        QCOMPARE(trace, (QStringList{"one:request", "two:request", "one:response", "two:response"}));
        // Both interceptors write this header, and the later one's value is what the server sees.
        QCOMPARE(server->requests().last().header("x-seen-by"), QByteArray("two"));

        trace.clear();
        server->clearRequests();
        // Added third, so "one" and "two" have already seen the request when it is refused.
        // Nothing may reach the server, and the refusing interceptor is told of the error as well.
        client->addInterceptor(std::make_shared<RecordingInterceptor>(&trace, "gate", true));
        auto refused = await(client->get("x"));
        QVERIFY(!refused.ok());
        QVERIFY(server->requests().isEmpty());
        QCOMPARE(trace.last(), QStringLiteral("gate:error:Other"));
    }

    // Keys match whole and in any case, while their spelling and the rest of the text are kept. So
    // "s" is masked but "song" and "size" are not, and "Token" stays as written. Within a
    // MediaBrowser header only the token's value goes; a cookie header loses everything after its
    // name.
    void masking_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("subsonic query") << "http://h/rest/ping?v=1.15.0&c=Lumora&u=bob&s=abc123&t=0123abcd&f=json"
                                        << "http://h/rest/ping?v=1.15.0&c=Lumora&u=***&s=***&t=***&f=json";
        QTest::newRow("password query") << "http://h/rest/ping?p=hunter2&id=5" << "http://h/rest/ping?p=***&id=5";
        QTest::newRow("session id") << "http://h/webapi/entry.cgi?api=SYNO&_sid=SESSION1&x=1"
                                    << "http://h/webapi/entry.cgi?api=SYNO&_sid=***&x=1";
        QTest::newRow("token query, any case") << "http://h/x?Token=abc&api_key=k" << "http://h/x?Token=***&api_key=***";
        QTest::newRow("keys that only start alike stay") << "http://h/x?song=1&size=600&type=a"
                                                          << "http://h/x?song=1&size=600&type=a";
        QTest::newRow("authorization header") << "Authorization: Bearer abc.def" << "Authorization: ***";
        QTest::newRow("nd header") << "x-nd-authorization: Bearer abc" << "x-nd-authorization: ***";
        QTest::newRow("cookie header") << "cookie: id=abc; did=xyz" << "cookie: ***";
        QTest::newRow("mediabrowser token")
            << "X-Emby-Authorization=MediaBrowser Client=\"Lumora\", Token=\"secret42\""
            << "X-Emby-Authorization=MediaBrowser Client=\"Lumora\", Token=\"***\"";
        // The quotes stay around the masked values, so the text remains valid JSON.
        QTest::newRow("json login reply") << "{\"token\":\"jwt1\",\"subsonicSalt\":\"s1\",\"subsonicToken\":\"t1\",\"name\":\"n\"}"
                                          << "{\"token\":\"***\",\"subsonicSalt\":\"***\",\"subsonicToken\":\"***\",\"name\":\"n\"}";
        QTest::newRow("bearer in prose") << "failed with Bearer abc.def here" << "failed with Bearer *** here";
    }
    void masking()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(maskSecretsInText(text), expected);
    }

    // Walks the real key list, so a key added there is tested without a change here. The
    // neighbours a=1 and b=2 must survive, which shows that masking stops at the "&".
    void everySecretKeyIsMaskedInText()
    {
        for (const QString &key : secretQueryKeys()) {
            QVERIFY(isSecretQueryKey(key.toUpper()));
            const QString url = QStringLiteral("http://h/x?a=1&") + key + QStringLiteral("=v4lue&b=2");
            QCOMPARE(maskSecretsInText(url), QStringLiteral("http://h/x?a=1&") + key + QStringLiteral("=***&b=2"));
        }
    }

    // A header is masked in a log text exactly when it is a secret header.
    void headerChecksAgree_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<bool>("secret");
        for (const char *name : {"Authorization", "X-Emby-Authorization", "x-nd-authorization", "Cookie", "Set-Cookie",
                                 "X-Emby-Token", "X-MediaBrowser-Token"})
            QTest::newRow(name) << QByteArray(name) << true;
        for (const char *name : {"Content-Type", "User-Agent", "Cookies-Accepted", "Accept"})
            QTest::newRow(name) << QByteArray(name) << false;
    }
    void headerChecksAgree()
    {
        QFETCH(QByteArray, name);
        QFETCH(bool, secret);
        // Two separate functions decide about headers. Testing both with the same rows keeps them
        // from drifting apart, which would let a header hidden in one place show up in another.
        QCOMPARE(isSecretHeader(name), secret);
        const QString line = QString::fromLatin1(name) + QStringLiteral(": v4lue");
        QCOMPARE(maskSecretsInText(line) != line, secret);
    }

    void maskedHeadersAndUrl()
    {
        HttpHeaders headers{{"Authorization", "MediaBrowser Token=\"x\""},
                            {"X-Emby-Token", "abc"},
                            {"Set-Cookie", "a=b"},
                            {"Accept", "text/xml"}};
        // Names and order are kept, and only secret values are replaced, so the log still tells
        // which headers were sent.
        QCOMPARE(maskedHeaders(headers),
                 QStringLiteral("Authorization: ***\nX-Emby-Token: ***\nSet-Cookie: ***\nAccept: text/xml"));
        // The password before the host is removed altogether while the user name stays; the secret
        // parameter in the query is masked as usual.
        QCOMPARE(maskedUrl(QUrl("http://user:pw@h/x?t=1")), QStringLiteral("http://user@h/x?t=***"));
    }

    void requestLogIsMasked()
    {
        // A plain pointer will do, because the interceptor is owned by the client it points to.
        // resolve() turns the relative request into the full address for the log.
        HttpClient *c = client.get();
        client->addInterceptor(
            std::make_shared<RequestLogInterceptor>([c](const HttpRequest &r) { return c->resolve(r); }));
        auto reply = await(client->get("rest/ping", {{"u", "someone"}, {"t", "tokentoken"}, {"s", "saltsa"}}));
        QVERIFY(reply.ok());
        const QString log = env->logText();
        // Parameter names stay readable and only their values are hidden.
        QVERIFY(log.contains(QStringLiteral("请求地址:") + server->baseUrl().toString()
                             + QStringLiteral("rest/ping?u=***&t=***&s=***")));
        QVERIFY(env->leakedSecrets({"someone", "tokentoken", "saltsa"}).isEmpty());
    }

    void sharedClient()
    {
        // A client of its own, because the set-up adds interceptors and time-outs that the other
        // tests must not inherit.
        HttpClient shared(&env->network());
        LastCustomApiRequest last;
        const QString lyricUrl = server->baseUrl().toString() + QStringLiteral("lyric");
        // The address comes through a callback. Only exchanges with that address are put on the
        // last-request record.
        setUpSharedHttpClient(shared, [lyricUrl] { return lyricUrl; }, &last);
        QCOMPARE(shared.options().connectTimeout, 3000ms);
        QCOMPARE(shared.options().receiveTimeout, 3000ms);
        server->route("/lyric", [](const FakeRequest &) { return FakeResponse::json("{\"lrc\":\"x\"}"); });
        HttpRequest request = HttpRequest::get(lyricUrl, {{"title", "t"}});
        request.headers.set("Authorization", "custom-secret");
        auto reply = await(shared.send(request));
        QVERIFY(reply.ok());
        QVERIFY(last.hasExchange());
        QCOMPARE(last.exchange().statusCode, 200);
        QCOMPARE(last.exchange().method, QStringLiteral("GET"));
        // The record holds the path and query without the host.
        QCOMPARE(last.exchange().pathAndQuery, QStringLiteral("/lyric?title=t"));
        QCOMPARE(last.exchange().replyText, QStringLiteral("{\"lrc\":\"x\"}"));
        QVERIFY(!last.exchange().requestHeaders.contains(QStringLiteral("custom-secret")));
        // The title is no secret, so it appears in the log unmasked.
        QVERIFY(env->logText().contains(QStringLiteral("GET:") + lyricUrl + QStringLiteral("?title=t")));

        // Other addresses leave the record alone; HEAD is not logged.
        HttpRequest head = HttpRequest::get(server->baseUrl().toString() + QStringLiteral("other-head"));
        // Built as a GET and then changed, since the request differs from one only in its method.
        head.method = "HEAD";
        QVERIFY(await(shared.send(head)).ok());
        // The record must still show the lyric request, although a later one succeeded.
        QCOMPARE(last.exchange().pathAndQuery, QStringLiteral("/lyric?title=t"));
        QVERIFY(!env->logText().contains(QStringLiteral("other-head")));
    }

    // A refused answer is kept whole on the last-request record (its status,
    // masked headers and body), since the body says why; a request with no
    // answer keeps the failure and no reply headers.
    void sharedClientKeepsFailedReplies_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("hang");
        QTest::addColumn<int>("wantCode");
        QTest::addColumn<QString>("wantMessage");
        QTest::addColumn<QString>("wantText");
        QTest::addColumn<bool>("wantReplyHeaders");
        QTest::newRow("404 with body") << 404 << QByteArray("{\"error\":\"no lyric at /lyric?token=abc123\"}") << false
                                       << 404 << QStringLiteral("Not Found")
                                       << QStringLiteral("{\"error\":\"no lyric at /lyric?token=***\"}") << true;
        QTest::newRow("500 empty") << 500 << QByteArray() << false << 500 << QStringLiteral("Internal Server Error")
                                   << QString() << true;
        QTest::newRow("time-out") << 0 << QByteArray() << true << 0 << QStringLiteral("time-out") << QString()
                                  << false;
    }
    void sharedClientKeepsFailedReplies()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, hang);
        HttpClient shared(&env->network());
        LastCustomApiRequest last;
        const QString lyricUrl = server->baseUrl().toString() + QStringLiteral("lyric");
        setUpSharedHttpClient(shared, [lyricUrl] { return lyricUrl; }, &last);
        server->route("/lyric", [=](const FakeRequest &) {
            FakeResponse r = FakeResponse::text(status, body, "application/json");
            // Two secret headers and a harmless one: X-Trace has to come through readable, so
            // masking every header would not pass.
            r.header("Set-Cookie", "session=cookie-secret").header("X-Api-Token", "reply-secret");
            r.header("X-Trace", "t-1");
            r.hang = hang;
            return r;
        });
        HttpRequest request = HttpRequest::get(lyricUrl, {{"title", "t"}});
        request.headers.set("authorization", "custom-secret");
        // Below the shared client's 3 s, which keeps the row that hangs short.
        request.receiveTimeout = 300ms;
        auto reply = await(shared.send(request));
        QVERIFY(!reply.ok());
        QVERIFY(last.hasExchange());
        const CustomApiExchange &e = last.exchange();
        QTEST(e.statusCode, "wantCode");
        QFETCH(QString, wantMessage);
        // Checked with contains() because the message may hold more than the expected words.
        QVERIFY2(e.statusMessage.contains(wantMessage), qPrintable(e.statusMessage));
        QTEST(e.replyText, "wantText");
        QCOMPARE(e.pathAndQuery, QStringLiteral("/lyric?title=t"));
        // The header was set in lower case and is looked up with a capital, so lookup must ignore
        // case.
        QCOMPARE(e.requestHeaderList.value("Authorization"), QByteArray(kMaskedSecret));
        QTEST(e.responseHeaders.has_value(), "wantReplyHeaders");
        // No answer means no headers at all, which is kept apart from an answer with an empty
        // list.
        if (e.responseHeaders) {
            QCOMPARE(e.responseHeaders->value("Set-Cookie"), QByteArray(kMaskedSecret));
            QCOMPARE(e.responseHeaders->value("X-Api-Token"), QByteArray(kMaskedSecret));
            QCOMPARE(e.responseHeaders->value("X-Trace"), QByteArray("t-1"));
        }
        QVERIFY(env->leakedSecrets({"custom-secret", "cookie-secret", "reply-secret", "abc123"}).isEmpty());
    }

    // Certificates are always verified: a server whose certificate nobody
    // vouches for is refused, and nothing is sent to it.
    void untrustedCertificateIsRefused()
    {
        // Needs the openssl program to make a certificate as well as TLS support in Qt; without
        // either the test is skipped, not failed.
        if (QStandardPaths::findExecutable(QStringLiteral("openssl")).isEmpty() || !QSslSocket::supportsSsl())
            QSKIP("no openssl to make a test certificate");
        QTemporaryDir dir;
        QProcess openssl;
        openssl.start(QStringLiteral("openssl"),
                      {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1", "-subj", "/CN=127.0.0.1",
                       "-addext", "subjectAltName=IP:127.0.0.1", "-keyout", dir.filePath("key.pem"), "-out",
                       dir.filePath("cert.pem")});
        QVERIFY(openssl.waitForFinished(20000));
        QCOMPARE(openssl.exitCode(), 0);
        QFile certFile(dir.filePath("cert.pem"));
        QFile keyFile(dir.filePath("key.pem"));
        QVERIFY(certFile.open(QIODevice::ReadOnly) && keyFile.open(QIODevice::ReadOnly));
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setLocalCertificate(QSslCertificate(certFile.readAll()));
        tls.setPrivateKey(QSslKey(keyFile.readAll(), QSsl::Rsa));
        QSslServer tlsServer;
        tlsServer.setSslConfiguration(tls);
        // Port 0 lets the system choose a free port; the request below asks for the number.
        QVERIFY(tlsServer.listen(QHostAddress::LocalHost, 0));
        int requestsRead = 0;
        connect(&tlsServer, &QSslServer::pendingConnectionAvailable, this, [&] {
            // One signal may stand for several connections, so the queue is read until it returns
            // null.
            while (QTcpSocket *socket = tlsServer.nextPendingConnection())
                connect(socket, &QTcpSocket::readyRead, socket, [&requestsRead, socket] {
                    socket->readAll();
                    // Counts decrypted data from the client. It must stay 0, since the request may
                    // not be sent before the certificate has been accepted.
                    ++requestsRead;
                });
        });
        // Carries a secret parameter on purpose: the log line about the failed certificate must
        // not reveal it.
        auto reply = await(client->get(QStringLiteral("https://127.0.0.1:%1/x?t=tokentoken").arg(tlsServer.serverPort())));
        QVERIFY(!reply.ok());
        QCOMPARE(reply.failure().kind, FailureKind::Network);
        QCOMPARE(requestsRead, 0);
        QVERIFY(env->logText().contains(QStringLiteral("TLS 证书校验失败")));
        QVERIFY(env->leakedSecrets({"tokentoken"}).isEmpty());
    }

    void helpers()
    {
        // A fixed known digest guards the hex form and its lower case. The next line only checks
        // that text outside ASCII still gives 32 digits.
        QCOMPARE(md5Hex(QStringLiteral("sesame")), QStringLiteral("c8dae1c50e092f3d877192fc555b1dcf"));
        QCOMPARE(md5Hex(QStringLiteral("中")).size(), 32);
        // Encodes as UTF-8, so "é" becomes %C3%A9. The slash is encoded too, because the result is
        // one component and not a path, while the marks !'()*-._~ stay as they are.
        QCOMPARE(encodeQueryComponent(QStringLiteral("a b&c=d/é!'()*-._~")),
                 QStringLiteral("a%20b%26c%3Dd%2F%C3%A9!'()*-._~"));
        QVERIFY(isNullOrBlank(QStringLiteral("   ")));
        QVERIFY(!isNullOrBlank(QStringLiteral(" a ")));
        // An absent value counts as blank, so callers need no separate test for it.
        QVERIFY(isNullOrBlank(std::optional<QString>()));
        // The rest of the word is lowered as well, not just the first letter raised.
        QCOMPARE(capitalizeWord(QStringLiteral("hELLO")), QStringLiteral("Hello"));
    }

    // The key drops scheme and host, so the same track keeps its key when the server's address
    // changes. Parts that differ from session to session or from call to call are cut as well: the
    // _sid for Audio Station, the salt and token for Subsonic. The user name stays.
    void stableUrlKey_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("key");
        QTest::newRow("audio station cut at the session")
            << "http://nas:5000/webapi/AudioStation/stream.cgi?api=SYNO&id=music_1&_sid=abc" << int(ServerKind::audioStation)
            << "/webapi/AudioStation/stream.cgi?api=SYNO&id=music_1";
        QTest::newRow("other kinds keep it")
            << "http://nas:5000/webapi/stream.cgi?api=SYNO&id=music_1&_sid=abc" << int(ServerKind::subsonic)
            << "/webapi/stream.cgi?api=SYNO&id=music_1&_sid=abc";
        QTest::newRow("subsonic stream") << "http://h/rest/stream?id=1&format=raw" << int(ServerKind::navidrome)
                                         << "/rest/stream?id=1&format=raw";
        // A new salt and token in every Subsonic URL: the key leaves them out.
        QTest::newRow("subsonic salt and token")
            << "http://h/rest/getCoverArt?id=al-1&size=600&v=1.15.0&c=Lumora&u=me&s=Ab12Cd&t=0123abcd"
            << int(ServerKind::subsonic) << "/rest/getCoverArt?id=al-1&size=600&v=1.15.0&c=Lumora&u=me";
    }
    void stableUrlKey()
    {
        QFETCH(QString, url);
        QFETCH(int, kind);
        QFETCH(QString, key);
        // The lumora:: prefix is needed because this test slot has the same name and hides the
        // free function inside the class.
        QCOMPARE(lumora::stableUrlKey(url, ServerKind(kind)), key);
        // The address ends with the session id, so the added "zz" acts as a different session; the
        // key must not change.
        if (kind == int(ServerKind::audioStation))
            QCOMPARE(lumora::stableUrlKey(url + QStringLiteral("zz"), ServerKind(kind)), key);
    }

    // Ends the environment here, after the last cleanup() has already removed client and server.
    void cleanupTestCase() { env.reset(); }
};

QTEST_GUILESS_MAIN(TestHttpClient)
#include "tst_httpclient.moc"
