// The artists list, the artist page and their openers: the rules in tables,
// and the pages in an offscreen window over a real store.
#include "app/AppState.h"
#include "app/DialogHost.h"
#include "app/NoticeState.h"
#include "app/RouteQuery.h"
#include "app/ScreenLayoutNotifier.h"
#include "core/settings/SettingsStore.h"
#include "lyrics/DescriptionTranslation.h"
#include "lyrics/LyricTranslator.h"
#include "pages/artists/ArtistCovers.h"
#include "pages/artists/ArtistIndexBar.h"
#include "pages/artists/ArtistInfoPage.h"
#include "pages/artists/ArtistInfoState.h"
#include "pages/artists/ArtistNavigation.h"
#include "pages/artists/ArtistTabs.h"
#include "pages/artists/ArtistsListPage.h"
#include "pages/artists/ArtistsListState.h"
#include "pages/songlist/SongListView.h"

#include "ArtistPagesFixture.h"
#include "support/LogCapture.h"

#include <QFile>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QtTest>
#include "core/Texts.h"
#include "pages/artists/SongListSupport.h"
#include "pages/songlist/SongListController.h"
#include <QLabel>

using namespace lumora;
using namespace lumora::test;
using namespace std::chrono_literals;

namespace {

// An id left empty becomes "ar-" plus the name, which the song tests match through artistId. The
// index letter is taken as given and not worked out from the name, so a test can put any artist
// under any letter.
Artist artist(const QString &name, const QString &letter, const QString &id = {})
{
    Artist a(name);
    a.id = id.isEmpty() ? QStringLiteral("ar-") + name : id;
    a.indexType = letter;
    return a;
}

// The list also holds rows that are not artists. Their placeholder text goes in brackets, so
// "[top]" cannot be mistaken for an artist named "top", and one comparison covers both the rows
// and their order.
QStringList namesOf(const QList<Artist> &entries)
{
    QStringList names;
    for (const Artist &a : entries)
        names << (a.placeholder ? QStringLiteral("[") + *a.placeholder + QStringLiteral("]") : a.name);
    return names;
}

// Translates by a table; an unknown text fails, as a refused request does.
class TableTranslator : public LyricTranslator {
public:
    // Keyed by the exact text of the request, markup included.
    QHash<QString, QString> answers;
    // Counts refused requests as well, since a text is noted before it is looked up. The translate
    // test reads it to tell a new request from a kept answer.
    QStringList asked;
    // The text is taken by value, as a coroutine's parameter should be: a reference could end
    // before the coroutine does. The target language plays no part in the answer.
    QCoro::Task<Result<TranslationResult>> translate(QString text, TargetLanguage) override
    {
        asked << text;
        if (!answers.contains(text))
            co_return Failure::network(QStringLiteral("refused"));
        co_return TranslationResult{answers.value(text)};
    }
};

// Paints two halves of different colours, so that a scheme can be computed from the picture. The
// two rectangles cover the whole image, which matters because a new QImage starts with undefined
// pixels. Painting is ended before the file is saved. The name is fixed, so a folder holds one
// such cover at a time.
QString writeCover(const QString &folder, QColor left, QColor right)
{
    QImage image(1000, 1000, QImage::Format_RGB32);
    QPainter p(&image);
    p.fillRect(0, 0, 500, 1000, left);
    p.fillRect(500, 0, 500, 1000, right);
    p.end();
    const QString file = folder + QStringLiteral("/cover.png");
    image.save(file);
    return file;
}

} // namespace

// Each test gets its own fixture. The page tests keep one order: store the data and set the server
// kind, the cover fetch, the translator or the online flag, then call make, then open a page by
// its location. Pages pick up these choices while they are built. Calling open without arguments,
// as init does, opens the store; calling it with a page type navigates there and returns the page.
class TestArtists : public QObject {
    Q_OBJECT

    std::unique_ptr<ArtistPagesFixture> f;

private slots:
    // Once is enough here, since no test in this class changes the locale. The expected labels and
    // notices are the English ones.
    void initTestCase() { setAppLocale(AppLocale::En); }
    // A store that fails to open makes QtTest skip the test function, so the tests may use the
    // library without checking it again.
    void init()
    {
        f = std::make_unique<ArtistPagesFixture>();
        QVERIFY(f->open());
    }
    void cleanup() { f.reset(); }

