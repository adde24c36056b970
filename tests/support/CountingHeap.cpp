#include "support/CountingHeap.h"

#if T318_HEAP_REPLACED
#include <cerrno>
#include <cstddef>
#include <dlfcn.h>
#include <pthread.h>

// glibc's allocator under its own names, which the replacements hand over to.
extern "C"
{
    void* __libc_malloc (std::size_t);
    void* __libc_calloc (std::size_t, std::size_t);
    void* __libc_realloc (void*, std::size_t);
    void __libc_free (void*);
    void* __libc_memalign (std::size_t, std::size_t);
    void* __libc_valloc (std::size_t);
    void* __libc_pvalloc (std::size_t);
}

namespace
{
using Lock = int (*) (pthread_mutex_t*);
Lock nextLock = nullptr;

Lock glibcLock() noexcept
{
    if (nextLock == nullptr)
        nextLock = reinterpret_cast<Lock> (dlsym (RTLD_NEXT, "pthread_mutex_lock"));
    return nextLock;
}

// Looked up while the process loads, so that no counted thread pays for the first look-up.
[[maybe_unused]] const Lock resolvedAtLoad = glibcLock();

#define T318_CALLER __builtin_return_address (0)
} // namespace

// glibc supports replacing its allocator by interposition: its own functions (strdup, fopen, ...) call
// these too. The executables export them (-rdynamic, or the host tests' dynamic list).
extern "C"
{
    void* malloc (std::size_t size)
    {
        support::heap::onHeapCall (T318_CALLER);
        return __libc_malloc (size);
    }

    void* calloc (std::size_t count, std::size_t size)
    {
        support::heap::onHeapCall (T318_CALLER);
        return __libc_calloc (count, size);
    }

    void* realloc (void* pointer, std::size_t size)
    {
        support::heap::onHeapCall (T318_CALLER);
        return __libc_realloc (pointer, size);
    }

    void free (void* pointer)
    {
        if (pointer == nullptr)
            return;
        support::heap::onHeapCall (T318_CALLER);
        __libc_free (pointer);
    }

    void* memalign (std::size_t alignment, std::size_t size)
    {
        support::heap::onHeapCall (T318_CALLER);
        return __libc_memalign (alignment, size);
    }

    void* aligned_alloc (std::size_t alignment, std::size_t size)
    {
        support::heap::onHeapCall (T318_CALLER);
        return __libc_memalign (alignment, size);
    }

    int posix_memalign (void** result, std::size_t alignment, std::size_t size)
    {
        support::heap::onHeapCall (T318_CALLER);
        if (alignment % sizeof (void*) != 0 || (alignment & (alignment - 1)) != 0)
            return EINVAL;
        void* p = __libc_memalign (alignment, size);
        if (p == nullptr)
            return ENOMEM;
        *result = p;
        return 0;
    }

    void* valloc (std::size_t size)
    {
        support::heap::onHeapCall (T318_CALLER);
        return __libc_valloc (size);
    }

    void* pvalloc (std::size_t size)
    {
        support::heap::onHeapCall (T318_CALLER);
        return __libc_pvalloc (size);
    }

    // ThreadSanitizer intercepts this one itself; the whole file is left out of sanitizer builds.
    int pthread_mutex_lock (pthread_mutex_t* mutex) noexcept
    {
        support::heap::onMutexLock (T318_CALLER);
        return glibcLock() (mutex);
    }
}
#endif
