/*
 * Checks how a QuickConnect ID becomes a server address, with a local TLS server in the part of
 * the relay. The resolver posts a JSON command to the relay, reads candidate addresses from the
 * reply, probes them and takes the first in a fixed order that answers. When the reply names no
 * relay address it asks the control host for a tunnel, and when it names another site it repeats
 * the question there. Probes are faked by a set of answering addresses, so the private and
 * documentation addresses in the replies are never contacted. The relay and the HTTP client are
 * shared by the whole run, and init() clears what one test leaves for the next.
 */
#include "server/http/HttpClient.h"
#include "server/quickconnect/QuickConnectResolver.h"
#include "support/SyncFakeServerApi.h"
#include "support/SyncTlsHttpServer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <QTest>

#include <memory>

using namespace lumora;
using namespace lumora::test;

namespace {

// Text that is not a JSON object gives an empty object here, not an error, so a typo in a literal
// shows up only as a missing address.
QJsonObject parse(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

// The reply of a relay that knows the server.
QByteArray connectedReply(bool withRelay, bool withPorts = true)
{
    // The LAN address is built from port, the external and IPv6 ones from ext_port. Leaving both
    // out tests the default port, and leaving out the relay entries makes the resolver ask for a
    // tunnel.
    QJsonObject service;
    if (withPorts) {
        service.insert("port", 5000);
        service.insert("ext_port", 5001);
    }
    if (withRelay) {
        service.insert("relay_ip", "10.9.9.9");
        service.insert("relay_port", 7000);
    }
    // Of the two IPv6 entries only 2001:db8::5 may be used; fe80::1 is link-local and of no use
    // from outside. The control host is a loopback port where normally nobody listens, so a test
    // that needs a tunnel has to replace it.
    QJsonObject reply = parse(R"({"server":{"ds_state":"CONNECTED","external":{"ip":"203.0.113.7"},
        "interface":[{"ip":"192.168.1.20","ipv6":[{"addr_type":32,"address":"fe80::1"},
                                                  {"addr_type":0,"address":"2001:db8::5"}]}]},
        "env":{"control_host":"127.0.0.1:1"}})");
    reply.insert("service", service);
    return QJsonDocument(reply).toJson(QJsonDocument::Compact);
}

} // namespace

class TestQuickConnect : public QObject {
    Q_OBJECT

    std::unique_ptr<SyncTlsHttpServer> m_relay;
    HttpClient m_client;
    // Addresses in the order they were probed, whether or not they answered.
    QStringList m_probed;
    // The addresses for which a probe returns true. Empty means that the server is reachable
    // nowhere.
    QSet<QString> m_answering;

    QuickConnectResolver::PostJson post() { return QuickConnectResolver::postWith(m_client); }
    QuickConnectResolver::Probe probe()
    {
        // The address is taken by value so that the coroutine frame holds its own copy, while this
        // points to the test object, which outlives each resolver.
        return [this](QString address) -> QCoro::Task<bool> {
            m_probed << address;
            co_return m_answering.contains(address);
        };
    }
    std::unique_ptr<QuickConnectResolver> resolver()
    {
        // Points the resolver at the local relay; without the third argument it would turn to the
        // public default host.
        return std::make_unique<QuickConnectResolver>(post(), probe(), m_relay->hostPort());
    }

private Q_SLOTS:
    void initTestCase()
    {
        // LUMORA_SOURCE_DIR has to name the source tree. If it is unset the path starts at /tests,
        // the certificate and key are not found there and the run ends at listen().
        const QString data = QString::fromLocal8Bit(qgetenv("LUMORA_SOURCE_DIR")) + "/tests/server/data/";
        m_relay = std::make_unique<SyncTlsHttpServer>();
        QVERIFY(m_relay->listen(data + "sync-relay-test.crt", data + "sync-relay-test.key"));
        m_relay->trustCertificate();
        m_client.setTimeout(std::chrono::seconds(3));
    }
    // Runs before each table row too. Tests count probes and requests exactly, so leftovers of an
    // earlier row would make them fail.
    void init()
    {
        m_probed.clear();
        m_answering.clear();
        m_relay->setHandler({});
        m_relay->clearRequests();
    }

