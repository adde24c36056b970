// The engine's block flow, driven through SubProcessor alone as the processor drives it.
#include "engine/SubProcessor.h"
#include "support/Engines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 480;

juce::AudioBuffer<float> tone (int channels, int numSamples, double hz, double amplitude)
{
    juce::AudioBuffer<float> b (channels, numSamples);
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < numSamples; ++i)
            b.setSample (ch, i, (float) (amplitude * std::sin (2.0 * juce::MathConstants<double>::pi * hz * i / rate)));
    return b;
}

/** A limiting engine at defaults otherwise, fed 0.6 s of a tone in host blocks with the given sidechain
    (or none); the output, channel after channel. */
std::vector<float> renderKeyed (bool externalOn, const juce::AudioBuffer<float>* keyBlock)
{
    auto engine = support::engine (rate, blockSize,
                                   { { t318::Param::ratio, 0.0f },
                                     { t318::Param::threshold, -10.0f },
                                     { t318::Param::link, 0.0f },
                                     { t318::Param::sidechainExternal, externalOn ? 1.0f : 0.0f } });

    auto signal = tone (2, (int) (0.6 * rate), 1000.0, 0.3);
    for (int start = 0; start < signal.getNumSamples(); start += blockSize)
    {
        juce::AudioBuffer<float> block (signal.getArrayOfWritePointers(), 2, start, blockSize);
        engine->process (block, keyBlock); // the host's block and its sidechain bus as they come
    }
    std::vector<float> out;
    for (int ch = 0; ch < 2; ++ch)
        out.insert (out.end(), signal.getReadPointer (ch), signal.getReadPointer (ch) + signal.getNumSamples());
    return out;
}
} // namespace

TEST (BlockFlow, TheKeyIsUsedOnlyWhenSwitchedOnPresentAndLongEnough)
{
    // A loud key that would pull the gain far down whenever the detector hears it.
    const auto loudKey = tone (2, blockSize, 450.0, 0.9);
    const auto shortKey = tone (2, blockSize - 1, 450.0, 0.9);
    const juce::AudioBuffer<float> noChannels (0, blockSize);

    const auto internal = renderKeyed (false, nullptr);
    struct Case
    {
        const char* name;
        bool externalOn;
        const juce::AudioBuffer<float>* key;
    };
    const Case ignored[] { { "key switched off", false, &loudKey },
                           { "switched on, no sidechain", true, nullptr },
                           { "switched on, key one sample short", true, &shortKey },
                           { "switched on, key without channels", true, &noChannels } };
    for (const auto& c : ignored)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (renderKeyed (c.externalOn, c.key), internal);
    }

    // The same key switched on and long enough: the detector follows it instead of the programme.
    const auto keyed = renderKeyed (true, &loudKey);
    const auto n = keyed.size() / 2;
    double keyedSum = 0.0, internalSum = 0.0;
    for (size_t i = n / 2; i < n; ++i) // the settled second half of the left channel
    {
        keyedSum += keyed[i] * keyed[i];
        internalSum += internal[i] * internal[i];
    }
    EXPECT_LT (10.0 * std::log10 (keyedSum / internalSum), -3.0);
}
