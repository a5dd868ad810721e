/*
 * Drives the playlist, M3U, favourite and password actions against one supysonic process that is
 * started and synchronised once for the whole class. Most checks read the same fact twice, through
 * the API and from the local library. The slots run in declaration order and the playlist ones
 * build on each other: the first creates the playlist and keeps its id, the next leaves two songs
 * in it, the third copies it through a file, and the deletion clears both. Run alone, a later
 * playlist slot finds nothing to work on.
 */
#include "app/DialogHost.h"
#include "app/NoticeState.h"
#include "core/db/LocalLibraryQueries.h"
#include "pages/songlist/Favourites.h"
#include "pages/songlist/M3u.h"
#include "pages/songlist/M3uTransfer.h"
#include "pages/songlist/PlaylistActions.h"
#include "pages/account/SavedPassword.h"
#include "app/TextInputDialog.h"
#include "core/settings/SettingsStore.h"
#include "core/Texts.h"

#include "support/FakeClock.h"
#include "support/LogCapture.h"
#include "support/ServerAwait.h"
#include "support/SupysonicServer.h"
#include "support/SyncRig.h"

#include <QtTest>

using namespace lumora;
using namespace lumora::test;

// The playlist and favourite actions against a real Subsonic server: after
// each, the local store matches what the server reports.
class TestSongListSupysonic : public QObject {
    Q_OBJECT

    std::unique_ptr<SupysonicServer> m_server;
    // Store, settings, backend and synchronisation in one place. It is connected to m_server and
    // therefore released before it.
    std::unique_ptr<SyncRig> m_rig;
    // Created before the rig connects, so it covers the login and all that follows, up to the
    // password check in the last slot.
    std::unique_ptr<LogCapture> m_log;
    // Declared ahead of the notices and dialogs that are built on it, so it is destroyed after
    // them.
    FakeClock m_clock;
    std::unique_ptr<NoticeState> m_notices;
    std::unique_ptr<DialogHost> m_dialogs;
    // Set by createAndRename and read by the playlist slots after it.
    QString m_playlistId;

    // Each action object gets a fresh set, but the references all lead to the same members, so
    // notices and store contents carry over from one slot to the next. The callbacks look up m_rig
    // when they are called.
    SongServices services()
    {
        SongServices s{*m_rig->library, m_rig->settings.settings(), m_rig->bus, *m_notices, *m_dialogs,
                       m_rig->dir.paths()};
        s.currentApi = [this]() -> ServerApi * { return m_rig->api; };
        s.isOnlineAvailable = [] { return true; };
        s.syncPlaylists = [this](QString id) { return m_rig->sync->syncPlaylists(std::move(id)); };
        s.syncPlaylistSongs = [this](QString id) { return m_rig->sync->syncPlaylistSongs(std::move(id)); };
        // Answers every question with yes, so no dialog has to be operated. The co_return makes
        // the lambda a coroutine.
        s.confirm = [](QString) -> QCoro::Task<bool> { co_return true; };
        return s;
    }

