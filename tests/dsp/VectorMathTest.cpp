/*
 * Checks the in-place vector tanh, exp and log against the standard library, measuring errors in
 * units in the last place. Random inputs come from fixed seeds, so each kernel width works on the
 * same numbers. Two of the tests repeat their work for every width in support::kernelWidths, while
 * the edge-value test pins results for zero, infinities, NaN and overflow.
 */
#include "engine/dsp/VectorMath.h"
#include "support/KernelWidths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <vector>

namespace
{
namespace simd = t318::dsp::simd;

/** Distance in units of the last place of the reference. */
double ulpsBetween (double value, double reference)
{
    // Also covers a zero reference, which has no usable exponent, and equal infinities, whose
    // difference would be NaN.
    if (value == reference)
        return 0.0;
    // A double has 52 fraction bits, so neighbours lie 2^(exponent - 52) apart: for a reference of
    // 8.0, ilogb gives 3 and one ulp is 2^-49.
    const double ulp = std::ldexp (1.0, std::ilogb (reference) - 52);
    return std::abs (value - reference) / ulp;
}

std::vector<double> uniform (double low, double high, std::size_t count, unsigned seed)
{
    std::mt19937_64 rng (seed);
    std::uniform_real_distribution<double> d (low, high);
    std::vector<double> v (count);
    for (auto& x : v)
        x = d (rng);
    return v;
}

struct Function
{
    const char* name;
    void (*inPlace) (double*, std::size_t) noexcept;
    double (*reference) (double);
    double lowest, highest, maxUlps;
};

// Odd lengths so every run also goes through the padded tail.
TEST (VectorMath, MatchesTheStandardLibraryWithinAFewUlps)
{
    const Function cases[] {
        { "tanh tiny", simd::tanhInPlace, [] (double x) { return std::tanh (x); }, -1.0e-8, 1.0e-8, 2.0 },
        { "tanh rational part", simd::tanhInPlace, [] (double x) { return std::tanh (x); }, -0.625, 0.625, 3.0 },
        { "tanh exponential part", simd::tanhInPlace, [] (double x) { return std::tanh (x); }, -8.0, 8.0, 3.0 },
        { "tanh saturated", simd::tanhInPlace, [] (double x) { return std::tanh (x); }, -40.0, 40.0, 3.0 },
        { "exp small", simd::expInPlace, [] (double x) { return std::exp (x); }, -1.0, 1.0, 2.0 },
        { "exp wide", simd::expInPlace, [] (double x) { return std::exp (x); }, -700.0, 700.0, 2.0 },
        { "log near one", simd::logInPlace, [] (double x) { return std::log (x); }, 0.5, 2.0, 1.0 },
        { "log wide", simd::logInPlace, [] (double x) { return std::log (x); }, 1.0e-30, 1.0e3, 1.0 },
    };

    for (const auto lanes : support::kernelWidths)
    {
        const support::ScopedKernelWidth width (lanes);
        for (const auto& c : cases)
        {
            // 20001 is 8 * 2500 + 1, so runs of two, four or eight lanes each leave one element
            // over. The copy below keeps the inputs, which the reference needs after the kernel
            // has overwritten y.
            auto x = uniform (c.lowest, c.highest, 20001, 7);
            auto y = x;
            c.inPlace (y.data(), y.size());
            double worst = 0.0;
            for (std::size_t i = 0; i < x.size(); ++i)
                worst = std::max (worst, ulpsBetween (y[i], c.reference (x[i])));
            EXPECT_LE (worst, c.maxUlps) << c.name << ", " << simd::kernelWidth() << " lanes";
        }
    }
}

TEST (VectorMath, TanhDividedByKeepsTheAccuracyOfTanh)
{
    const auto x = uniform (-30.0, 30.0, 4001, 3);
    const auto k = uniform (1.0e-6, 4.0, 4001, 5);
    double worst = 0.0;
    // Steps by whole pairs: with 4001 values the last pair starts at 3998 and element 4000 is not
    // used.
    for (std::size_t i = 0; i + 2 <= x.size(); i += 2)
    {
        const simd::Pair q = simd::tanhDividedBy (simd::Pair { x[i], x[i + 1] }, simd::Pair { k[i], k[i + 1] });
        for (int lane = 0; lane < 2; ++lane)
            worst = std::max (worst, ulpsBetween (q[lane], std::tanh (x[i + (size_t) lane]) / k[i + (size_t) lane]));
    }
    EXPECT_LE (worst, 4.0);
}

TEST (VectorMath, EdgeValues)
{
    const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();

    // tanh(22) lies about 1.6e-19 below 1, far less than half the spacing of doubles there, so
    // exactly 1.0 is the correctly rounded result.
    std::vector<double> t { 0.0, 22.0, 23.0, -1.0e6, inf, -inf, nan };
    simd::tanhInPlace (t.data(), t.size());
    EXPECT_EQ (t[0], 0.0);
    EXPECT_EQ (t[1], 1.0);
    EXPECT_EQ (t[2], 1.0);
    EXPECT_EQ (t[3], -1.0);
    EXPECT_EQ (t[4], 1.0);
    EXPECT_EQ (t[5], -1.0);
    EXPECT_TRUE (std::isnan (t[6]));

    // exp(-709) is about 1.2e-308, under the smallest normal double of about 2.2e-308. exp(709.5)
    // is about 1.35e308 and still fits, while exp(800) overflows.
    std::vector<double> e { 0.0, -709.0, -800.0, 709.5, 800.0, inf, -inf, nan };
    simd::expInPlace (e.data(), e.size());
    EXPECT_EQ (e[0], 1.0);
    EXPECT_EQ (e[1], 0.0); // below the normal range: flushed, never subnormal
    EXPECT_EQ (e[2], 0.0);
    EXPECT_TRUE (std::isfinite (e[3]));
    EXPECT_EQ (e[4], inf);
    EXPECT_EQ (e[5], inf);
    EXPECT_EQ (e[6], 0.0);
    EXPECT_TRUE (std::isnan (e[7]));

    std::vector<double> l { 1.0, 1.0e-30, inf, nan };
    simd::logInPlace (l.data(), l.size());
    EXPECT_EQ (l[0], 0.0);
    // The logarithm is about -69.08, where one ulp is 2^-46 or 1.4e-14, so the tolerance is about
    // seven ulps.
    EXPECT_NEAR (l[1], std::log (1.0e-30), 1.0e-13);
    EXPECT_EQ (l[2], inf);
    EXPECT_TRUE (std::isnan (l[3]));
}

// The two-lane kernel every x86-64 runs and each wider one (with FMA) agree to the last place or
// two, so renders hardly depend on the processor.
TEST (VectorMath, EveryKernelWidthAgreesWithinAnUlpOrTwo)
{
    const auto x = uniform (-12.0, 12.0, 4099, 11);
    // Runs the same inputs through two lanes, fixed by the Pair type, and through the in-place
    // function at the width the loop below selects. The narrow result is the reference, so this
    // measures disagreement, not accuracy.
    auto worstDifference = [&] (auto narrowKernel, void (*chosenKernel) (double*, std::size_t) noexcept) {
        auto narrow = x, chosen = x;
        simd::transform<simd::Pair> (narrow.data(), narrow.size(), narrowKernel);
        chosenKernel (chosen.data(), chosen.size());
        double worst = 0.0;
        for (std::size_t i = 0; i < x.size(); ++i)
            worst = std::max (worst, ulpsBetween (chosen[i], narrow[i]));
        return worst;
    };

    for (const auto lanes : support::kernelWidths)
    {
        const support::ScopedKernelWidth width (lanes);
        EXPECT_LE (worstDifference ([] (simd::Pair v) { return simd::tanh (v); }, simd::tanhInPlace), 2.0) << lanes;
        EXPECT_LE (worstDifference ([] (simd::Pair v) { return simd::exp (v); }, simd::expInPlace), 2.0) << lanes;
    }
}
} // namespace
