#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace t318::dsp::simd
{
/** Doubles in lanes: Pair is SSE2's width (every x86-64), Quad is AVX's, Octet AVX-512's. Each lane
    computes what the same scalar expression computes, without reassociation. Kernels built for AVX2
    or AVX-512 also contract multiply-adds into FMAs, which round once: their results may differ from
    the SSE2 build's in the last place or two. */
using Pair = double __attribute__ ((vector_size (16)));
using Quad = double __attribute__ ((vector_size (32)));
using Octet = double __attribute__ ((vector_size (64)));

template <typename V>
struct Lanes;

template <>
struct Lanes<Pair>
{
    using Bits = std::int64_t __attribute__ ((vector_size (16)));
    static constexpr std::size_t count = 2;
};

template <>
struct Lanes<Quad>
{
    using Bits = std::int64_t __attribute__ ((vector_size (32)));
    static constexpr std::size_t count = 4;
};

template <>
struct Lanes<Octet>
{
    using Bits = std::int64_t __attribute__ ((vector_size (64)));
    static constexpr std::size_t count = 8;
};

template <typename V>
using BitsOf = typename Lanes<V>::Bits;

/** True when the processor runs AVX2 and FMA; kernels built for them are chosen at the call. */
bool hasAvx2Fma() noexcept;

/** True when it also runs the AVX-512 subsets the Octet kernels are built for (F, DQ, VL, BW). */
bool hasAvx512() noexcept;

/** Lanes of the widest kernels the calls above let run: 8, 4 or 2. */
std::size_t kernelWidth() noexcept;

/** Keeps the calls above to kernels of at most `lanes` doubles (2, 4 or 8), so that tests can run the
    narrower kernels on a wider processor and compare. Any thread; takes effect at the next call. */
void limitKernelWidth (std::size_t lanes) noexcept;

#define T318_ALWAYS_INLINE inline __attribute__ ((always_inline))
#define T318_LAMBDA_ALWAYS_INLINE __attribute__ ((always_inline))

/** Names a lane type without a value of it, so that no vector crosses a call between targets. */
template <typename V>
struct KernelOf
{
    using Vector = V;
};

#if defined(__x86_64__) || defined(__i386__)
/** The targets of those kernels. A source that must round as written (the oversampler's) is built
    with -ffp-contract=off, so that no FMA enters it. */
#define T318_TARGET_AVX2_FMA __attribute__ ((target ("avx2,fma")))
#define T318_TARGET_AVX512 __attribute__ ((target ("avx512f,avx512dq,avx512vl,avx512bw,avx2,fma")))

/** Ends every AVX2 and AVX-512 kernel: with the upper halves of the vector registers left dirty, all
    later non-VEX SSE code (our own and the maths library's) runs several times slower. The
    compiler's own insertion missed a path in practice. */
#define T318_LEAVE_AVX() __builtin_ia32_vzeroupper()

namespace detail
{
template <typename Body>
T318_TARGET_AVX512 void runOctetKernel (Body& body) noexcept
{
    body (KernelOf<Octet> {});
    T318_LEAVE_AVX();
}

template <typename Body>
T318_TARGET_AVX2_FMA void runQuadKernel (Body& body) noexcept
{
    body (KernelOf<Quad> {});
    T318_LEAVE_AVX();
}
} // namespace detail

/** Runs body (KernelOf<V> {}) built for the widest lanes V that kernelWidth() allows. The body, a
    generic lambda marked T318_LAMBDA_ALWAYS_INLINE, is compiled once per target (with FMA contraction
    where the source allows it), and everything it calls must be inlined into it as well. */
template <typename Body>
void forWidestKernel (Body&& body) noexcept
{
    if (hasAvx512())
        detail::runOctetKernel (body);
    else if (hasAvx2Fma())
        detail::runQuadKernel (body);
    else
        body (KernelOf<Pair> {});
}
#else
/** Without AVX2 or AVX-512 (aarch64 and other architectures) every kernel runs in pairs, which the
    compiler maps onto the target's own 128-bit vectors (NEON on aarch64), built with the same
    contraction setting as the rest of the source. */
template <typename Body>
void forWidestKernel (Body&& body) noexcept
{
    body (KernelOf<Pair> {});
}
#endif

template <typename V>
T318_ALWAYS_INLINE V load (const double* p) noexcept
{
    V v;
    std::memcpy (&v, p, sizeof (V));
    return v;
}

template <typename V>
T318_ALWAYS_INLINE void store (double* p, V v) noexcept
{
    std::memcpy (p, &v, sizeof (V));
}

template <typename V>
T318_ALWAYS_INLINE V splat (double x) noexcept
{
    return V {} + x;
}

template <typename V>
T318_ALWAYS_INLINE V select (BitsOf<V> mask, V yes, V no) noexcept
{
    return mask ? yes : no;
}

template <typename V>
T318_ALWAYS_INLINE V abs (V x) noexcept
{
    return (V) ((BitsOf<V>) x & 0x7fffffffffffffffLL);
}

/** Lane-wise std::min and std::max, NaN handling included. */
template <typename V>
T318_ALWAYS_INLINE V min (V a, V b) noexcept
{
    return select<V> (b < a, b, a);
}

template <typename V>
T318_ALWAYS_INLINE V max (V a, V b) noexcept
{
    return select<V> (a < b, b, a);
}

/** Lane-wise juce::jlimit. */
template <typename V>
T318_ALWAYS_INLINE V limit (V low, V high, V x) noexcept
{
    return select<V> (x < low, low, select<V> (high < x, high, x));
}

/** a · b + c rounded once in the AVX2 and AVX-512 kernels, whatever the source's contraction setting;
    rounded twice in pairs, as baseline x86-64 has no fused multiply-add. */
template <typename V>
T318_ALWAYS_INLINE V multiplyAdd (V a, V b, V c) noexcept
{
#if defined(__x86_64__) || defined(__i386__)
    if constexpr (Lanes<V>::count == 8)
        return __builtin_ia32_vfmaddpd512_mask (a, b, c, (unsigned char) 0xff, 4 /* the current rounding */);
    else if constexpr (Lanes<V>::count == 4)
        return __builtin_ia32_vfmaddpd256 (a, b, c);
    else
#endif
        return a * b + c;
}

/** Lanes shift to shift + 7 of lo followed by hi: the vector that starts `shift` doubles after lo's
    first, from two loads. */
template <int shift>
T318_ALWAYS_INLINE Octet shiftedBy (Octet lo, Octet hi) noexcept
{
    static_assert (shift >= 0 && shift < 8);
    return __builtin_shufflevector (lo, hi, shift, shift + 1, shift + 2, shift + 3, shift + 4, shift + 5, shift + 6, shift + 7);
}

/** The lanes of a and b alternating (a0 b0 a1 b1 …), as the stores to `out` of two vectors. */
template <typename V>
T318_ALWAYS_INLINE void storeInterleaved (double* out, V a, V b) noexcept
{
    constexpr auto n = Lanes<V>::count;
    if constexpr (n == 2)
    {
        store<V> (out, __builtin_shufflevector (a, b, 0, 2));
        store<V> (out + 2, __builtin_shufflevector (a, b, 1, 3));
    }
    else if constexpr (n == 4)
    {
        store<V> (out, __builtin_shufflevector (a, b, 0, 4, 1, 5));
        store<V> (out + 4, __builtin_shufflevector (a, b, 2, 6, 3, 7));
    }
    else
    {
        store<V> (out, __builtin_shufflevector (a, b, 0, 8, 1, 9, 2, 10, 3, 11));
        store<V> (out + 8, __builtin_shufflevector (a, b, 4, 12, 5, 13, 6, 14, 7, 15));
    }
}

/** The even lanes of a and then b to `evens`, the odd ones to `odds`: storeInterleaved undone. */
template <typename V>
T318_ALWAYS_INLINE void storeDeinterleaved (double* evens, double* odds, V a, V b) noexcept
{
    constexpr auto n = Lanes<V>::count;
    if constexpr (n == 2)
    {
        store<V> (evens, __builtin_shufflevector (a, b, 0, 2));
        store<V> (odds, __builtin_shufflevector (a, b, 1, 3));
    }
    else if constexpr (n == 4)
    {
        store<V> (evens, __builtin_shufflevector (a, b, 0, 2, 4, 6));
        store<V> (odds, __builtin_shufflevector (a, b, 1, 3, 5, 7));
    }
    else
    {
        store<V> (evens, __builtin_shufflevector (a, b, 0, 2, 4, 6, 8, 10, 12, 14));
        store<V> (odds, __builtin_shufflevector (a, b, 1, 3, 5, 7, 9, 11, 13, 15));
    }
}

/** The even lanes of v to `evens` and the odd ones to `odds`, half a vector each. */
template <typename V>
T318_ALWAYS_INLINE void storeEvensAndOdds (double* evens, double* odds, V v) noexcept
{
    constexpr auto n = Lanes<V>::count;
    if constexpr (n == 2)
    {
        *evens = v[0];
        *odds = v[1];
    }
    else if constexpr (n == 4)
    {
        store<Pair> (evens, __builtin_shufflevector (v, v, 0, 2));
        store<Pair> (odds, __builtin_shufflevector (v, v, 1, 3));
    }
    else
    {
        store<Quad> (evens, __builtin_shufflevector (v, v, 0, 2, 4, 6));
        store<Quad> (odds, __builtin_shufflevector (v, v, 1, 3, 5, 7));
    }
}

/** Two channels' samples at one index side by side, and back. */
T318_ALWAYS_INLINE Pair gather (const double* left, const double* right, std::size_t i) noexcept { return Pair { left[i], right[i] }; }

T318_ALWAYS_INLINE void scatter (double* left, double* right, std::size_t i, Pair v) noexcept
{
    left[i] = v[0];
    right[i] = v[1];
}

/** Magnitude of `magnitude` with the sign of `sign`. */
template <typename V>
T318_ALWAYS_INLINE V copySign (V magnitude, V sign) noexcept
{
    const auto signBit = (BitsOf<V>) sign & (std::int64_t) 0x8000000000000000ULL;
    return (V) (((BitsOf<V>) magnitude & 0x7fffffffffffffffLL) | signBit);
}

/** The reduction e^x = 2^n · (q + p) / (q − p) with |x − n ln 2| <= ln2 / 2, a two-part ln 2 and Cephes'
    rational coefficients; x must lie within −708..709.78. */
template <typename V>
struct ExpParts
{
    BitsOf<V> n;
    V p, q;

    T318_ALWAYS_INLINE explicit ExpParts (V x) noexcept
    {
        constexpr double log2e = 1.4426950408889634074;
        constexpr double ln2Hi = 6.93145751953125E-1, ln2Lo = 1.42860682030941723212E-6;
        constexpr double roundingShift = 6755399441055744.0; // 1.5 * 2^52: adding it rounds to an integer

        const V shifted = x * log2e + roundingShift;
        const V whole = shifted - roundingShift;
        n = (BitsOf<V>) shifted - (BitsOf<V>) splat<V> (roundingShift);

        V r = x - whole * ln2Hi;
        r = r - whole * ln2Lo;
        const V rr = r * r;
        p = r * ((1.26177193074810590878E-4 * rr + 3.02994407707441961300E-2) * rr + 9.99999999999999999910E-1);
        q = ((3.00198505138664455042E-6 * rr + 2.52448340349684104192E-3) * rr + 2.27265548208155028766E-1) * rr + 2.00000000000000000009E0;
    }

    /** 2^n as a double; n must lie in −1022..1023. */
    T318_ALWAYS_INLINE V scale() const noexcept { return (V) ((n + 1023) << 52); }
};

/** e^x within about one unit in the last place. Below −708.39 it gives 0, above 709.78 +∞; NaN stays NaN. */
template <typename V>
T318_ALWAYS_INLINE V exp (V x) noexcept
{
    const auto underflow = x<-708.39, overflow = x> 709.78;
    const ExpParts<V> e (select<V> (underflow, splat<V> (-708.0), select<V> (overflow, splat<V> (709.0), x)));

    // 2^n as 2^(n−1) · 2, so that n = 1024 (x just under the overflow threshold) still scales exactly.
    const V halfScale = (V) ((e.n + 1022) << 52);
    V result = (1.0 + 2.0 * (e.p / (e.q - e.p))) * halfScale * 2.0;
    result = select<V> (underflow, V {}, result);
    return select<V> (overflow, splat<V> (__builtin_inf()), result);
}

/** Natural logarithm within about one unit in the last place for positive normal x; x <= 0 and
    subnormals are not supported (callers floor their arguments), NaN and +∞ stay themselves. */
template <typename V>
T318_ALWAYS_INLINE V log (V x) noexcept
{
    constexpr double sqrtHalf = 0.70710678118654752440;
    using Bits = BitsOf<V>;

    // x = m · 2^e with m in [0.5, 1), then m in [√½, √2) by moving one factor of two.
    const auto bits = (Bits) x;
    const Bits exponentBits = (bits >> 52) & 0x7ff;
    V m = (V) ((bits & 0x000fffffffffffffLL) | 0x3fe0000000000000LL);
    V e = (V) (exponentBits + 0x4330000000000000LL) - 4503599627370496.0 - 1022.0; // 2^52 trick: int to double

    const auto low = m < sqrtHalf;
    e = select<V> (low, e - 1.0, e);
    m = select<V> (low, m + m - 1.0, m - 1.0);

    const V z = m * m;
    const V p =
        ((((1.01875663804580931796E-4 * m + 4.97494994976747001425E-1) * m + 4.70579119878881725854E0) * m + 1.44989225341610930846E1) * m
         + 1.79368678507819816313E1)
            * m
        + 7.70838733755885391666E0;
    const V q = ((((m + 1.12873587189167450590E1) * m + 4.52279145837532221105E1) * m + 8.29875266912776603211E1) * m
                 + 7.11544750618563894466E1)
                    * m
                + 2.31251620126765340583E1;
    V y = m * (z * p / q);
    y = y - e * 2.121944400546905827679E-4;
    y = y - 0.5 * z;
    V result = m + y;
    result = result + e * 0.693359375;

    const auto special = exponentBits == 0x7ff; // NaN and +∞
    return select<V> (special, x, result);
}

/** tanh as a numerator and a denominator: below 0.625 Cephes' rational form x + x s P(s) / Q(s),
    s = x², above it (e − 1) / (e + 1) with e = e^2|x| in the form of ExpParts, ±1 beyond 22. Both
    forms for every lane, then the choice: cheaper than branching on the lanes. */
template <typename V>
struct TanhParts
{
    V numerator, denominator;

    T318_ALWAYS_INLINE explicit TanhParts (V x) noexcept
    {
        const V a = abs (x);

        const V s = x * x;
        const V p = (-9.64399179425052238628E-1 * s - 9.92877231001918586564E1) * s - 1.61468768441708447952E3;
        const V q = ((s + 1.12811678491632931402E2) * s + 2.23548839060100448583E3) * s + 4.84406305325125486048E3;

        // e^2a = 2^n (Q + P) / (Q − P), so (e − 1) / (e + 1) = (2^n (Q + P) − (Q − P)) / (2^n (Q + P) + (Q − P)).
        const ExpParts<V> e (2.0 * select<V> (a > 22.0, splat<V> (22.0), a));
        const V grown = e.scale() * (e.q + e.p), base = e.q - e.p;

        const auto small = a < 0.625;
        numerator = select<V> (small, x * q + x * s * p, copySign (grown - base, x));
        denominator = select<V> (small, q, grown + base);
    }
};

/** tanh within a few units in the last place, with one division. NaN stays NaN (it runs through
    either form). */
template <typename V>
T318_ALWAYS_INLINE V tanh (V x) noexcept
{
    const TanhParts<V> t (x);
    return t.numerator / t.denominator;
}

/** tanh (x) / divisor with the one division of tanh; the divisor must be finite and non-zero. */
template <typename V>
T318_ALWAYS_INLINE V tanhDividedBy (V x, V divisor) noexcept
{
    const TanhParts<V> t (x);
    return t.numerator / (t.denominator * divisor);
}

/** tanh from the exponential form alone, (e^2x − 1) / (e^2x + 1), as a numerator and a denominator
    (the denominator within 2..4 · 2^n): no rational form beside it, so cheaper than TanhParts, but near
    0 its error is absolute, a few 1e-16, not relative. For a saturator's residue, tanh (x κ) / κ − x,
    where that is what counts. NaN stays NaN. */
template <typename V>
struct TanhExpParts
{
    V numerator, denominator;

    T318_ALWAYS_INLINE explicit TanhExpParts (V x) noexcept
    {
        const V a = abs (x);
        const ExpParts<V> e (2.0 * select<V> (a > 22.0, splat<V> (22.0), a));
        const V grown = e.scale() * (e.q + e.p), base = e.q - e.p;
        numerator = copySign (grown - base, x);
        denominator = grown + base;
    }
};

/** Applies a lane function to count doubles in place, whole vectors first, then the rest one lane
    at a time through a zero-padded vector so every value gets the same arithmetic. */
template <typename V, typename Function>
T318_ALWAYS_INLINE void transform (double* values, std::size_t count, Function&& function) noexcept
{
    constexpr std::size_t width = Lanes<V>::count;
    std::size_t i = 0;
    for (; i + width <= count; i += width)
        store<V> (values + i, function (load<V> (values + i)));
    if (i < count)
    {
        double rest[width] {};
        std::memcpy (rest, values + i, (count - i) * sizeof (double));
        const V v = function (load<V> (rest));
        store<V> (rest, v);
        std::memcpy (values + i, rest, (count - i) * sizeof (double));
    }
}

/** In place, the widest kernel the processor runs. */
void tanhInPlace (double* values, std::size_t count) noexcept;
void expInPlace (double* values, std::size_t count) noexcept;
void logInPlace (double* values, std::size_t count) noexcept;
} // namespace t318::dsp::simd
