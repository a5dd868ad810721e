/*
 * Drives the song list page's controller over a small song store, with a fake clock and no window.
 * A page test builds a controller, opens a list with attach() and then calls finishLoad(), because
 * the load is still running when attach() returns. Store, settings and three songs are set up anew
 * for each test, and the expected orders follow from those songs. The tests near the end call the
 * helpers for album links, song details and the albums sort directly.
 */
#include "core/db/LocalLibraryQueries.h"
#include "core/settings/SettingsStore.h"
#include "pages/songlist/AlbumSort.h"
#include "pages/songlist/M3u.h"
#include "pages/songlist/SongActions.h"
#include "pages/songlist/SongDetails.h"
#include "pages/songlist/SongListPageController.h"

#include "SongListFixture.h"
#include "support/SettingsFixture.h"

#include <QtTest>

using namespace lumora;
using namespace lumora::test;


class TestSongListPage : public QObject {
    Q_OBJECT

    StoreFixture *m_store = nullptr;
    // Built on m_store's clock, so it is made after the store and deleted before it.
    SettingsFixture *m_settings = nullptr;

    // Controllers made in one test share library, settings and clock, so what one saves another
    // can read; playModeShared() relies on this.
    std::unique_ptr<SongListPageController> makeController()
    {
        SongListPageController::Services s{*m_store->library, m_settings->settings(), m_store->clock};
        s.serverKind = [] { return ServerKind::subsonic; };
        return std::make_unique<SongListPageController>(s);
    }

    // Steps the clock by the opening wait and runs pending events until loading() turns false,
    // five rounds at most. It does not fail if the load is still running; a test that must be sure
    // checks loading() afterwards.
    void finishLoad(SongListPageController &c)
    {
        for (int i = 0; i < 5 && c.loading(); ++i) {
            m_store->clock.advance(std::chrono::milliseconds(SongListPageController::kOpeningWaitMs));
            QCoreApplication::processEvents();
        }
    }

private slots:
    void init()
    {
        m_store = new StoreFixture;
        QVERIFY(m_store->open());
        m_settings = new SettingsFixture(m_store->clock);
        // The last argument decides the add order: 30, 20, 10 gives 2, 3, 1 with the newest first,
        // while the titles give 2, 1, 3. The two sorts therefore cannot be mistaken for each
        // other.
        QList<Song> songs{listSong("1", "b-song", "Zed", "Alb", 10), listSong("2", "a-song", "Amy", "Alb", 30),
                          listSong("3", "c-song", "Amy", "Other", 20)};
        songs[0].starred = QDateTime(QDate(2024, 2, 1), QTime(1, 0));
        songs[0].track = 2;
        songs[1].track = 1;
        QVERIFY(m_store->library->saveSongs(songs));
    }
    void cleanup()
    {
        delete m_settings;
        delete m_store;
    }

