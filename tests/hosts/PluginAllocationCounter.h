#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <string>
#include <vector>

namespace hosts
{
/** Heap calls (allocations and frees) and mutex locks seen on one thread, split by the side that made them. */
struct SideCounts
{
    std::size_t pluginAllocations = 0; /**< heap calls: every allocation and every free */
    std::size_t hostAllocations = 0;   /**< everything that is not the plug-in */
    std::size_t pluginLocks = 0;       /**< pthread_mutex_lock calls (JUCE's CriticalSection, std::mutex) */
    std::size_t hostLocks = 0;
};

/** Counts heap calls (the malloc family and free, which operator new and JUCE's HeapBlock land in; see
    support/CountingHeap.h) and mutex locks made on the calling thread between start() and stop(). A call is the plug-in's when, walking out from it, the first frame in either
    the plug-in binary or this executable is in the plug-in: frames in libc, libstdc++ and other
    libraries are passed over, so a std::string growing inside the plug-in counts as the plug-in's. A heap
    call a plug-in function makes as its tail call leaves no frame of that function: it counts for the
    function's caller, the host's when the host called it. */
class PluginAllocationCounter
{
public:
    /** pluginBinary: the loaded plug-in's file; matched by its file name. */
    explicit PluginAllocationCounter (const juce::File& pluginBinary);
    ~PluginAllocationCounter();

    /** start() and stop() run on the thread to be watched. */
    void start();
    SideCounts stop();

    /** The call stack of the side's first allocation in the last run, one frame a line. */
    juce::String firstAllocation (bool byPlugin) const;

    /** False in sanitizer builds, whose runtime owns malloc: nothing is counted there. */
    static bool isAvailable();

    /** The plug-in binary inside a built VST3 or LV2 bundle. */
    static juce::File binaryInBundle (const juce::File& bundle);

private:
    std::string suffix; /**< "/" + file name, compared with the loader's path of each frame */
    bool running = false;
    std::vector<void*> firstPlugin, firstHost;
};
} // namespace hosts
