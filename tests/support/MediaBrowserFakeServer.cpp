/*
 * Plays a Jellyfin or Emby server over HTTP, with the library held in plain lists. Each request
 * reaches dispatch(), which strips the path prefix, answers login and ping, demands a token for
 * the rest and hands over to a route method by the first path part. The routes read and change the
 * same lists, so a favourite set or a playlist made by one request shows in the next reply. The
 * kind and serverVersion decide which URL forms exist, and a form the chosen server lacks ends in
 * 404.
 */
#include "support/MediaBrowserFakeServer.h"

#include <QJsonDocument>
#include <QRegularExpression>

namespace lumora::test {

namespace {

// Query keys of these servers are case-insensitive ("sortBy" and "SortBy").
QString param(const FakeRequest &request, const QString &key)
{
    // The first match wins. A missing key and an empty value both give an empty string; callers
    // that must tell them apart ask hasParam() as well.
    for (const auto &[k, v] : request.query.queryItems(QUrl::FullyDecoded))
        if (k.compare(key, Qt::CaseInsensitive) == 0)
            return v;
    return {};
}

// Needed where absence has its own meaning: Limit=0 asks for no items, while no Limit at all asks
// for everything.
bool hasParam(const FakeRequest &request, const QString &key)
{
    for (const auto &[k, v] : request.query.queryItems(QUrl::FullyDecoded))
        if (k.compare(key, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

FakeResponse jsonReply(const QJsonValue &value, int status = 200)
{
    // Only arrays and objects are handled; a value of another type would go out as an empty
    // object.
    const QByteArray body = value.isArray() ? QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact)
                                            : QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    return FakeResponse::json(body, status);
}

FakeResponse status(int code)
{
    FakeResponse r;
    r.status = code;
    return r;
}

// Cuts one page out of the full list. TotalRecordCount stays the size of the full list, which is
// how a client learns that more is to come. With 5 items, StartIndex=2, Limit=10 and a cap of 2,
// the page holds the items at 2 and 3 and the total says 5. A start past the end gives an empty
// page.
QJsonObject page(const QList<QJsonObject> &items, const FakeRequest &request, int cap)
{
    const int start = std::max(0, param(request, QStringLiteral("StartIndex")).toInt());
    bool limited = hasParam(request, QStringLiteral("Limit"));
    int limit = param(request, QStringLiteral("Limit")).toInt();
    // The cap also applies when the client sends no Limit, so a client that expects everything in
    // one reply gets a short page. A cap of 0 or less switches this off.
    if (cap > 0 && (!limited || limit > cap)) {
        limited = true;
        limit = cap;
    }
    QJsonArray out;
    for (int i = start; i < items.size() && (!limited || out.size() < limit); ++i)
        out.append(items[i]);
    return QJsonObject{{QStringLiteral("Items"), out}, {QStringLiteral("TotalRecordCount"), int(items.size())},
                       {QStringLiteral("StartIndex"), start}};
}

} // namespace

MediaBrowserFakeServer::MediaBrowserFakeServer(Kind kind, QObject *parent) : QObject(parent), m_kind(kind)
{
    if (kind == Kind::Emby)
        serverVersion = QStringLiteral("4.7.14.0");
    // No fixed routes are registered here; dispatch() takes the requests as the fallback and does
    // the matching itself, because the paths hold ids and depend on the server version.
    m_http.setFallback([this](const FakeRequest &r) { return dispatch(r); });
}

// The path is given without the prefix, so the same test can run against servers with different
// prefixes.
QList<FakeRequest> MediaBrowserFakeServer::requestsTo(const QString &path) const
{
    return m_http.requestsTo(prefix() + path);
}

QList<FakeRequest> MediaBrowserFakeServer::requestsWithMethod(const QByteArray &method, const QString &path) const
{
    QList<FakeRequest> out;
    for (const auto &r : m_http.requestsTo(prefix() + path))
        if (r.method == method)
            out << r;
    return out;
}

// The pointer leads into playlists itself, so changes made through it show in later replies. It
// must not be kept across adding or removing a playlist, which may move the elements. Null for an
// unknown id.
MediaBrowserFakeServer::Playlist *MediaBrowserFakeServer::playlist(const QString &id)
{
    for (auto &p : playlists)
        if (p.item.value(QStringLiteral("Id")).toString() == id)
            return &p;
    return nullptr;
}

// Builds a song as the server would list it. The artist appears both as a bare name and as a
// record with an id; the artist filters in listItems() look at the ArtistItems records only. The
// media source has its own id, ms- plus the song's id, so a client that mixes up the two is
// noticed. The run time of 2,000,000,000 ticks of 100 ns is 200 seconds.
QJsonObject MediaBrowserFakeServer::songItem(const QString &id, const QString &name, const QString &albumId,
                                             const QString &album, const QString &artistId, const QString &artist)
{
    return QJsonObject{
        {QStringLiteral("Id"), id},
        {QStringLiteral("Name"), name},
        {QStringLiteral("Type"), QStringLiteral("Audio")},
        {QStringLiteral("Album"), album},
        {QStringLiteral("AlbumId"), albumId},
        {QStringLiteral("AlbumArtist"), artist},
        {QStringLiteral("AlbumArtists"), QJsonArray{QJsonObject{{QStringLiteral("Id"), artistId},
                                                                {QStringLiteral("Name"), artist}}}},
        {QStringLiteral("Artists"), QJsonArray{artist}},
        {QStringLiteral("ArtistItems"), QJsonArray{QJsonObject{{QStringLiteral("Id"), artistId},
                                                               {QStringLiteral("Name"), artist}}}},
        {QStringLiteral("RunTimeTicks"), qint64(2'000'000'000)},
        {QStringLiteral("IndexNumber"), 1},
        {QStringLiteral("ParentIndexNumber"), 1},
        {QStringLiteral("ProductionYear"), 2001},
        {QStringLiteral("DateCreated"), QStringLiteral("2024-01-02T03:04:05.0000000Z")},
        {QStringLiteral("MediaSources"),
         QJsonArray{QJsonObject{{QStringLiteral("Id"), QStringLiteral("ms-") + id},
                                {QStringLiteral("Container"), QStringLiteral("flac")},
                                {QStringLiteral("Size"), 12345678},
                                {QStringLiteral("Bitrate"), 900001},
                                {QStringLiteral("Path"), QStringLiteral("/music/") + artist + QLatin1Char('/') + album
                                                             + QLatin1Char('/') + name + QStringLiteral(".flac")}}}},
    };
}

// Builds an album record on its own: ChildCount and the run time are fixed figures, not derived
// from the songs that name this album, so a test that compares them must set them itself. The tick
// count is beyond 32 bits and therefore passed as qint64.
QJsonObject MediaBrowserFakeServer::albumItem(const QString &id, const QString &name, const QString &artistId,
                                              const QString &artist)
{
    return QJsonObject{
        {QStringLiteral("Id"), id},
        {QStringLiteral("Name"), name},
        {QStringLiteral("Type"), QStringLiteral("MusicAlbum")},
        {QStringLiteral("AlbumArtist"), artist},
        {QStringLiteral("AlbumArtists"), QJsonArray{QJsonObject{{QStringLiteral("Id"), artistId},
                                                                {QStringLiteral("Name"), artist}}}},
        {QStringLiteral("ArtistItems"), QJsonArray{QJsonObject{{QStringLiteral("Id"), artistId},
                                                               {QStringLiteral("Name"), artist}}}},
        {QStringLiteral("ProductionYear"), 2001},
        {QStringLiteral("ChildCount"), 10},
        {QStringLiteral("RunTimeTicks"), qint64(25'000'000'000)},
        {QStringLiteral("DateCreated"), QStringLiteral("2024-01-02T03:04:05.0000000Z")},
    };
}

QJsonObject MediaBrowserFakeServer::artistItem(const QString &id, const QString &name)
{
    return QJsonObject{{QStringLiteral("Id"), id},
                       {QStringLiteral("Name"), name},
                       {QStringLiteral("SortName"), name.toLower()},
                       {QStringLiteral("Type"), QStringLiteral("MusicArtist")}};
}

// Overview, Genres and Tags are filled in so that an update can be checked for losses:
// itemsRoute() replaces the whole record with what the client posts, and a client that sends back
// only the new name wipes these three.
QJsonObject MediaBrowserFakeServer::playlistItem(const QString &id, const QString &name)
{
    return QJsonObject{{QStringLiteral("Id"), id},
                       {QStringLiteral("Name"), name},
                       {QStringLiteral("Type"), QStringLiteral("Playlist")},
                       {QStringLiteral("MediaType"), QStringLiteral("Audio")},
                       {QStringLiteral("Overview"), QStringLiteral("kept notes")},
                       {QStringLiteral("Genres"), QJsonArray{QStringLiteral("Jazz")}},
                       {QStringLiteral("Tags"), QJsonArray{QStringLiteral("evening")}},
                       {QStringLiteral("DateCreated"), QStringLiteral("2024-02-03T04:05:06.0000000Z")},
                       {QStringLiteral("DateLastSaved"), QStringLiteral("2024-02-04T04:05:06.0000000Z")}};
}

// Splits the authorization header into its named values. MediaBrowser Token="token-1",
// Device="My%20PC" yields Token as token-1 and Device as My PC. The result is empty when there is
// no header, no blank after the scheme, or another scheme.
QHash<QString, QString> MediaBrowserFakeServer::authorizationOf(const FakeRequest &request)
{
    QByteArray header = request.header("authorization");
    // The second header counts only if the first is absent or empty; an Authorization header with
    // a foreign scheme is not made good by it.
    if (header.isEmpty())
        header = request.header("x-emby-authorization");
    QString text = QString::fromUtf8(header).trimmed();
    const qsizetype blank = text.indexOf(QLatin1Char(' '));
    if (blank < 0)
        return {};
    const QString scheme = text.left(blank);
    if (scheme != QLatin1String("MediaBrowser") && scheme != QLatin1String("Emby"))
        return {};
    QHash<QString, QString> out;
    // The split takes commas inside quotes too, so a client has to percent-encode a comma in a
    // value; decoding comes after the split for that reason.
    for (const QString &pair : text.mid(blank + 1).split(QLatin1Char(','))) {
        const qsizetype eq = pair.indexOf(QLatin1Char('='));
        // Skips pieces without an equals sign or without a name before it.
        if (eq <= 0)
            continue;
        QString value = pair.mid(eq + 1).trimmed();
        if (value.startsWith(QLatin1Char('"')))
            value.remove(0, 1);
        if (value.endsWith(QLatin1Char('"')))
            value.chop(1);
        out.insert(pair.left(eq).trimmed(), QUrl::fromPercentEncoding(value.toUtf8()));
    }
    return out;
}

// Looks in three places in a fixed order: the Token value of the authorization header, then
// X-Emby-Token, then the api_key query value, which suits URLs opened without custom headers.
// Empty if none of them has a token.
QString MediaBrowserFakeServer::tokenOf(const FakeRequest &request)
{
    const QString fromHeader = authorizationOf(request).value(QStringLiteral("Token"));
    if (!fromHeader.isEmpty())
        return fromHeader;
    if (const QByteArray token = request.header("x-emby-token"); !token.isEmpty())
        return QString::fromUtf8(token);
    return param(request, QStringLiteral("api_key"));
}

bool MediaBrowserFakeServer::currentRoutes() const
{
    if (m_kind != Kind::Jellyfin)
        return false;
    const QStringList parts = serverVersion.split(QLatin1Char('.'));
    const int major = parts.value(0).toInt();
    const int minor = parts.value(1).toInt();
    return major > 10 || (major == 10 && minor >= 9);
}

// Collects requested field names that the chosen kind does not know. The request is still answered
// as usual, so a test has to look at unknownFields to notice them.
void MediaBrowserFakeServer::noteFields(const FakeRequest &request)
{
    // The servers' own lists of item fields, as far as a music client asks.
    static const QStringList jellyfin = {
        "CanDelete", "CanDownload", "ChildCount", "CumulativeRunTimeTicks", "DateCreated", "DateLastMediaAdded",
        "Etag", "ExternalUrls", "Genres", "ItemCounts", "MediaSourceCount", "MediaSources", "MediaStreams",
        "OriginalTitle", "Overview", "ParentId", "Path", "People", "PlayAccess", "PrimaryImageAspectRatio",
        "ProviderIds", "RecursiveItemCount", "SortName", "Studios", "Tags"};
    static const QStringList emby = jellyfin + QStringList{"BasicSyncInfo", "Container", "ProductionYear", "Status",
                                                           "EndDate", "Prefix", "Album", "AlbumId", "Bitrate"};
    const QStringList &known = m_kind == Kind::Emby ? emby : jellyfin;
    for (const QString &field : param(request, QStringLiteral("Fields")).split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (!known.contains(field.trimmed()))
            unknownFields << field.trimmed();
}

// Works on a copy of the item and sets IsFavorite from favourites, overriding a value the item
// brought along; other entries of its UserData are kept. The stored lists therefore never need
// updating when a favourite changes.
QJsonObject MediaBrowserFakeServer::withUserData(QJsonObject item) const
{
    const QString id = item.value(QStringLiteral("Id")).toString();
    QJsonObject userData = item.value(QStringLiteral("UserData")).toObject();
    userData.insert(QStringLiteral("IsFavorite"), favourites.contains(id));
    item.insert(QStringLiteral("UserData"), userData);
    return item;
}

// Looks through songs, albums and artists first and playlists last, and returns the first item
// with the id. An empty object means not found, which callers turn into 404.
QJsonObject MediaBrowserFakeServer::findItem(const QString &id) const
{
    for (const auto *list : {&songs, &albums, &artists})
        for (const auto &item : *list)
            if (item.value(QStringLiteral("Id")).toString() == id)
                return withUserData(item);
    for (const auto &p : playlists)
        if (p.item.value(QStringLiteral("Id")).toString() == id) {
            QJsonObject item = p.item;
            // Counted from the entries at each lookup, so it stays right after songs are added or
            // removed, whatever the stored record says.
            item.insert(QStringLiteral("ChildCount"), int(p.entries.size()));
            return item;
        }
    return {};
}

FakeResponse MediaBrowserFakeServer::dispatch(const FakeRequest &request)
{
    QString path = request.path;
    if (!prefix().isEmpty()) {
        // The slash belongs to the check: with a prefix of /base, /base/Items/7 is accepted and
        // leaves the parts Items and 7, while /basement/Items is refused.
        if (!path.startsWith(prefix() + QLatin1Char('/')))
            return status(404);
        path = path.mid(prefix().size());
    }
    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return status(404);

    // Login and ping stand before the token check because a client has no token yet when it calls
    // them.
    if (parts == QStringList{QStringLiteral("Users"), QStringLiteral("AuthenticateByName")}
        && request.method == "POST") {
        // Counted before the credentials are compared, so refused attempts are included.
        ++logins;
        const QJsonObject body = QJsonDocument::fromJson(request.body).object();
        if (loginRefused || body.value(QStringLiteral("Username")).toString() != username
            || body.value(QStringLiteral("Pw")).toString() != password)
            return FakeResponse::text(401, "Error processing request.");
        // The same counter numbers tokens, new playlists and playlist entries, so none of these
        // numbers is used twice. Each login adds a token and leaves the earlier ones valid.
        m_lastToken = QStringLiteral("token-%1").arg(m_nextId++);
        m_tokens.insert(m_lastToken);
        return jsonReply(QJsonObject{{QStringLiteral("AccessToken"), m_lastToken},
                                     {QStringLiteral("ServerId"), QStringLiteral("srv")},
                                     {QStringLiteral("User"), QJsonObject{{QStringLiteral("Id"), userId},
                                                                          {QStringLiteral("Name"), username}}}});
    }
    // The kinds answer differently here: Emby with plain text, Jellyfin with a JSON string, quotes
    // included. jsonReply() cannot produce a bare string, hence the literal body.
    if (parts == QStringList{QStringLiteral("System"), QStringLiteral("Ping")}) {
        return m_kind == Kind::Emby ? FakeResponse::text(200, "Emby Server")
                                    : FakeResponse::json("\"Jellyfin Server\"");
    }

    // Everything below needs a token handed out by a login; noteFields() comes after this, so
    // rejected requests leave no trace in unknownFields.
    if (!m_tokens.contains(tokenOf(request)))
        return FakeResponse::text(401, "Access token is invalid or expired.");

    noteFields(request);
    const QString &head = parts.first();
    if (head == QLatin1String("System") && parts.value(1) == QLatin1String("Info"))
        return jsonReply(QJsonObject{{QStringLiteral("Version"), serverVersion},
                                     {QStringLiteral("ServerName"), QStringLiteral("fake")}});
    if (head == QLatin1String("ScheduledTasks"))
        return jsonReply(scheduledTasks);
    if (head == QLatin1String("Users"))
        return usersRoute(request, parts);
    // The newer Jellyfin forms, with the user in the query. If the version or the user does not
    // fit, no later branch takes these paths and they end in 404.
    if (currentRoutes() && parts.size() == 2 && param(request, QStringLiteral("userId")) == userId) {
        if (head == QLatin1String("UserFavoriteItems"))
            return favoriteRoute(request, parts[1]);
        if (head == QLatin1String("UserPlayedItems") && request.method == "POST")
            return playedRoute(request, parts[1]);
    }
    if (head == QLatin1String("Artists")) {
        if (parts.size() == 1) {
            QList<QJsonObject> all;
            for (const auto &a : artists)
                all << withUserData(a);
            return jsonReply(page(all, request, pageCap));
        }
        // The similar artists are simply the others in list order, without paging or user data.
        if (parts.size() == 3 && parts[2] == QLatin1String("Similar")) {
            QJsonArray items;
            for (const auto &a : artists)
                if (a.value(QStringLiteral("Id")).toString() != parts[1])
                    items.append(a);
            return jsonReply(QJsonObject{{QStringLiteral("Items"), items}});
        }
    }
    if (head == QLatin1String("Playlists"))
        return playlistsRoute(request, parts);
    if (head == QLatin1String("Items"))
        return itemsRoute(request, parts);
    return status(404);
}

// Handles paths under /Users/{id}, where the id must be that of the one known user. Item,
// favourite and played requests are passed to the same methods that serve the newer URL forms, so
// both forms behave alike.
FakeResponse MediaBrowserFakeServer::usersRoute(const FakeRequest &request, const QStringList &parts)
{
    if (parts.size() < 3 || parts[1] != userId)
        return status(404);
    const QString &what = parts[2];
    // Gone from the current Jellyfin: the user goes in the query there.
    const bool userRoutes = !currentRoutes();
    if (userRoutes && what == QLatin1String("Items") && parts.size() == 3 && request.method == "GET")
        return listItems(request);
    if (userRoutes && what == QLatin1String("Items") && parts.size() == 4 && request.method == "GET") {
        const QJsonObject item = findItem(parts[3]);
        return item.isEmpty() ? status(404) : jsonReply(item);
    }
    if (what == QLatin1String("Views") && m_kind == Kind::Emby) {
        QJsonArray items{QJsonObject{{QStringLiteral("Id"), QStringLiteral("view-music")},
                                     {QStringLiteral("CollectionType"), QStringLiteral("music")}},
                         QJsonObject{{QStringLiteral("Id"), QStringLiteral("view-playlists")},
                                     {QStringLiteral("CollectionType"), QStringLiteral("playlists")}}};
        // These views claim to hold playlists like the real one, but listing a refused one by
        // ParentId gives a 500. That lets a test check that a client gets through the views one by
        // one.
        for (const auto &id : emptyViewIds + refusedViewIds)
            items.append(QJsonObject{{QStringLiteral("Id"), id},
                                     {QStringLiteral("CollectionType"), QStringLiteral("playlists")}});
        return jsonReply(QJsonObject{{QStringLiteral("Items"), items}});
    }
    if (userRoutes && what == QLatin1String("FavoriteItems") && parts.size() == 4)
        return favoriteRoute(request, parts[3]);
    if (userRoutes && what == QLatin1String("PlayedItems") && parts.size() == 4 && request.method == "POST")
        return playedRoute(request, parts[3]);
    return status(404);
}

// An unknown id is refused before anything changes. Setting or removing a favourite twice does no
// harm, and the reply gives the state after the change.
FakeResponse MediaBrowserFakeServer::favoriteRoute(const FakeRequest &request, const QString &itemId)
{
    if (findItem(itemId).isEmpty())
        return status(404);
    if (request.method == "POST")
        favourites.insert(itemId);
    else if (request.method == "DELETE")
        favourites.remove(itemId);
    else
        return status(405);
    return jsonReply(QJsonObject{{QStringLiteral("IsFavorite"), favourites.contains(itemId)}});
}

FakeResponse MediaBrowserFakeServer::playedRoute(const FakeRequest &request, const QString &itemId)
{
    // The id is not checked against the library. The date is kept as the text the client sent,
    // empty if it sent none, so a test can compare its exact format.
    played.append({itemId, param(request, QStringLiteral("datePlayed"))});
    return jsonReply(QJsonObject{{QStringLiteral("Played"), true}});
}

// Picks the list by type and parent, filters it, and leaves the cutting to page(), so the total
// counts what passed the filters. The type must match as a whole: Audio works, Audio,MusicAlbum
// gives 400. Refused views are tested first, so they fail whatever type is asked for.
FakeResponse MediaBrowserFakeServer::listItems(const FakeRequest &request)
{
    const QString types = param(request, QStringLiteral("IncludeItemTypes"));
    const QString parentId = param(request, QStringLiteral("ParentId"));
    QList<QJsonObject> items;
    if (refusedViewIds.contains(parentId))
        return status(500);
    if (types == QLatin1String("Playlist") || parentId == QLatin1String("view-playlists")) {
        for (const auto &p : playlists)
            items << findItem(p.item.value(QStringLiteral("Id")).toString());
    } else if (!parentId.isEmpty()) {
        // another view: nothing in it
    } else if (types == QLatin1String("MusicAlbum")) {
        for (const auto &a : albums)
            items << withUserData(a);
    } else if (types == QLatin1String("Audio")) {
        const bool favouritesOnly = param(request, QStringLiteral("isFavorite")) == QLatin1String("true");
        // Names in "artists", ids in "artistIds", each list split at "|".
        const QStringList names = param(request, QStringLiteral("artists")).split(QLatin1Char('|'), Qt::SkipEmptyParts);
        const QStringList ids = param(request, QStringLiteral("artistIds")).split(QLatin1Char('|'), Qt::SkipEmptyParts);
        for (const auto &s : songs) {
            const QString id = s.value(QStringLiteral("Id")).toString();
            if (favouritesOnly && !favourites.contains(id))
                continue;
            // An empty filter counts as met from the start. Within a list one hit is enough, but
            // both lists must be met: artists=A|B with artistIds=ar1 keeps a song that has an
            // artist named A or B and an artist with the id ar1, which may be two different
            // artists.
            bool nameMatch = names.isEmpty();
            bool idMatch = ids.isEmpty();
            for (const auto &a : s.value(QStringLiteral("ArtistItems")).toArray()) {
                nameMatch = nameMatch || names.contains(a.toObject().value(QStringLiteral("Name")).toString());
                idMatch = idMatch || ids.contains(a.toObject().value(QStringLiteral("Id")).toString());
            }
            if (!nameMatch || !idMatch)
                continue;
            items << withUserData(s);
        }
    } else {
        return status(400);
    }
    return jsonReply(page(items, request, pageCap));
}

// Creates playlists and reads, extends or shortens their entries. An entry pairs its own id with a
// song id, so the same song can stand in a playlist twice and one of the two can be removed.
FakeResponse MediaBrowserFakeServer::playlistsRoute(const FakeRequest &request, const QStringList &parts)
{
    if (parts.size() == 1 && request.method == "POST") {
        QString name;
        // Jellyfin's form takes the user and the name from a JSON body, Emby's takes the name from
        // the query. Either way the new playlist starts without entries; song ids sent along are
        // ignored.
        if (m_kind == Kind::Jellyfin) {
            const QJsonObject body = QJsonDocument::fromJson(request.body).object();
            if (body.value(QStringLiteral("UserId")).toString() != userId)
                return status(400);
            name = body.value(QStringLiteral("Name")).toString();
        } else {
            name = param(request, QStringLiteral("Name"));
        }
        if (name.isEmpty())
            return status(400);
        const QString id = QStringLiteral("pl-new-%1").arg(m_nextId++);
        playlists.append({playlistItem(id, name), {}});
        return jsonReply(QJsonObject{{QStringLiteral("Id"), id}});
    }
    if (parts.size() != 3 || parts[2] != QLatin1String("Items"))
        return status(404);
    // The pointer stays valid to the end of the method, since from here on only the entries of
    // this playlist change.
    Playlist *p = playlist(parts[1]);
    if (!p)
        return status(404);
    if (request.method == "GET") {
        QJsonArray items;
        for (const auto &[entryId, songId] : std::as_const(p->entries)) {
            QJsonObject song = findItem(songId);
            // Deleting a song leaves its entries behind, and they are passed over here. With three
            // entries and one song gone, the total below says 2 while ChildCount from findItem()
            // still says 3.
            if (song.isEmpty())
                continue;
            // The entry's id, which a client has to send back to remove it; the song's own id does
            // not work there.
            song.insert(QStringLiteral("PlaylistItemId"), entryId);
            items.append(song);
        }
        return jsonReply(QJsonObject{{QStringLiteral("Items"), items},
                                     {QStringLiteral("TotalRecordCount"), items.size()}});
    }
    if (request.method == "POST") {
        const QStringList ids = param(request, QStringLiteral("Ids")).split(QLatin1Char(','), Qt::SkipEmptyParts);
        if (ids.isEmpty())
            return status(400);
        // The ids are added in the order given, unchecked and with duplicates kept, each under a
        // new entry id.
        for (const auto &id : ids)
            p->entries.append({QStringLiteral("entry-%1").arg(m_nextId++), id});
        if (m_kind == Kind::Emby)
            return jsonReply(QJsonObject{{QStringLiteral("ItemAddedCount"), int(ids.size())}});
        return status(204);
    }
    if (request.method == "DELETE") {
        const QStringList entryIds =
            param(request, QStringLiteral("entryIds")).split(QLatin1Char(','), Qt::SkipEmptyParts);
        if (entryIds.isEmpty())
            return status(400);
        // Entry ids that are not in the playlist are ignored, and the answer is still 204.
        p->entries.removeIf([&](const auto &e) { return entryIds.contains(e.first); });
        return status(204);
    }
    return status(405);
}

// Serves paths under /Items: listing and single items for newer Jellyfin versions, deletion,
// playlist updates, similar songs and Emby's lyrics. GET requests in the older style find no match
// in the first block and, unless a later branch takes them, end in 404.
FakeResponse MediaBrowserFakeServer::itemsRoute(const FakeRequest &request, const QStringList &parts)
{
    if (currentRoutes() && param(request, QStringLiteral("userId")) == userId && request.method == "GET") {
        if (parts.size() == 1)
            return listItems(request);
        if (parts.size() == 2) {
            const QJsonObject item = findItem(parts[1]);
            return item.isEmpty() ? status(404) : jsonReply(item);
        }
    }
    if (parts.size() == 1 && request.method == "DELETE") {
        const QStringList ids = param(request, QStringLiteral("Ids")).split(QLatin1Char(','), Qt::SkipEmptyParts);
        if (ids.isEmpty())
            return status(400);
        for (const auto &id : ids) {
            // Noted even if no song has the id, so deletedItems tells what the client asked for
            // rather than what was there. Only songs are removed here.
            deletedItems << id;
            songs.removeIf([&](const QJsonObject &s) { return s.value(QStringLiteral("Id")).toString() == id; });
        }
        return status(204);
    }
    if (parts.size() == 2 && request.method == "POST") {
        // The server takes the posted record as the item's new metadata:
        // a field that is left out or blank is cleared.
        Playlist *p = playlist(parts[1]);
        if (!p)
            return status(404);
        QJsonObject body = QJsonDocument::fromJson(request.body).object();
        // A body that is not a JSON object parses to an empty one and fails here too, so the
        // stored record is not overwritten by it.
        if (body.value(QStringLiteral("Id")).toString() != parts[1])
            return status(400);
        // Set by the server side, so the record stays a playlist whatever type the client posted.
        // The entries are kept apart from the record and survive the update.
        body.insert(QStringLiteral("Type"), QStringLiteral("Playlist"));
        p->item = body;
        return status(204);
    }
    if (parts.size() == 2 && request.method == "DELETE") {
        const qsizetype before = playlists.size();
        playlists.removeIf([&](const Playlist &p) { return p.item.value(QStringLiteral("Id")).toString() == parts[1]; });
        // An unchanged size means that no playlist had this id; only a real removal is noted in
        // deletedItems.
        if (playlists.size() == before)
            return status(404);
        deletedItems << parts[1];
        return status(204);
    }
    if (parts.size() == 3 && parts[2] == QLatin1String("Similar")) {
        // Without a Limit the number of songs serves as one, which is never reached because the
        // song itself is left out. With five songs, the first one's id and Limit=2, the reply
        // holds the second and third.
        const int limit = hasParam(request, QStringLiteral("Limit")) ? param(request, QStringLiteral("Limit")).toInt()
                                                                     : int(songs.size());
        QJsonArray items;
        for (const auto &s : songs)
            if (s.value(QStringLiteral("Id")).toString() != parts[1] && items.size() < limit)
                items.append(withUserData(s));
        return jsonReply(QJsonObject{{QStringLiteral("Items"), items}});
    }
    // Emby's lyrics: /Items/{id}/{mediaSourceId}/Subtitles/2/Stream.js
    if (m_kind == Kind::Emby && parts.size() == 6 && parts[3] == QLatin1String("Subtitles")
        && parts[5] == QLatin1String("Stream.js")) {
        // No entry for the song gives 404, while an entry with an empty list gives a 200 without
        // events, so a test can set up both cases.
        if (!lyricEvents.contains(parts[1]))
            return status(404);
        return jsonReply(QJsonObject{{QStringLiteral("TrackEvents"), lyricEvents.value(parts[1])}});
    }
    return status(404);
}

} // namespace lumora::test
