// Local library store on a generated library: insert with sort keys, sorted
// full reads, album and playlist songs, search and the folder view.
// Prints "name: value unit" lines.
#include "core/db/Database.h"
#include "core/db/LocalLibraryQueries.h"
#include "core/library/DateTimeText.h"
#include "core/library/SortKeys.h"

#include "BenchOutput.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <random>

using namespace lumora;

namespace {

// Read once, before main() starts, and constant from then on. Unset, unreadable, zero and negative
// values give 100,000.
const int kSongs = qEnvironmentVariableIntValue("LUMORA_BENCH_SONGS") > 0 ? qEnvironmentVariableIntValue("LUMORA_BENCH_SONGS") : 100000;
constexpr int kAlbums = 10000;
constexpr int kArtists = 3000;
constexpr int kPlaylists = 200;
constexpr int kPlaylistSize = 500;
// Songs per saveSongs() call: 100,000 songs go in as 40 windows.
constexpr int kWindow = 2500;

using bench::peakRssMb;
using bench::print;

double ms(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1.0e6;
}

// Draws all names and numbers from one random sequence. An added, removed or reordered call
// changes everything drawn after it, including the number of search hits that main() compares with
// a fixed value.
class Generator {
public:
    // The pool is drawn first, so every later text depends on it. Draws are independent, and a
    // character can be in the pool more than once.
    explicit Generator(quint32 seed) : m_rng(seed)
    {
        // A library uses a few thousand distinct characters, not all 20,902.
        std::uniform_int_distribution<int> han(0x4E00, 0x9FA5);
        for (int i = 0; i < 3000; ++i)
            m_hanPool.append(QChar(char16_t(han(m_rng))));
    }

    // Both ends are included, so callers that index a list pass its size minus 1.
    int uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(m_rng); }

    QString chinese(int minLen, int maxLen)
    {
        QString s;
        const int n = uniform(minLen, maxLen);
        for (int i = 0; i < n; ++i)
            s.append(m_hanPool.at(uniform(0, int(m_hanPool.size()) - 1)));
        return s;
    }

    QString latin(int minWords, int maxWords)
    {
        // 18 words; the draw below uses indexes 0 to 17, so the two must change together.
        static const char *words[] = {"love", "night", "blue", "river", "song", "dream", "fire", "heart", "road",
                                      "light", "rain", "summer", "star", "ocean", "city", "gold", "wild", "echo"};
        QString s;
        const int n = uniform(minWords, maxWords);
        // Only the first word gets a capital, and one text in five ends in a number: "Blue river"
        // or "Blue river 7".
        for (int i = 0; i < n; ++i) {
            if (i)
                s.append(QLatin1Char(' '));
            QString w = QString::fromLatin1(words[uniform(0, 17)]);
            if (i == 0)
                w[0] = w[0].toUpper();
            s.append(w);
        }
        if (uniform(0, 4) == 0)
            s.append(QStringLiteral(" %1").arg(uniform(1, 30)));
        return s;
    }

    // Two to four Chinese characters, or one to three Latin words.
    QString name(bool chineseText) { return chineseText ? chinese(2, 4) : latin(1, 3); }

private:
    std::mt19937 m_rng;
    QList<QChar> m_hanPool;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    Database db(dir.path());
    if (Status s = db.open(); !s) {
        std::fprintf(stderr, "open failed: %s\n", qPrintable(s.failure().message));
        return 1;
    }
    LocalLibraryQueries q(db);
    // A constant seed, so runs at the same song count work on the same library and their figures
    // can be compared.
    Generator gen(20241231);

