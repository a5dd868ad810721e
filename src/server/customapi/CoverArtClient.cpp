/*
 * Finds a cover for an album, song or artist and gives back its address and the local file.
 * fetchCoverArt builds up to two sources, the current server backend and the user's custom cover
 * address, and orders them by the settings. It then hands them one after the other to
 * downloadCoverFile, which goes through the shared CoverFileCache, until one yields a usable file.
 * A failing source is logged and passed over, so the caller sees an empty result only when no
 * source delivers.
 */
#include "server/customapi/CoverArtClient.h"

#include "core/Log.h"
#include "server/ServerApi.h"
#include "server/ServerHelpers.h"
#include "server/http/HttpClient.h"
#include "server/http/SecretMask.h"

#include <QUrl>

namespace lumora {

namespace {

const QByteArray kDesktopUserAgent =
    "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/120.0.0.0 Safari/537.36";


// Credentials are for the host that was asked, never for one it sends us on to.
HttpHeaders withoutSecrets(const HttpHeaders &headers)
{
    HttpHeaders out;
    for (const auto &[name, value] : headers.entries())
        if (!isSecretHeader(name))
            out.add(name, value);
    return out;
}

// Compares without regard to case, so "cover.TXT" matches the ending ".txt".
bool hasEnding(const QString &file, const QStringList &endings)
{
    for (const QString &e : endings)
        if (file.endsWith(e, Qt::CaseInsensitive))
            return true;
    return false;
}

} // namespace

// The cache and the HTTP client are held by reference and must outlive this object and its running
// downloads. Settings and backend are functions, asked anew on each fetch, so a change applies
// from the next cover on.
CoverArtClient::CoverArtClient(CoverFileCache &cache, HttpClient &http, std::function<CustomApiSettings()> settings,
                               std::function<ServerApi *()> backend)
    : m_cache(cache), m_http(http), m_settings(std::move(settings)), m_backend(std::move(backend))
{
}

QString CoverArtClient::customCoverUrl(const QString &coverUrl, const CoverArtRequest &request)
{
    // Trailing slashes go before the query is added: "cover//" becomes "cover?artist=...". An
    // artist request carries the artist alone, an album request adds the album, and a song request
    // adds album and title. A missing value is sent empty.
    QString url = coverUrl;
    while (url.endsWith(QLatin1Char('/')))
        url.chop(1);
    // Encoding keeps a name such as "R&B" in one piece; a raw "&" would start a new parameter.
    url += QStringLiteral("?artist=") + encodeQueryComponent(request.artist.value_or(QString()));
    if (request.type == ItemType::album || request.type == ItemType::song)
        url += QStringLiteral("&album=") + encodeQueryComponent(request.album.value_or(QString()));
    if (request.type == ItemType::song)
        url += QStringLiteral("&title=") + encodeQueryComponent(request.title.value_or(QString()));
    return url;
}

QCoro::Task<std::optional<QString>> CoverArtClient::downloadCoverFile(HttpHeaders headers, QStringList rejected,
                                                                      QString url, bool resolveRedirect, bool refresh)
{
    QString target = url;
    if (resolveRedirect) {
        HttpRequest head = HttpRequest::get(url);
        head.method = "HEAD";
        head.headers = headers;
        // Only the final address matters here, so an error status for the HEAD request is no
        // obstacle. If the request itself fails, the original address is used.
        head.acceptAnyStatus = true;
        auto replyTask = m_http.send(std::move(head));
        auto reply = co_await replyTask;
        // The client follows the redirects (dropping credentials on the way
        // out of the origin); where it ended is the cover's address.
        if (reply && reply->url.isValid())
            target = reply->url.toString();
    }
    // Has to come after the redirect is resolved and before the download, because the download
    // goes straight to the target with these headers.
    if (!sameOrigin(QUrl(url), QUrl(target)))
        headers = withoutSecrets(headers);
    // The second round is only for a file with a rejected ending: it is removed from the cache
    // first, so the next getFile cannot return the same copy. A failed download ends the loop at
    // once.
    for (int attempt = 0; attempt < 2; ++attempt) {
        // A forced refresh keeps the cached cover until a new one has arrived.
        auto fileTask = m_cache.getFile(target, headers, refresh);
        auto file = co_await fileTask;
        if (!file) {
            logWarning(QStringLiteral("封面下载失败：") + maskSecretsInText(file.failure().describe()));
            // The kept cover must pass the same ending test as a new one.
            if (refresh)
                if (const auto kept = m_cache.cachedFile(target); kept && !hasEnding(*kept, rejected))
                    co_return *kept;
            co_return std::nullopt;
        }
        if (!hasEnding(*file, rejected))
            co_return *file;
        m_cache.removeFile(target);
        if (attempt == 1) {
            logWarning(QStringLiteral("封面格式有误：") + *file);
            logWarning(QStringLiteral("封面地址：") + maskedUrl(QUrl(target)));
            logWarning(QStringLiteral("验证信息：") + maskedHeaders(headers));
        }
    }
    co_return std::nullopt;
}

QCoro::Task<CoverArtResult> CoverArtClient::fetchCoverArt(CoverArtRequest request, bool refresh)
{
    const CustomApiSettings settings = m_settings ? m_settings() : CustomApiSettings();
    const QString coverBase = settings.coverUrl.value_or(QString());
    const bool customAvailable = !isNullOrBlank(coverBase);
    // With no custom address the server comes first whatever the preference says.
    const bool serverFirst = settings.preferServerApi || !customAvailable;

    struct Source {
        QString url;
        HttpHeaders headers;
        bool resolveRedirect = false;
    };
    std::optional<Source> server;
    // The backend pointer is used only up to here, before the first co_await, so a backend
    // replaced during the download does no harm to this fetch.
    if (ServerApi *api = m_backend ? m_backend() : nullptr) {
        const QString type = request.type == ItemType::artist ? QStringLiteral("artist")
                             : request.type == ItemType::song ? QStringLiteral("getsongcover")
                                                              : QStringLiteral("cover");
        Source s;
        s.url = api->coverUrl(request.id, request.album.value_or(QString()), request.artist.value_or(QString()), type);
        const QMap<QString, QString> headers = api->coverHeaders();
        for (auto it = headers.cbegin(); it != headers.cend(); ++it)
            s.headers.set(it.key().toUtf8(), it.value().toUtf8());
        if (!s.url.isEmpty())
            server = s;
    }
    std::optional<Source> custom;
    if (customAvailable) {
        Source s;
        s.url = customCoverUrl(coverBase, request);
        if (!isNullOrBlank(settings.authentication))
            s.headers.set("Authorization", settings.authentication->toUtf8());
        s.headers.set("User-Agent", kDesktopUserAgent);
        // Only the custom source has its redirects resolved beforehand; the server's address goes
        // to the cache as it is.
        s.resolveRedirect = true;
        custom = s;
    }

    QList<Source> order;
    if (serverFirst) {
        if (server)
            order << *server;
        if (custom)
            order << *custom;
    } else {
        if (custom)
            order << *custom;
        if (server)
            order << *server;
    }
    for (const Source &source : std::as_const(order)) {
        auto fileTask =
            downloadCoverFile(source.headers, rejectedEndings(), source.url, source.resolveRedirect, refresh);
        auto file = co_await fileTask;
        // The result carries the address that was asked, not the one a redirect led to.
        if (file)
            co_return CoverArtResult{source.url, *file};
    }
    co_return CoverArtResult{};
}

} // namespace lumora
