#include "processor/ParameterIDs.h"
#include "support/AllocationCounter.h"
#include "support/KernelWidths.h"
#include "support/MessageLoop.h"
#include "support/Processors.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

namespace ids = t318::ids;

namespace
{
// The strict comparison keeps the earliest of equal peaks, and a silent channel gives 0.
int peakIndex (const juce::AudioBuffer<float>& b, int channel)
{
    int best = 0;
    for (int i = 1; i < b.getNumSamples(); ++i)
        if (std::abs (b.getSample (channel, i)) > std::abs (b.getSample (channel, best)))
            best = i;
    return best;
}

/** Largest |out[i] - in[i - delay]| from sample `from` on. */
double differenceFromDelayedInput (const juce::AudioBuffer<float>& out, const juce::AudioBuffer<float>& in, int delay, int from)
{
    // The start is the larger of from and delay, so the input index never goes below zero. If the
    // output ends before that start nothing is compared and the result is 0, so callers must
    // render well past both.
    double worst = 0.0;
    for (int ch = 0; ch < out.getNumChannels(); ++ch)
        for (int i = juce::jmax (from, delay); i < out.getNumSamples(); ++i)
            worst = juce::jmax (worst, (double) std::abs (out.getSample (ch, i) - in.getSample (ch, i - delay)));
    return worst;
}
} // namespace

TEST (EngineFrame, ReportedLatencyIsTheMeasuredDelayOfAnImpulse)
{
    struct Case
    {
        double rate;
        int mode;
    };
    std::vector<Case> cases;
    for (double rate : { 44100.0, 48000.0, 96000.0, 192000.0 })
        for (int mode = 0; mode <= 3; ++mode)
            cases.push_back ({ rate, mode });

    std::map<double, int> coreLatencyOfMode2;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.rate) + " Hz, mode " + juce::String (c.mode));
        auto p = support::makeProcessor();
        support::set (*p, ids::oversampling, (float) c.mode);
        p->prepareToPlay (c.rate, 512);
        const int latency = p->getLatencySamples();
        EXPECT_EQ (latency, p->computeLatencySamples());

        // Past the trim fade-in, an impulse comes out after exactly the reported latency.
        const int n = 16384;
        juce::AudioBuffer<float> in (2, n);
        in.clear();
        in.setSample (0, 8192, 0.25f);
        in.setSample (1, 8192, 0.25f);
        const auto out = support::render (*p, in, 512);
        EXPECT_NEAR (peakIndex (out, 0) - 8192, latency, 1);
        if (c.mode == 2)
            coreLatencyOfMode2[c.rate] = p->getEngine().getCore().getLatencySamples();
    }
    EXPECT_EQ (coreLatencyOfMode2[192000.0], 0); // 192 kHz already is the mode-2 rate
    EXPECT_GT (coreLatencyOfMode2[48000.0], 0);
}

TEST (EngineFrame, BypassIsTheInputDelayedByTheLatency)
{
    for (double rate : { 44100.0, 96000.0 })
    {
        SCOPED_TRACE (rate);
        auto p = support::prepared (rate, 256);
        support::set (*p, ids::ratio, 0.0f); // compressing hard, so the wet path differs clearly
        support::set (*p, ids::bypass, 1.0f);
        const int latency = p->getLatencySamples();
        const auto in = support::noise (2, 32768, 1);
        const auto out = support::render (*p, in, 256);
        EXPECT_LT (differenceFromDelayedInput (out, in, latency, (int) (0.015 * rate) + 1), 1.0e-6);
    }
}

