// The albums grid: its column rule, the filter, paging, the kept sort order,
// the artist tab, the model, cover loading and the page itself offscreen.
#include "PagesFixture.h"
#include "SongListFixture.h"

#include "app/DialogHost.h"
#include "app/OptionListDialog.h"
#include "app/Router.h"
#include "core/Texts.h"
#include "core/db/LocalLibraryQueries.h"
#include "core/settings/SettingsStore.h"
#include "pages/albums/AlbumGrid.h"
#include "pages/albums/AlbumGridModel.h"
#include "pages/albums/AlbumGridView.h"
#include "pages/albums/AlbumsPage.h"
#include "pages/albums/AlbumsPageState.h"
#include "support/SettingsFixture.h"

#include <QAbstractItemModelTester>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>

using namespace lumora;
using namespace lumora::test;

namespace {

// n drives the id, the cover id and createTime, which is a fixed date plus n seconds. A higher n
// is therefore the later addition: album(2, ...) comes before album(0, ...) when sorted by time
// added, descending. artistId is "ar-" plus the artist's name, the form artistTabByYear relies on.
// fillSortKeys runs last, once title, artist and year are in place.
Album album(int n, const QString &title, const QString &artist, int year = 2000,
            std::optional<QString> albumArtist = std::nullopt)
{
    Album a;
    a.id = QStringLiteral("al%1").arg(n);
    a.title = title;
    a.artist = artist;
    a.albumArtist = std::move(albumArtist);
    a.year = year;
    a.coverArtId = a.id;
    a.artistId = QStringLiteral("ar-") + artist;
    a.createTime = QDateTime(QDate(2024, 1, 1), QTime(0, 0)).addSecs(n);
    a.songCount = 1;
    a.fillSortKeys();
    return a;
}

// The number is padded to three digits, so text order equals number order up to 999: "Album 007"
// sorts before "Album 010". The counts and the descending order checked below depend on this
// padding.
QList<Album> numbered(int count)
{
    QList<Album> out;
    for (int i = 0; i < count; ++i)
        out.append(album(i, QStringLiteral("Album %1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("Artist")));
    return out;
}

// Reads through shownCount and shownAt, so it sees what the filter and the page limit let through,
// in the current order, and not the whole library.
QStringList titles(const AlbumsPageState &state)
{
    QStringList out;
    for (int i = 0; i < state.shownCount(); ++i)
        out.append(state.shownAt(i).title);
    return out;
}

} // namespace

// Each test runs on a new store and new settings built by init. The tests go from bare rules
// (metrics, filterAlbums) over AlbumsPageState and the model to the whole page, which is reached
// through the router as in the application.
class TestAlbums : public QObject {
    Q_OBJECT

    std::unique_ptr<StoreFixture> m_store;
    // Built from the clock in m_store, so it is declared after the store and released before it.
    std::unique_ptr<SettingsFixture> m_settings;

    // Bundles what the album pages need from this test's store and settings. It must be called
    // after init has filled both pointers. With the default nullptr the pages run without a cover
    // loader.
    AlbumPagesServices services(AlbumCoverLoader *covers = nullptr)
    {
        return AlbumPagesServices{*m_store->library, m_settings->settings(), covers, {}};
    }

private slots:
    // The locale is set for each test because pageInfoAndArtistKey leaves it on Chinese. When the
    // store does not open, QVERIFY fails here and QtTest skips the test function instead of
    // running it on a half-built fixture.
    void init()
    {
        setAppLocale(AppLocale::En);
        m_store = std::make_unique<StoreFixture>();
        QVERIFY(m_store->open());
        m_settings = std::make_unique<SettingsFixture>(m_store->clock);
    }
    // The reverse of the order in init: the settings, made with the store's clock, go first.
    void cleanup()
    {
        m_settings.reset();
        m_store.reset();
    }

    void columnRule_data()
    {
        // The expected item width is (width - 32 - 16 * (columns - 1)) / columns. For 400 that is
        // (400 - 32 - 32) / 3 = 112, for 140 with a single column 140 - 32 = 108.
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("columns");
        QTest::addColumn<double>("item");
        QTest::newRow("400") << 400 << 3 << 112.0;
        QTest::newRow("140") << 140 << 1 << 108.0;
        // The column count has a floor of one, so a very narrow page gets a narrower item, 100 -
        // 32 = 68, and not zero columns and a division by zero.
        QTest::newRow("below 140 keeps one column") << 100 << 1 << 68.0;
        // Eleven columns have ten gaps: 1088 / 11 is about 98.9, so item widths are fractional and
        // are not rounded to whole pixels.
        QTest::newRow("1280") << 1280 << 11 << (1280 - 32 - 16 * 10) / 11.0;
    }
    void columnRule()
    {
        QFETCH(int, width);
        QFETCH(int, columns);
        QFETCH(double, item);
        const AlbumGridMetrics m = AlbumGridMetrics::forWidth(width);
        QCOMPARE(m.columns, columns);
        // QCOMPARE on doubles allows a tiny relative error, which the division by 11 needs.
        QCOMPARE(m.itemWidth, item);
        // An item is 44 taller than it is wide, whatever the column count.
        QCOMPARE(m.itemHeight(), item + 44);
    }

    // Whitespace is dropped from the query and from the fields alike.
    void filter_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("ids");
        QTest::newRow("blank keeps all") << "" << QStringList{"al0", "al1", "al2", "al3"};
        // With its whitespace dropped this query is empty, so it must act like the blank one and
        // not search for spaces.
        QTest::newRow("spaces only keep all") << "   " << QStringList{"al0", "al1", "al2", "al3"};
        // The query becomes "jaychou". The title "Jay" does not contain that, but the artist "Jay
        // Chou" does once its own space is dropped.
        QTest::newRow("two words find the spaced artist") << "jay chou" << QStringList{"al0"};
        QTest::newRow("case") << "JAYCHOU" << QStringList{"al0"};
        QTest::newRow("spaced han query") << "周 杰伦" << QStringList{"al1"};
        // Album 2 has the artist "Someone", so this hit can come from albumArtist alone.
        QTest::newRow("album artist") << "various" << QStringList{"al2"};
        QTest::newRow("title") << "fantasy" << QStringList{"al1"};
        // Album 1 has the title "Fantasy" and the artist "周杰伦". Joined into one text they would
        // contain this query, so the row fails if the fields are searched as one string.
        QTest::newRow("no match across two fields") << "fantasy周" << QStringList{};
        QTest::newRow("nothing") << "zzz" << QStringList{};
    }
    void filter()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, ids);
        const QList<Album> albums{album(0, "Jay", "Jay Chou"), album(1, "Fantasy", "周杰伦"),
                                  album(2, "Hits", "Someone", 2001, QStringLiteral("Various Artists")),
                                  album(3, "Other", "Nobody")};
        QStringList got;
        // The ids are gathered in the order returned, so the comparison also checks that filtering
        // keeps the input order.
        for (const Album &a : filterAlbums(albums, query))
            got.append(a.id);
        QCOMPARE(got, ids);
    }

