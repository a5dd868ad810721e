/*
 * Checks when the poster sends a lyric line to the player and what the sent record holds. The
 * tests put a track in a fake player, feed playback positions to the poster and read the records
 * the player collected. The poster holds the line it last posted and compares against it, so the
 * order of the positions matters as much as their values. Options are read through a callback, so
 * a test can change them between two positions.
 */
#include "lyrics/Lrc.h"
#include "lyrics/LyricLinePoster.h"
#include "lyrics/LyricPlayerPort.h"
#include "support/LyricsFakePlayer.h"

#include <QTest>

using namespace lumora;

namespace {

using FakePlayer = test::LyricsFakePlayer;

// The lyric is parsed here once, so a test that changes it later has to set parsedLyrics itself.
// With ignoreEmpty false, a time tag without text stays as a line and takes up an index. Artist
// and album stay unset, which the ending-tip rows rely on.
PlayableTrack trackWith(const QString &id, const QString &lrc, bool ignoreEmpty = true)
{
    PlayableTrack t;
    t.id = id;
    t.title = QStringLiteral("Song");
    t.lyricText = lrc;
    t.parsedLyrics = splitLrcTranslation(lrc, ignoreEmpty).toPair();
    return t;
}

PositionInfo ms(qint64 v)
{
    PositionInfo p;
    p.position = std::chrono::milliseconds(v);
    return p;
}

// Four rows but three lines: the second row at 00:01.00 becomes the translation of the first, so
// a, b and c have indexes 0, 1 and 2.
const QString kThree = QStringLiteral("[00:01.00]a\n[00:01.00]甲\n[00:02.00]b\n[00:03.00]c");

} // namespace

class TestLyricLinePoster : public QObject {
    Q_OBJECT

    FakePlayer *player = nullptr;
    LyricLinePoster *poster = nullptr;
    LyricLineOptions options;

private Q_SLOTS:
    void init()
    {
        options = {};
        player = new FakePlayer;
        poster = new LyricLinePoster(*player, [this] { return options; });
    }
    void cleanup()
    {
        // The poster was built on *player, so it goes first.
        delete poster;
        delete player;
    }

    void postsOnlyOnAChangeOfLine()
    {
        player->track = trackWith(QStringLiteral("s1"), kThree);
        // Eight positions, three posts. The four up to 1999 give a single post for index 0, 2000
        // already belongs to b because a line begins exactly at its tag, and 9000 is still on c.
        for (qint64 p : {500, 700, 1500, 1999, 2000, 2500, 3100, 9000})
            poster->postLyricLineForPosition(ms(p));
        QCOMPARE(player->posted.size(), 3);
        const CurrentLyricLine first = *player->posted.at(0);
        QCOMPARE(first.index, 0);
        QCOMPARE(first.songId, QStringLiteral("s1"));
        QCOMPARE(first.text, std::optional<QString>(QStringLiteral("a")));
        QCOMPARE(first.translation, std::optional<QString>(QStringLiteral("甲")));
        QCOMPARE(first.secondText, std::optional<QString>(QStringLiteral("b")));
        QVERIFY(!first.previousText);
        const CurrentLyricLine second = *player->posted.at(1);
        QCOMPARE(second.index, 1);
        QCOMPARE(second.previousText, std::optional<QString>(QStringLiteral("a")));
        QCOMPARE(second.secondText, std::optional<QString>(QStringLiteral("c")));
        QVERIFY(!second.translation);
        const CurrentLyricLine last = *player->posted.at(2);
        QCOMPARE(last.index, 2);
        QCOMPARE(last.secondText, std::optional<QString>(QStringLiteral("(End)")));
    }

    void positionZeroPostsTheNoLineRecordOnce()
    {
        player->track = trackWith(QStringLiteral("s1"), kThree);
        poster->postLyricLineForPosition(ms(1500));
        // Position zero drops the held line and posts a default record; the second zero finds
        // nothing held and posts nothing.
        poster->postLyricLineForPosition(ms(0));
        poster->postLyricLineForPosition(ms(0));
        QCOMPARE(player->posted.size(), 2);
        QCOMPARE(*player->posted.at(1), CurrentLyricLine{});
        QVERIFY(!poster->heldLyricLine());
        // The next line after the reset is posted again.
        poster->postLyricLineForPosition(ms(1500));
        QCOMPARE(player->posted.size(), 3);
    }

