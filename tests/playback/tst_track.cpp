// A track from its song record, its stream quality, stream address and cache file.
#include "PlaybackFixture.h"
#include "playback/PlayableTrack.h"
#include "playback/StreamContext.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace lumora;
using namespace lumora::test;

// Turns song records into playable tracks and checks what those tracks then answer: copied fields,
// stream quality, stream address and cache path. The tests share two helpers: context() builds the
// settings a track is asked with, and cached() names a file in the cache folder. touch() puts real
// files on disk, because the cache path depends on which files exist. The table-driven tests pair
// a "_data" slot with the slot of the same name, which runs once for each row.
class TrackTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TempAppDir> m_dir;

    // The defaults describe wifi at origin quality with mp3 as the transcoding format, so a test
    // passes only what it varies. The folders come from m_dir, which init() must have filled
    // first.
    StreamContext context(NetworkKind network = NetworkKind::wifi, AudioQuality wifi = AudioQuality::origin,
                          AudioQuality mobile = AudioQuality::standard, const QString &format = QStringLiteral("mp3"))
    {
        StreamContext c;
        c.musicFolder = m_dir->paths().musicFolder;
        c.audioCacheFolder = m_dir->paths().audioCacheFolder;
        c.wifiQuality = wifi;
        c.mobileQuality = mobile;
        c.transcodeFormat = format;
        c.network = network;
        // The address spells out the id and the chosen quality, so comparing one string shows both
        // which track and which quality were asked for.
        c.streamUrlFor = [](const QString &id, AudioQuality q) {
            return QStringLiteral("http://server/stream?id=%1&q=%2").arg(id, enumName(q));
        };
        return c;
    }
    // Creates the missing parent folders first, as "Album/Title.flac" needs one. A failed QVERIFY
    // here records the failure but returns only from this helper, not from the test that called
    // it.
    void touch(const QString &path)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    QString cached(const QString &name) const { return QDir(m_dir->paths().audioCacheFolder).filePath(name); }

