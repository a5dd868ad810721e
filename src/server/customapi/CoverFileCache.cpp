/*
 * Keeps downloaded covers as files in one folder and decides when a stored one may still be used.
 * Lookup, age check and removal all start from the same digest of the URL and leave the ending
 * open, because the ending is known only once a reply has come. getFile() ties them together: it
 * answers from disk when it can, otherwise downloads, clears the old entry and writes the new one.
 */
#include "server/customapi/CoverFileCache.h"

#include "core/AppPaths.h"
#include "core/Clock.h"
#include "server/ServerHelpers.h"
#include "server/http/HttpClient.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

namespace lumora {

CoverFileCache::CoverFileCache(QString folder, HttpClient &http, const Clock &clock,
                               std::function<ServerKind()> currentKind, std::chrono::hours maxAge)
    : m_folder(std::move(folder)), m_http(http), m_clock(clock), m_currentKind(std::move(currentKind)),
      m_maxAge(maxAge)
{
}

QString CoverFileCache::defaultFolder(const AppPaths &paths)
{
    return QDir(paths.cacheRoot).filePath(QStringLiteral("assets/orv_caches"));
}

QString CoverFileCache::entryBaseName(const QString &url) const
{
    // The kind is asked for on each call, since the stable key depends on it; without a callback
    // the key is built as for subsonic.
    const ServerKind kind = m_currentKind ? m_currentKind() : ServerKind::subsonic;
    return md5Hex(stableUrlKey(url, kind));
}

QString CoverFileCache::endingFor(const QByteArray &contentType, const QString &url)
{
    const QByteArray type = contentType.split(';').first().trimmed().toLower();
    static const QList<QPair<QByteArray, QString>> known = {
        {"image/jpeg", QStringLiteral("jpg")}, {"image/jpg", QStringLiteral("jpg")},
        {"image/png", QStringLiteral("png")},  {"image/gif", QStringLiteral("gif")},
        {"image/webp", QStringLiteral("webp")}, {"image/bmp", QStringLiteral("bmp")},
        {"image/svg+xml", QStringLiteral("svg")}, {"text/html", QStringLiteral("html")},
        {"application/json", QStringLiteral("json")}, {"text/plain", QStringLiteral("txt")},
    };
    for (const auto &[name, ending] : known)
        if (type == name)
            return ending;
    if (type.startsWith("text/"))
        return QStringLiteral("txt");
    // Only the path is matched, so a query cannot hide the ending: /a/Cover.PNG?size=300 gives
    // png, and a path without a suffix of one to five letters or digits falls through to img.
    static const QRegularExpression suffix(QStringLiteral("\\.([A-Za-z0-9]{1,5})$"));
    const auto m = suffix.match(QUrl(url).path());
    if (m.hasMatch())
        return m.captured(1).toLower();
    return QStringLiteral("img");
}

std::optional<QString> CoverFileCache::anyFile(const QString &url) const
{
    const QDir dir(m_folder);
    const QStringList found = dir.entryList({entryBaseName(url) + QStringLiteral(".*")}, QDir::Files);
    if (found.isEmpty())
        return std::nullopt;
    return dir.filePath(found.first());
}

std::optional<QString> CoverFileCache::cachedFile(const QString &url) const
{
    const auto file = anyFile(url);
    if (!file)
        return std::nullopt;
    const QDateTime changed = QFileInfo(*file).lastModified();
    const qint64 ageSeconds = changed.secsTo(m_clock.now());
    // With the default of 720 hours the limit is 2592000 seconds; an entry of exactly that age
    // still counts as fresh.
    if (ageSeconds > std::chrono::duration_cast<std::chrono::seconds>(m_maxAge).count())
        return std::nullopt;
    return file;
}

void CoverFileCache::removeFile(const QString &url)
{
    // One URL can have files with different endings, so this repeats until none is left; the break
    // after a failed delete keeps it from looping forever.
    while (const auto file = anyFile(url))
        if (!QFile::remove(*file))
            break;
}

QCoro::Task<Result<QString>> CoverFileCache::getFile(QString url, HttpHeaders headers, bool force)
{
    if (!force)
        if (const auto fresh = cachedFile(url))
            co_return *fresh;
    HttpRequest request = HttpRequest::get(url);
    request.headers = std::move(headers);
    auto replyTask = m_http.send(std::move(request));
    auto reply = co_await replyTask;
    if (!reply)
        co_return reply.failure();
    if (reply->body.isEmpty())
        co_return Failure::malformed(QStringLiteral("封面文件为空"));
    if (!QDir().mkpath(m_folder))
        co_return Failure::io(QStringLiteral("无法创建封面缓存目录"));
    removeFile(url); // a stale entry may have another ending
    // The base name comes from the requested URL, but the ending from the address that finally
    // answered, which can differ after a redirect.
    const QString path =
        QDir(m_folder).filePath(entryBaseName(url) + QLatin1Char('.') + endingFor(reply->contentType(), reply->url.toString()));
    // QSaveFile writes to a temporary file and renames it in commit(), so a failed write leaves no
    // half cover under the final name.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(reply->body) != reply->body.size() || !file.commit())
        co_return Failure::io(QStringLiteral("封面文件写入失败: ") + file.errorString());
    co_return path;
}

} // namespace lumora
