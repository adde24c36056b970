#pragma once

// What a process holds: its resident set from /proc and the bytes its heap has handed out.

#include <fstream>
#include <malloc.h>
#include <string>

namespace memorybench
{
inline long residentKiB()
{
    std::ifstream status ("/proc/self/status");
    std::string line;
    while (std::getline (status, line))
        if (line.rfind ("VmRSS:", 0) == 0)
            return std::stol (line.substr (6));
    return -1;
}

/** Bytes in use on the heap (glibc), mapped blocks included. */
inline long long heapBytes()
{
    const auto info = mallinfo2();
    return (long long) info.uordblks + (long long) info.hblkhd;
}

inline double mib (double kib) { return kib / 1024.0; }
} // namespace memorybench
