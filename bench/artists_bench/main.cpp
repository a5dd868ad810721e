// Search, artists list and artist page speed on 100,000 generated songs,
// 10,000 albums and 10,000 artists. Prints "name: value unit" lines. Run
// with QT_QPA_PLATFORM=offscreen.
#include "BenchOutput.h"

#include "core/Texts.h"
#include "pages/artists/ArtistInfoPage.h"
#include "pages/artists/ArtistNavigation.h"
#include "pages/artists/ArtistTabs.h"
#include "pages/artists/ArtistsListPage.h"
#include "pages/search/SearchPage.h"
#include "pages/search/SearchPageState.h"
#include "pages/songlist/SongListView.h"

#include "ArtistPagesFixture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QTabBar>
#include <QTemporaryDir>

#include <algorithm>
#include <random>

using namespace lumora;
using namespace lumora::test;
using namespace std::chrono_literals;

namespace {

// Fractions of a millisecond are kept, as single paints can take less than one.
double ms(const QElapsedTimer &t) { return double(t.nsecsElapsed()) / 1.0e6; }

// Collects the samples of one measurement and reduces them at the end. With no samples both
// figures are 0, which avoids a division by zero and reading the end iterator.
struct Stats {
    QList<double> values;
    void add(double v) { values.append(v); }
    double mean() const
    {
        double s = 0;
        for (double v : values)
            s += v;
        return values.isEmpty() ? 0 : s / values.size();
    }
    double worst() const { return values.isEmpty() ? 0 : *std::max_element(values.begin(), values.end()); }
};

// Must keep exactly 26 characters, because word() draws an index from 0 to 25.
const QString kLetters = QStringLiteral("abcdefghijklmnopqrstuvwxyz");

// The generator comes in by reference, so each call moves the caller's sequence on. An extra call
// changes every word drawn after it from the same generator.
QString word(std::mt19937 &rng, int len)
{
    QString s;
    for (int i = 0; i < len; ++i)
        s.append(kLetters[std::uniform_int_distribution<int>(0, 25)(rng)]);
    return s;
}

// Builds artists, then albums, then songs, because each later step copies names and ids out of the
// earlier lists. Songs past the first 2,000 divide by artists - 1, so at least two artists are
// needed then.
void generate(LocalLibraryQueries &library, int songs, int albums, int artists)
{
    std::mt19937 rng(7);
    QList<Artist> artistRows;
    for (int i = 0; i < artists; ++i) {
        Artist a(word(rng, 4) + QLatin1Char(' ') + word(rng, 6));
        a.id = QStringLiteral("ar%1").arg(i);
        // Names start with a random lower-case letter, so the index runs from A to Z: "qwer
        // tyuiop" goes under Q.
        a.indexType = a.name.left(1).toUpper();
        a.songCount = 10;
        artistRows.append(a);
    }
    library.saveArtists(artistRows);
    QList<Album> albumRows;
    for (int i = 0; i < albums; ++i) {
        Album a;
        a.id = QStringLiteral("al%1").arg(i);
        a.title = word(rng, 8);
        // Albums go round the artists in turn; with 10,000 of each, every artist gets exactly one.
        a.artist = artistRows[i % artists].name;
        a.artistId = artistRows[i % artists].id;
        a.year = 1960 + i % 60;
        a.coverArtId = a.id;
        a.createTime = QDateTime(QDate(2020, 1, 1), QTime(0, 0)).addSecs(i);
        a.songCount = 10;
        albumRows.append(a);
    }
    library.saveAlbums(albumRows);
    QList<Song> songRows;
    songRows.reserve(songs);
    // With 10,000 artists, song 1,999 goes to artist 0, song 2,000 to 1 + 2000 % 9999 = 2001 and
    // song 9,999 to 1 + 0 = 1. The added 1 keeps the later songs away from artist 0. The album
    // follows i % albums on its own, so the first artist's songs spread over 2,000 albums when
    // there are that many.
    for (int i = 0; i < songs; ++i) {
        // The first artist has 2,000 songs, the others share the rest.
        const int artist = i < 2000 ? 0 : 1 + i % (artists - 1);
        Song s = listSong(QStringLiteral("s%1").arg(i), word(rng, 5) + QLatin1Char(' ') + word(rng, 7),
                          artistRows[artist].name, albumRows[i % albums].title, i);
        s.artistId = artistRows[artist].id;
        s.albumId = albumRows[i % albums].id;
        s.path = QStringLiteral("%1/%2/%3.mp3").arg(artistRows[artist].name, albumRows[i % albums].title, s.title);
        songRows.append(s);
    }
    library.saveSongs(songRows);
}

// Pending events run first, so layout changes and results already posted are in place. repaint()
// then paints before it returns, where update() would only queue the work and leave it out of the
// caller's timing.
void paint(QWidget &w)
{
    QCoreApplication::processEvents();
    w.repaint();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    setAppLocale(AppLocale::En);
    // Zero, negative, unset or unreadable values mean 100,000. Below 2,000 every song belongs to
    // the first artist.
    const int songs = qEnvironmentVariableIntValue("LUMORA_BENCH_SONGS") > 0
                          ? qEnvironmentVariableIntValue("LUMORA_BENCH_SONGS")
                          : 100000;
    ArtistPagesFixture f;
    if (!f.open())
        return 1;
    generate(f.library(), songs, 10000, 10000);
    QTemporaryDir dir;
    QImage cover(1000, 1000, QImage::Format_RGB32);
    {
        // The inner scope ends the painter before the image is saved.
        QPainter p(&cover);
        // Draws 20 x 20 squares of varied colour, so the palette code has more than one flat
        // colour to work on.
        for (int y = 0; y < 1000; y += 50)
            for (int x = 0; x < 1000; x += 50)
                p.fillRect(x, y, 50, 50, QColor::fromHsv((x + y) % 360, 160, 60 + (x * y) % 180));
    }
    const QString coverFile = dir.filePath(QStringLiteral("cover.jpg"));
    cover.save(coverFile, "JPG", 90);
    // Every cover request gets the same local file and nothing is awaited, so no network time
    // enters the page figures. The path is captured by value and belongs to the lambda.
    f.fetchCoverArt = [coverFile](CoverArtRequest, bool) -> QCoro::Task<CoverArtResult> {
        co_return CoverArtResult{QStringLiteral("file"), coverFile};
    };
    f.make(QSize(1280, 800), ThemeType::darkTheme);

    // The palette alone, from the 1000 px cover.
    {
        // Each pass fills a new colour scheme from the file, and the total is divided by the 10
        // passes.
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < 10; ++i) {
            CoverColorScheme s;
            loadCoverColors(s, true, coverFile);
        }
        bench::print("cover_colours_1000px_mean", ms(t) / 10, "ms");
    }

