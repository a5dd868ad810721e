// Peak memory of reading one Subsonic XML reply, on shapes that once made the
// element tree grow far beyond the reply: deep nesting with text split by
// comments, many empty elements, many attributes, many short texts.
//
//     build/app/bench/xml_bench/xml_bench
#include "server/subsonic/XmlElement.h"

#include <QByteArray>
#include <QElapsedTimer>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

using namespace lumora;

namespace {

// The process's peak resident size so far, in kB.
long peakKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

constexpr qsizetype kReplyBytes = 4 * 1024 * 1024;

// 255 open elements, then text pieces between comments up to the size.
QByteArray nestedWithSplitText()
{
    QByteArray out;
    out.reserve(kReplyBytes + 4096);
    for (int i = 0; i < 255; ++i)
        out += "<e>";
    while (out.size() < kReplyBytes - 2048)
        out += "abcdefghijklmnopqrstuvwxyz<!---->";
    for (int i = 0; i < 255; ++i)
        out += "</e>";
    return out;
}

QByteArray manyEmptyElements()
{
    QByteArray out = "<r>";
    while (out.size() < kReplyBytes)
        out += "<a/>";
    return out + "</r>";
}

QByteArray manyShortTexts()
{
    QByteArray out = "<r>";
    while (out.size() < kReplyBytes)
        out += "<a>x</a>";
    return out + "</r>";
}

QByteArray manyAttributes()
{
    QByteArray out = "<r>";
    while (out.size() < kReplyBytes)
        out += "<a b=\"1\" c=\"2\" d=\"3\" e=\"4\" f=\"5\" g=\"6\"/>";
    return out + "</r>";
}

void measure(const char *name, const QByteArray &reply)
{
    const long before = peakKb();
    QElapsedTimer timer;
    timer.start();
    const auto parsed = XmlElement::parseDocument(reply);
    const qint64 ms = timer.elapsed();
    const long grown = peakKb() - before;
    std::printf("%s.reply: %lld kB\n", name, static_cast<long long>(reply.size() / 1024));
    std::printf("%s.peak_growth: %ld kB\n", name, grown);
    std::printf("%s.peak_per_reply: %.1f x\n", name, double(grown) / double(reply.size() / 1024));
    std::printf("%s.parse_time: %lld ms\n", name, static_cast<long long>(ms));
    std::printf("%s.ok: %d\n", name, parsed.ok() ? 1 : 0);
}

} // namespace

int main()
{
    // Each shape in a child of its own: the peak of one must not hide the
    // next one's.
    struct Shape {
        const char *name;
        QByteArray (*make)();
    };
    const Shape shapes[] = {{"nested_split_text", nestedWithSplitText},
                            {"many_attributes", manyAttributes},
                            {"many_empty_elements", manyEmptyElements},
                            {"many_short_texts", manyShortTexts}};
    for (const Shape &shape : shapes) {
        std::fflush(stdout);
        const pid_t child = fork();
        if (child == 0) {
            measure(shape.name, shape.make());
            std::fflush(stdout);
            _exit(0);
        }
        int status = 0;
        waitpid(child, &status, 0);
    }
    return 0;
}
