#pragma once

#include "playback/PlayTracker.h"
#include "playback/downloads/DownloadQueue.h"

#include <memory>

namespace lumora {

// The offline side of the app: the download queue, the play tracker, the
// long-audio observer and the volume applier, built from the app's services.
class OfflineWiring {
public:
    struct Services {
        DownloadQueue::Services downloads;
        PlayerController &player;
        ServerNotices &notices;
    };
    explicit OfflineWiring(Services services);

    DownloadQueue &queue() { return m_queue; }

private:
    DownloadQueue m_queue;
    PlayTracker m_tracker;
    LongAudioObserver m_longAudio;
    VolumeApplier m_volume;
};

} // namespace lumora
