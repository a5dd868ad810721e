/*
 * Gives tests a MediaBrowserApi of either kind, already configured for an in-process fake server
 * that holds a few linked songs, albums, artists and a playlist. The fake must listen before
 * configure takes its address, and nothing is logged in until a test calls loggedIn.
 * addMediaBrowserKinds supplies the kind as an int column, so one test body can run once for each
 * backend.
 */
#pragma once

// A Jellyfin or Emby backend against its loopback fake, with a small library.
#include "ServerTestSupport.h"

#include "server/emby/EmbyApi.h"
#include "server/jellyfin/JellyfinApi.h"
#include "support/MediaBrowserFakeServer.h"

#include <QStandardPaths>
#include <QTest>

namespace lumora::test {

struct MediaBrowserRig {
    explicit MediaBrowserRig(MediaBrowserFakeServer::Kind kind, QVariantMap storedLoginInfo = {})
        : fake(kind)
    {
        QVERIFY(fake.listen());
        fake.songs = {MediaBrowserFakeServer::songItem("s1", "One", "al1", "Album A", "ar1", "Beyond"),
                      MediaBrowserFakeServer::songItem("s2", "Two", "al1", "Album A", "ar1", "Beyond"),
                      MediaBrowserFakeServer::songItem("s3", "Three", "al2", "Album B", "ar2", "周杰伦")};
        fake.albums = {MediaBrowserFakeServer::albumItem("al1", "Album A", "ar1", "Beyond"),
                       MediaBrowserFakeServer::albumItem("al2", "Album B", "ar2", "周杰伦")};
        fake.artists = {MediaBrowserFakeServer::artistItem("ar1", "Beyond"),
                        MediaBrowserFakeServer::artistItem("ar2", "周杰伦")};
        // Entry ids differ from song ids (entry-a holds s1), so a test can tell removal by entry
        // from removal by song.
        fake.playlists = {{MediaBrowserFakeServer::playlistItem("pl1", "Evening"),
                           {{"entry-a", "s1"}, {"entry-b", "s3"}}}};
        // The running guide task comes first, so a lookup that ignores Key would report the wrong
        // state.
        fake.scheduledTasks = QJsonArray{
            QJsonObject{{"Key", "RefreshGuide"}, {"State", "Running"}},
            QJsonObject{{"Key", "RefreshLibrary"},
                        {"State", "Idle"},
                        {"LastExecutionResult", QJsonObject{{"StartTimeUtc", "2024-03-04T05:06:07.0000000Z"}}}}};
        if (kind == MediaBrowserFakeServer::Kind::Emby)
            api = std::make_unique<EmbyApi>(env.context(storedLoginInfo));
        else
            api = std::make_unique<JellyfinApi>(env.context(storedLoginInfo));
        api->configure(fake.address().toString(), fake.password, fake.username);
    }

    bool emby() const { return fake.kind() == MediaBrowserFakeServer::Kind::Emby; }

    // Logs in; the test fails when it does not succeed.
    bool loggedIn()
    {
        auto r = await(api->login());
        return r.ok() && *r == LoginResult::success;
    }

    // Members are destroyed in reverse order, so api goes first, while the network manager and
    // callbacks from env still exist.
    ServerTestEnvironment env;
    MediaBrowserFakeServer fake;
    std::unique_ptr<MediaBrowserApi> api;
};

inline void addMediaBrowserKinds()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("jellyfin") << int(MediaBrowserFakeServer::Kind::Jellyfin);
    QTest::newRow("emby") << int(MediaBrowserFakeServer::Kind::Emby);
}

} // namespace lumora::test