    void defaultRelayHostIsASetting()
    {
        QuickConnectResolver r(post(), probe());
        QCOMPARE(r.relayHost(), QStringLiteral("global.quickconnect.to"));
        r.setRelayHost("relay.example:443");
        QCOMPARE(r.relayHost(), QStringLiteral("relay.example:443"));
    }

    // An empty string in the address columns stands for "not given": the test turns absent
    // optionals into empty strings before comparing.
    void resolveReply_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QString>("lan");
        QTest::addColumn<QString>("external");
        QTest::addColumn<QString>("ipv6");
        QTest::addColumn<QString>("relay");
        QTest::addColumn<QString>("nextSite");
        QTest::newRow("connected with relay")
            << connectedReply(true) << true << "http://192.168.1.20:5000/" << "http://203.0.113.7:5001/"
            << "http://[2001:db8::5]:5001/" << "http://10.9.9.9:7000/" << "";
        // Without port and ext_port, both the LAN and the outside addresses fall back to 10000.
        // The relay has no such default: without its entries there is no relay address.
        QTest::newRow("no ports use 10000") << connectedReply(false, false) << true << "http://192.168.1.20:10000/"
                                            << "http://203.0.113.7:10000/" << "http://[2001:db8::5]:10000/" << ""
                                            << "";
        // A reply with sites counts as found although it carries no address. Only the first site
        // is taken, so "b" appears nowhere.
        QTest::newRow("not connected names a site")
            << QByteArray(R"({"server":{"ds_state":"OFFLINE"},"service":{},"env":{},"sites":["a.example","b"]})")
            << true << "" << "" << "" << "" << "a.example";
        QTest::newRow("only sites") << QByteArray(R"({"sites":["b.example"]})") << true << "" << "" << "" << ""
                                    << "b.example";
        QTest::newRow("empty sites") << QByteArray(R"({"sites":[]})") << false << "" << "" << "" << "" << "";
        QTest::newRow("error reply") << QByteArray(R"({"errno":4,"errinfo":"not found"})") << false << "" << ""
                                     << "" << "" << "";
        // The server part alone is not enough, even when it says CONNECTED.
        QTest::newRow("server without service") << QByteArray(R"({"server":{"ds_state":"CONNECTED"},"env":{}})")
                                                << false << "" << "" << "" << "" << "";
    }
    void resolveReply()
    {
        QFETCH(QByteArray, reply);
        QFETCH(bool, found);
        const auto info = QuickConnectResolver::resolveQuickConnect(QJsonDocument::fromJson(reply).object());
        QCOMPARE(info.has_value(), found);
        // The checks below read through the optional, so a reply that gives nothing has to stop
        // here.
        if (!found)
            return;
        QTEST(info->lanAddress, "lan");
        QTEST(info->externalAddress, "external");
        QTEST(info->externalIpv6Address.value_or(QString()), "ipv6");
        QTEST(info->relayAddress.value_or(QString()), "relay");
        QTEST(info->nextSite.value_or(QString()), "nextSite");
    }

    // Ports may come as JSON strings as well as numbers. With an empty interface list the LAN
    // address stays empty instead of becoming a URL without a host, and the control host is passed
    // on as it was sent.
    void controlHostAndStringPorts()
    {
        const auto info = QuickConnectResolver::resolveQuickConnect(parse(
            R"({"server":{"ds_state":"CONNECTED","external":{"ip":"1.2.3.4"},"interface":[]},
                "service":{"ext_port":"8443","relay_ip":"5.6.7.8","relay_port":"9"},
                "env":{"control_host":"ctl.example"}})"));
        QVERIFY(info);
        QCOMPARE(info->externalAddress, QStringLiteral("http://1.2.3.4:8443/"));
        QCOMPARE(info->relayAddress.value_or(QString()), QStringLiteral("http://5.6.7.8:9/"));
        QCOMPARE(info->controlHost, QStringLiteral("ctl.example"));
        QCOMPARE(info->lanAddress, QString());
    }

    // Each row takes away the address that won the row before, so the next in order shows: LAN,
    // external, IPv6, relay.
    void choosesInOrder_data()
    {
        QTest::addColumn<QStringList>("answering");
        QTest::addColumn<QString>("chosen");
        const QString lan = "http://192.168.1.20:5000/", wan = "http://203.0.113.7:5001/",
                      v6 = "http://[2001:db8::5]:5001/", relay = "http://10.9.9.9:7000/";
        QTest::newRow("all answer: lan") << QStringList{lan, wan, v6, relay} << lan;
        QTest::newRow("wan before v6") << QStringList{wan, v6, relay} << wan;
        QTest::newRow("v6 before relay") << QStringList{v6, relay} << v6;
        QTest::newRow("only relay") << QStringList{relay} << relay;
        QTest::newRow("none: relay known, no tunnel") << QStringList{} << "";
    }
    void choosesInOrder()
    {
        QFETCH(QStringList, answering);
        QFETCH(QString, chosen);
        m_answering = QSet<QString>(answering.begin(), answering.end());
        m_relay->setHandler([](const FakeRequest &) { return FakeResponse::json(connectedReply(true)); });
        auto r = resolver();
        const auto address = QCoro::waitFor(r->chooseQuickConnectAddress("mybox"));
        // In the last row nothing answers and the result is empty. The reply did name a relay, and
        // that alone keeps the resolver from asking for a tunnel, so the request count stays at 1.
        QCOMPARE(address.value_or(QString()), chosen);
        // Every known address was probed; no tunnel was asked for.
        QCOMPARE(m_probed.size(), 4);
        QCOMPARE(m_relay->requests().size(), 1);
        const QJsonObject body = QJsonDocument::fromJson(m_relay->requests().first().body).object();
        QCOMPARE(body.value("command").toString(), QStringLiteral("get_server_info"));
        QCOMPARE(body.value("serverID").toString(), QStringLiteral("mybox"));
        QCOMPARE(body.value("get_ca_fingerprints").toBool(), true);
        QCOMPARE(m_relay->requests().first().path, QStringLiteral("/Serv.php"));
    }

    void tunnelWhenNoRelayKnown()
    {
        // The server info names the tunnel's control host: this relay again.
        const QString self = m_relay->hostPort();
        // Both commands arrive at this one server, so the handler tells them apart by the command
        // in the body.
        m_relay->setHandler([self](const FakeRequest &request) {
            const QJsonObject body = QJsonDocument::fromJson(request.body).object();
            if (body.value("command") == "request_tunnel")
                return FakeResponse::json(
                    QJsonDocument(QJsonObject{{"server", QJsonObject{{"ds_state", "CONNECTED"}}},
                                              {"service", QJsonObject{{"relay_ip", "10.1.1.1"}, {"relay_port", 80}}},
                                              {"env", QJsonObject{}}})
                        .toJson());
            // insert() replaces the whole env object, and with it the unreachable control host
            // that connectedReply() puts there.
            QJsonObject reply = QJsonDocument::fromJson(connectedReply(false)).object();
            reply.insert("env", QJsonObject{{"control_host", self}});
            return FakeResponse::json(QJsonDocument(reply).toJson());
        });
        auto r = resolver();
        const auto address = QCoro::waitFor(r->chooseQuickConnectAddress("mybox"));
        // No address is in m_answering, yet the tunnel's address is returned: it does not depend
        // on a probe that answers. Port 80 stays written out in the URL.
        QCOMPARE(address.value_or(QString()), QStringLiteral("http://10.1.1.1:80/"));
        QCOMPARE(m_relay->requests().size(), 2);
        const QJsonObject tunnel = QJsonDocument::fromJson(m_relay->requests().at(1).body).object();
        QCOMPARE(tunnel.value("command").toString(), QStringLiteral("request_tunnel"));
        QCOMPARE(tunnel.value("platform").toString(), QStringLiteral("Unknown"));
        QCOMPARE(tunnel.value("serverID").toString(), QStringLiteral("mybox"));
    }

    // A chain of n redirects costs n + 1 requests, the last one for the server info.
    void followsSites_data()
    {
        QTest::addColumn<int>("redirects");
        QTest::addColumn<int>("requests");
        QTest::addColumn<bool>("found");
        QTest::newRow("two hops") << 2 << 3 << true;
        QTest::newRow("ten hops") << 10 << 11 << true;
        // After the tenth hop the answer is used as it is: it names no address.
        QTest::newRow("endless chain stops") << 1000 << 11 << false;
    }
    void followsSites()
    {
        QFETCH(int, redirects);
        m_answering = {"http://192.168.1.20:5000/"};
        const QString self = m_relay->hostPort();
        // The handler stays installed after this function returns, until the next init(), so it
        // shares ownership of the counter instead of referring to a local.
        auto count = std::make_shared<int>(0);
        m_relay->setHandler([self, redirects, count](const FakeRequest &) {
            // The old count is compared: with redirects at 2, requests 0 and 1 are sent on and the
            // third gets the server info.
            if ((*count)++ < redirects)
                return FakeResponse::json(QJsonDocument(QJsonObject{{"sites", QJsonArray{self}}}).toJson());
            return FakeResponse::json(connectedReply(true));
        });
        auto r = resolver();
        const auto address = QCoro::waitFor(r->chooseQuickConnectAddress("mybox"));
        QTEST(int(m_relay->requests().size()), "requests");
        QTEST(address.has_value(), "found");
    }

    // Whatever the relay does wrong, the caller gets an empty optional, and no probe goes out. The
    // first row has a valid JSON body, so there the HTTP status alone has to make the difference.
    void relayFailures_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("http 500") << 500 << QByteArray("{}");
        QTest::newRow("not json") << 200 << QByteArray("<html>");
        QTest::newRow("json array") << 200 << QByteArray("[1,2]");
        QTest::newRow("unknown id") << 200 << QByteArray(R"({"errno":4})");
    }
    void relayFailures()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        m_relay->setHandler([status, body](const FakeRequest &) { return FakeResponse::json(body, status); });
        auto r = resolver();
        QVERIFY(!QCoro::waitFor(r->chooseQuickConnectAddress("mybox")));
        QVERIFY(m_probed.isEmpty());
    }

    // The app's probe pings the AudioStation backend at the address, without login.
    void probeIsAPingWithoutLogin()
    {
        SyncFakeServerApi station(ServerKind::audioStation);
        QList<PingOptions> asked;
        station.onPing = [&asked](PingOptions o) -> QCoro::Task<Status> {
            asked << o;
            if (o.urlPrefix == "http://up/")
                co_return Status();
            // A failed ping has to come out of the probe as a plain false, or one dead address
            // would end the search among the others.
            co_return Failure::timeout("no answer");
        };
        // The return type is written out because a lambda would otherwise deduce a value and try
        // to copy the backend.
        auto probe = QuickConnectResolver::probeWith([&station]() -> ServerApi & { return station; });
        QVERIFY(QCoro::waitFor(probe("http://up/")));
        QVERIFY(!QCoro::waitFor(probe("http://down/")));
        QCOMPARE(asked.size(), 2);
        QVERIFY(asked.at(0).skipLogin && asked.at(1).skipLogin);
        QVERIFY(station.logins.isEmpty());
    }

    // A refused connection ends in an empty result as well. The resolver is built by hand because
    // resolver() would point it at the working relay.
    void unreachableRelay()
    {
        auto r = std::make_unique<QuickConnectResolver>(post(), probe(), QStringLiteral("127.0.0.1:1"));
        QVERIFY(!QCoro::waitFor(r->chooseQuickConnectAddress("mybox")));
    }
};

QTEST_GUILESS_MAIN(TestQuickConnect)
#include "tst_quickconnect.moc"
