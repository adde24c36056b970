#include "engine/dsp/VectorMath.h"

#include <atomic>
#include <cstdlib>

namespace t318::dsp::simd
{
namespace
{
/** T318_KERNEL_WIDTH=2 or 4 in the environment keeps a process (a host with the plug-in in it) to the
    narrower kernels, so that benchmarks can time them on a wider processor. */
std::size_t widthFromEnvironment() noexcept
{
    const char* text = std::getenv ("T318_KERNEL_WIDTH");
    if (text == nullptr)
        return 8;
    const long lanes = std::strtol (text, nullptr, 10);
    return lanes == 2 || lanes == 4 ? (std::size_t) lanes : 8;
}

std::atomic<std::size_t> widthLimit { widthFromEnvironment() };

#if defined(__x86_64__) || defined(__i386__)
bool runsAvx2Fma() noexcept
{
    static const bool supported = __builtin_cpu_supports ("avx2") && __builtin_cpu_supports ("fma");
    return supported;
}

bool runsAvx512() noexcept
{
    static const bool supported = runsAvx2Fma() && __builtin_cpu_supports ("avx512f") && __builtin_cpu_supports ("avx512dq")
                                  && __builtin_cpu_supports ("avx512vl") && __builtin_cpu_supports ("avx512bw");
    return supported;
}
#else
// The generic path: pairs of doubles in the architecture's own 128-bit vectors.
constexpr bool runsAvx2Fma() noexcept { return false; }
constexpr bool runsAvx512() noexcept { return false; }
#endif
} // namespace

bool hasAvx2Fma() noexcept { return runsAvx2Fma() && widthLimit.load (std::memory_order_relaxed) >= 4; }

bool hasAvx512() noexcept { return runsAvx512() && widthLimit.load (std::memory_order_relaxed) >= 8; }

std::size_t kernelWidth() noexcept { return hasAvx512() ? 8 : (hasAvx2Fma() ? 4 : 2); }

void limitKernelWidth (std::size_t lanes) noexcept { widthLimit.store (lanes, std::memory_order_relaxed); }

namespace
{
// Everything a kernel calls must be inlined into it: a wide vector passed by value to code built
// without AVX changes the calling convention.
template <typename V>
struct Kernels
{
    T318_ALWAYS_INLINE static void tanhSpan (double* x, std::size_t n) noexcept
    {
        transform<V> (x, n, [] (V v) T318_LAMBDA_ALWAYS_INLINE { return simd::tanh (v); });
    }
    T318_ALWAYS_INLINE static void expSpan (double* x, std::size_t n) noexcept
    {
        transform<V> (x, n, [] (V v) T318_LAMBDA_ALWAYS_INLINE { return simd::exp (v); });
    }
    T318_ALWAYS_INLINE static void logSpan (double* x, std::size_t n) noexcept
    {
        transform<V> (x, n, [] (V v) T318_LAMBDA_ALWAYS_INLINE { return simd::log (v); });
    }
};
} // namespace

void tanhInPlace (double* values, std::size_t count) noexcept
{
    forWidestKernel ([=] (auto kernel)
                         T318_LAMBDA_ALWAYS_INLINE { Kernels<typename decltype (kernel)::Vector>::tanhSpan (values, count); });
}

void expInPlace (double* values, std::size_t count) noexcept
{
    forWidestKernel ([=] (auto kernel) T318_LAMBDA_ALWAYS_INLINE { Kernels<typename decltype (kernel)::Vector>::expSpan (values, count); });
}

void logInPlace (double* values, std::size_t count) noexcept
{
    forWidestKernel ([=] (auto kernel) T318_LAMBDA_ALWAYS_INLINE { Kernels<typename decltype (kernel)::Vector>::logSpan (values, count); });
}
} // namespace t318::dsp::simd
