// SubsonicApi against a real Subsonic server (supysonic) behind the token front.
#include "ServerTestSupport.h"

#include "server/ServerHelpers.h"
#include "server/http/HttpClient.h"
#include "server/subsonic/SubsonicApi.h"
#include "support/RecordIds.h"
#include "support/SupysonicServer.h"

#include <QFile>
#include <QSet>
#include <QTest>
#include <QUrlQuery>

using namespace lumora;
using namespace lumora::test;

// The slots depend on each other and run in the order they are declared. initTestCase() starts the
// server and configures api, songsPaged() fills allSongs, and the song, star, playlist and stream
// tests then look up their songs there, so running one of those alone fails at its first lookup.
// Tests that change the server undo it: stars are removed and playlists deleted, because others
// count on finding none.
class TestSupysonic : public QObject {
    Q_OBJECT

private:
    // Declared first so that it is destroyed last: api is built on its context.
    std::unique_ptr<ServerTestEnvironment> env;
    std::unique_ptr<SupysonicServer> server;
    std::unique_ptr<SubsonicApi> api;
    // Every song of the server, empty until songsPaged() has run.
    QList<Song> allSongs;

    // Returns a pointer into allSongs, or null when no title matches; with equal titles the first
    // one wins. The pointer dangles once allSongs is assigned again, so do not keep it across a
    // new fetch.
    const Song *songTitled(const QString &title) const
    {
        for (const Song &s : allSongs)
            if (s.title == title)
                return &s;
        return nullptr;
    }
    QStringList titlesOf(const QList<Song> &songs) const
    {
        QStringList t;
        for (const Song &s : songs)
            t << s.title;
        return t;
    }
    // The two numbers are a start and an end position, not a start and a count. A failed request
    // gives an empty list, which the caller's comparison with the track count then catches. More
    // than 100 tracks would need a higher end.
    QList<Song> fetchAllSongs()
    {
        auto r = await(api->getSongsPage(0, 100, AlbumListType::title));
        return r ? r.value() : QList<Song>();
    }

private Q_SLOTS:
    void initTestCase()
    {
        env = std::make_unique<ServerTestEnvironment>();
        // Skips the whole class with the reason when the server cannot run on this machine, so a
        // missing installation does not count as a failure. The reason is asked for before any
        // server object exists.
        const QString reason = SupysonicServer::unavailableReason();
        if (!reason.isEmpty())
            QSKIP(qPrintable(QStringLiteral("supysonic cannot run here: ") + reason));
        server = std::make_unique<SupysonicServer>();
        // The server must be running before its address is read for configure() below.
        QVERIFY2(server->start(), qPrintable(server->errorText()));
        api = std::make_unique<SubsonicApi>(env->context());
        // The order is address, password, user name. All three are strings, so swapping two of
        // them still compiles and only shows up as a failed login.
        api->configure(server->url().toString(), server->password(), server->userName());
    }

    void configureKeepsOnlySaltAndToken()
    {
        const QVariantMap info = api->loginInfo();
        QCOMPARE(info.value("v").toString(), QStringLiteral("1.15.0"));
        QCOMPARE(info.value("c").toString(), QStringLiteral("Lumora"));
        QCOMPARE(info.value("u").toString(), server->userName());
        QCOMPARE(info.value("s").toString().size(), 6);
        // The token is the MD5 hex digest of the password followed directly by the salt, in that
        // order and with nothing between them. The server repeats the same sum with the salt it is
        // sent.
        QCOMPARE(info.value("t").toString(), md5Hex(server->password() + info.value("s").toString()));
        QVERIFY(!info.values().contains(server->password()));
        // What configure() hands over for saving is this same map, so the password is absent from
        // the stored login too.
        QCOMPARE(env->savedLoginInfo, info);
    }

