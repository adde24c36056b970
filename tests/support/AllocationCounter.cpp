#include "support/AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <dlfcn.h>
#include <new>
#include <pthread.h>

namespace
{
thread_local bool counting = false;
thread_local std::size_t allocations = 0;
thread_local std::size_t mutexLocks = 0;

void* allocate (std::size_t size)
{
    if (counting)
        ++allocations;
    if (void* p = std::malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
} // namespace

void* operator new (std::size_t size) { return allocate (size); }
void* operator new[] (std::size_t size) { return allocate (size); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    return counting ? (++allocations, std::malloc (size)) : std::malloc (size);
}
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    return counting ? (++allocations, std::malloc (size)) : std::malloc (size);
}
void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }

// Mutex locks taken on a counting thread are counted too, then passed on. ThreadSanitizer needs its own
// interceptor for this function, so its builds count no locks.
#if ! defined(__SANITIZE_THREAD__)
extern "C" int pthread_mutex_lock (pthread_mutex_t* mutex)
{
    using Lock = int (*) (pthread_mutex_t*);
    static const auto next = reinterpret_cast<Lock> (dlsym (RTLD_NEXT, "pthread_mutex_lock"));
    if (counting)
        ++mutexLocks;
    return next (mutex);
}
#endif

namespace support
{
CountAllocations::CountAllocations()
{
    allocations = 0;
    mutexLocks = 0;
    counting = true;
}

CountAllocations::~CountAllocations() { counting = false; }
std::size_t CountAllocations::count() const { return allocations; }
std::size_t CountAllocations::locks() const { return mutexLocks; }
} // namespace support
