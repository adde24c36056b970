#pragma once

#include <cmath>

/** The engine's unit conversions: decibels to linear factors, and time constants and corners to the poles
    of one-pole recurrences. Every stage computes these the same way, so their coefficients agree. */
namespace t318::dsp
{
/** 10^(dB/20). */
inline double dbToGain (double db) noexcept { return std::pow (10.0, db / 20.0); }

/** 20·log10(gain): −inf for 0, NaN below; callers clamp to their own floor. */
inline double gainToDb (double gain) noexcept { return 20.0 * std::log10 (gain); }

/** The cookbook's A of a peaking or shelving biquad: 10^(dB/40). */
inline double dbToShelfAmplitude (double db) noexcept { return std::pow (10.0, db / 40.0); }

/** ln(10)/20, for the vector exponential: 10^(dB/20) = exp(dB·dbToLogGain). */
constexpr double dbToLogGain = 0.11512925464970229;

/** ln(10)/40: A = 10^(dB/40) = exp(dB·dbToLogShelfAmplitude). */
constexpr double dbToLogShelfAmplitude = 2.302585092994046 / 40.0;

/** 10/ln(10), for the vector logarithm: 10·log10(power) = powerToDb·ln(power). */
constexpr double powerToDb = 4.3429448190325182;

/** The pole of a one-pole smoother with this time constant (a step reaches 1 − 1/e after it):
    exp(−1/(seconds·rate)). Its input weight is 1 minus the pole. */
inline double timeConstantPole (double seconds, double rate) noexcept { return std::exp (-1.0 / (seconds * rate)); }

/** The pole of a one-pole filter with its corner at hz: exp(−2π·hz/rate). */
inline double cornerPole (double hz, double rate) noexcept
{
    constexpr double pi = 3.14159265358979323846;
    return std::exp (-2.0 * pi * hz / rate);
}
} // namespace t318::dsp
