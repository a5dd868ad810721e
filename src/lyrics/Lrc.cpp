#include "lyrics/Lrc.h"
#include "server/ServerHelpers.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <limits>

namespace lumora {

namespace {

const QRegularExpression &timeTagPattern()
{
    // The fraction may be missing ("[01:02]") or follow a colon ("[01:02:50]"),
    // as many real files write it.
    static const QRegularExpression re(QStringLiteral("\\[(\\d+):(\\d+)(?:[:.](\\d+))?\\]"));
    return re;
}

// Enhanced LRC word times ("<00:12.34>") inside a line: timing, not text.
const QRegularExpression &wordTimePattern()
{
    static const QRegularExpression re(QStringLiteral("<\\d+:\\d+(?:[:.]\\d+)?>"));
    return re;
}

// "[offset:+500]": the file's own shift in ms; the last such header counts.
const QRegularExpression &offsetHeaderPattern()
{
    static const QRegularExpression re(QStringLiteral("^\\[\\s*offset\\s*:\\s*([+-]?\\d{1,9})\\s*\\]"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re;
}

// The lines of a text whatever its line ends ("\r\n", "\n" or the old "\r"),
// without a leading byte-order mark.
QList<QStringView> lrcLines(const QString &text)
{
    QStringView rest(text);
    if (rest.startsWith(QChar(0xFEFF)))
        rest = rest.mid(1);
    QList<QStringView> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < rest.size(); ++i) {
        const QChar c = rest.at(i);
        if (c != QLatin1Char('\n') && c != QLatin1Char('\r'))
            continue;
        lines.append(rest.mid(start, i - start));
        if (c == QLatin1Char('\r') && i + 1 < rest.size() && rest.at(i + 1) == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    lines.append(rest.mid(start));
    return lines;
}

// Digit runs longer than this cannot be a position in a song; refusing them
// keeps the arithmetic far from the 64-bit limit.
constexpr int kMaxDigits = 12;

bool readTag(const QRegularExpressionMatch &m, qint64 *ms)
{
    return lrcTimeValue(m.capturedView(1), m.capturedView(2), m.capturedView(3), ms);
}

// The time values of the tags in a line's tag part, left to right.
QList<qint64> timeTagsIn(const QString &tagPart)
{
    QList<qint64> times;
    auto it = timeTagPattern().globalMatch(tagPart);
    while (it.hasNext()) {
        qint64 ms = 0;
        if (readTag(it.next(), &ms))
            times.append(ms);
    }
    return times;
}

// "main【translation】rest": the part outside the brackets stays the main text.
// A line that is only a bracketed text (a section label) is not cut, so no
// text ends up without a main line to hang on.
bool bracketSplit(const QString &text, QString *main, QString *translation)
{
    const int open = text.indexOf(QChar(0x3010));  // 【
    const int close = text.indexOf(QChar(0x3011)); // 】
    if (open < 0 || close < 0 || open > close)
        return false;
    const QString outside = (text.left(open).trimmed() + text.mid(close + 1)).trimmed();
    if (outside.isEmpty())
        return false;
    *main = outside;
    *translation = text.mid(open + 1, close - open - 1);
    return true;
}


qint64 saturatingSub(qint64 a, qint64 b)
{
    qint64 r = 0;
    if (__builtin_sub_overflow(a, b, &r))
        return b > 0 ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
    return r;
}

} // namespace

QString TranslationLyrics::toString() const
{
    return QStringLiteral("TranslationLyrics{lyric: ") + lyric + QStringLiteral(", translation: ") + translation
        + QStringLiteral(", diffRatio: ") + QString::number(diffRatio) + QStringLiteral("}");
}

QList<LrcEntry> ParsedLrc::sortedEntries() const
{
    QList<LrcEntry> sorted = entries;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const LrcEntry &a, const LrcEntry &b) { return a.timeMs < b.timeMs; });
    return sorted;
}

bool lrcTimeValue(QStringView minutes, QStringView seconds, QStringView fraction, qint64 *ms)
{
    if (minutes.isEmpty() || seconds.isEmpty() || minutes.size() > kMaxDigits || seconds.size() > kMaxDigits)
        return false;
    bool okM = false, okS = false, okF = fraction.isEmpty();
    const qint64 m = minutes.toLongLong(&okM);
    const qint64 s = seconds.toLongLong(&okS);
    // Tenths, hundredths or milliseconds; digits past the third are below a millisecond.
    const QStringView f3 = fraction.left(3);
    qint64 f = f3.isEmpty() ? 0 : f3.toLongLong(&okF);
    if (!okM || !okS || !okF)
        return false;
    if (f3.size() == 1)
        f *= 100;
    else if (f3.size() == 2)
        f *= 10;
    *ms = m * 60000 + s * 1000 + f;
    return true;
}

ParsedLrc parseLrc(const QString &text, bool ignoreEmptyLine)
{
    ParsedLrc out;
    QHash<qint64, qsizetype> indexOf;
    for (const QStringView lineView : lrcLines(text)) {
        const QString line = lineView.toString();
        if (line.isEmpty() || line.front() != QLatin1Char('['))
            continue;
        // The tag part is the leading run of bracketed groups; a bracket later
        // in the line belongs to the text ("[00:10.00]I [love] you").
        qsizetype pos = 0;
        while (pos < line.size() && line.at(pos) == QLatin1Char('[')) {
            const qsizetype close = line.indexOf(QLatin1Char(']'), pos);
            if (close < 0)
                break;
            pos = close + 1;
        }
        const QList<qint64> times = timeTagsIn(line.left(pos));
        if (times.isEmpty()) {
            out.headerLines.append(line);
            const auto offset = offsetHeaderPattern().match(line);
            if (offset.hasMatch())
                out.offsetMs = offset.capturedView(1).toLongLong();
            continue;
        }
        QString body = line.mid(pos);
        if (body.contains(QLatin1Char('<')))
            body.remove(wordTimePattern());
        body = body.trimmed();
        if (body.isEmpty()) {
            if (ignoreEmptyLine)
                continue;
            body = QStringLiteral(" ");
        }
        for (qint64 t : times) {
            auto it = indexOf.constFind(t);
            if (it == indexOf.constEnd()) {
                indexOf.insert(t, out.entries.size());
                out.entries.append(LrcEntry{t, {body}});
            } else {
                out.entries[*it].texts.append(body);
            }
        }
    }
    return out;
}

QString formatLrcTimeTag(qint64 ms)
{
    ms = std::max<qint64>(ms, 0);
    const qint64 minutes = ms / 60000;
    const qint64 seconds = (ms / 1000) % 60;
    const qint64 millis = ms % 1000;
    const QString fraction = millis % 10 == 0 ? QStringLiteral("%1").arg(millis / 10, 2, 10, QLatin1Char('0'))
                                              : QStringLiteral("%1").arg(millis, 3, 10, QLatin1Char('0'));
    return QStringLiteral("[%1:%2.%3]")
        .arg(minutes, 2, 10, QLatin1Char('0'))
        .arg(seconds, 2, 10, QLatin1Char('0'))
        .arg(fraction);
}

SplitLyric splitLrcTranslation(const QString &text, bool ignoreEmptyLine)
{
    const ParsedLrc parsed = parseLrc(text, ignoreEmptyLine);
    if (parsed.isEmpty())
        return {text, QString()};

    QStringList mainLines = parsed.headerLines;
    QStringList translationLines;
    for (const LrcEntry &e : parsed.sortedEntries()) {
        const QString tag = formatLrcTimeTag(e.timeMs);
        QString translation;
        if (e.texts.size() >= 3) {
            for (const QString &t : e.texts)
                mainLines.append(tag + t);
        } else if (e.texts.size() == 2) {
            mainLines.append(tag + e.texts.at(0));
            translation = e.texts.at(1);
        } else {
            QString main;
            if (bracketSplit(e.texts.at(0), &main, &translation))
                mainLines.append(tag + main);
            else
                mainLines.append(tag + e.texts.at(0));
        }
        if (!isNullOrBlank(translation))
            translationLines.append(tag + translation);
    }
    return {mainLines.join(QLatin1Char('\n')), translationLines.join(QLatin1Char('\n'))};
}

QString writeCombinedLrc(const QStringList &headerLines, const QList<LrcEntry> &mains,
                         const QHash<qint64, QString> &translations)
{
    QList<LrcEntry> sorted = mains;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const LrcEntry &a, const LrcEntry &b) { return a.timeMs < b.timeMs; });
    QStringList lines = headerLines;
    QSet<qint64> written;
    for (const LrcEntry &e : sorted) {
        const QString tag = formatLrcTimeTag(e.timeMs);
        for (const QString &t : e.texts)
            lines.append(tag + t);
        const auto it = translations.constFind(e.timeMs);
        if (it != translations.constEnd() && !isNullOrBlank(*it) && !written.contains(e.timeMs)) {
            lines.append(tag + *it);
            written.insert(e.timeMs);
        }
    }
    return lines.join(QLatin1Char('\n'));
}

