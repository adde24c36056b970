#pragma once

#include "support/CountingHeap.h"

#include <cstddef>

namespace support
{
/** Counts the heap calls (allocations and frees of every kind: operator new, the malloc family, aligned
    allocations) and the mutex locks made on this thread while an instance is alive. The heap entry points
    are replaced for the whole test process (CountingHeap.cpp). */
class CountAllocations
{
public:
    CountAllocations();
    ~CountAllocations();
    std::size_t count() const;
    std::size_t locks() const;

    /** False where the sanitizer in use owns the lock and allocation functions. */
    static constexpr bool available() { return heap::replaced; }
};
} // namespace support