TEST (EngineFrame, BypassSwitchIsALinearCrossfadeOver15ms)
{
    const double rate = 48000.0;
    auto p = support::prepared (rate, 512);
    support::set (*p, ids::polarityFlip, 1.0f); // wet = -dry: the crossfade is then easy to read
    const int latency = p->getLatencySamples();

    // A DC input: the wet path is about -dc, the bypass path +dc, so the fade is a straight line.
    const int n = 512;
    juce::AudioBuffer<float> block (4, n);
    juce::MidiBuffer midi;
    auto fill = [&] {
        block.clear();
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < n; ++i)
                block.setSample (ch, i, 0.1f);
    };
    for (int b = 0; b < 200; ++b)
    {
        fill();
        p->processBlock (block, midi);
    }
    const float wetLevel = block.getSample (0, n - 1);

    support::set (*p, ids::bypass, 1.0f);
    const int fadeLength = (int) std::floor (0.015 * rate);
    std::vector<float> y;
    for (int b = 0; b < 3; ++b)
    {
        fill();
        p->processBlock (block, midi);
        for (int i = 0; i < n; ++i)
            y.push_back (block.getSample (0, i));
    }
    ASSERT_GT (latency, 0);
    for (int k = 0; k < fadeLength; k += 37)
    {
        const double b = (k + 1.0) / fadeLength;
        EXPECT_NEAR (y[(size_t) k], wetLevel * (1.0 - b) + 0.1 * b, 2.0e-3) << k;
    }
    for (size_t k = 1; k < y.size(); ++k)
        EXPECT_LT (std::abs (y[k] - y[k - 1]), 2.0 * (0.1 - wetLevel) / fadeLength + 1.0e-4) << k;
    EXPECT_NEAR (y.back(), 0.1f, 1.0e-6);
}

// Uses the host's own bypass callback instead of the parameter. No fade is skipped here: the
// output must match from the first sample that has a delayed input.
TEST (EngineFrame, HostBypassIsTheInputDelayedByTheLatency)
{
    auto p = support::prepared (44100.0, 128);
    const int latency = p->getLatencySamples();
    const auto in = support::noise (2, 8192, 5);
    juce::AudioBuffer<float> out (2, 8192), block (4, 128);
    juce::MidiBuffer midi;
    for (int start = 0; start < 8192; start += 128)
    {
        // The block has four channels but the input fills two, so clearing keeps the other two
        // silent after each in-place call.
        block.clear();
        for (int ch = 0; ch < 2; ++ch)
            block.copyFrom (ch, 0, in, ch, start, 128);
        p->processBlockBypassed (block, midi);
        for (int ch = 0; ch < 2; ++ch)
            out.copyFrom (ch, start, block, ch, 0, 128);
    }
    EXPECT_LT (differenceFromDelayedInput (out, in, latency, 0), 1.0e-7);
}

TEST (EngineFrame, DryBlendIsTimeAlignedAndUntouchedByTheTrims)
{
    const double rate = 48000.0;
    const auto in = support::noise (2, 48000, 9, 0.25f);

    auto fullyDry = support::prepared (rate, 512);
    support::set (*fullyDry, ids::dryMix, 100.0f);
    support::set (*fullyDry, ids::trimIn, -12.0f);
    support::set (*fullyDry, ids::trimOut, 6.0f);
    support::set (*fullyDry, ids::ratio, 0.0f);
    const auto dryOut = support::render (*fullyDry, in, 512);
    EXPECT_LT (differenceFromDelayedInput (dryOut, in, fullyDry->getLatencySamples(), 4800), 1.0e-6);

    // 50 % is the plain average of the wet render and the delayed input.
    auto wetOnly = support::prepared (rate, 512);
    const auto wetOut = support::render (*wetOnly, in, 512);
    auto half = support::prepared (rate, 512);
    support::set (*half, ids::dryMix, 50.0f);
    const auto halfOut = support::render (*half, in, 512);
    const int latency = half->getLatencySamples();
    double worst = 0.0;
    for (int i = 4800; i < 48000; ++i)
        worst = juce::jmax (
            worst, (double) std::abs (halfOut.getSample (0, i) - 0.5f * (wetOut.getSample (0, i) + in.getSample (0, i - latency))));
    EXPECT_LT (worst, 1.0e-4);
}

TEST (EngineFrame, OversamplingChangeWhilePlaying)
{
    auto p = support::prepared (48000.0, 256);
    const int before = p->getLatencySamples();
    support::set (*p, ids::oversampling, 3.0f);
    EXPECT_EQ (p->getLatencySamples(), before); // nothing changes until the next block

    juce::AudioBuffer<float> block (4, 256);
    block.clear();
    juce::MidiBuffer midi;
    p->processBlock (block, midi);
    EXPECT_EQ (p->getEngine().getCore().getResolvedMode(), 3);
    const int expected = p->computeLatencySamples();
    EXPECT_GT (expected, before);

    // The posted update reaches the host once the message thread runs.
    EXPECT_GE (support::runUntil ([&] { return p->getLatencySamples() == expected; }), 0.0) << p->getLatencySamples();
}

