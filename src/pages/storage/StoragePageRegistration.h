#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace lumora {

class PageRegistry;
class StorageManager;

// Registers "/settings/storage". `currentSongCachePath`: the cache file of
// the song at the queue's current position, kept by the audio clean.
void registerStoragePage(PageRegistry &registry, StorageManager &storage,
                         std::function<std::optional<QString>()> currentSongCachePath);

} // namespace lumora