    void loginWithTokens()
    {
        // Forgets the requests recorded so far, so the loop below judges only those made by this
        // test.
        server->front().clear();
        auto result = await(api->login());
        QVERIFY2(result.ok(), qPrintable(result.ok() ? QString() : result.failure().describe()));
        QCOMPARE(result.value(), LoginResult::success);
        QVERIFY(await(api->ensureLoggedIn()).ok());
        // Token authentication only: the password never travels.
        for (const QString &target : server->front().targets()) {
            // A recorded target is only a path and query. The dummy host makes it a complete URL
            // that can be split into its parameters.
            const QUrlQuery q(QUrl(QStringLiteral("http://x") + target));
            QVERIFY(q.hasQueryItem("t") && q.hasQueryItem("s"));
            QVERIFY(!q.hasQueryItem("p"));
        }
        QCOMPARE(server->front().rejected(), 0);
    }

    void loginWithWrongPasswordFails()
    {
        // A separate object, so the shared api keeps its working credentials for the tests that
        // follow.
        SubsonicApi wrong(env->context());
        wrong.configure(server->url().toString(), QStringLiteral("not-the-password"), server->userName());
        auto result = await(wrong.login());
        QVERIFY(result.ok());
        // Refused credentials are an answer: login() succeeds and carries LoginResult::failed.
        // ensureLoggedIn() turns the same situation into a failure, so its callers need to check
        // only one thing.
        QCOMPARE(result.value(), LoginResult::failed);
        QVERIFY(!await(wrong.ensureLoggedIn()).ok());
    }

    void serverStatus()
    {
        auto status = await(api->getServerStatus());
        QVERIFY(status.ok());
        QCOMPARE(status->status, QStringLiteral("ok"));
        // This is the protocol version the server reports about itself. It differs from the 1.15.0
        // that the client sends as v in its own requests.
        QCOMPARE(status->version, QStringLiteral("1.10.2"));
    }

    void artists()
    {
        auto artists = await(api->getArtists());
        QVERIFY(artists.ok());
        QMap<QString, QString> indexByName;
        for (const Artist &a : artists.value()) {
            QVERIFY(!a.id.isEmpty());
            indexByName.insert(a.name, a.indexType);
        }
        QCOMPARE(indexByName.value(QStringLiteral("Art One")), QStringLiteral("A"));
        QCOMPARE(indexByName.value(QStringLiteral("Band Three")), QStringLiteral("B"));
        QCOMPARE(indexByName.value(QStringLiteral("周杰伦")), QStringLiteral("Z"));
        // Exactly three names, so an artist invented or split by the parser would be noticed.
        // Equal names would fall together in the map.
        QCOMPARE(indexByName.size(), 3);
    }

    void albumsPaged()
    {
        auto all = await(api->getAlbumsPage(0, 50, AlbumListType::title));
        QVERIFY(all.ok());
        QCOMPARE(all->size(), 4);
        QStringList titles;
        for (const Album &a : all.value()) {
            titles << a.title;
            // The album's own id stands in as its cover id.
            QCOMPARE(a.coverArtId, a.id);
            QVERIFY(!a.artistId.isEmpty());
        }
        QCOMPARE(titles, (QStringList{"First Album", "Second Album", "Third", "晴天集"}));
        auto first = await(api->getAlbumsPage(0, 2, AlbumListType::title));
        // From position 2 up to but not including 4, which gives two albums. Read as a count, the
        // 4 would be wrong here. Together with the first page it covers all four titles without a
        // gap or overlap.
        auto second = await(api->getAlbumsPage(2, 4, AlbumListType::title));
        QVERIFY(first.ok() && second.ok());
        QCOMPARE(first->size(), 2);
        QCOMPARE(second->size(), 2);
        QCOMPARE(first->at(0).title, QStringLiteral("First Album"));
        QCOMPARE(second->at(0).title, QStringLiteral("Third"));
        auto recent = await(api->getAlbumsPage(0, 50, AlbumListType::recentAdd));
        QVERIFY(recent.ok());
        // For this list type only the number of albums is checked, not their order.
        QCOMPARE(recent->size(), 4);
    }

