#pragma once

#include <cmath>

namespace t318::dsp
{
/** Normalised biquad coefficients (a0 = 1). The factories are the RBJ cookbook forms. */
struct BiquadCoefficients
{
    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;

    static constexpr double pi = 3.14159265358979323846;
    static constexpr double butterworthQ = 0.70710678118654752440; /**< 1/√2: a second-order Butterworth */

    static BiquadCoefficients passThrough() noexcept { return {}; }

    /** RBJ high-pass at the given Q. */
    static BiquadCoefficients highPass (double hz, double q, double rate) noexcept
    {
        const double w = 2.0 * pi * hz / rate, cw = std::cos (w), alpha = std::sin (w) / (2.0 * q);
        const double a0 = 1.0 + alpha;
        return { (1.0 + cw) / 2.0 / a0, -(1.0 + cw) / a0, (1.0 + cw) / 2.0 / a0, -2.0 * cw / a0, (1.0 - alpha) / a0 };
    }

    /** RBJ band-pass with a constant 0 dB peak, from cos w and alpha. */
    static BiquadCoefficients bandPassFrom (double cosW, double alpha) noexcept
    {
        const double a0 = 1.0 + alpha;
        return { alpha / a0, 0.0, -alpha / a0, -2.0 * cosW / a0, (1.0 - alpha) / a0 };
    }

    /** RBJ peaking filter; A = 10^(gainDb/40). */
    static BiquadCoefficients peaking (double hz, double q, double amplitudeA, double rate) noexcept
    {
        const double w = 2.0 * pi * hz / rate;
        return peakingFrom (std::cos (w), std::sin (w) / (2.0 * q), amplitudeA);
    }

    static BiquadCoefficients peakingFrom (double cosW, double alpha, double amplitudeA) noexcept
    {
        // One division instead of five: the Heft stage computes these for every sample, and there the
        // divider was the bottleneck. The coefficients move by an ulp at most.
        const double alphaOverA = alpha / amplitudeA, inverseA0 = 1.0 / (1.0 + alphaOverA);
        const double b1 = -2.0 * cosW * inverseA0;
        return { (1.0 + alpha * amplitudeA) * inverseA0, b1, (1.0 - alpha * amplitudeA) * inverseA0, b1, (1.0 - alphaOverA) * inverseA0 };
    }

    /** RBJ high shelf with the given alpha (set by the shelf slope or Q). */
    static BiquadCoefficients highShelf (double hz, double amplitudeA, double alphaOverSinW, double rate) noexcept
    {
        const double w = 2.0 * pi * hz / rate, cw = std::cos (w), A = amplitudeA;
        const double beta = 2.0 * std::sqrt (A) * std::sin (w) * alphaOverSinW;
        const double a0 = (A + 1.0) - (A - 1.0) * cw + beta;
        return { A * ((A + 1.0) + (A - 1.0) * cw + beta) / a0, -2.0 * A * ((A - 1.0) + (A + 1.0) * cw) / a0,
                 A * ((A + 1.0) + (A - 1.0) * cw - beta) / a0, 2.0 * ((A - 1.0) - (A + 1.0) * cw) / a0,
                 ((A + 1.0) - (A - 1.0) * cw - beta) / a0 };
    }

    /** RBJ low shelf with the given alpha (set by the shelf slope or Q). */
    static BiquadCoefficients lowShelf (double hz, double amplitudeA, double alphaOverSinW, double rate) noexcept
    {
        const double w = 2.0 * pi * hz / rate, cw = std::cos (w), A = amplitudeA;
        const double beta = 2.0 * std::sqrt (A) * std::sin (w) * alphaOverSinW;
        const double a0 = (A + 1.0) + (A - 1.0) * cw + beta;
        return { A * ((A + 1.0) - (A - 1.0) * cw + beta) / a0, 2.0 * A * ((A - 1.0) - (A + 1.0) * cw) / a0,
                 A * ((A + 1.0) - (A - 1.0) * cw - beta) / a0, -2.0 * ((A - 1.0) + (A + 1.0) * cw) / a0,
                 ((A + 1.0) + (A - 1.0) * cw - beta) / a0 };
    }

    /** First-order high-pass by the bilinear transform. */
    static BiquadCoefficients firstOrderHighPass (double hz, double rate) noexcept
    {
        const double k = std::tan (pi * hz / rate);
        return { 1.0 / (k + 1.0), -1.0 / (k + 1.0), 0.0, (k - 1.0) / (k + 1.0), 0.0 };
    }

