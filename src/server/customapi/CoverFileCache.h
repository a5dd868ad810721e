#pragma once

#include "core/Enums.h"
#include "core/Result.h"
#include "server/http/HttpHeaders.h"

#include <QCoroTask>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

namespace lumora {

struct AppPaths;
class Clock;
class HttpClient;

// Downloaded covers on disk, one file per cover URL. The entry key is the
// URL's stable key (an AudioStation session id does not make a new entry);
// the file name is the key's digest with an ending from the reply's content
// type, so nothing of the URL reaches the file system. An entry older than
// the maximum age is fetched again.
class CoverFileCache {
public:
    static constexpr std::chrono::hours defaultMaxAge{24 * 30};

    CoverFileCache(QString folder, HttpClient &http, const Clock &clock, std::function<ServerKind()> currentKind,
                   std::chrono::hours maxAge = defaultMaxAge);

    // The app's cover cache: "assets" joined with "orv_caches" below the cache root.
    static QString defaultFolder(const AppPaths &paths);

    QString folder() const { return m_folder; }
    // The entry of `url` when there is a fresh one.
    std::optional<QString> cachedFile(const QString &url) const;
    // The entry of `url`, downloaded (with `headers`) when missing or stale.
    // With `force` the file is downloaded again even when cached; the cached
    // one is replaced only once the new one has arrived.
    QCoro::Task<Result<QString>> getFile(QString url, HttpHeaders headers, bool force = false);
    void removeFile(const QString &url);

    // "jpg" for image/jpeg, "html" for text/html, ...; the URL's own ending
    // when the type says nothing.
    static QString endingFor(const QByteArray &contentType, const QString &url);

private:
    QString entryBaseName(const QString &url) const;
    std::optional<QString> anyFile(const QString &url) const;

    QString m_folder;
    HttpClient &m_http;
    const Clock &m_clock;
    std::function<ServerKind()> m_currentKind;
    std::chrono::hours m_maxAge;
};

} // namespace lumora