namespace {

// The Latin letters and the non-space characters of a text, the two counts
// latinLetterRatio divides.
struct LetterCount {
    qsizetype letters = 0;
    qsizetype total = 0;

    double ratio() const { return total == 0 ? 0.0 : double(letters) / double(total); }
};

LetterCount letterCount(const QString &text)
{
    LetterCount n;
    for (char32_t c : text.toUcs4()) {
        if (QChar::isSpace(c))
            continue;
        ++n.total;
        if ((c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z'))
            ++n.letters;
    }
    return n;
}

// A line that may hold an original and its translation side by side, cut
// between words: cut k puts words 0..k-1 in the lyric and the rest in the
// translation.
struct Candidate {
    qsizetype entry;
    double score;     // orientation: > 0 Latin first
    QStringList words;
    qsizetype bestCut; // the cut with the largest |diffRatio|, -1 for none
};

// Scores every cut from running sums of the words' counts, so a line costs
// time and memory in proportion to its length (a 32 KB line of single
// letters has 16 000 cuts).
Candidate scoreCuts(qsizetype entry, QStringList words)
{
    QList<LetterCount> prefix(words.size() + 1);
    for (qsizetype w = 0; w < words.size(); ++w) {
        const LetterCount n = letterCount(words.at(w));
        prefix[w + 1] = {prefix[w].letters + n.letters, prefix[w].total + n.total};
    }
    const LetterCount all = prefix.back();
    Candidate c{entry, 0.0, std::move(words), -1};
    // The score is the running maximum: the cut whose |diffRatio| first
    // beats every earlier cut's (starting from 0) gives its signed value.
    double best = 0.0;
    double bestCutValue = -1.0;
    for (qsizetype cut = 0; cut + 1 < prefix.size(); ++cut) {
        const LetterCount lyric = prefix[cut];
        const LetterCount translation{all.letters - lyric.letters, all.total - lyric.total};
        const double diff = lyric.ratio() - translation.ratio();
        if (std::abs(diff) > best) {
            best = std::abs(diff);
            c.score = diff;
        }
        // ">=": among equal values the later cut (the longer lyric) wins.
        if (std::abs(diff) >= bestCutValue) {
            bestCutValue = std::abs(diff);
            c.bestCut = cut;
        }
    }
    return c;
}

} // namespace

double latinLetterRatio(const QString &text)
{
    return letterCount(text).ratio();
}

QString separateLrcTranslation(const QString &text, bool ignoreEmptyLine)
{
    const ParsedLrc parsed = parseLrc(text, ignoreEmptyLine);
    if (parsed.isEmpty())
        return text;

    QList<LrcEntry> mains = parsed.entries;
    QHash<qint64, QString> translations;
    QList<Candidate> candidates;

    for (qsizetype i = 0; i < mains.size(); ++i) {
        LrcEntry &e = mains[i];
        if (e.texts.size() >= 3)
            continue;
        if (e.texts.size() == 2) {
            translations.insert(e.timeMs, e.texts.at(1));
            e.texts = {e.texts.at(0)};
            continue;
        }
        QString main, translation;
        if (bracketSplit(e.texts.at(0), &main, &translation)) {
            e.texts = {main};
            translations.insert(e.timeMs, translation);
            continue;
        }
        candidates.append(scoreCuts(i, e.texts.at(0).split(QLatin1Char(' '))));
    }

    qsizetype latinFirst = 0;
    for (const Candidate &c : candidates)
        latinFirst += c.score > 0 ? 1 : 0;
    const bool majorityLatinFirst = latinFirst > candidates.size() - latinFirst;

    qsizetype unseparated = 0;
    for (const Candidate &c : candidates) {
        const bool takesPart = (c.score >= 0 && majorityLatinFirst) || (c.score < 0 && !majorityLatinFirst);
        QString lyric, translation;
        if (takesPart && c.bestCut >= 0) {
            lyric = c.words.mid(0, c.bestCut).join(QLatin1Char(' '));
            translation = c.words.mid(c.bestCut).join(QLatin1Char(' '));
        }
        if (!isNullOrBlank(lyric) && !isNullOrBlank(translation)) {
            LrcEntry &e = mains[c.entry];
            e.texts = {lyric.trimmed()};
            translations.insert(e.timeMs, translation.trimmed());
        } else {
            ++unseparated;
        }
    }

    if (double(unseparated) / double(parsed.entries.size()) > 0.5)
        return text;
    return writeCombinedLrc(parsed.headerLines, mains, translations);
}

QString shiftLrcTimeTags(const QString &text, qint64 offsetMs)
{
    if (offsetMs == 0)
        return text;
    struct Tag {
        qsizetype start;
        qsizetype length;
        qint64 value;
        qint64 shifted;
    };
    QList<Tag> tags;
    auto it = timeTagPattern().globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        qint64 ms = 0;
        if (readTag(m, &ms))
            tags.append(Tag{m.capturedStart(), m.capturedLength(), ms, 0});
    }
    if (tags.isEmpty())
        return text;

    QList<qsizetype> order(tags.size());
    for (qsizetype i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](qsizetype a, qsizetype b) { return tags[a].value < tags[b].value; });
    // A floor keeps the tags that would fall below zero apart and in order.
    qint64 floor = 0;
    for (qsizetype i : order) {
        qint64 shifted = saturatingSub(tags[i].value, offsetMs);
        if (shifted < floor) {
            shifted = floor;
            ++floor;
        }
        tags[i].shifted = shifted;
    }

    QString out;
    out.reserve(text.size() + tags.size() * 2);
    qsizetype pos = 0;
    for (const Tag &t : tags) {
        out.append(QStringView(text).mid(pos, t.start - pos));
        out.append(formatLrcTimeTag(t.shifted));
        pos = t.start + t.length;
    }
    out.append(QStringView(text).mid(pos));
    return out;
}

} // namespace lumora