TEST (EngineFrame, TheLongestLatencyFitsTheAlignmentRingsPreparedWithoutOversampling)
{
    // Prepared without core oversampling, then switched while playing to the mode with the longest latency:
    // the dry blend and the bypass still give the input delayed by exactly the new latency, so no ring was
    // prepared too short for it. Short blocks, so that the ring's room for a block hides no shortfall.
    const int block = 4;
    for (double rate : { 44100.0, 48000.0, 96000.0 })
        for (const auto& id : { ids::dryMix, ids::bypass })
        {
            SCOPED_TRACE (juce::String (rate) + " Hz, " + id);
            auto p = support::prepared (rate, block);
            support::set (*p, id, id == ids::dryMix ? 100.0f : 1.0f);
            const int n = 8192;
            const auto in = support::noise (2, 2 * n, 3);
            juce::AudioBuffer<float> first (2, n), second (2, n);
            for (int ch = 0; ch < 2; ++ch)
            {
                first.copyFrom (ch, 0, in, ch, 0, n);
                second.copyFrom (ch, 0, in, ch, n, n);
            }
            support::render (*p, first, block);
            const int before = p->computeLatencySamples();
            support::set (*p, ids::oversampling, 3.0f);
            const auto out = support::render (*p, second, block);
            const int latency = p->computeLatencySamples();
            ASSERT_GT (latency, before);

            double worst = 0.0;
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < n; ++i)
                    worst = juce::jmax (worst, (double) std::abs (out.getSample (ch, i) - in.getSample (ch, n + i - latency)));
            EXPECT_LT (worst, 1.0e-6);
        }
}

TEST (EngineFrame, PreparingForHugeBlocksChangesNoSampleOfTheBlocksSent)
{
    // Ardour announces 8192-sample blocks to every LV2 and then sends its period: the output is the one of an
    // instance prepared for the period, sample for sample, with the trims moving and gain match on.
    struct Case
    {
        int announced, sent;
    };
    for (const auto c : { Case { 8192, 1024 }, Case { 4096, 256 }, Case { 1025, 1000 } })
    {
        SCOPED_TRACE (juce::String (c.announced) + " announced, " + juce::String (c.sent) + " sent");
        auto huge = support::prepared (48000.0, c.announced);
        auto exact = support::prepared (48000.0, c.sent);
        juce::AudioBuffer<float> a (4, c.sent), b (4, c.sent);
        juce::MidiBuffer midi;
        const auto in = support::noise (2, 40 * c.sent, 6, 0.3f);
        for (auto* p : { huge.get(), exact.get() })
        {
            support::set (*p, ids::match, 1.0f);
            support::set (*p, ids::ratio, 4.0f);
        }
        for (int block = 0; block < 40; ++block)
        {
            for (auto* p : { huge.get(), exact.get() })
                support::set (*p, ids::trimIn, (float) (block % 7) - 3.0f);
            a.clear();
            b.clear();
            for (int ch = 0; ch < 2; ++ch)
            {
                a.copyFrom (ch, 0, in, ch, block * c.sent, c.sent);
                b.copyFrom (ch, 0, in, ch, block * c.sent, c.sent);
            }
            huge->processBlock (a, midi);
            exact->processBlock (b, midi);
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < c.sent; ++i)
                    ASSERT_EQ (a.getSample (ch, i), b.getSample (ch, i)) << "block " << block << ", sample " << i;
        }
    }
}

