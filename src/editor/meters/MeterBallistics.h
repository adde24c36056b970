#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>

namespace t318::meters
{
/** A peak number that jumps up to a new value and, once released, glides toward the present level. A fixed
    ramp of 220 steps (a linear SmoothedValue reset for 44.1 kHz and 5 ms); the meters step it per tick. */
class HoldReadout
{
public:
    explicit HoldReadout (float start)
    {
        value.reset (44100.0, 0.005);
        value.setCurrentAndTargetValue (start);
    }

    void jumpTo (float v) noexcept { value.setCurrentAndTargetValue (v); }
    void retarget (float v) noexcept { value.setTargetValue (v); }
    void advance (int steps) noexcept { value.skip (steps); }
    float current() const noexcept { return value.getCurrentValue(); }

private:
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> value;
};

/** One-pole smoothing of a needle's power with separate rise and fall coefficients. It runs once per
    30 ms meter tick, so its times are tuning values against a nominal 44.1 kHz, not seconds. */
class NeedleSmoother
{
public:
    NeedleSmoother (float attackTime, float releaseTime) noexcept { setTimes (attackTime, releaseTime); }

    static double coefficientFor (float time) noexcept { return time < 0.001f ? 0.0 : cornerPole (1000.0 / (double) time, 44100.0); }

    /** New coefficients take over at once; the needle stays where it is. */
    void setTimes (float attackTime, float releaseTime) noexcept
    {
        attack = coefficientFor (attackTime);
        release = coefficientFor (releaseTime);
    }

    double getAttack() const noexcept { return attack; }
    double getRelease() const noexcept { return release; }

    /** A level in dB in, the displayed level in dB out (floor -100). */
    float stepDb (float levelDb) noexcept
    {
        const double x = levelDb > -100.0f ? std::pow (10.0, levelDb / 20.0) : 0.0;
        const double r = std::sqrt ((double) stepPower (x * x));
        return r > 0.0 ? juce::jmax (-100.0f, (float) (20.0 * std::log10 (r))) : -100.0f;
    }

    /** The same smoothing applied to a plain value (the LED columns smooth the dB of reduction itself). */
    float stepPlain (float value) noexcept { return (float) std::sqrt ((double) stepPower ((double) value * value)); }

private:
    /** The pole of a one-pole filter with its corner at hz: exp(−2π·hz/rate). */
    static double cornerPole (double hz, double rate) noexcept
    {
        constexpr double pi = 3.14159265358979323846;
        return std::exp (-2.0 * pi * hz / rate);
    }

    float stepPower (double p) noexcept
    {
        y = (float) (p + ((double) y - p) * (p > (double) y ? attack : release));
        return y;
    }

    float y = 0.0f;
    double attack = 0.0, release = 0.0;
};

/** Frame of a strip of numFrames for a scale position 0..1, rounded half away from zero. */
inline int frameForPosition (float position, int numFrames) noexcept
{
    return juce::jlimit (0, juce::jmax (0, numFrames - 1), (int) std::lround ((double) position * (numFrames - 1)));
}
} // namespace t318::meters