    void pagingGrowsAndNeverShrinks()
    {
        // With 200 albums the limit goes 90, 150, 210. The last step passes the end of the list,
        // which separates the limit from the number of albums shown.
        QVERIFY(m_store->library->saveAlbums(numbered(200)));
        AlbumsPageState state(*m_store->library, m_settings->settings());
        state.load();
        QCOMPARE(state.shownCount(), 90);
        state.reachedEnd();
        QCOMPARE(state.shownCount(), 150);
        // The limit is now 210 while 200 albums exist, so shownCount stops at 200.
        state.reachedEnd();
        QCOMPARE(state.shownCount(), 200);
        // Everything is already shown, so reaching the end again must leave the limit at 210 and
        // not raise it to 270.
        state.reachedEnd();
        QCOMPARE(state.visibleLimit(), 210);
        // Matches "Album 100" to "Album 199", 100 titles. "Album 010" does not match, since
        // without blanks it reads "album010", which does not contain "album1". The limit of 210
        // survives the filter.
        state.setFilter(QStringLiteral("album 1"));
        QCOMPARE(state.shownCount(), 100);
        QCOMPARE(state.visibleLimit(), 210);
        state.setFilter(QStringLiteral("nothing like it"));
        QVERIFY(state.showsNoData());
    }

    void sortIsKeptAcrossARestart()
    {
        // Titles, years and adding times each give a different order, so a wrong sort type cannot
        // pass by chance.
        QVERIFY(m_store->library->saveAlbums({album(0, "b", "x", 1990), album(1, "a", "y", 2020),
                                              album(2, "c", "z", 2005)}));
        AlbumsPageState state(*m_store->library, m_settings->settings());
        state.load();
        QCOMPARE(titles(state), (QStringList{"c", "a", "b"})); // added last first
        // Attached after load, so that a reset sent by loading is not counted.
        QSignalSpy resets(&state, &AlbumsPageState::reset);
        // Choosing the order already in force returns false and sends no reset, so views are not
        // rebuilt for nothing.
        QVERIFY(!state.chooseSort(SortType::addTimeDesc));
        QCOMPARE(resets.count(), 0);
        QVERIFY(state.chooseSort(SortType::nameAsc));
        QCOMPARE(titles(state), (QStringList{"a", "b", "c"}));

        // The second state is built on the settings as they stand after the restart. Its order can
        // therefore come only from what the first state stored.
        m_settings->restart();
        AlbumsPageState next(*m_store->library, m_settings->settings());
        next.load();
        QCOMPARE(next.sortType(), SortType::nameAsc);
        QCOMPARE(titles(next), (QStringList{"a", "b", "c"}));
        QVERIFY(next.chooseSort(SortType::publishTimeDesc));
        // By year, descending: 2020 is a, 2005 is c, 1990 is b.
        QCOMPARE(titles(next), (QStringList{"a", "c", "b"}));
    }

