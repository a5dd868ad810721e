/*
 * Checks the panel that shifts lyric timing for the playing track. Its buttons change the fake
 * player's live track at once, and LyricLinePoster picks the current line from that same track;
 * the database row changes when saveAndClose() is awaited. The tests use a real database in a
 * temporary directory, so saved rows are read back through the queries, while copied text lands in
 * a list instead of the clipboard. A positive offset shows lines sooner, a negative one later.
 */
#include "core/db/Database.h"
#include "core/db/LocalLibraryQueries.h"
#include "lyrics/Lrc.h"
#include "lyrics/LocalLibraryLyricStore.h"
#include "lyrics/LyricLinePoster.h"
#include "lyrics/LyricOffsetPanel.h"
#include "lyrics/LyricPlayerPort.h"
#include "playback/PlayableTrack.h"
#include "support/LyricsFakePlayer.h"
#include "support/LyricSongRow.h"
#include "support/TempAppDir.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace lumora;
using namespace std::chrono_literals;

class TestLyricOffsetPanel : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TempAppDir> dir;
    // These three build on one another: the queries work on the database and the store on the
    // queries. init() creates them in that order and cleanup() releases them in reverse.
    std::unique_ptr<Database> db;
    std::unique_ptr<LocalLibraryQueries> queries;
    std::unique_ptr<LocalLibraryLyricStore> store;
    test::LyricsFakePlayer player;
    QStringList copied;

    // Dereferences the optional track, so it may be called only while player.track holds a value;
    // tests that reset the track must not use it afterwards.
    PlayableTrack &track() { return *player.track; }
    LyricOffsetPanel::Dependencies deps()
    {
        // The panel gets pointers to this fixture's player and store, and the copy callback writes
        // to the fixture's list, so a panel must not outlive the test function that made it.
        return {&player, store.get(), [this](const QString &text) { copied << text; }};
    }

