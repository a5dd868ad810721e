// Player views speed, run by hand (offscreen or under a display):
//   nowplaying_bench
// prints the time to open the queue panel on a 10,000-song queue, the time to
// paint one frame of the now-playing page at 1280x800, and the CPU share of the
// page while position events arrive as they do during playback, and while paused
// in power-save mode.
#include "NowPlayingFixture.h"

#include "nowplaying/NowPlayingActions.h"
#include "nowplaying/NowPlayingPage.h"
#include "nowplaying/PlayQueuePanel.h"
#include "nowplaying/ScreenWake.h"
#include "playback/PlayActions.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QPainter>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>

using namespace lumora;
using namespace lumora::test;

namespace {

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void settle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values[values.size() / 2];
}

// CPU share of one core over `seconds` while position events arrive every 50 ms
// (the rate the engine reports at during playback) when `playing`.
double cpuShare(PlayerRig &rig, bool playing, int seconds)
{
    QTimer ticks;
    qint64 position = 0;
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        position += 50;
        PlayerEvent e;
        e.kind = PlayerEventKind::position;
        e.position.position = std::chrono::milliseconds(position);
        e.position.bufferedPosition = std::chrono::milliseconds(position + 20000);
        e.position.duration = std::chrono::milliseconds(200000);
        Q_EMIT rig.backend->playerEvent(e);
    });
    if (playing)
        ticks.start(50);
    const double cpu0 = cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    settle(seconds * 1000);
    return (cpuSeconds() - cpu0) / (wall.nsecsElapsed() / 1e9) * 100.0;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);

    PlayerRig rig;
    rig.queue(10000, 9990);
    FakePlayerViewsHost host;
    PlayActions playActions(rig.playActionServices());

    // Open: build the panel, lay it out and paint its first frame.
    QList<double> opens;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer t;
        t.start();
        auto *panel = new PlayQueuePanel(*rig.controller, playActions, host, rig.settings());
        panel->resize(480, 560);
        panel->show();
        QImage frame(panel->size(), QImage::Format_ARGB32_Premultiplied);
        panel->render(&frame);
        opens << t.nsecsElapsed() / 1e6;
        delete panel;
    }
    std::printf("queue_panel_open_10000: %.2f ms\n", median(opens));

    // Turning covers while playing: the costly case.
    rig.settings().themeSettings().powerSaveMode = false;
    rig.settings().saveThemeSettings();
    NowPlayingActions actions(*rig.controller, host, rig.settings());
    ScreenWake wake;
    host.open = true;
    NowPlayingPage page(NowPlayingPage::Parts{*rig.controller, nullptr, host, rig.settings(), rig.clock, actions,
                                              wake, SuggestionTabData::Sources{}, true});
    page.resize(1280, 800);
    page.show();
    settle(600);
    rig.emitPlaying(true);
    settle(300);

    QImage frame(page.size(), QImage::Format_ARGB32_Premultiplied);
    QList<double> paints;
    for (int i = 0; i < 30; ++i) {
        QElapsedTimer t;
        t.start();
        page.render(&frame);
        paints << t.nsecsElapsed() / 1e6;
    }
    std::printf("now_playing_frame_1280x800: %.2f ms\n", median(paints));

    std::printf("cpu_playing_page_open: %.1f %%\n", cpuShare(rig, true, 5));

    rig.settings().themeSettings().powerSaveMode = true;
    rig.settings().saveThemeSettings();
    Q_EMIT host.settingsChanged();
    rig.emitPlaying(false);
    settle(3500); // the bar overlay and the page settle
    std::printf("cpu_paused_power_save: %.1f %%\n", cpuShare(rig, false, 5));
    return 0;
}
