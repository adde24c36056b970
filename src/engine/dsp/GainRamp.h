#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>

namespace t318::dsp
{
/** Per-block gain ramp (Trim In, Trim Out). The target is written by any thread; the audio thread
    ramps from the gain reached at the end of the previous block to it. Starts at silence, so the
    first block after construction fades up. */
class GainRamp
{
public:
    void setTargetGain (double gain) noexcept { target.store (gain, std::memory_order_relaxed); }
    double getTargetGain() const noexcept { return target.load (std::memory_order_relaxed); }
    double getCurrentGain() const noexcept { return current.load (std::memory_order_relaxed); }

    /** Sets both current and target, so the next block runs at this gain without a ramp. */
    void jumpTo (double gain) noexcept
    {
        target.exchange (gain);
        current.exchange (gain);
    }

    void process (juce::AudioBuffer<double>& buffer, int numSamples) noexcept
    {
        process (buffer.getArrayOfWritePointers(), buffer.hasBeenCleared() ? 0 : buffer.getNumChannels(), numSamples);
    }

    /** Channel pointers, so a caller working on part of a buffer needs no AudioBuffer view. */
    void process (double* const* channelData, int numChannels, int numSamples) noexcept
    {
        const double from = current.load (std::memory_order_relaxed);
        const double to = target.load (std::memory_order_relaxed);

        if (numSamples > 0 && ! (from == 1.0 && to == 1.0)) // at exactly 0 dB every sample stays as it is
        {
            const double step = (to - from) / numSamples;
            for (int ch = 0; ch < numChannels; ++ch)
            {
                auto* data = channelData[ch];
                if (from == to)
                    juce::FloatVectorOperations::multiply (data, to, numSamples);
                else
                    for (int k = 0; k < numSamples; ++k)
                        data[k] *= from + k * step;
            }
        }
        current.store (to, std::memory_order_relaxed);
    }

private:
    std::atomic<double> target { 0.0 }, current { 0.0 };
};
} // namespace t318::dsp
