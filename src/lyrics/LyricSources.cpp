/*
 * Finds lyrics through the user's custom API or the active server, and stores the lyric that gets
 * chosen. fetchSongLyrics tries one source and, when its first lyric is blank, turns to the other;
 * the free functions build the requests and read the replies without needing the object.
 * saveSongLyrics works in a fixed order: playing track, database row, settings event and dialog,
 * then the optional confirmation. The object may be destroyed while a coroutine is suspended, so
 * members are touched after a co_await only once a QPointer to it has been checked.
 */
#include "lyrics/LyricSources.h"

#include "core/Log.h"
#include "core/Texts.h"
#include "core/settings/OrderedJson.h"
#include "lyrics/Lrc.h"
#include "lyrics/LyricPlayerPort.h"
#include "lyrics/LyricSongStore.h"
#include "lyrics/LyricToaster.h"
#include "playback/PlayableTrack.h"
#include "server/ServerHelpers.h"
#include "server/http/HttpClient.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>

namespace lumora {

namespace {

// Only the first result counts: a list whose first lyric is blank is treated as blank even if a
// later entry has text, and that sends fetchSongLyrics to its other source.
bool firstLyricBlank(const QList<LyricResult> &results)
{
    return results.isEmpty() || isNullOrBlank(results.first().lyric);
}

} // namespace

QList<LyricResult> readCustomLyricsReply(const HttpResponse &reply, const CustomLyricRequest &request)
{
    // Stands in for the id of an entry that has none, or whose id is not a string: with "id": 7
    // the entry gets the song's path instead.
    const QString fallbackId = request.path.value_or(QString());
    // Lower-cased and matched as a substring, so "Application/JSON; charset=utf-8" also takes the
    // JSON way.
    if (!reply.contentType().toLower().contains("application/json"))
        return {LyricResult{request.title, request.artist, fallbackId, QString::fromUtf8(reply.body)}};

    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(reply.body, &error);
    // A single object at the top level is refused too; the list brackets are needed even for one
    // lyric.
    if (error.error != QJsonParseError::NoError || !doc.isArray()) {
        logError(QStringLiteral("获取歌词失败：") + QStringLiteral("reply is not a JSON list (%1)")
                     .arg(error.error != QJsonParseError::NoError ? error.errorString() : QStringLiteral("not a list")));
        return {};
    }
    QList<LyricResult> results;
    for (const QJsonValue &v : doc.array()) {
        const QJsonObject o = v.toObject();
        // One bad entry discards the whole reply: if the third of three lacks lyrics, the two
        // already read are dropped as well. Empty strings pass, since only the type is checked.
        if (!v.isObject() || !o.value(QLatin1String("title")).isString() || !o.value(QLatin1String("artist")).isString()
            || !o.value(QLatin1String("lyrics")).isString()) {
            logError(QStringLiteral("获取歌词失败：") + QStringLiteral("an entry lacks a text title, artist or lyrics"));
            return {};
        }
        const QJsonValue id = o.value(QLatin1String("id"));
        results.append(LyricResult{o.value(QLatin1String("title")).toString(), o.value(QLatin1String("artist")).toString(),
                                   id.isString() ? id.toString() : fallbackId,
                                   o.value(QLatin1String("lyrics")).toString()});
    }
    return results;
}

HttpRequest customLyricsRequest(const CustomLyricRequest &request)
{
    QueryItems query;
    query.append({QStringLiteral("title"), request.title});
    query.append({QStringLiteral("artist"), request.artist});
    query.append({QStringLiteral("album"), request.album});
    query.append({QStringLiteral("offset"), QStringLiteral("0")});
    query.append({QStringLiteral("limit"), QString::number(request.count)});
    // A blank path is left out like a missing one, so the API never sees an empty "path"
    // parameter.
    if (!isNullOrBlank(request.path))
        query.append({QStringLiteral("path"), *request.path});
    query.append({QStringLiteral("duration"), QString::number(request.durationSeconds)});
    HttpRequest r = HttpRequest::get(request.url, query);
    if (!isNullOrBlank(request.authorization))
        r.headers.set("Authorization", request.authorization->toUtf8());
    return r;
}

HttpRequest lyricConfirmationRequest(const LyricConfirmation &c)
{
    OrderedJson body;
    body.add(QStringLiteral("title"), c.title)
        .add(QStringLiteral("artist"), c.artist)
        .add(QStringLiteral("album"), c.album)
        .add(QStringLiteral("lyrics"), c.lyrics)
        .add(QStringLiteral("path"), c.path);
    // Tested for presence, not for content: an id that is set but empty is still sent as "".
    if (c.lyricsId)
        body.add(QStringLiteral("lyricsId"), *c.lyricsId);
    return HttpRequest::withBody("POST", c.url, body.toText(), "application/json");
}

// Requests are built outside the coroutines: braced temporaries inside a
// co_await expression are miscompiled by GCC 12.
QCoro::Task<QList<LyricResult>> fetchCustomLyrics(HttpClient &http, CustomLyricRequest request)
{
    HttpRequest r = customLyricsRequest(request);
    const Result<HttpResponse> reply = co_await http.send(std::move(r));
    if (!reply) {
        logError(QStringLiteral("获取歌词失败：") + reply.failure().describe());
        co_return QList<LyricResult>();
    }
    // The request was taken by value, so it lives in the coroutine frame and can still be read
    // after the wait.
    co_return readCustomLyricsReply(reply.value(), request);
}

// The reply's body is not read: any reply that arrives as a value counts as confirmed.
QCoro::Task<bool> confirmLyricsWithCustomApi(HttpClient &http, LyricConfirmation c)
{
    HttpRequest r = lyricConfirmationRequest(c);
    const Result<HttpResponse> reply = co_await http.send(std::move(r));
    if (!reply) {
        logError(QStringLiteral("歌词确认失败：") + reply.failure().describe());
        co_return false;
    }
    logInfo(QStringLiteral("歌词确认成功"));
    co_return true;
}

LyricSources::LyricSources(Dependencies deps, QObject *parent) : QObject(parent), m_deps(std::move(deps)) {}

QString LyricSources::noLyricsText() { return pickText("暂无歌词", "No lyrics"); }

// The reference parameters are copied into the query before the wait, and fetchSongLyrics awaits
// the task at once, so its own locals outlive them.
QCoro::Task<QList<LyricResult>> LyricSources::askServer(const Song &song, const QString &title, const QString &artist,
                                                         int count)
{
    // The backend logs its own failures; here a failure is "nothing found".
    LyricQuery query;
    query.songId = song.id;
    query.title = title;
    query.artist = artist;
    query.mediaSourceId = song.mediaSourceId.value_or(QString());
    query.count = count;
    const Result<QList<LyricResult>> answer = co_await m_deps.serverLyrics(query);
    co_return answer.valueOr({});
}

QCoro::Task<QList<LyricResult>> LyricSources::askCustom(const Song &song, const QString &title, const QString &artist,
                                                         int count, const CustomApiSettings &settings)
{
    CustomLyricRequest request;
    request.album = song.album;
    request.artist = artist;
    request.authorization = settings.authentication;
    request.durationSeconds = song.duration;
    request.count = count;
    request.path = song.path;
    request.title = title;
    // fetchSongLyrics comes here only when the address is not blank, so the empty fallback merely
    // satisfies the type.
    request.url = settings.lyricUrl.value_or(QString());
    QList<LyricResult> results = co_await fetchCustomLyrics(m_deps.http, request);
    co_return results;
}

QCoro::Task<LyricSearchAnswer> LyricSources::fetchSongLyrics(Song song, std::optional<QString> title,
                                                             std::optional<QString> artist,
                                                             std::optional<ApiSource> source, int count)
{
    if (!m_deps.isOnlineAvailable())
        co_return LyricSearchAnswer{ApiSource::none, {}};
    const CustomApiSettings settings = m_deps.customApi();
    const bool hasCustom = !isNullOrBlank(settings.lyricUrl);
    ApiSource chosen = ApiSource::server;
    // The caller's source matters only when a custom address is set; without one the server is
    // asked, whatever was passed. With an address, no source and preferServerApi off, the custom
    // API goes first. A source of none takes the server path below.
    if (hasCustom)
        chosen = source ? *source : (settings.preferServerApi ? ApiSource::server : ApiSource::custom);
    const QString t = title.value_or(song.title);
    const QString a = artist.value_or(song.artist);
    // Taken before the first wait; the second request goes through m_deps and must not start on a
    // destroyed object.
    QPointer<LyricSources> self(this);

    if (chosen == ApiSource::custom) {
        QList<LyricResult> custom = co_await askCustom(song, t, a, count, settings);
        if (!self)
            co_return LyricSearchAnswer{};
        if (!firstLyricBlank(custom))
            co_return LyricSearchAnswer{ApiSource::custom, custom};
        // The server's answer is final here and is labelled server even when it is empty. No check
        // of self follows, because only locals are used from here on.
        QList<LyricResult> server = co_await askServer(song, t, a, count);
        co_return LyricSearchAnswer{ApiSource::server, server};
    }

    QList<LyricResult> server = co_await askServer(song, t, a, count);
    if (!self)
        co_return LyricSearchAnswer{};
    // An explicitly requested server still falls back to the custom API. The server's results are
    // then dropped and the answer is labelled custom, even if that list is empty too.
    if (firstLyricBlank(server) && hasCustom) {
        QList<LyricResult> custom = co_await askCustom(song, t, a, count, settings);
        co_return LyricSearchAnswer{ApiSource::custom, custom};
    }
    co_return LyricSearchAnswer{ApiSource::server, server};
}

// Reads the row, changes one column and writes it back. Failures are logged and not returned, so
// the caller carries on either way.
QCoro::Task<> LyricSources::storeSavedLyrics(QString songId, QString lyrics)
{
    QPointer<LyricSources> self(this);
    const Result<std::optional<Song>> song = co_await m_deps.store.loadSongById(songId);
    if (!self)
        co_return;
    if (!song) {
        logError(QStringLiteral("保存歌词失败：") + song.failure().describe());
        co_return;
    }
    // A song without a row in the library has nowhere to keep the lyric; this ends quietly and is
    // not an error.
    if (!song.value())
        co_return;
    // Starts from the existing local columns, because saving replaces the row: a fresh
    // LocalSongInfo would lose what the song already had there.
    LocalSongInfo info = song.value()->localInfo.value_or(LocalSongInfo(songId));
    info.id = songId;
    info.savedLyrics = lyrics;
    // Added to the flags already set, so the save covers the lyric along with the columns that
    // were loaded.
    info.knownColumns |= LocalSongInfo::SavedLyrics;
    const Status saved = co_await m_deps.store.saveLocalSongInfo(info);
    if (!saved)
        logError(QStringLiteral("保存歌词失败：") + saved.failure().describe());
}

QCoro::Task<> LyricSources::saveSongLyrics(PlayableTrack track, std::optional<QString> lyrics,
                                           std::optional<QString> lyricsId)
{
    // Only a missing lyric becomes the "No lyrics" text; an empty string that was passed in stays
    // empty.
    const QString text = lyrics.value_or(noLyricsText());
    const bool ignoreEmpty = m_deps.ignoreEmptyLine();
    // The playing track shows the choice at once; everything below only
    // stores and reports it.
    const auto parsed = splitLrcTranslation(text, ignoreEmpty).toPair();
    m_deps.player.updateCurrentTrack(track.id, [&](PlayableTrack &t) {
        t.lyricText = text;
        t.parsedLyrics = parsed;
    });
    const QString songId = track.id;
    // Filled by position, and most members are strings: reordering LyricConfirmation would swap
    // values without a compile error. The lyric is sent as given, so a missing one goes out empty
    // and not as the "No lyrics" text. The address is filled in later.
    const LyricConfirmation confirmation{track.album, track.artist, lyrics.value_or(QString()), lyricsId,
                                         track.path, track.title, QString()};
    QPointer<LyricSources> self(this);

    co_await storeSavedLyrics(songId, text);
    if (!self)
        co_return;

    // Posted after the store has been written, so listeners that reload find the new lyric.
    m_deps.postSettingsChanged();
    if (m_deps.closeDialog.available("closeDialog"))
        m_deps.closeDialog();

    // Read after the wait, so a confirm address changed in the meantime is the one used.
    const CustomApiSettings settings = m_deps.customApi();
    if (isNullOrBlank(settings.lyricConfirmUrl))
        co_return;
    LyricConfirmation c = confirmation;
    c.url = *settings.lyricConfirmUrl;
    const bool confirmed = co_await confirmLyricsWithCustomApi(m_deps.http, c);
    if (!self)
        co_return;
    // The lyric is already stored by now; a failed confirmation shows a toast but undoes nothing.
    if (!confirmed)
        m_deps.toaster.showError(pickText("歌词确认异常", "Confirmation Failed"));
}

} // namespace lumora
