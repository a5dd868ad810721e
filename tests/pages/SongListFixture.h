/*
 * Makes songs and a library store for tests. StoreFixture keeps its database in a temporary
 * folder, and `library` stays null until open() has succeeded.
 */
#pragma once

#include "core/db/Database.h"
#include "core/db/LocalLibraryQueries.h"
#include "support/FakeClock.h"
#include "support/TempAppDir.h"

#include <memory>

namespace lumora::test {

// Ids come from the names: artist A gives ar-A and album L gives al-L, so songs with the same
// album name share an album id. `created` counts seconds from the start of 2024, which lets a test
// fix the order by creation time.
inline Song listSong(const QString &id, const QString &title, const QString &artist = QStringLiteral("A"),
                     const QString &album = QStringLiteral("L"), int created = 0)
{
    Song s;
    s.id = id;
    s.title = title;
    s.artist = artist;
    s.album = album;
    s.albumId = QStringLiteral("al-") + album;
    s.artistId = QStringLiteral("ar-") + artist;
    s.type = QStringLiteral("music");
    s.size = 1000;
    s.duration = 200;
    s.bitRate = 320;
    s.suffix = QStringLiteral("mp3");
    s.path = artist + QLatin1Char('/') + album + QLatin1Char('/') + title + QStringLiteral(".mp3");
    s.createTime = QDateTime(QDate(2024, 1, 1), QTime(0, 0)).addSecs(created);
    s.fillSortLetters();
    return s;
}

inline QStringList idsOf(const QList<Song> &songs)
{
    QStringList ids;
    for (const Song &s : songs)
        ids.append(s.id);
    return ids;
}

// A real store in a temporary folder.
struct StoreFixture {
    // Must stay above `db`, which lives in this folder and is destroyed before it.
    TempAppDir dir;
    FakeClock clock;
    Database db{dir.paths().supportDir};
    std::unique_ptr<LocalLibraryQueries> library;

    bool open()
    {
        if (!db.open())
            return false;
        library = std::make_unique<LocalLibraryQueries>(db, [] { return ServerKind::subsonic; }, &clock);
        return true;
    }
};

} // namespace lumora::test
