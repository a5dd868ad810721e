#pragma once

#include "core/library/CoverArtRequest.h"
#include "core/settings/CustomApiSettings.h"
#include "server/customapi/CoverFileCache.h"
#include "server/http/HttpHeaders.h"

#include <QCoroTask>
#include <QStringList>

#include <functional>
#include <optional>

namespace lumora {

class HttpClient;
class ServerApi;

// The cover URL that was used and the downloaded file; both empty when no
// source gave an image.
struct CoverArtResult {
    std::optional<QString> url;
    std::optional<QString> file;
    bool operator==(const CoverArtResult &) const = default;
};

// Covers of songs, albums and artists, from the server or from the cover URL
// of the user's custom API, in the order the settings prefer, through the
// cover file cache. Replies that are not images (text, HTML, JSON) are
// refused.
class CoverArtClient {
public:
    static QStringList rejectedEndings() { return {QStringLiteral(".txt"), QStringLiteral(".html"), QStringLiteral(".json")}; }

    CoverArtClient(CoverFileCache &cache, HttpClient &http, std::function<CustomApiSettings()> settings,
                   std::function<ServerApi *()> backend);

    QCoro::Task<CoverArtResult> fetchCoverArt(CoverArtRequest request, bool refresh = false);

    // One cover file: resolves redirects first when asked, fetches through
    // the cache (dropping the cached entry first with `refresh`), and tries
    // once more when the file is not an image. Nothing on any error (logged).
    QCoro::Task<std::optional<QString>> downloadCoverFile(HttpHeaders headers, QStringList rejected, QString url,
                                                          bool resolveRedirect = false, bool refresh = false);

    // The custom API's cover address for a request: the cover URL without a
    // trailing "/", "?artist=", then "&album=" (albums, songs) and "&title=" (songs).
    static QString customCoverUrl(const QString &coverUrl, const CoverArtRequest &request);

private:
    CoverFileCache &m_cache;
    HttpClient &m_http;
    std::function<CustomApiSettings()> m_settings;
    std::function<ServerApi *()> m_backend;
};

} // namespace lumora
