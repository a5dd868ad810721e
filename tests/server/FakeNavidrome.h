/*
 * Answers login, library, playlist and Subsonic requests from lists held in memory. install()
 * hooks the object to a server, after which a request reaches login(), api() or rest(). login()
 * enters the bearer token in `tokenExpiry`, and api() lets route() answer only for a token found
 * there and not expired; rest() checks its own salt and token and needs no login first. Both sides
 * share the same state, so a star set under /rest/ shows in the song list under /api/. Tests
 * change the public fields to set up a case and read them back to see what the calls did.
 */
#pragma once

// A Navidrome server as far as NavidromeApi uses it, on FakeHttpServer:
// "auth/login", the native API under /api/ (bearer header, paging headers)
// and the Subsonic JSON endpoints under /rest/ (salt and token).
// Subsonic calls are checked as the protocol describes: "t" must be
// md5(password + "s") for the salt that call sends; any salt will do, and
// every salt and token seen is kept in `restSalts`/`restTokens`.
//
// It answers as Navidrome 0.55 does (its native router, the REST helper and
// the model's JSON keys): every /api/ route, keepalive included, wants the
// bearer token, and each answer carries a refreshed token in
// "X-ND-Authorization" that expires `sessionTimeout` seconds after the call;
// albums name only their album artist (`version55` false gives the older
// "artist"/"artistId" too); "_sort" is mapped as the server maps it and an
// unknown one is ignored (and noted in `ignoredSorts`); an artist list with
// "role" holds only artists credited in that role; a PUT of a playlist writes
// every key of the body, a null as the empty value; Subsonic songs carry
// "userRating" and similar artists no "albumCount"; getArtistInfo of an id
// that names no artist is error 70, as the server answers it.

#include "support/FakeHttpServer.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QStringList>

#include <algorithm>

namespace lumora::test {

class FakeNavidrome {
public:
    QString user = QStringLiteral("nd-user");
    QString password = QStringLiteral("nd-Pa55&word");
    // Handed out by login() and also the stem of the refreshed tokens, which add "-r1", "-r2" and
    // so on.
    QString bearer = QStringLiteral("eyJhbGciOiJIUzI1NiJ9.bearer-secret");
    QString salt = QStringLiteral("ndsalt");
    QString clientId = QStringLiteral("client-7");
    // Lets a test send the login reply, whose body stays JSON, under another content type.
    QByteArray loginContentType = "application/json";
    // Makes the DELETE of playlist tracks answer 500 before anything is removed, so the playlist
    // keeps its old tracks.
    bool failTrackRemoval = false;
    // Also decides the "serverVersion" that Subsonic answers report: 0.55.0 or 0.54.5.
    bool version55 = true;
    // Seconds; `now` is the server's clock, moved by tests.
    qint64 now = 0;
    // 48 hours is 172800 seconds. A token issued at `now` 0 still works at 172799 and is refused
    // at 172800.
    qint64 sessionTimeout = 48 * 3600;
    // Expiry time by token. A refresh adds an entry and leaves the old one, so an earlier token
    // keeps working until its own time is up.
    QHash<QString, qint64> tokenExpiry;
    QStringList ignoredSorts;
    // Goes up by one for each /api/ call that passes the token check, so it also counts those
    // calls.
    int refreshed = 0;

    // Records use the native API's JSON keys and are sent nearly as they stand. Stars are not
    // stored in them but in `starred`, and are merged in when the songs are listed.
    QList<QJsonObject> songs;
    QList<QJsonObject> albums;
    QList<QJsonObject> artists;
    struct Playlist {
        QString id;
        QString name;
        // The order is the playing order, and a track's place in it, counted from 1, is the id
        // that track removal uses.
        QStringList tracks; // song ids
        QString comment;
        bool isPublic = false;
    };
    QList<Playlist> playlists;
    QSet<QString> starred;
    // One entry per call as id@time/submission, for example "s1@5/true"; a parameter that was not
    // sent leaves its place empty.
    QStringList scrobbled;
    // Starts at 1 because the constructor already uses "pl-0"; the number is not reused after a
    // playlist is deleted.
    int nextPlaylist = 1;
    // getArtistInfo's biography by artist id; "A <b>band</b>." otherwise.
    QHash<QString, QString> biographies;

    // Filled only by calls whose credentials were right. A call then refused for its "f", "c" or
    // "v" is still in the lists.
    QStringList restSalts;
    QStringList restTokens;

