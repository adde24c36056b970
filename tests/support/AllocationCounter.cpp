#include "support/AllocationCounter.h"

namespace
{
// Thread-locals of the executable live in its static TLS block: reading them never allocates.
thread_local bool counting = false;
thread_local std::size_t heapCalls = 0;
thread_local std::size_t mutexLocks = 0;
} // namespace

namespace support
{
void heap::onHeapCall (const void*) noexcept
{
    if (counting)
        ++heapCalls;
}

void heap::onMutexLock (const void*) noexcept
{
    if (counting)
        ++mutexLocks;
}

CountAllocations::CountAllocations()
{
    heapCalls = 0;
    mutexLocks = 0;
    counting = true;
}

CountAllocations::~CountAllocations() { counting = false; }
std::size_t CountAllocations::count() const { return heapCalls; }
std::size_t CountAllocations::locks() const { return mutexLocks; }
} // namespace support
