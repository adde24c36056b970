#include "engine/dsp/VectorMath.h"

#include <atomic>

namespace t318::dsp::simd
{
namespace
{
    std::atomic<std::size_t> widthLimit { 8 };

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
} // namespace

bool hasAvx2Fma() noexcept
{
    return runsAvx2Fma() && widthLimit.load (std::memory_order_relaxed) >= 4;
}

bool hasAvx512() noexcept
{
    return runsAvx512() && widthLimit.load (std::memory_order_relaxed) >= 8;
}

std::size_t kernelWidth() noexcept
{
    return hasAvx512() ? 8 : (hasAvx2Fma() ? 4 : 2);
}

void limitKernelWidth (std::size_t lanes) noexcept
{
    widthLimit.store (lanes, std::memory_order_relaxed);
}

namespace
{
    // Everything a kernel calls must be inlined into it: a 32-byte vector passed by value to code
    // built without AVX changes the calling convention.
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

    T318_TARGET_AVX2_FMA void tanhAvx2 (double* x, std::size_t n) noexcept
    {
        Kernels<Quad>::tanhSpan (x, n);
        T318_LEAVE_AVX();
    }

    T318_TARGET_AVX512 void tanhAvx512 (double* x, std::size_t n) noexcept
    {
        Kernels<Octet>::tanhSpan (x, n);
        T318_LEAVE_AVX();
    }

    T318_TARGET_AVX2_FMA void expAvx2 (double* x, std::size_t n) noexcept
    {
        Kernels<Quad>::expSpan (x, n);
        T318_LEAVE_AVX();
    }

    T318_TARGET_AVX512 void expAvx512 (double* x, std::size_t n) noexcept
    {
        Kernels<Octet>::expSpan (x, n);
        T318_LEAVE_AVX();
    }

    T318_TARGET_AVX2_FMA void logAvx2 (double* x, std::size_t n) noexcept
    {
        Kernels<Quad>::logSpan (x, n);
        T318_LEAVE_AVX();
    }

    T318_TARGET_AVX512 void logAvx512 (double* x, std::size_t n) noexcept
    {
        Kernels<Octet>::logSpan (x, n);
        T318_LEAVE_AVX();
    }

} // namespace

void tanhInPlace (double* values, std::size_t count) noexcept
{
    if (hasAvx512())
        tanhAvx512 (values, count);
    else if (hasAvx2Fma())
        tanhAvx2 (values, count);
    else
        Kernels<Pair>::tanhSpan (values, count);
}

void expInPlace (double* values, std::size_t count) noexcept
{
    if (hasAvx512())
        expAvx512 (values, count);
    else if (hasAvx2Fma())
        expAvx2 (values, count);
    else
        Kernels<Pair>::expSpan (values, count);
}

void logInPlace (double* values, std::size_t count) noexcept
{
    if (hasAvx512())
        logAvx512 (values, count);
    else if (hasAvx2Fma())
        logAvx2 (values, count);
    else
        Kernels<Pair>::logSpan (values, count);
}
} // namespace t318::dsp::simd
