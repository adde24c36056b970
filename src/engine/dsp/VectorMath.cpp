#include "engine/dsp/VectorMath.h"

namespace t318::dsp::simd
{
bool hasAvx2() noexcept
{
    static const bool supported = __builtin_cpu_supports ("avx2");
    return supported;
}

namespace
{
    template <typename V>
    struct Kernels
    {
        static void tanhSpan (double* x, std::size_t n) noexcept { transform<V> (x, n, [] (V v) { return simd::tanh (v); }); }
        static void expSpan (double* x, std::size_t n) noexcept { transform<V> (x, n, [] (V v) { return simd::exp (v); }); }
        static void logSpan (double* x, std::size_t n) noexcept { transform<V> (x, n, [] (V v) { return simd::log (v); }); }
    };

    __attribute__ ((target ("avx2"))) void tanhAvx2 (double* x, std::size_t n) noexcept
    {
        Kernels<Quad>::tanhSpan (x, n);
        T318_LEAVE_AVX();
    }

    __attribute__ ((target ("avx2"))) void expAvx2 (double* x, std::size_t n) noexcept
    {
        Kernels<Quad>::expSpan (x, n);
        T318_LEAVE_AVX();
    }

    __attribute__ ((target ("avx2"))) void logAvx2 (double* x, std::size_t n) noexcept
    {
        Kernels<Quad>::logSpan (x, n);
        T318_LEAVE_AVX();
    }

} // namespace

void tanhInPlace (double* values, std::size_t count) noexcept
{
    if (hasAvx2())
        tanhAvx2 (values, count);
    else
        Kernels<Pair>::tanhSpan (values, count);
}

void expInPlace (double* values, std::size_t count) noexcept
{
    if (hasAvx2())
        expAvx2 (values, count);
    else
        Kernels<Pair>::expSpan (values, count);
}

void logInPlace (double* values, std::size_t count) noexcept
{
    if (hasAvx2())
        logAvx2 (values, count);
    else
        Kernels<Pair>::logSpan (values, count);
}
} // namespace t318::dsp::simd
