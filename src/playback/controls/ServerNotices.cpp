/*
 * Asks the server about the coming song and records finished plays. The first notice is a
 * coroutine that answers at once when no request is needed, and otherwise judges readiness from
 * the reply's content-length. The second sends a scrobble and updates the local row. Both fetch
 * the server interface through m_currentApi at the time of use and cope with getting none.
 */
#include "playback/controls/ServerNotices.h"

#include "core/Log.h"
#include "core/db/LocalLibraryQueries.h"
#include "playback/PlayerController.h"
#include "server/ServerApi.h"
#include "server/http/HttpClient.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace lumora {

// Keeps scheme, host and path of each address and drops everything from the first ? or # up to the
// next whitespace.
QString withoutUrlQueries(const QString &text)
{
    static const QRegularExpression query(QStringLiteral("(\\b[a-zA-Z][a-zA-Z0-9+.-]*://[^\\s?#]*)[?#]\\S*"));
    QString out = text;
    out.replace(query, QStringLiteral("\\1"));
    return out;
}

ServerNotices::ServerNotices(HttpClient &http, PlayerController &player, LocalLibraryQueries &library,
                             std::function<ServerApi *()> currentApi, QObject *parent)
    : QObject(parent), m_http(http), m_player(player), m_library(library), m_currentApi(std::move(currentApi))
{
}

// The track is taken by value because the coroutine can outlive the caller's argument.
QCoro::Task<bool> ServerNotices::notifyServerOfUpcomingSong(std::optional<PlayableTrack> track)
{
    if (!track)
        co_return true;
    const StreamContext context = m_player.streamContext();
    const QFileInfo cached(track->cachePath(context));
    // An empty cache file does not count as a cached song.
    if (cached.isFile() && cached.size() > 0)
        co_return true;
    const QString url = track->streamUrl(context);
    if (url.contains(QLatin1String("format=raw")))
        co_return true;

    logDetail(QStringLiteral("通知歌曲：") + track->title);
    HttpRequest request;
    // HEAD brings the headers without the audio itself.
    request.method = "HEAD";
    request.path = url;
    if (ServerApi *api = m_currentApi ? m_currentApi() : nullptr) {
        const QMap<QString, QString> headers = api->requestHeaders();
        for (auto it = headers.cbegin(); it != headers.cend(); ++it)
            request.headers.set(it.key().toUtf8(), it.value().toUtf8());
    }
    const Result<HttpResponse> reply = co_await m_http.send(request);
    if (!reply) {
        logError(QStringLiteral("通知歌曲失败：") + withoutUrlQueries(reply.failure().describe()));
        co_return true;
    }
    int lines = 0;
    // A reply without the header keeps "-1", which parses and so ends in false: not ready. "5120"
    // gives true, "0" gives false.
    QByteArray value = "-1";
    for (const auto &[name, v] : reply.value().headers.entries())
        if (name.compare("content-length", Qt::CaseInsensitive) == 0) {
            ++lines;
            value = v.trimmed();
        }
    bool ok = false;
    const qint64 length = value.toLongLong(&ok);
    // Repeated headers or a non-number are treated as a failure and so answer true; the log shows
    // at most 40 bytes of the value.
    if (lines > 1 || !ok) {
        logError(QStringLiteral("通知歌曲失败：content-length 无效：%1").arg(QString::fromLatin1(value.left(40))));
        co_return true;
    }
    co_return length >= 1;
}

void ServerNotices::reportPlayToServer(const QString &songId, const QDateTime &startTime)
{
    // A song the local library does not hold is neither scrobbled nor counted.
    std::optional<Song> song = m_library.loadSongById(songId);
    if (!song)
        return;
    if (ServerApi *api = m_currentApi ? m_currentApi() : nullptr)
        api->scrobble(songId, startTime.toMSecsSinceEpoch(), true); // not awaited: the count is ours either way
    song->lastPlayTime = startTime;
    song->playCount += 1;
    m_library.updateSongRow(*song);
    Q_EMIT libraryDataChanged();
}

} // namespace lumora