    /** First-order low-pass by the bilinear transform. */
    static BiquadCoefficients firstOrderLowPass (double hz, double rate) noexcept
    {
        const double k = std::tan (pi * hz / rate);
        return { k / (k + 1.0), k / (k + 1.0), 0.0, (k - 1.0) / (k + 1.0), 0.0 };
    }
};

/** Coefficients that differ from lane to lane of a vector of channels. */
template <typename T>
struct BiquadCoefficientLanes
{
    T b0, b1, b2, a1, a2;
};

/** Two steps of a biquad at once, from the state before them: the same filter as its transposed direct
    form II (rounded differently, by an ulp or so), with half as many dependent operations per sample. */
struct BiquadTwoSteps
{
    // y0 = s1 + b0 x0, y1 = -a1 s1 + s2 + c1 x0 + b0 x1, and the state after both steps from s1, s2, x0, x1.
    double b0 = 1.0, minusA1 = 0.0, c1 = 0.0;
    double s1FromS1 = 0.0, s1FromS2 = 0.0, s1FromX0 = 0.0, s1FromX1 = 0.0;
    double s2FromS1 = 0.0, s2FromS2 = 0.0, s2FromX0 = 0.0, s2FromX1 = 0.0;

    static BiquadTwoSteps of (const BiquadCoefficients& c) noexcept
    {
        // One step: y = s1 + b0 x, s1' = -a1 s1 + s2 + (b1 - a1 b0) x, s2' = -a2 s1 + (b2 - a2 b0) x.
        const double d1 = c.b1 - c.a1 * c.b0, d2 = c.b2 - c.a2 * c.b0;
        BiquadTwoSteps t;
        t.b0 = c.b0;
        t.minusA1 = -c.a1;
        t.c1 = d1;
        t.s1FromS1 = c.a1 * c.a1 - c.a2;
        t.s1FromS2 = -c.a1;
        t.s1FromX0 = d2 - c.a1 * d1;
        t.s1FromX1 = d1;
        t.s2FromS1 = c.a1 * c.a2;
        t.s2FromS2 = -c.a2;
        t.s2FromX0 = -c.a2 * d1;
        t.s2FromX1 = d2;
        return t;
    }
};

/** State of one channel of a biquad, transposed direct form II; T is double or a vector of channels
    run side by side (engine/dsp/VectorMath.h), each lane computing what the double would. */
template <typename T>
struct BiquadStateOf
{
    T s1 {}, s2 {};

    /** Coefficients is BiquadCoefficients, or BiquadCoefficientLanes<T> for coefficients per lane. */
    template <typename Coefficients>
    T process (const Coefficients& c, T x) noexcept
    {
        // The input's terms first: then only one multiply-add per state lies between an output and the next.
        const T y = c.b0 * x + s1;
        s1 = (c.b1 * x + s2) - c.a1 * y;
        s2 = c.b2 * x - c.a2 * y;
        return y;
    }

    /** Two samples in, two out: x0 then x1. */
    void processTwo (const BiquadTwoSteps& c, T x0, T x1, T& y0, T& y1) noexcept
    {
        y0 = c.b0 * x0 + s1;
        y1 = (c.c1 * x0 + c.b0 * x1 + s2) + c.minusA1 * s1;
        const T next1 = c.s1FromS1 * s1 + (c.s1FromS2 * s2 + (c.s1FromX0 * x0 + c.s1FromX1 * x1));
        const T next2 = c.s2FromS1 * s1 + (c.s2FromS2 * s2 + (c.s2FromX0 * x0 + c.s2FromX1 * x1));
        s1 = next1;
        s2 = next2;
    }

    void reset() noexcept { s1 = s2 = T {}; }
};

using BiquadState = BiquadStateOf<double>;

/** Two channels' states side by side in the lanes of V, and one lane's state back. */
template <typename V>
BiquadStateOf<V> lanesOf (const BiquadState& first, const BiquadState& second) noexcept
{
    BiquadStateOf<V> both;
    both.s1 = V { first.s1, second.s1 };
    both.s2 = V { first.s2, second.s2 };
    return both;
}

template <typename V>
BiquadState laneOf (const BiquadStateOf<V>& both, int lane) noexcept
{
    return { both.s1[lane], both.s2[lane] };
}

} // namespace t318::dsp