    void pageInfoAndArtistKey()
    {
        const PageInfo info = albumPageInfo(album(7, "Title", "A", 1999));
        QCOMPARE(info.type, QStringLiteral("album"));
        QCOMPARE(info.pageTitle, QStringLiteral("Title"));
        QCOMPARE(info.pageSubTitle, QStringLiteral("year: 1999"));
        QCOMPARE(info.id, QStringLiteral("al7"));
        // The subtitle is put together at the time of the call, so the same album gives the
        // Chinese label as soon as the locale has changed.
        setAppLocale(AppLocale::Zh);
        QCOMPARE(albumPageInfo(album(7, "Title", "A", 1999)).pageSubTitle, QStringLiteral("年代: 1999"));
        // On AudioStation the part after the last blank is cut, not everything after the first
        // one: "Jay Chou 12" keeps "Jay Chou". An id without a blank stays whole, and other server
        // kinds use the id unchanged.
        QCOMPARE(albumsArtistKey(ServerKind::audioStation, QStringLiteral("Jay Chou 12")), QStringLiteral("Jay Chou"));
        QCOMPARE(albumsArtistKey(ServerKind::audioStation, QStringLiteral("Solo")), QStringLiteral("Solo"));
        QCOMPARE(albumsArtistKey(ServerKind::navidrome, QStringLiteral("Jay Chou 12")), QStringLiteral("Jay Chou 12"));
    }