    // Asks the server directly, past the local store. A failed request gives an empty list. The
    // names are sorted because their order isn't under test.
    QStringList serverPlaylistNames()
    {
        const Result<QList<SongList>> lists = test::await(m_rig->api->getPlaylists());
        QStringList names;
        if (lists)
            for (const SongList &l : lists.value())
                names.append(l.name);
        names.sort();
        return names;
    }
    QStringList localPlaylistNames()
    {
        QStringList names;
        for (const SongList &l : m_rig->library->loadAllSongLists())
            names.append(l.name);
        names.sort();
        return names;
    }
    // Keeps the server's order, which addAndRemove compares. A failed request gives an empty list
    // here too.
    QStringList serverSongIds(const QString &playlistId)
    {
        const Result<QList<Song>> songs = test::await(m_rig->api->getPlaylistSongs(playlistId));
        QStringList ids;
        if (songs)
            for (const Song &s : songs.value())
                ids.append(s.id);
        return ids;
    }
    // The query returns only relations whose song is among the ids passed in, so all known ids are
    // given to get the whole playlist. Callers count or sort the result and don't rely on its
    // order.
    QStringList localSongIds(const QString &playlistId)
    {
        QStringList ids;
        for (const SongListRelation &r :
             m_rig->library->findPlaylistSongIds(playlistId, allSongIds()))
            ids.append(r.songId);
        return ids;
    }
    // Ordered by name, so the slices taken from it are the same songs in each slot.
    QStringList allSongIds()
    {
        QStringList ids;
        for (const Song &s : m_rig->library->queryAllSongs(SortType::nameAsc))
            ids.append(s.id);
        return ids;
    }
    // Returns the first match, or an empty string when the local store has no such playlist.
    QString playlistIdNamed(const QString &name)
    {
        for (const SongList &l : m_rig->library->loadAllSongLists())
            if (l.name == name)
                return l.id;
        return {};
    }

private Q_SLOTS:
    void initTestCase()
    {
        const QString reason = SupysonicServer::unavailableReason();
        // A skip here skips all tests of the class, so a machine without supysonic reports no
        // failures.
        if (!reason.isEmpty())
            QSKIP(qPrintable(QStringLiteral("supysonic cannot run here: ") + reason));
        m_server = std::make_unique<SupysonicServer>();
        QVERIFY2(m_server->start(), qPrintable(m_server->errorText()));
        m_log = std::make_unique<LogCapture>();
        m_rig = std::make_unique<SyncRig>();
        m_rig->connect(m_server->url(), m_server->userName(), m_server->password());
        m_rig->syncAll(true);
        // The slots take up to three songs from the front, and starAndUnstar needs a last song
        // that isn't one of the first two.
        QVERIFY(m_rig->library->queryAllSongs(SortType::nameAsc).size() >= 4);
        m_notices = std::make_unique<NoticeState>(m_clock);
        m_dialogs = std::make_unique<DialogHost>(m_clock);
    }
    void cleanupTestCase()
    {
        // The client side goes first, while the server it is connected to still runs. Resetting an
        // empty pointer does nothing, which covers an early exit from initTestCase.
        m_rig.reset();
        m_server.reset();
    }

    void createAndRename()
    {
        PlaylistActions actions(services());
        // No id means create; the call further down passes one and renames.
        QVERIFY(test::await(actions.savePlaylistName(std::nullopt, QStringLiteral("Road"))));
        QCOMPARE(m_notices->kind(), NoticeState::Kind::success);
        QCOMPARE(serverPlaylistNames(), QStringList{"Road"});
        QCOMPARE(localPlaylistNames(), QStringList{"Road"});
        // Read from the local store, so it also shows that the new playlist arrived there with an
        // id.
        m_playlistId = playlistIdNamed("Road");
        QVERIFY(!m_playlistId.isEmpty());
        QVERIFY(test::await(actions.savePlaylistName(m_playlistId, QStringLiteral("Road Trip"))));
        QCOMPARE(serverPlaylistNames(), QStringList{"Road Trip"});
        QCOMPARE(localPlaylistNames(), QStringList{"Road Trip"});
    }

    void addAndRemove()
    {
        PlaylistActions actions(services());
        const QStringList songs = allSongIds().mid(0, 3);
        QVERIFY(test::await(actions.addSongsToPlaylist(songs, m_playlistId)));
        // Compared unsorted: the server must hold the songs in the order they were added.
        QCOMPARE(serverSongIds(m_playlistId), songs);
        QCOMPARE(localSongIds(m_playlistId).size(), 3);
        // Already there: dropped, the server still answers.
        QVERIFY(test::await(actions.addSongsToPlaylist(songs.mid(0, 1), m_playlistId)));
        QCOMPARE(serverSongIds(m_playlistId).size(), 3);

        // Takes the middle one of three, so a wrong position would remove a neighbour and show in
        // the remaining ids.
        QVERIFY(test::await(actions.removeConfirmedFromPlaylist(m_playlistId, songs.mid(1, 1))));
        QCOMPARE(m_notices->kind(), NoticeState::Kind::success);
        const QStringList left{songs[0], songs[2]};
        QCOMPARE(serverSongIds(m_playlistId), left);
        QStringList local = localSongIds(m_playlistId);
        local.sort();
        QStringList expected = left;
        expected.sort();
        QCOMPARE(local, expected);
    }

