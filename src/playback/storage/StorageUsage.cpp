#include "playback/storage/StorageUsage.h"

namespace lumora {

namespace {
int ceilPercent(qint64 part, qint64 total)
{
    if (total <= 0 || part <= 0)
        return 0;
    // Integer ceiling of part * 100 / total without floating-point drift.
    const __int128 scaled = static_cast<__int128>(part) * 100;
    return static_cast<int>((scaled + total - 1) / total);
}
} // namespace

int StorageUsage::audioShare() const { return ceilPercent(songs, total()); }
int StorageUsage::metadataShare() const { return ceilPercent(metadata, total()); }

} // namespace lumora
