/*
 * Pins down how timed lyric text is parsed, written, split into main text and translation, and
 * shifted in time. Nearly all of it is table-driven: a _data slot lists named rows and the slot of
 * the same name runs one call per row and compares the result. Several tests chain the functions,
 * since the output of one has to be readable by the next without moving a time or losing a header.
 */
#include "lyrics/Lrc.h"

#include <QTest>

using namespace lumora;

namespace {

// "H:[ti:x]|1000=a/b|2000=c": headers, then each entry in map order.
QString dump(const ParsedLrc &p)
{
    // Headers come first whatever their place in the input, while entries keep the parser's order,
    // so a row can check that order. Nothing parsed gives an empty string.
    QStringList parts;
    for (const QString &h : p.headerLines)
        parts.append(QStringLiteral("H:") + h);
    for (const LrcEntry &e : p.entries)
        parts.append(QString::number(e.timeMs) + QLatin1Char('=') + e.texts.join(QLatin1Char('/')));
    return parts.join(QLatin1Char('|'));
}

} // namespace

class TestLrc : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void parse_data()
    {
        QTest::addColumn<QString>("text");
        // When true, a timed line without text is dropped. When false, it is kept with a single
        // space as its text.
        QTest::addColumn<bool>("ignoreEmpty");
        QTest::addColumn<QString>("expected");

        // The number of digits sets the unit of the fraction: .5 is 500 ms, .34 is 340 ms and .034
        // is 34 ms.
        QTest::newRow("two digits are hundredths") << "[00:12.34]Hello" << true << "12340=Hello";
        QTest::newRow("one digit is tenths") << "[00:12.5]Hello" << true << "12500=Hello";
        QTest::newRow("three digits are ms") << "[00:12.340]a\n[00:12.034]b" << true << "12340=a|12034=b";
        // Cut, not rounded: .3456 gives 345 ms, where rounding would give 346.
        QTest::newRow("digits past ms are cut") << "[00:12.3456]a" << true << "12345=a";
        // A second colon works like the dot: 62 seconds plus 03 hundredths is 62030 ms.
        QTest::newRow("colon before fraction") << "[01:02:03]x" << true << "62030=x";
        // Neither field is limited to 59: 75 minutes is 4500000 ms and 75 seconds is 75000 ms.
        QTest::newRow("no upper bound") << "[75:00.00]a\n[00:75.00]b" << true << "4500000=a|75000=b";
        QTest::newRow("several tags on one line")
            << "[00:10.00][00:50.00]Chorus" << true << "10000=Chorus|50000=Chorus";
        QTest::newRow("equal times share an entry")
            << "[00:05.00]Hello\n[00:05.00]你好" << true << "5000=Hello/你好";
        // The parser does not sort. The second text for 20000 joins the entry already there, which
        // stays ahead of 10000.
        QTest::newRow("order of first appearance") << "[00:20.00]b\n[00:10.00]a\n[00:20.00]c" << true
                                                   << "20000=b/c|10000=a";
        QTest::newRow("header lines kept as read")
            << "[ti:Title]\n[00:01.00]a\n[ar:Me]\n[offset:+100]" << true << "H:[ti:Title]|H:[ar:Me]|H:[offset:+100]|1000=a";
        QTest::newRow("header with text after it") << "[tool:x] made by y" << true << "H:[tool:x] made by y";
        QTest::newRow("empty line dropped") << "[00:01.00]\n[00:02.00]   \n[00:03.00]b" << true << "3000=b";
        QTest::newRow("empty line kept as space")
            << "[00:01.00]\n[00:02.00]   \n[00:03.00]b" << false << "1000= |2000= |3000=b";
        QTest::newRow("blank input lines") << "\n\n[00:01.00]a\n\n" << true << "1000=a";
        QTest::newRow("bracket inside text") << "[00:10.00]I [love] you" << true << "10000=I [love] you";
        QTest::newRow("bracket at end of text") << "[00:01.00]Hello [world]" << true << "1000=Hello [world]";
        // Only tags at the start of a line are times; once text has begun, a later tag belongs to
        // it.
        QTest::newRow("tag inside text is text") << "[00:01.00]see [00:02.00]" << true << "1000=see [00:02.00]";
        QTest::newRow("word times are timing, not text")
            << "[00:01.00]<00:01.00>Hel<00:01.50>lo <00:02>world<00:02:50>" << true << "1000=Hello world";
        // Stripping has to recognise a full time. <b> and <1:x> do not qualify and stay in the
        // text.
        QTest::newRow("angle brackets that are no time stay") << "[00:01.00]a <b> <1:x> c" << true
                                                               << "1000=a <b> <1:x> c";
        // Word times are removed before the test for emptiness, so the lone space left over counts
        // as no text.
        QTest::newRow("line of word times only is empty") << "[00:01.00]<00:01.00> <00:02.00>" << true << "";
        QTest::newRow("translation brackets kept") << "[00:05.00]Hello【你好】" << true << "5000=Hello【你好】";
        QTest::newRow("crlf") << "[ti:x]\r\n[00:01.00]a\r\n[00:02.00]\r\n" << true << "H:[ti:x]|1000=a";
        QTest::newRow("cr only (old Mac)") << "[ti:x]\r[00:01.00]a\r[00:02.00]b\r" << true << "H:[ti:x]|1000=a|2000=b";
        // The \n\r after c is two line ends with an empty line between them, and that empty line
        // adds nothing.
        QTest::newRow("mixed line ends") << "[00:01.00]a\r\n[00:02.00]b\r[00:03.00]c\n\r[00:04.00]d" << true
                                         << "1000=a|2000=b|3000=c|4000=d";
        // If the mark stayed in place, the line would not begin with a bracket and would be
        // dropped like plain text.
        QTest::newRow("byte-order mark before a header") << "\uFEFF[ti:x]\n[00:01.00]a" << true << "H:[ti:x]|1000=a";
        QTest::newRow("byte-order mark before a timed line") << "\uFEFF[00:01.00]a" << true << "1000=a";
        QTest::newRow("no fraction") << "[01:02]x\n[00:00]y" << true << "62000=x|0=y";
        QTest::newRow("colon before hundredths") << "[01:02:50]x" << true << "62500=x";
        QTest::newRow("no fraction beside tags with one") << "[00:05][00:06.5]x" << true << "5000=x|6500=x";
        QTest::newRow("crlf empty line kept") << "[00:01.00]a\r\n[00:02.00]\r\n" << false << "1000=a|2000= ";
        QTest::newRow("text trimmed") << "[00:01.00]  a b  " << true << "1000=a b";
        // The opening bracket has to be the first character. One leading space is enough to make a
        // timed line plain, and plain lines are left out.
        QTest::newRow("leading space and plain lines dropped") << "  [00:01.00]x\nplain text" << true << "";
        QTest::newRow("unclosed bracket is a header") << "[00:01.00" << true << "H:[00:01.00";
        // The minutes do not fit a number, so the tag is refused and the line falls into the
        // headers, as other bracketed lines do.
        QTest::newRow("absurd digits are no tag") << "[99999999999999999999:00.00]x" << true
                                                  << "H:[99999999999999999999:00.00]x";
    }
    void parse()
    {
        QFETCH(QString, text);
        QFETCH(bool, ignoreEmpty);
        QFETCH(QString, expected);
        QCOMPARE(dump(parseLrc(text, ignoreEmpty)), expected);
    }

    void fileOffset_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("offset");
        QTest::newRow("none") << "[ti:x]\n[00:01.00]a" << qint64(0);
        QTest::newRow("positive") << "[offset:+500]\n[00:01.00]a" << qint64(500);
        // The name is matched without regard to case, and spaces around the number are allowed.
        QTest::newRow("negative, spaced, upper case") << "[OFFSET: -250 ]\n[00:01.00]a" << qint64(-250);
        QTest::newRow("unsigned") << "[offset:75]\n[00:01.00]a" << qint64(75);
        QTest::newRow("the last one counts") << "[offset:10]\n[offset:20]\n[00:01.00]a" << qint64(20);
        QTest::newRow("not a number") << "[offset:soon]\n[00:01.00]a" << qint64(0);
        // The value reads as a number but is too large to be accepted. It counts as no offset and
        // is not clamped to a limit.
        QTest::newRow("absurd size ignored") << "[offset:99999999999999]\n[00:01.00]a" << qint64(0);
    }
    void fileOffset()
    {
        QFETCH(QString, text);
        QFETCH(qint64, offset);
        const ParsedLrc parsed = parseLrc(text, true);
        QCOMPARE(parsed.offsetMs, offset);
        // The entries keep the times as written.
        QCOMPARE(parsed.entries.first().timeMs, qint64(1000));
    }

    // Rewriting a file keeps its times and its offset header, so the offset
    // is applied once, when the lines are shown.
    void offsetHeaderSurvivesRewriting()
    {
        // Both timed lines sit at 1000 ms, so the second becomes the translation. The input has
        // bare carriage returns, and the output is joined with newlines.
        const QString text = QStringLiteral("[offset:+500]\r[00:01.00]a\r[00:01.00]甲");
        const SplitLyric split = splitLrcTranslation(text, true);
        QCOMPARE(split.main, QStringLiteral("[offset:+500]\n[00:01.00]a"));
        QCOMPARE(split.translation, QStringLiteral("[00:01.00]甲"));
    }

    void format_data()
    {
        // The fraction has two digits when the time is a multiple of 10 ms and three when it is
        // not: 12340 gives .34, but 12034 needs .034, since .03 would lose 4 ms.
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<QString>("tag");
        QTest::newRow("zero") << qint64(0) << "[00:00.00]";
        QTest::newRow("hundredths") << qint64(12340) << "[00:12.34]";
        QTest::newRow("tenths") << qint64(12500) << "[00:12.50]";
        QTest::newRow("ms below 100") << qint64(12034) << "[00:12.034]";
        QTest::newRow("single ms") << qint64(61005) << "[01:01.005]";
        QTest::newRow("last ms of a minute") << qint64(59999) << "[00:59.999]";
        // Minutes run on past 59 and there is no hour field: 3600000 / 60000 is 60.
        QTest::newRow("one hour") << qint64(3600000) << "[60:00.00]";
        QTest::newRow("hundred minutes") << qint64(6000000) << "[100:00.00]";
        // A tag cannot hold a negative time, so anything below zero is written as zero.
        QTest::newRow("negative") << qint64(-5) << "[00:00.00]";
    }
    void format()
    {
        QFETCH(qint64, ms);
        QFETCH(QString, tag);
        QCOMPARE(formatLrcTimeTag(ms), tag);
    }

    void formatReadsBackExactly()
    {
        // A step of 37 shares no factor with 10, so the last digit takes every value and both the
        // two-digit and three-digit forms are read back.
        for (qint64 ms = 0; ms < 400000; ms += 37) {
            const ParsedLrc p = parseLrc(formatLrcTimeTag(ms) + QStringLiteral("x"), true);
            // Also guards the next line: a failed comparison leaves the test before first() is
            // called on an empty list.
            QCOMPARE(p.entries.size(), 1);
            QCOMPARE(p.entries.first().timeMs, ms);
        }
    }

    void split_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ignoreEmpty");
        QTest::addColumn<QString>("main");
        QTest::addColumn<QString>("translation");

        // Without a timed line the input comes back as it was, spaces and all, and is not reduced
        // to nothing.
        QTest::newRow("no tags passes through") << "暂无歌词" << true << "暂无歌词" << "";
        QTest::newRow("only untimed lines") << "  [00:01.00]x\nplain" << true << "  [00:01.00]x\nplain" << "";
        QTest::newRow("two texts") << "[00:05.00]Hello\n[00:05.00]你好" << true << "[00:05.00]Hello"
                                   << "[00:05.00]你好";
        // Only a pair is read as line and translation. With three texts there is no telling which
        // is which, so all stay in the main part.
        QTest::newRow("three texts are all main") << "[00:05.00]a\n[00:05.00]b\n[00:05.00]c" << true
                                                  << "[00:05.00]a\n[00:05.00]b\n[00:05.00]c" << "";
        // The bracketed part is lifted out and what stood on either side is joined: "Hello" and "
        // extra".
        QTest::newRow("bracket keeps text after it")
            << "[00:05.00]Hello【你好】 extra" << true << "[00:05.00]Hello extra" << "[00:05.00]你好";
        // The main text loses the space before the bracket, while the space inside the bracket
        // stays with the translation.
        QTest::newRow("bracket translation untrimmed")
            << "[00:05.00]Hello 【 你好】" << true << "[00:05.00]Hello" << "[00:05.00] 你好";
        QTest::newRow("closing before opening") << "[00:05.00]a】b【c" << true << "[00:05.00]a】b【c" << "";
        // Taking the bracket out would leave no main text, so the line is kept whole.
        QTest::newRow("bracket-only line stays main") << "[00:05.00]【Intro】" << true << "[00:05.00]【Intro】"
                                                      << "";
        QTest::newRow("headers first") << "[00:01.00]a\n[ti:T]" << true << "[ti:T]\n[00:01.00]a" << "";
        QTest::newRow("ascending times") << "[00:20.00]b\n[00:10.00]a" << true << "[00:10.00]a\n[00:20.00]b"
                                         << "";
        // A line with two tags is written once per time, and sorting puts x at 30 s between the
        // two copies.
        QTest::newRow("several tags") << "[00:10.00][00:50.00]La\n[00:30.00]x" << true
                                      << "[00:10.00]La\n[00:30.00]x\n[00:50.00]La" << "";
        QTest::newRow("tags normalised") << "[0:1.5]a\n[00:02.340]b" << true << "[00:01.50]a\n[00:02.34]b" << "";
        QTest::newRow("empty line kept") << "[00:01.00]\n[00:02.00]b" << false << "[00:01.00] \n[00:02.00]b"
                                         << "";
        QTest::newRow("crlf") << "[00:01.00]a\r\n[00:01.00]甲\r\n" << true << "[00:01.00]a" << "[00:01.00]甲";
        // Translations can come from a bracket and from a second line at the same time within one
        // text; both end up in the same output, in time order.
        QTest::newRow("mixed") << "[ti:T]\r\n[00:02.00]b【乙】\n[00:01.00]a\n[00:01.00]甲\n[00:03.00]c" << true
                               << "[ti:T]\n[00:01.00]a\n[00:02.00]b\n[00:03.00]c"
                               << "[00:01.00]甲\n[00:02.00]乙";
    }
    void split()
    {
        QFETCH(QString, text);
        QFETCH(bool, ignoreEmpty);
        QFETCH(QString, main);
        QFETCH(QString, translation);
        const SplitLyric s = splitLrcTranslation(text, ignoreEmpty);
        QCOMPARE(s.main, main);
        QCOMPARE(s.translation, translation);
    }

    void combinedWriteThenSplit()
    {
        const QStringList headers{QStringLiteral("[ti:Song]"), QStringLiteral("[ar:Me]")};
        // Given out of time order on purpose; the writer has to sort them.
        const QList<LrcEntry> mains{{20000, {QStringLiteral("Second")}},
                                    {1005, {QStringLiteral("First")}},
                                    {30000, {QStringLiteral("Third")}}};
        // Keyed by the time of the main line. The blank text at 30000 counts as no translation, so
        // no second line is written for it.
        const QHash<qint64, QString> translations{{1005, QStringLiteral("第一")},
                                                  {20000, QStringLiteral("第二")},
                                                  {30000, QStringLiteral("  ")}};
        const QString combined = writeCombinedLrc(headers, mains, translations);
        QCOMPARE(combined, QStringLiteral("[ti:Song]\n[ar:Me]\n[00:01.005]First\n[00:01.005]第一\n"
                                          "[00:20.00]Second\n[00:20.00]第二\n[00:30.00]Third"));
        const SplitLyric s = splitLrcTranslation(combined, true);
        QCOMPARE(s.main, QStringLiteral("[ti:Song]\n[ar:Me]\n[00:01.005]First\n[00:20.00]Second\n[00:30.00]Third"));
        QCOMPARE(s.translation, QStringLiteral("[00:01.005]第一\n[00:20.00]第二"));
        // Once written, a lyric is a fixed point of parse and write.
        const ParsedLrc p = parseLrc(s.main, true);
        // Parsing and writing again must change nothing, or a file would drift a little with each
        // save.
        QCOMPARE(writeCombinedLrc(p.headerLines, p.entries, {}), s.main);
    }

    void latinRatio_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("ratio");
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("spaces only") << " \t " << 0.0;
        // Spaces are left out of the count: two Latin letters among three characters.
        QTest::newRow("mixed") << "ab 中" << 2.0 / 3.0;
        QTest::newRow("latin") << "Hello World" << 1.0;
        QTest::newRow("cjk") << "你好" << 0.0;
        // A digit is no letter but still counts as a character, giving 1 of 2. In the same way the
        // accented letter below gives 3 of 4.
        QTest::newRow("digits are not letters") << "a1" << 0.5;
        QTest::newRow("accents are not ascii") << "café" << 0.75;
    }
    void latinRatio()
    {
        QFETCH(QString, text);
        QFETCH(double, ratio);
        // QCOMPARE allows doubles a tiny relative difference, so 2/3 need not match to the last
        // bit.
        QCOMPARE(latinLetterRatio(text), ratio);
    }

    void separate_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");

        QTest::newRow("latin first") << "[ti:T]\n[00:01.00]I love you 我爱你\n[00:02.00]Hello world 你好世界\n"
                                        "[00:03.00]Good night 晚安"
                                     << "[ti:T]\n[00:01.00]I love you\n[00:01.00]我爱你\n[00:02.00]Hello world\n"
                                        "[00:02.00]你好世界\n[00:03.00]Good night\n[00:03.00]晚安";
        QTest::newRow("cjk first") << "[00:01.00]我爱你 I love you\n[00:02.00]你好世界 Hello world\n"
                                      "[00:03.00]晚安 Good night"
                                   << "[00:01.00]我爱你\n[00:01.00]I love you\n[00:02.00]你好世界\n"
                                      "[00:02.00]Hello world\n[00:03.00]晚安\n[00:03.00]Good night";
        // The direction is set by the whole text: two lines put Latin first, so the one with
        // Chinese first is left unsplit and not turned round.
        QTest::newRow("minority orientation stays whole")
            << "[00:01.00]I love you 我爱你\n[00:02.00]Hello world 你好世界\n[00:03.00]晚安 Good night"
            << "[00:01.00]I love you\n[00:01.00]我爱你\n[00:02.00]Hello world\n[00:02.00]你好世界\n"
               "[00:03.00]晚安 Good night";
        // Only the first line needs separating. The other two already have a translation, one as a
        // second line and one in brackets, and both are written out as pairs.
        QTest::newRow("existing translations kept")
            << "[00:01.00]I love you 我爱你\n[00:02.00]Hi\n[00:02.00]嗨\n[00:03.00]Yes【是】"
            << "[00:01.00]I love you\n[00:01.00]我爱你\n[00:02.00]Hi\n[00:02.00]嗨\n[00:03.00]Yes\n[00:03.00]是";
        // One line in three can be separated, which is too few, so even that line stays joined and
        // the text is returned as given.
        const QString mostlyPlain = QStringLiteral("[00:01.00]Hello\n[00:02.00]World\n[00:03.00]I love you 我爱你");
        QTest::newRow("mostly unseparable comes back unchanged") << mostlyPlain << mostlyPlain;
        QTest::newRow("no tags") << "just text" << "just text";
    }
    // A 32 KB line of one-letter words has 16 000 cuts, all scored; the
    // cost is measured by bench/lyrics_bench.
    void separateLongLine()
    {
        QStringList words;
        for (int i = 0; i < 8000; ++i)
            words << QStringLiteral("a");
        for (int i = 0; i < 8000; ++i)
            words << QStringLiteral("字");
        const QString line = QStringLiteral("[00:01.00]") + words.join(QLatin1Char(' '));
        const QString out = separateLrcTranslation(line, true);
        // The right cut is the single place where Latin words end and Chinese ones begin, after
        // word 8000. The space at the cut belongs to neither half.
        QCOMPARE(out, QStringLiteral("[00:01.00]") + words.mid(0, 8000).join(QLatin1Char(' '))
                          + QStringLiteral("\n[00:01.00]") + words.mid(8000).join(QLatin1Char(' ')));
    }
    void separate()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(separateLrcTranslation(text, true), expected);
    }

    void shift_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("offset");
        QTest::addColumn<QString>("expected");

        // A positive offset moves tags earlier: 1000 - 500 is 500, while 300 - 500 would be
        // negative and stops at zero.
        QTest::newRow("earlier, first tag floored") << "[00:00.30]a\n[00:01.00]b" << qint64(500)
                                                    << "[00:00.00]a\n[00:00.50]b";
        // The first tag lands on 1500, the old time of the second. Replacing tags by their text
        // would then catch it again and move it to 2000.
        QTest::newRow("later, each tag moves once") << "[00:01.000]a\n[00:01.500]b" << qint64(-500)
                                                    << "[00:01.50]a\n[00:02.00]b";
        // 100 and 200 both fall below zero and become 0 and 1 ms. Had both become 0, the parser
        // would join them into one entry and b would pass for a translation of a.
        QTest::newRow("two below zero stay apart") << "[00:00.10]a\n[00:00.20]b" << qint64(1000)
                                                   << "[00:00.00]a\n[00:00.001]b";
        // The extra millisecond goes to the tag that was later in time, though it stands first in
        // the text: 2000 becomes 1 and 1000 becomes 0.
        QTest::newRow("floor follows time order not position") << "[00:02.00]b\n[00:01.00]a" << qint64(3000)
                                                               << "[00:00.001]b\n[00:00.00]a";
        // A tag inside the text is shifted too, although the parser reads it as text.
        QTest::newRow("inline tag shifted, header untouched")
            << "[ti:x]\n[00:01.00]see [00:02.00]" << qint64(500) << "[ti:x]\n[00:00.50]see [00:01.50]";
        QTest::newRow("several tags on one line") << "[00:10.00][00:50.00]x" << qint64(-1000)
                                                  << "[00:11.00][00:51.00]x";
        // 10000 - 333 is 9667, not a multiple of 10, so the tag is written with three digits.
        QTest::newRow("odd offset writes ms") << "[00:10.00]x" << qint64(333) << "[00:09.667]x";
        // A zero offset returns the text untouched. Rewriting would have turned the tag into
        // [00:01.50].
        QTest::newRow("zero offset unchanged") << "[00:1.5]x" << qint64(0) << "[00:1.5]x";
        QTest::newRow("no tags unchanged") << "No lyrics" << qint64(500) << "No lyrics";
    }
    void shift()
    {
        QFETCH(QString, text);
        QFETCH(qint64, offset);
        QFETCH(QString, expected);
        QCOMPARE(shiftLrcTimeTags(text, offset), expected);
    }

    void shiftThereAndBack()
    {
        // The tags are already in the form the writer produces, and the smallest, 5000 - 1700 =
        // 3300, stays above zero. Either a different form or the floor at zero would keep the text
        // from coming back the same.
        const QString text = QStringLiteral("[ti:x]\n[00:05.00]a\n[00:07.123]b\n[01:00.00][02:00.50]c");
        QCOMPARE(shiftLrcTimeTags(shiftLrcTimeTags(text, 1700), -1700), text);
    }

    void translationLyricsText()
    {
        const TranslationLyrics t{QStringLiteral("I"), QStringLiteral("我"), 1};
        QCOMPARE(t.toString(), QStringLiteral("TranslationLyrics{lyric: I, translation: 我, diffRatio: 1}"));
    }
};

// Only text is handled, so the test runs without a GUI application or a display.
QTEST_GUILESS_MAIN(TestLrc)
#include "tst_lrc.moc"