    // Names first, so songs can refer to them.
    QList<Artist> artists;
    for (int i = 0; i < kArtists; ++i) {
        // Every third artist, album and song title is Chinese, which puts both scripts through the
        // sort keys and the search.
        Artist a(gen.name(i % 3 == 0));
        a.id = QStringLiteral("ar%1").arg(i);
        a.albumCount = 3;
        a.indexType = artistIndexLetter(a.name);
        artists.append(a);
    }
    QList<Album> albums;
    for (int i = 0; i < kAlbums; ++i) {
        // 10,000 albums go round 3,000 artists, so artists 0 to 999 have four albums and the
        // others three.
        const Artist &artist = artists.at(i % kArtists);
        Album a;
        a.id = QStringLiteral("al%1").arg(i);
        a.title = gen.name(i % 3 == 0);
        a.artist = artist.name;
        a.artistId = artist.id;
        a.year = gen.uniform(1960, 2024);
        a.coverArtId = a.id;
        a.duration = 3000;
        a.songCount = kSongs / kAlbums;
        a.createTime = QDateTime(QDate(2015, 1, 1), QTime(0, 0)).addSecs(qint64(i) * 3600);
        albums.append(a);
    }

    // Adds up the time of the write phases for insert_total, leaving out the time spent making the
    // data.
    qint64 insertNanos = 0;

    QElapsedTimer t;
    t.start();
    for (Artist &a : artists)
        (void)a;
    // From here ok carries the first failure along: each later write sits behind && or a loop
    // condition and is skipped once it is false. The check after the playlists then ends the run.
    bool ok = q.saveArtists(artists);
    print("insert_artists", ms(t), "ms");
    insertNanos += t.nsecsElapsed();

    // Filling the sort keys is part of the timed insert, because a real write needs them too.
    t.restart();
    for (Album &a : albums)
        a.fillSortKeys();
    ok = ok && q.saveAlbums(albums);
    print("insert_albums", ms(t), "ms");
    insertNanos += t.nsecsElapsed();

    // Songs in the synchronisation's windows, each with its folders. Only the
    // sort keys and the writes are timed, not the making of the data.
    QElapsedTimer keys;
    qint64 keyNanos = 0;
    qint64 songNanos = 0;
    QList<MusicFolder> folders;
    // Lives outside the window loop, so a folder met in one window isn't added again in a later
    // one.
    QSet<QString> folderIds;
    for (int start = 0; start < kSongs && ok; start += kWindow) {
        QList<Song> window;
        window.reserve(kWindow);
        // The last window may be shorter: 6,000 songs make windows of 2,500, 2,500 and 1,000.
        for (int i = start; i < std::min(kSongs, start + kWindow); ++i) {
            const Album &album = albums.at(i % kAlbums);
            Song s;
            s.id = QStringLiteral("s%1").arg(i);
            const bool zh = i % 3 == 0;
            s.title = zh ? gen.chinese(2, 6) : gen.latin(1, 4);
            s.artist = zh ? gen.chinese(2, 3) : album.artist;
            s.album = album.title;
            s.albumId = album.id;
            s.artistId = album.artistId;
            s.type = QStringLiteral("music");
            s.year = album.year;
            // Songs go round the albums, so each round adds one track to every album: song 10,007
            // is track 2 of album 7. Track numbers in an album therefore run from 1 without gaps.
            s.track = i / kAlbums + 1;
            s.discNumber = 1;
            s.duration = gen.uniform(60, 600);
            s.bitRate = 320;
            // 320 kbit/s is 40,000 bytes per second, so the size agrees with the bit rate and
            // duration.
            s.size = s.duration * 40000;
            s.suffix = QStringLiteral("mp3");
            s.contentType = QStringLiteral("audio/mpeg");
            s.coverArtId = album.id;
            s.createTime = QDateTime::fromMSecsSinceEpoch(1451606400000LL + qint64(i) * 60000, Qt::LocalTime);
            if (i % 10 == 0)
                s.starred = QDateTime::fromMSecsSinceEpoch(1577836800000LL + qint64(i) * 1000, Qt::LocalTime);
            const QString artistFolder = QStringLiteral("music/") + album.artistId;
            const QString albumFolder = artistFolder + QLatin1Char('/') + album.id;
            s.path = albumFolder + QStringLiteral("/%1.mp3").arg(s.id);
            s.folderId = albumFolder;
            // Goes from the root down, so a parent is listed before its children, and only the
            // root has no parent. Song 0 adds "music", "music/ar0" and "music/ar0/al0"; song 3,000
            // adds only "music/ar0/al3000". With at least 10,000 songs this makes 1 + 3,000 +
            // 10,000 = 13,001 folders.
            for (const auto &[id, name, parent] :
                 {std::tuple{QStringLiteral("music"), QStringLiteral("music"), std::optional<QString>()},
                  std::tuple{artistFolder, album.artist, std::optional<QString>(QStringLiteral("music"))},
                  std::tuple{albumFolder, album.title, std::optional<QString>(artistFolder)}}) {
                if (folderIds.contains(id))
                    continue;
                folderIds.insert(id);
                MusicFolder f;
                f.id = id;
                f.folderName = name;
                f.folderPath = id;
                f.parentId = parent;
                folders.append(f);
            }
            // The song is moved away here, so the folder rows above had to take their values
            // first.
            window.append(std::move(s));
        }
        // One timer gives both figures: it is read after the sort keys and again after the write.
        // insert_songs therefore includes song_sort_keys, and the two must not be added.
        keys.start();
        for (Song &s : window)
            s.fillSortLetters();
        keyNanos += keys.nsecsElapsed();
        ok = q.saveSongs(window);
        songNanos += keys.nsecsElapsed();
    }
    print("insert_songs", double(songNanos) / 1.0e6, "ms");
    print("song_sort_keys", double(keyNanos) / 1.0e6, "ms");