private Q_SLOTS:
    void init()
    {
        dir = std::make_unique<test::TempAppDir>();
        db = std::make_unique<Database>(dir->paths().supportDir);
        QVERIFY(db->open().ok());
        queries = std::make_unique<LocalLibraryQueries>(*db);
        store = std::make_unique<LocalLibraryLyricStore>(*queries);
        player = test::LyricsFakePlayer{};
        player.track = PlayableTrack{};
        // The same id is used for the song rows below. Without it the panel's save and copy would
        // find no song for the track.
        player.track->id = QStringLiteral("s1");
        copied.clear();
    }
    // Runs after each test function and data row, which gives the next one an empty database in a
    // new directory. The directory goes last because the database lives in it.
    void cleanup()
    {
        store.reset();
        queries.reset();
        db.reset();
        dir.reset();
    }

    void label_data()
    {
        QTest::addColumn<qint64>("offset");
        QTest::addColumn<QString>("label");
        // The label keeps at least one decimal and goes up to three, dropping further trailing
        // zeros: 2000 ms is "2.0s", 1250 is "1.25s" and -7 is "-0.007s".
        QTest::newRow("zero") << qint64(0) << "0.0s";
        QTest::newRow("half") << qint64(500) << "0.5s";
        QTest::newRow("whole") << qint64(2000) << "2.0s";
        QTest::newRow("negative") << qint64(-1500) << "-1.5s";
        QTest::newRow("finer") << qint64(1250) << "1.25s";
        QTest::newRow("ms") << qint64(-7) << "-0.007s";
    }
    void label()
    {
        QFETCH(qint64, offset);
        QFETCH(QString, label);
        QCOMPARE(LyricOffsetPanel::offsetLabel(offset), label);
    }

    void startsFromTheLiveOffset()
    {
        // The panel takes its starting value from the track when it is constructed, and falls back
        // to 0 when there is no track.
        track().lyricOffset = 1500;
        QCOMPARE(LyricOffsetPanel(deps()).offset(), qint64(1500));
        player.track.reset();
        LyricOffsetPanel withoutTrack(deps());
        QCOMPARE(withoutTrack.offset(), qint64(0));
        QVERIFY(!withoutTrack.isVisible());
        // Without a track the buttons still move the panel's own value.
        withoutTrack.lower();
        QCOMPARE(withoutTrack.labelText(), QStringLiteral("-0.5s"));
    }

    void buttonsMoveTheLiveOffsetAndTheCurrentLine()
    {
        // Line "b" starts at 10000 ms. With the offset raised to 1000 it becomes current at 9000:
        // 8999 + 1000 = 9999 still gives index 0, while 9000 + 1000 = 10000 gives index 1.
        track().parsedLyrics = splitLrcTranslation(QStringLiteral("[00:05.00]a\n[00:10.00]b"), true).toPair();
        LyricLinePoster poster(player, [] { return LyricLineOptions{}; });
        LyricOffsetPanel panel(deps());
        QSignalSpy changes(&panel, &LyricOffsetPanel::offsetChanged);

        // One press moves the offset by 500 ms, writes it to the live track and emits
        // offsetChanged once.
        panel.raise();
        panel.raise();
        QCOMPARE(panel.labelText(), QStringLiteral("1.0s"));
        QCOMPARE(track().lyricOffset, qint64(1000));
        QCOMPARE(changes.size(), 2);
        poster.postLyricLineForPosition(PositionInfo{8999ms, {}, {}});
        QCOMPARE(player.posted.last()->index, 0);
        poster.postLyricLineForPosition(PositionInfo{9000ms, {}, {}});
        QCOMPARE(player.posted.last()->index, 1);

        panel.lower();
        QCOMPARE(track().lyricOffset, qint64(500));
        panel.reset();
        QCOMPARE(panel.labelText(), QStringLiteral("0.0s"));
        QCOMPARE(track().lyricOffset, qint64(0));

        // The page follows a new track without writing to it.
        panel.setOffset(300);
        QCOMPARE(track().lyricOffset, qint64(0));
    }

    void saveWritesTheRowAndKeepsItsOtherColumns()
    {
        // The row is filled with a lyric and a file path first, so that a save which wrote a fresh
        // row with just the offset would show up as lost columns.
        QVERIFY(queries->saveSong(test::lyricSongRow(QStringLiteral("s1"))) >= 0);
        LocalSongInfo info(QStringLiteral("s1"));
        info.savedLyrics = QStringLiteral("[00:01.00]mine");
        info.cachedFilePath = QStringLiteral("s1.mp3");
        QVERIFY(queries->saveLocalSongInfo(info));

        LyricOffsetPanel panel(deps());
        panel.setVisible(true);
        panel.lower();
        QCoro::waitFor(panel.saveAndClose());
        QVERIFY(!panel.isVisible());
        const auto stored = queries->loadLocalSongInfo(QStringLiteral("s1"));
        QVERIFY(stored);
        QCOMPARE(stored->lyricOffset, std::optional<qint64>(-500));
        QCOMPARE(stored->savedLyrics, std::optional<QString>(QStringLiteral("[00:01.00]mine")));
        QCOMPARE(stored->cachedFilePath, std::optional<QString>(QStringLiteral("s1.mp3")));
    }

    void saveCreatesAMissingRow()
    {
        QVERIFY(queries->saveSong(test::lyricSongRow(QStringLiteral("s1"))) >= 0);
        // Confirms the starting point: the song exists but has no local row. The save has to
        // create one, and the offset must then also be reachable through the song's localInfo.
        QVERIFY(!queries->loadLocalSongInfo(QStringLiteral("s1")));
        LyricOffsetPanel panel(deps());
        panel.raise();
        QCoro::waitFor(panel.saveAndClose());
        QCOMPARE(queries->loadLocalSongInfo(QStringLiteral("s1"))->lyricOffset, std::optional<qint64>(500));
        QCOMPARE(queries->loadSongById(QStringLiteral("s1"))->localInfo->lyricOffset, std::optional<qint64>(500));
    }

    void saveWithoutTrackOnlyCloses()
    {
        player.track.reset();
        LyricOffsetPanel panel(deps());
        panel.setVisible(true);
        QCoro::waitFor(panel.saveAndClose());
        QVERIFY(!panel.isVisible());
    }

    void copyShiftsTheSavedLyric()
    {
        // The song has its own lyric as well, so the result also proves that the saved lyric takes
        // precedence.
        QVERIFY(queries->saveSong(test::lyricSongRow(QStringLiteral("s1"), QStringLiteral("[00:09.00]server"))) >= 0);
        LocalSongInfo info(QStringLiteral("s1"));
        info.savedLyrics = QStringLiteral("[ti:x]\n[00:00.30]a\n[00:01.00]b");
        QVERIFY(queries->saveLocalSongInfo(info));
        LyricOffsetPanel panel(deps());
        panel.setVisible(true);
        panel.raise();
        QCoro::waitFor(panel.copyShiftedLyrics());
        QVERIFY(!panel.isVisible());
        // An offset of +500 is taken off each timestamp: 1.00 s becomes 0.50, and 0.30 s would be
        // negative and stops at 0.00. The title tag has no time and is copied unchanged.
        QCOMPARE(copied, QStringList{QStringLiteral("[ti:x]\n[00:00.00]a\n[00:00.50]b")});
    }

    void copyFallsBackToTheSongLyric()
    {
        QVERIFY(queries->saveSong(test::lyricSongRow(QStringLiteral("s1"), QStringLiteral("[00:09.00]server"))) >= 0);
        LyricOffsetPanel panel(deps());
        // Lowering gives -500, which moves the copied line later, from 9.00 to 9.50 s. There is no
        // local row here, so the song's own lyric is used.
        panel.lower();
        QCoro::waitFor(panel.copyShiftedLyrics());
        QCOMPARE(copied, QStringList{QStringLiteral("[00:09.50]server")});
    }

    void copyDoesNothingForBlankOrMissing()
    {
        // Two cases leave the copy list untouched: a lyric made of spaces, then a track id the
        // database doesn't know.
        QVERIFY(queries->saveSong(test::lyricSongRow(QStringLiteral("s1"), QStringLiteral("   "))) >= 0);
        LyricOffsetPanel panel(deps());
        QCoro::waitFor(panel.copyShiftedLyrics());
        track().id = QStringLiteral("missing");
        QCoro::waitFor(panel.copyShiftedLyrics());
        QVERIFY(copied.isEmpty());
    }

    void seekNeverGoesBeforeTheStart()
    {
        // Seeking to a line inverts the shift used for display: a line at 10000 ms with offset 500
        // is current from 9500. For 300 - 1000 the result is held at 0.
        QCOMPARE(lyricSeekPositionMs(10000, 500), qint64(9500));
        QCOMPARE(lyricSeekPositionMs(10000, -500), qint64(10500));
        QCOMPARE(lyricSeekPositionMs(300, 1000), qint64(0));
    }
};

QTEST_GUILESS_MAIN(TestLyricOffsetPanel)
#include "tst_lyricoffsetpanel.moc"