TEST (EngineFrame, SteadyStateProcessingAllocatesNothingAndTakesNoLock)
{
    if (! support::CountAllocations::available())
        GTEST_SKIP() << "the sanitizer owns the allocation and lock functions";
    for (int mode : { 0, 1, 3 })
    {
        SCOPED_TRACE (mode);
        auto p = support::makeProcessor();
        support::set (*p, ids::oversampling, (float) mode);
        support::set (*p, ids::sidechainExternal, 1.0f);
        support::set (*p, ids::ratio, 1.0f);
        p->prepareToPlay (48000.0, 512);
        const auto in = support::noise (4, 512, 2);
        juce::AudioBuffer<float> block (4, 512);
        juce::AudioBuffer<double> doubleBlock (4, 512);
        juce::MidiBuffer midi;
        // The warm-up plays what is counted: JUCE's buffer reallocates once when it grows back to its first size.
        const auto playBlocks = [&] (int count) {
            for (int b = 0; b < count; ++b)
            {
                block.makeCopyOf (in, true);
                p->processBlock (block, midi);
                p->processBlock (doubleBlock, midi);
                block.setSize (4, 100, false, false, true); // a smaller block than prepared
                p->processBlock (block, midi);
                block.setSize (4, 512, false, false, true);
            }
        };
        playBlocks (4);

        std::size_t heapCalls = 0, locks = 0;
        {
            support::CountAllocations counter;
            playBlocks (20);
            heapCalls = counter.count();
            locks = counter.locks();
        }
        EXPECT_EQ (heapCalls, 0u);
        EXPECT_EQ (locks, 0u);
    }
}

TEST (EngineFrame, MonoExternalKeyDrivesBothChannels)
{
    // A quiet programme keyed by a loud mono sidechain: both channels duck alike.
    const double rate = 48000.0;
    // The last argument asks for a one-channel sidechain, matching the mono key rendered below.
    auto p = support::prepared (rate, 512, 2, 1);
    support::set (*p, ids::sidechainExternal, 1.0f);
    support::set (*p, ids::ratio, 0.0f);
    support::set (*p, ids::threshold, -25.0f);
    const auto in = support::sine (2, 96000, 1000.0, rate, 0.05f);
    const auto key = support::sine (1, 96000, 200.0, rate, 0.9f);
    const auto keyed = support::render (*p, in, 512, &key);

    // Same settings and input without the external key. Dividing by this render removes whatever
    // the programme does to itself, leaving the reduction caused by the key.
    auto unkeyed = support::prepared (rate, 512, 2, 1);
    support::set (*unkeyed, ids::ratio, 0.0f);
    support::set (*unkeyed, ids::threshold, -25.0f);
    const auto plain = support::render (*unkeyed, in, 512);

    for (int ch = 0; ch < 2; ++ch)
    {
        // Measures the second of the two seconds, after the gain has settled. A result under -6 dB
        // means the key at least halves the level.
        const double duck = 20.0 * std::log10 (support::rms (keyed, ch, 48000, 48000) / support::rms (plain, ch, 48000, 48000));
        EXPECT_LT (duck, -6.0) << ch;
    }
    EXPECT_NEAR (support::rms (keyed, 0, 48000, 48000), support::rms (keyed, 1, 48000, 48000), 1.0e-4);
}

TEST (EngineFrame, BlocksLargerThanPreparedAreProcessedWhole)
{
    auto small = support::prepared (44100.0, 64);
    auto large = support::prepared (44100.0, 4096);
    const auto in = support::noise (2, 88200, 4, 0.3f);
    const auto a = support::render (*small, in, 1000); // larger than its prepared 64
    const auto b = support::render (*large, in, 1000);
    double worst = 0.0;
    for (int i = 66150; i < 88200; ++i) // once the different start-up ramps have died away
        worst = juce::jmax (worst, (double) std::abs (a.getSample (1, i) - b.getSample (1, i)));
    EXPECT_LT (worst, 1.0e-5);
}

