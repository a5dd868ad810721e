#include "playback/PlayerEvent.h"

#include "core/AppLocaleState.h"
#include "core/Texts.h"

namespace lumora {

QString processingStateName(PlayerProcessingState state)
{
    switch (state) {
    case PlayerProcessingState::idle: return QStringLiteral("ProcessingState.idle");
    case PlayerProcessingState::loading: return QStringLiteral("ProcessingState.loading");
    case PlayerProcessingState::buffering: return QStringLiteral("ProcessingState.buffering");
    case PlayerProcessingState::ready: return QStringLiteral("ProcessingState.ready");
    }
    return {};
}

QList<PlaybackDevice> localDeviceEntries()
{
    const QString name = appLocaleLoaded() ? pickText("本机", "Current Device") : QStringLiteral("本机");
    return {PlaybackDevice{PlayerBackendKind::local, false, QStringLiteral("local"), name}};
}

bool isPlayableDevicesEvent(const PlayerEvent &event)
{
    return event.kind == PlayerEventKind::playableDevices;
}

QList<PlaybackDevice> playerEventDevices(const PlayerEvent &event)
{
    return isPlayableDevicesEvent(event) ? event.devices : QList<PlaybackDevice>{};
}

} // namespace lumora