    void modelFollowsTheState()
    {
        QVERIFY(m_store->library->saveAlbums(numbered(200)));
        AlbumsPageState state(*m_store->library, m_settings->settings());
        // The model holds no albums of its own; it asks the state through these two callbacks.
        // Both capture state by reference, so state is declared first and outlives the model.
        AlbumGridModel model([&] { return state.shownCount(); }, [&](int r) -> const Album & { return state.shownAt(r); },
                             AlbumGridModel::Subtitle::artist);
        // Checks the model's row signals and indexes whenever it changes and reports a breach as a
        // test failure. It is attached before the first load to see every change below.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        connect(&state, &AlbumsPageState::reset, &model, &AlbumGridModel::resetAll);
        // Growing is a signal apart from reset, so that going from 90 to 150 rows can append rows
        // while the first 90 stay valid.
        connect(&state, &AlbumsPageState::grew, &model, &AlbumGridModel::grow);
        state.load();
        QCOMPARE(model.rowCount(), 90);
        state.reachedEnd();
        QCOMPARE(model.rowCount(), 150);
        // Leaves "Album 190" to "Album 199", ten rows, so row 10 asked for below is the first one
        // past the end and must give null.
        state.setFilter(QStringLiteral("Album 19"));
        QCOMPARE(model.rowCount(), 10);
        QCOMPARE(model.data(model.index(0), AlbumGridModel::subtitleRole).toString(), QStringLiteral("Artist"));
        QVERIFY(!model.albumAt(10));
    }

    void artistTabByYear()
    {
        QVERIFY(m_store->library->saveAlbums({album(0, "old", "Jay Chou", 2001), album(1, "new", "Jay Chou", 2020),
                                              album(2, "mid", "Jay Chou", 2010), album(3, "else", "Other", 2015)}));
        PagesFixture pages;
        pages.make();
        // Set before the tab is built, because the server kind decides how the artist id is turned
        // into a key.
        m_settings->settings().serverConfig().apiType = ServerKind::audioStation;
        // Cutting " 7" leaves "ar-Jay Chou", the artistId that album() gives. The albums are read
        // right after construction, with no event loop run, so the tab has to fill itself from the
        // store at once. They come newest year first, without the other artist's album.
        ArtistAlbumsTab tab(pages.context(), services(), QStringLiteral("ar-Jay Chou 7"));
        QStringList got;
        for (const Album &a : tab.albums())
            got.append(a.title);
        // On AudioStation the id's trailing number is not part of the key.
        QCOMPARE(got, (QStringList{"new", "mid", "old"}));
        QVERIFY(!tab.loading());
        QCOMPARE(tab.grid().metrics().columns, AlbumGridMetrics::forWidth(tab.grid().width()).columns);
    }

    // Covers are asked for once each, only for the items painted.
    void coversLoadWhenShown()
    {
        const QString file = m_store->dir.filePath(QStringLiteral("cover.png"));
        QImage image(300, 200, QImage::Format_RGB32);
        image.fill(Qt::blue);
        QVERIFY(image.save(file));
        QStringList asked;
        // The answer is ready without suspending and names a real image file, so a requested cover
        // can be decoded without a network. Each request is noted in asked, which is declared
        // first because the callback refers to it.
        AlbumCoverLoader covers([&](CoverArtRequest request, bool) -> QCoro::Task<CoverArtResult> {
            asked.append(request.id);
            co_return CoverArtResult{QStringLiteral("http://server/cover"), file};
        });
        QVERIFY(m_store->library->saveAlbums(numbered(200)));
        PagesFixture pages;
        pages.settings.mainHostValue = QStringLiteral("http://h/");
        pages.make(QSize(1280, 800), [&](PageRegistry &r) { registerAlbumPages(r, services(&covers)); });
        pages.context().router.push(QStringLiteral("/albums"));
        QCoreApplication::processEvents();
        auto *page = pages.page<AlbumsPage>();
        QVERIFY(page);
        // repaint paints before it returns, so the requests made by painting are already in asked
        // when it is read.
        page->grid().repaint();
        // An upper bound and not the exact number: whole rows that fit, plus two for rows cut off
        // at the edges. A viewport 640 high gives 640 / 160 + 2 = 6 rows, far fewer than 200
        // albums need.
        const int shownRows = page->scrollArea().viewport()->height() / 160 + 2;
        QVERIFY(!asked.isEmpty());
        QVERIFY2(asked.size() <= shownRows * page->grid().metrics().columns, qPrintable(QString::number(asked.size())));
        // A set drops duplicates, so equal sizes mean that no id was asked for twice.
        QCOMPARE(QSet<QString>(asked.begin(), asked.end()).size(), asked.size());
        const int before = asked.size();
        // Painting the same items again must be served from covers already asked for, so the count
        // stays as it was.
        page->grid().repaint();
        QCOMPARE(asked.size(), before);
        QVERIFY(!covers.cover(m_store->library->queryAlbumsBySortType().first()).isNull());
    }

