/*
 * Checks the coefficients that CellPolynomial gives for a level in dB, for the cell and for the
 * output stage, region by region. The rows at −21, −15 and −9 dB must come back as tabulated, with
 * the top row held above; levels between rows are interpolated, and levels below the lowest row
 * follow powers of λ. The single-level functions forCell and forOutputStage are checked against
 * numbers and formulas first, then serve as the reference for forLevel, which in turn is the
 * reference for forLevels. The tests share only the helpers and no state, so they can run in any
 * order.
 */
#include "engine/CellPolynomial.h"

#include "CoreTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

using t318::CellPolynomial;

namespace
{
using Coefficients = std::array<double, 6>;

// Leaves out fade, which the tests compare separately where it matters.
Coefficients valuesOf (const CellPolynomial& c) { return { c.k0, c.k1, c.k2, c.k3, c.k4, c.k5 }; }

// The tolerance scales with each expected value, since the coefficients run from about 0.01 to 800
// million: at 1e-12, a k0 of 0.01772 may be off by about 2e-14 and a k5 of 813575000 by about
// 8e-4. An expected zero would demand an exact match.
void expectCoefficients (const CellPolynomial& c, const Coefficients& expected, double relTol)
{
    const auto actual = valuesOf (c);
    for (size_t i = 0; i < 6; ++i)
        EXPECT_NEAR (actual[i], expected[i], std::abs (expected[i]) * relTol) << "k" << i;
}

/** Gain of the fundamental when a sine that fills the clip level exactly passes the polynomial. */
double fundamentalGain (const CellPolynomial& c)
{
    // Projects the output on the input sine over one whole period, where the products with other
    // harmonics cancel. The squares of the sine sum to n / 2, hence the factor 2 / n, and dividing
    // by k0 removes the input amplitude. A purely linear shape would return its slope.
    constexpr int n = 1024;
    double sum = 0.0;
    for (int k = 0; k < n; ++k)
    {
        const double s = std::sin (2.0 * coretest::pi * k / n);
        sum += c.shape (c.k0 * s) * s;
    }
    return sum * 2.0 / n / c.k0;
}
} // namespace

