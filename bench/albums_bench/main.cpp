// Albums grid speed on 10,000 generated albums (LUMORA_BENCH_ALBUMS changes
// it). Prints "name: value unit" lines. Run with QT_QPA_PLATFORM=offscreen.
#include "core/Texts.h"
#include "core/db/Database.h"
#include "core/db/LocalLibraryQueries.h"
#include "pages/albums/AlbumGridModel.h"
#include "pages/albums/AlbumGridView.h"
#include "pages/albums/AlbumsPageState.h"
#include "core/settings/CredentialStore.h"
#include "core/settings/MemoryCredentialBackend.h"
#include "core/settings/PreferenceStore.h"
#include "core/settings/SettingsStore.h"
#include "core/Clock.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPixmap>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <random>

using namespace lumora;

namespace {

// Flushed line by line, so each figure reaches a pipe or log when its phase ends and not at exit.
void print(const char *name, double value, const char *unit)
{
    std::printf("%s: %.2f %s\n", name, value, unit);
    std::fflush(stdout);
}

// Goes through nanoseconds to keep fractions: elapsed() counts whole milliseconds and would turn a
// short keystroke into 0.
double ms(const QElapsedTimer &t) { return double(t.nsecsElapsed()) / 1.0e6; }

// The constant seed and fixed order of draws give the same titles on each run built with the same
// standard library, so figures from two runs can be compared. Title lengths cycle from 6 to 17
// characters: album 13 gets 6 + 13 % 12 = 7.
QList<Album> generate(int n)
{
    std::mt19937 rng(11);
    static const QString letters = QStringLiteral("abcdefghijklmnopqrstuvwxyz 专辑星光夜雨风花雪月海");
    auto word = [&](int len) {
        QString s;
        for (int i = 0; i < len; ++i)
            s.append(letters[std::uniform_int_distribution<int>(0, int(letters.size()) - 1)(rng)]);
        return s;
    };
    QList<Album> out;
    out.reserve(n);
    for (int i = 0; i < n; ++i) {
        Album a;
        a.id = QStringLiteral("al%1").arg(i);
        a.title = word(6 + i % 12);
        // Artists repeat only above 10,000 albums: album 10,000 shares "Artist 0" and "ar0" with
        // album 0.
        a.artist = QStringLiteral("Artist ") + QString::number(i % 10000);
        a.artistId = QStringLiteral("ar%1").arg(i % 10000);
        a.year = 1960 + i % 60;
        a.coverArtId = a.id;
        // One second apart, so no two albums tie on creation time and a higher index is newer.
        a.createTime = QDateTime(QDate(2020, 1, 1), QTime(0, 0)).addSecs(i);
        a.songCount = 10;
        a.fillSortKeys();
        out.append(a);
    }
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    setAppLocale(AppLocale::En);
    // An unset, unreadable, zero or negative value falls back to 10,000, since
    // qEnvironmentVariableIntValue gives 0 for what it can't parse.
    const int count = qEnvironmentVariableIntValue("LUMORA_BENCH_ALBUMS") > 0
                          ? qEnvironmentVariableIntValue("LUMORA_BENCH_ALBUMS")
                          : 10000;
    // Declared before the database, so the folder is removed only after the database object has
    // gone.
    QTemporaryDir dir;
    Database db(dir.path());
    if (!db.open()) {
        std::fprintf(stderr, "cannot open the store\n");
        return 1;
    }
    LocalLibraryQueries library(db);
    library.saveAlbums(generate(count));
    PreferenceStore preferences(dir.filePath(QStringLiteral("prefs")));
    (void)preferences.open();
    CredentialStore credentials(std::make_unique<MemoryCredentialBackend>());
    SettingsStore settings(preferences, credentials, Clock::system());

    AlbumsPageState state(library, settings);
    QElapsedTimer t;
    t.start();
    state.load();
    print("albums_load", ms(t), "ms");

    // The model reads its rows through these two callbacks, which hold the state by reference. The
    // state must outlive the model, and does by being declared first.
    AlbumGridModel model([&] { return state.shownCount(); }, [&](int r) -> const Album & { return state.shownAt(r); },
                         AlbumGridModel::Subtitle::artist);
    // Connected after load(), so the load figure holds no model work. From here on a signal runs
    // the model's slot directly, inside whatever call is being timed.
    QObject::connect(&state, &AlbumsPageState::reset, &model, &AlbumGridModel::resetAll);
    QObject::connect(&state, &AlbumsPageState::grew, &model, &AlbumGridModel::grow);

    // Typing "artist 12" one key at a time, then deleting it again.
    const QString typed = QStringLiteral("artist 12");
    double worst = 0, total = 0;
    int keys = 0;
    // Times setFilter() and the slots it triggers, with no painting and no event loop pass.
    const auto key = [&](const QString &text) {
        t.restart();
        state.setFilter(text);
        const double k = ms(t);
        worst = std::max(worst, k);
        total += k;
        ++keys;
    };
    // "artist 12" has 9 characters: prefixes of 1 to 9 here and 8 down to 0 below make 18
    // keystrokes.
    for (int i = 1; i <= typed.size(); ++i)
        key(typed.left(i));
    // Ends on the empty text, so the scrolling further down works on the unfiltered albums.
    for (int i = typed.size() - 1; i >= 0; --i)
        key(typed.left(i));
    print("filter_keystroke_mean", total / keys, "ms");
    print("filter_keystroke_worst", worst, "ms");

    // Grow the grid to everything, then paint one viewport per scroll step.
    for (int i = 0; i < count / AlbumsPageState::kLimitStep + 2; ++i)
        state.reachedEnd();
    QScrollArea area;
    // The scroll area takes over this widget, and with it the layout and the grid. They are
    // deleted with the area, which goes before the model the grid refers to.
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    auto *grid = new AlbumGridCanvas(model, nullptr, {}, content);
    column->addWidget(grid);
    area.setWidget(content);
    area.setWidgetResizable(true);
    area.resize(1280, 800);
    area.show();
    grid->setGridWidth(1280);
    QApplication::processEvents();
    QPixmap target(area.viewport()->size());
    double worstStep = 0, steps = 0, stepTotal = 0;
    QScrollBar *bar = area.verticalScrollBar();
    // Stops at the end of the scroll range or after 200 steps of 60 px, whichever comes first.
    for (int y = 0; y < std::min(bar->maximum(), 200 * 60); y += 60) {
        bar->setValue(y);
        t.restart();
        // render() paints into the pixmap before it returns, so the time covers the whole paint.
        // The scroll bar moved before the restart, which keeps that work out of the figure.
        area.viewport()->render(&target);
        const double s = ms(t);
        worstStep = std::max(worstStep, s);
        stepTotal += s;
        ++steps;
    }
    // When everything fits the viewport the range is 0 and no step runs; the mean is then printed
    // as 0 without a division.
    print("scroll_step_paint_mean", steps ? stepTotal / steps : 0, "ms");
    print("scroll_step_paint_worst", worstStep, "ms");
    print("albums", count, "count");
    return 0;
}
