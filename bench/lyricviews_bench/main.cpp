// The lyric view's frame time on a 200-line lyric, and the desktop lyric
// child's first frame and repaint after a message.
#include "BenchOutput.h"

#include "core/settings/DesktopLyricState.h"
#include "lyrics/LyricModel.h"
#include "lyrics/desktop/DesktopLyricMessage.h"
#include "nowplaying/LyricView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QProcess>
#include <QThread>

#include <algorithm>

using namespace lumora;

namespace {

// 200 lines two seconds apart; `text` holds a %1 for the line number.
QString twoHundredLines(const QString &text)
{
    QString lrc;
    for (int i = 0; i < 200; ++i) {
        const int s = i * 2;
        lrc += QStringLiteral("[%1:%2.00]")
                   .arg(s / 60, 2, 10, QLatin1Char('0'))
                   .arg(s % 60, 2, 10, QLatin1Char('0'))
            + text.arg(i) + QLatin1Char('\n');
    }
    return lrc;
}

const QString kMain = QStringLiteral("This is the sung line number %1 of the song, long enough to wrap");
const QString kTranslation = QStringLiteral("第 %1 行的翻译");

void viewFrames()
{
    LyricView view;
    view.resize(480, 800);
    view.setLyricStyle(initLyricViewStyle(16, 0xFFF44336, Qt::cyan));
    view.setModel(LyricModel(twoHundredLines(kMain), twoHundredLines(kTranslation)));
    view.show();
    QImage frame(view.size(), QImage::Format_ARGB32_Premultiplied);
    // 60 frames a second for 20 s: the position moves 200 ms a frame (a new
    // line every ten frames), so the smooth scroll is always under way. A
    // frame is the scroll's step (its 16 ms timer) and the paint.
    constexpr int kFrames = 1200;
    QList<double> times, lineChanges;
    QElapsedTimer clock;
    clock.start();
    int lastLine = view.currentIndex();
    double scrolled = view.scrollY();
    for (int i = 0; i < kFrames; ++i) {
        const qint64 due = qint64(i) * 1000 / 60;
        while (clock.elapsed() < due)
            QThread::usleep(200);
        QElapsedTimer t;
        t.start();
        view.setProgress(qint64(i) * 200);
        // The scroll's timer step and the view's own paint, as on screen.
        QCoreApplication::processEvents();
        view.repaint();
        const double ms = t.nsecsElapsed() / 1e6;
        times << ms;
        if (view.currentIndex() != lastLine) {
            lineChanges << ms;
            lastLine = view.currentIndex();
        }
    }
    const double seconds = clock.elapsed() / 1000.0;
    scrolled = view.scrollY() - scrolled;
    std::sort(times.begin(), times.end());
    std::sort(lineChanges.begin(), lineChanges.end());
    double sum = 0;
    for (double d : times)
        sum += d;
    bench::print("lyric view frame, 200 lines, mean", sum / kFrames, "ms");
    bench::print("lyric view frame, 200 lines, p99", times[int(kFrames * 0.99)], "ms");
    bench::print("lyric view frame, 200 lines, max", times.last(), "ms");
    bench::print("lyric view frame with a new current line, median", lineChanges[lineChanges.size() / 2], "ms");
    bench::print("lyric view frames a second", kFrames / seconds, "fps");
    bench::print("lyric view scrolled", scrolled, "px");
    // The first frame after a new lyric includes laying out all 200 lines.
    QElapsedTimer t;
    t.start();
    view.setModel(LyricModel(twoHundredLines(kMain), twoHundredLines(kTranslation)));
    frame.fill(Qt::black);
    view.render(&frame);
    bench::print("lyric view first frame of a new lyric", t.nsecsElapsed() / 1e6, "ms");
}

// Waits for the child's next frame report; the time it took, or -1.
double nextFrame(QProcess &child, QByteArray &pending, QElapsedTimer &since)
{
    while (since.elapsed() < 5000) {
        qsizetype end;
        while ((end = pending.indexOf('\n')) >= 0) {
            const QByteArray line = pending.left(end);
            pending.remove(0, end + 1);
            if (QJsonDocument::fromJson(line).object().contains(QStringLiteral("frame")))
                return since.nsecsElapsed() / 1e6;
        }
        child.waitForReadyRead(50);
        pending += child.readAllStandardOutput();
    }
    return -1;
}

void childFrames()
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer since;
    since.start();
    child.start(QStringLiteral(LUMORA_BINARY), {QStringLiteral("--overlay"), QStringLiteral("--overlay-report")});
    QByteArray pending;
    // As the main instance does: the first message right after the start.
    DesktopLyricState state;
    state.isPlaying = true;
    state.firstLine = QStringLiteral("Song - Artist");
    state.playerSettings = PlayerSettings{};
    state.playerSettings->enableDesktopLyric = true;
    child.write(desktopLyricMessageLine(state));
    bench::print("desktop lyric child first frame after start", nextFrame(child, pending, since), "ms");
    QList<double> repaint;
    for (int i = 0; i < 50; ++i) {
        state.firstLine = QStringLiteral("The line now sung, number %1").arg(i);
        since.restart();
        child.write(desktopLyricMessageLine(state));
        child.waitForBytesWritten(100);
        repaint << nextFrame(child, pending, since);
    }
    std::sort(repaint.begin(), repaint.end());
    bench::print("desktop lyric repaint after a message, median", repaint[repaint.size() / 2], "ms");
    bench::print("desktop lyric repaint after a message, max", repaint.last(), "ms");
    child.closeWriteChannel();
    since.restart();
    child.waitForFinished(2000);
    bench::print("desktop lyric child exit after its input closes", since.nsecsElapsed() / 1e6, "ms");
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    viewFrames();
    childFrames();
    return 0;
}
