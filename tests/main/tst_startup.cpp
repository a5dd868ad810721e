// The whole app as main builds it, offscreen, against a fake Subsonic server:
// the start-up steps, the first frame, the connection check and the sync,
// then a library song played through the play actions.
#include "main/AppServices.h"

#include "app/AppRoot.h"
#include "app/PlaylistsNotifier.h"
#include "core/Clock.h"
#include "core/Startup.h"
#include "core/db/LocalLibraryQueries.h"
#include "core/settings/MemoryCredentialBackend.h"
#include "playback/PlayActions.h"
#include "playback/PlayerController.h"
#include "playback/PlayerEvents.h"
#include "app/MainShell.h"
#include "support/LogCapture.h"
#include "support/ServerAwait.h"
#include "support/SyncFakeSubsonic.h"
#include "support/TempAppDir.h"
#include "ToneFiles.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QSignalSpy>
#include <QTest>

using namespace lumora;
using namespace lumora::test;

namespace {

const QString kUser = QStringLiteral("lumora");
const QString kPassword = QStringLiteral("s3cret");
const QString kLyric = QStringLiteral("[00:00.50]First line\n[00:00.50]第一行\n[00:01.00]Second line");

QByteArray pngCover()
{
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(QColor(200, 40, 40));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// What the sync's fake does not answer: the calls of playing one song, as
// the Subsonic API gives them (getLyrics by artist and title, getCoverArt
// and stream by id).
std::optional<FakeResponse> playbackCalls(const FakeRequest &request, const QByteArray &cover, const QByteArray &tone)
{
    const QString method = SyncFakeSubsonic::methodOf(request);
    if (method == QLatin1String("getLyrics")) {
        QByteArray body = R"(<?xml version="1.0" encoding="UTF-8"?>)"
                          R"(<subsonic-response xmlns="http://subsonic.org/restapi" status="ok" version="1.16.1">)";
        body += "<lyrics artist=\"" + request.queryValue(QStringLiteral("artist")).toUtf8().toPercentEncoding(" ")
                + "\" title=\"x\">" + kLyric.toUtf8() + "</lyrics></subsonic-response>";
        return FakeResponse::xml(body);
    }
    if (method == QLatin1String("getCoverArt"))
        return FakeResponse::text(200, cover, "image/png");
    if (method == QLatin1String("stream"))
        return FakeResponse::ranged(request, tone, "audio/wav");
    return std::nullopt;
}

AppServices::Platform testPlatform(const TempAppDir &dir)
{
    return AppServices::Platform{std::make_unique<MemoryCredentialBackend>(),
                                 dir.filePath(QStringLiteral("preferences.json")),
                                 {{"ao", "null"}}};
}

StartupSequence::Outcome runStartup(AppServices &services)
{
    StartupSequence startup;
    services.addStartupSteps(startup);
    return await(startup.run());
}

} // namespace

class TestStartup : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void playsALibrarySongWithItsLyricAndCover()
    {
        TempAppDir dir;
        QVERIFY(dir.isValid());
        SyncFakeSubsonic server(kUser, kPassword);
        QVERIFY(server.listen());
        server.setLibrary(FakeSubsonicLibrary::generate(3, 1, 1, 1, 2));
        const QByteArray cover = pngCover();
        const QByteArray tone = wavBytes(toneSamples(440, 3));
        server.setFault([&](const FakeRequest &r) { return playbackCalls(r, cover, tone); });

        AppServices services(dir.paths(), Clock::system(), testPlatform(dir));
        const StartupSequence::Outcome outcome = runStartup(services);
        QVERIFY2(outcome.completed, qPrintable(outcome.failedStep + QLatin1Char(' ') + outcome.error));
        // The window exists once the guarded steps have run, before it shows.
        QVERIFY(services.root());

        // A stored server, as a second start finds it, and a playlist row
        // whose song count is stale.
        ServerConfig &config = services.settings().serverConfig();
        config.apiType = ServerKind::subsonic;
        config.mainHost = server.baseUrl().toString();
        config.username = kUser;
        config.password = kPassword;
        services.settings().saveServerConfig();
        SongList stale(QDateTime::currentDateTime(), QStringLiteral("old-list"), QStringLiteral("Old"), kUser,
                       QDateTime::currentDateTime(), 7);
        QVERIFY(services.library().saveSongListRow(stale) > 0);

