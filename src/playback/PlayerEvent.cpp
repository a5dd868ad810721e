#include "playback/PlayerEvent.h"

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

} // namespace lumora
