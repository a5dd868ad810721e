/*
 * Builds the offline parts once from the services handed in, and gives the tracker a callback to
 * refresh local sources.
 */
#include "playback/downloads/OfflineWiring.h"

#include "playback/LocalPlayerBackend.h"
#include "playback/PlayerController.h"

namespace lumora {

OfflineWiring::OfflineWiring(Services s)
    : m_queue(s.downloads), m_tracker(s.player, s.notices, s.downloads.clock,
                                      [&player = s.player] {
                                          // Other backends are skipped; the capture refers to the
                                          // player itself, so it outlives s.
                                          if (auto *local = dynamic_cast<LocalPlayerBackend *>(player.activeBackend()))
                                              local->refreshSources();
                                      }),
      m_longAudio(s.player, s.downloads.settings, s.downloads.library),
      m_volume(s.player, s.downloads.settings, s.downloads.bus)
{
}

} // namespace lumora
