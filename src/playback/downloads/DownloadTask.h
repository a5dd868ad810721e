#pragma once

#include "core/library/DownloadRecord.h"

namespace lumora {

// One song to download (a row of "download_task"); also the progress event
// the worker posts on the app bus whenever its status or byte counts change.
using DownloadTask = DownloadRecord;

} // namespace lumora
