/*
 * Answers Subsonic requests from an in-memory library, without a real server. A request goes first
 * to the test's fault hook, then through the method name and the token check, and then to the
 * branch that writes the XML for that method from the library. generate() builds such a library
 * from counts and a seed, linking songs to albums and albums to artists. Responses are built anew
 * for each request, so a change to the library shows in the next answer.
 */
#include "support/SyncFakeSubsonic.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QRandomGenerator>

namespace lumora::test {

namespace {

// Escapes the value, so a title with &, <, > or a double quote cannot break the XML; the name is
// written as it is.
void attr(QByteArray &out, const char *name, const QString &value)
{
    out += ' ';
    out += name;
    out += "=\"";
    out += value.toHtmlEscaped().toUtf8();
    out += '"';
}

void attr(QByteArray &out, const char *name, qint64 value)
{
    out += ' ';
    out += name;
    out += "=\"";
    out += QByteArray::number(value);
    out += '"';
}

// Converts to UTC first, so the text does not depend on the machine's time zone: the generated
// album 2 gives "2020-01-01T00:02:00.000Z".
QString isoUtc(const QDateTime &t)
{
    return t.toUTC().toString(Qt::ISODateWithMs);
}

// The tag differs by caller, "song" in search results and "entry" in a playlist, with the same
// attributes. Parent and cover art both carry the album id, so songs of one album share one cover.
void songElement(QByteArray &out, const char *tag, const FakeSubsonicSong &s)
{
    out += '<';
    out += tag;
    attr(out, "id", s.id);
    attr(out, "parent", s.albumId);
    attr(out, "isDir", QStringLiteral("false"));
    attr(out, "title", s.title);
    attr(out, "album", s.album);
    attr(out, "artist", s.artist);
    attr(out, "track", s.track);
    attr(out, "discNumber", s.discNumber);
    attr(out, "year", s.year);
    attr(out, "coverArt", s.albumId);
    attr(out, "size", s.size);
    attr(out, "contentType", QStringLiteral("audio/mpeg"));
    attr(out, "suffix", s.suffix);
    attr(out, "duration", s.duration);
    attr(out, "bitRate", s.bitRate);
    attr(out, "path", s.path);
    attr(out, "created", isoUtc(s.created));
    attr(out, "albumId", s.albumId);
    attr(out, "artistId", s.artistId);
    attr(out, "type", QStringLiteral("music"));
    out += "/>";
}

// The payload is inserted unescaped and has to be well-formed XML already. An empty one gives a
// bare "ok" response, which is the answer to ping.
FakeResponse envelope(const QByteArray &payload)
{
    QByteArray body = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<subsonic-response xmlns=\"http://subsonic.org/restapi\" status=\"ok\" version=\"1.15.0\""
                      " type=\"fake\" serverVersion=\"0.1\">";
    body += payload;
    body += "</subsonic-response>";
    return FakeResponse::xml(body);
}

// The message goes into an attribute without escaping, so it must hold no quotes or markup.
FakeResponse errorEnvelope(int code, const char *message)
{
    QByteArray body = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<subsonic-response xmlns=\"http://subsonic.org/restapi\" status=\"failed\" version=\"1.15.0\">"
                      "<error code=\"";
    body += QByteArray::number(code) + "\" message=\"" + message + "\"/></subsonic-response>";
    return FakeResponse::xml(body);
}

// generate() indexes this with i % 12 and the names below with i % 7; a change in the number of
// entries has to be matched there.
const char16_t *const kChineseWords[] = {u"夜曲", u"晴天", u"稻香", u"青花瓷", u"七里香", u"东风破", u"告白气球",
                                         u"简单爱", u"说好的幸福呢", u"安静", u"发如雪", u"花海"};
const char16_t *const kChineseNames[] = {u"周杰伦", u"王菲", u"陈奕迅", u"林俊杰", u"邓紫棋", u"张学友", u"李健"};

} // namespace

// The same arguments give the same library, because the random values come from one generator
// seeded here: one draw per album, then one per song, then one per playlist entry. An extra draw,
// or a change in their order, shifts the values after it and so alters what existing seeds
// produce. A count of 0 is allowed for each kind.
FakeSubsonicLibrary FakeSubsonicLibrary::generate(int songCount, int albumCount, int artistCount, int playlistCount,
                                                  int songsPerPlaylist, quint32 seed, int chineseEvery)
{
    FakeSubsonicLibrary lib;
    QRandomGenerator rng(seed);
    const QDateTime base(QDate(2020, 1, 1), QTime(0, 0), Qt::UTC);
    // With chineseEvery = 4 the items 0, 4, 8 and so on get Chinese names; 0 or less turns them
    // off.
    auto chinese = [&](int i) { return chineseEvery > 0 && i % chineseEvery == 0; };
    for (int i = 0; i < artistCount; ++i) {
        FakeSubsonicArtist a;
        a.id = QStringLiteral("ar-%1").arg(i);
        a.name = chinese(i) ? QString::fromUtf16(kChineseNames[i % 7]) + QString::number(i)
                            : QStringLiteral("Artist %1").arg(i);
        lib.artists << a;
    }
    for (int i = 0; i < albumCount; ++i) {
        FakeSubsonicAlbum al;
        al.id = QStringLiteral("al-%1").arg(i);
        // Albums go round the artists in turn: with 3 artists, albums 0, 3 and 6 belong to artist
        // 0. The test for zero avoids a division by zero, and such albums keep their artist fields
        // unset.
        const int artist = artistCount ? i % artistCount : 0;
        al.name = chinese(i) ? QString::fromUtf16(kChineseWords[i % 12]) + QStringLiteral(" 第%1辑").arg(i)
                             : QStringLiteral("Album %1").arg(i);
        if (artistCount) {
            al.artist = lib.artists[artist].name;
            al.artistId = lib.artists[artist].id;
            ++lib.artists[artist].albumCount;
        }
        // Gives 1980 to 2019, since bounded(40) stops at 39.
        al.year = 1980 + int(rng.bounded(40));
        // Albums are a minute apart and songs, below, a second apart, so a higher index is a later
        // creation time within each kind.
        al.created = base.addSecs(i * 60);
        lib.albums << al;
    }
    for (int i = 0; i < songCount; ++i) {
        FakeSubsonicSong s;
        s.id = QStringLiteral("so-%1").arg(i);
        // Songs are dealt out like cards: with 3 albums, song 7 lands on album 1 after songs 1 and
        // 4 and becomes its track 3. Songs that are neighbours in the list are therefore on
        // different albums when there is more than one.
        const int album = albumCount ? i % albumCount : 0;
        s.title = chinese(i) ? QString::fromUtf16(kChineseWords[i % 12]) + QString::number(i)
                             : QStringLiteral("Song %1").arg(i);
        if (albumCount) {
            FakeSubsonicAlbum &al = lib.albums[album];
            s.album = al.name;
            s.albumId = al.id;
            s.artist = al.artist;
            s.artistId = al.artistId;
            s.year = al.year;
            // Uses the count of songs placed so far, so it has to be read before the increment
            // below; tracks run from 1 without gaps.
            s.track = al.songCount + 1;
            ++al.songCount;
            al.duration += s.duration;
            // The track is padded to two digits. Song 7 of the case above, with at least two
            // artists and no Chinese names, gets "music/Artist 1/Album 1/03 - Song 7.mp3".
            s.path = QStringLiteral("music/%1/%2/%3 - %4.mp3")
                         .arg(al.artist.isEmpty() ? QStringLiteral("Unknown") : al.artist, al.name)
                         .arg(s.track, 2, 10, QLatin1Char('0'))
                         .arg(s.title);
        } else {
            s.path = QStringLiteral("music/%1.mp3").arg(s.title);
        }
        // Between 120 and 419 seconds.
        s.duration = 120 + int(rng.bounded(300));
        s.created = base.addSecs(i);
        lib.songs << s;
    }
    for (int i = 0; i < playlistCount; ++i) {
        FakeSubsonicPlaylist p;
        p.id = QStringLiteral("pl-%1").arg(i);
        p.name = chinese(i) ? QStringLiteral("歌单 %1").arg(i) : QStringLiteral("Playlist %1").arg(i);
        p.created = base.addDays(i);
        // Songs are drawn independently, so one may appear more than once in a playlist. An empty
        // library gives empty playlists, as there is nothing to draw from.
        for (int k = 0; k < songsPerPlaylist && songCount > 0; ++k)
            p.songIds << lib.songs[int(rng.bounded(songCount))].id;
        lib.playlists << p;
    }
    return lib;
}

SyncFakeSubsonic::SyncFakeSubsonic(QString user, QString password, QObject *parent)
    : QObject(parent), m_user(std::move(user)), m_password(std::move(password))
{
    // All requests without a more specific answer in m_http end up here. The time spent in
    // handle(), fault hook included, is added up, so the fake's own cost can be told apart from
    // the client's.
    m_http.setFallback([this](const FakeRequest &request) {
        QElapsedTimer timer;
        timer.start();
        FakeResponse response = handle(request);
        m_serverNanos += timer.nsecsElapsed();
        return response;
    });
}

// Takes what follows the first "rest/", so a server under a path prefix works too:
// "/music/rest/ping.view" and "/rest/ping" both give "ping". A path without "rest/" gives an empty
// text, which handle() turns into a 404.
QString SyncFakeSubsonic::methodOf(const FakeRequest &request)
{
    QString path = request.path;
    const qsizetype rest = path.indexOf(QLatin1String("rest/"));
    if (rest < 0)
        return {};
    path = path.mid(rest + 5);
    if (path.endsWith(QLatin1String(".view")))
        path.chop(5);
    return path;
}

const FakeSubsonicSong *SyncFakeSubsonic::findSong(const QString &id)
{
    // The index is rebuilt whenever a test has changed the song list under it.
    auto hit = m_songIndex.constFind(id);
    // A cached position is trusted if it is still in range and the song there still has this id.
    // Otherwise the whole index is rebuilt, so each lookup of an unknown id costs a pass over all
    // songs. Where ids repeat, the rebuilt index points at the last one.
    if (hit == m_songIndex.cend() || *hit >= m_library.songs.size() || m_library.songs.at(*hit).id != id) {
        m_songIndex.clear();
        for (qsizetype i = 0; i < m_library.songs.size(); ++i)
            m_songIndex.insert(m_library.songs.at(i).id, i);
        hit = m_songIndex.constFind(id);
        if (hit == m_songIndex.cend())
            return nullptr;
    }
    // Points into the library's list, so it is good until that list is next changed.
    return &m_library.songs.at(*hit);
}

// The token has to be md5(password + salt) in lower-case hex; upper-case digits do not match. A
// request without a salt is refused even if its token fits the bare password.
bool SyncFakeSubsonic::authorised(const FakeRequest &request) const
{
    if (request.queryValue(QStringLiteral("u")) != m_user)
        return false;
    const QString salt = request.queryValue(QStringLiteral("s"));
    const QByteArray token =
        QCryptographicHash::hash((m_password + salt).toUtf8(), QCryptographicHash::Md5).toHex();
    return !salt.isEmpty() && request.queryValue(QStringLiteral("t")).toLatin1() == token;
}

FakeResponse SyncFakeSubsonic::handle(const FakeRequest &request)
{
    // Runs before the path and the login are checked, so a test can break any request, ping
    // included. A hook that returns no answer lets the request go on as usual.
    if (m_fault)
        if (auto answer = m_fault(request))
            return *answer;
    const QString method = methodOf(request);
    if (method.isEmpty())
        return FakeResponse::text(404, "not found");
    // Comes before the method is looked at, so an unknown method with bad credentials gets error
    // 40 and not error 0.
    if (!authorised(request))
        return errorEnvelope(40, "Wrong username or password");

    QByteArray out;
    if (method == QLatin1String("ping"))
        return envelope({});
    if (method == QLatin1String("getScanStatus")) {
        out = "<scanStatus";
        attr(out, "scanning", m_scanning ? QStringLiteral("true") : QStringLiteral("false"));
        // Reports the size of the library, whether or not a scan is said to be running.
        attr(out, "count", m_library.songs.size());
        out += "/>";
        return envelope(out);
    }
    if (method == QLatin1String("search2") || method == QLatin1String("search3")) {
        // The search text is not looked at: each search pages through all songs in library order.
        // A count that is not a number reads as 0 and gives an empty result.
        qsizetype count = request.queryValue(QStringLiteral("songCount")).toLongLong();
        // Imitates a server that limits its pages. With a cap of 100, a request for 500 songs from
        // offset 0 gets songs 0 to 99, so a client has to advance by what it received, not by what
        // it asked for.
        if (m_pageCap > 0)
            count = std::min<qsizetype>(count, m_pageCap);
        const qsizetype offset = request.queryValue(QStringLiteral("songOffset")).toLongLong();
        const QByteArray tag = method == QLatin1String("search2") ? "searchResult2" : "searchResult3";
        out = "<" + tag + ">";
        // The end is cut to the library size: offset 90 and count 50 over 100 songs give 90 to 99,
        // and an offset past the end gives an empty element, which tells a client to stop.
        for (qsizetype i = offset; i < std::min<qsizetype>(offset + count, m_library.songs.size()); ++i)
            songElement(out, "song", m_library.songs.at(i));
        out += "</" + tag + ">";
        return envelope(out);
    }
    if (method == QLatin1String("getAlbumList2") || method == QLatin1String("getAlbumList")) {
        // Pages like the song search, cap included. The requested list type is not read, so albums
        // come in library order whatever the client asks for.
        qsizetype size = request.queryValue(QStringLiteral("size")).toLongLong();
        if (m_pageCap > 0)
            size = std::min<qsizetype>(size, m_pageCap);
        const qsizetype offset = request.queryValue(QStringLiteral("offset")).toLongLong();
        out = "<albumList2>";
        for (qsizetype i = offset; i < std::min<qsizetype>(offset + size, m_library.albums.size()); ++i) {
            const FakeSubsonicAlbum &a = m_library.albums.at(i);
            out += "<album";
            attr(out, "id", a.id);
            attr(out, "name", a.name);
            attr(out, "title", a.name);
            attr(out, "artist", a.artist);
            attr(out, "artistId", a.artistId);
            attr(out, "coverArt", a.id);
            attr(out, "songCount", a.songCount);
            attr(out, "duration", a.duration);
            attr(out, "year", a.year);
            attr(out, "created", isoUtc(a.created));
            out += "/>";
        }
        out += "</albumList2>";
        return envelope(out);
    }
    if (method == QLatin1String("getIndexes") || method == QLatin1String("getArtists")) {
        // The tag index answers in "artists", the folder index in "indexes".
        const QByteArray tag = method == QLatin1String("getArtists") ? "artists" : "indexes";
        const QByteArray changed = QByteArray::number(m_lastModifiedMs);
        // The folder index answers only its change time when nothing changed
        // since the time asked about.
        bool sinceOk = false;
        const qint64 since = request.queryValue(QStringLiteral("ifModifiedSince")).toLongLong(&sinceOk);
        // A time equal to the last change counts as unchanged. A missing or unreadable time leaves
        // sinceOk false and gets the full index, which a plain comparison with 0 would not ensure.
        if (method == QLatin1String("getIndexes") && sinceOk && m_lastModifiedMs <= since)
            return envelope("<indexes lastModified=\"" + changed + "\" ignoredArticles=\"\"/>");
        out = "<" + tag + (method == QLatin1String("getIndexes") ? " lastModified=\"" + changed + "\"" : QByteArray())
              + " ignoredArticles=\"\">";
        // One index per first letter, as a real server groups them.
        QMap<QString, QByteArray> groups;
        for (const FakeSubsonicArtist &a : std::as_const(m_library.artists)) {
            // "Artist 3" goes under "A", and a Chinese name under its own first character. The map
            // sorts the groups by key, while artists within a group keep their library order.
            QByteArray &g = groups[a.name.left(1).toUpper()];
            g += "<artist";
            attr(g, "id", a.id);
            attr(g, "name", a.name);
            attr(g, "albumCount", a.albumCount);
            g += "/>";
        }
        for (auto it = groups.cbegin(); it != groups.cend(); ++it) {
            out += "<index";
            attr(out, "name", it.key());
            out += ">" + it.value() + "</index>";
        }
        out += "</" + tag + ">";
        return envelope(out);
    }
    // Leaves the tag open on purpose: getPlaylists closes it with "/>", while getPlaylist writes
    // ">" and adds the entries.
    auto playlistHead = [&](QByteArray &o, const FakeSubsonicPlaylist &p) {
        o += "<playlist";
        attr(o, "id", p.id);
        attr(o, "name", p.name);
        attr(o, "owner", p.owner);
        attr(o, "public", QStringLiteral("false"));
        attr(o, "songCount", p.songIds.size());
        // A flat 200 seconds per song, not the sum of real durations: 10 songs report 2000.
        attr(o, "duration", p.songIds.size() * 200);
        attr(o, "created", isoUtc(p.created));
        // A playlist with no change time of its own reports its creation time.
        attr(o, "changed", isoUtc(p.changed.isValid() ? p.changed : p.created));
    };
    if (method == QLatin1String("getPlaylists")) {
        out = "<playlists>";
        for (const FakeSubsonicPlaylist &p : std::as_const(m_library.playlists)) {
            playlistHead(out, p);
            out += "/>";
        }
        out += "</playlists>";
        return envelope(out);
    }
    if (method == QLatin1String("getPlaylist")) {
        const QString id = request.queryValue(QStringLiteral("id"));
        for (const FakeSubsonicPlaylist &p : std::as_const(m_library.playlists)) {
            if (p.id != id)
                continue;
            playlistHead(out, p);
            out += ">";
            for (const QString &songId : p.songIds)
                if (const FakeSubsonicSong *s = findSong(songId))
                    songElement(out, "entry", *s);
            out += "</playlist>";
            return envelope(out);
        }
        return errorEnvelope(70, "Playlist not found");
    }
    // Reached by a valid login with a method that has no branch above; the client sees a failed
    // Subsonic response, whereas a path without "rest/" gets the 404.
    return errorEnvelope(0, "Unknown method");
}

} // namespace lumora::test
