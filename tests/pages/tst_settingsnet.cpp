/*
 * Runs the update check and the list-end quote load through a real HttpClient against a fake HTTP
 * server, then compares the notifier's contents, the log and the requests that arrived. A data row
 * gives a status, a body and whether the reply hangs; the test registers a route that answers so
 * and runs the coroutine to its end with QCoro::waitFor. Server and client are built anew before
 * every row, so request counts start from nothing, while the network access manager is shared. Two
 * tests cover the cases in which no request may go out: an empty update address and quotes
 * switched off.
 */
#include "core/Texts.h"
#include "pages/settings/CustomContent.h"
#include "pages/settings/UpdateCheck.h"
#include "server/http/HttpClient.h"
#include "support/FakeHttpServer.h"
#include "support/LogCapture.h"
#include "support/ServerAwait.h"

#include <QNetworkAccessManager>
#include <QCoroTask>
#include <QTest>

using namespace lumora;
using namespace lumora::test;

namespace {
// The time-out row uses this good body too, so it can fail only because no reply arrives.
const QByteArray kValid = R"({"version":"2.0.1","build":120,"updateAt":"2024-06-01 10:00","list":["修复崩溃"],"enList":["Fix a crash"]})";
}

// The update file and the quote against a loopback host answering as a
// static file host and the quote service's JSON API do.
class TestSettingsNet : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        m_server = std::make_unique<FakeHttpServer>();
        QVERIFY(m_server->listen());
        m_http = std::make_unique<HttpClient>(&m_network);
        // A hanging row ends when this limit runs out, so it sets how long those rows take.
        m_http->setTimeout(std::chrono::milliseconds(400));
    }
    void cleanup()
    {
        m_http.reset();
        m_server.reset();
    }

    // The expected state, log text and new-version answer are all derived from the version column,
    // so a row that yields a record must name its version.
    void updateFile_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("hang");
        QTest::addColumn<QString>("version"); // empty: no record
        QTest::newRow("valid") << 200 << kValid << false << "2.0.1";
        QTest::newRow("missing updateAt") << 200 << QByteArray(R"({"version":"2.0.1","build":1,"list":[],"enList":[]})")
                                          << false << "";
        QTest::newRow("wrong type") << 200 << QByteArray(R"({"version":"2","build":"1","updateAt":"x","list":[],"enList":[]})")
                                    << false << "";
        // A well-formed record below the running 1.0.0: the state becomes known, yet no new
        // version is reported.
        QTest::newRow("older version") << 200
                                       << QByteArray(R"({"version":"0.1","build":1,"updateAt":"x","list":[],"enList":[]})")
                                       << false << "0.1";
        QTest::newRow("garbage") << 200 << QByteArray("<html>not json") << false << "";
        QTest::newRow("array") << 200 << QByteArray("[1,2]") << false << "";
        QTest::newRow("404") << 404 << QByteArray("missing") << false << "";
        QTest::newRow("time-out") << 200 << kValid << true << "";
    }
    void updateFile()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, hang);
        QFETCH(QString, version);
        // The handler refers to this function's locals; waitFor below returns before they go out
        // of scope.
        m_server->route(QStringLiteral("/lumora/latest.json"), [&](const FakeRequest &) {
            FakeResponse r = FakeResponse::json(body, status);
            r.hang = hang;
            return r;
        });
        LogCapture log;
        UpdateInfoNotifier notifier(QStringLiteral("1.0.0"), 10);
        // The base address has to end in a slash for the result to match the route above.
        const QString address = m_server->baseUrl().toString() + QStringLiteral("lumora/latest.json");
        HttpClient *http = m_http.get();
        QCoro::waitFor(checkLatestVersionAtStart(notifier, [http, address] { return fetchLatestVersionInfo(*http, address); }));
        // A missing record compares as an empty version here; the state check below tells failure
        // apart.
        QCOMPARE(notifier.info() ? notifier.info()->version : QString(), version);
        QCOMPARE(notifier.state(), version.isEmpty() ? UpdateInfoNotifier::State::failed : UpdateInfoNotifier::State::known);
        QVERIFY(log.contains(QStringLiteral("最新版本: ") + (version.isEmpty() ? QStringLiteral("null") : version)));
        // An older published version is no news.
        QCOMPARE(notifier.isNewVersionAvailable(), version == QLatin1String("2.0.1"));
        // A failed fetch is not tried again.
        QCOMPARE(m_server->requests().size(), 1);
    }

    void emptyAddressSkipsCheck()
    {
        LogCapture log;
        UpdateInfoNotifier notifier(QStringLiteral("1.0.0"), 10);
        HttpClient *http = m_http.get();
        QCoro::waitFor(checkLatestVersionAtStart(notifier, [http] { return fetchLatestVersionInfo(*http, QString()); }));
        // Skipping counts as a failed check, so the notifier does not stay in its starting state.
        QCOMPARE(notifier.state(), UpdateInfoNotifier::State::failed);
        QCOMPARE(log.count(QStringLiteral("跳过检查更新")), 1);
        QVERIFY(m_server->requests().isEmpty());
    }

    void quote_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("hang");
        QTest::addColumn<QString>("quote");
        QTest::newRow("valid") << 200 << QByteArray(R"({"id":1,"hitokoto":"山高水长","type":"d"})") << false << "山高水长";
        QTest::newRow("missing key") << 200 << QByteArray(R"({"id":1})") << false << "";
        QTest::newRow("wrong type") << 200 << QByteArray(R"({"hitokoto":5})") << false << "";
        QTest::newRow("garbage") << 200 << QByteArray("{{{") << false << "";
        // The body is a good one, so the status alone must reject it.
        QTest::newRow("404") << 404 << QByteArray(R"({"hitokoto":"no"})") << false << "";
        QTest::newRow("time-out") << 200 << QByteArray(R"({"hitokoto":"late"})") << true << "";
    }
    void quote()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, hang);
        QFETCH(QString, quote);
        m_server->route(QStringLiteral("/"), [&](const FakeRequest &) {
            FakeResponse r = FakeResponse::json(body, status);
            r.hang = hang;
            return r;
        });
        LogCapture log;
        ListEndQuoteNotifier notifier;
        // Stands for the quote of an earlier load. The failing rows expect it to be gone
        // afterwards, not kept.
        notifier.setQuote(QStringLiteral("old"));
        HttpClient *http = m_http.get();
        const QString address = m_server->baseUrl().toString();
        QCoro::waitFor(loadListEndQuote(notifier, QStringList{"d", "i"}, [http, address](QStringList c) {
            return fetchHitokotoQuote(*http, address, std::move(c));
        }));
        QCOMPARE(notifier.quote().value_or(QString()), quote);
        QCOMPARE(m_server->requests().size(), 1);
        const FakeRequest &r = m_server->requests().first();
        // Every category travels as its own c item, in the given order: c=d, then c=i.
        QCOMPARE(r.query.allQueryItemValues(QStringLiteral("c")), (QStringList{"d", "i"}));
        QCOMPARE(r.queryValue(QStringLiteral("encode")), QStringLiteral("json"));
        QCOMPARE(r.queryValue(QStringLiteral("charset")), QStringLiteral("utf-8"));
        QCOMPARE(r.queryValue(QStringLiteral("max_length")), QStringLiteral("15"));
        QCOMPARE(log.text(), QString()); // a failed quote logs nothing
    }

    void quotesOffAsksNothing()
    {
        ListEndQuoteNotifier notifier;
        notifier.setQuote(QStringLiteral("old"));
        int fetches = 0;
        QCoro::waitFor(loadListEndQuote(notifier, std::nullopt, [&](QStringList) -> QCoro::Task<std::optional<QString>> {
            // A call made by mistake would show twice: in the counter and as the quote "x".
            ++fetches;
            co_return QStringLiteral("x");
        }));
        QCOMPARE(notifier.quote(), std::nullopt);
        QCOMPARE(fetches, 0);
    }

private:
    // Declared before the client, which holds a pointer to it, so it is destroyed after the
    // client.
    QNetworkAccessManager m_network;
    std::unique_ptr<FakeHttpServer> m_server;
    std::unique_ptr<HttpClient> m_http;
};

QTEST_GUILESS_MAIN(TestSettingsNet)
#include "tst_settingsnet.moc"
