// The LRC text functions on one very long line and on a long lyric: the
// separation heuristic scores every cut of a line, so its cost shows here.
// Prints "name: value unit" lines.
#include "lyrics/Lrc.h"

#include "BenchOutput.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>

#include <cstdio>
#include <random>

using namespace lumora;

namespace {

using bench::peakRssMb;
using bench::print;

// One line of about `bytes` UTF-16 code units: one-letter Latin words, then
// one-character Chinese words, in random lengths from the seed.
QString longLine(int bytes, std::mt19937 &random)
{
    QStringList words;
    const int half = bytes / 4;
    for (int i = 0; i < half; ++i)
        words << QString(QChar(u'a' + char16_t(random() % 26)));
    for (int i = 0; i < half; ++i)
        words << QString(QChar(char16_t(0x4E00 + random() % 0x5000)));
    return QStringLiteral("[00:01.00]") + words.join(QLatin1Char(' '));
}

QString longLyric(int lines, std::mt19937 &random)
{
    QStringList out;
    for (int i = 0; i < lines; ++i) {
        QString line = formatLrcTimeTag(qint64(i) * 3000) + QStringLiteral("Some words here");
        line += QLatin1Char(' ');
        for (int k = 0; k < 6; ++k)
            line += QChar(char16_t(0x4E00 + random() % 0x5000));
        out << line;
    }
    return out.join(QLatin1Char('\n'));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    std::mt19937 random(20240501);

    const QString line = longLine(32 * 1024, random);
    QElapsedTimer timer;
    timer.start();
    const QString separated = separateLrcTranslation(line, true);
    print("separate_32k_line", double(timer.nsecsElapsed()) / 1e6, "ms");
    print("separate_32k_line_changed", separated != line ? 1 : 0, "bool");
    print("separate_32k_line_peak_rss", peakRssMb(), "MB");

    const QString lyric = longLyric(500, random);
    timer.restart();
    for (int i = 0; i < 20; ++i)
        (void)separateLrcTranslation(lyric, true);
    print("separate_500_lines", double(timer.nsecsElapsed()) / 1e6 / 20, "ms");
    timer.restart();
    for (int i = 0; i < 20; ++i)
        (void)splitLrcTranslation(lyric, true);
    print("split_500_lines", double(timer.nsecsElapsed()) / 1e6 / 20, "ms");
    print("peak_rss", peakRssMb(), "MB");
    return 0;
}
