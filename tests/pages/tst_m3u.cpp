/*
 * Checks the M3U playlist code in both directions: bytes parsed into a list name and entries,
 * songs written to a file, and entries matched to songs in a store. The parser cases are a table,
 * with read_data() supplying the bytes and the expected values that read() compares. The write
 * test parses its own output again, so writer and parser are held to one format.
 */
#include "core/db/LocalLibraryQueries.h"
#include "pages/songlist/LocalSongDeletion.h"
#include "pages/songlist/M3u.h"
#include "pages/songlist/M3uTransfer.h"

#include "SongListFixture.h"

#include <QtTest>

using namespace lumora;
using namespace lumora::test;

// QTest stores column values in QVariant, so the expected entry list has to be known to the
// meta-type system.
Q_DECLARE_METATYPE(QList<lumora::M3uEntry>)

namespace {
M3uEntry entry(const QString &title, std::optional<QString> artist = std::nullopt,
               std::optional<QString> path = std::nullopt)
{
    return M3uEntry{title, std::move(artist), std::move(path)};
}
} // namespace

class TestM3u : public QObject {
    Q_OBJECT
private slots:
    void read_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QList<M3uEntry>>("entries");
        QTest::newRow("ours") << QByteArray("#EXTM3U\n#PLAYLIST:Mix\n#EXTINF:215,X - Y\nX/Y.mp3")
                              << "Mix" << QList<M3uEntry>{entry("Y", "X", "X/Y.mp3")};
        QTest::newRow("bom, crlf, -1") << QByteArray("\xEF\xBB\xBF#EXTM3U\r\n#EXTINF:-1,A-ha - Take On Me\r\n/abs/a.mp3\r\n")
                                       << QString() << QList<M3uEntry>{entry("Take On Me", "A-ha", "/abs/a.mp3")};
        // "abc" is no number, yet the entry is kept. Only the first comma separates: the rest, "Me
        // - One, Two", splits at the dash into artist "Me" and title "One, Two".
        QTest::newRow("comma in title, bad duration")
            << QByteArray("#EXTINF:abc,Me - One, Two\n") << QString() << QList<M3uEntry>{entry("One, Two", "Me")};
        // Only a dash with blanks around it splits artist from title, so the hyphen in "a-title"
        // stays.
        QTest::newRow("no dash") << QByteArray("#EXTINF:3,Just a-title\n") << QString()
                                 << QList<M3uEntry>{entry("Just a-title")};
        // A path without its own #EXTINF line gets the file name without extension as title:
        // "music/one.flac" gives "one".
        QTest::newRow("plain paths and a second path")
            << QByteArray("music/one.flac\n#EXTINF:1,A - B\nb.mp3\nhttp://host/c.ogg\n") << QString()
            << QList<M3uEntry>{entry("one", std::nullopt, "music/one.flac"), entry("B", "A", "b.mp3"),
                               entry("c", std::nullopt, "http://host/c.ogg")};
        // Only trailing blanks are cut from the name; the two leading ones stay.
        QTest::newRow("name trimmed, last wins")
            << QByteArray("#PLAYLIST:a\n#PLAYLIST:  b  \n") << QString("  b") << QList<M3uEntry>{};
    }
    void read()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, name);
        QFETCH(QList<M3uEntry>, entries);
        const Result<M3uPlaylist> parsed = parseM3uText(bytes);
        QVERIFY(parsed.ok());
        QCOMPARE(parsed->name.value_or(QString()), name);
        QCOMPARE(parsed->entries, entries);
    }

    void badBytesFail()
    {
        // 0xFF cannot occur in UTF-8, so the whole parse has to fail rather than return a damaged
        // title.
        QVERIFY(!parseM3uText(QByteArray("#EXTINF:1,\xff\xfe bad\n")).ok());
        QVERIFY(!parseM3u("/nonexistent/x.m3u").ok());
    }

    void writeThenRead()
    {
        QTemporaryDir dir;
        Song a = listSong("1", "Take\nOn", "Band", "Alb");
        a.duration = 215;
        a.path = QStringLiteral("Band/Alb/01.mp3");
        Song b = listSong("2", "Two", "Other", "Alb");
        // A stream address carries login parameters. They must not reach the file, so this song
        // comes back below without a path.
        b.path = QStringLiteral("http://server/rest/stream?u=me&t=tok&s=salt");
        const QString file = dir.filePath("x.m3u8");
        QVERIFY(writeM3u("My\nList", file, {a, b}).ok());
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray text = f.readAll();
        QVERIFY(!text.endsWith('\n'));
        QVERIFY(!text.contains("t=tok"));
        // Line breaks in the name and title are written as blanks; otherwise "On" would stand on a
        // line of its own and be read as a path.
        QVERIFY(text.startsWith("#EXTM3U\n#PLAYLIST:My List\n#EXTINF:215,Band - Take On\n"));
        const Result<M3uPlaylist> back = parseM3u(file);
        QVERIFY(back.ok());
        QCOMPARE(back->name.value_or(QString()), QString("My List"));
        QCOMPARE(back->entries.size(), 2);
        QCOMPARE(back->entries[0], entry("Take On", "Band", a.path));
        QCOMPARE(back->entries[1].path, std::nullopt);
        QVERIFY(!writeM3u("n", "/nonexistent-dir/x.m3u8", {a}).ok());
        QCOMPARE(suggestedM3uFileName("a/b\\c:\u0001d"), QString("a b c d.m3u8"));
        QVERIFY(!suggestedM3uFileName("../..").contains('/'));
    }

    void matchingInStore()
    {
        StoreFixture store;
        QVERIFY(store.open());
        QVERIFY(store.library->saveSongs({listSong("1", "Take On Me", "A-ha"), listSong("2", "Two", "B")}));
        M3uPlaylist list;
        // The second entry matches no song and is dropped. No song is titled "x", so the third
        // finds song 2 through its path. The repeated fourth yields id 1 again, in list order.
        list.entries = {entry("Take On Me", "A-ha"), entry("nothing"), entry("x", std::nullopt, "B/L/Two.mp3"),
                        entry("Take On Me", "A-ha")};
        QCOMPARE(M3uTransfer::matchEntries(*store.library, list), (QStringList{"1", "2", "1"}));
    }
};

QTEST_GUILESS_MAIN(TestM3u)
#include "tst_m3u.moc"