        QSignalSpy playlists(&services.playlists(), &PlaylistsNotifier::changed);
        services.showMainWindow();
        // The first frame reloads the playlists with their songs.
        QTRY_VERIFY_WITH_TIMEOUT(!playlists.isEmpty(), 5000);
        QCOMPARE(services.playlists().songLists().size(), 1);
        QCOMPARE(services.library().loadSongListRow(QStringLiteral("old-list"))->songCount, 0);

        // The first finished connection check synchronises the library.
        QTRY_VERIFY_WITH_TIMEOUT(services.library().loadSongById(QStringLiteral("so-1")).has_value(), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(services.player().playerInitialised(), 10000);
        const Song song = *services.library().loadSongById(QStringLiteral("so-1"));

        std::optional<PlayableTrack> withLyric, withCover;
        connect(&services.player().playerEvents(), &PlayerEvents::event, this, [&](const PlayerEvent &e) {
            if (e.kind != PlayerEventKind::audioInfo || !e.track || e.track->id != song.id)
                return;
            if (e.track->parsedLyrics && !e.track->parsedLyrics->first.isEmpty())
                withLyric = e.track;
            if (!e.track->coverImage.isNull())
                withCover = e.track;
        });
        SongListPlayState list{QStringLiteral("all_music"), QString(), {song}, {song}};
        services.playActions().playSongList(list, 0);

        QTRY_VERIFY_WITH_TIMEOUT(withLyric && withCover, 20000);
        QCOMPARE(withLyric->parsedLyrics->first, QStringLiteral("[00:00.50]First line\n[00:01.00]Second line"));
        QCOMPARE(withLyric->parsedLyrics->second, QStringLiteral("[00:00.50]第一行"));
        QCOMPARE(withCover->coverImage.pixelColor(0, 0), QColor(200, 40, 40));
        QVERIFY(!server.http().requestsTo(QStringLiteral("/rest/getCoverArt")).isEmpty()
                || !server.http().requestsTo(QStringLiteral("/rest/getCoverArt.view")).isEmpty());
        // The lyric found on the server is kept for the next time.
        QCOMPARE(services.library().loadLocalSongInfo(song.id)->savedLyrics, std::optional<QString>(kLyric));
    }

    // The window frame is restored and the lifecycle handler registered by
    // the guarded steps, in their order, before the last step's line.
    void frameRestoredInsideTheGuard()
    {
        TempAppDir dir;
        {
            AppServices first(dir.paths(), Clock::system(), testPlatform(dir));
            QVERIFY(runStartup(first).completed);
            WindowFrameSettings &frame = first.settings().windowFrameSettings();
            frame.x = 40;
            frame.y = 30;
            frame.width = 900;
            frame.height = 700;
            first.settings().saveWindowFrameSettings();
        }
        LogCapture log;
        AppServices second(dir.paths(), Clock::system(), testPlatform(dir));
        QVERIFY(runStartup(second).completed);
        QVERIFY(second.root());
        QCOMPARE(second.root()->shell().size(), QSize(900, 700));
        const QString text = log.text();
        const qsizetype restored = text.indexOf(QStringLiteral("恢复窗口信息："));
        QVERIFY(restored > text.indexOf(QStringLiteral("数据库位置：")));
        QVERIFY(restored < text.indexOf(QStringLiteral("应用初始化完毕")));
    }

    // A failing step ends the guarded steps; the window still opens.
    void failedStepStillOpensTheWindow()
    {
        TempAppDir dir;
        QVERIFY(QDir().mkpath(QDir(dir.paths().supportDir).filePath(QStringLiteral("lumora.db"))));
        LogCapture log;
        AppServices services(dir.paths(), Clock::system(), testPlatform(dir));
        const StartupSequence::Outcome outcome = runStartup(services);
        QVERIFY(!outcome.completed);
        QCOMPARE(outcome.failedStep, QStringLiteral("database"));
        QVERIFY(!log.contains(QStringLiteral("应用初始化完毕")));
        services.showMainWindow();
        QVERIFY(services.root());
        QTRY_VERIFY(services.root()->shell().isVisible());
    }
};

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
