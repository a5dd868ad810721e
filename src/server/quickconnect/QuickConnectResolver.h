#pragma once

#include "core/Result.h"
#include "server/quickconnect/QuickConnectServerInfo.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QObject>
#include <QUrl>

#include <functional>
#include <optional>

namespace lumora {

class HttpClient;
class ServerApi;

// Turns a QuickConnect id into one reachable base address, preferring the LAN
// address, then the external one, then external IPv6, then the relay tunnel.
//
// The transport and the reachability probe are handed in: the app binds them
// to the shared HTTP client and to the AudioStation backend's ping (without
// login); tests bind them to a loopback relay.
class QuickConnectResolver : public QObject {
    Q_OBJECT
public:
    // POSTs the JSON body to the URL and gives the reply body.
    using PostJson = std::function<QCoro::Task<Result<QByteArray>>(QUrl url, QJsonObject body)>;
    // True when a server answers at the base address.
    using Probe = std::function<QCoro::Task<bool>(QString address)>;

    // The relay asked first; a setting so that another relay (or a test
    // relay on loopback) can stand in for it.
    static constexpr const char *defaultRelayHost = "global.quickconnect.to";
    // How many "ask that site instead" answers are followed.
    static constexpr int maxSiteHops = 10;

    QuickConnectResolver(PostJson post, Probe probe, QString relayHost = QString::fromLatin1(defaultRelayHost),
                         QObject *parent = nullptr);

    // The app's bindings: POSTs through a client (the shared one), probes
    // with the backend's ping without login.
    static PostJson postWith(HttpClient &client);
    static Probe probeWith(std::function<ServerApi &()> backend);

    QString relayHost() const { return m_relayHost; }
    void setRelayHost(const QString &host) { m_relayHost = host; }

    // Reads one relay reply; nothing when it names neither a connected server
    // nor another site.
    static std::optional<QuickConnectServerInfo> resolveQuickConnect(const QJsonObject &reply);

    // "get_server_info" at the site (the relay host when empty).
    QCoro::Task<std::optional<QuickConnectServerInfo>> fetchQuickConnectServerInfo(QString id, QString site = {});
    // "request_tunnel" at the server's control host.
    QCoro::Task<std::optional<QuickConnectServerInfo>> requestQuickConnectTunnel(QString id, QString controlHost);

    QCoro::Task<std::optional<QString>> chooseQuickConnectAddress(QString id);

private:
    QCoro::Task<std::optional<QuickConnectServerInfo>> askRelay(QString host, QJsonObject body);
    QCoro::Task<bool> probe(QString address);

    PostJson m_post;
    Probe m_probe;
    QString m_relayHost;
};

} // namespace lumora
