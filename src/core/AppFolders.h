#pragma once

#include "core/AppPaths.h"

#include <QCoroTask>

#include <functional>

namespace lumora {

class LocalLibraryQueries;

// Prepares the cache and music folders and clears the cached-file paths of
// songs whose file has gone. Gives an empty text, or the error that stopped it.
// `enforceAudioCacheLimit` (the player side's housekeeping) may be empty.
QCoro::Task<QString> prepareAppFolders(const AppPaths &paths, LocalLibraryQueries *queries,
                                       std::function<QCoro::Task<>()> enforceAudioCacheLimit = {});

// The repair step alone: gives how many paths were cleared.
int repairCachedFilePaths(LocalLibraryQueries &queries);

} // namespace lumora
