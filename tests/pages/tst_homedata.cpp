// The home data over a real store and settings: the day's suggestion id
// under a fake clock, the sections by data and suggestion type, the
// suggestions grid, the refresh's steps and the reopen rule.
#include "HomeFixture.h"

#include "app/AppBus.h"
#include "app/QueueSource.h"
#include "core/Texts.h"
#include "pages/home/HomeDataNotifier.h"
#include "pages/home/HomeSections.h"
#include "server/sync/BackgroundTaskEvent.h"

#include <QSignalSpy>
#include <QTest>

using namespace lumora;
using namespace lumora::test;
using Kind = HomeSection::Kind;

// Declares the list as a metatype so that it can travel as a test data column through addColumn
// and QFETCH in sectionsByDataAndType. The macro specialises a Qt template, so it has to stay
// outside the anonymous namespace below.
Q_DECLARE_METATYPE(QList<HomeSection::Kind>)

namespace {
// Fills the first four members by position, so their order must match the struct. The step
// callbacks stay at their defaults here; refreshStepsAndReloads sets them by name afterwards. Each
// test declares its rig before the notifier, so the rig is destroyed after the notifier that works
// on its store, settings, clock and bus.
HomeDataNotifier::Services servicesOf(HomeRig &rig)
{
    return HomeDataNotifier::Services{rig.library(), rig.settings(), rig.clock, rig.bus};
}
// Reduced to a plain list, one QCOMPARE checks the number of sections and their order together.
QList<Kind> kindsOf(const QList<HomeSection> &sections)
{
    QList<Kind> out;
    for (const HomeSection &s : sections)
        out << s.kind;
    return out;
}
QStringList titlesOf(const QList<HomeSection> &sections)
{
    QStringList out;
    for (const HomeSection &s : sections)
        out << s.title;
    return out;
}
} // namespace

