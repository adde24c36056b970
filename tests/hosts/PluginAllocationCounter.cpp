#include "hosts/PluginAllocationCounter.h"

#include <cerrno>
#include <cstring>
#include <dlfcn.h>
#include <execinfo.h>
#include <pthread.h>

// A sanitizer's runtime owns malloc in its builds: the replacements step aside there.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define T318_COUNTS_ALLOCATIONS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define T318_COUNTS_ALLOCATIONS 0
#endif
#endif
#ifndef T318_COUNTS_ALLOCATIONS
#define T318_COUNTS_ALLOCATIONS 1
#endif

// glibc's own entry points: the replacements below count, then hand over to them.
extern "C"
{
    void* __libc_malloc (std::size_t);
    void* __libc_calloc (std::size_t, std::size_t);
    void* __libc_realloc (void*, std::size_t);
    void* __libc_memalign (std::size_t, std::size_t);
    void* __libc_valloc (std::size_t);
    void* __libc_pvalloc (std::size_t);
    // glibc's lock under its versioned internal name (not a default symbol, so it must be bound by version).
    int realPthreadMutexLock (pthread_mutex_t*);
    __asm__(".symver realPthreadMutexLock, __pthread_mutex_lock@GLIBC_2.2.5");
}

namespace
{
enum class Side
{
    neither,
    plugin,
    host
};

constexpr int maxFrames = 48;
constexpr int ownFrames = 2; // record() and the replaced entry point

struct Stack
{
    void* frames[maxFrames];
    int depth;
};

// Initial-exec TLS lives in the executable's static block: reading it never allocates.
#define T318_THREAD_LOCAL __attribute__ ((tls_model ("initial-exec"))) thread_local

T318_THREAD_LOCAL bool counting = false;
T318_THREAD_LOCAL bool recording = false; // guards against the unwinder's own heap calls
T318_THREAD_LOCAL const char* pluginSuffix = nullptr;
T318_THREAD_LOCAL std::size_t pluginSuffixLength = 0;
T318_THREAD_LOCAL std::size_t pluginAllocations, hostAllocations, pluginLocks, hostLocks;
T318_THREAD_LOCAL Stack firstPluginStack, firstHostStack;

const void* executableBase = nullptr;

Side sideOf (const void* address)
{
    Dl_info info {};
    if (dladdr (address, &info) == 0)
        return Side::neither;
    if (info.dli_fbase == executableBase)
        return Side::host;
    if (info.dli_fname != nullptr)
    {
        const auto length = std::strlen (info.dli_fname);
        if (length >= pluginSuffixLength
            && std::memcmp (info.dli_fname + length - pluginSuffixLength, pluginSuffix, pluginSuffixLength) == 0)
            return Side::plugin;
    }
    return Side::neither;
}

Side callerSide (Stack& stack)
{
    stack.depth = backtrace (stack.frames, maxFrames);
    auto side = Side::neither;
    for (int i = ownFrames; i < stack.depth && side == Side::neither; ++i)
        side = sideOf (stack.frames[i]);
    return side;
}

[[maybe_unused]] __attribute__ ((noinline)) void record()
{
    if (! counting || recording)
        return;
    recording = true;

    Stack stack;
    const bool byPlugin = callerSide (stack) == Side::plugin;
    if ((byPlugin ? pluginAllocations : hostAllocations)++ == 0)
        (byPlugin ? firstPluginStack : firstHostStack) = stack;
    recording = false;
}

[[maybe_unused]] __attribute__ ((noinline)) void recordLock()
{
    if (! counting || recording)
        return;
    recording = true;
    Stack stack;
    ++(callerSide (stack) == Side::plugin ? pluginLocks : hostLocks);
    recording = false;
}

std::vector<void*> callers (const Stack& stack)
{
    return stack.depth > ownFrames ? std::vector<void*> (stack.frames + ownFrames, stack.frames + stack.depth) : std::vector<void*>();
}
} // namespace