    t.restart();
    for (MusicFolder &f : folders)
        f.fillSortKey();
    ok = ok && q.insertFolders(folders);
    print("insert_folders", ms(t), "ms");
    // Brings in the songs' time together with the folders', as the song loop keeps its own sum.
    insertNanos += t.nsecsElapsed() + songNanos;
    print("folders", double(folders.size()), "rows");

    // A generator of its own, so the playlists' choice of songs doesn't depend on how many draws
    // the names took.
    std::mt19937 pick(7);
    QList<QList<SongListRelation>> allRelations;
    for (int p = 0; p < kPlaylists; ++p) {
        const QString id = QStringLiteral("p%1").arg(p);
        QList<SongListRelation> relations;
        // Songs are drawn independently, so a playlist can hold one twice; the position k differs
        // for each entry.
        relations.reserve(kPlaylistSize);
        for (int k = 0; k < kPlaylistSize; ++k)
            relations.append({id, QStringLiteral("list %1").arg(p),
                              QStringLiteral("s%1").arg(std::uniform_int_distribution<int>(0, kSongs - 1)(pick)),
                              QString(), k, QString::number(k)});
        allRelations.append(relations);
    }
    // All entries were built above, so this timer covers the writes and not the random draws.
    t.restart();
    for (int p = 0; p < kPlaylists && ok; ++p) {
        const QString id = QStringLiteral("p%1").arg(p);
        const QList<SongListRelation> &relations = allRelations.at(p);
        // The playlist's row goes in first, and its entries are written only if that gave a value
        // above 0.
        ok = q.saveSongListRow(SongList(QDateTime::currentDateTime(), id, QStringLiteral("list %1").arg(p),
                                        QStringLiteral("me"), QDateTime::currentDateTime(), kPlaylistSize)) > 0
             && q.insertSongListRelations(relations);
    }
    print("insert_playlists", ms(t), "ms");
    insertNanos += t.nsecsElapsed();
    print("insert_total", double(insertNanos) / 1.0e6, "ms");
    // Stops before any read is timed, since figures from a partly filled library would mean
    // nothing.
    if (!ok) {
        std::fprintf(stderr, "insert failed\n");
        return 1;
    }
    // Drops the source rows before the reads. The peak memory printed at the end still includes
    // them, as a peak never falls.
    artists.clear();
    albums.clear();
    folders.clear();
    allRelations.clear();

