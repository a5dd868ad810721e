#pragma once

#include "playback/cast/CastClient.h"

namespace lumora {

// The only client Lumora has: it discovers nothing, so every step is a logged no-op.
class NullCastClient : public CastClient {
    Q_OBJECT
public:
    using CastClient::CastClient;

    QList<PlaybackDevice> devices() const override { return {}; }
    PlayerBackendState state() const override { return PlayerBackendState::noAudio; }
    std::optional<qint64> positionMs() const override { return std::nullopt; }

    QCoro::Task<> cast(QString url) override;
    QCoro::Task<> play() override;
    QCoro::Task<> pause() override;
    QCoro::Task<> seek(qint64 positionMs) override;
    void volumeUp() override;
    void volumeDown() override;
};

} // namespace lumora
