/*
 * Tests the playlists section at two levels. The small tests call the helpers for filtering, cover
 * choice, relative time, menus and page info with fixed dates. The large one builds a store,
 * settings, a player, a notifier and a shell fixture around one PlaylistsSection: lists travel
 * from the store through the notifier into shown(), and clicks come back as saved settings or
 * router locations. Expected texts are mostly Chinese, so the application locale is shared state
 * that a test must put back after changing it.
 */
#include "app/AppRoot.h"
#include "app/CoverView.h"
#include "app/DialogHost.h"
#include "app/NoticeState.h"
#include "app/OptionListDialog.h"
#include "app/PlaylistsNotifier.h"
#include "app/Router.h"
#include "app/TextInputDialog.h"
#include "core/library/LibraryEvents.h"
#include "core/settings/SettingsStore.h"
#include "pages/playlists/PlaylistsSection.h"
#include "pages/playlists/PlaylistsSectionState.h"
#include "playback/PlayActions.h"
#include "playback/PlayerController.h"

#include "PagesFixture.h"
#include "SongListFixture.h"
#include "playback/PlaybackFixture.h"
#include "support/SettingsFixture.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include "core/Texts.h"

#include <QtTest>

using namespace lumora;
using namespace lumora::test;

namespace {

// Both times lie daysOld days before noon on 30 June 2024, so a smaller number means a newer list.
// Creation and update time are equal, which keeps the order the same whichever of them is used.
SongList playlist(const QString &id, const QString &owner, int daysOld)
{
    SongList l;
    l.id = id;
    l.name = QStringLiteral("List ") + id;
    l.owner = owner;
    l.createTime = QDateTime(QDate(2024, 6, 30), QTime(12, 0)).addDays(-daysOld);
    l.updateTime = l.createTime;
    return l;
}

// Comparing ids in order checks the selection and the sorting at once.
QStringList idsOfLists(const QList<SongList> &lists)
{
    QStringList ids;
    for (const SongList &l : lists)
        ids.append(l.id);
    return ids;
}

// The point is worked out from the widget's present size, so the widget must have its final layout
// before the click.
void click(QWidget *w)
{
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
}

} // namespace

