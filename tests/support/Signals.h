#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <type_traits>

namespace support
{
/** Uniform noise from a seeded generator: float samples for the processor's host path, double for the engine's. */
template <typename Sample = float>
juce::AudioBuffer<Sample> noise (int channels, int samples, int seed, Sample amplitude = Sample (0.5))
{
    juce::Random random (seed);
    juce::AudioBuffer<Sample> b (channels, samples);
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < samples; ++i)
        {
            if constexpr (std::is_same_v<Sample, float>)
                b.setSample (ch, i, amplitude * (2.0f * random.nextFloat() - 1.0f));
            else
                b.setSample (ch, i, amplitude * (2.0 * random.nextDouble() - 1.0));
        }
    return b;
}

inline juce::AudioBuffer<float> sine (int channels, int samples, double hz, double rate, float amplitude)
{
    juce::AudioBuffer<float> b (channels, samples);
    // The phase comes from the sample index in double, so no rounding error builds up over a long
    // buffer.
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < samples; ++i)
            b.setSample (ch, i, amplitude * (float) std::sin (2.0 * juce::MathConstants<double>::pi * hz * i / rate));
    return b;
}

inline double rms (const juce::AudioBuffer<float>& b, int channel, int start, int length)
{
    double sum = 0.0;
    for (int i = start; i < start + length; ++i)
        sum += (double) b.getSample (channel, i) * b.getSample (channel, i);
    return std::sqrt (sum / length);
}

/** The delay d (up to maxDelay) for which every channel of out equals in delayed by d from sample `from`
    on, within tolerance; -1 when there is none. */
inline int delayOf (const juce::AudioBuffer<float>& in, const juce::AudioBuffer<float>& out, int from, int maxDelay = 4096,
                    float tolerance = 1.0e-6f)
{
    for (int delay = 0; delay <= juce::jmin (maxDelay, from); ++delay)
    {
        bool equal = true;
        for (int ch = 0; ch < out.getNumChannels() && equal; ++ch)
            for (int i = from; i < out.getNumSamples() && equal; ++i)
                equal = std::abs (out.getSample (ch, i) - in.getSample (ch, i - delay)) <= tolerance;
        if (equal)
            return delay;
    }
    return -1;
}
} // namespace support
