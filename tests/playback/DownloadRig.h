#pragma once

#include "PlaybackFixture.h"
#include "core/EventBus.h"
#include "playback/downloads/DownloadQueue.h"
#include "server/http/HttpClient.h"
#include "support/FakeClock.h"
#include "support/LogCapture.h"

#include <QNetworkAccessManager>

namespace lumora::test {

// What a download queue of one test stands on: the log, a store and settings
// in a temporary folder, the fake clock, a bus and an HTTP client.
struct DownloadRig {
    LogCapture log;
    PlaybackWorld world;
    FakeClock clock;
    EventBus bus;
    QNetworkAccessManager nam;
    HttpClient http{&nam};

    QString musicFolder() const { return world.dir.paths().musicFolder; }
    QString partialFolder() const { return world.dir.filePath(QStringLiteral("partial")); }
    // The queue's services with the folders set; the rest is the test's.
    DownloadQueue::Services services()
    {
        DownloadQueue::Services s(clock, bus, http, world.settings.settings(), *world.library);
        s.musicFolder = musicFolder();
        s.partialFolder = partialFolder();
        return s;
    }
};

} // namespace lumora::test
