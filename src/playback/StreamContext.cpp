#include "playback/StreamContext.h"

#include "core/settings/TransformSettings.h"
#include "server/ServerApi.h"

namespace lumora {

StreamContext StreamContext::from(const AppPaths &paths, const TransformSettings &transform, NetworkKind network,
                                  const ServerApi *api)
{
    StreamContext c;
    c.musicFolder = paths.musicFolder;
    c.audioCacheFolder = paths.audioCacheFolder;
    c.wifiQuality = transform.wifiOnlineAudioQuality;
    c.mobileQuality = transform.ngOnlineAudioQuality;
    c.transcodeFormat = transform.transcodeFormat.isEmpty() ? QStringLiteral("mp3") : transform.transcodeFormat;
    c.network = network;
    if (api)
        c.streamUrlFor = [api](const QString &id, AudioQuality q) { return api->streamUrl(id, q); };
    return c;
}

} // namespace lumora