    // An unknown type has an empty key but still gets 8 sort entries. The root folder keeps its
    // equals sign with an empty id, so its key differs from no key.
    void listKeysAndSettings_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("keyText");
        QTest::addColumn<int>("sortEntries");
        QTest::addColumn<bool>("refresh");
        QTest::newRow("all") << "all_music" << "" << "all_music" << 8 << false;
        QTest::newRow("starred") << "starred_music" << "" << "starred_music" << 10 << true;
        QTest::newRow("album") << "album" << "al-Alb" << "album=al-Alb" << 5 << false;
        QTest::newRow("playlist") << "song_list" << "7" << "song_list=7" << 8 << true;
        QTest::newRow("root folder") << "folder" << "" << "folder=" << 8 << false;
        QTest::newRow("unknown") << "whatever" << "x" << "" << 8 << false;
    }
    void listKeysAndSettings()
    {
        QFETCH(QString, type);
        QFETCH(QString, id);
        QFETCH(QString, keyText);
        QFETCH(int, sortEntries);
        QFETCH(bool, refresh);
        auto c = makeController();
        c->attach(PageInfo{type, "T", "", id});
        QCOMPARE(c->listKeyText(), keyText);
        QCOMPARE(sortEntriesFor(type).size(), sortEntries);
        QCOMPARE(c->canRefresh(), refresh);
        bool hasImport = false;
        for (const ListMenuEntry &e : c->menuItems())
            hasImport |= e.action == SongAction::importPlaylist;
        QCOMPARE(hasImport, type == "song_list");
        // Checks nothing more; it lets the load begun by attach() run before cleanup() deletes the
        // store.
        finishLoad(*c);
    }

    void loadsAndSorts()
    {
        auto c = makeController();
        c->attach(PageInfo{"all_music", "Songs", "", ""});
        QVERIFY(c->loading());
        finishLoad(*c);
        QVERIFY(!c->loading());
        QCOMPARE(idsOf(c->songList().songs()), (QStringList{"2", "3", "1"})); // add time, newest first
        // True means the choice was new; it is also saved as the all-songs setting, checked below.
        QVERIFY(c->applySortType(SortType::nameAsc));
        QVERIFY(!c->applySortType(SortType::nameAsc)); // same value: nothing
        finishLoad(*c);
        QCOMPARE(idsOf(c->songList().songs()), (QStringList{"2", "1", "3"}));
        QCOMPARE(m_settings->settings().sortTypeSettings().allSongSortType, SortType::nameAsc);

        auto album = makeController();
        album->attach(PageInfo{"album", "Alb", "", "al-Alb"});
        finishLoad(*album);
        // Song 3 belongs to Other and stays out; songs 2 and 1 carry tracks 1 and 2.
        QCOMPARE(idsOf(album->songList().songs()), (QStringList{"2", "1"}));
        auto starred = makeController();
        starred->attach(PageInfo{"starred_music", "", "", ""});
        finishLoad(*starred);
        QCOMPARE(idsOf(starred->songList().songs()), QStringList{"1"});
    }

    // A library not yet in memory shows its newest rows first, then all of them.
    void largeLibraryShowsItsFirstRowsFirst()
    {
        QList<Song> many;
        const int n = SongListPageController::kFirstRows + 50;
        // The add values start at 100, above the 10 to 30 from init(), and grow with i. So the
        // newest song is m(n - 1), and the whole list has n + 3 rows.
        for (int i = 0; i < n; ++i)
            many.append(listSong(QStringLiteral("m%1").arg(i), QStringLiteral("Song %1").arg(i), "Amy", "Alb", 100 + i));
        QVERIFY(m_store->library->saveSongs(many));
        // With the songs still in memory the load could take one step, as the end of this test
        // shows, and the short first list would not appear.
        m_store->library->releaseSongCache();
        auto c = makeController();
        QList<int> sizes;
        c->attach(PageInfo{"all_music", "Songs", "", ""});
        // Noting the length at each signal shows both how many steps a load took and what each one
        // displayed.
        connect(&c->songList(), &SongListController::songsChanged, this,
                [&] { sizes.append(int(c->songList().songs().size())); });
        finishLoad(*c);
        // Five rounds may be too few for a long read, so this goes on waiting in real time.
        QTRY_VERIFY(!c->loading());
        QCOMPARE(sizes, (QList<int>{SongListPageController::kFirstRows, n + 3}));
        QCOMPARE(c->songList().songs().first().id, QStringLiteral("m%1").arg(n - 1));
        // Read whole once, the next load answers from memory in one step.
        sizes.clear();
        c->onLibraryChanged();
        finishLoad(*c);
        QTRY_VERIFY(!c->loading());
        QCOMPARE(sizes, QList<int>{n + 3});
    }

    void changeDuringLoadRunsOnceMore()
    {
        auto c = makeController();
        c->attach(PageInfo{"all_music", "", "", ""});
        QVERIFY(c->loading());
        c->loadSongs(true); // a refresh tap: dropped
        c->onLibraryChanged(); // a change: one more load
        c->onLibraryChanged();
        finishLoad(*c);
        // The opening load plus one for both changes together. Were a change dropped like the tap,
        // the list could keep rows read before it.
        QCOMPARE(c->loadCount(), 2);
        QVERIFY(!c->loading());
    }

    void failedLoadKeepsList()
    {
        auto c = makeController();
        QStringList errors;
        SongListPageController::Services s{*m_store->library, m_settings->settings(), m_store->clock};
        // Set before the controller is built, which is why makeController() is not used here.
        s.showError = [&errors](const QString &t) { errors.append(t); };
        SongListPageController failing(s);
        failing.attach(PageInfo{"all_music", "", "", ""});
        finishLoad(failing);
        // A good load comes first, so there is a list to keep when the next one fails.
        QCOMPARE(failing.songList().songs().size(), 3);
        m_store->db.close();
        failing.onLibraryChanged();
        finishLoad(failing);
        QVERIFY(!failing.loading());
        QCOMPARE(failing.songList().songs().size(), 3);
        QCOMPARE(errors.size(), 1);
    }

    void playModeShared()
    {
        auto album = makeController();
        album->attach(PageInfo{"album", "", "", "al-Alb"});
        album->switchPlayMode(PlayMode::shuffle);
        auto playlist = makeController();
        playlist->attach(PageInfo{"song_list", "", "", "9"});
        // The playlist page was attached after the switch on the album page, so the mode has to
        // come from what they share.
        QCOMPARE(playlist->playModeForList(), PlayMode::shuffle);
        auto unknown = makeController();
        unknown->attach(PageInfo{"other", "", "", ""});
        unknown->switchPlayMode(PlayMode::shuffle);
        // An unknown type does not keep the switch and reads as all, although shuffle is saved for
        // the other lists.
        QCOMPARE(unknown->playModeForList(), PlayMode::all);
        finishLoad(*album);
        finishLoad(*playlist);
        finishLoad(*unknown);
        QCOMPARE(album->songList().playMode(), PlayMode::shuffle);
    }

    void titlesAndLocate()
    {
        auto c = makeController();
        c->attach(PageInfo{"folder", "Music", "", ""});
        QCOMPARE(c->titleText(), pickText("文件夹", "Folders"));
        c->setCollapsed(true);
        QCOMPARE(c->titleText(), QString("Music"));
        finishLoad(*c);

        auto all = makeController();
        all->attach(PageInfo{"all_music", "", "", ""});
        finishLoad(*all);
        QList<Song> many;
        for (int i = 0; i < 12; ++i)
            many.append(listSong(QString::number(100 + i), "s"));
        // Replaces the rows only after the load has ended, which would otherwise put the stored
        // songs back.
        all->songList().setSongs(many);
        QCOMPARE(all->locateOffset("100", 0), std::nullopt);
        QCOMPARE(all->locateOffset("101", 0), std::nullopt);
        // Song 110 is at index 10: 576 + 126 + 38 = 740, where the 3 passed in is the factor of
        // 42. Index 0 and 1 give no offset.
        QCOMPARE(all->locateOffset("110", 3), std::optional<int>(9 * 64 + 3 * 42 + 38));
        QVERIFY(all->isQueueSource(QString("all_music")));
        QVERIFY(!all->isQueueSource(QString("album=1")));
    }

    void albumAction()
    {
        Song s = listSong("1", "t", "a", "Alb");
        s.year = std::nullopt;
        QCOMPARE(albumPageOf(s).pageSubTitle, QString());
        s.year = 1999;
        QVERIFY(albumPageOf(s).pageSubTitle.endsWith("1999"));
        QCOMPARE(albumPageOf(s).id, QString("al-Alb"));
    }

    void details()
    {
        QCOMPARE(formatDurationMinutes(75), QString("01:15"));
        // Minutes do not roll over into hours: 3725 = 62 * 60 + 5.
        QCOMPARE(formatDurationMinutes(3725), QString("62:05"));
        QCOMPARE(formatDurationMinutes(0), QString("00:00"));
        QCOMPARE(shortestDecimal(0), QString("0.0"));
        QCOMPARE(shortestDecimal(-6.5), QString("-6.5"));
        QCOMPARE(shortestDecimal(0.1), QString("0.1"));
        // Without a song the sections are still built, but no row of the first can be tapped.
        const auto empty = songDetailSections(std::nullopt, ServerKind::subsonic);
        QCOMPARE(empty.size(), 2);
        for (const SongDetailRow &r : empty[0].rows)
            QCOMPARE(r.tap, SongDetailRow::Tap::none);
        QCOMPARE(songDetailSections(std::nullopt, ServerKind::navidrome).size(), 3);
        // The year row: blank when the year is unknown.
        const auto yearShown = [](std::optional<int> year) {
            Song s = listSong("1", "t");
            s.year = year;
            const QList<SongDetailSection> sections = songDetailSections(s, ServerKind::subsonic);
            for (const SongDetailRow &r : sections[0].rows)
                if (r.label == pickText("年代", "Year"))
                    return r.value;
            // Keeps a missing row apart from a blank one, which is what an unknown year must give.
            return QStringLiteral("(no row)");
        };
        QCOMPARE(yearShown(std::nullopt), QString());
        QCOMPARE(yearShown(1999), QString("1999"));
        QVERIFY(!hasCustomDetail(listSong("1", "x"), ""));
        // The escaped comma belongs to the prefix and the plain one separates it from its
        // replacement. So /music,a becomes /m, and the path /m/x y.mp3 is then percent-encoded.
        QCOMPARE(customDetailLink("http://h/d", "/music\\,a,/m", "/music,a/x y.mp3"),
                 QString("http://h/d?target=detail&path=%2Fm%2Fx%20y.mp3"));
    }

    // The albums page's sheet: a new choice is saved and read again; the same one changes nothing.
    void albumsSortSheet()
    {
        SettingsStore &settings = m_settings->settings();
        settings.sortTypeSettings().albumSortType = SortType::addTimeDesc;
        QVERIFY(!applyAlbumSortType(settings, *m_store->library, SortType::addTimeDesc));
        const std::optional<QList<Album>> albums = applyAlbumSortType(settings, *m_store->library, SortType::nameAsc);
        QVERIFY(albums.has_value());
        QCOMPARE(settings.sortTypeSettings().albumSortType, SortType::nameAsc);
        m_settings->restart();
        QCOMPARE(m_settings->settings().sortTypeSettings().albumSortType, SortType::nameAsc);
    }
};

// Nothing here needs a widget, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(TestSongListPage)
#include "tst_songlistpage.moc"