    print("db_file", double(QFileInfo(db.path()).size()) / 1048576.0, "MB");
    {
        t.restart();
        // The left join keeps songs that have no local_song row, so each song is still read.
        Statement st01 = db.prepare(QStringLiteral("SELECT s.*,") + localSongColumns(QStringLiteral("b")) + QStringLiteral(" FROM song s LEFT JOIN local_song b ON s._id = b._id"));
        // Adding up sizes and values makes the loop fetch every column, and the test below uses
        // the sum, so the reads can't be dropped as unused work.
        qint64 bytes = 0;
        while (st01.next()) {
            const int cols = st01.columnCount();
            for (int c = 0; c < cols; ++c) {
                if (st01.columnType(c) == Statement::ColumnType::Text)
                    bytes += st01.textBytes(c).size();
                else
                    bytes += st01.integer(c);
            }
        }
        if (bytes == 0)
            std::fprintf(stderr, "no data read\n");
        // What SQLite alone needs to hand over every column of every song:
        // the floor under any full read.
        print("read_all_columns_raw", ms(t), "ms");
    }

    // addTimeDesc has to stay first: it pays for the database read that the later orders profit
    // from. In another order, that cost would show up under a different name.
    for (const auto &[name, sort] : {std::pair{"query_all_songs_addTimeDesc", SortType::addTimeDesc},
                                      std::pair{"query_all_songs_nameAsc", SortType::nameAsc},
                                      std::pair{"query_all_songs_artistAsc", SortType::artistAsc}}) {
        // The counters run from the start of the process, so the work of one query is the
        // difference of two readings.
        rusage before{}, after{};
        getrusage(RUSAGE_SELF, &before);
        t.restart();
        const QList<Song> songs = q.queryAllSongs(sort);
        print(name, ms(t), "ms");
        getrusage(RUSAGE_SELF, &after);
        // Joins seconds and microseconds into milliseconds: 2 s and 500,000 us give 2,500.
        auto tv = [](const timeval &v) { return double(v.tv_sec) * 1000.0 + double(v.tv_usec) / 1000.0; };
        std::printf("  (user %.1f ms, sys %.1f ms, minor faults %ld)\n", tv(after.ru_utime) - tv(before.ru_utime),
                    tv(after.ru_stime) - tv(before.ru_stime), after.ru_minflt - before.ru_minflt);
        // A wrong count is reported on stderr, apart from the figures, and doesn't stop the run.
        if (songs.size() != kSongs)
            std::fprintf(stderr, "%s: %lld songs\n", name, qlonglong(songs.size()));
    }
    {
        // The first full read above came from the database and left the
        // records cached; the others, and this repeat, sort them in memory.
        t.restart();
        const QList<Song> songs = q.queryAllSongs(SortType::addTimeDesc);
        print("query_all_songs_addTimeDesc_repeat", ms(t), "ms");
    }

    {
        const int n = 200;
        t.restart();
        qsizetype found = 0;
        // Steps of 37 spread the 200 queries over the albums. The last index is 199 * 37 = 7,363,
        // so none wraps round and no album is asked for twice.
        for (int i = 0; i < n; ++i)
            found += q.querySongsOfAlbum(QStringLiteral("al%1").arg(i * 37 % kAlbums), SortType::albumAsc).size();
        print("query_songs_of_album", ms(t) / n, "ms");
        print("songs_per_album", double(found) / n, "songs");
    }

    {
        t.restart();
        const QList<Song> hits = q.searchSongs(QStringLiteral("ve"));
        print("search_songs_latin", ms(t), "ms");
        print("search_songs_latin_hits", double(hits.size()), "songs");
        // Two characters of the pool that occur together.
        const QList<Song> some = q.querySongsByIds({QStringLiteral("s3")});
        const QString text = some.isEmpty() ? QStringLiteral("的") : some.first().title.left(2);
        t.restart();
        const QList<Song> zhHits = q.searchSongs(text);
        print("search_songs_chinese", ms(t), "ms");
        print("search_songs_chinese_hits", double(zhHits.size()), "songs");
    }
    {
        // Without the records of a full read in memory (as after a write):
        // the search and the full read go to the database.
        q.releaseSongCache();
        t.restart();
        const QList<Song> hits = q.searchSongs(QStringLiteral("ve"));
        print("search_songs_latin_uncached", ms(t), "ms");
        // The expected number belongs to this seed and to 100,000 songs, so other sizes aren't
        // compared. Changing what the generator draws means updating it.
        if (hits.size() != 33972 && kSongs == 100000)
            std::fprintf(stderr, "uncached search: %lld songs\n", qlonglong(hits.size()));
    }
    {
        t.restart();
        // The same order was read above from cached records; the two figures show what the cache
        // saves.
        const QList<Song> songs = q.queryAllSongs(SortType::nameAsc);
        print("query_all_songs_nameAsc_uncached", ms(t), "ms");
    }

