// The MediaBrowser backends (Jellyfin and Emby, each row once per kind)
// against their loopback fake: login paths, tokens, every operation, and
// what a refused token or an unreadable reply gives.
#include "MediaBrowserRig.h"

#include "server/ServerHelpers.h"

#include <QHostInfo>
#include <QJsonDocument>
#include <QTest>

using namespace lumora;
using namespace lumora::test;

namespace {

using Kind = MediaBrowserFakeServer::Kind;

// A body that is not a JSON object gives an empty object here, so a later comparison with an
// expected value fails instead of crashing.
QJsonObject bodyOf(const FakeRequest &r)
{
    return QJsonDocument::fromJson(r.body).object();
}

} // namespace

// Qt Test runs each private slot as a test, and a slot named like another plus "_data" fills the
// table whose rows that other slot is run with. The class has no data members: every test builds
// its environment and backend as locals, so tokens, routes and playlists changed by one row cannot
// reach the next.
class TestMediaBrowserBackend : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs once before the first test. Test mode points QStandardPaths at separate locations, so a
    // run does not touch the user's own settings or data.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void headerAndBase_data() { addMediaBrowserKinds(); }
    // The header is built afresh on each call, so the same backend gives one without a token
    // before the login and one with it afterwards.
    void headerAndBase()
    {
        // The table column is an int, and QFETCH must name exactly that type, hence the cast to
        // Kind afterwards.
        QFETCH(int, kind);
        MediaBrowserRig rig{Kind(kind)};
        const QString header = rig.api->authorizationHeader();
        // Percent-encoding leaves only ASCII, so the Latin-1 conversion loses nothing. It also
        // keeps a quote or a non-ASCII letter in the host name from breaking the quoted header
        // field.
        const QString device = QString::fromLatin1(QUrl::toPercentEncoding(QHostInfo::localHostName()));
        QVERIFY(header.startsWith(QStringLiteral("MediaBrowser Client=\"Lumora\", Device=\"") + device
                                  + QStringLiteral("\", DeviceId=\"")));
        // Before a login the Token part is left out altogether, not sent with an empty value.
        QVERIFY(!header.contains(QStringLiteral("Token=")));
        // This rig was given no stored login info, yet a DeviceId of exactly 200 characters is
        // already there before any login.
        QCOMPARE(rig.api->loginInfo().value("DeviceId").toString().size(), 200);
        // The base URL ends in a slash, and Emby's has "emby/" after the host. Routes set on the
        // fake therefore need prefix() in front of the path, while requestsTo() takes the path
        // without it.
        QCOMPARE(rig.api->http().baseUrl().toString(),
                 rig.fake.address().toString() + (rig.emby() ? QStringLiteral("emby/") : QString()));

        QVERIFY(rig.loggedIn());
        // The header has to be fetched again, because the string taken before the login does not
        // change.
        const QString after = rig.api->authorizationHeader();
        QVERIFY(after.endsWith(QStringLiteral(", Token=\"") + rig.fake.lastIssuedToken() + QLatin1Char('"')));
        // Both name the device after the machine, before and after the login.
        QVERIFY(after.contains(QStringLiteral("Device=\"") + device + QLatin1Char('"')));
        QVERIFY(!after.contains(QStringLiteral("null")));
        // The header as parsed by the fake is compared with the plain host name, so the encoding
        // done by the backend must be undone exactly on the other side.
        QCOMPARE(MediaBrowserFakeServer::authorizationOf(rig.fake.requestsTo("/Users/AuthenticateByName").last())
                     .value("Device"),
                 QHostInfo::localHostName());
    }

    void login_data() { addMediaBrowserKinds(); }
    void login()
    {
        QFETCH(int, kind);
        MediaBrowserRig rig{Kind(kind)};
        QVERIFY(rig.loggedIn());
        const auto requests = rig.fake.requestsTo("/Users/AuthenticateByName");
        // Exactly one request: a login that succeeds is neither repeated nor preceded by a trial
        // request to the same path.
        QCOMPARE(requests.size(), 1);
        QCOMPARE(bodyOf(requests[0]).value("Username").toString(), rig.fake.username);
        QCOMPARE(bodyOf(requests[0]).value("Pw").toString(), rig.fake.password);
        QVERIFY(requests[0].header("authorization").startsWith("MediaBrowser Client=\"Lumora\""));
        QCOMPARE(rig.api->loginInfo().value("Token").toString(), rig.fake.lastIssuedToken());
        QCOMPARE(rig.api->loginInfo().value("UserId").toString(), rig.fake.userId);
        // The login info reached the server configuration.
        QCOMPARE(rig.env.saves, 1);
        QCOMPARE(rig.env.savedLoginInfo.value("Token").toString(), rig.fake.lastIssuedToken());
        // Both the password typed in and the token handed out are searched for, and neither may
        // turn up.
        QVERIFY(rig.env.leakedSecrets({rig.fake.password, rig.fake.lastIssuedToken()}).isEmpty());
    }

    void loginFailures_data() { addMediaBrowserKinds(); }
    // Two outcomes are kept apart here. A login that is refused, or cannot be tried for lack of
    // credentials, is an ok result holding LoginResult::failed. A reply that makes no sense is a
    // failure with a kind. Callers have to test ok() first and then the value.
    void loginFailures()
    {
        QFETCH(int, kind);
        {
            // Each case sits in its own block, so its fake and backend are destroyed before the
            // next case starts.
            MediaBrowserRig rig{Kind(kind)};
            rig.fake.loginRefused = true;
            auto r = await(rig.api->login());
            QVERIFY(r.ok());
            QCOMPARE(*r, LoginResult::failed);
            // isNull() holds both for a key that is absent and for one with a null value, so
            // either form passes.
            QVERIFY(rig.api->loginInfo().value("Token").isNull());
        }
        {
            // Without credentials nothing is sent.
            ServerTestEnvironment env;
            // Built by hand instead of through the rig, because configure() must not be called:
            // the backend then has no user name or password to send.
            MediaBrowserFakeServer fake{Kind(kind)};
            QVERIFY(fake.listen());
            std::unique_ptr<MediaBrowserApi> api;
            if (Kind(kind) == Kind::Emby)
                api = std::make_unique<EmbyApi>(env.context());
            else
                api = std::make_unique<JellyfinApi>(env.context());
            auto r = await(api->login());
            QVERIFY(r.ok());
            QCOMPARE(*r, LoginResult::failed);
            QVERIFY(fake.http().requests().isEmpty());
        }
        {
            // A login reply without a token is unreadable, not a success.
            MediaBrowserRig rig{Kind(kind)};
            // The new route takes the place of the fake's own login answer. The body is valid
            // JSON, so the Malformed kind below comes from the missing token and not from a parse
            // error.
            rig.fake.http().route(rig.fake.prefix() + "/Users/AuthenticateByName",
                                  [](const FakeRequest &) { return FakeResponse::json(R"({"User":{}})"); });
            auto r = await(rig.api->login());
            QVERIFY(!r.ok());
            QCOMPARE(r.failure().kind, FailureKind::Malformed);
            QVERIFY(rig.env.logText().contains(QStringLiteral("登录失败: ")));
        }
    }

    void storedTokenReused_data() { addMediaBrowserKinds(); }
    void storedTokenReused()
    {
        QFETCH(int, kind);
        const QVariantMap stored{{"Client", "Lumora"}, {"DeviceId", "dev"}, {"Version", "1"},
                                 {"Token", "kept-token"}, {"UserId", "user-1"}};
        MediaBrowserRig rig{Kind(kind), stored};
        // Must come before ensureLoggedIn(): the fake refuses a token it has not been told of, and
        // the backend would then log in again, making logins 1 instead of 0.
        rig.fake.acceptToken("kept-token");
        QVERIFY(await(rig.api->ensureLoggedIn()).ok());
        QCOMPARE(rig.fake.logins, 0);
        // The stored DeviceId is kept and not replaced by a generated one.
        QCOMPARE(rig.api->loginInfo().value("DeviceId").toString(), QStringLiteral("dev"));
        // The token itself was checked, not only the open ping.
        QCOMPARE(rig.fake.requestsTo("/Users/user-1").size(), 1);
        QCOMPARE(rig.fake.requestsTo("/System/Ping").size(), 1);
        // A start and end of 0 ask for everything, which is the fake's three songs. This read has
        // to work with the stored token as well.
        auto songs = await(rig.api->getSongsPage(0, 0, AlbumListType::title));
        QVERIFY(songs.ok());
        QCOMPARE(songs->size(), 3);
        QCOMPARE(rig.fake.logins, 0);
    }

    void revokedTokenAtCheck_data() { addMediaBrowserKinds(); }
    // The token "old" was never made known to the fake, so the check is refused. The backend then
    // logs in by itself, and the caller sees only success with a new token.
    void revokedTokenAtCheck()
    {
        QFETCH(int, kind);
        const QVariantMap stored{{"Client", "Lumora"}, {"DeviceId", "dev"}, {"Token", "old"}, {"UserId", "user-1"}};
        MediaBrowserRig rig{Kind(kind), stored};
        QVERIFY(await(rig.api->ensureLoggedIn()).ok());
        QCOMPARE(rig.fake.logins, 1);
        QCOMPARE(rig.api->loginInfo().value("Token").toString(), rig.fake.lastIssuedToken());
        QVERIFY(rig.env.logText().contains(QStringLiteral("登录过期，重新登录")));
    }

    void revokedTokenDuringReads_data() { addMediaBrowserKinds(); }
    void revokedTokenDuringReads()
    {
        QFETCH(int, kind);
        MediaBrowserRig rig{Kind(kind)};
        QVERIFY(rig.loggedIn());
        // The backend is not told of this. It still holds its token and learns that it is void
        // from the first refused read.
        rig.fake.revokeTokens();
        // Several reads at once (as the synchronisation does) share one fresh login.
        auto a = rig.api->getSongsPage(0, 2, AlbumListType::title);
        // No await stands between the three calls, so all are started before the test waits for
        // any reply. Awaiting each in turn would let the first one renew the token and leave
        // nothing to share.
        auto b = rig.api->getSongsPage(2, 4, AlbumListType::title);
        auto c = rig.api->getAlbumsPage(0, 0, AlbumListType::recentAdd);
        auto songsA = await(std::move(a));
        auto songsB = await(std::move(b));
        auto albums = await(std::move(c));
        QVERIFY(songsA.ok());
        QVERIFY(songsB.ok());
        QVERIFY(albums.ok());
        // The end of a range is exclusive: 0 to 2 gives songs 0 and 1, while 2 to 4 gives only the
        // third song of three.
        QCOMPARE(songsA->size(), 2);
        QCOMPARE(songsB->size(), 1);
        QCOMPARE(albums->size(), 2);
        // One login came from rig.loggedIn() and one is shared by the three refused reads. If each
        // read had logged in for itself, the count would be 1 + 3 = 4.
        QCOMPARE(rig.fake.logins, 2);
    }

    void refusedReloginIsAFailure_data() { addMediaBrowserKinds(); }
    void refusedReloginIsAFailure()
    {
        QFETCH(int, kind);
        MediaBrowserRig rig{Kind(kind)};
        QVERIFY(rig.loggedIn());
        rig.fake.revokeTokens();
        // Set after rig.loggedIn(), which needs the fake to accept its login. From here on the old
        // token is void and no new one can be had.
        rig.fake.loginRefused = true;
        auto songs = await(rig.api->getSongsPage(0, 0, AlbumListType::title));
        QVERIFY(!songs.ok()); // never an empty library
        // The full check also tries a new login, which is refused, so it fails. With the
        // check-only flag below, the same backend state passes, because neither token nor login is
        // involved.
        QVERIFY(!await(rig.api->ensureLoggedIn()).ok());
        // Check only: the open ping still answers.
        QVERIFY(await(rig.api->ensureLoggedIn({QString(), true})).ok());
    }

    void pingFailures_data() { addMediaBrowserKinds(); }
    void pingFailures()
    {
        QFETCH(int, kind);
        MediaBrowserRig rig{Kind(kind)};
        rig.fake.http().route(rig.fake.prefix() + "/System/Ping",
                              [](const FakeRequest &) { return FakeResponse::text(503, "down"); });
        // The flag set to true asks for the check only. A 503 then ends it without a login
        // attempt, and since rig.loggedIn() was not called in this test, logins stays 0.
        QVERIFY(!await(rig.api->ensureLoggedIn({QString(), true})).ok());
        QVERIFY(rig.env.logText().contains(QStringLiteral("ping error: ")));
        QCOMPARE(rig.fake.logins, 0);

        ServerTestEnvironment env;
        JellyfinApi gone(env.context());
        // Nothing normally listens on port 1 of the loopback address, so the connection itself
        // fails. This covers a server that cannot be reached, next to one that answers with an
        // error status.
        gone.configure(QStringLiteral("http://127.0.0.1:1/"), "p", "u");
        QVERIFY(!await(gone.ensureLoggedIn({QString(), true})).ok());
    }

    // "limit" is the expected query text, with an empty string standing for a parameter that must
    // be absent. For the range 2 to 4 the request is StartIndex=2 and Limit=4-2=2, and one song
    // comes back because the fake has three.
    void songsPage_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::addColumn<QString>("limit");
        QTest::addColumn<int>("count");
        for (int k : {int(Kind::Jellyfin), int(Kind::Emby)}) {
            const char *name = k == int(Kind::Emby) ? "emby" : "jellyfin";
            QTest::addRow("%s: first page", name) << k << 0 << 2 << "2" << 2;
            QTest::addRow("%s: second page", name) << k << 2 << 4 << "2" << 1;
            QTest::addRow("%s: all (no Limit)", name) << k << 0 << 0 << "" << 3;
        }
    }
    void songsPage()
    {
        QFETCH(int, kind);
        QFETCH(int, start);
        QFETCH(int, end);
        QFETCH(QString, limit);
        QFETCH(int, count);
        MediaBrowserRig rig{Kind(kind)};
        QVERIFY(rig.loggedIn());
        auto songs = await(rig.api->getSongsPage(start, end, AlbumListType::recentAdd));
        QVERIFY(songs.ok());
        QCOMPARE(songs->size(), count);
        // Taken as a copy, since the list returned by requestsTo() is a temporary. last() picks
        // the newest request to that path.
        const FakeRequest r = rig.fake.requestsTo("/Users/user-1/Items").last();
        QCOMPARE(r.queryValue("Limit"), limit);
        // queryValue() cannot tell a missing Limit from an empty one, so its presence is checked
        // separately.
        QCOMPARE(r.query.hasQueryItem("Limit"), !limit.isEmpty());
        QCOMPARE(r.queryValue("StartIndex"), QString::number(start));
        QCOMPARE(r.queryValue("SortBy"), QStringLiteral("DateCreated"));
        // Songs by recentAdd are asked for in ascending order, whereas albumsAndArtists() expects
        // Descending for albums with the same list type.
        QCOMPARE(r.queryValue("SortOrder"), QStringLiteral("Ascending"));
        QCOMPARE(r.queryValue("IncludeItemTypes"), QStringLiteral("Audio"));
        // Only Emby has to be asked for ProductionYear, and it comes last in the field list.
        QCOMPARE(r.queryValue("Fields").endsWith(QStringLiteral(",ProductionYear")), rig.emby());
        // Without the favourites argument the filter is left out, not sent as false, which would
        // ask for the songs that are not favourites.
        QVERIFY(!r.query.hasQueryItem("isFavorite"));
        // Every request but login and ping carries the header under the lower-case name.
        QVERIFY(r.header("authorization").contains("Token=\"" + rig.fake.lastIssuedToken().toUtf8() + '"'));
        const Song &first = songs->first();
        // The media source has an id of its own, read from the reply and not copied from the
        // song's id.
        QCOMPARE(first.mediaSourceId, QStringLiteral("ms-") + first.id);
        QCOMPARE(first.duration, 200);
        QCOMPARE(first.bitRate, 901);
    }

    void starredSongs_data() { addMediaBrowserKinds(); }
    void starredSongs()
    {
        QFETCH(int, kind);
        MediaBrowserRig rig{Kind(kind)};
        QVERIFY(rig.loggedIn());
        QVERIFY(await(rig.api->star(QStringLiteral("s2"))).ok());
        // The fake's own set is checked, so the star has really arrived there and is not just
        // reported as done.
        QVERIFY(rig.fake.favourites.contains("s2"));
        auto starred = await(rig.api->getStarredSongs());
        QVERIFY(starred.ok());
        QCOMPARE(starred->size(), 1);
        QCOMPARE(starred->first().id, QStringLiteral("s2"));
        QVERIFY(starred->first().starred.has_value());
        const FakeRequest r = rig.fake.requestsTo("/Users/user-1/Items").last();
        QCOMPARE(r.queryValue("isFavorite"), QStringLiteral("true"));
        QCOMPARE(r.queryValue("SortBy"), QStringLiteral("SortName"));
        // The last argument turns on the same favourites filter for a page, so it must find the
        // one song that getStarredSongs() found.
        auto favouritesPage = await(rig.api->getSongsPage(0, 0, AlbumListType::title, true));
        QVERIFY(favouritesPage.ok());
        QCOMPARE(favouritesPage->size(), 1);

        QVERIFY(await(rig.api->unstar(QStringLiteral("s2"))).ok());
        QVERIFY(!rig.fake.favourites.contains("s2"));
        QCOMPARE(rig.fake.requestsWithMethod("DELETE", "/Users/user-1/FavoriteItems/s2").size(), 1);
        // An id the server does not know makes the call a failure and is logged.
        QVERIFY(!await(rig.api->star(QStringLiteral("no-such-item"))).ok());
        QVERIFY(rig.env.logText().contains(QStringLiteral("收藏失败: ")));
    }

    void albumsAndArtists_data() { addMediaBrowserKinds(); }
    void albumsAndArtists()
    {
        QFETCH(int, kind);
        MediaBrowserRig rig{Kind(kind)};
        QVERIFY(rig.loggedIn());
        auto albums = await(rig.api->getAlbumsPage(0, 0, AlbumListType::recentAdd));
        QVERIFY(albums.ok());
        QCOMPARE(albums->size(), 2);
        FakeRequest r = rig.fake.requestsTo("/Users/user-1/Items").last();
        QVERIFY(!r.query.hasQueryItem("Limit"));
        // A second sort key settles the order of albums with the same date. The order is
        // descending, so the newest come first.
        QCOMPARE(r.queryValue("SortBy"), QStringLiteral("DateCreated,SortName"));
        QCOMPARE(r.queryValue("SortOrder"), QStringLiteral("Descending"));
        QCOMPARE(r.queryValue("EnableImageTypes"),
                 rig.emby() ? QStringLiteral("Primary,Backdrop,Thumb") : QStringLiteral("Primary,Backdrop,Banner,Thumb"));
        // The range 1 to 2 is one album, so the request carries Limit=2-1=1.
        albums = await(rig.api->getAlbumsPage(1, 2, AlbumListType::title));
        QVERIFY(albums.ok());
        QCOMPARE(albums->size(), 1);
        QCOMPARE(rig.fake.requestsTo("/Users/user-1/Items").last().queryValue("Limit"), QStringLiteral("1"));

        auto artists = await(rig.api->getArtists());
        QVERIFY(artists.ok());
        QCOMPARE(artists->size(), 2);
        QCOMPARE(artists->at(0).indexType, QStringLiteral("B"));
        QCOMPARE(artists->at(1).indexType, QStringLiteral("Z"));
        r = rig.fake.requestsTo("/Artists").last();
        QCOMPARE(r.queryValue("userId"), rig.fake.userId);
    }

    void singleSong_data() { addMediaBrowserKinds(); }
    void singleSong()
    {
        QFETCH(int, kind);
        MediaBrowserRig rig{Kind(kind)};
        QVERIFY(rig.loggedIn());
        auto song = await(rig.api->getSong(QStringLiteral("s3")));
        QVERIFY(song.ok());
        QVERIFY(song->has_value());
        QCOMPARE((*song)->artist, QStringLiteral("周杰伦"));
        // A song that does not exist is an ok result with an empty optional, not a failure. That
        // is why the value above is reached in two steps: *song opens the result, and -> opens the
        // optional.
        auto missing = await(rig.api->getSong(QStringLiteral("nope")));
        QVERIFY(missing.ok());
        QVERIFY(!missing->has_value());
    }

    void playlistsAndSongs_data() { addMediaBrowserKinds(); }
    void playlistsAndSongs()
    {
        QFETCH(int, kind);
        MediaBrowserRig rig{Kind(kind)};
        // Set before the playlists are read, so that the fake has this view when it is asked. The
        // result must still be the one playlist.
        rig.fake.emptyViewIds = {QStringLiteral("view-empty")};
        QVERIFY(rig.loggedIn());
        auto lists = await(rig.api->getPlaylists());
        QVERIFY(lists.ok());
        QCOMPARE(lists->size(), 1);
        QCOMPARE(lists->first().id, QStringLiteral("pl1"));
        QCOMPARE(lists->first().owner, rig.fake.username);
        QCOMPARE(lists->first().songCount, 2);
        QCOMPARE(lists->first().isPublic, false);
        // Only for Emby is a request for the views expected, and only one for the whole call.
        if (rig.emby())
            QCOMPARE(rig.fake.requestsTo("/Users/user-1/Views").size(), 1);

        auto songs = await(rig.api->getPlaylistSongs(QStringLiteral("pl1")));
        QVERIFY(songs.ok());
        QCOMPARE(songs->size(), 2);
        // removeId names the entry in the playlist, not the song. It is what
        // PlaylistUpdate::entriesToRemove takes, as updatePlaylist() shows with the same two
        // values.
        QCOMPARE(songs->at(0).removeId, QStringLiteral("entry-a"));
        QCOMPARE(songs->at(1).removeId, QStringLiteral("entry-b"));
        QCOMPARE(rig.fake.requestsTo("/Playlists/pl1/Items").last().queryValue("userId"), rig.fake.userId);
    }

    void createAndDeletePlaylist_data() { addMediaBrowserKinds(); }
    void createAndDeletePlaylist()
    {
        QFETCH(int, kind);
        MediaBrowserRig rig{Kind(kind)};
        QVERIFY(rig.loggedIn());
        auto id = await(rig.api->createPlaylist(QStringLiteral("New list")));
        QVERIFY(id.ok());
        QVERIFY(rig.fake.playlist(*id));
        const FakeRequest r = rig.fake.requestsWithMethod("POST", "/Playlists").last();
        // The two kinds send the new playlist differently: Emby reads it from the query, Jellyfin
        // from a JSON body. The comparison of UserId also proves that the body was parsed, which
        // an empty Ids alone would not.
        if (rig.emby()) {
            QCOMPARE(r.queryValue("Name"), QStringLiteral("New list"));
            QCOMPARE(r.queryValue("MediaType"), QStringLiteral("Audio"));
        } else {
            QCOMPARE(bodyOf(r).value("UserId").toString(), rig.fake.userId);
            QCOMPARE(bodyOf(r).value("Ids").toArray().size(), 0);
        }
        QVERIFY(await(rig.api->deletePlaylist(*id)).ok());
        // playlist() gives a null pointer once the fake has no such playlist.
        QVERIFY(!rig.fake.playlist(*id));
        QVERIFY(!await(rig.api->deletePlaylist(QStringLiteral("gone"))).ok());
    }

    void updatePlaylist_data() { addMediaBrowserKinds(); }
    void updatePlaylist()
    {
        QFETCH(int, kind);
        MediaBrowserRig rig{Kind(kind)};
        QVERIFY(rig.loggedIn());
        // Add alone (Jellyfin answers 204, Emby 200 with a count).
        PlaylistUpdate add;
        add.songIdsToAdd = {QStringLiteral("s2"), QStringLiteral("s3")};
        QVERIFY(await(rig.api->updatePlaylist(QStringLiteral("pl1"), add)).ok());
        // The playlist starts with the two entries entry-a and entry-b, and two are added: 2 + 2 =
        // 4. Both ids travel in one request, joined by a comma.
        QCOMPARE(rig.fake.playlist("pl1")->entries.size(), 4);
        QCOMPARE(rig.fake.requestsWithMethod("POST", "/Playlists/pl1/Items").last().queryValue("Ids"),
                 QStringLiteral("s2,s3"));

        // All three parts at once: each is done.
        PlaylistUpdate all;
        all.newName = QStringLiteral("Renamed");
        all.songIdsToAdd = {QStringLiteral("s1")};
        all.entriesToRemove = {QStringLiteral("entry-a"), QStringLiteral("entry-b")};
        QVERIFY(await(rig.api->updatePlaylist(QStringLiteral("pl1"), all)).ok());
        const auto *p = rig.fake.playlist("pl1");
        // From the four entries left by the first update: 4 + 1 added - 2 removed = 3. A part left
        // out would give another number, for example 5 without the removal.
        QCOMPARE(p->entries.size(), 3);
        QCOMPARE(p->item.value("Name").toString(), QStringLiteral("Renamed"));
        // The rename kept the item's other fields.
        QCOMPARE(p->item.value("Overview").toString(), QStringLiteral("kept notes"));
        // The rename sends the whole item back, so fields the backend does not care about must be
        // read first and returned unchanged, or the server would lose them.
        QCOMPARE(p->item.value("Genres").toArray(), QJsonArray{QStringLiteral("Jazz")});
        QCOMPARE(p->item.value("Tags").toArray(), QJsonArray{QStringLiteral("evening")});
        QCOMPARE(rig.fake.requestsWithMethod("DELETE", "/Playlists/pl1/Items").last().queryValue("entryIds"),
                 QStringLiteral("entry-a,entry-b"));
    }

    void updatePlaylistPartFails_data() { addMediaBrowserKinds(); }
    void updatePlaylistPartFails()
    {
        QFETCH(int, kind);
        MediaBrowserRig rig{Kind(kind)};
        QVERIFY(rig.loggedIn());
        // The route is limited to DELETE, so only the removal of entries fails and other methods
        // on the same path keep their normal answer.
        rig.fake.http().route(rig.fake.prefix() + "/Playlists/pl1/Items",
                              [](const FakeRequest &) { return FakeResponse::text(500, "boom"); }, "DELETE");
        PlaylistUpdate update;
        update.newName = QStringLiteral("Still renamed");
        update.entriesToRemove = {QStringLiteral("entry-a")};
        QVERIFY(!await(rig.api->updatePlaylist(QStringLiteral("pl1"), update)).ok());
        // The parts are not undone together: the rename stays in force although the call as a
        // whole reports failure. A caller must therefore not take a failure to mean that nothing
        // changed.
        QCOMPARE(rig.fake.playlist("pl1")->item.value("Name").toString(), QStringLiteral("Still renamed"));
        QVERIFY(rig.env.logText().contains(QStringLiteral("删除歌曲失败: ")));

        // A rename whose item cannot be read is not sent blank.
        rig.fake.http().route(rig.fake.prefix() + "/Users/user-1/Items/pl1",
                              [](const FakeRequest &) { return FakeResponse::text(500, "boom"); });
        PlaylistUpdate rename;
        rename.newName = QStringLiteral("Blank?");
        // The rename needs the item from the route that now answers 500. It has to stop there,
        // because posting an item with only a name would wipe the notes checked below.
        QVERIFY(!await(rig.api->updatePlaylist(QStringLiteral("pl1"), rename)).ok());
        QCOMPARE(rig.fake.playlist("pl1")->item.value("Overview").toString(), QStringLiteral("kept notes"));
        QVERIFY(rig.env.logText().contains(QStringLiteral("更新歌单失败: ")));
    }

    void deleteSongs_data() { addMediaBrowserKinds(); }
    void deleteSongs()
    {
        QFETCH(int, kind);
        MediaBrowserRig rig{Kind(kind)};
        QVERIFY(rig.loggedIn());
        QVERIFY(await(rig.api->deleteSongs({QStringLiteral("s1"), QStringLiteral("s2")})).ok());
        // Both songs go in one request with their ids joined by a comma, and the fake keeps the
        // order in which they were given.
        QCOMPARE(rig.fake.deletedItems, (QStringList{"s1", "s2"}));
        QCOMPARE(rig.fake.requestsWithMethod("DELETE", "/Items").last().queryValue("Ids"), QStringLiteral("s1,s2"));
        // A refusal deleted nothing: it is a failure.
        rig.fake.http().route(rig.fake.prefix() + "/Items",
                              [](const FakeRequest &) { return FakeResponse::text(403, "no rights"); }, "DELETE");
        QVERIFY(!await(rig.api->deleteSongs({QStringLiteral("s3")})).ok());
        QVERIFY(rig.env.logText().contains(QStringLiteral("删除歌曲失败: ")));
    }

    void similarAndTop_data() { addMediaBrowserKinds(); }
    void similarAndTop()
    {
        QFETCH(int, kind);
        MediaBrowserRig rig{Kind(kind)};
        QVERIFY(rig.loggedIn());
        auto info = await(rig.api->getArtistInfo(QStringLiteral("ar1")));
        QVERIFY(info.ok());
        QVERIFY(info->has_value());
        QCOMPARE((*info)->artist.id, QStringLiteral("ar1"));
        // Only the id is filled in for the artist itself. The name stays empty, so a caller has to
        // take it from elsewhere.
        QCOMPARE((*info)->artist.name, QString());
        QCOMPARE((*info)->similarArtists.size(), 1);
        QCOMPARE((*info)->similarArtists.first().id, QStringLiteral("ar2"));
        QCOMPARE(rig.fake.requestsTo("/Artists/ar1/Similar").last().queryValue("limit"), QStringLiteral("20"));

        auto similar = await(rig.api->getSimilarSongs(QStringLiteral("s1"), 10));
        QVERIFY(similar.ok());
        QCOMPARE(similar->size(), 2);
        // The count is not passed on as given: a call for 10 songs sends Limit=3. A change to this
        // number alters what the server is asked for, not just how the reply is trimmed.
        QCOMPARE(rig.fake.requestsTo("/Items/s1/Similar").last().queryValue("Limit"), QStringLiteral("3"));

        // Top songs come from the ordinary item query sorted by rating, with the name as second
        // key, and not from a path of their own.
        auto top = await(rig.api->getTopSongs(QStringLiteral("ar2"), 5));
        QVERIFY(top.ok());
        QCOMPARE(top->size(), 1);
        QCOMPARE(top->first().id, QStringLiteral("s3"));
        QCOMPARE(rig.fake.requestsTo("/Users/user-1/Items").last().queryValue("SortBy"),
                 QStringLiteral("CommunityRating,SortName"));
    }

    void scrobble_data() { addMediaBrowserKinds(); }
    void scrobble()
    {
        QFETCH(int, kind);
        MediaBrowserRig rig{Kind(kind)};
        QVERIFY(rig.loggedIn());
        // 2024-01-02 03:04:05.678 UTC
        QVERIFY(await(rig.api->scrobble(QStringLiteral("s1"), 1704164645678)).ok());
        QCOMPARE(rig.fake.played.size(), 1);
        QCOMPARE(rig.fake.played.first().first, QStringLiteral("s1"));
        // The time is given in milliseconds since 1970 and sent in UTC. Emby gets 14 digits, which
        // drops the .678, while Jellyfin gets ISO format with the milliseconds and a Z.
        QCOMPARE(rig.fake.played.first().second,
                 rig.emby() ? QStringLiteral("20240102030405") : QStringLiteral("2024-01-02T03:04:05.678Z"));
        QVERIFY(rig.env.logText().contains(QStringLiteral("播放状态上报成功")));
    }

    void serverStatus_data() { addMediaBrowserKinds(); }
    void serverStatus()
    {
        QFETCH(int, kind);
        MediaBrowserRig rig{Kind(kind)};
        QVERIFY(rig.loggedIn());
        auto status = await(rig.api->getServerStatus());
        QVERIFY(status.ok());
        QCOMPARE(status->type, rig.emby() ? QStringLiteral("Emby") : QStringLiteral("Jellyfin"));
        QCOMPARE(status->serverVersion, rig.fake.serverVersion);
        // With value_or(-1) a count that was not read shows up as -1 in the failed comparison,
        // whereas reading an empty optional directly would be an error.
        QCOMPARE(status->scanStatus.count.value_or(-1), 3);
        QCOMPARE(status->scanStatus.scanning, false);
        QVERIFY(!status->scanStatus.lastScan.isEmpty());
        // One item is enough, since the count is the total stated in the reply. With Limit=1 the
        // list could not be the source of the 3 above.
        QCOMPARE(rig.fake.requestsTo("/Users/user-1/Items").last().queryValue("Limit"), QStringLiteral("1"));

        // The scan state comes from the server's task list: the task with the key RefreshLibrary
        // counts as a running scan while its state is Running.
        rig.fake.scheduledTasks = QJsonArray{QJsonObject{{"Key", "RefreshLibrary"}, {"State", "Running"}}};
        status = await(rig.api->getServerStatus());
        QVERIFY(status.ok());
        QVERIFY(status->scanStatus.scanning);

        // One request failing leaves what the others read.
        rig.fake.http().route(rig.fake.prefix() + "/System/Info",
                              [](const FakeRequest &) { return FakeResponse::text(500, "x"); });
        // The call stays ok and only the version from the failed request is empty. An empty
        // serverVersion is thus a normal result that callers must expect, with the reason in the
        // log.
        status = await(rig.api->getServerStatus());
        QVERIFY(status.ok());
        QCOMPARE(status->scanStatus.count.value_or(-1), 3);
        QCOMPARE(status->serverVersion, QString());
        QVERIFY(rig.env.logText().contains(QStringLiteral("获取扫描状态失败: ")));
    }

    // The rows go from text that does not parse to valid JSON of the wrong shape. In "one bad
    // item" the first entry is fine and the second has no Id: the whole reply is refused, since
    // skipping that entry would pass off a partial list as complete.
    void unreadableReplies_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QByteArray>("body");
        for (int k : {int(Kind::Jellyfin), int(Kind::Emby)}) {
            const char *name = k == int(Kind::Emby) ? "emby" : "jellyfin";
            QTest::addRow("%s: not JSON", name) << k << QByteArray("<html>oops</html>");
            QTest::addRow("%s: cut short", name) << k << QByteArray(R"({"Items":[{"Id":"s1"},{"Id":)");
            QTest::addRow("%s: items not a list", name) << k << QByteArray(R"({"Items":{"Id":"s1"}})");
            QTest::addRow("%s: one bad item", name) << k << QByteArray(R"({"Items":[{"Id":"s1"},{"Name":"no id"}]})");
            QTest::addRow("%s: a list, not an object", name) << k << QByteArray(R"([{"Id":"s1"}])");
        }
    }
    void unreadableReplies()
    {
        QFETCH(int, kind);
        QFETCH(QByteArray, body);
        MediaBrowserRig rig{Kind(kind)};
        QVERIFY(rig.loggedIn());
        // The body is captured by value, so the handler owns its data whenever a request arrives.
        // Songs, albums and playlists all get this reply, as they are read from the same path.
        rig.fake.http().route(rig.fake.prefix() + "/Users/user-1/Items",
                              [body](const FakeRequest &) { return FakeResponse::json(body); });
        auto songs = await(rig.api->getSongsPage(0, 0, AlbumListType::title));
        QVERIFY(!songs.ok());
        QCOMPARE(songs.failure().kind, FailureKind::Malformed);
        QVERIFY(rig.env.logText().contains(QStringLiteral("获取歌曲失败: ")));
        auto albums = await(rig.api->getAlbumsPage(0, 0, AlbumListType::title));
        QVERIFY(!albums.ok());
        auto lists = await(rig.api->getPlaylists());
        QVERIFY(!lists.ok());
    }

    // "tail" is the part of the stream URL after the item id. The original quality asks for the
    // file as it is and names no codec. The others ask for a transcode with a bit rate, and
    // unknown is treated like standard, 192000.
    void urls_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("quality");
        QTest::addColumn<QString>("tail");
        for (int k : {int(Kind::Jellyfin), int(Kind::Emby)}) {
            const char *name = k == int(Kind::Emby) ? "emby" : "jellyfin";
            QTest::addRow("%s: origin", name) << k << int(AudioQuality::origin) << "stream?static=true";
            QTest::addRow("%s: high", name) << k << int(AudioQuality::high)
                                            << "stream?audioCodec=opus&audioBitRate=320000";
            QTest::addRow("%s: higher", name) << k << int(AudioQuality::higher)
                                              << "stream?audioCodec=opus&audioBitRate=256000";
            QTest::addRow("%s: standard", name) << k << int(AudioQuality::standard)
                                                << "stream?audioCodec=opus&audioBitRate=192000";
            QTest::addRow("%s: unknown", name) << k << int(AudioQuality::unknown)
                                               << "stream?audioCodec=opus&audioBitRate=192000";
            QTest::addRow("%s: low", name) << k << int(AudioQuality::low)
                                           << "stream?audioCodec=opus&audioBitRate=128000";
        }
    }
    void urls()
    {
        QFETCH(int, kind);
        QFETCH(int, quality);
        QFETCH(QString, tail);
        MediaBrowserRig rig{Kind(kind)};
        // The codec in the expected tails comes from this setting, so it must be in place before
        // the first stream URL is built.
        rig.env.transcodeFormat = QStringLiteral("opus");
        const QString base = rig.api->http().baseUrl().toString();
        // The id contains a space to show that it is encoded as part of the path: "id 1" becomes
        // "id%201". No login is needed, as the URLs are put together without asking the server.
        QCOMPARE(rig.api->streamUrl(QStringLiteral("id 1"), AudioQuality(quality)),
                 base + QStringLiteral("Audio/id%201/") + tail);
        QCOMPARE(rig.api->coverUrl(QStringLiteral("al1")),
                 base + QStringLiteral("Items/al1/Images/Primary?")
                     + (rig.emby() ? QStringLiteral("maxHeight=600&maxWidth=600")
                                   : QStringLiteral("fillHeight=600&fillWidth=600")));
        // Cover requests carry the authorization header only for Emby, while the general request
        // headers checked next have it for both kinds.
        QCOMPARE(rig.api->coverHeaders().contains(QStringLiteral("authorization")), rig.emby());
        QVERIFY(rig.api->requestHeaders().value(QStringLiteral("authorization")).startsWith(QStringLiteral("MediaBrowser ")));
    }

    void configureReset()
    {
        const QVariantMap stored{{"DeviceId", "dev"}, {"Token", "old"}, {"UserId", "u-old"}};
        ServerTestEnvironment env;
        JellyfinApi api(env.context(stored));
        // The flag set to true drops what belongs to the old login, the token and the user id, so
        // neither is used with the new settings. The DeviceId stays, because it names this device
        // and not the account.
        api.configure(QStringLiteral("http://127.0.0.1:1/"), "p", "u", {true, QString()});
        QVERIFY(!api.loginInfo().contains("Token"));
        QVERIFY(!api.loginInfo().contains("UserId"));
        QCOMPARE(api.loginInfo().value("DeviceId").toString(), QStringLiteral("dev"));
    }
};

// Provides main() with a QCoreApplication, which gives the network code its event loop without
// needing a display. The moc file has to be included below because the Q_OBJECT class is declared
// in this source file and not in a header.
QTEST_GUILESS_MAIN(TestMediaBrowserBackend)
#include "tst_jellyfin.moc"
