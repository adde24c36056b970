/*
 * Counts the heap calls and mutex locks made on one thread between start() and stop(), and splits
 * them into those of the plug-in and those of the host. The hooks at support::heap receive each
 * call, walk the stack from the caller outwards and let the first frame that belongs to either
 * side decide. The counts are thread-local, so start(), the measured code and stop() must share a
 * thread, and two counters running on it at once would overwrite each other. The first allocating
 * stack of each side is kept as raw addresses and only turned into names by firstAllocation().
 */
#include "hosts/PluginAllocationCounter.h"

#include "support/CountingHeap.h"

#include <cstring>
#include <dlfcn.h>
#include <execinfo.h>

namespace
{
enum class Side
{
    // Code in other libraries, such as the C++ runtime; the search goes on to its caller.
    neither,
    plugin,
    host
};

constexpr int maxFrames = 48;

struct Stack
{
    void* frames[maxFrames];
    int depth;
    int first; /**< the frame of the code that called the heap or the lock: the frames before it are ours */
};

// Initial-exec TLS lives in the executable's static block: reading it never allocates.
#define T318_THREAD_LOCAL __attribute__ ((tls_model ("initial-exec"))) thread_local

T318_THREAD_LOCAL bool counting = false;
// Set while a hook is at work, so that heap calls and locks made by the stack walk do not enter
// the hook again.
T318_THREAD_LOCAL bool recording = false;
// Points into the suffix of the running counter, which must therefore outlive the counting.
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
        // The length is compared first, so the subtraction cannot reach before the start of the
        // path. The suffix begins with a slash: "/Plug.so" matches "/x/Plug.so" but not
        // "/x/OldPlug.so".
        if (length >= pluginSuffixLength
            && std::memcmp (info.dli_fname + length - pluginSuffixLength, pluginSuffix, pluginSuffixLength) == 0)
            return Side::plugin;
    }
    return Side::neither;
}

Side callerSide (Stack& stack, const void* caller)
{
    stack.depth = backtrace (stack.frames, maxFrames);
    stack.first = 0;
    while (stack.first < stack.depth && stack.frames[stack.first] != caller)
        ++stack.first;
    if (stack.first == stack.depth)
        stack.first = 0;
    auto side = Side::neither;
    // Innermost frame first: when the plug-in calls operator new in the C++ runtime, that frame is
    // neither and the plug-in's frame behind it decides. A host callback that allocates counts for
    // the host, even if the plug-in called it.
    for (int i = stack.first; i < stack.depth && side == Side::neither; ++i)
        side = sideOf (stack.frames[i]);
    return side;
}

std::vector<void*> callers (const Stack& stack)
{
    return std::vector<void*> (stack.frames + stack.first, stack.frames + juce::jmax (stack.first, stack.depth));
}
} // namespace

void support::heap::onHeapCall (const void* caller) noexcept
{
    if (! counting || recording)
        return;
    recording = true; // the unwinder's own heap calls are not counted
    Stack stack;
    // Whatever is not the plug-in's counts as the host's, including stacks where no frame could be
    // placed.
    const bool byPlugin = callerSide (stack, caller) == Side::plugin;
    if ((byPlugin ? pluginAllocations : hostAllocations)++ == 0)
        (byPlugin ? firstPluginStack : firstHostStack) = stack;
    recording = false;
}

void support::heap::onMutexLock (const void* caller) noexcept
{
    if (! counting || recording)
        return;
    recording = true;
    Stack stack;
    ++(callerSide (stack, caller) == Side::plugin ? pluginLocks : hostLocks);
    recording = false;
}

namespace hosts
{
bool PluginAllocationCounter::isAvailable() { return support::heap::replaced; }

PluginAllocationCounter::PluginAllocationCounter (const juce::File& pluginBinary)
    : suffix (("/" + pluginBinary.getFileName()).toStdString())
{
}

PluginAllocationCounter::~PluginAllocationCounter()
{
    // Counting must not go on once the suffix it points into is gone.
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
    firstPluginStack.first = firstHostStack.first = 0;
    running = true;
    // Switched on last, when the warm-up is over and the counts and stacks are reset.
    counting = true;
}

SideCounts PluginAllocationCounter::stop()
{
    // Switched off first, so that the vectors built below are not counted.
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

// Empty until stop() has copied the stacks. It starts a process for each frame, so it belongs
// after the measurement.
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
        // With the library loaded at 0x1000, the return address 0x1235 is looked up as 0x234. The
        // function and its source position come on two lines, which are joined by " at ".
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
    // A bundle without a shared library gives an empty File.
    return found.isEmpty() ? juce::File() : found.getFirst();
}
} // namespace hosts
