#pragma once

#include "core/db/Database.h"
#include "core/db/LocalLibraryQueries.h"
#include "core/library/Song.h"
#include "core/Clock.h"
#include "playback/LocalPlayerBackend.h"
#include "playback/PlayActions.h"
#include "playback/PlayerBackend.h"
#include "playback/PlayerController.h"
#include "support/SettingsFixture.h"
#include "support/SyncFakeServerApi.h"
#include "support/TempAppDir.h"

#include <QMap>
#include <QUrl>
#include <QUrlQuery>

#include <memory>

namespace lumora::test {

// A server API whose stream addresses point at a loopback origin and carry
// Subsonic-style credentials in their query, as the real ones do.
class PlaybackFakeApi : public SyncFakeServerApi {
public:
    QUrl origin;
    QList<std::pair<QString, AudioQuality>> streamRequests;

    QString streamUrl(const QString &songId, AudioQuality quality) const override
    {
        const_cast<PlaybackFakeApi *>(this)->streamRequests.append({songId, quality});
        QUrl url = origin.resolved(QUrl(QStringLiteral("rest/stream")));
        QUrlQuery q;
        q.addQueryItem(QStringLiteral("id"), songId);
        q.addQueryItem(QStringLiteral("u"), QStringLiteral("user"));
        q.addQueryItem(QStringLiteral("t"), QStringLiteral("secret-token"));
        q.addQueryItem(QStringLiteral("s"), QStringLiteral("salt"));
        if (quality == AudioQuality::origin)
            q.addQueryItem(QStringLiteral("format"), QStringLiteral("raw"));
        url.setQuery(q);
        return url.toString();
    }
    QMap<QString, QString> requestHeaders() const override
    {
        return {{QStringLiteral("authorization"), QStringLiteral("Token abc")}};
    }
};

// A backend that only records what it was asked.
class FakeBackend : public PlayerBackend {
public:
    using PlayerBackend::PlayerBackend;
    int plays = 0, pauses = 0, toggles = 0;
    QList<qint64> seeks;
    bool playing = false;
    bool ready = true;
    qint64 position = 0;

    PlayerBackendKind kind() const override { return PlayerBackendKind::local; }
    QList<PlaybackDevice> devices() const override { return {}; }
    QCoro::Task<> play() override { ++plays; playing = true; co_return; }
    QCoro::Task<> pause() override { ++pauses; playing = false; co_return; }
    QCoro::Task<> togglePlayPause() override { ++toggles; playing = !playing; co_return; }
    QCoro::Task<> seek(qint64 ms) override { seeks << ms; position = ms; co_return; }
    void setVolume(double) override {}
    bool isPlaying() const override { return playing; }
    qint64 positionMs() const override { return position; }
    bool isReady() const override { return ready; }
};

inline Song makeSong(const QString &id, int seconds = 200, const QString &suffix = QStringLiteral("mp3"))
{
    Song s;
    s.id = id;
    s.title = QStringLiteral("Title ") + id;
    s.artist = QStringLiteral("Artist");
    s.album = QStringLiteral("Album");
    s.albumId = QStringLiteral("al1");
    s.artistId = QStringLiteral("ar1");
    s.duration = seconds;
    s.suffix = suffix;
    s.size = 1000;
    return s;
}

// The local store, the settings and the app folders of one test.
struct PlaybackWorld {
    TempAppDir dir;
    Database db{dir.paths().supportDir};
    std::unique_ptr<LocalLibraryQueries> library;
    SettingsFixture settings;

