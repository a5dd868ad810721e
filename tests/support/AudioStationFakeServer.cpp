/*
 * Plays the HTTP side of a Synology Audio Station for tests, answering from lists and settings
 * held in memory. A request enters at dispatch, which merges its query and form fields, checks
 * that the path belongs to the named API, lets the API query and the login through without a
 * session, and demands the current session id for the rest. Song and playlist calls then go to
 * their own handlers. Changes made through the playlist calls stay in the shared lists, so later
 * requests see them. Refusals are JSON replies with an error code, apart from a few plain HTTP
 * failures.
 */
#include "support/AudioStationFakeServer.h"

#include <QJsonDocument>

namespace lumora::test {

namespace {

FakeResponse ok(const QJsonObject &data = {})
{
    return FakeResponse::json(QJsonDocument(QJsonObject{{QStringLiteral("success"), true},
                                                        {QStringLiteral("data"), data}})
                                  .toJson(QJsonDocument::Compact));
}

// The extra fields land inside the error object beside the code, not at the top level of the
// reply; the login uses this for its second step.
FakeResponse error(int code, const QJsonObject &extra = {})
{
    QJsonObject err{{QStringLiteral("code"), code}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        err.insert(it.key(), it.value());
    return FakeResponse::json(QJsonDocument(QJsonObject{{QStringLiteral("success"), false},
                                                        {QStringLiteral("error"), err}})
                                  .toJson(QJsonDocument::Compact));
}

// A missing field gives an empty string, and toInt then makes it 0, so callers that must tell
// missing from 0 use hasQueryItem.
QString value(const QUrlQuery &f, const QString &key)
{
    return f.queryItemValue(key, QUrl::FullyDecoded);
}

// Cuts one page out of the list. Here a limit of -1 means no limit, and a cap of 0 or less means
// no cap. With 10 items, offset 8 and limit 5 give the last two; a limit of 500 with a cap of 100
// gives at most 100; a limit of 0 gives an empty page.
QJsonArray slice(const QList<QJsonObject> &items, const QUrlQuery &f, int cap = -1)
{
    const int offset = std::max(0, value(f, QStringLiteral("offset")).toInt());
    int limit = f.hasQueryItem(QStringLiteral("limit")) ? value(f, QStringLiteral("limit")).toInt() : -1;
    if (cap > 0 && (limit < 0 || limit > cap))
        limit = cap;
    QJsonArray out;
    for (int i = offset; i < items.size() && (limit < 0 || out.size() < limit); ++i)
        out.append(items[i]);
    return out;
}

} // namespace

AudioStationFakeServer::AudioStationFakeServer(QObject *parent) : QObject(parent)
{
    m_http.setFallback([this](const FakeRequest &r) { return dispatch(r); });
}

// Serves two purposes: it is the reply to SYNO.API.Info and, through pathOf, the table dispatch
// checks paths against. Changing an entry therefore moves the endpoint for both. The versions are
// only announced; dispatch does not compare them with a request.
QJsonObject AudioStationFakeServer::apiTable() const
{
    auto entry = [](const char *path, int maxVersion) {
        return QJsonObject{{QStringLiteral("path"), QString::fromLatin1(path)},
                           {QStringLiteral("minVersion"), 1},
                           {QStringLiteral("maxVersion"), maxVersion}};
    };
    return QJsonObject{
        {QStringLiteral("SYNO.API.Info"), entry("query.cgi", 1)},
        {QStringLiteral("SYNO.API.Auth"), entry("entry.cgi", 7)},
        {QStringLiteral("SYNO.AudioStation.Info"), entry("AudioStation/info.cgi", 4)},
        {QStringLiteral("SYNO.AudioStation.Song"), entry("AudioStation/song.cgi", 3)},
        {QStringLiteral("SYNO.AudioStation.Album"), entry("AudioStation/album.cgi", 3)},
        {QStringLiteral("SYNO.AudioStation.Artist"), entry("AudioStation/artist.cgi", 4)},
        {QStringLiteral("SYNO.AudioStation.Playlist"), entry("AudioStation/playlist.cgi", 3)},
        {QStringLiteral("SYNO.AudioStation.Lyrics"), entry("AudioStation/lyrics.cgi", 2)},
        {QStringLiteral("SYNO.AudioStation.LyricsSearch"), entry("AudioStation/lyrics_search.cgi", 2)},
        {QStringLiteral("SYNO.AudioStation.Stream"), entry("AudioStation/stream.cgi", 2)},
        {QStringLiteral("SYNO.AudioStation.Cover"), entry("AudioStation/cover.cgi", 3)},
    };
}

// An API that is not in the table gives an empty string, since the missing JSON values convert to
// empty ones.
QString AudioStationFakeServer::pathOf(const QString &api) const
{
    return apiTable().value(api).toObject().value(QStringLiteral("path")).toString();
}

QUrlQuery AudioStationFakeServer::fields(const FakeRequest &request)
{
    QUrlQuery f = request.query;
    if (request.method == "POST") {
        // QUrlQuery leaves a plus sign as it is, while forms use it for a space. It has to be
        // replaced before decoding, or a real plus sent as %2B would be lost too: \"a+b%2Bc\" must
        // become \"a b+c\".
        const QUrlQuery form(QString::fromUtf8(request.body).replace(QLatin1Char('+'), QLatin1Char(' ')));
        // Form fields go after those of the URL, and value takes the first match, so the URL wins
        // when a name is in both.
        for (const auto &[k, v] : form.queryItems(QUrl::FullyDecoded))
            f.addQueryItem(k, v);
    }
    return f;
}

// An empty method matches every method of the API.
QList<FakeRequest> AudioStationFakeServer::requestsFor(const QString &api, const QString &method) const
{
    QList<FakeRequest> out;
    for (const auto &r : m_http.requests()) {
        const QUrlQuery f = fields(r);
        if (value(f, QStringLiteral("api")) == api && (method.isEmpty() || value(f, QStringLiteral("method")) == method))
            out << r;
    }
    return out;
}

// The pointer leads into the playlists list itself, so edits through it are kept, but it must not
// be used after an entry is added or removed.
AudioStationFakeServer::Playlist *AudioStationFakeServer::playlist(const QString &id)
{
    for (auto &p : playlists)
        if (p.id == id)
            return &p;
    return nullptr;
}

QJsonObject AudioStationFakeServer::songItem(const QString &id, const QString &title, const QString &album,
                                             const QString &artist, int position)
{
    // The numbers agree with each other: 320000 bits a second for 215 seconds, divided by 8, is
    // 8600000 bytes. The position counts from 0 and the track from 1.
    return QJsonObject{
        {QStringLiteral("id"), id},
        {QStringLiteral("title"), title},
        {QStringLiteral("type"), QStringLiteral("file")},
        {QStringLiteral("path"), QStringLiteral("/volume1/music/") + artist + QLatin1Char('/') + album
                                     + QLatin1Char('/') + title + QStringLiteral(".mp3")},
        {QStringLiteral("additional"),
         QJsonObject{{QStringLiteral("song_tag"), QJsonObject{{QStringLiteral("album"), album},
                                                              {QStringLiteral("artist"), artist},
                                                              {QStringLiteral("album_artist"), artist},
                                                              {QStringLiteral("disc"), 1},
                                                              {QStringLiteral("track"), position + 1},
                                                              {QStringLiteral("year"), 2010}}},
                     {QStringLiteral("song_audio"), QJsonObject{{QStringLiteral("bitrate"), 320000},
                                                                {QStringLiteral("container"), QStringLiteral("mp3")},
                                                                {QStringLiteral("duration"), 215},
                                                                {QStringLiteral("filesize"), 8600000}}},
                     {QStringLiteral("song_rating"), QJsonObject{{QStringLiteral("rating"), 0}}}}},
    };
}

QJsonObject AudioStationFakeServer::albumItem(const QString &name, const QString &albumArtist)
{
    return QJsonObject{{QStringLiteral("name"), name},
                       {QStringLiteral("album_artist"), albumArtist},
                       {QStringLiteral("display_artist"), albumArtist},
                       {QStringLiteral("year"), 2010}};
}

QJsonObject AudioStationFakeServer::artistItem(const QString &name)
{
    return QJsonObject{{QStringLiteral("name"), name}};
}

// The empty test matters before the first login: without it a request with no _sid would match the
// empty m_sid. Only the field is looked at, not the cookie that login sets.
bool AudioStationFakeServer::sessionValid(const QUrlQuery &f) const
{
    return !m_sid.isEmpty() && value(f, QStringLiteral("_sid")) == m_sid;
}

// The items keep their stored order whatever sort is asked for; a sort name outside the accepted
// ones is noted in ignoredSorts, where a test can find it. The default page size applies only when
// the request names no limit.
QJsonArray AudioStationFakeServer::page(const QList<QJsonObject> &items, const QUrlQuery &f, const QStringList &sorts)
{
    const QString sort = value(f, QStringLiteral("sort_by"));
    if (!sort.isEmpty() && !sorts.contains(sort))
        ignoredSorts << sort;
    if (f.hasQueryItem(QStringLiteral("limit")))
        return slice(items, f);
    return slice(items, f, defaultPage);
}

FakeResponse AudioStationFakeServer::dispatch(const FakeRequest &request)
{
    if (request.path == QLatin1String("/webman/pingpong.cgi"))
        return FakeResponse::json(R"({"boot_done":true,"success":true})", pingStatus);
    if (!request.path.startsWith(QLatin1String("/webapi/")))
        return FakeResponse::text(404, "not found");
    // Drops \"/webapi/\", which is 8 characters, to leave the form used in the table.
    const QString path = request.path.mid(8);
    const QUrlQuery f = fields(request);
    const QString api = value(f, QStringLiteral("api"));
    if (pathOf(api) != path)
        return error(102); // API does not exist at this path

    // This and the login must come before the session check, since a client has no session id
    // until it has logged in.
    if (api == QLatin1String("SYNO.API.Info")) {
        ++infoQueries;
        return ok(apiTable());
    }
    if (api == QLatin1String("SYNO.API.Auth"))
        return login(f);
    if (!sessionValid(f))
        return error(119);

    const QString method = value(f, QStringLiteral("method"));
    if (api == QLatin1String("SYNO.AudioStation.Info") && method == QLatin1String("getinfo"))
        return ok(QJsonObject{{QStringLiteral("version"), 7}, {QStringLiteral("version_string"), QStringLiteral("7.0.2-5300")}});
    if (api == QLatin1String("SYNO.AudioStation.Song"))
        return songApi(f);
    if (api == QLatin1String("SYNO.AudioStation.Album") && method == QLatin1String("list"))
        return ok(QJsonObject{{QStringLiteral("albums"), page(albums, f, {"name", "album_artist", "year", "time"})},
                              {QStringLiteral("offset"), value(f, QStringLiteral("offset")).toInt()},
                              {QStringLiteral("total"), int(albums.size())}});
    if (api == QLatin1String("SYNO.AudioStation.Artist") && method == QLatin1String("list"))
        return ok(QJsonObject{{QStringLiteral("artists"), page(artists, f, {"name"})},
                              {QStringLiteral("offset"), value(f, QStringLiteral("offset")).toInt()},
                              {QStringLiteral("total"), int(artists.size())}});
    if (api == QLatin1String("SYNO.AudioStation.Playlist"))
        return playlistApi(f);
    if (api == QLatin1String("SYNO.AudioStation.Lyrics") && method == QLatin1String("getlyrics"))
        return ok(QJsonObject{{QStringLiteral("lyrics"), lyrics.value(value(f, QStringLiteral("id")))}});
    // The stored results are returned whole, whatever title, artist or offset was asked for.
    if (api == QLatin1String("SYNO.AudioStation.LyricsSearch") && method == QLatin1String("searchlyrics"))
        return ok(QJsonObject{{QStringLiteral("lyrics"), lyricSearchResults},
                              {QStringLiteral("offset"), 0},
                              {QStringLiteral("total"), int(lyricSearchResults.size())}});
    // Also the end for an API that is in the table but has no branch above, such as
    // SYNO.AudioStation.Stream.
    return error(103); // method does not exist
}

// Counts the attempt even if it fails. When a code is required and the device is not known, the
// first request, without a code, must have the right password and gets error 403 with a token. The
// second brings the code, and its passwd must be the token or the password, depending on
// otpWantsToken. A known device skips the code but still needs the password.
FakeResponse AudioStationFakeServer::login(const QUrlQuery &f)
{
    ++logins;
    if (loginBroken || value(f, QStringLiteral("account")) != account)
        return error(400);
    const bool knownDevice = trustDevice && value(f, QStringLiteral("device_id")) == deviceId;
    if (otpRequired && !knownDevice) {
        if (!f.hasQueryItem(QStringLiteral("otp_code"))) {
            if (value(f, QStringLiteral("passwd")) != password)
                return error(400);
            return error(403, QJsonObject{{QStringLiteral("errors"),
                                           QJsonObject{{QStringLiteral("token"), otpToken},
                                                       {QStringLiteral("types"), QJsonArray{QJsonObject{{QStringLiteral("type"), QStringLiteral("otp")}}}}}}});
        }
        // Synology's second step: the password again, with the code.
        const QString wanted = otpWantsToken ? otpToken : password;
        if (value(f, QStringLiteral("passwd")) != wanted)
            return error(400);
        if (value(f, QStringLiteral("otp_code")) != otpCode)
            return error(404);
    } else if (value(f, QStringLiteral("passwd")) != password) {
        return error(400);
    }
    // Reached only by a successful login, so a refused one leaves the earlier session working,
    // while a new one replaces it. Playlist ids use the same counter: after sid-7 the next created
    // playlist would end in new-8.
    m_sid = QStringLiteral("sid-%1").arg(m_nextId++);
    QJsonObject data{{QStringLiteral("sid"), m_sid}, {QStringLiteral("is_portal_port"), false}};
    if (value(f, QStringLiteral("enable_device_token")) == QLatin1String("yes"))
        data.insert(deviceKey, deviceId);
    FakeResponse r = ok(data);
    r.header("Set-Cookie", "id=" + m_sid.toUtf8() + "; path=/; HttpOnly");
    if (data.contains(deviceKey))
        r.header("Set-Cookie", "did=" + deviceId.toUtf8() + "; expires=Fri, 31 Dec 2027 00:00:00 GMT; path=/");
    return r;
}

FakeResponse AudioStationFakeServer::songApi(const QUrlQuery &f)
{
    const QString method = value(f, QStringLiteral("method"));
    if (method == QLatin1String("list"))
        return ok(QJsonObject{{QStringLiteral("songs"),
                               page(songs, f, {"title", "album", "artist", "album_artist", "year", "track", "random",
                                               "song_rating"})},
                              {QStringLiteral("total"), int(songs.size())},
                              {QStringLiteral("offset"), value(f, QStringLiteral("offset")).toInt()}});
    if (method == QLatin1String("getinfo")) {
        // The field is compared as one whole id, so several ids joined by commas would find
        // nothing and give 404.
        const QString id = value(f, QStringLiteral("id"));
        QJsonArray found;
        for (const auto &s : std::as_const(songs))
            if (s.value(QStringLiteral("id")).toString() == id)
                found.append(s);
        if (found.isEmpty())
            return error(404);
        return ok(QJsonObject{{QStringLiteral("songs"), found}});
    }
    return error(103);
}

// Listing and creating come first because they need no existing playlist. For the others the id is
// looked up before the method is examined, so an unknown id gives 404 even with an unknown method.
FakeResponse AudioStationFakeServer::playlistApi(const QUrlQuery &f)
{
    const QString method = value(f, QStringLiteral("method"));
    const QString id = value(f, QStringLiteral("id"));
    if (method == QLatin1String("list")) {
        QJsonArray out;
        for (const auto &p : std::as_const(playlists))
            out.append(QJsonObject{{QStringLiteral("id"), p.id},
                                   {QStringLiteral("name"), p.name},
                                   {QStringLiteral("library"), QStringLiteral("personal")},
                                   {QStringLiteral("type"), QStringLiteral("normal")}});
        return ok(QJsonObject{{QStringLiteral("playlists"), out}, {QStringLiteral("total"), int(out.size())}});
    }
    if (method == QLatin1String("create")) {
        const QString name = value(f, QStringLiteral("name"));
        if (name.isEmpty())
            return error(101);
        const QString newId = QStringLiteral("playlist_personal_normal/new-%1").arg(m_nextId++);
        playlists.append({newId, name, {}});
        return ok(QJsonObject{{QStringLiteral("id"), newId}});
    }
    Playlist *p = playlist(id);
    if (!p)
        return error(404);
    if (method == QLatin1String("getinfo")) {
        // Fails just the page that starts at this offset, with a plain HTTP 500 instead of a JSON
        // error. A negative setting turns this off, and a request without an offset counts as 0.
        if (failPlaylistPageAt >= 0 && value(f, QStringLiteral("offset")).toInt() == failPlaylistPageAt)
            return FakeResponse::text(500, "page lost");
        QHash<QString, qsizetype> byId;
        for (qsizetype i = 0; i < songs.size(); ++i)
            byId.insert(songs[i].value(QStringLiteral("id")).toString(), i);
        QList<QJsonObject> items;
        // Ids with no matching song are left out before paging, so songs_total and the page
        // offsets count only the songs found. The offsets of updatesongs count the raw ids: with
        // a, x, b and no song x, b is at 1 here but at 2 there.
        for (const auto &songId : std::as_const(p->songIds))
            if (const auto it = byId.constFind(songId); it != byId.constEnd())
                items << songs[*it];
        // Unlike in page, the cap holds even against an explicit limit. With a cap of 3, a
        // playlist of 8 songs takes three requests, at offsets 0, 3 and 6.
        const QJsonArray pageSongs = slice(items, f, maxPlaylistPage);
        QJsonObject entry{{QStringLiteral("id"), p->id},
                          {QStringLiteral("name"), p->name},
                          {QStringLiteral("additional"), QJsonObject{{QStringLiteral("songs"), pageSongs},
                                                                     {QStringLiteral("songs_offset"), value(f, QStringLiteral("offset")).toInt()},
                                                                     {QStringLiteral("songs_total"), int(items.size())}}}};
        return ok(QJsonObject{{QStringLiteral("playlists"), QJsonArray{entry}}});
    }
    if (method == QLatin1String("rename")) {
        const QString name = value(f, QStringLiteral("new_name"));
        if (name.isEmpty())
            return error(101);
        p->name = name;
        return ok();
    }
    // Replaces limit entries from offset on with the given songs. From a, b, c, d, offset 1, limit
    // 2 and song x leave a, x, d. A limit of 0 only inserts, an empty song list only removes, and
    // offset -1 appends.
    if (method == QLatin1String("updatesongs")) {
        const int offset = value(f, QStringLiteral("offset")).toInt();
        const int limit = value(f, QStringLiteral("limit")).toInt();
        // Skipping empty parts makes an empty field mean no songs, not one song with an empty id.
        const QStringList given = value(f, QStringLiteral("songs")).split(QLatin1Char(','), Qt::SkipEmptyParts);
        if (offset == -1) {
            p->songIds += given;
            return ok();
        }
        // An offset equal to the size is allowed and inserts at the end.
        if (offset < 0 || offset > p->songIds.size() || limit < 0)
            return error(101);
        // Clamps the limit to what is left: with 4 songs, offset 3 and limit 10 remove one.
        const int count = std::min<int>(limit, int(p->songIds.size()) - offset);
        p->songIds.remove(offset, count);
        for (int i = 0; i < given.size(); ++i)
            p->songIds.insert(offset + i, given[i]);
        return ok();
    }
    if (method == QLatin1String("delete")) {
        // Compares with the local id, because p may no longer be valid once entries are removed.
        playlists.removeIf([&](const Playlist &q) { return q.id == id; });
        return ok();
    }
    return error(103);
}

} // namespace lumora::test
