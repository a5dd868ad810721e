#pragma once

#include <QtGlobal>

namespace lumora {

// Bytes under the cache root, split by what they hold.
struct StorageUsage {
    qint64 songs = 0;    // the audio cache folder
    qint64 metadata = 0; // the image cache ("assets")
    qint64 system = 0;   // everything else under the cache root

    qint64 total() const { return songs + metadata + system; }
    // Whole percents for the storage chart, all 0 while nothing is measured.
    // Both shares are rounded up, so otherShare() can come out negative; the
    // page decides how to show it.
    int audioShare() const;
    int metadataShare() const;
    int otherShare() const { return total() > 0 ? 100 - audioShare() - metadataShare() : 0; }

    bool operator==(const StorageUsage &) const = default;
};

} // namespace lumora
