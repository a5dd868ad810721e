#pragma once

#include "server/mediabrowser/MediaBrowserApi.h"

namespace lumora {

// Jellyfin: the MediaBrowser API at the server address as entered.
class JellyfinApi : public MediaBrowserApi {
    Q_OBJECT
public:
    explicit JellyfinApi(ServerApiContext context, QObject *parent = nullptr);

    ServerKind kind() const override { return ServerKind::jellyfin; }
    QCoro::Task<Result<QList<SongList>>> getPlaylists() override;
};

} // namespace lumora