    // The store's part of a search alone, before anything read the library
    // into memory.
    for (const QString &q : {QStringLiteral("e"), QStringLiteral("el"), QStringLiteral("elk")}) {
        QElapsedTimer t;
        t.start();
        const SearchResult r = searchLibrary(f.library(), q);
        // The name is kept in a QByteArray because print() takes a plain pointer. The temporary
        // made by name + "_songs" lives until the end of the full call, so its pointer stays valid
        // while it prints.
        const QByteArray name = "store_search_" + QByteArray::number(q.size()) + "_chars";
        bench::print(name.constData(), ms(t), "ms");
        bench::print((name + "_songs").constData(), r.songs.size(), "songs");
    }

    // Search: from the debounce's end to painted results, once the page
    // has read the library into memory (its first moment on screen).
    auto *search = f.open<SearchPage>(Location::parse(QStringLiteral("/search")));
    {
        // Waits 1.5 s of real time in an event loop, so work the page started on opening can
        // finish before the searches are timed. The fixture's clock is separate and is moved by
        // hand below.
        QEventLoop settle;
        QTimer::singleShot(1500, &settle, &QEventLoop::quit);
        settle.exec();
        // A second query object on the same database, so this read is made apart from the one the
        // pages use.
        LocalLibraryQueries fresh(f.store.db, [] { return ServerKind::subsonic; }, &f.store.clock);
        QElapsedTimer t;
        t.start();
        fresh.queryAllSongs(SortType::addTimeDesc);
        bench::print("search_page_warm_up_read", ms(t), "ms");
    }
    // Continues through all three lengths and on into the memory rounds at the end, so changing
    // the number of searches here also changes the queries used there.
    std::mt19937 rng(3);
    for (int length : {1, 2, 3}) {
        Stats stats;
        QSet<QString> used;
        for (int i = 0; i < 12; ++i) {
            // Draws again while the query was already used, so no search in a set repeats an
            // earlier one. One letter gives only 26 different queries and 12 are needed; the size
            // test would end the redraw if all 26 were used up.
            QString q;
            do
                q = word(rng, length);
            while (used.contains(q) && used.size() < 26);
            used.insert(q);
            search->state().textChanged(q);
            // The debounce takes 500 ms of the fixture's clock. The first 499 ms pass untimed and
            // the last one inside the timer, so the sample starts as the search fires and ends
            // with the results painted.
            f.store.clock.advance(499ms);
            QElapsedTimer t;
            t.start();
            f.store.clock.advance(1ms);
            paint(*search);
            stats.add(ms(t));
        }
        const QByteArray name = "search_" + QByteArray::number(length) + "_chars";
        bench::print((name + "_mean").constData(), stats.mean(), "ms");
        bench::print((name + "_worst").constData(), stats.worst(), "ms");
    }
    f.context().router.back();
    QCoreApplication::processEvents();