    void trackWithoutLyricsClearsOnce()
    {
        player->track = trackWith(QStringLiteral("s1"), kThree);
        poster->postLyricLineForPosition(ms(1500));
        // Text without time tags gives no lines, so the held line of s1 is cleared by one default
        // record.
        player->track = trackWith(QStringLiteral("s2"), QStringLiteral("No lyrics"));
        poster->postLyricLineForPosition(ms(1500));
        poster->postLyricLineForPosition(ms(1600));
        QCOMPARE(player->posted.size(), 2);
        QCOMPARE(player->posted.at(1)->index, -1);
        QVERIFY(player->posted.at(1)->songId.isEmpty());
    }

    void noTrackPostsNoLine()
    {
        // No track was set, so an empty optional is posted. That differs from the record with
        // index -1 sent for a track without lyrics.
        poster->postLyricLineForPosition(ms(1500));
        QCOMPARE(player->posted.size(), 1);
        QVERIFY(!player->posted.first().has_value());
    }

    void nextSongAtTheSameIndexPostsWithNothingCarriedOver()
    {
        // Both songs are at index 1 at 2500 ms, so comparing indexes alone would miss the change
        // of song.
        player->track = trackWith(QStringLiteral("s1"), kThree);
        poster->postLyricLineForPosition(ms(2500));
        // The second song starts on an empty line: nothing of song one may show.
        player->track = trackWith(QStringLiteral("s2"), QStringLiteral("[00:00.50]x\n[00:02.00]\n[00:04.00]y"), false);
        poster->postLyricLineForPosition(ms(2500));
        QCOMPARE(player->posted.size(), 2);
        const CurrentLyricLine l = *player->posted.at(1);
        QCOMPARE(l.index, 1);
        QCOMPARE(l.songId, QStringLiteral("s2"));
        QVERIFY(!l.text);
        QVERIFY(!l.translation);
        // Taken from the new song's own lines, so it is filled although no line of s2 was posted
        // before.
        QCOMPARE(l.previousText, std::optional<QString>(QStringLiteral("x")));
        QCOMPARE(l.secondText, std::optional<QString>(QStringLiteral("y")));
    }

    void blankLineKeepsTheLastSungText()
    {
        player->track = trackWith(QStringLiteral("s1"), QStringLiteral("[00:01.00]a\n[00:01.00]甲\n[00:02.00]\n[00:03.00]c"),
                                  false);
        poster->postLyricLineForPosition(ms(1500));
        poster->postLyricLineForPosition(ms(2500));
        QCOMPARE(player->posted.size(), 2);
        const CurrentLyricLine l = *player->posted.at(1);
        QCOMPARE(l.index, 1);
        QCOMPARE(l.text, std::optional<QString>(QStringLiteral("a")));
        QCOMPARE(l.translation, std::optional<QString>(QStringLiteral("甲")));
        QCOMPARE(l.secondText, std::optional<QString>(QStringLiteral("c")));
        QCOMPARE(l.previousText, std::optional<QString>(QStringLiteral("a")));
    }

    void lyricChangeResetsTheHeldLine()
    {
        player->track = trackWith(QStringLiteral("s1"), kThree);
        poster->postLyricLineForPosition(ms(1500));
        // The user picks another lyric for the same song: same index, new text.
        player->track->parsedLyrics = splitLrcTranslation(QStringLiteral("[00:01.00]new\n[00:05.00]z"), true).toPair();
        poster->postLyricLineForPosition(ms(1600));
        QCOMPARE(player->posted.size(), 2);
        QCOMPARE(player->posted.at(1)->text, std::optional<QString>(QStringLiteral("new")));
        QVERIFY(!player->posted.at(1)->translation);
        QCOMPARE(player->posted.at(1)->secondText, std::optional<QString>(QStringLiteral("z")));
        // The "prefer translation" setting changes: posted again at once.
        options.preferTranslationLyricBar = true;
        poster->postLyricLineForPosition(ms(1700));
        // The index and lyric are unchanged; the new option value alone causes this post.
        QCOMPARE(player->posted.size(), 3);
    }

