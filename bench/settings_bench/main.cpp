// settings_bench: the build-and-show time of every settings page (median of
// 15, ms) and of the latest log page over a generated 200 MB log.
#include "../BenchOutput.h"
#include "SettingsPagesHarness.h"

#include "app/Router.h"
#include "app/RouterView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>

#include <algorithm>

using namespace lumora;
using namespace lumora::test;

namespace {

// The time runs from the push to the end of one pass over the pending events, so building, showing
// and whatever work is queued by then all count. Going back happens after the clock is read: it
// stays out of the result and lets the next run start from the same place.
double openMs(SettingsPagesHarness &h, const QString &route)
{
    QElapsedTimer t;
    t.start();
    h.context().router.push(route);
    QCoreApplication::processEvents();
    const double ms = t.nsecsElapsed() / 1e6;
    h.context().router.back();
    QCoreApplication::processEvents();
    return ms;
}

// Works on its own copy, so the caller's runs keep their order. The list must not be empty. With
// 15 runs the result is index 7, with 7 runs index 3, both the exact middle.
double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void writeLog(const QString &path, qint64 bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return;
    // The fixed seed gives the same ids, and so the same log, in every run.
    QRandomGenerator rng(7);
    QByteArray block;
    qint64 written = 0;
    int n = 0;
    // The size is checked only between blocks of 2,000 lines, so the file can end up to one block
    // past `bytes`, never in the middle of a line.
    while (written < bytes) {
        block.clear();
        for (int i = 0; i < 2000; ++i)
            block += "2024-05-01 12:00:00.000 [I] 请求 /rest/getSong.view?id=" + QByteArray::number(rng.generate()) +
                     " line " + QByteArray::number(++n) + "\n";
        f.write(block);
        written += block.size();
    }
}

} // namespace

int main(int argc, char **argv)
{
    // Must come before QApplication, which picks its platform plugin while it is constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    SettingsPagesHarness h;
    h.store.settings().serverConfig().apiType = ServerKind::navidrome;
    h.store.settings().playerSettings().enableDesktopLyric = true;
    h.store.settings().replayGainSettings().enable = true;
    h.make(QSize(1280, 800));

    const QStringList routes = {
        "/settings/host", "/settings/long_audio", "/settings/audio_quality", "/settings/transform/auto_download",
        "/settings/custom_api", "/http_info", "/settings/theme", "/settings/theme/lyric", "/settings/lyrics",
        "/settings/replay_gain", "/settings/gesture", "/settings/custom_content", "/settings/helps",
        "/settings/about", "/settings/feedback"};
    double worst = 0;
    for (const QString &route : routes) {
        QList<double> runs;
        for (int i = 0; i < 15; ++i)
            runs << openMs(h, route);
        const double m = median(runs);
        // Compares medians, so one slow run cannot set the worst value.
        worst = std::max(worst, m);
        // "/settings/theme/lyric" is printed as "page_build_settings_theme_lyric".
        const QByteArray name = "page_build" + route.toUtf8().replace('/', '_');
        bench::print(name.constData(), m, "ms");
    }
    {
        const HomeShell::TabBuilder hub = settingsTabBuilder(h.services());
        QList<double> hubRuns;
        for (int i = 0; i < 15; ++i) {
            QElapsedTimer t;
            t.start();
            QWidget *w = hub(h.context());
            w->resize(1000, 800);
            w->show();
            QCoreApplication::processEvents();
            hubRuns << t.nsecsElapsed() / 1e6;
            // Deleted after the time is taken, so tearing down is not measured.
            delete w;
        }
        const double m = median(hubRuns);
        worst = std::max(worst, m);
        bench::print("page_build_settings_hub", m, "ms");
    }
    bench::print("page_build_worst", worst, "ms");

    // 209,715,200 bytes, written before any timer of this part starts.
    writeLog(h.logs.filePath("lumora-2024-05-01.log"), 200LL * 1024 * 1024);
    QList<double> runs;
    for (int i = 0; i < 7; ++i)
    {
        QElapsedTimer t;
        t.start();
        QWidget *page = makeLatestLogPage(h.context(), h.store.settings(), h.logs.path(), {});
        page->resize(1000, 800);
        page->show();
        QCoreApplication::processEvents();
        runs << t.nsecsElapsed() / 1e6;
        delete page;
    }
    bench::print("latest_log_200mb_open", median(runs), "ms");
    bench::print("peak_rss", bench::peakRssMb(), "MB");
    return 0;
}
