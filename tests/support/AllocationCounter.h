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

    /** False where the sanitizer in use owns the lock and allocation functions. */
    static constexpr bool available()
    {
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
        return false;
#else
        return true;
#endif
    }
};
} // namespace support