    void songsPaged()
    {
        QSet<QString> ids;
        int pages = 0;
        // The pages cover positions 0-3, 3-6, 6-9 and 9-12, each without its end. If more than 12
        // tracks are added to the test library, this bound has to grow with them.
        for (int start = 0; start < 12; start += 3) {
            auto page = await(api->getSongsPage(start, start + 3, AlbumListType::title));
            QVERIFY2(page.ok(), qPrintable(page.ok() ? QString() : page.failure().describe()));
            QVERIFY(page->size() <= 3);
            for (const Song &s : page.value())
                ids.insert(s.id);
            ++pages;
        }
        // Ids are gathered in a set, so a song that appears on two pages counts once. A total
        // equal to the number of tracks means that none was repeated in place of another or left
        // out.
        QCOMPARE(ids.size(), server->tracks().size());
        // The later tests take their songs from here, so this line has to run before them.
        allSongs = fetchAllSongs();
        QCOMPARE(allSongs.size(), server->tracks().size());

        const Song *alpha = songTitled(QStringLiteral("Alpha"));
        QVERIFY(alpha);
        QCOMPARE(alpha->artist, QStringLiteral("Art One"));
        QCOMPARE(alpha->album, QStringLiteral("First Album"));
        QCOMPARE(alpha->track, 1);
        QCOMPARE(alpha->year, 2001);
        QCOMPARE(alpha->suffix, QStringLiteral("mp3"));
        QCOMPARE(alpha->duration, 1);
        QVERIFY(alpha->size > 0);
        QVERIFY(!alpha->albumId.isEmpty());
        QCOMPARE(alpha->titleAlpha, QStringLiteral("alpha"));
        const Song *zeta = songTitled(QStringLiteral("Zeta"));
        QVERIFY(zeta);
        QVERIFY(!zeta->year); // no year tag: unknown
        QCOMPARE(zeta->track, 1);
        const Song *sunny = songTitled(QStringLiteral("晴天"));
        QVERIFY(sunny);
        QCOMPARE(sunny->artistAlpha, QStringLiteral("zjl"));
    }

    void oneSong()
    {
        QVERIFY(!allSongs.isEmpty());
        const Song *beta = songTitled(QStringLiteral("Beta"));
        QVERIFY(beta);
        auto song = await(api->getSong(beta->id));
        QVERIFY(song.ok());
        // Two levels need checking before value(): the result says whether the request worked, the
        // optional inside says whether there is such a song.
        QVERIFY(song->has_value());
        QCOMPARE(song->value().title, QStringLiteral("Beta"));
        QCOMPARE(song->value().track, 2);
        // A well-formed id that the server does not know: no song, no failure.
        auto missing = await(api->getSong(QStringLiteral("00000000-0000-0000-0000-000000000000")));
        QVERIFY(missing.ok());
        QVERIFY(!missing->has_value());
    }

    void starAndUnstar()
    {
        const Song *alpha = songTitled(QStringLiteral("Alpha"));
        QVERIFY(alpha);
        auto before = await(api->getStarredSongs());
        QVERIFY(before.ok());
        // Relies on no other test leaving a star behind. This one removes its own again at the
        // end.
        QVERIFY(before->isEmpty());
        QVERIFY(await(api->star(alpha->id)).ok());
        auto starred = await(api->getStarredSongs());
        QVERIFY(starred.ok());
        // Compares the whole list of ids, so the star must have reached this song and no other.
        QCOMPARE(idsOf(starred.value()), QStringList{alpha->id});
        QVERIFY(starred->first().starred.has_value());
        QVERIFY(await(api->unstar(alpha->id)).ok());
        auto after = await(api->getStarredSongs());
        QVERIFY(after.ok());
        QVERIFY(after->isEmpty());
    }

