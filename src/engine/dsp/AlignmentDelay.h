#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace t318::dsp
{
/** Integer-sample ring delay for channels 0 and 1 that lines dry, bypass and key signals up with the
    latency. Further channels pass undelayed. Capacity is one second of samples (plus one). */
class AlignmentDelay
{
public:
    /** Allocates for the rate, clears, and sets the delay to 0. */
    void prepare (double sampleRate)
    {
        capacity = sampleRate < 4.0 ? 4 : static_cast<int> (sampleRate) + 1;
        for (auto& ring : rings)
            ring.assign ((size_t) capacity, 0.0);
        writeIndex = 0;
        delay = 0;
    }

    void reset() noexcept
    {
        for (auto& ring : rings)
            std::fill (ring.begin(), ring.end(), 0.0);
        writeIndex = 0;
    }

    /** Takes effect at once; clamped to 0..capacity-1 and floored. */
    void setDelay (double samples) noexcept
    {
        delay = juce::jlimit (0, juce::jmax (0, capacity - 1), static_cast<int> (std::floor (samples)));
    }

    int getDelay() const noexcept { return delay; }
    int getCapacity() const noexcept { return capacity; }

    void process (juce::AudioBuffer<double>& buffer, int numSamples) noexcept
    {
        process (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), numSamples);
    }

    /** Channel pointers, so a caller working on part of a buffer needs no AudioBuffer view (whose
        destructor calls free on the audio thread). */
    void process (double* const* channelData, int numChannels, int numSamples) noexcept
    {
        if (capacity <= 0 || numSamples <= 0)
            return;
        const int channels = juce::jmin (2, numChannels);
        const int start = writeIndex;

        // A block no longer than capacity - delay reads nothing it writes over, so it can go into the
        // ring whole and come out whole: the same samples as one at a time, in a few copies.
        if (numSamples <= capacity - delay)
        {
            const int readStart = (start - delay + capacity) % capacity;
            for (int ch = 0; ch < channels; ++ch)
            {
                auto* data = channelData[ch];
                auto* ring = rings[(size_t) ch].data();
                copyIntoRing (ring, start, data, numSamples);
                copyOutOfRing (ring, readStart, data, numSamples);
            }
        }
        else
        {
            for (int ch = 0; ch < channels; ++ch)
            {
                auto* data = channelData[ch];
                auto* ring = rings[(size_t) ch].data();
                int w = start;
                for (int i = 0; i < numSamples; ++i)
                {
                    ring[w] = data[i];
                    int r = w - delay;
                    if (r < 0)
                        r += capacity;
                    data[i] = ring[r];
                    if (++w == capacity)
                        w = 0;
                }
            }
        }
        writeIndex = (int) (((std::int64_t) start + numSamples) % capacity);
    }

private:
    void copyIntoRing (double* ring, int at, const double* source, int count) const noexcept
    {
        const int first = juce::jmin (count, capacity - at);
        std::copy (source, source + first, ring + at);
        std::copy (source + first, source + count, ring);
    }

    void copyOutOfRing (const double* ring, int at, double* destination, int count) const noexcept
    {
        const int first = juce::jmin (count, capacity - at);
        std::copy (ring + at, ring + at + first, destination);
        std::copy (ring, ring + (count - first), destination + first);
    }

    std::vector<double> rings[2];
    int capacity = 0, writeIndex = 0, delay = 0;
};
} // namespace t318::dsp
