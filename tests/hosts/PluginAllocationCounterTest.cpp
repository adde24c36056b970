// The guard of the real-time tests through the built plug-ins: whichever way a library loaded as a plug-in
// is reaches the heap or a lock, the counter sees it and puts it on the plug-in's side.
#include "hosts/PluginAllocationCounter.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

TEST (PluginAllocationCounter, SeesEveryWayALoadedLibraryReachesTheHeapOrALock)
{
    if (! hosts::PluginAllocationCounter::isAvailable())
        GTEST_SKIP() << "the sanitizer's runtime owns malloc in this build";
    void* probe = dlopen (T318_HEAP_PROBE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE (probe, nullptr) << dlerror();
    const auto ways = reinterpret_cast<int (*)()> (dlsym (probe, "t318HeapProbeWays"));
    const auto name = reinterpret_cast<const char* (*) (int)> (dlsym (probe, "t318HeapProbeName"));
    const auto locks = reinterpret_cast<bool (*) (int)> (dlsym (probe, "t318HeapProbeLocks"));
    const auto run = reinterpret_cast<void (*) (int)> (dlsym (probe, "t318HeapProbeRun"));
    ASSERT_TRUE (ways != nullptr && name != nullptr && locks != nullptr && run != nullptr);

    hosts::PluginAllocationCounter counter (juce::File (T318_HEAP_PROBE));
    for (int way = 0; way < ways(); ++way)
    {
        SCOPED_TRACE (name (way));
        run (way); // once before counting, as the real-time tests warm up
        counter.start();
        run (way);
        const auto counts = counter.stop();
        const bool nothing = juce::String (name (way)) == "nothing";
        EXPECT_EQ (counts.pluginAllocations > 0, ! nothing && ! locks (way)) << counts.pluginAllocations << " heap calls";
        EXPECT_EQ (counts.pluginLocks > 0, locks (way)) << counts.pluginLocks << " locks";
        EXPECT_EQ (counts.hostAllocations, 0u) << "the library's calls are not the host's:\n" << counter.firstAllocation (false);
    }

    // The host's own heap calls on the same thread stay on its side.
    counter.start();
    void* hostBlock = std::malloc (100);
    asm volatile("" : : "r"(hostBlock) : "memory"); // kept, or the optimiser drops the pair
    std::free (hostBlock);
    const auto hostOnly = counter.stop();
    EXPECT_EQ (hostOnly.pluginAllocations, 0u);
    EXPECT_GE (hostOnly.hostAllocations, 2u) << "the malloc and the free";
    dlclose (probe);
}
