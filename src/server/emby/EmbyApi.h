#pragma once

#include "server/mediabrowser/MediaBrowserApi.h"

namespace lumora {

// Emby: the MediaBrowser API below "emby/", playlists found through the
// user's "playlists" views, lyrics through the subtitle stream, covers
// fetched with the authorization header.
class EmbyApi : public MediaBrowserApi {
    Q_OBJECT
public:
    explicit EmbyApi(ServerApiContext context, QObject *parent = nullptr);

    ServerKind kind() const override { return ServerKind::emby; }
    QCoro::Task<Result<QList<SongList>>> getPlaylists() override;
    QCoro::Task<Result<QList<LyricResult>>> getLyrics(LyricQuery query) override;
    QMap<QString, QString> coverHeaders() const override;

    // The ids of the user's views whose collection type is "playlists".
    QCoro::Task<Result<QStringList>> getPlaylistViewIds();
    // The token as the one query item ("api_key") that the subtitle stream
    // takes in place of headers.
    QueryItems tokenQuery() const;
};

} // namespace lumora
