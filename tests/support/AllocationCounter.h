#pragma once

#include <cstddef>

namespace support
{
/** Counts heap allocations made on this thread while an instance is alive (operator new is replaced
    for the whole test process). */
class CountAllocations
{
public:
    CountAllocations();
    ~CountAllocations();
    std::size_t count() const;
    std::size_t locks() const;
};
} // namespace support
