// Audio no host should send, and settings no user should choose: the plug-in must survive them all.
#include "processor/ParameterIDs.h"
#include "support/Processors.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace ids = t318::ids;

namespace
{
bool allFinite (const juce::AudioBuffer<float>& b, int start = 0)
{
    for (int ch = 0; ch < b.getNumChannels(); ++ch)
        for (int i = start; i < b.getNumSamples(); ++i)
            if (! std::isfinite (b.getSample (ch, i)))
                return false;
    return true;
}

/** First sample from which the output stays finite, or -1. */
int finiteFrom (const juce::AudioBuffer<float>& b)
{
    int last = -1;
    for (int ch = 0; ch < b.getNumChannels(); ++ch)
        for (int i = 0; i < b.getNumSamples(); ++i)
            if (! std::isfinite (b.getSample (ch, i)))
                last = juce::jmax (last, i);
    return last + 1;
}

bool hasSubnormals (const juce::AudioBuffer<float>& b)
{
    for (int ch = 0; ch < b.getNumChannels(); ++ch)
        for (int i = 0; i < b.getNumSamples(); ++i)
            if (std::fpclassify (b.getSample (ch, i)) == FP_SUBNORMAL)
                return true;
    return false;
}

void setBusy (t318::PluginProcessor& p)
{
    support::set (p, ids::ratio, 0.0f);
    support::set (p, ids::threshold, -25.0f);
    support::set (p, ids::stockDrive, 1.0f);
    support::set (p, ids::driveAmount, 100.0f);
    support::set (p, ids::heft, 1.0f);
    support::set (p, ids::air, 1.0f);
    support::set (p, ids::noise, 2.0f);
    support::set (p, ids::dryMix, 30.0f);
    support::set (p, ids::match, 1.0f);
}
} // namespace

TEST (HostileAudio, NonFiniteInputDoesNotLatchTheEngine)
{
    const double rate = 48000.0;
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        float bad;
        bool inKey;
        int mode;
        const char* what;
    };
    const Case cases[] = { { nan, false, 0, "NaN, OS off" },
                           { inf, false, 1, "Inf, OS 1" },
                           { -inf, false, 3, "-Inf, OS 3" },
                           { nan, true, 0, "NaN in the key" },
                           { inf, true, 2, "Inf in the key, OS 2" } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto p = support::prepared (rate, 256);
        setBusy (*p);
        support::set (*p, ids::oversampling, (float) c.mode);
        support::set (*p, ids::sidechainExternal, c.inKey ? 1.0f : 0.0f);

        auto in = support::noise (2, 4 * 48000, 3, 0.3f);
        auto key = support::noise (2, 4 * 48000, 4, 0.3f);
        auto& poisoned = c.inKey ? key : in;
        for (int i = 48000; i < 48000 + 100; ++i)
            poisoned.setSample (0, i, c.bad);

        const auto out = support::render (*p, in, 256, &key);
        // Finite again within a quarter of a second after the bad samples stop.
        EXPECT_TRUE (allFinite (out, 48100 + 12000)) << "finite only from " << finiteFrom (out);
        EXPECT_GT (support::rms (out, 0, 3 * 48000, 48000), 1.0e-3); // and not silenced
    }
}

TEST (HostileAudio, ExtremeLevelsStayFiniteAndBounded)
{
    struct Case
    {
        float amplitude;
        bool dc;
        const char* what;
    };
    const Case cases[] = { { 100.0f, false, "+40 dBFS noise" },
                           { 1.0f, true, "full-scale DC" },
                           { -1.0f, true, "negative DC" },
                           { 1.0e-30f, false, "far below the noise floor" } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        for (bool busy : { false, true })
        {
            auto p = support::prepared (44100.0, 512);
            if (busy)
                setBusy (*p);
            support::set (*p, ids::trimIn, 12.0f);
            support::set (*p, ids::output, 8.0f);
            auto in = c.dc ? juce::AudioBuffer<float> (2, 88200) : support::noise (2, 88200, 8, c.amplitude);
            if (c.dc)
                for (int ch = 0; ch < 2; ++ch)
                    juce::FloatVectorOperations::fill (in.getWritePointer (ch), c.amplitude, 88200);
            const auto out = support::render (*p, in, 512);
            ASSERT_TRUE (allFinite (out));
            EXPECT_LT (out.getMagnitude (0, out.getNumSamples()), 1.0e4f);
        }
    }
}

