/*
 * Checks how lyric text becomes timed lines, and which line belongs to a playback position. Most
 * cases build a LyricModel from main and translation text and read its lines back; lineAt() is
 * driven by a table of positions. The builder functions are covered for an absent lyric, a split
 * lyric and the built-in sample.
 */
#include "lyrics/LyricModel.h"

#include <QTest>

using namespace lumora;

class TestLyricModel : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void lineAt_data()
    {
        // Streamed values must have exactly the column's type, hence the qint64(...) around each
        // position. Plain string literals are turned into QString by QTest.
        QTest::addColumn<QString>("main");
        QTest::addColumn<qint64>("position");
        QTest::addColumn<int>("index");
        const QString three = QStringLiteral("[00:01.00]a\n[00:02.00]b\n[00:03.50]c");
        QTest::newRow("before the first line") << three << qint64(500) << 0;
        QTest::newRow("start of a line") << three << qint64(1000) << 0;
        QTest::newRow("just before the next") << three << qint64(1999) << 0;
        QTest::newRow("second line") << three << qint64(2000) << 1;
        QTest::newRow("last line") << three << qint64(3500) << 2;
        QTest::newRow("far beyond the end") << three << qint64(999999) << 2;
        // With no timed lines the answer depends on the position: 10 gives -1, while 0 still gives
        // 0. A caller therefore can't take 0 as proof that a line exists.
        QTest::newRow("no lines, position above 0") << "No lyrics" << qint64(10) << -1;
        QTest::newRow("no lines, position 0") << "No lyrics" << qint64(0) << 0;
        QTest::newRow("unsorted text") << "[00:03.00]c\n[00:01.00]a" << qint64(1500) << 0;
        QTest::newRow("shared start: the later text holds it")
            << "[00:01.00]a\n[00:01.00]b\n[00:01.00]c\n[00:02.00]d" << qint64(1200) << 2;
    }
    void lineAt()
    {
        QFETCH(QString, main);
        QFETCH(qint64, position);
        QFETCH(int, index);
        QCOMPARE(LyricModel(main, QString()).lineAt(position), index);
    }

    void linesCarryTranslationsAndEnds()
    {
        // The [ti:x] tag yields no line, and the translation at 9 s is dropped because no main
        // line starts there. A line ends where the next one starts, so "a" runs from 1000 to 2000
        // ms.
        const LyricModel m(QStringLiteral("[ti:x]\n[00:01.00]a\n[00:02.00] \n[00:03.00]c"),
                           QStringLiteral("[00:01.00]甲\n[00:03.00]丙\n[00:09.00]orphan"));
        QCOMPARE(m.size(), 3);
        QCOMPARE(m.lines().at(0).text, QStringLiteral("a"));
        QCOMPARE(m.lines().at(0).translation, std::optional<QString>(QStringLiteral("甲")));
        QCOMPARE(m.lines().at(0).endMs, qint64(2000));
        QCOMPARE(m.lines().at(1).text, QStringLiteral(" ")); // a kept empty line stays a line
        QVERIFY(!m.lines().at(1).translation);
        QCOMPARE(m.lines().at(2).translation, std::optional<QString>(QStringLiteral("丙")));
    }

    // "[offset:+N]" shows every line N ms sooner (never before 0), on top of
    // whatever shift the text's tags already carry; translations still pair.
    void fileOffsetMovesTheShownLines()
    {
        // 200 - 500 would be -300, so the first start is clamped to 0; 2000 - 500 gives 1500. The
        // translation text has no offset tag, yet its 2000 ms line still pairs with the main line
        // now shown at 1500.
        const LyricModel sooner(QStringLiteral("[offset:+500]\n[00:00.20]a\n[00:02.00]b"),
                                QStringLiteral("[00:02.00]乙"));
        QCOMPARE(sooner.lines().at(0).startMs, qint64(0));
        QCOMPARE(sooner.lines().at(1).startMs, qint64(1500));
        QCOMPARE(sooner.lines().at(1).translation, std::optional<QString>(QStringLiteral("乙")));
        QCOMPARE(sooner.lines().at(0).endMs, qint64(1500));
        const LyricModel later(QStringLiteral("[offset:-300]\n[00:01.00]a"), QString());
        QCOMPARE(later.lines().at(0).startMs, qint64(1300));
    }

    void builtFromNothing()
    {
        QVERIFY(buildLyricModel(std::optional<SplitLyric>()).isEmpty());
        QCOMPARE(buildLyricModel(std::optional<SplitLyric>()).lineAt(5), -1);
        // Two texts on one timestamp are split into main and translation, so the model built from
        // the pair holds one line, not two.
        const auto split = splitLrcTranslation(QStringLiteral("[00:01.00]a\n[00:01.00]甲"), true);
        const LyricModel m = buildLyricModel(std::optional<std::pair<QString, QString>>(split.toPair()));
        QCOMPARE(m.size(), 1);
        QCOMPARE(m.lines().first().translation, std::optional<QString>(QStringLiteral("甲")));
    }

    void sample()
    {
        // The sample's lines start one second apart from 0, so 2500 ms falls in the line that
        // starts at 2000, index 2.
        const LyricModel m = sampleLyricModel();
        QCOMPARE(m.size(), 6);
        for (int i = 0; i < 6; ++i) {
            QCOMPARE(m.lines().at(i).startMs, qint64(i * 1000));
            QVERIFY(m.lines().at(i).translation.has_value());
        }
        QCOMPARE(m.lineAt(2500), 2);
    }
};

QTEST_GUILESS_MAIN(TestLyricModel)
#include "tst_lyricmodel.moc"
