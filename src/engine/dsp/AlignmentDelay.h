#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <vector>

namespace t318::dsp
{
/** Integer-sample ring delay for channels 0 and 1 that lines dry, bypass and key signals up with the
    latency. Further channels pass undelayed. The ring holds the largest delay it is prepared for and
    `copyRoom` samples more: a block goes through in pieces of at least that many samples, each copied in
    and out whole. A delay is a few dozen samples, where a ring of a second of samples would take most of
    an instance's memory. */
class AlignmentDelay
{
public:
    static constexpr int copyRoom = 256;

    /** Allocates for delays up to maxDelay samples, clears, and sets the delay to 0. */
    void prepare (int maxDelay)
    {
        capacity = juce::jmax (0, maxDelay) + copyRoom;
        for (auto& ring : rings)
            ring = std::vector<double> ((size_t) capacity, 0.0);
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

        // A piece no longer than capacity - delay reads nothing it writes over, so it can go into the ring
        // whole and come out whole: the same samples as one at a time, in a few copies.
        const int room = capacity - delay;
        for (int done = 0; done < numSamples;)
        {
            const int count = juce::jmin (room, numSamples - done);
            const int readStart = (writeIndex - delay + capacity) % capacity;
            for (int ch = 0; ch < channels; ++ch)
            {
                auto* data = channelData[ch] + done;
                auto* ring = rings[(size_t) ch].data();
                copyIntoRing (ring, writeIndex, data, count);
                copyOutOfRing (ring, readStart, data, count);
            }
            writeIndex = (writeIndex + count) % capacity;
            done += count;
        }
    }

    /** The samples go into the ring as process would put them, and nothing comes out: for a block whose
        delayed signal is not used, while the ring must still hold what the next blocks read. */
    void push (const double* const* channelData, int numChannels, int numSamples) noexcept
    {
        if (capacity <= 0 || numSamples <= 0)
            return;
        const int channels = juce::jmin (2, numChannels);
        for (int done = 0; done < numSamples;)
        {
            const int count = juce::jmin (capacity, numSamples - done);
            for (int ch = 0; ch < channels; ++ch)
                copyIntoRing (rings[(size_t) ch].data(), writeIndex, channelData[ch] + done, count);
            writeIndex = (writeIndex + count) % capacity;
            done += count;
        }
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
