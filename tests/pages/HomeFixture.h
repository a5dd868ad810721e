/*
 * Sets up a small music library on disk and, when asked, a player for it. addLibrary() writes the
 * rows and one WAV file per song, play() gives some of those songs a play history, and
 * startPlayer() builds the controller and the play actions over the same world. `clock` starts at
 * noon on 1 May 2024, but the player and the actions are given the system clock, so advancing
 * `clock` does not move them.
 */
#pragma once

#include "core/EventBus.h"
#include "playback/PlaybackFixture.h"
#include "playback/ToneFiles.h"
#include "support/FakeClock.h"

#include <QDir>
#include <QFile>

#include <memory>

namespace lumora::test {

// Keeps the order and any duplicates, so a test can compare whole lists.
inline QStringList homeIds(const QList<Song> &songs)
{
    QStringList ids;
    for (const Song &s : songs)
        ids << s.id;
    return ids;
}

// plainSongs(3) gives p0, p1 and p2; a zero or negative n gives an empty list.
inline QList<Song> plainSongs(int n)
{
    QList<Song> out;
    for (int i = 0; i < n; ++i)
        out << makeSong(QStringLiteral("p%1").arg(i));
    return out;
}

// A real store and settings, the home data's fake clock, and on demand the
// real player controller with mpv's null audio output, playing songs from
// their cached files (so no server is needed).
struct HomeRig {
    FakeClock clock{QDateTime(QDate(2024, 5, 1), QTime(12, 0))};
    PlaybackWorld world;
    EventBus bus;
    // The player's client for the audio it fetches (local files here).
    HttpClient http;
    // Borrowed pointer, null until the factory in startPlayer() has run; ownership leaves with the
    // unique_ptr the factory returns.
    LocalPlayerBackend *backend = nullptr;
    std::unique_ptr<PlayerController> player;
    std::unique_ptr<PlayActions> actions;

    LocalLibraryQueries &library() { return *world.library; }
    SettingsStore &settings() { return world.settings.settings(); }

    // n short songs over `albums` albums, each with a half-second cached file.
    QList<Song> addLibrary(int n, int albums = 3)
    {
        QList<Song> songs;
        QList<Album> albumRows;
        const QByteArray audio = wavBytes(toneSamples(440, 0.5));
        // QFile does not create missing folders, so this one has to exist before the loop opens
        // files in it.
        QDir().mkpath(world.dir.paths().musicFolder);
        for (int a = 0; a < albums; ++a) {
            Album album;
            album.id = QStringLiteral("al%1").arg(a);
            album.title = QStringLiteral("Album %1").arg(a);
            album.artist = QStringLiteral("Artist %1").arg(a);
            album.artistId = QStringLiteral("ar%1").arg(a);
            album.year = 2001 + a;
            album.coverArtId = album.id;
            // Each album is one day newer than the one before: al0 is from 1 January, al2 from 3
            // January.
            album.createTime = QDateTime(QDate(2024, 1, 1), QTime(0, 0)).addDays(a);
            albumRows << album;
        }
        for (int i = 0; i < n; ++i) {
            // The padding makes the ids sort as text in number order, s002 before s010; this holds
            // up to s999.
            Song s = makeSong(QStringLiteral("s%1").arg(i, 3, 10, QLatin1Char('0')), 120, QStringLiteral("wav"));
            s.title = QStringLiteral("Song %1").arg(i);
            // Songs go round the albums: with three albums, song 4 lands on al1. `albums` must be
            // above zero whenever n is.
            const Album &album = albumRows[i % albums];
            s.album = album.title;
            s.albumId = album.id;
            s.artist = album.artist;
            s.artistId = album.artistId;
            const QString file = s.id + QStringLiteral(".wav");
            // Leaving the scope closes the file at the end of each pass, so the audio is on disk
            // before the rows are saved.
            QFile f(QDir(world.dir.paths().musicFolder).filePath(file));
            f.open(QIODevice::WriteOnly);
            f.write(audio);
            LocalSongInfo info(s.id);
            // The bare file name, relative to the music folder the file was written to.
            info.cachedFilePath = file;
            info.knownColumns |= LocalSongInfo::CachedFilePath;
            s.localInfo = info;
            songs << s;
        }
        library().saveAlbums(albumRows);
        library().saveSongs(songs);
        return songs;
    }
    // Marks the first `count` songs as played, the later ones more often and more lately.
    void play(const QList<Song> &songs, int count)
    {
        // With a count of 3, the songs get 1, 2 and 3 plays at 00:00, 00:01 and 00:02 on 1 April
        // 2024. A count beyond the list stops at its end.
        for (int i = 0; i < count && i < songs.size(); ++i) {
            // A copy: the store gets the new values, while the caller's list keeps the old ones.
            Song s = songs[i];
            s.playCount = i + 1;
            s.lastPlayTime = QDateTime(QDate(2024, 4, 1), QTime(0, 0)).addSecs(60 * i);
            library().updateSongRow(s);
        }
    }

    void startPlayer()
    {
        auto services = playerServices(world, Clock::system(), [this](PlayerController &controller) {
            auto made = std::make_unique<LocalPlayerBackend>(controller, LocalPlayerBackend::Services{
                .clock = Clock::system(),
                .http = http,
                .engineOptions = {{"ao", "null"}},
                .requestHeaders = [] { return QMap<QString, QString>(); },
                .initialVolume = [] { return 1.0; },
                .showToast = [](const QString &) {},
            });
            // Taken before the move below, after which `made` is empty.
            backend = made.get();
            return std::unique_ptr<PlayerBackend>(std::move(made));
        });
        player = std::make_unique<PlayerController>(std::move(services));
        auto restore = player->restorePlayerAtStart();
        // No event loop is run here, so the restore has to finish without suspending; builds that
        // keep assertions check this.
        Q_ASSERT(restore.isReady());
        actions = std::make_unique<PlayActions>(playActionServices(world, Clock::system(), *player));
    }
};

} // namespace lumora::test
