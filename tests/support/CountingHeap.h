#pragma once

// The test executables replace glibc's heap entry points (malloc, calloc, realloc, free, posix_memalign,
// aligned_alloc, memalign, valloc, pvalloc) and pthread_mutex_lock for the whole process (CountingHeap.cpp):
// each call is announced to the executable's counter, then handed to glibc. operator new, std::vector and
// JUCE's HeapBlock all land in these, in the executable and in every library it loads alike.

// A sanitizer's runtime owns these functions in its builds: nothing is replaced there.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define T318_HEAP_REPLACED 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define T318_HEAP_REPLACED 0
#endif
#endif
#ifndef T318_HEAP_REPLACED
#define T318_HEAP_REPLACED 1
#endif

namespace support::heap
{
/** False under a sanitizer: there the counters see nothing. */
constexpr bool replaced = T318_HEAP_REPLACED != 0;

/** Defined once in each executable, by the counter it links: run on the calling thread before every heap
    call (a free of a null pointer is none) and every mutex lock. caller is the return address into the code
    that called the replaced function. They must neither allocate nor lock. */
void onHeapCall (const void* caller) noexcept;
void onMutexLock (const void* caller) noexcept;
} // namespace support::heap