    {
        const int n = 50;
        t.restart();
        qsizetype found = 0;
        // Steps of 3 reach index 147 at most, so 50 different playlists are loaded.
        for (int i = 0; i < n; ++i)
            found += q.loadSongListSongs(QStringLiteral("p%1").arg(i * 3 % kPlaylists), SortType::addTimeDesc).size();
        print("load_song_list_songs", ms(t) / n, "ms");
        print("songs_per_playlist", double(found) / n, "songs");
    }

    {
        t.restart();
        const auto top = q.loadFolder(std::nullopt, SortType::nameAsc);
        print("load_folder_top", ms(t), "ms");
        // Prints -1 when the top folder can't be loaded, to tell that apart from a folder with no
        // children, which gives 0.
        print("load_folder_top_children", top ? double(top->children.size()) : -1.0, "folders");
        const int n = 100;
        t.restart();
        qsizetype found = 0;
        for (int i = 0; i < n; ++i) {
            // Rebuilds the path used when the folders were made: i = 31 gives album 3,007 and
            // artist 3007 % 3000 = 7, so "music/ar7/al3007". The 100 albums are all different, as
            // the largest index is 9,603.
            const int album = i * 97 % kAlbums;
            const auto f = q.loadFolder(QStringLiteral("music/ar%1/al%2").arg(album % kArtists).arg(album),
                                        SortType::nameAsc);
            // A folder that isn't found adds nothing, so it lowers songs_per_folder and doesn't
            // stop the run.
            found += f ? f->songs.size() : 0;
        }
        print("load_folder_album", ms(t) / n, "ms");
        print("songs_per_folder", double(found) / n, "songs");
    }

    {
        // Sort keys once the character cache is warm.
        const QString title = QStringLiteral("第12集 我们的爱情故事 Love Song");
        // An untimed call first, so looking up the title's characters for the first time isn't
        // measured.
        songTitleSortKey(title);
        const int n = 100000;
        t.restart();
        for (int i = 0; i < n; ++i)
            songTitleSortKey(title);
        // Nanoseconds to microseconds, then per call: 250,000,000 ns over 100,000 calls is 2.5 us.
        print("title_sort_key", double(t.nsecsElapsed()) / 1000.0 / n, "us");
    }

    {
        const int n = 100000;
        t.restart();
        // Collects an hour from each result, so the date calls have a use and can't be left out as
        // dead work.
        qint64 acc = 0;
        // The remainders keep each part valid: days 1 to 28, hours 0 to 23 and minutes 0 to 59.
        for (int i = 0; i < n; ++i)
            acc += localDateTime(QDate(2020, 1, 1 + i % 28), QTime(i % 24, i % 60, 0)).time().hour();
        print("local_date_time", double(t.nsecsElapsed()) / 1000.0 / n, "us");
        t.restart();
        for (int i = 0; i < n; ++i)
            acc += dateTimeFromRowText(QByteArrayView("2024-03-05T14:07:09.000"))->time().hour();
        print("parse_row_date", double(t.nsecsElapsed()) / 1000.0 / n, "us");
        Song s;
        s.title = QStringLiteral("第12集 我们的爱情故事");
        s.artist = QStringLiteral("Zed Blue");
        s.album = QStringLiteral("Heart Road 3");
        // Refills the same song's keys each time, so only the key work is measured and not the
        // making of a song.
        t.restart();
        for (int i = 0; i < n; ++i)
            s.fillSortLetters();
        print("fill_sort_letters", double(t.nsecsElapsed()) / 1000.0 / n, "us");
        // Reads the sum, so the loops above have a visible effect; the value compared with has no
        // meaning.
        if (acc == 42)
            std::printf("\n");
    }

    print("song_record_size", double(sizeof(Song)), "bytes");
    // Covers the whole run, the generated source data included.
    print("peak_rss", peakRssMb(), "MB");
    return 0;
}