TEST (HostileAudio, LongSilenceLeavesNoSubnormals)
{
    // A burst, then a minute of digital silence: nothing decays into the subnormal range.
    auto p = support::prepared (48000.0, 512);
    setBusy (*p);
    support::set (*p, ids::noise, 0.0f);
    auto in = support::noise (2, 61 * 48000, 5, 0.5f);
    for (int ch = 0; ch < 2; ++ch)
        juce::FloatVectorOperations::clear (in.getWritePointer (ch, 48000), 60 * 48000);
    const auto out = support::render (*p, in, 512);
    EXPECT_TRUE (allFinite (out));
    EXPECT_FALSE (hasSubnormals (out));
}

TEST (HostileAudio, BlockSizeDoesNotChangeTheSteadyOutput)
{
    // Settings held steady: single-sample, odd and large blocks give the same audio once the start-up
    // ramps (which run per block) have died away.
    const auto in = support::noise (2, 3 * 44100, 11, 0.4f);
    auto reference = support::prepared (44100.0, 512);
    support::set (*reference, ids::ratio, 2.0f);
    const auto expected = support::render (*reference, in, 512);
    for (int block : { 1, 37 })
    {
        SCOPED_TRACE (block);
        auto p = support::prepared (44100.0, 512);
        support::set (*p, ids::ratio, 2.0f);
        const auto out = support::render (*p, in, block);
        double worst = 0.0;
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 2 * 44100; i < 3 * 44100; ++i)
                worst = juce::jmax (worst, (double) std::abs (out.getSample (ch, i) - expected.getSample (ch, i)));
        EXPECT_LT (worst, 1.0e-4);
    }
}

TEST (HostileAudio, PrepareAtEveryRateAndBackWhileParametersMove)
{
    auto p = support::makeProcessor();
    juce::Random random (17);
    juce::AudioBuffer<float> block (4, 700);
    juce::MidiBuffer midi;
    const double rates[] = { 22050.0,  32000.0,  44100.0,  48000.0,  88200.0, 96000.0, 176400.0,
                             192000.0, 352800.0, 384000.0, 192000.0, 44100.0, 22050.0 };
    for (double rate : rates)
    {
        SCOPED_TRACE (rate);
        const int maxBlock = 64 + random.nextInt (900);
        p->prepareToPlay (rate, maxBlock); // no releaseResources in between, as some hosts do
        EXPECT_EQ (p->getLatencySamples(), p->computeLatencySamples());
        for (int b = 0; b < 20; ++b)
        {
            for (auto* parameter : p->getParameters())
                if (random.nextInt (4) == 0)
                    parameter->setValueNotifyingHost (random.nextFloat());
            const int n = 1 + random.nextInt (maxBlock);
            block.setSize (4, n, false, false, true);
            for (int ch = 0; ch < 4; ++ch)
                for (int i = 0; i < n; ++i)
                    block.setSample (ch, i, 0.5f * (random.nextFloat() - 0.5f));
            p->processBlock (block, midi);
            ASSERT_TRUE (allFinite (block));
        }
    }
}

TEST (HostileAudio, MonoAndStereoBusesWithEitherKey)
{
    for (int mainChannels : { 1, 2 })
        for (int keyChannels : { 1, 2 })
        {
            SCOPED_TRACE (juce::String (mainChannels) + " main, " + juce::String (keyChannels) + " key");
            auto p = support::prepared (48000.0, 256, mainChannels, keyChannels);
            ASSERT_EQ (p->getTotalNumInputChannels(), mainChannels + keyChannels);
            setBusy (*p);
            support::set (*p, ids::sidechainExternal, 1.0f);
            const auto in = support::noise (mainChannels, 48000, 2, 0.3f);
            const auto key = support::noise (keyChannels, 48000, 3, 0.6f);
            const auto out = support::render (*p, in, 256, &key);
            EXPECT_TRUE (allFinite (out));
            EXPECT_GT (support::rms (out, 0, 24000, 24000), 1.0e-3);
        }
}