    void lyrics()
    {
        auto found = await(api->getLyrics(LyricQuery{QStringLiteral("x1"), QStringLiteral("Alpha"),
                                                     QStringLiteral("Art One"), {}, 1}));
        QVERIFY(found.ok());
        QCOMPARE(found->size(), 1);
        // x1 is not an id the server knows. The lookup goes by title and artist, and the id from
        // the query is put on the result so the caller can match the two.
        QCOMPARE(found->first().id, QStringLiteral("x1"));
        QVERIFY(found->first().lyric.contains(QStringLiteral("[00:00.50]Alpha first line")));
        auto chinese = await(api->getLyrics(LyricQuery{{}, QStringLiteral("晴天"), QStringLiteral("周杰伦"), {}, 1}));
        QVERIFY(chinese.ok());
        QCOMPARE(chinese->size(), 1);
        QVERIFY(chinese->first().lyric.contains(QStringLiteral("故事的小黄花")));
        auto none = await(api->getLyrics(LyricQuery{{}, QStringLiteral("Gamma"), QStringLiteral("Art One"), {}, 1}));
        QVERIFY(none.ok());
        // A song without lyrics gives an empty list, not a failure.
        QVERIFY(none->isEmpty());
    }

    // Takes one playlist from creation to deletion and reads it back after each change, so an
    // update that is accepted but has no effect is noticed.
    void playlistLifecycle()
    {
        QVERIFY(allSongs.size() >= 4);
        auto created = await(api->createPlaylist(QStringLiteral("Road & Trip")));
        QVERIFY2(created.ok(), qPrintable(created.ok() ? QString() : created.failure().describe()));
        const QString id = created.value();
        QVERIFY(!id.isEmpty());

        const QStringList four = {allSongs[0].id, allSongs[1].id, allSongs[2].id, allSongs[3].id};
        QVERIFY(await(api->updatePlaylist(id, PlaylistUpdate::add(four))).ok());
        auto songs = await(api->getPlaylistSongs(id));
        QVERIFY(songs.ok());
        QCOMPARE(idsOf(songs.value()), four);

        QVERIFY(await(api->updatePlaylist(id, PlaylistUpdate::rename(QStringLiteral("Renamed 晴")))).ok());
        auto lists = await(api->getPlaylists());
        QVERIFY(lists.ok());
        // Holds only while no other playlist exists on the server, which is why each playlist test
        // deletes its own.
        QCOMPARE(lists->size(), 1);
        QCOMPARE(lists->first().name, QStringLiteral("Renamed 晴"));
        QCOMPARE(lists->first().songCount, 4);
        QCOMPARE(lists->first().owner, server->userName());

        QVERIFY(await(api->updatePlaylist(id, PlaylistUpdate::remove({QStringLiteral("0"), QStringLiteral("2")}))).ok());
        songs = await(api->getPlaylistSongs(id));
        QVERIFY(songs.ok());
        // Both positions refer to the list as it was before the call: dropping 0 and 2 from four
        // entries leaves 1 and 3. Removed one after the other from the front, position 2 would
        // already have moved and entry 3 would go instead.
        QCOMPARE(idsOf(songs.value()), (QStringList{four[1], four[3]}));

        QVERIFY(await(api->deletePlaylist(id)).ok());
        lists = await(api->getPlaylists());
        QVERIFY(lists.ok());
        QVERIFY(lists->isEmpty());
    }

    // More than one batch of additions and removals: removals go highest
    // position first, so every batch names the entries it means.
    void playlistBatches()
    {
        QVERIFY(!allSongs.isEmpty());
        auto created = await(api->createPlaylist(QStringLiteral("Long")));
        QVERIFY(created.ok());
        QStringList toAdd;
        // Repeats the few songs until there are 45 entries. The same id then occurs several times,
        // so entries can be told apart only by position.
        for (int i = 0; i < 45; ++i)
            toAdd << allSongs[i % allSongs.size()].id;
        QStringList remove;
        QList<int> removed;
        // Every even position from 0 to 44, which makes 23 removals.
        for (int i = 0; i < 45; i += 2) {
            remove << QString::number(i);
            removed << i;
        }
        server->front().clear();
        QVERIFY(await(api->updatePlaylist(created.value(), PlaylistUpdate::add(toAdd))).ok());
        QCOMPARE(server->front().targets().size(), 3); // 20, 20, 5
        QVERIFY(await(api->updatePlaylist(created.value(), PlaylistUpdate::remove(remove))).ok());
        // The record was not cleared in between, so the count includes the three additions. The
        // first removal batch takes positions 44 down to 6 and the second 4, 2 and 0, which have
        // not moved. In rising order the first batch would leave 25 entries, and position 40 in
        // the second would no longer exist.
        QCOMPARE(server->front().targets().size(), 5); // 23 removals: 20 and 3
        // The odd positions in their old order, 22 entries in all. Comparing the full list also
        // catches a removal that hit the wrong copy of a repeated song.
        QStringList expected;
        for (int i = 0; i < 45; ++i)
            if (!removed.contains(i))
                expected << toAdd[i];
        auto songs = await(api->getPlaylistSongs(created.value()));
        QVERIFY(songs.ok());
        QCOMPARE(idsOf(songs.value()), expected);
        QVERIFY(await(api->deletePlaylist(created.value())).ok());
    }