    // Hex MD5 of the password followed by the salt, in lower case. The login reply and the check
    // in rest() both use it, so a changed `password` applies to both.
    QString tokenFor(const QString &withSalt) const
    {
        return QString::fromLatin1(QCryptographicHash::hash((password + withSalt).toUtf8(), QCryptographicHash::Md5).toHex());
    }
    // The pair the login reply hands out.
    QString subsonicToken() const { return tokenFor(salt); }

    FakeNavidrome()
    {
        // Album and artist ids are built from the names: s1 gets "al-First" and "ar-Art One". The
        // album and artist records below must spell their ids the same way to belong together.
        auto song = [](QString id, QString title, QString artist, QString album, double duration, bool cover) {
            return QJsonObject{{"id", id},           {"title", title},        {"album", album},
                               {"artist", artist},   {"albumId", "al-" + album}, {"artistId", "ar-" + artist},
                               {"hasCoverArt", cover}, {"trackNumber", 1},     {"discNumber", 1},
                               {"size", 1234},       {"suffix", "flac"},      {"bitRate", 900},
                               {"path", artist + "/" + album + "/" + title + ".flac"},
                               {"duration", duration}, {"createdAt", "2024-03-05T14:07:09.123Z"},
                               {"playCount", 3},     {"rgTrackGain", -6.5}};
        };
        // The album durations below are sums of these: 61.9 + 120.2 gives 182.1 for First, and 30
        // + 31 gives 61 for Third.
        songs << song("s1", "Alpha", "Art One", "First", 61.9, true);
        songs << song("s2", "Beta", "Art One", "First", 120.2, false);
        songs << song("s3", "晴天", "周杰伦", "叶惠美", 269.0, true);
        songs << song("s4", "Delta", "Band", "Third", 30.0, false);
        songs << song("s5", "Epsilon", "Band", "Third", 31.0, false);
        // The value is a string that itself contains JSON, so a client has to parse it a second
        // time. Its last line has no "start", to cover untimed lines among timed ones.
        songs[0]["lyrics"] = QStringLiteral(
            "[{\"lang\":\"eng\",\"synced\":true,\"line\":[{\"start\":61500,\"value\":\"first line\"},"
            "{\"start\":3723004,\"value\":\"later\"},{\"value\":\"no time\"}]}]");
        // The same key with ordinary text, so a client cannot take for granted that lyrics parse
        // as JSON.
        songs[2]["lyrics"] = QStringLiteral("plain lyric, not JSON");
        songs[1].remove("year");
        // Only s1 has a year; the other songs lack the key altogether, which a client must read as
        // unknown.
        songs[0]["year"] = 2001;
        // Older servers send "artist"/"artistId" beside the album artist.
        albums << QJsonObject{{"id", "al-First"}, {"name", "First"}, {"artist", "Art One"}, {"artistId", "ar-Art One"},
                              {"albumArtist", "Art One"}, {"albumArtistId", "ar-Art One"},
                              {"maxYear", 2001}, {"songCount", 2}, {"duration", 182.1},
                              {"createdAt", "2024-01-02T03:04:05Z"}};
        albums << QJsonObject{{"id", "al-叶惠美"}, {"name", "叶惠美"}, {"artist", "周杰伦"}, {"artistId", "ar-周杰伦"},
                              {"albumArtist", "周杰伦"}, {"albumArtistId", "ar-周杰伦"},
                              {"maxYear", 2003}, {"songCount", 1}, {"duration", 269},
                              {"createdAt", "2023-06-01T00:00:00Z"}};
        // The three albums order differently by each key: by "maxYear" Third, First, 叶惠美, and by
        // "createdAt" 叶惠美, First, Third. A test can therefore tell which sort was applied.
        albums << QJsonObject{{"id", "al-Third"}, {"name", "Third"}, {"artist", "Band"}, {"artistId", "ar-Band"},
                              {"albumArtist", "Band"}, {"albumArtistId", "ar-Band"},
                              {"maxYear", 1999}, {"songCount", 2}, {"duration", 61},
                              {"createdAt", "2024-09-09T00:00:00Z"}};
        // Only the role names matter to the "role" filter in route(), which looks for the key and
        // not at the numbers below it.
        auto credited = [](std::initializer_list<const char *> roles) {
            QJsonObject stats;
            for (const char *role : roles)
                stats.insert(QLatin1String(role), QJsonObject{{"a", 1}, {"m", 2}, {"s", 100}});
            return stats;
        };
        // "albumartist" selects this artist and 周杰伦, "artist" selects this one and 9 Lives. Band
        // has songs and an album but no record here, so getArtistInfo of "ar-Band" is error 70.
        artists << QJsonObject{{"id", "ar-Art One"}, {"name", "Art One"}, {"albumCount", 1}, {"songCount", 2},
                               {"size", 2468.0}, {"largeImageUrl", "http://img/art-one-large"},
                               {"stats", credited({"albumartist", "artist"})}};
        artists << QJsonObject{{"id", "ar-周杰伦"}, {"name", "周杰伦"}, {"albumCount", 1}, {"stats", credited({"albumartist"})}};
        artists << QJsonObject{{"id", "ar-9"}, {"name", "9 Lives"}, {"albumCount", 0}, {"stats", credited({"artist"})}};
        // Credited only as a composer: not one of the library's artists.
        artists << QJsonObject{{"id", "ar-comp"}, {"name", "Composer Only"}, {"albumCount", 0},
                               {"stats", credited({"composer"})}};
        // s3 stands before s1, unlike in the library, so a client that loses the playlist's order
        // is noticed.
        playlists << Playlist{QStringLiteral("pl-0"), QStringLiteral("Existing"), {QStringLiteral("s3"), QStringLiteral("s1")},
                              QStringLiteral("road trip"), true};
    }

