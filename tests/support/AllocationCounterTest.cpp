// The guard of the real-time tests sees every way a block can reach the heap or take a lock: a block that
// does any of these fails a test that expects a count of zero.
#include "support/AllocationCounter.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <malloc.h>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

namespace
{
/** Keeps a pointer alive for the optimiser, which may otherwise drop an allocation whose result is unused. */
void keep (const void* p) { asm volatile("" : : "r"(p) : "memory"); }

template <typename T>
T* kept (T* p)
{
    keep (p);
    return p;
}

/** Allocated before a counted block, for the ways that free or grow an existing block. */
void* outside = nullptr;

struct alignas (64) Wide
{
    double values[8];
};

/** Frees what the C allocation functions return, after keeping it. */
void keepAndFree (void* p)
{
    keep (p);
    std::free (p);
}

struct Way
{
    const char* name;
    void (*block)();
};

// Each way allocates what it names and releases it again: two heap calls.
const Way ways[] = {
    { "operator new", [] { delete kept (new int (3)); } },
    { "operator new[]", [] { delete[] kept (new int[16]); } },
    { "nothrow operator new", [] { delete kept (new (std::nothrow) int (3)); } },
    { "aligned operator new", [] { delete kept (new Wide()); } },
    { "malloc", [] { keepAndFree (std::malloc (24)); } },
    { "calloc", [] { keepAndFree (std::calloc (4, 8)); } },
    { "realloc of a null pointer", [] { keepAndFree (std::realloc (nullptr, 24)); } },
    { "posix_memalign",
      [] {
          void* p = nullptr;
          if (posix_memalign (&p, 64, 128) == 0)
              keepAndFree (p);
      } },
    { "aligned_alloc", [] { keepAndFree (std::aligned_alloc (64, 128)); } },
    { "memalign", [] { keepAndFree (memalign (64, 128)); } },
    { "valloc", [] { keepAndFree (valloc (64)); } },
    { "juce::HeapBlock",
      [] {
          juce::HeapBlock<float> block (32);
          keep (block.get());
      } },
    { "juce::HeapBlock cleared (calloc)",
      [] {
          juce::HeapBlock<float> block (32, true);
          keep (block.get());
      } },
    { "std::vector growing",
      [] {
          std::vector<double> v;
          v.push_back (1.0);
          keep (v.data());
      } },
    { "juce::String from text",
      [] {
          juce::String s ("a string longer than any small buffer");
          keep (s.toRawUTF8());
      } },
};

// The ways that release or grow a block allocated (with malloc) before counting.
const Way releases[] = {
    { "free", [] { std::free (std::exchange (outside, nullptr)); } },
    { "realloc", [] { keep (outside = std::realloc (outside, 4096)); } },
};
} // namespace

TEST (AllocationCounter, SeesEveryWayToTheHeap)
{
    if (! support::CountAllocations::available())
        GTEST_SKIP() << "the sanitizer owns the allocation and lock functions in this build";
    for (const auto& way : ways)
    {
        std::size_t seen = 0;
        {
            support::CountAllocations counter;
            way.block();
            seen = counter.count();
        }
        EXPECT_GE (seen, 2u) << way.name << ": its allocation and its release";
    }

    for (const auto& way : releases)
    {
        outside = std::malloc (48);
        std::size_t seen = 0;
        {
            support::CountAllocations counter;
            way.block();
            seen = counter.count();
        }
        EXPECT_GE (seen, 1u) << way.name;
        std::free (std::exchange (outside, nullptr));
    }
}

TEST (AllocationCounter, SeesLocksAndCountsNothingElse)
{
    if (! support::CountAllocations::available())
        GTEST_SKIP() << "the sanitizer owns the allocation and lock functions in this build";
    std::mutex mutex;
    juce::CriticalSection section;
    std::vector<double> prepared (64, 1.0);
    double sum = 0.0;
    std::size_t heapCallsAtRest = 1, locksAtRest = 1, afterMutex = 0, afterSection = 0, heapCalls = 1;
    {
        support::CountAllocations counter;
        for (const auto v : prepared) // work on memory allocated before: no heap call
            sum += v;
        std::free (nullptr); // frees nothing
        heapCallsAtRest = counter.count();
        locksAtRest = counter.locks();

        mutex.lock();
        mutex.unlock();
        afterMutex = counter.locks();
        {
            const juce::ScopedLock lock (section);
        }
        afterSection = counter.locks();
        heapCalls = counter.count();
    }
    EXPECT_EQ (sum, 64.0);
    EXPECT_EQ (heapCallsAtRest, 0u);
    EXPECT_EQ (locksAtRest, 0u);
    EXPECT_EQ (afterMutex, 1u) << "std::mutex";
    EXPECT_EQ (afterSection, 2u) << "juce::CriticalSection";
    EXPECT_EQ (heapCalls, 0u);
}