    void entriesAndLetters_data()
    {
        QTest::addColumn<QList<Artist>>("artists");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("letters");
        // Without artists the top row stays but the bottom row goes, and there are no index
        // letters.
        QTest::newRow("empty library") << QList<Artist>{} << "" << QStringList{"[top]"} << QStringList{};
        const QList<Artist> aab{artist("Al", "A"), artist("Amy", "A"), artist("Bo", "B")};
        // Two artists under A give one letter. The "." belongs to the top row and the "#" to the
        // bottom one, so both appear even though no artist here has them.
        QTest::newRow("one letter per run") << aab << "" << QStringList{"[top]", "Al", "Amy", "Bo", "[bottom]"}
                                            << QStringList{".", "A", "B", "#"};
        const QList<Artist> hash{artist("Al", "A"), artist("9 Lives", "#")};
        // "9 Lives" has the letter "#" and stands right before the bottom row, which has it too.
        // The two form one run, so "#" is listed once.
        QTest::newRow("a single # at the end") << hash << "" << QStringList{"[top]", "Al", "9 Lives", "[bottom]"}
                                               << QStringList{".", "A", "#"};
        // The filter "ab c" is reduced to "abc". That is found in "ABC" regardless of case, but
        // not in "Ab C", whose blank is kept. The albums filter differs, as it drops blanks from
        // the fields too.
        const QList<Artist> blanks{artist("ABC", "A"), artist("Ab C", "A")};
        QTest::newRow("the filter loses its blanks, the name keeps them")
            << blanks << "ab c" << QStringList{"[top]", "ABC", "[bottom]"} << QStringList{".", "A", "#"};
        // A filter that lets nothing through gives the same rows as an empty library, so the top
        // row, and with it the box, stays in reach.
        QTest::newRow("nothing passes: the box alone") << aab << "zz" << QStringList{"[top]"} << QStringList{};
    }
    void entriesAndLetters()
    {
        QFETCH(QList<Artist>, artists);
        QFETCH(QString, filter);
        QFETCH(QStringList, names);
        QFETCH(QStringList, letters);
        ArtistsListState state(f->library());
        state.setArtists(artists);
        state.setFilter(filter);
        QCOMPARE(namesOf(state.entries()), names);
        QCOMPARE(state.indexLetters(), letters);
        // The free function must agree with the state on the same rows. The letters depend on the
        // rows after filtering, not on the full list of artists.
        QCOMPARE(artistIndexLetters(state.entries()), letters);
    }

    void loadsInIndexOrder()
    {
        // Saved out of order on purpose. In plain character order "#" would come before "@" and
        // "A"; here it has to come last, while "@" comes first.
        QVERIFY(f->library().saveArtists({artist("Zed", "#"), artist("Bob", "B"), artist("At", "@"), artist("Al", "A")}));
        ArtistsListState state(f->library());
        state.load();
        QCOMPARE(namesOf(state.entries()), (QStringList{"[top]", "At", "Al", "Bob", "Zed", "[bottom]"}));
        // Row 0 is the top row, row 5 the bottom one and row 6 lies past the end. None of them is
        // an artist, so each gives null. Row numbers include the top row, which is why "Al", the
        // second artist, is at row 2.
        QVERIFY(!state.artistAt(0));
        QVERIFY(!state.artistAt(5));
        QVERIFY(!state.artistAt(6));
        QCOMPARE(state.artistAt(2)->name, QStringLiteral("Al"));
    }