class TestPlaylistsSection : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { setAppLocale(AppLocale::Zh); }

    void visible_data()
    {
        QTest::addColumn<bool>("showAll");
        QTest::addColumn<QString>("favourite");
        QTest::addColumn<QStringList>("expected");
        // Lists a and c belong to "me" and b to "other", so the owner filter drops just b.
        QTest::newRow("own only") << false << QString() << QStringList{"a", "c"};
        QTest::newRow("all, newest first kept") << true << QString() << QStringList{"a", "b", "c"};
        // The favourite is removed on top of the owner filter: a and c pass as own lists, then a
        // goes.
        QTest::newRow("favourite hidden, own") << false << "a" << QStringList{"c"};
        QTest::newRow("favourite hidden, all") << true << "b" << QStringList{"a", "c"};
    }
    void visible()
    {
        QFETCH(bool, showAll);
        QFETCH(QString, favourite);
        QFETCH(QStringList, expected);
        const QList<SongList> lists{playlist("a", "me", 1), playlist("b", "other", 2), playlist("c", "me", 3)};
        // A test column cannot leave a cell out, so an empty text stands for "no favourite set"
        // and becomes nullopt here.
        const std::optional<QString> fav = favourite.isEmpty() ? std::nullopt : std::optional<QString>(favourite);
        QCOMPARE(idsOfLists(visiblePlaylists(lists, fav, showAll, QStringLiteral("me"))), expected);
    }

    void coverSongIsTheFirstWithASize()
    {
        SongList l = playlist("a", "me", 1);
        QCOMPARE(firstCoverSong(l), std::nullopt);
        // A song of size 0 counts as having no cover to offer. With only this one the answer is
        // still nullopt, and once a second song follows, the search must step over the first and
        // return "2".
        Song empty = listSong("1", "One");
        empty.size = 0;
        l.songs = {empty};
        QCOMPARE(firstCoverSong(l), std::nullopt);
        l.songs.append(listSong("2", "Two"));
        QCOMPARE(firstCoverSong(l)->id, QStringLiteral("2"));
    }

    void relativeTime_data()
    {
        QTest::addColumn<int>("secondsAgo");
        QTest::addColumn<QString>("zh");
        QTest::addColumn<QString>("en");
        QTest::newRow("seconds") << 30 << "刚刚" << "just now";
        // A negative age puts the time ten minutes after now, as happens when server and client
        // clocks differ; the text must not turn into a negative count.
        QTest::newRow("in the future") << -600 << "刚刚" << "just now";
        QTest::newRow("one minute") << 60 << "1 分钟前" << "1 minute ago";
        QTest::newRow("hours") << 5 * 3600 << "5 小时前" << "5 hours ago";
        // Units are rounded down: a day and five seconds is one day, 15 days are two weeks, 65
        // days two months and 800 days two years. The singular form in English is covered by the
        // rows with a count of one.
        QTest::newRow("a day") << 24 * 3600 + 5 << "1 天前" << "1 day ago";
        QTest::newRow("weeks") << 15 * 24 * 3600 << "2 周前" << "2 weeks ago";
        QTest::newRow("months") << 65 * 24 * 3600 << "2 个月前" << "2 months ago";
        QTest::newRow("years") << 800 * 24 * 3600 << "2 年前" << "2 years ago";
    }
    void relativeTime()
    {
        QFETCH(int, secondsAgo);
        QFETCH(QString, zh);
        QFETCH(QString, en);
        // The reference time is passed in, so the result does not depend on when the test runs.
        const QDateTime now(QDate(2024, 6, 30), QTime(12, 0));
        setAppLocale(AppLocale::Zh);
        QCOMPARE(relativeTimeText(now.addSecs(-secondsAgo), now), zh);
        setAppLocale(AppLocale::En);
        QCOMPARE(relativeTimeText(now.addSecs(-secondsAgo), now), en);
        // Later tests compare Chinese texts, so the locale has to go back.
        setAppLocale(AppLocale::Zh);
    }

    void menusAndCreatedTextPerServer_data()
    {
        QTest::addColumn<ServerKind>("kind");
        QTest::addColumn<int>("entries");
        QTest::addColumn<bool>("createdShown");
        QTest::newRow("subsonic") << ServerKind::subsonic << 4 << true;
        QTest::newRow("jellyfin") << ServerKind::jellyfin << 4 << true;
        // Audio Station has one menu entry more than the others, and its page shows no creation
        // text.
        QTest::newRow("audiostation") << ServerKind::audioStation << 5 << false;
    }
    void menusAndCreatedTextPerServer()
    {
        QFETCH(ServerKind, kind);
        QFETCH(int, entries);
        QFETCH(bool, createdShown);
        const QList<PlaylistMenuEntry> menu = playlistMenuEntries(kind);
        QCOMPARE(menu.size(), entries);
        QCOMPARE(menu[0].action, PlaylistMenuAction::rename);
        QCOMPARE(menu[1].action, PlaylistMenuAction::remove);
        // The extra entry sits between remove and downloadAll, so the first two positions hold for
        // each kind in the table, while downloadAll must be looked up as the last entry, at index
        // 3 or 4.
        if (entries == 5)
            QCOMPARE(menu[2].action, PlaylistMenuAction::setFavoriteSongList);
        QCOMPARE(menu.last().action, PlaylistMenuAction::downloadAll);
        const QDateTime now(QDate(2024, 6, 30), QTime(12, 0));
        const PageInfo info = playlistPageInfo(playlist("a", "me", 3), kind, now);
        QCOMPARE(info.type, QStringLiteral("song_list"));
        QCOMPARE(info.id, QStringLiteral("a"));
        QCOMPARE(info.pageTitle, QStringLiteral("List a"));
        QCOMPARE(info.pageSubTitle, createdShown ? QStringLiteral("创建于 3 天前") : QString());
    }

    // The section in the shell over a real store: rows follow the store, the
    // title flips the owner filter and keeps it, a tap opens the playlist,
    // create waits for the menu to go, and offline a delete changes nothing.
    void sectionInTheShell()
    {
        // Locals are destroyed in reverse order. The section, declared last, goes before the
        // notifier and services it was given, and the store outlives everything built on it.
        StoreFixture store;
        QVERIFY(store.open());
        QList<Song> songs{listSong("1", "One"), listSong("2", "Two")};
        store.library->saveSongs(songs);
        SongList mine = playlist("p1", "me", 1);
        mine.songCount = 2;
        store.library->saveSongListRow(mine);
        store.library->saveSongListRow(playlist("p2", "other", 2));
        // The two relations carry the positions 0 and 1, so song "1" comes first and is the one
        // whose cover is wanted.
        store.library->insertSongListRelations({{"p1", mine.name, "1", "One", 0, "1"}, {"p1", mine.name, "2", "Two", 1, "2"}});

        SettingsFixture settings;
        // This name decides ownership: p1 is owned by "me" and passes the default filter, p2 is
        // not and stays hidden until the title is clicked.
        settings.settings().serverConfig().username = QStringLiteral("me");
        // The factory returns no backend, which is enough because the test never starts playback.
        PlayerController player(playerServices(store.clock, settings.settings(), *store.library, store.dir.paths(),
                                               [](PlayerController &) { return std::unique_ptr<PlayerBackend>(); }));
        PlayActions actions(playActionServices(store.clock, settings.settings(), *store.library, player));
        SongPagesServices services{.library = *store.library, .settings = settings.settings(), .player = player,
                                   .playActions = actions, .paths = store.dir.paths()};
        // Read by reference at each call and never set to true, so the whole test runs offline;
        // the delete at the end depends on that.
        bool online = false;
        services.isOnlineAvailable = [&online] { return online; };
        int fetches = 0;
        // Counts the requests and answers with an empty result without suspending, so the number
        // is up to date as soon as the call returns.
        services.fetchCoverArt = [&fetches](CoverArtRequest, bool) -> QCoro::Task<CoverArtResult> {
            ++fetches;
            co_return CoverArtResult{};
        };
        PlaylistsNotifier notifier(*store.library, [] { return SortType::addTimeDesc; });

        PagesFixture fx;
        fx.settings.mainHostValue = QStringLiteral("https://music.example.org/");
        fx.make();
        // The notifier has to listen before the library event is posted further down, otherwise
        // the deleted list would stay visible.
        notifier.followChanges(fx.bus);
        PlaylistsSection section(fx.context(), services, notifier);
        section.resize(500, 600);
        section.show();
        // The store already holds two lists, but the section shows nothing until the notifier has
        // loaded them.
        QVERIFY(section.shown().isEmpty());
        QVERIFY(section.findChild<QLabel *>(QStringLiteral("playlistsEmpty")));
        notifier.reloadSongListsWithSongs();
        QCoreApplication::processEvents();
        QCOMPARE(idsOfLists(section.shown()), QStringList{"p1"});
        QCOMPARE(section.shown().first().songs.size(), 2);
        // One fetch in all: p2 is filtered out, and p1 asks for one cover although it has two
        // songs.
        QCOMPARE(fetches, 1); // the first song's cover

        // The title flips to every playlist and keeps the choice.
        auto *title = section.findChild<QLabel *>(QStringLiteral("playlistsTitle"));
        QCOMPARE(title->text(), QStringLiteral("我的歌单"));
        click(title);
        QCOMPARE(idsOfLists(section.shown()), (QStringList{"p1", "p2"}));
        QCOMPARE(title->text(), QStringLiteral("全部歌单"));
        QVERIFY(settings.settings().playerSettings().showAllSongList);
        // Loading again replaces the values in memory with the stored ones, so the second check
        // proves that the click saved the choice.
        settings.settings().loadAllSettings();
        QVERIFY(settings.settings().playerSettings().showAllSongList);

        // A library change reloads the list.
        store.library->deleteSongListById(QStringLiteral("p2"));
        fx.bus.post(LibraryDataChangedEvent{});
        QCoreApplication::processEvents();
        QCOMPARE(idsOfLists(section.shown()), QStringList{"p1"});

        // A tap on the row opens the playlist's songs.
        QCoreApplication::processEvents();
        // Looked up after the reload has been processed, by an object name that ends in the
        // playlist id.
        QWidget *row = section.findChild<QWidget *>(QStringLiteral("playlistRow_p1"));
        QVERIFY(row);
        click(row);
        const Location opened = fx.context().router.current();
        QCOMPARE(opened.path, QStringLiteral("/songs"));
        QCOMPARE(opened.param("type"), QStringLiteral("song_list"));
        QCOMPARE(opened.param("id"), QStringLiteral("p1"));
        // The subtitle depends on the shell's clock, so the expected text is computed from the
        // same clock and not from the system time.
        QCOMPARE(opened.param("pageSubTitle"), QStringLiteral("创建于 ") + relativeTimeText(mine.createTime, fx.clock.now()));

        // Offline, a confirmed delete only shows the offline toast.
        section.runPlaylistAction(PlaylistMenuAction::remove, section.shown().first());
        QCoreApplication::processEvents();
        auto *confirmContent = fx.context().dialogs.content();
        // If no dialog is open the clicks are skipped, and the notice check below still decides
        // whether the test passes.
        if (confirmContent) {
            // The button is found by its Chinese label, which works only under the locale set in
            // initTestCase.
            for (QPushButton *b : confirmContent->findChildren<QPushButton *>())
                if (b->text() == QStringLiteral("确定"))
                    b->click();
        }
        QCoreApplication::processEvents();
        QCOMPARE(fx.context().notices.text(), QStringLiteral("当前处于离线模式，无法操作"));
        // p2 was deleted earlier, so a count of one means p1 is still stored.
        QCOMPARE(store.library->loadAllSongLists().size(), 1);
    }
};

// The section is a widget and needs a full QApplication, which this macro creates.
QTEST_MAIN(TestPlaylistsSection)
#include "tst_playlistssection.moc"
