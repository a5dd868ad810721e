/*
 * Follows a link from text to page: Location parses it, Router turns it into a stack of locations,
 * and RouterView shows a widget for the current one. The query tests in between read typed values
 * back out of a Location, with missing, empty and malformed text as the main cases. Router asks a
 * callback whether there is a server, and the answer decides if the wanted path or the login page
 * is reached. Only the last test builds pages, on a fake clock and in-memory settings.
 */
#include "app/AppContext.h"
#include "app/AppState.h"
#include "app/AppThemeNotifier.h"
#include "app/BackgroundTaskList.h"
#include "app/DialogHost.h"
#include "app/Location.h"
#include "app/NavigationActions.h"
#include "app/NoticeState.h"
#include "app/PageRegistry.h"
#include "app/RouteQuery.h"
#include "app/RouteTable.h"
#include "app/Router.h"
#include "app/RouterView.h"
#include "app/ScreenLayoutNotifier.h"
#include "app/ShellSettings.h"
#include "core/EventBus.h"
#include "support/FakeClock.h"

#include <QApplication>
#include <QLabel>
#include <QTest>

using namespace lumora;

class TestRouter : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void locationRoundTrip()
    {
        // The title holds an ampersand, a slash, spaces and non-ASCII letters. An unescaped
        // ampersand would end the pageTitle value early, and the parsed location would no longer
        // equal this one.
        const Location l = songsLocation(PageInfo{QStringLiteral("album"), QStringLiteral("A & B / 专辑"), {}, QStringLiteral("7")});
        const QString text = l.text();
        QVERIFY(text.startsWith(QStringLiteral("/songs?type=album&pageTitle=")));
        QVERIFY(!text.contains(QLatin1Char(' ')));
        QCOMPARE(Location::parse(text), l);
        // A trailing slash is dropped, so both spellings lead to the same path.
        QCOMPARE(Location::parse(QStringLiteral("/settings/about/")).path, QStringLiteral("/settings/about"));
    }

    void redirectsWithoutServer_data()
    {
        QTest::addColumn<QString>("wanted");
        QTest::addColumn<bool>("hasServer");
        // Expected paths from the bottom of the stack to the top.
        QTest::addColumn<QStringList>("stack");
        QTest::newRow("home without server") << "/" << false << QStringList{"/login"};
        QTest::newRow("below home without server") << "/downloads" << false << QStringList{"/login"};
        // Feedback opens without a server, but over the login page, so going back leads there and
        // not to home.
        QTest::newRow("feedback stays reachable") << "/settings/feedback" << false << QStringList{"/login", "/settings/feedback"};
        QTest::newRow("login itself") << "/login" << false << QStringList{"/login"};
        QTest::newRow("home with server") << "/" << true << QStringList{"/"};
        QTest::newRow("page has home under it") << "/settings/theme" << true << QStringList{"/", "/settings/theme"};
        // Unlike the settings page above, this one gets no home entry beneath it.
        QTest::newRow("now playing beside home") << "/now_playing" << true << QStringList{"/now_playing"};
    }
    void redirectsWithoutServer()
    {
        QFETCH(QString, wanted);
        QFETCH(bool, hasServer);
        QFETCH(QStringList, stack);
        Router router([hasServer]() { return hasServer; });
        router.go(wanted);
        QStringList paths;
        for (const Location &l : router.stack())
            paths << l.path;
        QCOMPARE(paths, stack);
    }

    void backAndPush()
    {
        Router router([]() { return true; });
        router.go(QStringLiteral("/"));
        QVERIFY(!router.canPop());
        // With home alone on the stack, back() reports false and has nothing to remove.
        QVERIFY(!router.back());
        router.push(QStringLiteral("/search"));
        router.push(QStringLiteral("/song_info?id=3"));
        // The current path leaves out the query, here `id=3`.
        QCOMPARE(router.currentPath(), QStringLiteral("/song_info"));
        QVERIFY(router.back());
        QCOMPARE(router.currentPath(), QStringLiteral("/search"));
    }

    void everyRouteIsKnown()
    {
        // The exact count makes adding or removing a route a deliberate change here too; the loop
        // then checks that lookup finds each entry by its own path.
        QCOMPARE(routeTable().size(), 31);
        for (const RouteEntry &e : routeTable())
            QVERIFY(findRoute(QString::fromLatin1(e.path)));
        // The key decides which page is reused. For /songs it is the full location, so two queries
        // give two pages; for /song_info it is the path alone, so `id=1` and `id=2` share one key.
        QCOMPARE(pageKeyFor(QStringLiteral("/songs"), QStringLiteral("/songs?id=1")), QStringLiteral("/songs?id=1"));
        QCOMPARE(pageKeyFor(QStringLiteral("/song_info"), QStringLiteral("/song_info?id=1")), QStringLiteral("/song_info"));
    }

    void artistFromQuery_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<int>("albumCount");
        QTest::addColumn<bool>("hasSongCount");
        QTest::addColumn<bool>("hasPlayDate");
        QTest::addColumn<QString>("index");
        QTest::newRow("absent album count is 0") << "_id=a&name=X" << 0 << false << false << "#";
        QTest::newRow("values read") << "_id=a&album_count=3&song_count=12&play_date=2024-03-05T14:07:09.000&index_type=B" << 3 << true << true << "B";
        QTest::newRow("empty number and date") << "_id=a&album_count=&song_count=&play_date=&size=" << 0 << false << false << "#";
        // Text that does not parse counts as absent: `x1` gives album count 0, `1.5e` gives no
        // song count, and month 13 gives no starred date.
        QTest::newRow("malformed number and date") << "_id=a&album_count=x1&song_count=1.5e&rating=abc&play_date=yesterday&starred=2024-13-45" << 0 << false << false << "#";
    }
    void artistFromQuery()
    {
        QFETCH(QString, query);
        QFETCH(int, albumCount);
        QFETCH(bool, hasSongCount);
        QFETCH(bool, hasPlayDate);
        QFETCH(QString, index);
        // The qualifier is needed: inside the class the plain name finds this test slot, which
        // hides the free function.
        const Artist a = lumora::artistFromQuery(Location::parse(QStringLiteral("/artist_info?") + query));
        QCOMPARE(a.id, QStringLiteral("a"));
        QCOMPARE(a.albumCount, albumCount);
        QCOMPARE(a.songCount.has_value(), hasSongCount);
        QCOMPARE(a.playDate.has_value(), hasPlayDate);
        QCOMPARE(a.indexType, index);
        // Holds for all rows: the first three carry no rating or starred value, and the last
        // carries unreadable ones.
        QVERIFY(!a.rating);
        QVERIFY(!a.starred);
    }

    void artistRoundTrip()
    {
        Artist a(QStringLiteral("周杰伦"));
        a.id = QStringLiteral("ar-1");
        a.albumCount = 4;
        a.songCount = 40;
        a.indexType = QStringLiteral("Z");
        const Location l{QStringLiteral("/artist_info"), a.toQueryParams()};
        // Goes through the text form, so the non-ASCII name must survive escaping, and
        // toQueryParams and artistFromQuery must agree on their keys.
        const Artist b = lumora::artistFromQuery(Location::parse(l.text()));
        QCOMPARE(b.name, a.name);
        QCOMPARE(b.songCount, a.songCount);
        QCOMPARE(b.indexType, a.indexType);
    }

    void coverColours()
    {
        auto read = [](const QString &q) { return coverColorsFromQuery(Location::parse(QStringLiteral("/artist_info?") + q)); };
        QCOMPARE(read(QString()), CoverColorScheme{});
        // 4278190335 is 0xFF0000FF unsigned, and -16776961 is the same 32 bits read as a signed
        // int, so both must give one colour. The empty titleColor counts as none.
        const auto c = read(QStringLiteral("backgroundColor=4278190335&titleColor=&primaryColor=-16776961"));
        QCOMPARE(c.backgroundColor, std::optional<quint32>(0xFF0000FFu));
        QVERIFY(!c.titleColor);
        QCOMPARE(c.primaryColor, std::optional<quint32>(0xFF0000FFu)); // a signed int text
        QVERIFY(!read(QStringLiteral("backgroundColor=blue")).backgroundColor);
    }

    void songIds()
    {
        auto read = [](const QString &q) { return songIdsFromQuery(Location::parse(QStringLiteral("/duplicate_detail") + q)); };
        // A missing parameter gives no list at all, which differs from a list with empty entries.
        QVERIFY(!read(QString()));
        QCOMPARE(*read(QStringLiteral("?songIds=a%2Cb%2Cc")), (QStringList{"a", "b", "c"}));
        // The gap between two commas stays as an empty id, so positions are kept: three entries,
        // not two.
        QCOMPARE(*read(QStringLiteral("?songIds=a,,b")), (QStringList{"a", "", "b"}));
    }

    void artistTabs()
    {
        using T = ArtistInfoTab;
        // Order counts in these comparisons, not just membership. Navidrome alone has the info
        // tab, and audioStation alone lacks the similar one.
        QCOMPARE(artistInfoTabs(ServerKind::navidrome), (QList<T>{T::info, T::albums, T::songs, T::similar}));
        QCOMPARE(artistInfoTabs(ServerKind::subsonic), (QList<T>{T::albums, T::songs, T::similar}));
        QCOMPARE(artistInfoTabs(ServerKind::emby), (QList<T>{T::albums, T::songs, T::similar}));
        QCOMPARE(artistInfoTabs(ServerKind::audioStation), (QList<T>{T::albums, T::songs}));
    }

    void routerViewKeepsPagesByKey()
    {
        // Locals are destroyed in reverse order, so the view declared last goes before the
        // registry, the context and the services it was built with.
        EventBus bus;
        test::FakeClock clock;
        MemoryShellSettings settings;
        settings.mainHostValue = QStringLiteral("http://h/");
        Router router([]() { return true; });
        AppState state(1);
        DialogHost dialogs(clock);
        NoticeState notices(clock);
        ScreenLayoutNotifier layout;
        AppThemeNotifier theme(settings, bus, clock);
        BackgroundTaskList tasks(bus);
        AppContext ctx{bus, clock, settings, router, state, dialogs, notices, layout, theme, tasks};
        PageRegistry registry;
        // Counts builder calls, which shows whether a page was reused or made again.
        int built = 0;
        registry.add(QStringLiteral("/songs"), [&](const Location &l, AppContext &) -> QWidget * {
            ++built;
            return new QLabel(l.param(QStringLiteral("id")).value_or(QString()));
        });
        RouterView view(ctx, registry);
        router.go(QStringLiteral("/songs?id=1"));
        QWidget *first = view.currentPage();
        QCOMPARE(qobject_cast<QLabel *>(first)->text(), QStringLiteral("1"));
        router.go(QStringLiteral("/songs?id=1"));
        QCOMPARE(view.currentPage(), first); // same query, same page
        router.push(QStringLiteral("/songs?id=2"));
        QVERIFY(view.currentPage() != first);
        // Three navigations but two builds: the repeated `id=1` reused its page, and `id=2` has a
        // key of its own.
        QCOMPARE(built, 2);
        // A route without a builder shows its title.
        router.go(QStringLiteral("/settings/about"));
        auto *title = view.currentPage()->findChild<QLabel *>(QStringLiteral("placeholderTitle"));
        QVERIFY(title);
        // Either language passes, because this class sets no locale.
        QVERIFY(title->text() == QStringLiteral("关于") || title->text() == QStringLiteral("About"));
    }
};

QTEST_MAIN(TestRouter)
#include "tst_router.moc"
