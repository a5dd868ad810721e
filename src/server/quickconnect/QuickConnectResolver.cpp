/*
 * Resolves a QuickConnect id to a base address by asking relay sites over HTTPS and then probing
 * the addresses they report. chooseQuickConnectAddress() drives the work: it fetches the server
 * information, follows referrals to other sites, starts a probe for each kind of address and picks
 * the best one that answered. Each relay request passes through askRelay(), which posts a JSON
 * body and hands the parsed reply to resolveQuickConnect(). Failures are logged there and reach
 * the caller as an empty optional. Coroutines that touch members after a wait hold a QPointer to
 * the resolver, because it may be destroyed meanwhile.
 */
#include "server/quickconnect/QuickConnectResolver.h"

#include "core/Log.h"
#include "server/ServerApi.h"
#include "server/http/HttpClient.h"
#include "server/login/ServerAddress.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QPointer>

#include <vector>

namespace lumora {

namespace {

const QString kFailureText = QStringLiteral("获取群晖 AudioStation 访问地址失败：");

// Ports come as numbers or as texts depending on the relay.
std::optional<QString> portText(const QJsonValue &value)
{
    // A JSON number is a double, so it goes through an integer first: 5001.0 becomes "5001".
    if (value.isDouble())
        return QString::number(value.toInteger());
    if (value.isString() && !value.toString().isEmpty())
        return value.toString();
    // Null, a missing key and an empty text all end here, which leaves the choice of a default
    // port to the caller.
    return std::nullopt;
}

// Suits host names and IPv4 only; an IPv6 host needs brackets before the port, so
// resolveQuickConnect() builds that text itself.
QString hostPort(const QString &host, const QString &port)
{
    return normalizeServerAddress(host + QLatin1Char(':') + port);
}

} // namespace

QuickConnectResolver::QuickConnectResolver(PostJson post, Probe probe, QString relayHost, QObject *parent)
    : QObject(parent), m_post(std::move(post)), m_probe(std::move(probe)), m_relayHost(std::move(relayHost))
{
}

// The returned function can outlive the client, so it holds a guarded pointer and answers
// "cancelled" once the client is gone.
QuickConnectResolver::PostJson QuickConnectResolver::postWith(HttpClient &client)
{
    QPointer<HttpClient> guard(&client);
    // A coroutine lambda keeps its captures in the closure, not in the coroutine frame. The guard
    // is therefore read only before the first suspension; after it the code uses locals alone.
    return [guard](QUrl url, QJsonObject body) -> QCoro::Task<Result<QByteArray>> {
        if (!guard)
            co_return Failure::cancelled();
        Result<HttpResponse> reply = co_await guard->send(HttpRequest::withBody(
            "POST", url.toString(), QJsonDocument(body).toJson(QJsonDocument::Compact)));
        if (!reply)
            co_return reply.failure();
        co_return reply->body;
    };
}

QuickConnectResolver::Probe QuickConnectResolver::probeWith(std::function<ServerApi &()> backend)
{
    // The backend is looked up anew for each probe, so a backend replaced between two probes is
    // picked up. As in postWith(), the capture is not touched after the wait.
    return [backend = std::move(backend)](QString address) -> QCoro::Task<bool> {
        // Named: GCC 12 destroys a braced temporary in a co_await operand twice.
        const PingOptions options{address, true};
        const Status ping = co_await backend().ensureLoggedIn(options);
        co_return ping.ok();
    };
}

std::optional<QuickConnectServerInfo> QuickConnectResolver::resolveQuickConnect(const QJsonObject &reply)
{
    const QJsonValue server = reply.value(QLatin1String("server"));
    const QJsonValue service = reply.value(QLatin1String("service"));
    const QJsonValue env = reply.value(QLatin1String("env"));
    // All three objects must be present and the state must be exactly "CONNECTED"; otherwise the
    // reply is still searched for another site below.
    if (server.isObject() && service.isObject() && env.isObject()
        && server.toObject().value(QLatin1String("ds_state")).toString() == QLatin1String("CONNECTED")) {
        const QJsonObject s = server.toObject();
        const QJsonObject svc = service.toObject();
        QuickConnectServerInfo info;
        const QJsonValue relayIp = svc.value(QLatin1String("relay_ip"));
        if (relayIp.isString() && !relayIp.toString().isEmpty()) {
            // Without a usable relay port the host is normalised alone instead of being given the
            // 10000 used for the other addresses.
            const auto relayPort = portText(svc.value(QLatin1String("relay_port")));
            info.relayAddress = relayPort ? hostPort(relayIp.toString(), *relayPort)
                                          : normalizeServerAddress(relayIp.toString());
        }
        // The external port serves both the external IPv4 and the IPv6 address, while "port"
        // belongs to the LAN address. A reply with "port" 5000 and no "ext_port" gives LAN
        // host:5000 and external host:10000.
        const QString extPort = portText(svc.value(QLatin1String("ext_port"))).value_or(QStringLiteral("10000"));
        const QString lanPort = portText(svc.value(QLatin1String("port"))).value_or(QStringLiteral("10000"));
        // Qt's JSON getters give empty objects and texts for missing or mistyped values, so this
        // chain needs no checks in between and ends in an empty text.
        const QString extIp = s.value(QLatin1String("external")).toObject().value(QLatin1String("ip")).toString();
        if (!extIp.isEmpty())
            info.externalAddress = hostPort(extIp, extPort);
        const QJsonArray interfaces = s.value(QLatin1String("interface")).toArray();
        if (!interfaces.isEmpty()) {
            // Only the first interface is considered, for the LAN address and for IPv6 alike.
            const QJsonObject first = interfaces.first().toObject();
            const QString lanIp = first.value(QLatin1String("ip")).toString();
            if (!lanIp.isEmpty())
                info.lanAddress = hostPort(lanIp, lanPort);
            for (const QJsonValue &v6 : first.value(QLatin1String("ipv6")).toArray()) {
                const QJsonObject entry = v6.toObject();
                const QJsonValue type = entry.value(QLatin1String("addr_type"));
                // The isDouble() test matters: toInteger() gives 0 for a missing or non-numeric
                // type, which would otherwise pass as type 0.
                if (type.isDouble() && type.toInteger() == 0 && entry.value(QLatin1String("address")).isString()) {
                    info.externalIpv6Address = normalizeServerAddress(
                        QLatin1Char('[') + entry.value(QLatin1String("address")).toString() + QStringLiteral("]:")
                        + extPort);
                    // The first matching entry wins.
                    break;
                }
            }
        }
        info.controlHost = env.toObject().value(QLatin1String("control_host")).toString();
        return info;
    }
    const QJsonArray sites = reply.value(QLatin1String("sites")).toArray();
    // Only the first listed site is followed, and the result then carries nothing but nextSite.
    if (!sites.isEmpty() && sites.first().isString() && !sites.first().toString().isEmpty()) {
        QuickConnectServerInfo info;
        info.nextSite = sites.first().toString();
        return info;
    }
    return std::nullopt;
}

QCoro::Task<std::optional<QuickConnectServerInfo>> QuickConnectResolver::askRelay(QString host, QJsonObject body)
{
    QPointer<QuickConnectResolver> self(this);
    const QUrl url(QStringLiteral("https://") + host + QStringLiteral("/Serv.php"));
    // The host is tested by itself because a reply without a control host leads here with an empty
    // text.
    if (!url.isValid() || host.isEmpty()) {
        logError(kFailureText + QStringLiteral("无效的地址 ") + host);
        co_return std::nullopt;
    }
    const Result<QByteArray> reply = co_await m_post(url, body);
    // The resolver may have been destroyed during the request; nothing is logged in that case.
    if (!self)
        co_return std::nullopt;
    if (!reply) {
        logError(kFailureText + reply.failure().describe());
        co_return std::nullopt;
    }
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(reply.value(), &error);
    if (!doc.isObject()) {
        // A body can be valid JSON and still not an object, such as a list; the parser then has no
        // error text to offer.
        logError(kFailureText + (error.error != QJsonParseError::NoError ? error.errorString()
                                                                          : QStringLiteral("not a JSON object")));
        co_return std::nullopt;
    }
    co_return resolveQuickConnect(doc.object());
}

// Not a coroutine itself: it passes on askRelay()'s task, whose by-value parameters keep host and
// body alive. The relay host is read at the call, so setRelayHost() affects the next request and
// not one under way.
QCoro::Task<std::optional<QuickConnectServerInfo>> QuickConnectResolver::fetchQuickConnectServerInfo(QString id,
                                                                                                      QString site)
{
    QJsonObject body{{QStringLiteral("version"), QStringLiteral("1")},
                     {QStringLiteral("id"), QStringLiteral("dsm")},
                     {QStringLiteral("serverID"), id},
                     {QStringLiteral("get_ca_fingerprints"), true},
                     {QStringLiteral("command"), QStringLiteral("get_server_info")}};
    return askRelay(site.isEmpty() ? m_relayHost : site, std::move(body));
}

// The reply is read by the same rules as "get_server_info", so a tunnel address comes out only if
// the reply also names a connected server.
QCoro::Task<std::optional<QuickConnectServerInfo>> QuickConnectResolver::requestQuickConnectTunnel(QString id,
                                                                                                    QString controlHost)
{
    QJsonObject body{{QStringLiteral("command"), QStringLiteral("request_tunnel")},
                     {QStringLiteral("id"), QStringLiteral("dsm")},
                     {QStringLiteral("version"), QStringLiteral("1")},
                     {QStringLiteral("serverID"), id},
                     {QStringLiteral("platform"), QStringLiteral("Unknown")}};
    return askRelay(controlHost, std::move(body));
}

QCoro::Task<bool> QuickConnectResolver::probe(QString address)
{
    // An address the relay did not give cannot answer.
    if (address.isEmpty())
        co_return false;
    co_return co_await m_probe(address);
}

QCoro::Task<std::optional<QString>> QuickConnectResolver::chooseQuickConnectAddress(QString id)
{
    QPointer<QuickConnectResolver> self(this);
    std::optional<QuickConnectServerInfo> info = co_await fetchQuickConnectServerInfo(id);
    // self is tested first because the loop body calls a member. With a limit of 10 hops at most
    // 11 requests are sent. If the last reply is still a referral, its addresses are empty and no
    // probe succeeds.
    for (int hop = 0; self && info && info->nextSite && hop < maxSiteHops; ++hop)
        info = co_await fetchQuickConnectServerInfo(id, *info->nextSite);
    if (!self || !info)
        co_return std::nullopt;

    // All probes at once: tasks start running when created.
    std::vector<QCoro::Task<bool>> probes;
    // The order of these four calls fixes the indexes of answered[] below and must change together
    // with them.
    probes.push_back(probe(info->lanAddress));
    probes.push_back(probe(info->externalAddress));
    probes.push_back(probe(info->externalIpv6Address.value_or(QString())));
    probes.push_back(probe(info->relayAddress.value_or(QString())));
    bool answered[4] = {};
    // The tasks already run side by side, so waiting for them in turn takes about as long as the
    // slowest one. A quick relay answer still waits for the LAN probe, which keeps the preference
    // order intact.
    for (std::size_t i = 0; i < probes.size(); ++i)
        answered[i] = co_await probes[i];
    if (!self)
        co_return std::nullopt;

    if (answered[0]) {
        logDebug(QStringLiteral("使用内网地址"));
        co_return info->lanAddress;
    }
    if (answered[1]) {
        logDebug(QStringLiteral("使用外网地址"));
        co_return info->externalAddress;
    }
    if (answered[2]) {
        logDebug(QStringLiteral("使用外网 v6 地址"));
        // The optional holds a value here, since an absent address is probed as an empty text and
        // that gives false.
        co_return info->externalIpv6Address;
    }
    if (answered[3]) {
        logDebug(QStringLiteral("使用内网穿透地址"));
        co_return info->relayAddress;
    }
    // The relay already had a tunnel address and it did not answer, so no new tunnel is requested.
    if (info->relayAddress)
        co_return std::nullopt;

    logInfo(QStringLiteral("尝试开启内网穿透"));
    const std::optional<QuickConnectServerInfo> tunnel = co_await requestQuickConnectTunnel(id, info->controlHost);
    if (!self || !tunnel)
        co_return std::nullopt;
    // The new tunnel address is returned without a probe, and is empty if the reply named none.
    co_return tunnel->relayAddress;
}

} // namespace lumora
