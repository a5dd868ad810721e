#pragma once

#include <sys/resource.h>

#include <cstdio>

namespace lumora::bench {

// One "name: value unit" line, flushed at once so a slow run shows progress.
inline void print(const char *name, double value, const char *unit)
{
    std::printf("%s: %.2f %s\n", name, value, unit);
    std::fflush(stdout);
}

// The process's peak resident memory so far.
inline double peakRssMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

} // namespace lumora::bench