    // The handlers keep a pointer to this object, so it must stay where it is and outlive the last
    // request. Login is tied to POST; under the two prefixes the handlers look at the path and,
    // where it matters, the method.
    void install(FakeHttpServer &server)
    {
        server.route("/auth/login", [this](const FakeRequest &r) { return login(r); }, "POST");
        server.routePrefix("/api/", [this](const FakeRequest &r) { return api(r); });
        server.routePrefix("/rest/", [this](const FakeRequest &r) { return rest(r); });
    }

    // The pointer goes into `songs` and holds only until that list changes; an unknown id gives
    // null.
    const QJsonObject *songById(const QString &id) const
    {
        for (const QJsonObject &s : songs)
            if (s.value("id").toString() == id)
                return &s;
        return nullptr;
    }
    // Gives a pointer for editing in place: the PUT and track calls in route() change the stored
    // playlist through it. Null when no playlist has the id.
    Playlist *playlistById(const QString &id)
    {
        for (Playlist &p : playlists)
            if (p.id == id)
                return &p;
        return nullptr;
    }

private:
    // Meant for arrays and objects; any other kind of value comes out as an empty object.
    static QByteArray json(const QJsonValue &v)
    {
        return v.isArray() ? QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact)
                           : QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact);
    }
    // Takes the payload by value, adds the common fields to that copy and wraps it in the
    // "subsonic-response" envelope.
    FakeResponse subsonicOk(QJsonObject payload = {}) const
    {
        payload.insert("status", "ok");
        payload.insert("version", "1.16.1");
        payload.insert("type", "navidrome");
        payload.insert("serverVersion", version55 ? "0.55.0" : "0.54.5");
        return FakeResponse::json(json(QJsonObject{{"subsonic-response", payload}}));
    }
    // No HTTP status is passed, unlike the 401 and 404 answers under /api/: a client has to find
    // the failure in the body.
    static FakeResponse subsonicError(int code, const QString &message)
    {
        return FakeResponse::json(json(QJsonObject{
            {"subsonic-response",
             QJsonObject{{"status", "failed"}, {"version", "1.16.1"},
                         {"error", QJsonObject{{"code", code}, {"message", message}}}}}}));
    }

    FakeResponse login(const FakeRequest &r)
    {
        // A body that is not a JSON object reads as an empty one, so its user name does not match
        // and the answer is 401.
        const QJsonObject body = QJsonDocument::fromJson(r.body).object();
        if (body.value("username").toString() != user || body.value("password").toString() != password)
            return FakeResponse::json("{\"error\":\"Invalid username or password\"}", 401);
        // Logging in again gives the same token with a new expiry time, counted from the present
        // `now`.
        tokenExpiry.insert(bearer, now + sessionTimeout);
        return FakeResponse::text(200,
                                  json(QJsonObject{{"id", clientId},
                                                   {"isAdmin", true},
                                                   {"name", "ND User"},
                                                   {"subsonicSalt", salt},
                                                   {"subsonicToken", subsonicToken()},
                                                   {"token", bearer},
                                                   {"username", user}}),
                                  loginContentType);
    }

    // "_sort" as the server reads it: its own names for some, else a field
    // of the record (the JSON key in snake case); anything else is ignored.
    static QString snakeCase(const QString &key)
    {
        // Turns "maxYear" into "max_year"; a key already in snake case comes out unchanged, so
        // clients may send either form.
        QString out;
        for (const QChar c : key) {
            if (c.isUpper())
                out += QLatin1Char('_') + c.toLower();
            else
                out += c;
        }
        return out;
    }
    void sortItems(const FakeRequest &r, QList<QJsonObject> &items, const QHash<QString, QString> &mapped)
    {
        const QString sort = snakeCase(r.queryValue("_sort"));
        if (sort.isEmpty())
            return;
        // The server's own names come first: for albums "artist" must lead to "albumArtist", since
        // with `version55` the records have no "artist" to sort by.
        QString key = mapped.value(sort);
        if (key.isEmpty() && sort != "random") {
            // Looks through all the records, not just the first, because a key may be missing from
            // some: "year" is found only on s1.
            for (const QJsonObject &o : std::as_const(items))
                for (const QString &k : o.keys())
                    if (snakeCase(k) == sort)
                        key = k;
        }
        if (sort == "random")
            return; // any order will do
        if (key.isEmpty()) {
            // Noted in snake case, so an unknown "fooBar" appears as "foo_bar". The items keep
            // their order.
            ignoredSorts << sort;
            return;
        }
        const bool descending = r.queryValue("_order").toLower() == "desc";
        // Equal items keep their library order in both directions, since descending swaps the
        // comparison and does not reverse the result.
        std::stable_sort(items.begin(), items.end(), [&](const QJsonObject &a, const QJsonObject &b) {
            const QJsonValue x = a.value(key), y = b.value(key);
            // Numbers need their own comparison: toString() of a JSON number is empty, so
            // durations would all count as equal.
            const bool less = x.isDouble() ? x.toDouble() < y.toDouble() : x.toString() < y.toString();
            const bool greater = x.isDouble() ? x.toDouble() > y.toDouble() : x.toString() > y.toString();
            return descending ? greater : less;
        });
    }

    bool authorised(const FakeRequest &r, QByteArray &freshToken)
    {
        const QByteArray header = r.header("x-nd-authorization");
        if (!header.startsWith("Bearer "))
            return false;
        // 7 is the length of "Bearer " with its space.
        const QString token = QString::fromUtf8(header.mid(7));
        if (!tokenExpiry.contains(token) || tokenExpiry.value(token) <= now)
            return false;
        // The new token runs from this call, while the one just used keeps its old expiry. A
        // client that ignores the refreshed token is therefore logged out in the end, however
        // active it is.
        const QString fresh = bearer + QStringLiteral("-r%1").arg(++refreshed);
        tokenExpiry.insert(fresh, now + sessionTimeout);
        freshToken = fresh.toUtf8();
        return true;
    }

    FakeResponse list(const FakeRequest &r, QList<QJsonObject> items, const QHash<QString, QString> &sorts = {})
    {
        // Sorting comes before the cut, so that the pages together give one sorted list.
        sortItems(r, items, sorts);
        const int total = int(items.size());
        const int start = r.queryValue("_start").toInt();
        const int end = r.queryValue("_end").toInt();
        QJsonArray out;
        // "_end" is exclusive, and 0 or a missing value means up to the end. With five songs,
        // "_start" 0 and "_end" 2 give two items, while X-Total-Count still says 5.
        for (int i = start; i < total && (end == 0 || i < end); ++i)
            out.append(items[i]);
        FakeResponse resp = FakeResponse::json(json(out));
        resp.header("X-Total-Count", QByteArray::number(total));
        return resp;
    }

    FakeResponse api(const FakeRequest &r)
    {
        QByteArray fresh;
        if (!authorised(r, fresh))
            return FakeResponse::json("{\"error\":\"Not authenticated\"}", 401);
        // The fresh token is put on whatever route() answers, a 404 or 500 included; only the 401
        // above goes without one.
        FakeResponse out = route(r);
        out.header("X-ND-Authorization", fresh);
        return out;
    }

    FakeResponse route(const FakeRequest &r)
    {
        if (r.path == "/api/keepalive/keepalive")
            return FakeResponse::json("{\"response\":\"ok\",\"id\":\"keepalive\"}");
        // Drops "/api/", so "/api/playlist/pl-0/tracks" becomes playlist, pl-0, tracks. value()
        // gives an empty string for a part that is not there.
        const QStringList parts = r.path.mid(5).split('/');
        const QString kind = parts.value(0);
        if (kind == "song" && parts.size() == 1) {
            QList<QJsonObject> items;
            // Each song is a copy, so the star fields added here go into the answer and not into
            // the library.
            for (QJsonObject s : songs) {
                if (starred.contains(s.value("id").toString())) {
                    s["starred"] = true;
                    s["starredAt"] = "2024-05-01T10:00:00Z";
                } else if (r.queryValue("starred") == "true") {
                    continue;
                }
                items << s;
            }
            return list(r, items, {{"title", "title"}, {"recently_added", "createdAt"}});
        }
        if (kind == "song") {
            const QJsonObject *s = songById(parts.value(1));
            return s ? FakeResponse::json(json(*s)) : FakeResponse::json("{\"error\":\"not found\"}", 404);
        }
        if (kind == "album") {
            QList<QJsonObject> items = albums;
            if (version55)
                for (QJsonObject &a : items) {
                    // Works on the copied list and before sorting, so the sort sees the same
                    // fields the client will get.
                    a.remove("artist");
                    a.remove("artistId");
                }
            return list(r, items,
                        {{"name", "name"}, {"max_year", "maxYear"}, {"recently_added", "createdAt"},
                         {"album_artist", "albumArtist"}, {"artist", "albumArtist"}, {"starred_at", "starredAt"}});
        }
        if (kind == "artist") {
            QList<QJsonObject> items;
            const QString role = r.queryValue("role");
            for (const QJsonObject &a : artists)
                if (role.isEmpty() || a.value("stats").toObject().contains(role))
                    items << a;
            return list(r, items, {{"name", "name"}});
        }
        if (kind == "playlist" && parts.size() == 1) {
            if (r.method == "POST") {
                const QJsonObject body = QJsonDocument::fromJson(r.body).object();
                // Values go by position and must follow the order of the struct's fields; the
                // empty braces are the track list, so a new playlist starts without songs.
                Playlist p{QStringLiteral("pl-%1").arg(nextPlaylist++), body.value("name").toString(), {},
                           body.value("comment").toString(), body.value("public").toBool()};
                playlists << p;
                return FakeResponse::json(json(QJsonObject{{"id", p.id}}));
            }
            QList<QJsonObject> items;
            // "songCount" follows the stored tracks, while "duration" is the same for each
            // playlist, whatever it holds.
            for (const Playlist &p : playlists)
                items << QJsonObject{{"id", p.id},           {"name", p.name},         {"ownerName", user},
                                     {"songCount", int(p.tracks.size())}, {"duration", 10.5}, {"public", p.isPublic},
                                     {"comment", p.comment},
                                     {"createdAt", "2024-02-01T00:00:00Z"}, {"updatedAt", "2024-02-02T00:00:00Z"}};
            return list(r, items);
        }
        Playlist *p = playlistById(parts.value(1));
        if (!p)
            return FakeResponse::json("{\"error\":\"not found\"}", 404);
        if (parts.size() == 2) {
            if (r.method == "DELETE") {
                // Compares with the id from the path and not with p->id, because p points into the
                // list that is being changed.
                playlists.removeIf([&](const Playlist &x) { return x.id == parts.value(1); });
                return FakeResponse::json("{}");
            }
            if (r.method == "PUT") {
                // Every key sent is written; a null becomes the empty value.
                const QJsonObject body = QJsonDocument::fromJson(r.body).object();
                // A key that is absent leaves the field alone: a body with only "name" keeps the
                // comment "road trip", while a "comment" of null empties it.
                if (body.contains("name"))
                    p->name = body.value("name").toString();
                if (body.contains("comment"))
                    p->comment = body.value("comment").toString();
                if (body.contains("public"))
                    p->isPublic = body.value("public").toBool();
                return FakeResponse::json(json(QJsonObject{{"id", p->id}}));
            }
        }
        if (parts.value(2) == "tracks") {
            if (r.method == "POST") {
                // Ids are appended in the order sent, without looking for duplicates. The reply
                // says 1 however many were added.
                for (const QJsonValue &id : QJsonDocument::fromJson(r.body).object().value("ids").toArray())
                    p->tracks << id.toString();
                return FakeResponse::json("{\"added\":1}");
            }
            if (r.method == "DELETE") {
                if (failTrackRemoval)
                    return FakeResponse::json("{\"error\":\"boom\"}", 500);
                QList<int> positions;
                // Track ids here are places counted from 1, as the listing below hands them out,
                // so "1" means index 0.
                for (const QString &v : r.query.allQueryItemValues("id"))
                    positions << v.toInt() - 1;
                // Highest place first, as each removal moves the later tracks down. Removing 1 and
                // 2 of three tracks takes index 1, then 0; the other way round the third track
                // would go in place of the second.
                std::sort(positions.begin(), positions.end(), std::greater<>());
                for (int pos : positions)
                    if (pos >= 0 && pos < p->tracks.size())
                        p->tracks.removeAt(pos);
                return FakeResponse::json("{}");
            }
            QList<QJsonObject> items;
            int n = 1;
            for (const QString &id : p->tracks) {
                QJsonObject s = *songById(id);
                // A playlist entry has its place as "id" and the song's own id as "mediaFileId":
                // s3, first in "pl-0", is listed with id "1".
                s["mediaFileId"] = id;
                s["id"] = QString::number(n++);
                items << s;
            }
            return list(r, items);
        }
        return FakeResponse::text(404, "no route");
    }

    FakeResponse rest(const FakeRequest &r)
    {
        const QString callSalt = r.queryValue("s");
        // An empty salt is refused even if the token was computed for it.
        if (r.queryValue("u") != user || callSalt.isEmpty() || r.queryValue("t") != tokenFor(callSalt))
            return subsonicError(40, "Wrong username or password");
        restSalts << callSalt;
        restTokens << r.queryValue("t");
        if (r.queryValue("f") != "json" || r.queryValue("c") != "Lumora" || r.queryValue("v") != "1.8.0")
            return subsonicError(10, "missing f, c or v");
        // Drops "/rest/" and compares the remainder exactly, so "star.view" would be an unknown
        // method.
        const QString method = r.path.mid(6);
        if (method == "getScanStatus")
            return subsonicOk({{"scanStatus", QJsonObject{{"scanning", false}, {"count", 999}, {"folderCount", 4},
                                                          {"lastScan", "2024-05-01T08:00:00Z"}}}});
        // The id is not looked up, so any id is accepted. Starring twice leaves one entry, and
        // removing an id that is not there does nothing.
        if (method == "star" || method == "unstar") {
            if (method == "star")
                starred.insert(r.queryValue("id"));
            else
                starred.remove(r.queryValue("id"));
            return subsonicOk();
        }
        if (method == "scrobble") {
            scrobbled << r.queryValue("id") + "@" + r.queryValue("time") + "/" + r.queryValue("submission");
            return subsonicOk();
        }
        if (method == "getArtistInfo") {
            const QString id = r.queryValue("id");
            // Only a record in `artists` makes an id known; an entry in `biographies` alone still
            // ends in error 70.
            const bool known = std::any_of(artists.cbegin(), artists.cend(),
                                           [&id](const QJsonObject &a) { return a.value("id").toString() == id; });
            if (!known)
                return subsonicError(70, "Artist not found");
            return subsonicOk({{"artistInfo",
                                QJsonObject{{"biography", biographies.value(id, "A <b>band</b>.")},
                                            {"similarArtist",
                                             QJsonArray{QJsonObject{{"id", "ar-9"}, {"name", "9 Lives"},
                                                                    {"artistImageUrl", "http://img/9"}}}}}}});
        }
        if (method == "getSimilarSongs" || method == "getTopSongs") {
            const QString key = method == "getSimilarSongs" ? "similarSongs" : "topSongs";
            QJsonArray items;
            // A missing count reads as 0 and gives an empty list; 1 gives s1, and anything from 2
            // up gives s1 and s2.
            const int count = r.queryValue("count").toInt();
            for (int i = 0; i < count && i < 2; ++i)
                items.append(QJsonObject{{"id", QStringLiteral("s%1").arg(i + 1)}, {"title", "T"}, {"artist", "A"},
                                         {"coverArt", "mf-x"}, {"duration", 61}, {"played", "2024-05-01T10:00:00Z"},
                                         {"userRating", 4}, {"contentType", "audio/flac"}, {"suffix", "flac"}});
            return subsonicOk({{key, QJsonObject{{"song", items}}}});
        }
        // The id and format are repeated in the body, for example "FLACDATA-s1-mp3", so a test can
        // tell from the bytes which request was made.
        if (method == "stream")
            return FakeResponse::text(200, "FLACDATA-" + r.queryValue("id").toUtf8() + "-" + r.queryValue("format").toUtf8(),
                                      "audio/flac");
        return subsonicError(0, "Unknown method");
    }
};

} // namespace lumora::test