// The wider kernels compute the same formulas with other roundings (FMAs among them): whole renders at
// each width, with every vectorised stage in use, match the two-lane kernels' within float resolution.
TEST (EngineFrame, EveryKernelWidthRendersTheSame)
{
    struct Setting
    {
        const juce::String& id;
        float value;
    };
    struct Case
    {
        const char* name;
        std::vector<Setting> settings;
    };
    const Case cases[] {
        { "defaults", {} },
        { "compressing, Drive, Heft, OS 1",
          { { ids::ratio, 1.0f },
            { ids::threshold, -20.0f },
            { ids::stockDrive, 1.0f },
            { ids::driveAmount, 70.0f },
            { ids::heft, 1.0f },
            { ids::oversampling, 1.0f } } },
    };
    const auto input = support::noise (2, 24000, 17, 0.4f);

    for (const auto& c : cases)
    {
        auto renderAt = [&] (std::size_t lanes) {
            const support::ScopedKernelWidth width (lanes);
            auto p = support::prepared (48000.0, 64);
            for (const auto& s : c.settings)
                support::set (*p, s.id, s.value);
            return support::render (*p, input, 64);
        };

        const auto reference = renderAt (2);
        for (const auto lanes : support::kernelWidths)
        {
            const auto output = renderAt (lanes);
            double worst = 0.0;
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < output.getNumSamples(); ++i)
                    worst = juce::jmax (worst, (double) std::abs (output.getSample (ch, i) - reference.getSample (ch, i)));
            EXPECT_LT (worst, 1.0e-6) << c.name << ", " << lanes << " lanes";
        }
    }
}

namespace
{
double peakDb (const juce::AudioBuffer<float>& b, int channel, int from)
{
    // The -300 dB floor gives silence a finite value instead of minus infinity.
    return juce::Decibels::gainToDecibels ((double) b.getMagnitude (channel, from, b.getNumSamples() - from), -300.0);
}

// Averages the signed samples, so a sine over whole periods cancels and what remains is the DC
// offset. The absolute value is taken after the sum for that reason.
double meanDb (const juce::AudioBuffer<float>& b, int channel, int from, int length)
{
    double sum = 0.0;
    for (int i = from; i < from + length; ++i)
        sum += b.getSample (channel, i);
    return juce::Decibels::gainToDecibels (std::abs (sum / length), -300.0);
}
} // namespace

TEST (EngineFrame, AHardPannedSourceIsCompressedAtFullLink)
{
    // A 1 kHz sine at −6 dBFS on the left only, Limit at Vth −25 (35 dB of input drive): the silent right
    // side must not cancel the left's reduction through the link (it came out at +29.6 dBFS). At full link
    // it halves the loud side's level above the floor, so less is held than unlinked, never nothing.
    for (const float link : { 100.0f, 50.0f, 0.0f })
    {
        SCOPED_TRACE (testing::Message() << "link " << link);
        auto p = support::prepared (48000.0, 512);
        support::set (*p, ids::ratio, 0.0f);
        support::set (*p, ids::threshold, -25.0f);
        support::set (*p, ids::link, link);
        auto in = support::sine (2, 96000, 1000.0, 48000.0, 0.5f);
        // The sine helper fills both channels, so the right one is silenced to make the source
        // hard-panned.
        in.clear (1, 0, in.getNumSamples());
        const auto out = support::render (*p, in, 512);
        // The two bounds are amplitudes of about 2 and 0.25. The upper one fails if the input
        // drive goes uncompressed, the lower one if the signal is crushed far below its input
        // level.
        EXPECT_LT (peakDb (out, 0, 48000), 6.0);
        EXPECT_GT (peakDb (out, 0, 48000), -12.0);
    }
}

TEST (EngineFrame, OutputCarriesNoDc)
{
    // The cell's even terms make DC that follows the envelope; the output is free of it once settled.
    struct Case
    {
        const char* name;
        float ratio, threshold, amplitude;
    };
    const Case cases[] { { "Limit, Vth -25, -6 dBFS", 0.0f, -25.0f, 0.5f }, { "defaults, -1 dBFS", 5.0f, 10.0f, 0.891f } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto p = support::prepared (48000.0, 512);
        support::set (*p, ids::ratio, c.ratio);
        support::set (*p, ids::threshold, c.threshold);
        const auto out = support::render (*p, support::sine (2, 3 * 48000, 1000.0, 48000.0, c.amplitude), 512);
        for (int ch = 0; ch < 2; ++ch)
            EXPECT_LT (meanDb (out, ch, 2 * 48000, 48000), -100.0) << "channel " << ch;
    }
}