private Q_SLOTS:
    // Runs before each data row as well as each plain test, so a file touched for one cachePath
    // row cannot decide the result of the next.
    void init() { m_dir = std::make_unique<TempAppDir>(); }

    void fromSong()
    {
        Song s = makeSong("s1", 215, "flac");
        s.year = 2001;
        s.starred = QDateTime::currentDateTimeUtc();
        s.lyric = QStringLiteral("server lyric");
        s.path = QStringLiteral("a/b.flac");
        s.albumGain = -3.5;
        s.localInfo = LocalSongInfo(QStringLiteral("s1"));
        // Both lyrics are set and differ, so the check on lyricText below shows that the locally
        // saved one wins over the server's.
        s.localInfo->savedLyrics = QStringLiteral("saved lyric");
        s.localInfo->cachedFilePath = QStringLiteral("Title.flac");
        const PlayableTrack t = PlayableTrack::fromSong(s);
        QCOMPARE(t.id, QStringLiteral("s1"));
        QCOMPARE(t.durationSeconds, 215);
        QCOMPARE(t.suffix, QStringLiteral("flac"));
        QCOMPARE(t.year, 2001);
        QVERIFY(t.starred);
        QCOMPARE(t.lyricText, std::optional<QString>("saved lyric"));
        QCOMPARE(t.path, QStringLiteral("a/b.flac"));
        QCOMPARE(t.cachedFilePath, std::optional<QString>("Title.flac"));
        QCOMPARE(t.albumGain, -3.5);
        QVERIFY(t.coverImage.isNull() && !t.parsedLyrics);

        // A song with hardly anything set: the suffix falls back to mp3, while year and starred
        // must stay empty instead of turning into a value such as 0.
        Song bare;
        bare.id = QStringLiteral("b");
        bare.lyric = QStringLiteral("from server");
        bare.localInfo = LocalSongInfo(QStringLiteral("b"));
        bare.localInfo->savedLyrics = QStringLiteral("   ");
        const PlayableTrack d = PlayableTrack::fromSong(bare);
        QCOMPARE(d.suffix, QStringLiteral("mp3"));
        QVERIFY(!d.year); // unknown stays unknown
        QVERIFY(!d.starred);
        QCOMPARE(d.lyricText, std::optional<QString>("from server")); // a blank saved lyric does not count
    }

    void quality_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<int>("network");
        QTest::addColumn<int>("wifi");
        QTest::addColumn<int>("mobile");
        QTest::addColumn<int>("expected");
        QTest::newRow("flac on wifi at origin") << "flac" << int(NetworkKind::wifi) << int(AudioQuality::origin)
                                                << int(AudioQuality::standard) << int(AudioQuality::origin);
        // The expected standard matches neither setting (origin on wifi, low on mobile), so it can
        // only come from the rule that replaces origin for this suffix.
        QTest::newRow("ape at origin is transcoded") << "ape" << int(NetworkKind::wifi) << int(AudioQuality::origin)
                                                     << int(AudioQuality::low) << int(AudioQuality::standard);
        QTest::newRow("dsf at origin is transcoded") << "dsf" << int(NetworkKind::ethernet) << int(AudioQuality::origin)
                                                     << int(AudioQuality::low) << int(AudioQuality::standard);
        // The mobile setting is low, yet origin is expected: m4a is exempt from it, while the mp3
        // row below, with the same settings, goes down to low.
        QTest::newRow("m4a on mobile stays origin") << "m4a" << int(NetworkKind::mobile) << int(AudioQuality::origin)
                                                    << int(AudioQuality::low) << int(AudioQuality::origin);
        QTest::newRow("mp3 on mobile") << "mp3" << int(NetworkKind::mobile) << int(AudioQuality::origin)
                                       << int(AudioQuality::low) << int(AudioQuality::low);
        // Only origin is replaced for ape; a setting that already transcodes, here high, is kept
        // as it is.
        QTest::newRow("ape at high") << "ape" << int(NetworkKind::wifi) << int(AudioQuality::high)
                                     << int(AudioQuality::low) << int(AudioQuality::high);
    }
    void quality()
    {
        QFETCH(QString, suffix);
        QFETCH(int, network);
        QFETCH(int, wifi);
        QFETCH(int, mobile);
        QFETCH(int, expected);
        PlayableTrack t;
        t.id = QStringLiteral("1");
        t.suffix = suffix;
        const StreamContext c = context(NetworkKind(network), AudioQuality(wifi), AudioQuality(mobile));
        QCOMPARE(int(chooseStreamQuality(t, suffix, c)), expected);
        // The address has to carry the same quality that chooseStreamQuality() gave, so the two
        // cannot drift apart.
        QCOMPARE(t.streamUrl(c), QStringLiteral("http://server/stream?id=1&q=%1").arg(enumName(AudioQuality(expected))));
    }

    void cachePath_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<int>("wifi");
        QTest::addColumn<QStringList>("existing"); // files in the cache folder
        QTest::addColumn<QString>("expected");
        QTest::newRow("flac at origin") << "flac" << int(AudioQuality::origin) << QStringList() << "s1.flac";
        // Origin becomes standard for ape, as in the quality table, so the file holds transcoded
        // audio and takes the context's mp3 in place of the track's own suffix.
        QTest::newRow("ape at origin goes by the transcoding format") << "ape" << int(AudioQuality::origin)
                                                                      << QStringList() << "s1.mp3";
        QTest::newRow("transcoded flac") << "flac" << int(AudioQuality::low) << QStringList() << "s1.mp3";
        QTest::newRow("suffix equals the format") << "mp3" << int(AudioQuality::low) << QStringList() << "s1.mp3";
        // At low quality the name would be s1.mp3, but a stored s1.flac is used instead. The next
        // row is the reverse: s1.mp3 is accepted although origin would name s1.flac.
        QTest::newRow("an existing original wins") << "flac" << int(AudioQuality::low) << QStringList{"s1.flac"}
                                                   << "s1.flac";
        QTest::newRow("an existing transcoded file") << "flac" << int(AudioQuality::origin) << QStringList{"s1.mp3"}
                                                     << "s1.mp3";
    }
    void cachePath()
    {
        QFETCH(QString, suffix);
        QFETCH(int, wifi);
        QFETCH(QStringList, existing);
        QFETCH(QString, expected);
        for (const QString &name : existing)
            touch(cached(name));
        PlayableTrack t;
        t.id = QStringLiteral("s1");
        t.suffix = suffix;
        QCOMPARE(t.cachePath(context(NetworkKind::wifi, AudioQuality(wifi))), cached(expected));
    }

    void downloadedFile()
    {
        PlayableTrack t;
        t.id = QStringLiteral("s1");
        t.suffix = QStringLiteral("flac");
        // The stored path is relative to the music folder, and at this point no such file exists,
        // so the first check expects the cache path.
        t.cachedFilePath = QStringLiteral("Album/Title.flac");
        const QString downloaded = QDir(m_dir->paths().musicFolder).filePath("Album/Title.flac");
        // Deleted since: the cache folder.
        QCOMPARE(t.cachePath(context()), cached("s1.flac"));
        // Only the disk changes between the two checks, not the track, which shows that the file's
        // existence is looked up on each call.
        touch(downloaded);
        QCOMPARE(t.cachePath(context()), downloaded);
        // A stored path that climbs out of the music folder is not followed.
        touch(m_dir->filePath("outside.flac"));
        t.cachedFilePath = QStringLiteral("../../outside.flac");
        QCOMPARE(t.cachePath(context()), cached("s1.flac"));
    }

    // Ids and suffixes come from the server: none may name a file outside
    // the cache folder, and the id stays readable.
    void unsafeNamesStayInTheCacheFolder_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("suffix");
        QTest::newRow("parent dirs") << "../../etc/passwd" << "mp3";
        QTest::newRow("dot dot") << ".." << "mp3";
        QTest::newRow("absolute") << "/tmp/x" << "flac";
        QTest::newRow("backslash") << "..\\..\\x" << "mp3";
        // The id is harmless here, so this row fails if only the id is encoded and the suffix is
        // appended raw.
        QTest::newRow("suffix climbs") << "s1" << "/../../x";
        QTest::newRow("chinese id") << QStringLiteral("歌曲1") << "mp3";
    }
    void unsafeNamesStayInTheCacheFolder()
    {
        QFETCH(QString, id);
        QFETCH(QString, suffix);
        PlayableTrack t;
        t.id = id;
        t.suffix = suffix;
        const QString path = t.cachePath(context());
        const QFileInfo info(path);
        // Both sides are cleaned, so a ".." left in the path is resolved before the comparison and
        // shows up as a different folder. The file itself need not exist.
        QCOMPARE(QDir::cleanPath(info.absolutePath()), QDir::cleanPath(m_dir->paths().audioCacheFolder));
        QVERIFY(!info.fileName().startsWith(QLatin1Char('.')));
        // Decoding must give back the exact id, so two of these ids cannot end up sharing a file.
        // toLatin1() would turn raw Chinese characters into question marks, so that row passes
        // only if they were percent-encoded.
        QCOMPARE(QUrl::fromPercentEncoding(safeFileComponent(id).toLatin1()), id);
    }

    void plainIdsKeepTheirNames()
    {
        // Letters, digits, "-" and "_" pass through unchanged, which is also why the other tests
        // can expect plain names such as s1.flac.
        QCOMPARE(safeFileComponent(QStringLiteral("a1B2-c_d")), QStringLiteral("a1B2-c_d"));
    }
};

QTEST_GUILESS_MAIN(TrackTest)
#include "tst_track.moc"
