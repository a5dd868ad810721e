// Song list page speed on a generated library of 100,000 songs (set
// LUMORA_BENCH_SONGS to change it). Prints "name: value unit" lines.
// Run with QT_QPA_PLATFORM=offscreen.
#include "core/db/Database.h"
#include "core/db/LocalLibraryQueries.h"
#include "pages/songlist/M3u.h"
#include "pages/songlist/M3uTransfer.h"
#include "pages/songlist/SongListController.h"
#include "pages/songlist/SongListPageController.h"
#include "pages/songlist/SongListView.h"

#include <QApplication>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QPixmap>
#include <QScrollBar>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <random>

using namespace lumora;

namespace {

void print(const char *name, double value, const char *unit)
{
    std::printf("%s: %.2f %s\n", name, value, unit);
    std::fflush(stdout);
}

double ms(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1.0e6;
}

QString word(std::mt19937 &rng, int len)
{
    static const QString letters = QStringLiteral("abcdefghijklmnopqrstuvwxyz歌曲星光夜雨风花雪月海");
    QString s;
    for (int i = 0; i < len; ++i)
        s.append(letters[std::uniform_int_distribution<int>(0, int(letters.size()) - 1)(rng)]);
    return s;
}

QList<Song> generate(int n)
{
    std::mt19937 rng(7);
    QList<Song> songs;
    songs.reserve(n);
    for (int i = 0; i < n; ++i) {
        Song s;
        s.id = QStringLiteral("s%1").arg(i);
        s.title = word(rng, 4 + i % 9) + QLatin1Char(' ') + QString::number(i);
        s.artist = QStringLiteral("Artist ") + QString::number(i % 3000);
        s.album = QStringLiteral("Album ") + QString::number(i % 10000);
        s.albumId = QStringLiteral("al%1").arg(i % 10000);
        s.artistId = QStringLiteral("ar%1").arg(i % 3000);
        s.type = QStringLiteral("music");
        s.size = 4'000'000 + i;
        s.duration = 180 + i % 120;
        s.bitRate = 320;
        s.suffix = QStringLiteral("mp3");
        s.track = i % 12 + 1;
        s.path = s.artist + QLatin1Char('/') + s.album + QLatin1Char('/') + s.title + QStringLiteral(".mp3");
        s.createTime = QDateTime(QDate(2020, 1, 1), QTime(0, 0)).addSecs(i * 60);
        s.fillSortLetters();
        songs.append(std::move(s));
    }
    return songs;
}

// One painted frame of the view, as the window system would ask for it.
void paintFrame(SongListView &view)
{
    QPixmap frame(view.viewport()->size());
    view.viewport()->render(&frame);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    const int n = qEnvironmentVariableIntValue("LUMORA_BENCH_SONGS") > 0 ? qEnvironmentVariableIntValue("LUMORA_BENCH_SONGS")
                                                                        : 100000;
    QTemporaryDir dir;
    Database db(dir.path());
    if (!db.open()) {
        std::fprintf(stderr, "database did not open\n");
        return 1;
    }
    LocalLibraryQueries library(db, [] { return ServerKind::subsonic; });
    const QList<Song> generated = generate(n);
    for (qsizetype i = 0; i < generated.size(); i += 2500)
        library.saveSongs(generated.mid(i, 2500));
    library.releaseSongCache();

    SongListController list(QStringLiteral("all_music"), {});
    SongRowContext context;
    context.queueId = [] { return std::optional<QString>(); };
    context.currentSongId = [] { return QString(); };
    context.playing = [] { return false; };
    context.available = [](const Song &) { return true; };
    context.powerSave = [] { return false; };
    SongListView view(list, context);
    view.resize(1280, 640);
    view.show();
    app.processEvents();

    // From the query (after the page's opening wait) to the first painted
    // rows, as the page loads a library not yet in memory: its first rows,
    // painted, then the whole library in their place.
    QElapsedTimer t;
    t.start();
    QList<Song> first = library.queryFirstSongs(SortType::addTimeDesc, SongListPageController::kFirstRows);
    const double firstQueried = ms(t);
    list.setSongs(std::move(first));
    paintFrame(view);
    print("all_songs_first_paint", ms(t), "ms");
    print("all_songs_first_rows_query", firstQueried, "ms");
    // Then the whole library in slices, the window getting a turn between
    // them: the longest slice is the longest the window waits.
    t.restart();
    QElapsedTimer slice;
    slice.start();
    double longestSlice = 0;
    auto pause = [&]() -> QCoro::Task<bool> {
        longestSlice = std::max(longestSlice, ms(slice));
        app.processEvents();
        slice.restart();
        co_return true;
    };
    QList<Song> all = QCoro::waitFor(
        library.queryAllSongsInSlices(SortType::addTimeDesc, SongListPageController::kSliceRows, pause));
    longestSlice = std::max(longestSlice, ms(slice));
    const double queried = ms(t);
    list.setSongs(std::move(all));
    const double listed = ms(t);
    paintFrame(view);
    print("all_songs_full_read", queried, "ms");
    print("all_songs_full_read_longest_slice", longestSlice, "ms");
    print("all_songs_full_set", listed - queried, "ms");
    print("all_songs_full_paint", ms(t), "ms");

    t.restart();
    list.setSongs(library.queryAllSongs(SortType::addTimeDesc));
    paintFrame(view);
    print("all_songs_reload_paint", ms(t), "ms");

    // A keystroke applies 500 ms after the last one (the page's debounce);
    // the list folds its texts while the window idles, as it does on the page.
    {
        QElapsedTimer idle;
        idle.start();
        while (idle.elapsed() < 500)
            app.processEvents(QEventLoop::AllEvents, 10);
    }
    double worstKey = 0, sumKey = 0;
    const QStringList typed{QStringLiteral("a"), QStringLiteral("ab"), QStringLiteral("abc"), QStringLiteral("ab"),
                            QStringLiteral("a"), QStringLiteral("歌"), QString()};
    for (const QString &text : typed) {
        t.restart();
        list.setFilterText(text);
        paintFrame(view);
        const double took = ms(t);
        worstKey = std::max(worstKey, took);
        sumKey += took;
        if (qEnvironmentVariableIsSet("LUMORA_BENCH_EACH_KEY"))
            std::printf("  key '%s': %.2f ms\n", qPrintable(text), took);
    }
    print("filter_keystroke_worst", worstKey, "ms");
    {
        // Without that idle time: the first keystroke folds every text itself.
        SongListController cold(QStringLiteral("all_music"), library.queryAllSongs(SortType::addTimeDesc));
        t.restart();
        cold.setFilterText(QStringLiteral("a"));
        print("filter_first_keystroke_without_idle", ms(t), "ms");
    }
    print("filter_keystroke_mean", sumKey / double(typed.size()), "ms");

    double worstFrame = 0, sumFrame = 0;
    const int frames = 200;
    QScrollBar *bar = view.verticalScrollBar();
    for (int i = 0; i < frames; ++i) {
        t.restart();
        bar->setValue(bar->value() + 97 * (i % 7 + 1));
        paintFrame(view);
        const double took = ms(t);
        worstFrame = std::max(worstFrame, took);
        sumFrame += took;
    }
    print("scroll_frame_worst", worstFrame, "ms");
    print("scroll_frame_mean", sumFrame / frames, "ms");

    // The whole library in one read, as before the slices.
    library.releaseSongCache();
    t.restart();
    const qsizetype atOnce = library.queryAllSongs(SortType::addTimeDesc).size();
    print("all_songs_read_at_once", ms(t), "ms");
    if (atOnce != n)
        return 1;

    // 5,000 entries: parse and match against the store.
    QList<Song> picked;
    for (int i = 0; i < 5000; ++i)
        picked.append(generated[(i * 19) % generated.size()]);
    const QByteArray text = buildM3uText(QStringLiteral("Bench"), picked).toUtf8();
    t.restart();
    const Result<M3uPlaylist> parsed = parseM3uText(text);
    if (!parsed.ok())
        return 1;
    const QStringList ids = M3uTransfer::matchEntries(library, parsed.value());
    print("m3u_import_5000_match", ms(t), "ms");
    print("m3u_import_5000_matched", double(ids.size()), "songs");
    return 0;
}