    void pageFiltersPagesSortsAndOpens()
    {
        QVERIFY(m_store->library->saveAlbums(numbered(200)));
        PagesFixture pages;
        pages.settings.mainHostValue = QStringLiteral("http://h/");
        pages.make(QSize(1280, 800), [&](PageRegistry &r) { registerAlbumPages(r, services()); });
        pages.context().router.push(QStringLiteral("/albums"));
        QCoreApplication::processEvents();
        auto *page = pages.page<AlbumsPage>();
        QVERIFY(page);
        QCOMPARE(page->state().shownCount(), 90);

        // Scrolling to the end shows 60 more.
        QScrollBar *bar = page->scrollArea().verticalScrollBar();
        // The scroll bar sends its change signal inside setValue, so the page has grown before the
        // next line runs.
        bar->setValue(bar->maximum());
        QCOMPARE(page->state().shownCount(), 150);

        // Matches "Album 000" to "Album 009", ten titles. Clearing the field further down brings
        // back 150 and not 90, since the limit outlives the filter.
        page->searchField().setText(QStringLiteral("album 00"));
        QCOMPARE(page->state().shownCount(), 10);
        page->searchField().setText(QStringLiteral("no such album"));
        // isVisibleTo asks whether the label would show if the page did, so the check does not
        // depend on the state of the offscreen window.
        QVERIFY(page->findChild<QLabel *>(QStringLiteral("albumsNoData"))->isVisibleTo(page));
        page->searchField().clear();
        QCOMPARE(page->state().shownCount(), 150);

        // The sort sheet ticks the current order; another one reorders.
        page->showSortDialog();
        // Time in this fixture is moved by hand, so the clock is stepped on before the dialog's
        // content is looked up.
        pages.clock.advance(std::chrono::milliseconds(500));
        auto *sheet = qobject_cast<OptionListDialog *>(pages.context().dialogs.content());
        QVERIFY(sheet);
        QCOMPARE(sheet->itemCount(), 8);
        sheet->findChild<QPushButton *>(QStringLiteral("optionRow3"))->click(); // by album name, descending
        QCOMPARE(page->state().sortType(), SortType::nameDesc);
        // With padded numbers the descending name order starts at 199; without padding "Album 99"
        // would come first.
        QCOMPARE(page->state().shownAt(0).title, QStringLiteral("Album 199"));

        // A tap opens the album's songs.
        const QRectF first = page->grid().itemRect(0);
        // Item rectangles are fractional, hence toPoint. The tap lands on item 0 after the new
        // sort, so the id expected below is al199, which shows that the tap follows the order on
        // screen.
        QTest::mouseClick(&page->grid(), Qt::LeftButton, {}, first.center().toPoint());
        const Location now = pages.context().router.current();
        QCOMPARE(now.path, QStringLiteral("/songs"));
        QCOMPARE(now.param(QStringLiteral("type")), std::optional<QString>(QStringLiteral("album")));
        QCOMPARE(now.param(QStringLiteral("id")), std::optional<QString>(QStringLiteral("al199")));
    }
};

// Supplies main with a QApplication, which the widgets need. The test class is declared in a .cpp,
// so its moc output has to be included after it.
QTEST_MAIN(TestAlbums)
#include "tst_albums.moc"