    // An artist page of 2,000 songs with a 1000 px cover, to first painted rows.
    {
        Stats stats;
        // Artist 0 is the one generate() gives the first 2,000 songs. The name is read back from
        // the store, as it was drawn at random.
        Artist artist(f.library().loadArtistInfo(QStringLiteral("ar0"))->name);
        artist.id = QStringLiteral("ar0");
        for (int i = 0; i < 8; ++i) {
            QElapsedTimer t;
            t.start();
            auto *page = f.open<ArtistInfoPage>(artistInfoLocation(artist, std::nullopt));
            // The tab change is part of the sample, which runs from opening the page to its
            // painted rows.
            page->tabBar().setCurrentIndex(1);
            paint(*page);
            stats.add(ms(t));
            if (i == 0)
                bench::print("artist_page_songs", page->songs().songs().size(), "songs");
            f.context().router.back();
            QCoreApplication::processEvents();
            // processEvents() alone leaves deleteLater() requests waiting, so they are delivered
            // here by hand. Without this, pages closed that way would pile up over the runs and
            // weigh on later samples.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        bench::print("artist_page_first_rows_mean", stats.mean(), "ms");
        bench::print("artist_page_first_rows_worst", stats.worst(), "ms");
    }

    // The artists list: opening, a filter keystroke, scroll frames.
    {
        Stats open;
        ArtistsListPage *list = nullptr;
        for (int i = 0; i < 5; ++i) {
            QElapsedTimer t;
            t.start();
            list = f.open<ArtistsListPage>(Location::parse(QStringLiteral("/artists")));
            paint(*list);
            open.add(ms(t));
            // The first four pages are closed again; the fifth stays open because the filter and
            // scroll measurements below use it through the list pointer.
            if (i < 4) {
                f.context().router.back();
                QCoreApplication::processEvents();
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            }
        }
        bench::print("artists_list_open_mean", open.mean(), "ms");
        bench::print("artists_list_open_worst", open.worst(), "ms");
        Stats filter;
        const QString typed = QStringLiteral("abc");
        // Each round sets "", "a", "ab" and "abc", which makes 16 samples. From the second round
        // on, the first step also times the return from "abc" to the full list.
        for (int round = 0; round < 4; ++round)
            for (int i = 0; i <= typed.size(); ++i) {
                QElapsedTimer t;
                t.start();
                list->filterBox().setText(typed.left(i));
                paint(*list);
                filter.add(ms(t));
            }
        bench::print("artists_filter_keystroke_mean", filter.mean(), "ms");
        bench::print("artists_filter_keystroke_worst", filter.worst(), "ms");
        // Brings back all rows, so scrolling runs over the full list and not the matches for
        // "abc".
        list->filterBox().clear();
        Stats scroll;
        QScrollBar *bar = list->list().verticalScrollBar();
        for (int i = 0; i < 200; ++i) {
            QElapsedTimer t;
            t.start();
            // The scroll bar clamps at its maximum, so on a short list the later frames repaint
            // without moving.
            bar->setValue(bar->value() + 120);
            paint(*list);
            scroll.add(ms(t));
        }
        bench::print("artists_scroll_frame_mean", scroll.mean(), "ms");
        bench::print("artists_scroll_frame_worst", scroll.worst(), "ms");
        f.context().router.back();
        QCoreApplication::processEvents();
    }

    // Memory over 50 searches and 50 artist pages.
    {
        // One round opens a search and an artist page and closes both. Only the id names a stored
        // artist; "x" merely fills the name. Deferred deletes are delivered at the end, so closed
        // pages waiting for deletion don't count as memory growth.
        auto round = [&](int i) {
            auto *s = f.open<SearchPage>(Location::parse(QStringLiteral("/search")));
            s->state().textChanged(word(rng, 2));
            f.store.clock.advance(500ms);
            paint(*s);
            f.context().router.back();
            Artist a(QStringLiteral("x"));
            a.id = QStringLiteral("ar%1").arg(i % 10000);
            auto *p = f.open<ArtistInfoPage>(artistInfoLocation(a, std::nullopt));
            paint(*p);
            f.context().router.back();
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        };
        // Ten rounds run before the first reading, so memory taken once on first use is largely in
        // the "before" figure. The 50 measured rounds visit ar0 to ar49, the first ten for a
        // second time.
        for (int i = 0; i < 10; ++i)
            round(i);
        // Current and not peak memory: a peak never falls, so it couldn't show memory being given
        // back.
        const qint64 before = bench::currentRssKb();
        for (int i = 0; i < 50; ++i)
            round(i);
        const qint64 after = bench::currentRssKb();
        bench::print("memory_before_50_rounds", double(before) / 1024.0, "MB");
        bench::print("memory_after_50_rounds", double(after) / 1024.0, "MB");
    }
    return 0;
}
