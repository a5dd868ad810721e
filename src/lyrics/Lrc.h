#pragma once

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <utility>

namespace lumora {

// LRC text as the player keeps it: lines that start with one or more time tags
// "[mm:ss.ff]" followed by the line's text. Header lines ("[ti:...]",
// "[offset:+100]") carry no time tag; they are kept and written back as read.
//
//   [ti:Song]              header line
//   [00:12.34]Hello        one text at 12 340 ms
//   [00:12.34]你好          a second text at the same time: its translation
//   [00:20.00][01:20.00]La the same text at two times (a chorus)
//
// The fraction is read the way LRC files mean it: one digit is tenths, two are
// hundredths, three are milliseconds (more digits are cut to milliseconds).
// The forms other players write are read too: "[01:02]" without a fraction,
// "[01:02:50]" with a colon before it, "\r" or "\r\n" line ends, a leading
// byte-order mark, and word times ("<00:12.34>") inside a line, which are
// dropped from its text.

struct LrcEntry {
    qint64 timeMs = 0;
    QStringList texts; // never empty, in the order found
};

struct ParsedLrc {
    QStringList headerLines;  // as read, in input order
    QList<LrcEntry> entries;  // in the order each time first appeared
    // The file's own "[offset:±N]": positive shows the lines N ms sooner. The
    // entries keep the times as written; whoever shows the lines applies it.
    qint64 offsetMs = 0;

    bool isEmpty() const { return entries.isEmpty(); }
    // Entries sorted by time; entries of equal time keep their order.
    QList<LrcEntry> sortedEntries() const;
};

// The two LRC texts kept on a playing track: the main text and the translation
// text (empty when there is none).
struct SplitLyric {
    QString main;
    QString translation;

    // The form a PlayableTrack keeps (main text, translation text).
    std::pair<QString, QString> toPair() const { return {main, translation}; }
    static SplitLyric fromPair(const std::pair<QString, QString> &p) { return {p.first, p.second}; }

    bool operator==(const SplitLyric &) const = default;
};

// One way of cutting a line into two parts (separation heuristic).
struct TranslationLyrics {
    QString lyric;
    QString translation;
    double diffRatio = 0;

    QString toString() const;
};

// The time value of a tag's digit runs (the fraction may be empty); false
// when a run is out of range.
bool lrcTimeValue(QStringView minutes, QStringView seconds, QStringView fraction, qint64 *ms);

// `ignoreEmptyLine` drops timed lines without text; otherwise they get " ".
ParsedLrc parseLrc(const QString &text, bool ignoreEmptyLine);

// "[mm:ss.ff]" when the time is whole hundredths, else "[mm:ss.fff]": what
// parseLrc reads back to the same value. Negative times are written as 0.
QString formatLrcTimeTag(qint64 ms);

SplitLyric splitLrcTranslation(const QString &text, bool ignoreEmptyLine);

// Header lines, then per time (ascending) each main text and, when there is
// one, its translation under the same tag. Blank translations are not written.
QString writeCombinedLrc(const QStringList &headerLines, const QList<LrcEntry> &mains,
                         const QHash<qint64, QString> &translations);

// ASCII letters among the non-space characters; 0 for a blank text.
double latinLetterRatio(const QString &text);

// Turns lines that hold an original and its translation side by side
// ("I love you 我爱你") into a line and a translation line; the text comes back
// unchanged when most lines cannot be cut.
QString separateLrcTranslation(const QString &text, bool ignoreEmptyLine);

// Moves every time tag of the text earlier by `offsetMs` (later when negative).
// Tags that would fall below zero become 0, 1, 2 ... ms in their time order.
QString shiftLrcTimeTags(const QString &text, qint64 offsetMs);

} // namespace lumora