class TestHomeData : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The locale outlives a single test, and reopenToasts switches it to Chinese, so every test
    // and data row starts from English again.
    void init() { setAppLocale(AppLocale::En); }

    // One id per day: kept on the same day, new when forced or after midnight,
    // stored in the data-fetch settings either way.
    void suggestionIdUnderAFakeClock_data()
    {
        QTest::addColumn<QDateTime>("second");
        QTest::addColumn<bool>("pull");
        QTest::addColumn<bool>("sameId");
        QTest::addColumn<QString>("today");
        const QDateTime noon(QDate(2024, 5, 1), QTime(12, 0));
        // Eleven hours after noon is 23:00 on 1 May, so the date has not changed and the id must
        // survive the second load.
        QTest::newRow("same day") << noon.addSecs(3600 * 11) << false << true << "2024-05-01";
        QTest::newRow("pulled") << noon << true << false << "2024-05-01";
        // One second into 2 May. The change of date alone must bring a new id, without a pull.
        QTest::newRow("after midnight") << QDateTime(QDate(2024, 5, 2), QTime(0, 0, 1)) << false << false << "2024-05-02";
    }
    // Building the notifier already runs a first load, which is why the id and the songs can be
    // read at once. The test then moves the clock, loads a second time and compares the two
    // states.
    void suggestionIdUnderAFakeClock()
    {
        QFETCH(QDateTime, second);
        QFETCH(bool, pull);
        QFETCH(bool, sameId);
        QFETCH(QString, today);
        HomeRig rig;
        const QList<Song> songs = rig.addLibrary(200);
        HomeDataNotifier data(servicesOf(rig));
        const QString first = data.suggestionListId.value();
        // An id is the date, a space and nine letters or digits. The date part ties it to its day,
        // and the random part tells apart two lists drawn on the same day.
        QVERIFY(QRegularExpression(QStringLiteral("^2024-05-01 [A-Za-z0-9]{9}$")).match(first).hasMatch());
        QCOMPARE(data.dailySongs->size(), 50);
        const QStringList firstSongs = homeIds(*data.dailySongs);

        rig.clock.setNow(second);
        // reloadHomeSections forces a new id, while loadHomeSections keeps the stored one as long
        // as the date matches. Both report success as a bool.
        QVERIFY(pull ? data.reloadHomeSections() : data.loadHomeSections());
        const QString next = data.suggestionListId.value();
        // Comparing the equality with the column lets one body cover the rows that keep the id and
        // those that must replace it.
        QCOMPARE(next == first, sameId);
        QVERIFY(next.startsWith(today + QLatin1Char(' ')));
        QCOMPARE(data.today, std::optional<QString>(today));
        QCOMPARE(rig.settings().dataFetchSettings().suggestionListId, next);
        // A new id draws a new list (50 of 200 drawn twice alike is as good as never).
        QCOMPARE(homeIds(*data.dailySongs) == firstSongs, sameId);
        // The page info carries the date as its subtitle and the whole id as its id, so a queue
        // started from this list can later be matched against the current one.
        QCOMPARE(data.suggestionPageInfo(), (PageInfo{"suggest", "Suggestions", today, next}));
    }

    void sectionsByDataAndType_data()
    {
        QTest::addColumn<int>("songs");
        QTest::addColumn<int>("played");
        QTest::addColumn<bool>("albumMode");
        QTest::addColumn<QList<Kind>>("kinds");
        QTest::addColumn<QStringList>("titles");
        QTest::newRow("empty library") << 0 << 0 << false << QList<Kind>{Kind::search, Kind::noData, Kind::listEnd}
                                       << QStringList{"Search", "No Data", ""};
        // Too few for a day's list: the suggestions hide rather than show fewer.
        QTest::newRow("a small library, nothing played")
            << 10 << 0 << false << QList<Kind>{Kind::search, Kind::albums, Kind::albums, Kind::listEnd}
            << QStringList{"Search", "Recently Added", "Random Albums", ""};
        // With 80 songs the day's list can be drawn, so the suggestions appear, and the five
        // played songs add the two played sections between them and the random albums.
        QTest::newRow("played songs")
            << 80 << 5 << false
            << QList<Kind>{Kind::search, Kind::albums, Kind::suggestions, Kind::songs, Kind::songs, Kind::albums, Kind::listEnd}
            << QStringList{"Search", "Recently Added", "Suggestions", "Recently Played", "Frequently Played",
                           "Random Albums", ""};
        // The titles equal those of the row above. Only the kinds show that the two played
        // sections now hold albums instead of songs.
        QTest::newRow("played albums")
            << 80 << 5 << true
            << QList<Kind>{Kind::search, Kind::albums, Kind::suggestions, Kind::albums, Kind::albums, Kind::albums, Kind::listEnd}
            << QStringList{"Search", "Recently Added", "Suggestions", "Recently Played", "Frequently Played",
                           "Random Albums", ""};
    }
    void sectionsByDataAndType()
    {
        QFETCH(int, songs);
        QFETCH(int, played);
        QFETCH(bool, albumMode);
        QFETCH(QList<Kind>, kinds);
        QFETCH(QStringList, titles);
        HomeRig rig;
        // The second argument drops to 0 together with the songs, so the empty row has no albums
        // that could bring up an album section.
        const QList<Song> library = rig.addLibrary(songs, songs ? 3 : 0);
        rig.play(library, played);
        const HomeSuggestionType type = albumMode ? HomeSuggestionType::album : HomeSuggestionType::song;
        // Has to be set before the notifier is built, because the load in its constructor fills
        // the played lists for the stored type only. switchingTheSuggestionType shows what is
        // missing when the two disagree.
        rig.settings().themeSettings().homeSuggestionType = type;
        HomeDataNotifier data(servicesOf(rig));
        const QList<HomeSection> sections = homeSections(data, type);
        QCOMPARE(kindsOf(sections), kinds);
        QCOMPARE(titlesOf(sections), titles);
        if (played && !albumMode) {
            // Search, recently added and suggestions take indexes 0 to 2, so the played sections
            // sit at 3 and 4. Without played songs these indexes would mean other sections, hence
            // the condition.
            QCOMPARE(sections[3].listKey, QStringLiteral("recentlyPlayed"));
            QCOMPARE(sections[4].listKey, QStringLiteral("oftenPlayed"));
            // With five played songs this is library[4]: the rig plays the later songs of that
            // range more often.
            QCOMPARE(homeIds(sections[4].songs).first(), library[played - 1].id); // most played first
        }
    }

    // The other mode's lists stay as the last load in that mode left them.
    void switchingTheSuggestionType()
    {
        HomeRig rig;
        rig.play(rig.addLibrary(80), 5);
        HomeDataNotifier data(servicesOf(rig));
        // The constructor loaded in song mode, so the album list is still unset rather than empty.
        QVERIFY(!data.recentlyPlayedAlbums);
        // Asking for album sections does not load anything. The two played sections are left out
        // while their lists are unset, which gives five sections instead of seven.
        QCOMPARE(kindsOf(homeSections(data, HomeSuggestionType::album)),
                 (QList<Kind>{Kind::search, Kind::albums, Kind::suggestions, Kind::albums, Kind::listEnd}));
        // Changing the setting has no effect on the lists by itself; the load on the next line
        // reads it and fetches the played albums.
        rig.settings().themeSettings().homeSuggestionType = HomeSuggestionType::album;
        data.loadHomeSections();
        QCOMPARE(homeSections(data, HomeSuggestionType::album).size(), 7);
        QCOMPARE(data.recentlyPlayedSongs->size(), 5); // kept from the song-mode load
    }

    void suggestionsGrid_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("songs");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("shown");
        QTest::newRow("950 wide") << 950 << 50 << 3 << 9;
        QTest::newRow("299 wide") << 299 << 50 << 1 << 3;
        QTest::newRow("600 wide") << 600 << 50 << 2 << 6;
        // The column count stops at three however wide the page gets, so this row equals the one
        // for 950.
        QTest::newRow("very wide") << 4000 << 50 << 3 << 9;
        // A width of zero, as before a first layout, still gives one column and its three songs.
        QTest::newRow("no width") << 0 << 50 << 1 << 3;
        // Three columns have room for nine songs, but a list of four is shown whole and not
        // padded.
        QTest::newRow("short list") << 950 << 4 << 3 << 4;
    }
    void suggestionsGrid()
    {
        QFETCH(int, width);
        QFETCH(int, songs);
        QFETCH(int, columns);
        QFETCH(int, shown);
        QCOMPARE(dailySongsGridColumns(width), columns);
        // The number shown is three rows times the columns, limited by the list: 600 wide gives 2
        // columns and 6 of the 50 songs.
        QCOMPARE(shownDailySongs(plainSongs(songs), dailySongsGridColumns(width)).size(), shown);
    }

    void reopenToasts_data()
    {
        QTest::addColumn<bool>("zh");
        QTest::addColumn<std::optional<PageInfo>>("queue");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<QString>("toast");
        const QString today = QStringLiteral("2024-05-01 abcdefghi");
        const PageInfo album{"album", "Blue", "year: 2001", "al1"};
        QTest::newRow("no source") << false << std::optional<PageInfo>() << false << "Not Support Jump Current Playlist";
        QTest::newRow("no source zh") << true << std::optional<PageInfo>() << false << "不支持跳转当前播放列表";
        QTest::newRow("yesterday's suggestions")
            << false << std::optional<PageInfo>(PageInfo{"suggest", "Suggestions", "2024-04-30", "2024-04-30 zyxwvutsr"})
            << false << "Daily Recommend Playlist Data Updated, Not Support Jump";
        // The date is today's and only the random part differs, so the whole id has to be
        // compared. A check of the date alone would reopen a list that a pull has replaced.
        QTest::newRow("suggestions before a pull zh")
            << true << std::optional<PageInfo>(PageInfo{"suggest", "每日推荐", "2024-05-01", "2024-05-01 zyxwvutsr"})
            << false << "每日推荐歌单数据已更新，不支持跳转";
        QTest::newRow("today's suggestions")
            << false << std::optional<PageInfo>(PageInfo{"suggest", "Suggestions", "2024-05-01", today}) << true << "";
        // An album is not tied to a day, so it reopens without regard to the current suggestion
        // id.
        QTest::newRow("an album") << false << std::optional<PageInfo>(album) << true << "";
    }
    void reopenToasts()
    {
        QFETCH(bool, zh);
        QFETCH(std::optional<PageInfo>, queue);
        QFETCH(bool, opens);
        QFETCH(QString, toast);
        setAppLocale(zh ? AppLocale::Zh : AppLocale::En);
        const QueueSourceTarget target = queueSourceTarget(queue, QStringLiteral("2024-05-01 abcdefghi"));
        QCOMPARE(target.page.has_value(), opens);
        if (opens)
            QCOMPARE(*target.page, *queue);
        // A target that opens carries an empty toast, so a row expects either a page or a message.
        QCOMPARE(target.toast, toast);
    }

    // A store that cannot be read changes nothing and tells nobody.
    void aFailedLoadKeepsTheLists()
    {
        HomeRig rig;
        rig.addLibrary(80);
        HomeDataNotifier data(servicesOf(rig));
        const auto added = data.recentlyAddedAlbums;
        // Set up after the constructor's load, so the count covers the failed load alone.
        QSignalSpy changed(&data, &HomeDataNotifier::changed);
        // Closing the database after a good first load makes the next read fail while the notifier
        // still holds lists that could be lost.
        rig.world.db.close();
        QVERIFY(!data.loadHomeSections());
        QCOMPARE(changed.count(), 0);
        QCOMPARE(data.recentlyAddedAlbums->size(), added->size());
    }

    // The refresh posts its busy event, runs its steps in order, then posts the end;
    // a finished data load (a synchronisation) reloads the sections.
    void refreshStepsAndReloads()
    {
        HomeRig rig;
        QStringList steps;
        HomeDataNotifier::Services services = servicesOf(rig);
        // The coroutine reads its capture through the closure, which lives on in the services
        // moved into the notifier. It awaits nothing, so its task is finished as soon as the call
        // returns.
        services.reloadSongLists = [&steps]() -> QCoro::Task<> {
            steps << "playlists";
            co_return;
        };
        services.autoDownloadFavourites = [&steps] { steps << "favourites"; };
        services.syncLibrary = [&steps] { steps << "sync"; };
        services.refreshDownloadQueue = [&steps]() -> QCoro::Task<> {
            steps << "downloads";
            co_return;
        };
        HomeDataNotifier data(std::move(services));
        QList<BackgroundTaskEvent> events;
        QObject context;
        onEvent<BackgroundTaskEvent>(rig.bus, &context, [&events](const BackgroundTaskEvent &e) { events << e; });
        auto refresh = data.refreshHomeData();
        // Each step completes without suspending, so the whole refresh is done here without a turn
        // of the event loop.
        QVERIFY(refresh.isReady());
        QCOMPARE(steps, (QStringList{"playlists", "favourites", "sync", "downloads"}));
        // The events may arrive later than the steps ran, so their number is waited for, unlike
        // the order of the steps.
        QTRY_COMPARE(events.size(), 2);
        QCOMPARE(events[0].kind, BackgroundTaskKind::loadHomeData);
        QVERIFY(events[0].busy && events[0].started && !events[0].toastOnly);
        QCOMPARE(events[1].kind, BackgroundTaskKind::loadHomeData);
        QVERIFY(!events[1].busy);

        // Created after the refresh, so that changes the refresh made itself are not counted.
        QSignalSpy changed(&data, &HomeDataNotifier::changed);
        postEvent(rig.bus, BackgroundTaskEvent::of(BackgroundTaskKind::loadingData, true));
        // The pair stands for one complete data load. Only its end may reload the sections, so the
        // two events together add one change.
        postEvent(rig.bus, BackgroundTaskEvent::of(BackgroundTaskKind::loadingData, false));
        QTRY_COMPARE(changed.count(), 1);
        // The suggestion page drew a new list under a new stored id.
        rig.settings().dataFetchSettings().suggestionListId = QStringLiteral("2024-05-01 newlist01");
        data.setDailySongs(plainSongs(3));
        QCOMPARE(changed.count(), 2);
        QCOMPARE(data.dailySongs->size(), 3);
        QCOMPARE(data.suggestionListId, std::optional<QString>("2024-05-01 newlist01"));
    }
};

// These tests touch data and no widgets, so a core application without a GUI is enough.
QTEST_GUILESS_MAIN(TestHomeData)
#include "tst_homedata.moc"
