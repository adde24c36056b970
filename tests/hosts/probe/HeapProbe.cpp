// A stand-in for a plug-in binary, loaded by the allocation counter's own test: each way reaches the heap
// or a lock from inside this library in one way, as a plug-in's audio code might.
#include <cstdlib>
#include <malloc.h>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace
{
/** Keeps a pointer alive for the optimiser, which may otherwise drop an allocation whose result is unused. */
void keep (const void* p) { asm volatile("" : : "r"(p) : "memory"); }

struct alignas (64) Wide
{
    double values[8];
};

std::mutex mutex;
double sum = 0.0;
volatile int runs = 0;

struct Way
{
    const char* name;
    bool locks; /**< a lock instead of a heap call */
    void (*run)();
};

const Way ways[] = {
    { "nothing", false, [] { sum += 1.0; } },
    { "operator new", false, [] { keep (std::make_unique<int> (3).get()); } },
    { "operator new[]", false, [] { keep (std::make_unique<int[]> (16).get()); } },
    { "aligned operator new", false, [] { keep (std::make_unique<Wide>().get()); } },
    { "malloc", false,
      [] {
          void* p = std::malloc (24);
          keep (p);
          std::free (p);
      } },
    { "calloc", false,
      [] {
          void* p = std::calloc (4, 8);
          keep (p);
          std::free (p);
      } },
    { "realloc", false,
      [] {
          void* p = std::realloc (nullptr, 24);
          keep (p);
          std::free (p);
      } },
    { "posix_memalign", false,
      [] {
          void* p = nullptr;
          if (posix_memalign (&p, 64, 128) == 0)
              keep (p);
          std::free (p);
      } },
    { "aligned_alloc", false,
      [] {
          void* p = std::aligned_alloc (64, 128);
          keep (p);
          std::free (p);
      } },
    { "memalign", false,
      [] {
          void* p = memalign (64, 128);
          keep (p);
          std::free (p);
      } },
    { "std::vector growing", false,
      [] {
          std::vector<double> v;
          v.push_back (sum);
          keep (v.data());
      } },
    { "std::string", false,
      [] {
          std::string s (64, 'x');
          keep (s.data());
      } },
    { "std::mutex", true,
      [] {
          const std::lock_guard<std::mutex> lock (mutex);
          sum += 1.0;
      } },
};
} // namespace

extern "C"
{
    __attribute__ ((visibility ("default"))) int t318HeapProbeWays() { return (int) (sizeof (ways) / sizeof (ways[0])); }
    __attribute__ ((visibility ("default"))) const char* t318HeapProbeName (int way) { return ways[way].name; }
    __attribute__ ((visibility ("default"))) bool t318HeapProbeLocks (int way) { return ways[way].locks; }
    // Counts after the call, so that the way's last heap call returns here, not to the host as a tail call would.
    __attribute__ ((visibility ("default"))) void t318HeapProbeRun (int way)
    {
        ways[way].run();
        runs = runs + 1;
    }
}