TEST (CellPolynomial, MeasuredRowsAndTheTopRowAbove)
{
    struct Case
    {
        double level;
        Coefficients cell, output;
    };
    // The last case repeats the −9 dB row at 6 dB: above the top row the coefficients are held,
    // not extrapolated.
    const Case cases[] {
        { -21.0,
          { 0.01772, 0.99449, 0.0101757, 44.9207, -305717.0, 813575000.0 },
          { 0.0613, 0.97515, 0.0600578, 21.617, -10511.6, 1953970.0 } },
        { -15.0,
          { 0.02494, 0.99731, 0.0375088, 10.8988, -51162.5, 75823100.0 },
          { 0.0678, 0.9809, 0.0646101, 13.9404, -5626.71, 853693.0 } },
        { -9.0,
          { 0.04975, 0.99063, 0.0362441, 12.7213, -8094.69, 2020330.0 },
          { 0.0775, 0.98722, 0.0678779, 6.88179, -2225.31, 269693.0 } },
        { 6.0, { 0.04975, 0.99063, 0.0362441, 12.7213, -8094.69, 2020330.0 }, { 0.0775, 0.98722, 0.0678779, 6.88179, -2225.31, 269693.0 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.level << " dB");
        expectCoefficients (CellPolynomial::forCell (c.level), c.cell, 1e-12);
        expectCoefficients (CellPolynomial::forOutputStage (c.level), c.output, 1e-12);
        EXPECT_EQ (CellPolynomial::forCell (c.level).fade, 1.0);
    }
}

TEST (CellPolynomial, CellInterpolatesGeometricallyOutputStageLinearly)
{
    // Half-way between rows: k0 and k1 are arithmetic means; cell k2..k5 geometric means with their sign.
    struct Case
    {
        double level, lowerRowLevel;
    };
    for (const auto& c : { Case { -18.0, -21.0 }, Case { -12.0, -15.0 } })
    {
        SCOPED_TRACE (testing::Message() << c.level << " dB");
        const auto lo = valuesOf (CellPolynomial::forCell (c.lowerRowLevel));
        const auto hi = valuesOf (CellPolynomial::forCell (c.lowerRowLevel + 6.0));
        Coefficients expected;
        // The square root loses the sign, which copysign takes back from the lower row; this works
        // because both rows agree in the sign of each coefficient. At −18 dB the cell's k4 is
        // about −125065, where an arithmetic mean would give about −178440.
        for (size_t i = 0; i < 6; ++i)
            expected[i] = i < 2 ? (lo[i] + hi[i]) / 2.0 : std::copysign (std::sqrt (lo[i] * hi[i]), lo[i]);
        expectCoefficients (CellPolynomial::forCell (c.level), expected, 1e-12);

        const auto loOut = valuesOf (CellPolynomial::forOutputStage (c.lowerRowLevel));
        const auto hiOut = valuesOf (CellPolynomial::forOutputStage (c.lowerRowLevel + 6.0));
        Coefficients expectedOut;
        for (size_t i = 0; i < 6; ++i)
            expectedOut[i] = (loOut[i] + hiOut[i]) / 2.0;
        expectCoefficients (CellPolynomial::forOutputStage (c.level), expectedOut, 1e-12);
    }
}

TEST (CellPolynomial, BelowTheLowestRowTheFundamentalKeepsItsGain)
{
    // The odd terms fade with level and k1 takes over, so a sine at the clip level keeps the gain of the −21 dB row.
    const double cellReference = fundamentalGain (CellPolynomial::forCell (-21.0));
    const double outputReference = fundamentalGain (CellPolynomial::forOutputStage (-21.0));
    // The first level lies just under the row, to catch a jump in gain there. At −300 dB λ is
    // about 1e-14, so the odd terms are practically gone and k1 must carry the whole gain.
    for (double level : { -21.0 - 1e-9, -24.0, -30.0, -45.0, -70.0, -300.0 })
    {
        SCOPED_TRACE (testing::Message() << level << " dB");
        const auto cell = CellPolynomial::forCell (level);
        const auto out = CellPolynomial::forOutputStage (level);
        EXPECT_NEAR (fundamentalGain (cell), cellReference, 1e-9);
        EXPECT_NEAR (fundamentalGain (out), outputReference, 1e-9);
        // k0 stays exactly at the lowest row's value, so the sine in fundamentalGain has the same
        // amplitude at each of these levels and for the reference.
        EXPECT_EQ (cell.k0, 0.01772);
        EXPECT_EQ (out.k0, 0.0613);
        // At −24 dB λ is about 0.708 and its sixth power about 0.126, which takes k5 from
        // 813575000 down to about 1.02e8.
        const double lambda = std::pow (10.0, (level + 21.0) / 20.0);
        EXPECT_NEAR (cell.k5, 813575000.0 * std::pow (lambda, 6.0), 1e-6 * 813575000.0 * std::pow (lambda, 6.0));
    }
    // Continuous with the interpolated region at −21 dB.
    expectCoefficients (CellPolynomial::forCell (-21.0 - 1e-12), valuesOf (CellPolynomial::forCell (-21.0 + 1e-12)), 1e-9);
    // The two levels straddle the row, one on the λ formulas and one on the interpolation, so a
    // step between the branches would show.
    expectCoefficients (CellPolynomial::forOutputStage (-21.0 - 1e-12), valuesOf (CellPolynomial::forOutputStage (-21.0 + 1e-12)), 1e-9);
}

// Below −21 dB, with λ = 10^((x + 21)/20): the cell's k2 falls with λ, k3, k4 and k5 with the blends of λ², λ⁴
// and λ⁶ that its formulas give, and k1 takes over what the odd terms give up; the output stage likewise.
TEST (CellPolynomial, BelowTheLowestRowTheFormulasOfLambda)
{
    for (const double level : { -24.0, -30.0, -45.0, -70.0 })
    {
        SCOPED_TRACE (testing::Message() << level << " dB");
        const double l = std::pow (10.0, (level + 21.0) / 20.0), l2 = l * l, l4 = l2 * l2, l6 = l4 * l2;
        // At λ = 1 each difference of powers is zero and k3, k4, k5 and k1 return to the −21 dB
        // row. The long factors are products of that row's own k0, k4 and k5, for example 80.2144
        // = k5 · k0⁴, so changing the row means recomputing them.
        const double k3 = ((l2 - l6) * 1.3125 + (l4 - l6) * -2.1875) * 80.21442322192274 + 44.9207 * l2 + (l2 - l4) * -119.99331106599999;
        const double k4 = -305717.0 * l4 + 447057.18448999996 * (l4 - l6), k5 = 813575000.0 * l6;
        // A sine keeps 3/4, 5/8 and 35/64 of its amplitude in the fundamental after the third,
        // fifth and seventh power. Weighted with k0², k0⁴ and k0⁶, these are what k3, k4 and k5
        // add to the gain, and k1 grows by whatever they lose.
        const double k1 = 0.99449 + 0.75 * 0.0003139984 * (44.9207 - k3) + 0.625 * 9.859499520255999e-8 * (-305717.0 - k4)
                          + 0.546875 * 3.095867074161151e-11 * (813575000.0 - k5);
        expectCoefficients (CellPolynomial::forCell (level), { 0.01772, k1, 0.0101757 * l, k3, k4, k5 }, 1e-9);

        // The same formulas with the output stage's row, where k0 is 0.0613.
        const double m3 = ((l2 - l6) * 1.3125 + (l4 - l6) * -2.1875) * 27.59051389491532 + 21.617 * l2 + (l2 - l4) * -49.374167755;
        const double m4 = -10511.6 * l4 + 12849.223676275 * (l4 - l6), m5 = 1953970.0 * l6;
        const double m1 = 0.97515 + 0.75 * 0.00375769 * (21.617 - m3) + 0.625 * 1.41202341361e-05 * (-10511.6 - m4)
                          + 0.546875 * 5.305946261088161e-08 * (1953970.0 - m5);
        expectCoefficients (CellPolynomial::forOutputStage (level), { 0.0613, m1, 0.0600578 * l, m3, m4, m5 }, 1e-9);
    }
}

TEST (CellPolynomial, FadeBelowMinus45AndCombinedEvaluation)
{
    struct Case
    {
        double level, fade;
    };
    // Below −45 dB the cell's fade drops by the decibels that remain: −51 dB is 6 dB under, so
    // 10^(−6/20) = 0.501, and −65 dB gives 0.1. The output stage does not fade.
    constexpr Case cases[] {
        { -9.0, 1.0 }, { -30.0, 1.0 }, { -45.0, 1.0 }, { -51.0, 0.50118723362727224 }, { -65.0, 0.1 }, { -145.0, 1e-5 }
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.level << " dB");
        EXPECT_NEAR (CellPolynomial::forCell (c.level).fade, c.fade, c.fade * 1e-12);
        EXPECT_EQ (CellPolynomial::forOutputStage (c.level).fade, 1.0);
    }

    // From −80 dB in steps of 0.37 the sweep passes through every region without landing on a row.
    // The combined form must match the separate ones bit for bit, hence ASSERT_EQ without a
    // tolerance.
    for (double level = -80.0; level <= 0.0; level += 0.37)
    {
        CellPolynomial cell, out;
        CellPolynomial::forLevel (level, cell, out);
        ASSERT_EQ (valuesOf (cell), valuesOf (CellPolynomial::forCell (level))) << level;
        ASSERT_EQ (cell.fade, CellPolynomial::forCell (level).fade) << level;
        ASSERT_EQ (valuesOf (out), valuesOf (CellPolynomial::forOutputStage (level))) << level;
    }

    // The core's span-at-a-time form, its exponentials in vector lanes, within rounding of the above.
    std::vector<double> levels;
    for (double level = -80.0; level <= 0.0; level += 0.37)
        levels.push_back (level);
    // Sized beforehand, because forLevels receives bare pointers and a count. The sweep gives 217
    // levels, an odd number, so vector lanes of two or more leave a remainder to be handled as
    // well.
    std::vector<CellPolynomial> cells (levels.size()), outs (levels.size());
    CellPolynomial::forLevels (levels.data(), cells.data(), outs.data(), levels.size());
    for (size_t i = 0; i < levels.size(); ++i)
    {
        SCOPED_TRACE (testing::Message() << levels[i] << " dB");
        CellPolynomial cell, out;
        CellPolynomial::forLevel (levels[i], cell, out);
        expectCoefficients (cells[i], valuesOf (cell), 1e-12); // below −21 dB k3..k5 amplify λ's last place
        expectCoefficients (outs[i], valuesOf (out), 1e-12);
        // Relative to the fade itself, which is only about 0.018 at −80 dB.
        EXPECT_NEAR (cells[i].fade, cell.fade, cell.fade * 1e-12);
    }
}