    void stripHtml_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("stripped");
        // The link goes together with its text, but the blank before it stays. Trimming is not
        // this function's work.
        QTest::newRow("sentence and link") << "A fine band. <a href=\"https://x\">Read more</a>" << "A fine band. ";
        QTest::newRow("only a link") << "<a href=\"u\">more</a>" << "";
        // The closing tag of a span does not end a match, so the element and its text both stay.
        QTest::newRow("a longer closing name stays") << "<span>kept</span> too" << "<span>kept</span> too";
        // A match that ran to the last closing tag would swallow the "y" and leave "xz".
        QTest::newRow("two links, shortest matches") << "x<a>1</a>y<a>2</a>z" << "xyz";
        // A match does not reach across a line break, so a link spread over two lines is returned
        // unchanged.
        QTest::newRow("a line break ends the match") << "<a>one\ntwo</a>" << "<a>one\ntwo</a>";
    }
    void stripHtml()
    {
        QFETCH(QString, text);
        QFETCH(QString, stripped);
        QCOMPARE(stripHtmlElements(text), std::optional<QString>(stripped));
        // A missing text stays missing and does not turn into an empty one, so callers can still
        // tell the two apart.
        QCOMPARE(stripHtmlElements(std::nullopt), std::nullopt);
    }

    // The page's tab bar follows the server kind.
    void tabsByServerKind_data()
    {
        QTest::addColumn<ServerKind>("kind");
        QTest::addColumn<QStringList>("labels");
        // Shared by the three kinds that have neither the Info tab nor a reduced set. Navidrome
        // puts Info in front, which moves the other tabs up by one, and AudioStation has no
        // Similar.
        const QStringList three{"Albums", "Songs", "Similar"};
        QTest::newRow("subsonic") << ServerKind::subsonic << three;
        QTest::newRow("navidrome") << ServerKind::navidrome << QStringList{"Info", "Albums", "Songs", "Similar"};
        QTest::newRow("jellyfin") << ServerKind::jellyfin << three;
        QTest::newRow("emby") << ServerKind::emby << three;
        QTest::newRow("audiostation") << ServerKind::audioStation << QStringList{"Albums", "Songs"};
    }
    void tabsByServerKind()
    {
        QFETCH(ServerKind, kind);
        QFETCH(QStringList, labels);
        // Has to be set before the page opens, since the tabs are chosen from the server kind when
        // the page is built.
        f->settings().serverConfig().apiType = kind;
        f->make();
        auto *page = f->open<ArtistInfoPage>(artistInfoLocation(artist("Al", "A"), std::nullopt));
        QStringList shown;
        for (int i = 0; i < page->tabBar().count(); ++i)
            shown << page->tabBar().tabText(i);
        QCOMPARE(shown, labels);
        // A tab the server kind does not offer gives a null pointer, so code that uses these two
        // accessors must know the kind or test the result.
        QCOMPARE(bool(page->similarTab()), labels.contains("Similar"));
        QCOMPARE(bool(page->descriptionTab()), labels.contains("Info"));
    }

    void collapseRule_data()
    {
        QTest::addColumn<QList<int>>("offsets");
        QTest::addColumn<QList<bool>>("collapsed");
        // Exactly 100 changes nothing: above it the header collapses, below it the header expands.
        QTest::newRow("100 keeps expanded") << QList<int>{100} << QList<bool>{false};
        // At 100 the header is still collapsed here, while the row above has it expanded at the
        // same offset. The state depends on where the scroll came from, which keeps the header
        // from flickering at the border.
        QTest::newRow("101 collapses, 100 keeps, 99 expands")
            << QList<int>{101, 100, 99} << QList<bool>{true, true, false};
        // Covers a jump over the border, from 150 to 50, without stopping at 100.
        QTest::newRow("a tab's 150 then 50") << QList<int>{150, 50} << QList<bool>{true, false};
    }
    void collapseRule()
    {
        QFETCH(QList<int>, offsets);
        QFETCH(QList<bool>, collapsed);
        ArtistInfoState state(artist("Al", "A"), ServerKind::subsonic);
        // One state is used for the whole row, because each expected value depends on the offsets
        // before it.
        for (int i = 0; i < offsets.size(); ++i) {
            state.followTabScroll(offsets[i]);
            QCOMPARE(state.outerOffset(), offsets[i]);
            QCOMPARE(state.collapsed(), collapsed[i]);
        }
        // The offset follows the tab's scroll but stops at the height of the header, however far
        // the tab goes.
        state.followTabScroll(5000);
        QCOMPARE(state.outerOffset(), ArtistInfoState::kHeaderHeight);
    }

    void detection()
    {
        ArtistInfoState state(artist("Al", "A"), ServerKind::subsonic);
        // Before any songs are examined there is nothing to offer, so the button is hidden.
        QVERIFY(!state.showDetectionButton());
        // "Song (Live)" and "song" count as duplicates: neither the case nor the part in brackets
        // sets them apart.
        QList<Song> songs{listSong("1", "Song (Live)"), listSong("2", "song")};
        state.loadDetectionFlags(songs);
        // One entry stands for each kind of finding: true for duplicates, false for unorganized
        // files. The same flag picks the route in detectionLocation.
        QCOMPARE(state.detectionEntries(), QList<bool>{true});
        QCOMPARE(state.detectionLocation(true).path, QStringLiteral("/duplicate_detection"));
        QCOMPARE(state.detectionLocation(true).param("_id"), std::optional<QString>("ar-Al"));
        // Ten songs, two of them a level higher: unorganized too.
        for (int i = 0; i < 8; ++i) {
            // The ids and titles differ from those of the first two songs and from each other, so
            // these eight add no duplicates and change the folder picture alone.
            Song s = listSong(QString::number(10 + i), QStringLiteral("t%1").arg(i));
            s.path = QStringLiteral("A/B/C/t%1.mp3").arg(i);
            songs << s;
        }
        // Now two of ten files sit directly in A while the other eight are in A/B/C.
        songs[0].path = QStringLiteral("A/x.mp3");
        songs[1].path = QStringLiteral("A/y.mp3");
        state.loadDetectionFlags(songs);
        // The entries are built anew on each call. Had the second call appended to the first, the
        // list would hold true twice.
        QCOMPARE(state.detectionEntries(), (QList<bool>{true, false}));
        QCOMPARE(state.detectionLocation(false).path, QStringLiteral("/unorganized_detail"));
    }

    void placeholderLetters_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("pinyin");
        QTest::addColumn<QString>("letter");
        // With pinyin on, the first character is read as "Zhou" and gives "Z". With it off, the
        // next row, the character itself is shown.
        QTest::newRow("chinese, pinyin") << "周杰伦" << true << "Z";
        QTest::newRow("chinese, as is") << "周杰伦" << false << "周";
        // A Latin letter keeps its case even with pinyin on: "a" and not "A".
        QTest::newRow("latin") << "abba" << true << "a";
        // An empty name has no first character, so the result is empty too and a caller must cope
        // with a blank placeholder.
        QTest::newRow("empty") << "" << true << "";
    }
    void placeholderLetters()
    {
        QFETCH(QString, name);
        QFETCH(bool, pinyin);
        QFETCH(QString, letter);
        QCOMPARE(artistPlaceholderText(name, pinyin), letter);
    }

    // The route carries the artist and the colours; absent colours are keys with no value.
    void routeParameters()
    {
        Artist a = artist("Al", "A");
        // A value other than the default, so that losing the field on the way through the route
        // makes the comparison fail.
        a.songCount = 3;
        const Location bare = artistInfoLocation(a, CoverColorScheme{});
        // The pair is searched for in the query itself: the key must be present although its value
        // is nullopt.
        QVERIFY(bare.query.contains(std::pair<QString, std::optional<QString>>("backgroundColor", std::nullopt)));
        // Goes through the location's text and back, so writing, escaping and parsing are tested
        // together and not just the query in memory.
        QCOMPARE(artistFromQuery(Location::parse(bare.text())), a);
        CoverColorScheme c;
        c.backgroundColor = 0xFFFFFFFF;
        const Location coloured = artistInfoLocation(a, c);
        // Colours travel as unsigned decimal numbers. 0xFFFFFFFF has its top bit set and would
        // read -1 if it were written as a signed value.
        QCOMPARE(coloured.param("backgroundColor"), std::optional<QString>("4294967295"));
        QCOMPARE(coverColorsFromQuery(Location::parse(coloured.text())), c);
    }

    void openersLookTheArtistUp()
    {
        // One artist has an empty name but a known id, which is the case the fallback name is for.
        // Its id must be given by hand, as artist() would otherwise make it just "ar-".
        QVERIFY(f->library().saveArtists({artist("", "A", "ar-empty"), artist("Band", "B", "ar-Band")}));
        Song s = listSong("1", "One", "Band", "Alb");
        s.artistId = "ar-Band";
        // Read by the AudioStation part at the end, where the album artist leads to the artist.
        // The ids the other openers use do not depend on it.
        s.albumArtist = QStringLiteral("Band");
        QVERIFY(f->library().saveSongs({s}));
        f->make();
        ArtistNavigation nav{f->context(), f->library(), [] { return ServerKind::subsonic; }, {},
                             [] { return std::optional<QString>(); }};
        // waitFor runs the event loop until the opener's coroutine is done, so its notice and its
        // navigation can be checked on the next lines. An unknown id gives a notice and leaves the
        // router on the start page.
        QCoro::waitFor(openArtistInfoPage(nav, "nobody", "X"));
        QCOMPARE(f->context().notices.text(), QStringLiteral("Not found the artist"));
        QCOMPARE(f->context().router.currentPath(), QStringLiteral("/"));
        // A stored artist without a name opens with the fallback name.
        QCoro::waitFor(openArtistInfoPage(nav, "ar-empty", "Fallback"));
        QCOMPARE(f->context().router.current().param("name"), std::optional<QString>("Fallback"));
        QVERIFY(f->context().router.current().param("primaryColor") == std::nullopt);

        // The now-playing entry: nothing playing is a warning and no page.
        LogCapture log;
        // The depth is compared and not the path: the artist page is already on top, so a second
        // one opened by mistake would show the same path.
        const int depth = int(f->context().router.stack().size());
        QCoro::waitFor(openCurrentSongArtistPage(nav));
        QCOMPARE(log.warningsContaining(QStringLiteral("当前歌曲不存在，禁止跳转歌手页面")), 1);
        // An id is set but no such song is stored. This has its own warning, apart from the case
        // where nothing plays, and opens no page either.
        nav.currentSongId = [] { return std::optional<QString>("gone"); };
        QCoro::waitFor(openCurrentSongArtistPage(nav));
        QCOMPARE(log.warningsContaining(QStringLiteral("找不到当前歌曲，禁止跳转歌手页面")), 1);
        QCOMPARE(int(f->context().router.stack().size()), depth);
        // On AudioStation the album artist's name is the key.
        LocalLibraryQueries audioStation(f->store.db, [] { return ServerKind::audioStation; }, &f->store.clock);
        // Works on the same database through queries that take the server to be AudioStation, so
        // both places that ask for the kind agree. The playing song is "1", stored above with the
        // album artist "Band".
        ArtistNavigation byName{f->context(), audioStation, [] { return ServerKind::audioStation; }, {},
                                [] { return std::optional<QString>("1"); }};
        // Turned on first, so that the last check shows the opener hiding the now-playing view;
        // otherwise the new page would open beneath it.
        f->context().state.setNowPlayingVisible(true);
        QCoro::waitFor(openCurrentSongArtistPage(byName));
        QCOMPARE(f->context().router.current().param("_id"), std::optional<QString>("ar-Band"));
        QVERIFY(!f->context().state.nowPlayingVisible());
    }

    // A stale tap (the list changed since it was drawn) opens nothing.
    void staleTapDoesNothing()
    {
        QVERIFY(f->library().saveArtists({artist("Al", "A"), artist("Bo", "B")}));
        f->make();
        auto *page = f->open<ArtistsListPage>(Location::parse("/artists"));
        QVERIFY(page);
        // Two artists plus the top and the bottom row. With the filter "al" one artist remains and
        // the bottom row moves from row 3 to row 2.
        QCOMPARE(page->state().entries().size(), 4);
        page->filterBox().setText("al");
        QCOMPARE(page->state().entries().size(), 3);
        page->openArtistInfoFromList(3); // once "Bo"'s footer row... now past the end
        page->openArtistInfoFromList(2); // the footer
        // Checked after both taps: neither the row past the end nor the bottom row may navigate.
        QCOMPARE(f->context().router.currentPath(), QStringLiteral("/artists"));
        // The same call with a row that holds an artist does open the page, so the two silent taps
        // above were refused for their rows.
        page->openArtistInfoFromList(1);
        QCOMPARE(f->context().router.currentPath(), QStringLiteral("/artist_info"));
        QCOMPARE(f->context().router.current().param("name"), std::optional<QString>("Al"));
    }

    void indexLetterScrolls()
    {
        // 26 letters with eight artists each make 208 rows, enough for the list to scroll and for
        // M to start far below the first screen.
        QList<Artist> artists;
        for (char letter = 'A'; letter <= 'Z'; ++letter)
            for (int i = 0; i < 8; ++i)
                artists << artist(QStringLiteral("%1 artist %2").arg(QChar(letter)).arg(i), QString(QChar(letter)));
        QVERIFY(f->library().saveArtists(artists));
        f->settings().serverConfig().apiType = ServerKind::navidrome;
        f->make();
        auto *page = f->open<ArtistsListPage>(Location::parse("/artists"));
        ArtistIndexBar &bar = page->indexBar();
        QCOMPARE(bar.letters().size(), 28); // ".", A to Z, "#"
        // The bar starts with ".", so A is at 1 and M at 13. The position is looked up, which
        // keeps the test right if letters are added in front.
        const int m = int(bar.letters().indexOf("M"));
        QTest::mousePress(&bar, Qt::LeftButton, {}, bar.letterRect(m).center());
        QVERIFY(page->bubble().isVisible());
        QCOMPARE(page->bubble().letter(), QStringLiteral("M"));
        // A point two pixels below the upper edge finds the row now at the top. It must be the
        // first of the eight M artists, so the jump goes to the start of the run.
        const QModelIndex top = page->list().indexAt(QPoint(10, 2));
        QCOMPARE(page->state().entries()[top.row()].name, QStringLiteral("M artist 0"));
        // The bubble lasts as long as the press. Releasing hides it, but the list stays where it
        // was scrolled to.
        QTest::mouseRelease(&bar, Qt::LeftButton, {}, bar.letterRect(m).center());
        QVERIFY(!page->bubble().isVisible());
        // A tap on a letter below the last one does nothing.
        QTest::mousePress(&bar, Qt::LeftButton, {}, QPoint(5, bar.height() - 1));
        // The list was not scrolled and its model not reset, so the index taken before must still
        // be the one at the top.
        QCOMPARE(page->list().indexAt(QPoint(10, 2)), top);
    }

    // The list and its index bar keep clear of the side insets in landscape;
    // in portrait the insets do not move them.
    void listKeepsClearOfSideInsets_data()
    {
        QTest::addColumn<bool>("landscape");
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("right");
        QTest::newRow("landscape") << true << 30 << 40;
        // The test sets insets of 30 and 40 in both rows; in portrait they are expected to have no
        // effect.
        QTest::newRow("portrait") << false << 0 << 0;
    }
    void listKeepsClearOfSideInsets()
    {
        QFETCH(bool, landscape);
        QFETCH(int, left);
        QFETCH(int, right);
        QVERIFY(f->library().saveArtists({artist("Inset", "I")}));
        f->make();
        auto *page = f->open<ArtistsListPage>(Location::parse("/artists"));
        ScreenLayoutNotifier &layout = f->context().layout;
        // The layout is landscape when the width exceeds the height, 1280 by 800, and portrait at
        // 400 by 800. The insets are set afterwards on the open page, so the list has to follow
        // the change.
        if (landscape)
            layout.updateScreenLayout(1280, 800);
        else
            layout.updateScreenLayout(400, 800);
        layout.setSideInsets(30, 40);
        QWidget *area = page->list().parentWidget();
        QCOMPARE(page->list().geometry().left(), left);
        // QRect::right gives the last pixel inside the rectangle and not the edge behind it, hence
        // the extra 1 here and on the next line.
        QCOMPARE(area->width() - page->list().geometry().right() - 1, right);
        // The index bar keeps 4 pixels of its own beyond the inset: 44 from the edge in landscape
        // and 4 in portrait.
        QCOMPARE(area->width() - page->indexBar().geometry().right() - 1, right + 4);
        // Taking the insets away must give the list its full area again, without opening the page
        // anew.
        layout.setSideInsets(0, 0);
        QCOMPARE(page->list().geometry(), area->rect());
    }

    void copyByRightClick()
    {
        QVERIFY(f->library().saveArtists({artist("Copy Me", "C")}));
        f->make();
        auto *page = f->open<ArtistsListPage>(Location::parse("/artists"));
        // Row 0 is the top row, so the first artist is at row 1.
        const QRect row = page->list().visualRect(page->list().model()->index(1, 0));
        QContextMenuEvent menu(QContextMenuEvent::Mouse, row.center(), row.center());
        // Sent to the viewport, because an item view receives its mouse and menu events there. The
        // same point serves as the global position, which is enough as long as the handler goes by
        // the local one.
        QCoreApplication::sendEvent(page->list().viewport(), &menu);
        QCOMPARE(f->context().notices.text(), QStringLiteral("Copy Success"));
    }

    void artistPageTabsAndCollapse()
    {
        // Forty songs make the list long enough to scroll past 150, which the collapse checks
        // need. Their artistId equals the id that artist("Band", ...) builds, so the page finds
        // them.
        QList<Song> songs;
        for (int i = 0; i < 40; ++i) {
            Song s = listSong(QString::number(i), QStringLiteral("Song %1").arg(i), "Band", "Alb", i);
            s.artistId = "ar-Band";
            songs << s;
        }
        QVERIFY(f->library().saveSongs(songs));
        // Navidrome has all four tabs, so index 2 below is Songs and index 3 Similar.
        f->settings().serverConfig().apiType = ServerKind::navidrome;
        f->make();
        auto *page = f->open<ArtistInfoPage>(artistInfoLocation(artist("Band", "B"), std::nullopt));
        QVERIFY(page);
        QCOMPARE(page->tabBar().count(), 4);
        QCOMPARE(page->tabBar().tabText(3), QStringLiteral("Similar"));
        QVERIFY(page->descriptionTab());
        // No colours: white header icons and title.
        QCOMPARE(page->header().titleColour(), QColor(Qt::white));
        page->tabBar().setCurrentIndex(2);
        // Lets the newly chosen tab finish showing and loading before its songs are counted.
        QCoreApplication::processEvents();
        QVERIFY(page->songsTab());
        QCOMPARE(page->songs().songs().size(), 40);
        QCOMPARE(page->songs().pageKey(), QStringLiteral("artist_song=ar-Band"));
        // 150 is above the border of 100 and 50 is below it. Here the offset comes from the real
        // scroll bar, so the link between the songs list and ArtistInfoState is tested as well as
        // the rule itself.
        page->songsTab()->view().verticalScrollBar()->setValue(150);
        QVERIFY(page->state().collapsed());
        QCOMPARE(page->header().height(), 150);
        page->songsTab()->view().verticalScrollBar()->setValue(50);
        QVERIFY(!page->state().collapsed());
        // Offline, Similar shows "No Data" at once.
        QVERIFY(!page->similarTab()->loading());
        QVERIFY(page->similarTab()->artists().isEmpty());
        QCOMPARE(page->similarTab()->status().text(), QStringLiteral("No Data"));
        // Leaving the page in select mode removes its bar.
        page->songsTab()->support().toggleSelectMode();
        QVERIFY(f->context().state.bottomActionBar());
        f->context().router.back();
        QCoreApplication::processEvents();
        // processEvents leaves deferred deletions waiting, so they are sent explicitly. Without
        // this the closed page could still exist, and the check that its bar is gone would come
        // too early.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!f->context().state.bottomActionBar());
    }

    void detectionButtonOpensTheOnlyKind()
    {
        // The titles differ in case and in the bracketed part, so they count as duplicates, as in
        // detection(). Both songs carry the artist's id, since the page looks at that artist's
        // songs.
        Song a = listSong("1", "Twice", "Band"), b = listSong("2", "twice (live)", "Band");
        a.artistId = b.artistId = "ar-Band";
        QVERIFY(f->library().saveSongs({a, b}));
        f->make();
        auto *page = f->open<ArtistInfoPage>(artistInfoLocation(artist("Band", "B"), std::nullopt));
        QCoreApplication::processEvents();
        QVERIFY(page->detectionButton().isVisibleTo(page));
        page->openDetection();
        QCOMPARE(f->context().router.currentPath(), QStringLiteral("/duplicate_detection"));
        // With one kind of finding there is nothing to choose, so the button leads straight to the
        // route and no dialog is put in between.
        QVERIFY(!f->context().dialogs.present());
    }

    void coloursComputedOnceFromTheCover()
    {
        QTemporaryDir dir;
        // Two distinct halves give the colour computation something to work on. The exact results
        // are not checked, just that a background and a title colour come out.
        const QString file = writeCover(dir.path(), QColor(200, 40, 40), QColor(120, 130, 150));
        int fetches = 0;
        // Set before make, so that the pages are built with this fetch. It answers without
        // suspending, which is why one round of events is enough for the cover to arrive.
        f->fetchCoverArt = [file, &fetches](CoverArtRequest, bool) -> QCoro::Task<CoverArtResult> {
            ++fetches;
            co_return CoverArtResult{QStringLiteral("u"), file};
        };
        f->make();
        auto *page = f->open<ArtistInfoPage>(artistInfoLocation(artist("Band", "B"), std::nullopt));
        QCoreApplication::processEvents();
        QVERIFY(page->header().hasCover());
        QVERIFY(page->colours().backgroundColor);
        QVERIFY(page->colours().titleColor);
        // Colours brought by the opener are kept.
        CoverColorScheme given;
        // Only the background is given. The title colour left empty shows whether the page mixes
        // computed colours into a scheme it was handed.
        given.backgroundColor = QColor(1, 2, 3).rgba();
        auto *second = f->open<ArtistInfoPage>(artistInfoLocation(artist("Other", "O"), given));
        QCoreApplication::processEvents();
        QCOMPARE(second->colours().backgroundColor, std::optional<quint32>(QColor(1, 2, 3).rgba()));
        // Still empty after the cover has arrived, so a given scheme is taken as a whole and its
        // gaps are not filled in.
        QVERIFY(!second->colours().titleColor);
        // The second page fetches its cover too: having colours does not spare it the picture. The
        // bound is a lower one, as a page may ask more than once.
        QVERIFY(fetches >= 2);
    }

    // An artist without a cover gets the placeholder picture; one whose cover
    // arrives does not.
    void coverPlaceholder_data()
    {
        QTest::addColumn<QString>("answer"); // "cover", "none", "unreadable" or "no fetch"
        QTest::addColumn<bool>("placeholder");
        QTest::newRow("cover arrives") << QStringLiteral("cover") << false;
        QTest::newRow("server has none") << QStringLiteral("none") << true;
        QTest::newRow("file unreadable") << QStringLiteral("unreadable") << true;
        QTest::newRow("no fetch at all") << QStringLiteral("no fetch") << true;
    }
    void coverPlaceholder()
    {
        QFETCH(QString, answer);
        QFETCH(bool, placeholder);
        QTemporaryDir dir;
        QString file = writeCover(dir.path(), QColor(200, 40, 40), QColor(120, 130, 150));
        // The file exists and the fetch succeeds, but its content cannot be decoded. The QFile
        // closes at the end of this block, so the text is on disk before the page reads it.
        if (answer == QStringLiteral("unreadable")) {
            file = dir.filePath(QStringLiteral("broken.jpg"));
            QFile broken(file);
            QVERIFY(broken.open(QIODevice::WriteOnly));
            broken.write("not an image");
        }
        // For "no fetch" the fixture's callback is left as it was, which is a different path from
        // a fetch that answers without a cover.
        if (answer != QStringLiteral("no fetch")) {
            f->fetchCoverArt = [file, answer](CoverArtRequest, bool) -> QCoro::Task<CoverArtResult> {
                // An empty result is how the server's "no cover" reaches the page; it is a normal
                // answer and not an error.
                if (answer == QStringLiteral("none"))
                    co_return CoverArtResult{};
                co_return CoverArtResult{QStringLiteral("u"), file};
            };
        }
        f->make();
        auto *page = f->open<ArtistInfoPage>(artistInfoLocation(artist("Band", "B"), std::nullopt));
        QCoreApplication::processEvents();
        // The two flags must be opposites: a header with neither would be blank, and one with both
        // would hide its cover.
        QCOMPARE(page->header().hasCover(), !placeholder);
        QCOMPARE(page->header().showsPlaceholder(), placeholder);
    }

    // The translate button: a failure ends "Translating...", shows one error
    // and keeps nothing, so the next press asks again.
    void translateButton()
    {
        // Shared, so that the test can read asked and add answers while the page holds the same
        // translator.
        auto translator = std::make_shared<TableTranslator>();
        f->makeTranslator = [translator] { return std::static_pointer_cast<LyricTranslator>(translator); };
        // Set before make along with the server kind. Navidrome brings the Info tab, and being
        // online lets the translate button show.
        f->online = true;
        f->settings().serverConfig().apiType = ServerKind::navidrome;
        f->make();
        Artist a = artist("Band", "B");
        a.biography = QStringLiteral("A band. <a href=\"x\">More</a>");
        auto *page = f->open<ArtistInfoPage>(artistInfoLocation(a, std::nullopt));
        ArtistDescriptionTab *tab = page->descriptionTab();
        QCoreApplication::processEvents();
        QVERIFY(tab->loaded());
        // The link is removed and the blank it leaves behind is trimmed, which stripHtmlElements
        // alone does not do.
        QCOMPARE(tab->shownText(), QStringLiteral("A band."));
        QVERIFY(tab->translateButton().isVisibleTo(tab));
        QCOMPARE(tab->translateButton().text(), QStringLiteral("Show Translation"));
        // The table is still empty, so this first request is refused. The label must then go back
        // to its first text, so that the button can be pressed again.
        QTest::mouseClick(&tab->translateButton(), Qt::LeftButton);
        QCoreApplication::processEvents();
        QCOMPARE(translator->asked.size(), 1);
        QCOMPARE(tab->translateButton().text(), QStringLiteral("Show Translation"));
        QVERIFY(!tab->translation()->translatedText());
        QCOMPARE(f->context().notices.kind(), NoticeState::Kind::error);
        // The key is the raw biography with its link. The second request succeeds only if the tab
        // sends that text and not the stripped one it shows, and the answer's own link is removed
        // for display in turn.
        translator->answers.insert(*a.biography, QStringLiteral("一支乐队。<a href=\"x\">更多</a>"));
        QTest::mouseClick(&tab->translateButton(), Qt::LeftButton);
        QCoreApplication::processEvents();
        QCOMPARE(translator->asked.size(), 2);
        QCOMPARE(tab->shownText(), QStringLiteral("一支乐队。"));
        QCOMPARE(tab->translateButton().text(), QStringLiteral("Show Original Text"));
        // Goes back to the original without a request: asked stays at 2, since switching between
        // the two texts uses what is already there.
        QTest::mouseClick(&tab->translateButton(), Qt::LeftButton);
        QCOMPARE(tab->shownText(), QStringLiteral("A band."));
        QCOMPARE(translator->asked.size(), 2);
    }

    void biographyOfOnlyALinkShowsNoDataAndOfflineHidesTheButton()
    {
        // The other server kinds give no Info tab, and descriptionTab would be null below.
        f->settings().serverConfig().apiType = ServerKind::navidrome;
        f->make();
        Artist a = artist("Band", "B");
        // Nothing is left once the link is stripped. The tab must treat that like a missing
        // biography and say "No Data" instead of showing a blank.
        a.biography = QStringLiteral("<a href=\"x\">More</a>");
        auto *page = f->open<ArtistInfoPage>(artistInfoLocation(a, std::nullopt));
        QCoreApplication::processEvents();
        QCOMPARE(page->descriptionTab()->shownText(), QStringLiteral("No Data"));
        QVERIFY(!page->descriptionTab()->translateButton().isVisibleTo(page->descriptionTab()));
    }
};

// Supplies main with the QApplication that the pages need. The moc output is included below
// because the class with Q_OBJECT is declared in this .cpp.
QTEST_MAIN(TestArtists)
#include "tst_artists.moc"