#if T318_COUNTS_ALLOCATIONS
// Replacing the malloc family catches operator new (libstdc++ calls malloc) and JUCE's HeapBlock
// (std::malloc) alike. The executable exports these (see the dynamic list), so the plug-in binds to them.
extern "C"
{
    void* malloc (std::size_t size)
    {
        record();
        return __libc_malloc (size);
    }

    void* calloc (std::size_t count, std::size_t size)
    {
        record();
        return __libc_calloc (count, size);
    }

    void* realloc (void* pointer, std::size_t size)
    {
        record();
        return __libc_realloc (pointer, size);
    }

    void* memalign (std::size_t alignment, std::size_t size)
    {
        record();
        return __libc_memalign (alignment, size);
    }

    void* aligned_alloc (std::size_t alignment, std::size_t size)
    {
        record();
        return __libc_memalign (alignment, size);
    }

    int posix_memalign (void** result, std::size_t alignment, std::size_t size)
    {
        record();
        if (alignment % sizeof (void*) != 0 || (alignment & (alignment - 1)) != 0)
            return EINVAL;
        *result = __libc_memalign (alignment, size);
        return *result == nullptr ? ENOMEM : 0;
    }

    void* valloc (std::size_t size)
    {
        record();
        return __libc_valloc (size);
    }

    void* pvalloc (std::size_t size)
    {
        record();
        return __libc_pvalloc (size);
    }

    int pthread_mutex_lock (pthread_mutex_t* mutex) noexcept
    {
        recordLock();
        return realPthreadMutexLock (mutex);
    }
}
#endif

namespace hosts
{
bool PluginAllocationCounter::isAvailable() { return T318_COUNTS_ALLOCATIONS != 0; }

PluginAllocationCounter::PluginAllocationCounter (const juce::File& pluginBinary)
    : suffix (("/" + pluginBinary.getFileName()).toStdString())
{
}

PluginAllocationCounter::~PluginAllocationCounter()
{
    if (running)
        stop();
}

void PluginAllocationCounter::start()
{
    Dl_info self {};
    if (dladdr (reinterpret_cast<const void*> (&sideOf), &self) != 0)
        executableBase = self.dli_fbase;
    void* warmUp[4];
    backtrace (warmUp, 4); // the first call loads the unwinder, which allocates

    pluginSuffix = suffix.c_str();
    pluginSuffixLength = suffix.size();
    pluginAllocations = hostAllocations = pluginLocks = hostLocks = 0;
    firstPluginStack.depth = firstHostStack.depth = 0;
    running = true;
    counting = true;
}

SideCounts PluginAllocationCounter::stop()
{
    counting = false;
    running = false;
    SideCounts counts;
    counts.pluginAllocations = pluginAllocations;
    counts.hostAllocations = hostAllocations;
    counts.pluginLocks = pluginLocks;
    counts.hostLocks = hostLocks;
    firstPlugin = callers (firstPluginStack);
    firstHost = callers (firstHostStack);
    return counts;
}

juce::String PluginAllocationCounter::firstAllocation (bool byPlugin) const
{
    juce::StringArray lines;
    for (auto* address : byPlugin ? firstPlugin : firstHost)
    {
        Dl_info info {};
        if (dladdr (address, &info) == 0 || info.dli_fname == nullptr)
            continue;
        // A return address points after the call; one byte back lies inside it.
        const auto offset = static_cast<const char*> (address) - static_cast<const char*> (info.dli_fbase) - 1;
        juce::ChildProcess addr2line;
        juce::String where;
        if (addr2line.start (juce::StringArray { "addr2line", "-f", "-C", "-e", info.dli_fname,
                                                 "0x" + juce::String::toHexString ((juce::int64) offset) }))
            where = addr2line.readAllProcessOutput().trim().replace ("\n", " at ");
        lines.add (juce::File (info.dli_fname).getFileName() + ": " + where);
    }
    return lines.joinIntoString ("\n");
}

juce::File PluginAllocationCounter::binaryInBundle (const juce::File& bundle)
{
    const auto found = bundle.findChildFiles (juce::File::findFiles, true, "*.so");
    return found.isEmpty() ? juce::File() : found.getFirst();
}
} // namespace hosts