    void streamMatchesFileOnDisk()
    {
        const Song *gamma = songTitled(QStringLiteral("Gamma"));
        QVERIFY(gamma);
        const QString url = api->streamUrl(gamma->id, AudioQuality::origin);
        // Original quality asks for the raw file with no bit rate limit, so the bytes can be
        // compared with the file on disk further down. Any conversion would break that comparison.
        QVERIFY(url.contains(QStringLiteral("format=raw&maxBitRate=0&v=1.15.0&c=Lumora&u=")));
        HttpClient client(&env->network());
        // The address carries the login parameters itself, so a plain client without any knowledge
        // of api can fetch it. A player can be given the same address.
        auto reply = await(client.get(url));
        QVERIFY2(reply.ok(), qPrintable(reply.ok() ? QString() : reply.failure().describe()));
        QFile file(server->absolutePath(QStringLiteral("Art One/Second Album/01 Gamma.flac")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(reply->body, file.readAll());
        const QString low = api->streamUrl(gamma->id, AudioQuality::low);
        // Only the address is checked for low quality; no converted audio is requested from the
        // server.
        QVERIFY(low.contains(QStringLiteral("format=mp3&maxBitRate=128&")));
    }

    void scrobble()
    {
        const Song *beta = songTitled(QStringLiteral("Beta"));
        QVERIFY(beta);
        // The time of play is passed in milliseconds since the epoch.
        QVERIFY(await(api->scrobble(beta->id, QDateTime::currentMSecsSinceEpoch())).ok());
    }

    // An operation the server does not have is a failure, not an empty list.
    void unknownMethodIsAFailure()
    {
        auto top = await(api->getTopSongs(QStringLiteral("Art One"), 30));
        QVERIFY(!top.ok());
        QCOMPARE(top.failure().kind, FailureKind::ServerError);
        // The server's error code 0 follows the prefix SUD00, which gives SUD000.
        QVERIFY(top.failure().message.contains(QStringLiteral("SUD000")));
    }

    // Last: nothing of the above wrote a secret into the log.
    void noSecretInLog()
    {
        const QVariantMap info = api->loginInfo();
        const QString log = env->logText();
        // Shows first that requests really were logged. Without this, an empty log would pass the
        // search for secrets below.
        QVERIFY(log.contains(QStringLiteral("请求地址:")));
        // The salt is looked for both bare and as a query parameter. The user name is looked for
        // only as u=, so the name elsewhere in the log does not count as a leak.
        const QStringList leaked = env->leakedSecrets({server->password(), info.value("t").toString(),
                                                       QStringLiteral("s=") + info.value("s").toString(),
                                                       info.value("s").toString(),
                                                       QStringLiteral("u=") + server->userName()});
        QVERIFY2(leaked.isEmpty(), qPrintable(leaked.join(", ")));
    }

    void cleanupTestCase()
    {
        // Taken down in reverse order of creation, so api goes while the server and the
        // environment it uses still exist. After a skipped start api and server are null, and
        // resetting them does nothing.
        api.reset();
        server.reset();
        env.reset();
    }
};

QTEST_GUILESS_MAIN(TestSupysonic)
#include "tst_supysonic.moc"