    PlaybackWorld()
    {
        const Status opened = db.open();
        Q_ASSERT(opened.ok());
        library = std::make_unique<LocalLibraryQueries>(db);
    }
    void addSongs(const QList<Song> &songs) { library->saveSongs(songs); }
};

// The controller's services over a world: no cover, no lyrics, the whole
// text as main lyric, on Wi-Fi and online. Tests replace what they check.
inline PlayerController::Services playerServices(Clock &clock, SettingsStore &settings, LocalLibraryQueries &library,
                                                 const AppPaths &paths,
                                                 std::function<std::unique_ptr<PlayerBackend>(PlayerController &)> make,
                                                 std::function<ServerApi *()> currentApi = [] { return nullptr; })
{
    return PlayerController::Services{
        .clock = clock,
        .settings = settings,
        .library = library,
        .paths = paths,
        .currentApi = std::move(currentApi),
        .networkKind = [] { return NetworkKind::wifi; },
        .isOffline = [] { return false; },
        .fetchCoverArt = [](CoverArtRequest) -> QCoro::Task<CoverArtResult> { co_return CoverArtResult{}; },
        .fetchSongLyrics = [](Song) -> QCoro::Task<QStringList> { co_return QStringList(); },
        .splitLrcTranslation = [](const QString &text) { return std::make_pair(text, QString()); },
        .trimStreamingCache = [] {},
        .makeLocalBackend = std::move(make),
    };
}

inline PlayerController::Services playerServices(PlaybackWorld &world, Clock &clock,
                                                 std::function<std::unique_ptr<PlayerBackend>(PlayerController &)> make,
                                                 std::function<ServerApi *()> currentApi = [] { return nullptr; })
{
    return playerServices(clock, world.settings.settings(), *world.library, world.dir.paths(), std::move(make),
                          std::move(currentApi));
}

// What a local backend on mpv without audio output needs: the system clock,
// `http`, the current API's headers, volume 1 and toasts dropped.
inline LocalPlayerBackend::Services silentBackendServices(HttpClient &http, std::function<ServerApi *()> api)
{
    return LocalPlayerBackend::Services{
        .clock = Clock::system(),
        .http = http,
        .engineOptions = {{"ao", "null"}},
        .requestHeaders = [api] { return api()->requestHeaders(); },
        .initialVolume = [] { return 1.0; },
        .showToast = [](const QString &) {},
    };
}

// A local backend on mpv without audio output that fetches through `http`
// with the current API's headers; `made` receives it.
inline std::function<std::unique_ptr<PlayerBackend>(PlayerController &)>
silentMpvBackend(HttpClient *http, std::function<ServerApi *()> api, LocalPlayerBackend **made)
{
    return [http, api, made](PlayerController &controller) {
        auto backend = std::make_unique<LocalPlayerBackend>(controller, silentBackendServices(*http, api));
        *made = backend.get();
        return std::unique_ptr<PlayerBackend>(std::move(backend));
    };
}

// The play actions' services: Wi-Fi, no cache limit, no overlay or toast.
inline PlayActions::Services playActionServices(Clock &clock, SettingsStore &settings, LocalLibraryQueries &library,
                                                PlayerController &controller)
{
    return PlayActions::Services{
        .clock = clock,
        .controller = controller,
        .settings = settings,
        .library = library,
        .networkKind = [] { return NetworkKind::wifi; },
        .askMobileNetwork = {},
        .enforceAudioCacheLimit = []() -> QCoro::Task<> { co_return; },
        .notifyServerOfUpcomingSong = {},
        .showLoading = [](const QString &) {},
        .closeLoading = [] {},
        .showToast = [](const QString &) {},
    };
}

inline PlayActions::Services playActionServices(PlaybackWorld &world, Clock &clock, PlayerController &controller)
{
    return playActionServices(clock, world.settings.settings(), *world.library, controller);
}

// A real controller over a world's store and settings whose local backend is
// a FakeBackend. More services can be set in `services` before start().
struct FakeBackendPlayer {
    PlaybackWorld &world;
    FakeBackend *backend = nullptr;
    PlayerController::Services services;
    std::unique_ptr<PlayerController> controller;

    FakeBackendPlayer(PlaybackWorld &w, Clock *clock)
        : world(w), services(playerServices(world, clock ? *clock : Clock::system(), [this](PlayerController &) {
              auto b = std::make_unique<FakeBackend>();
              backend = b.get();
              return std::unique_ptr<PlayerBackend>(std::move(b));
          }))
    {
    }
    // Builds the controller and runs its start-up; true when it finished at once.
    bool start()
    {
        controller = std::make_unique<PlayerController>(services);
        auto task = controller->restorePlayerAtStart();
        return task.isReady() && backend;
    }
    // A queue of n stored songs "s0" ... made current at `current`.
    void queueSongs(int n, int current, PlayMode mode = PlayMode::all, int seconds = 200)
    {
        QList<PlayableTrack> tracks;
        for (int i = 0; i < n; ++i) {
            const Song song = makeSong(QStringLiteral("s%1").arg(i), seconds);
            world.addSongs({song});
            tracks << PlayableTrack::fromSong(song);
        }
        controller->setQueue(PlayQueue(tracks, current, {}, QStringLiteral("all_music"), mode));
    }
};


} // namespace lumora::test