    void preferTranslationEvenOnTheLastLine()
    {
        options.preferTranslationLyricBar = true;
        player->track = trackWith(QStringLiteral("s1"), QStringLiteral("[00:01.00]a\n[00:02.00]b\n[00:02.00]乙"));
        poster->postLyricLineForPosition(ms(1500));
        QCOMPARE(player->posted.last()->secondText, std::optional<QString>(QStringLiteral("b")));
        poster->postLyricLineForPosition(ms(2500));
        // b is the last line, where the ending tip would otherwise stand; its translation takes
        // precedence.
        QCOMPARE(player->posted.last()->secondText, std::optional<QString>(QStringLiteral("乙")));
    }

    void endingTips_data()
    {
        QTest::addColumn<QString>("tmpl");
        // Tells an option that was never set from one set to blanks; both must give the default
        // tip.
        QTest::addColumn<bool>("set");
        QTest::addColumn<QString>("expected");
        QTest::newRow("default") << "" << false << "(End)";
        QTest::newRow("blank template") << "  " << true << "(End)";
        // The title is the "Song" set by trackWith, the unset artist becomes 无, and the filled
        // template is put in parentheses.
        QTest::newRow("missing artist") << "{nTitle} - {nArtist}" << true << "(Song - 无)";
        QTest::newRow("every placeholder twice") << "{nAlbum}/{nTitle}/{nTitle}" << true << "(无/Song/Song)";
    }
    void endingTips()
    {
        QFETCH(QString, tmpl);
        QFETCH(bool, set);
        QFETCH(QString, expected);
        if (set)
            options.lyricEndingTips = tmpl;
        // With a single line, the first line is also the last, so secondText holds the tip.
        player->track = trackWith(QStringLiteral("s1"), QStringLiteral("[00:01.00]only"));
        poster->postLyricLineForPosition(ms(1500));
        QCOMPARE(player->posted.last()->secondText, std::optional<QString>(expected));
    }

    void offsetShowsLinesEarlier()
    {
        player->track = trackWith(QStringLiteral("s1"), QStringLiteral("[00:05.00]a\n[00:10.00]b"));
        player->track->lyricOffset = 500;
        // The offset is added to the position: 9499 + 500 = 9999 falls just short of the tag at
        // 10000, while 9500 + 500 reaches it.
        poster->postLyricLineForPosition(ms(9499));
        QCOMPARE(player->posted.last()->index, 0);
        poster->postLyricLineForPosition(ms(9500));
        QCOMPARE(player->posted.last()->index, 1);
        // A large negative offset looks up position 0, never below.
        player->track->lyricOffset = -60000;
        // 9500 - 60000 = -50500 is raised to 0. That lies before the first tag at 5 s and still
        // gives index 0; it does not clear the line as a player position of zero does.
        poster->postLyricLineForPosition(ms(9500));
        QCOMPARE(player->posted.last()->index, 0);
    }

    void audioInfoStopsAfterTheSong()
    {
        PlayableTrack t;
        t.id = QStringLiteral("next");
        // The player receives the info on each call, but a stop needs both stopAfterSong and a
        // track: the first call lacks the flag, the second the track.
        poster->postAudioInfoEvent(t);
        QCOMPARE(player->stops, 0);
        player->stopAfterSong = true;
        poster->postAudioInfoEvent(std::nullopt);
        QCOMPARE(player->stops, 0);
        poster->postAudioInfoEvent(t);
        QCOMPARE(player->stops, 1);
        QCOMPARE(player->audioInfos, (QStringList{QStringLiteral("next"), QString(), QStringLiteral("next")}));
    }
};

QTEST_GUILESS_MAIN(TestLyricLinePoster)
#include "tst_lyriclineposter.moc"
