/*
 * Holds the state and defaults that the server backends share: the login-info map, the HTTP client
 * settings, the ping rules and the answers for operations a kind lacks. The context's callbacks
 * may be unset, so their uses here test them first. Of the default operations, those that change
 * something on the server fail as unsupported, while the queries succeed with an empty value,
 * which a caller cannot tell from a real empty answer.
 */
#include "server/ServerApi.h"

#include "core/Clock.h"
#include "core/Log.h"
#include "server/http/HttpClient.h"
#include "server/http/HttpRequest.h"
#include "server/http/HttpResponse.h"
#include "server/http/RequestLogInterceptor.h"
#include "server/http/SecretMask.h"

namespace lumora {

ServerApi::ServerApi(ServerApiContext context, QObject *parent) : QObject(parent), m_context(std::move(context))
{
    // Assigned directly rather than through setLoginInfo(), so construction neither saves the map
    // back nor emits loginInfoChanged().
    if (m_context.loadLoginInfo)
        m_loginInfo = m_context.loadLoginInfo();
}

ServerApi::~ServerApi() = default;

QString ServerApi::transcodeFormat() const
{
    const QString format = m_context.transcodeFormat ? m_context.transcodeFormat() : QString();
    // A blank setting counts as unset; only this test trims, the format itself is returned as
    // configured.
    return format.trimmed().isEmpty() ? QStringLiteral("mp3") : format;
}

const Clock &ServerApi::clock() const
{
    return m_context.clock ? *m_context.clock : Clock::system();
}

void ServerApi::setLoginInfo(QVariantMap info, bool persist)
{
    m_loginInfo = std::move(info);
    // Saving comes before the signal, so a slot that reads the server configuration already finds
    // the new map there.
    if (persist && m_context.saveLoginInfo)
        m_context.saveLoginInfo(m_loginInfo);
    Q_EMIT loginInfoChanged();
}

Failure ServerApi::logFailure(const QString &prefix, const Failure &failure)
{
    // Prefix and description are joined before masking, so both are covered; the returned failure
    // stays unmasked.
    logError(maskSecretsInText(prefix + failure.describe()));
    return failure;
}

std::unique_ptr<HttpClient> ServerApi::newHttpClient() const
{
    using namespace std::chrono_literals;
    auto http = std::make_unique<HttpClient>(m_context.network);
    http->options().connectTimeout = 10s;
    http->options().receiveTimeout = replySilenceTimeout;
    // The interceptor belongs to the client it points to, hence a raw pointer. Returning the
    // unique_ptr moves ownership but not the object, so the pointer stays valid.
    HttpClient *client = http.get();
    http->addInterceptor(
        std::make_shared<RequestLogInterceptor>([client](const HttpRequest &r) { return client->resolve(r); }));
    return http;
}

void ServerApi::setPingTimeouts(HttpRequest &request)
{
    using namespace std::chrono_literals;
    request.connectTimeout = 1s;
    request.sendTimeout = 3s;
    request.receiveTimeout = 3s;
}

Status ServerApi::pingStatus(const Result<HttpResponse> &reply)
{
    if (!reply)
        return logFailure(QStringLiteral("ping error: "), reply.failure());
    // Anything but 200 fails, even another success status such as 204.
    if (reply->status != 200)
        return logFailure(QStringLiteral("ping error: "),
                          Failure::httpStatus(reply->status, QStringLiteral("HTTP %1").arg(reply->status)));
    return Status();
}

QCoro::Task<Status> ServerApi::star(std::optional<QString>)
{
    co_return Failure::unsupported(QStringLiteral("star"));
}

QCoro::Task<Status> ServerApi::unstar(std::optional<QString>)
{
    co_return Failure::unsupported(QStringLiteral("unstar"));
}

QCoro::Task<Result<QList<Song>>> ServerApi::getStarredSongs()
{
    co_return QList<Song>();
}

QCoro::Task<Result<QList<LyricResult>>> ServerApi::getLyrics(LyricQuery)
{
    co_return QList<LyricResult>();
}

QCoro::Task<Result<std::optional<ArtistInfo>>> ServerApi::getArtistInfo(QString)
{
    co_return std::optional<ArtistInfo>();
}

QCoro::Task<Result<QList<Song>>> ServerApi::getSimilarSongs(QString, int)
{
    co_return QList<Song>();
}

QCoro::Task<Result<QList<Song>>> ServerApi::getTopSongs(QString, int)
{
    co_return QList<Song>();
}

QCoro::Task<Status> ServerApi::scrobble(QString, qint64, bool)
{
    co_return Failure::unsupported(QStringLiteral("scrobble"));
}

QCoro::Task<Status> ServerApi::deleteSongs(QStringList)
{
    co_return Failure::unsupported(QStringLiteral("deleteSongs"));
}

} // namespace lumora