    void exportAndImportAsNewPlaylist()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("road.m3u8");
        const QList<Song> songs = m_rig->library->loadSongListSongs(m_playlistId, SortType::addTimeDesc);
        // The two songs left by addAndRemove.
        QCOMPARE(songs.size(), 2);
        // The name inside the file differs from the file name, road.m3u8. The import is looked up
        // as "Road Again", so the name has to come from the content.
        QVERIFY(writeM3u("Road Again", file, songs).ok());
        M3uTransfer transfer(services(), {});
        QVERIFY(test::await(transfer.importFile(std::nullopt, file)));
        QCOMPARE(m_notices->kind(), NoticeState::Kind::success);
        const QString copy = playlistIdNamed("Road Again");
        QVERIFY(!copy.isEmpty());
        QStringList original = serverSongIds(m_playlistId), imported = serverSongIds(copy);
        // The export was written in descending add order, so only the set of songs is compared.
        original.sort();
        imported.sort();
        QCOMPARE(imported, original);
    }

    void starAndUnstar()
    {
        Favourites favourites(services());
        const QStringList two = allSongIds().mid(0, 2);
        QVERIFY(test::await(favourites.toggleFavourite(true, two)));
        const Result<QList<Song>> starred = test::await(m_rig->api->getStarredSongs());
        QVERIFY(starred.ok());
        QCOMPARE(starred->size(), 2);
        QCOMPARE(m_rig->library->queryStarredSongs(SortType::nameAsc).size(), 2);

        QVERIFY(test::await(favourites.toggleFavourite(false, two.mid(0, 1))));
        // A refresh makes the store match the server.
        m_rig->library->setSongStarred(allSongIds().last());
        // The store now has two[1] and the last song starred, the server only two[1]. One song
        // must remain, so the refresh also has to take away marks the server doesn't know.
        const QList<Song> after = test::await(favourites.refreshStarredSongs(SortType::nameAsc));
        QCOMPARE(after.size(), 1);
        QCOMPARE(after.first().id, two[1]);
    }

    void deletePlaylists()
    {
        PlaylistActions actions(services());
        QVERIFY(test::await(actions.deletePlaylist(m_playlistId)));
        QVERIFY(test::await(actions.deletePlaylist(playlistIdNamed("Road Again"))));
        QCOMPARE(serverPlaylistNames(), QStringList{});
        QCOMPARE(localPlaylistNames(), QStringList{});
        // Asks for the relations too, since rows could stay behind after the playlist itself is
        // gone.
        QVERIFY(m_rig->library->findPlaylistSongIds(m_playlistId, allSongIds()).isEmpty());
        // A failing server answer: the error toast, nothing local changes.
        QVERIFY(!test::await(actions.deletePlaylist(QStringLiteral("99999"))));
        QCOMPARE(m_notices->kind(), NoticeState::Kind::error);
    }

    // A wrong password leaves the backend on the saved one (its next request
    // still works); a right one is stored and starts a synchronisation.
    void changeSavedPassword()
    {
        int syncs = 0;
        // Holds what the validator said: a text is the reason for refusing, no value means the
        // password was accepted.
        std::optional<QString> validatorAnswer;
        QString typed = QStringLiteral("not-the-password");
        SavedPasswordChange change({m_rig->settings.settings(), *m_dialogs, *m_notices,
                                    [this]() -> ServerApi * { return m_rig->api; }, [&syncs] { ++syncs; },
                                    [&](TextInputRequest request) -> QCoro::Task<std::optional<QString>> {
                                        // Only the obscured input, the password, is answered; any
                                        // other request counts as cancelled.
                                        if (!request.obscure)
                                            co_return std::nullopt;
                                        validatorAnswer = co_await request.validator(typed);
                                        if (validatorAnswer)
                                            co_return std::nullopt; // the dialog stays; the user cancels
                                        co_return typed;
                                    }});
        setAppLocale(AppLocale::Zh);
        const QString saved = *m_rig->settings.settings().serverConfig().password;
        // Clears the error toast left by deletePlaylists.
        m_notices->dismiss();
        QCoro::waitFor(change.changeSavedPassword());
        // The text shows that the password was checked and refused, and that the dialog didn't
        // simply close unanswered.
        QCOMPARE(validatorAnswer, std::optional<QString>(QStringLiteral("密码错误")));
        QCOMPARE(*m_rig->settings.settings().serverConfig().password, saved);
        QCOMPARE(syncs, 0);
        QVERIFY(!m_log->contains(typed));
        // Needs a working login, so it fails if the refused password stayed in the backend.
        QVERIFY(test::await(m_rig->api->getPlaylists()).ok());

        // The input lambda captures by reference, so the same change object now types the right
        // password.
        typed = saved;
        QCoro::waitFor(change.changeSavedPassword());
        QCOMPARE(validatorAnswer, std::optional<QString>());
        QCOMPARE(syncs, 1);
        QCOMPARE(m_notices->kind(), NoticeState::Kind::success);
        QVERIFY(test::await(m_rig->api->getPlaylists()).ok());
    }
};

// No window is opened, as the password dialog is replaced by a lambda, so a core application is
// enough.
QTEST_GUILESS_MAIN(TestSongListSupysonic)
#include "tst_songlist_supysonic.moc"
