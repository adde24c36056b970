#include "engine/CompressorCore.h"

#include "CoreTestSupport.h"
#include "GainTable.h"
#include "support/AllocationCounter.h"
#include "support/Rbj.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace coretest;
using t318::CompressorCore;

namespace
{
constexpr double rate = 48000.0;
// 997 is prime and shares no factor with 48000, so the sampled sine does not repeat within a
// second and its samples spread over the whole waveform instead of hitting the same few phases.
constexpr double toneHz = 997.0;
constexpr double silent = -1000.0; // marks a silent channel in level tables

double amplitude (double levelDb, float threshold) { return levelDb <= silent ? 0.0 : amplitudeForDetectorLevel (levelDb, threshold); }

// Builds a feeder whose buffer holds the whole tone up front. Seconds must therefore cover all the
// samples a test later feeds, including those consumed while it waits for a probe.
Feeder sineFeeder (CompressorCore& core, double seconds, double ampLeft, double ampRight, double hz = toneHz)
{
    return Feeder { core, sine ((int) std::lround (seconds * rate), hz, rate, ampLeft, ampRight) };
}

/** Samples until the probed value first reaches the threshold, stepping one sample at a time. */
template <typename Probe>
int samplesUntil (Feeder& feeder, Probe probe, int limit, int step = 1)
{
    // The probe is tested before the first feed, so a condition that already holds returns 0. If
    // it is not met, the loop ends at the limit, rounded up to a multiple of step. With a step
    // above 1 the answer can be late by up to step − 1 samples, which callers have to allow for in
    // their tolerance.
    int n = 0;
    while (! probe() && n < limit)
    {
        feeder.feed (step, step);
        n += step;
    }
    return n;
}

// 1 − 1/e, the part of a step that a one-pole envelope has covered after one time constant. For a
// step to −14 dB the mark is −8.85 dB on the way down, and a release from −14 dB reaches it at
// −14/e = −5.15 dB.
constexpr double oneMinusInvE = 0.63212055882855767;
} // namespace

TEST (CompressorCore, SteadySineSettlesOnTheStaticCurve)
{
    struct Case
    {
        float ratio, threshold;
        double levelDb, expectedDb;
    };
    constexpr Case cases[] {
        { 0.0f, -10.0f, -15.0, -14.0 },  // Limit, measured cell
        { 2.0f, 0.0f, -9.0, -6.38 },     // 5:1, measured cell
        { 4.0f, -25.0f, -21.0, -15.34 }, // 2:1, at the strongest drive
        { 1.0f, 5.0f, -12.0, -1.945 },   // 10:1, between rows
        { 3.0f, -15.0f, -28.0, -4.9 },   // 3:1, half of the −21 dB cell
        { 0.0f, -25.0f, -9.0, -34.56 },  // deepest cell
        { 2.0f, -10.0f, -3.0, -20.006 }, // tanh continuation: −15.55 + 12·tanh(6·(−4.68)/72)
        { 0.0f, -10.0f, -40.0, 0.0 },    // below −35 dB
        { 5.0f, -25.0f, -9.0, 0.0 },     // Linear
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "ratio " << c.ratio << ", threshold " << c.threshold << ", level " << c.levelDb);
        CompressorCore core;
        Settings s;
        s.ratio = c.ratio;
        s.threshold = c.threshold;
        prepare (core, rate, 480, s);
        const double amp = amplitude (c.levelDb, c.threshold);
        auto feeder = sineFeeder (core, 0.61, amp, amp);
        feeder.feedSeconds (0.6, rate);

        EXPECT_NEAR (core.getChannelProbe (0).gainDb, c.expectedDb, 0.1);
        EXPECT_NEAR (core.getChannelProbe (1).gainDb, c.expectedDb, 0.1);

        float left = 0.0f, right = 0.0f;
        core.takeGainReductionA (left, right);
        core.takeGainReductionB (left, right);
        feeder.feed (480);
        core.takeGainReductionA (left, right);
        EXPECT_NEAR (left, c.expectedDb, 0.15);
        EXPECT_NEAR (right, c.expectedDb, 0.15);
        float hostLeft = 0.0f, hostRight = 0.0f;
        core.takeGainReductionB (hostLeft, hostRight);
        EXPECT_EQ (hostLeft, left);
        EXPECT_EQ (hostRight, right);
    }
}

TEST (CompressorCore, GainReductionRegistersHoldTheDeepestUntilRead)
{
    CompressorCore core;
    Settings s;
    s.ratio = 0.0f;
    s.threshold = -10.0f;
    // Unlinked, so that the channels reach different depths and a swap of left and right would
    // show.
    s.link = 0.0f;
    prepare (core, rate, 480, s);
    const double amp = amplitude (-9.0, s.threshold);
    // A quarter of the amplitude is 12.04 dB lower, which puts the right channel at about −21 dB.
    // On the Limit curve that is about −8 dB of reduction against −19.74 dB on the left, well
    // beyond the 5 dB gap checked below.
    auto loud = sineFeeder (core, 0.3, amp, amp / 4.0);
    loud.feed (loud.buffer.getNumSamples());
    const double deepLeft = core.getChannelProbe (0).gainDb, deepRight = core.getChannelProbe (1).gainDb;

    // Two seconds of silence let the gain return to 0 dB. From then on the probes no longer show
    // the earlier reduction, so a correct reading can come from nothing but the held registers.
    auto quiet = sineFeeder (core, 2.0, 0.0, 0.0);
    quiet.feed (quiet.buffer.getNumSamples());
    ASSERT_GT (core.getChannelProbe (0).gainDb, -0.01); // recovered

    float left = 0.0f, right = 0.0f;
    core.takeGainReductionA (left, right);
    // The probe gives the gain at the last loud sample while the register keeps the deepest one,
    // so the register may lie slightly lower. The 0.2 dB covers that difference.
    EXPECT_NEAR (left, deepLeft, 0.2);
    EXPECT_NEAR (right, deepRight, 0.2);
    EXPECT_LT (left, right - 5.0f);
    // Taking a value also resets it. With the signal silent since then and no further block
    // processed, the second read has to be exactly 0.
    core.takeGainReductionA (left, right);
    EXPECT_EQ (left, 0.0f);
    EXPECT_EQ (right, 0.0f);

    // The host's register is independent of the editor's.
    core.takeGainReductionB (left, right);
    EXPECT_NEAR (left, deepLeft, 0.2);
    core.takeGainReductionB (left, right);
    EXPECT_EQ (left, 0.0f);
}

TEST (CompressorCore, AttackIsProgramDependent)
{
    // A ratio switch steps the target with the detector settled: the fast envelope then reaches 63 % of the step
    // after its attack time, 3 ms with no reduction and shorter the deeper the target.
    struct Case
    {
        float threshold;
        double levelDb, targetDb;
    };
    constexpr Case cases[] { { 5.0f, -18.0, -0.12 }, { -10.0f, -15.0, -14.0 }, { -25.0f, -15.0, -28.78 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "target " << c.targetDb);
        CompressorCore core;
        Settings s;
        s.threshold = c.threshold;
        prepare (core, rate, 480, s);
        const double amp = amplitude (c.levelDb, c.threshold);
        auto feeder = sineFeeder (core, 0.5, amp, amp);
        feeder.feedSeconds (0.4, rate);
        ASSERT_EQ (core.getChannelProbe (0).gainDb, 0.0);

        coretest::setRatio (core, 0.0f);
        const int n = samplesUntil (
            feeder, [&] { return core.getChannelProbe (0).gainDb <= oneMinusInvE * c.targetDb; }, 4800);
        const double expectedSeconds = 0.0003 + 0.0027 * std::exp (c.targetDb / 10.0);
        EXPECT_NEAR (n / rate, expectedSeconds, 0.03 * expectedSeconds + 2.0 / rate);
    }
}

TEST (CompressorCore, RecoveryFollowsReleaseOrTheSlowerMemory)
{
    // From 14 dB of settled reduction to none: the gain is the deeper of the two envelopes, so it recovers with
    // Release when that is slower than the 75 ms memory, and with the memory otherwise.
    struct Case
    {
        float releaseMs;
        double expectedSeconds;
    };
    constexpr Case cases[] { { 40.0f, 0.075 }, { 200.0f, 0.2 }, { 400.0f, 0.4 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "release " << c.releaseMs << " ms");
        CompressorCore core;
        Settings s;
        s.ratio = 0.0f;
        s.threshold = -10.0f;
        s.recovery = c.releaseMs;
        prepare (core, rate, 480, s);
        const double amp = amplitude (-15.0, s.threshold);
        auto feeder = sineFeeder (core, 1.6, amp, amp);
        feeder.feedSeconds (0.8, rate);
        const double held = core.getChannelProbe (0).gainDb;
        ASSERT_NEAR (held, -14.0, 0.1);

        coretest::setRatio (core, 5.0f);
        const int n = samplesUntil (
            feeder, [&] { return core.getChannelProbe (0).gainDb >= held * (1.0 - oneMinusInvE); }, 48000, 8);
        EXPECT_NEAR (n / rate, c.expectedSeconds, 0.01 * c.expectedSeconds + 8.0 / rate);
    }
}

TEST (CompressorCore, MemoryAttackTimes)
{
    struct Case
    {
        float memory;
        double attackSeconds;
    };
    // Below the 2000 ms step the memory attacks in its own time; 2000 ms attacks in 0.67 s and 6000 ms in 2 s.
    constexpr Case cases[] { { 0.0f, 0.075 }, { 1.0f, 0.15 }, { 2.0f, 0.35 }, { 3.0f, 0.75 }, { 4.0f, 0.67 }, { 5.0f, 2.0 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "memory index " << c.memory);
        CompressorCore core;
        Settings s;
        s.threshold = -10.0f;
        s.memory = c.memory;
        prepare (core, rate, 480, s);
        const double amp = amplitude (-15.0, s.threshold);
        auto feeder = sineFeeder (core, 2.6, amp, amp);
        feeder.feedSeconds (0.3, rate);

        coretest::setRatio (core, 0.0f);
        const int n = samplesUntil (
            feeder, [&] { return core.getChannelProbe (0).memoryDb <= oneMinusInvE * -14.0; }, (int) (2.3 * rate), 16);
        EXPECT_NEAR (n / rate, c.attackSeconds, 0.01 * c.attackSeconds + 16.0 / rate);
    }
}

TEST (CompressorCore, DetectorAndRampTimes)
{
    // The RMS detector and the cell's input level are 10 ms one-pole mean squares: after a DC step the power
    // reaches 1 − 1/e of its end after 10 ms.
    {
        CompressorCore core;
        prepare (core, rate, 480, Settings {});
        Feeder feeder { core, juce::AudioBuffer<double> (2, 4800) };
        for (int c = 0; c < 2; ++c)
            juce::FloatVectorOperations::fill (feeder.buffer.getWritePointer (c), 0.1, 4800);
        const double detectorEnd = 0.1 * 0.72694 * 0.1 * 0.72694, inputEnd = 0.1 * 0.1;
        int detectorAt = 0, inputAt = 0;
        for (int n = 1; n <= 4800; ++n)
        {
            feeder.feed (1, 1);
            const auto probe = core.getChannelProbe (0);
            if (detectorAt == 0 && std::pow (10.0, probe.detectorDb / 10.0) >= oneMinusInvE * detectorEnd)
                detectorAt = n;
            if (inputAt == 0 && std::pow (10.0, probe.inputDb / 10.0) >= oneMinusInvE * inputEnd)
                inputAt = n;
        }
        EXPECT_NEAR (detectorAt, 0.01 * rate, 1.0);
        EXPECT_NEAR (inputAt, 0.01 * rate, 1.0);
    }

    // A threshold change ramps the drive, an output change the output gain, linearly in gain, over 30 and 15 ms.
    // Against the same core without the change, a quiet tone (where the cell is linear) shows each ramp's share.
    struct Case
    {
        const char* name;
        float threshold, output;
        double seconds, toDb;
    };
    for (const auto& c : { Case { "threshold 10 to 5", 5.0f, 0.0f, 0.03, 5.0 }, Case { "output 0 to 6", 10.0f, 6.0f, 0.015, 6.0 } })
    {
        SCOPED_TRACE (c.name);
        const double amp = 0.0001;
        CompressorCore changed, steady;
        prepare (changed, rate, 48, Settings {});
        prepare (steady, rate, 48, Settings {});
        auto a = sine ((int) (0.2 * rate), toneHz, rate, amp, amp), b = a;
        run (changed, a, 48, nullptr, 0, 4800);
        run (steady, b, 48, nullptr, 0, 4800);
        coretest::setThreshold (changed, c.threshold);
        coretest::setOutput (changed, c.output);
        run (changed, a, 48, nullptr, 4800, a.getNumSamples() - 4800);
        run (steady, b, 48, nullptr, 4800, b.getNumSamples() - 4800);

        const int length = (int) std::floor (c.seconds * rate);
        const double end = std::pow (10.0, c.toDb / 20.0);
        auto gainAt = [&] (int offset) { // the ratio of the two outputs around a sample after the change
            const int at = 4800 + offset;
            return rms (a.getReadPointer (0), at - 24, 48) / rms (b.getReadPointer (0), at - 24, 48);
        };
        EXPECT_NEAR (gainAt (length / 2), 1.0 + (end - 1.0) * 0.5, 0.01 * end);
        EXPECT_NEAR (gainAt (length + 240), end, 0.002 * end);
    }
}

TEST (CompressorCore, ThresholdOrOutputChangeReleasesHeldMemory)
{
    // Memory index 5 (6 s release) holds its reduction; a threshold or output change opens an 80 ms window in
    // which the memory follows any rise of the target at once.
    enum class Change
    {
        none,
        output,
        threshold
    };
    struct Case
    {
        const char* name;
        Change change;
        int samplesBeforeRatioSwitch; // −1: no ratio switch
        bool released;
    };
    const int window = (int) std::lround (0.08 * rate);
    const Case cases[] {
        { "ratio switch alone", Change::none, 100, false },
        { "output, switch inside the window", Change::output, window - 40, true },
        { "output, switch after the window", Change::output, window + 60, false },
        { "threshold raised", Change::threshold, -1, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        CompressorCore core;
        Settings s;
        s.ratio = 0.0f;
        s.threshold = -10.0f;
        s.memory = 5.0f;
        prepare (core, rate, 480, s);
        const double amp = amplitude (-15.0, s.threshold);
        auto feeder = sineFeeder (core, 2.5, amp, amp);
        feeder.feedSeconds (2.0, rate);
        const double held = core.getChannelProbe (0).memoryDb;
        ASSERT_LT (held, -8.0);

        if (c.change == Change::output)
            coretest::setOutput (core, 2.0f);
        if (c.change == Change::threshold)
            coretest::setThreshold (core, 10.0f);

        if (c.samplesBeforeRatioSwitch >= 0)
        {
            feeder.feed (c.samplesBeforeRatioSwitch, 20);
            coretest::setRatio (core, 5.0f);
            feeder.feed (20, 20);
        }
        else
        {
            feeder.feed (window, 20);
        }

        const auto probe = core.getChannelProbe (0);
        if (c.released)
        {
            EXPECT_GT (probe.memoryDb, -0.2);
        }
        else
        {
            EXPECT_LT (probe.memoryDb, held + 0.1);
        }
    }
}

TEST (CompressorCore, StereoLinkAveragesTheChannelLevelsInDecibels)
{
    struct Case
    {
        float link;
        double levelLeft, levelRight, expectedLeft, expectedRight;
    };
    // Limit at threshold −10: −21 → −8.006, −15 → −14, −9 → −19.74 dB.
    constexpr Case cases[] {
        { 0.0f, -15.0, silent, -14.0, 0.0 },   { 100.0f, -15.0, silent, -5.719, -5.719 }, // the silent side counts as −35 dB: the link sees −25 dB
        { 0.0f, -9.0, -21.0, -19.74, -8.006 }, { 100.0f, -9.0, -21.0, -14.0, -14.0 },     { 50.0f, -9.0, -21.0, -16.87, -11.003 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "link " << c.link << ", levels " << c.levelLeft << " / " << c.levelRight);
        CompressorCore core;
        Settings s;
        s.ratio = 0.0f;
        s.threshold = -10.0f;
        s.link = c.link;
        prepare (core, rate, 480, s);
        auto feeder = sineFeeder (core, 0.6, amplitude (c.levelLeft, s.threshold), amplitude (c.levelRight, s.threshold));
        feeder.feedSeconds (0.6, rate);
        EXPECT_NEAR (core.getChannelProbe (0).gainDb, c.expectedLeft, 0.1);
        EXPECT_NEAR (core.getChannelProbe (1).gainDb, c.expectedRight, 0.1);
        if (c.link == 100.0f)
        {
            EXPECT_EQ (core.getChannelProbe (0).gainDb, core.getChannelProbe (1).gainDb);
        }
    }
}

TEST (CompressorCore, ASilentChannelDilutesTheLinkButNeverCancelsIt)
{
    // One side silent at full link: both sides get the table's reduction for E = (L_loud − 35) / 2.
    for (int ratio = 0; ratio < gaintable::linear; ++ratio)
        for (const float threshold : { -25.0f, 0.0f })
            for (const double loud : { 3.0, 9.0 })
            {
                SCOPED_TRACE (testing::Message() << "ratio " << ratio << ", threshold " << threshold << ", loud " << loud);
                CompressorCore core;
                Settings s;
                s.ratio = (float) ratio;
                s.threshold = threshold;
                prepare (core, rate, 480, s);
                auto feeder = sineFeeder (core, 0.6, 0.0, amplitude (loud, threshold));
                feeder.feedSeconds (0.6, rate);
                const double expected = gaintable::gainDb (ratio, gaintable::column (threshold), (loud - 35.0) / 2.0);
                EXPECT_LT (expected, -0.05); // a case that would read 0 dB without the link
                EXPECT_NEAR (core.getChannelProbe (1).gainDb, expected, 0.1);
                EXPECT_EQ (core.getChannelProbe (0).gainDb, core.getChannelProbe (1).gainDb);
            }
}

TEST (CompressorCore, AQuietChannelCrossingTheFloorMovesTheReductionWithoutAStep)
{
    // Limit at threshold −10, left at −9 dB, right swept across −35 dB: the linked level follows
    // (−9 + max (right, −35)) / 2, flat below the floor and continuous through it.
    double previous = 0.0;
    for (double right = -39.0; right <= -31.0; right += 1.0)
    {
        SCOPED_TRACE (testing::Message() << "right " << right);
        CompressorCore core;
        Settings s;
        s.ratio = 0.0f;
        s.threshold = -10.0f;
        prepare (core, rate, 480, s);
        auto feeder = sineFeeder (core, 0.6, amplitude (-9.0, s.threshold), amplitude (right, s.threshold));
        feeder.feedSeconds (0.6, rate);
        const double gain = core.getChannelProbe (0).gainDb;
        EXPECT_NEAR (gain, gaintable::gainDb (0, gaintable::column (-10.0), (-9.0 + std::max (right, -35.0)) / 2.0), 0.1);
        if (right > -39.0)
        {
            EXPECT_LE (gain, previous + 0.02); // never less reduction as the quiet side rises
            EXPECT_GT (gain, previous - 0.6);  // and no jump: the curve moves ≤ 0.5 dB per dB here
        }
        previous = gain;
    }
}

TEST (CompressorCore, FeedbackDetectsTheOutputFeedForwardTheInput)
{
    struct Result
    {
        double gainDb, detectorDb;
    };
    auto settle = [] (float scMode, float outputDb) {
        CompressorCore core;
        Settings s;
        s.ratio = 0.0f;
        s.threshold = -10.0f;
        s.scMode = scMode;
        s.output = outputDb;
        prepare (core, rate, 480, s);
        const double amp = amplitude (-9.0, s.threshold);
        auto feeder = sineFeeder (core, 0.8, amp, amp);
        feeder.feedSeconds (0.8, rate);
        const auto probe = core.getChannelProbe (0);
        return Result { probe.gainDb, probe.detectorDb };
    };

    const auto ff = settle (0.0f, 0.0f), ffLoud = settle (0.0f, 8.0f);
    EXPECT_NEAR (ff.gainDb, -19.74, 0.1);
    EXPECT_NEAR (ffLoud.gainDb, ff.gainDb, 0.01); // output gain is after the FF tap

    // FB taps the cell output times the output gain, without the drive's 0.72694 scaling: it sees the
    // reduction, so it reduces less, and more when the output is raised.
    const double drivenInputDb = -9.0 - 20.0 * std::log10 (0.72694);
    for (float outputDb : { 0.0f, 8.0f })
    {
        SCOPED_TRACE (testing::Message() << "FB, output " << outputDb << " dB");
        const auto fb = settle (1.0f, outputDb);
        EXPECT_GT (fb.gainDb, ff.gainDb + 3.0);
        EXPECT_NEAR (fb.detectorDb, drivenInputDb + fb.gainDb + outputDb, 0.3);
        EXPECT_NEAR (fb.gainDb, gaintable::gainDb (0, gaintable::column (-10.0), fb.detectorDb), 0.1);
    }
    EXPECT_LT (settle (1.0f, 8.0f).gainDb, settle (1.0f, 0.0f).gainDb - 1.0);
}

TEST (CompressorCore, ExternalKeyDrivesTheDetectorInEitherTap)
{
    // Main at −9 dB detector level, key at −15 (left) and −21 (right of a stereo key), link 0.
    struct Case
    {
        float scMode;
        int keyChannels, mode;
    };
    constexpr Case cases[] { { 0.0f, 2, 0 }, { 1.0f, 2, 0 }, { 0.0f, 1, 0 }, { 1.0f, 1, 0 }, { 1.0f, 2, 1 }, { 0.0f, 1, 2 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << (c.scMode > 0 ? "FB" : "FF") << ", key channels " << c.keyChannels << ", mode " << c.mode);
        CompressorCore core;
        Settings s;
        s.ratio = 0.0f;
        s.threshold = -10.0f;
        s.link = 0.0f;
        s.scMode = c.scMode;
        prepare (core, rate, 480, s, c.mode);
        const int n = (int) (0.6 * rate);
        auto key = sine (n, 450.0, rate, amplitude (-15.0, s.threshold), amplitude (-21.0, s.threshold), c.keyChannels);
        const double amp = amplitude (-9.0, s.threshold);
        Feeder feeder { core, sine (n, toneHz, rate, amp, amp), &key };
        feeder.feed (n);
        EXPECT_NEAR (core.getChannelProbe (0).gainDb, -14.0, 0.1);
        EXPECT_NEAR (core.getChannelProbe (1).gainDb, c.keyChannels == 2 ? -8.006 : -14.0, 0.1);
    }
}

TEST (CompressorCore, SidechainHighPass)
{
    // 0 Hz: an exact pass-through, so a DC key reads exactly its level.
    {
        CompressorCore core;
        prepare (core, rate, 480, Settings {});
        juce::AudioBuffer<double> dc (2, (int) rate);
        for (int c = 0; c < 2; ++c)
            juce::FloatVectorOperations::fill (dc.getWritePointer (c), 0.1, dc.getNumSamples());
        run (core, dc, 480);
        EXPECT_NEAR (core.getChannelProbe (0).detectorDb, 20.0 * std::log10 (0.1 * 0.72694), 1e-9);
    }

    // 200 Hz: a second-order Butterworth high-pass, 12 dB per octave below the corner. The detector's mean
    // power over whole periods of its ripple gives the filtered level.
    auto detectedPowerDb = [] (float scHpf, double hz) {
        CompressorCore core;
        Settings s;
        s.scHpf = scHpf;
        prepare (core, rate, 480, s);
        auto feeder = sineFeeder (core, 0.5, 0.5, 0.5, hz);
        feeder.feedSeconds (0.3, rate);
        double sum = 0.0;
        const int n = (int) (0.2 * rate);
        for (int k = 0; k < n; ++k)
        {
            feeder.feed (1, 1);
            sum += std::pow (10.0, core.getChannelProbe (0).detectorDb / 10.0);
        }
        return 10.0 * std::log10 (sum / n);
    };
    double previous = 0.0;
    for (double hz : { 25.0, 50.0, 100.0, 400.0, 1600.0 })
    {
        SCOPED_TRACE (testing::Message() << hz << " Hz");
        const double attenuation = detectedPowerDb (200.0f, hz) - detectedPowerDb (0.0f, hz);
        EXPECT_NEAR (attenuation, -10.0 * std::log10 (1.0 + std::pow (200.0 / hz, 4.0)), 0.1);
        if (hz == 50.0)
        {
            EXPECT_NEAR (attenuation - previous, 12.0, 0.2); // one octave up from 25 Hz
        }
        previous = attenuation;
    }
}

TEST (CompressorCore, MonoBlockRunsChannelZeroLikeALinkedStereoPair)
{
    Settings s;
    s.ratio = 0.0f;
    s.threshold = -10.0f;
    s.stockDrive = 1.0f;
    s.driveAmount = 60.0f;
    const double amp = amplitude (-12.0, s.threshold);

    CompressorCore mono, stereo;
    prepare (mono, rate, 480, s);
    prepare (stereo, rate, 480, s);
    auto monoSignal = sine (24000, toneHz, rate, amp, amp, 1);
    auto stereoSignal = sine (24000, toneHz, rate, amp, amp, 2);
    run (mono, monoSignal, 480);
    run (stereo, stereoSignal, 480);
    // The two loop builds may fuse multiply-adds at different places: equal to rounding, not to the bit.
    for (int k = 0; k < monoSignal.getNumSamples(); ++k)
        ASSERT_NEAR (monoSignal.getSample (0, k), stereoSignal.getSample (0, k), 1.0e-12) << k;

    float left = 0.0f, right = 0.0f;
    mono.takeGainReductionA (left, right);
    EXPECT_LT (left, -5.0f);
    // With a mono block the right register must be filled as well, or a stereo meter would show
    // reduction on one side only.
    EXPECT_EQ (left, right);
}

TEST (CompressorCore, OversamplingModesLatencyAndCallback)
{
    struct Case
    {
        double rate;
        int mode, resolved, factor;
    };
    constexpr Case cases[] {
        { 44100.0, 1, 1, 2 },  { 44100.0, 2, 2, 8 },  { 44100.0, 3, 3, 8 },  { 48000.0, 1, 1, 2 },
        { 48000.0, 2, 2, 4 },  { 48000.0, 3, 3, 8 },  { 96000.0, 2, 2, 2 },  { 96000.0, 3, 3, 4 },
        { 192000.0, 1, 1, 2 }, { 192000.0, 2, 0, 1 }, { 192000.0, 3, 3, 2 },
    };
    constexpr double hz = 300.0; // whole periods at every rate
    auto phaseOf = [] (double sampleRate, int mode, int& latency, double& coreRate) {
        CompressorCore core;
        prepare (core, sampleRate, 512, Settings {}, mode);
        latency = core.getLatencySamples();
        coreRate = core.getCoreRate();
        const int n = (int) sampleRate;
        auto b = sine (n, hz, sampleRate, 0.05, 0.05);
        run (core, b, 512);
        const int window = (int) std::lround (sampleRate / hz) * 100;
        return std::arg (tone (b.getReadPointer (0), n - window, window, hz, sampleRate));
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.rate << " Hz, mode " << c.mode);
        int latency = 0, baseLatency = 0;
        double coreRate = 0.0, baseCoreRate = 0.0;
        const double phase = phaseOf (c.rate, c.mode, latency, coreRate);
        const double basePhase = phaseOf (c.rate, 0, baseLatency, baseCoreRate);
        EXPECT_EQ (baseLatency, 0);
        EXPECT_EQ (baseCoreRate, c.rate);
        EXPECT_EQ (coreRate, c.rate * c.factor);
        if (c.resolved == 0)
            EXPECT_EQ (latency, 0);
        else
            EXPECT_GT (latency, 0);

        double delay = (basePhase - phase) / (2.0 * pi * hz / c.rate);
        if (c.resolved == 1) // the band-limit low-pass adds its own small phase delay
            delay += std::arg (rbj::firstOrderLowPass (22037.0, coreRate).response (hz, coreRate)) / (2.0 * pi * hz / c.rate);
        while (delay < -0.5)
            delay += c.rate / hz;
        EXPECT_NEAR (delay, latency, 0.35);
    }
}

TEST (CompressorCore, ModeChangeCallbackReportsResolvedChangesOnly)
{
    CompressorCore core;
    std::vector<int> calls;
    core.setModeChangeCallback ([&] (int mode) { calls.push_back (mode); });
    prepare (core, 48000.0, 512, Settings {});
    EXPECT_TRUE (calls.empty());

    core.setOversamplingMode (2);
    core.setOversamplingMode (2);
    EXPECT_EQ (core.getResolvedMode(), 2);
    core.prepare (192000.0, 512, 2); // mode 2 cannot be built at 192 kHz: runs as 0
    EXPECT_EQ (core.getLatencySamples(), 0);
    core.setOversamplingMode (3);
    core.setOversamplingMode (2);
    core.setOversamplingMode (0); // already resolved to 0
    // The sequence traces as follows: mode 2 reports 2 and its repeat nothing; prepare at 192 kHz
    // falls back and reports 0; mode 3 reports 3; mode 2 resolves to 0 again and reports it; mode
    // 0 then changes nothing.
    EXPECT_EQ (calls, (std::vector<int> { 2, 0, 3, 0 }));
}

TEST (CompressorCore, ModeChangeKeepsTheEnvelopes)
{
    CompressorCore core;
    Settings s;
    s.ratio = 0.0f;
    s.threshold = -10.0f;
    prepare (core, rate, 480, s);
    const double amp = amplitude (-15.0, s.threshold);
    auto feeder = sineFeeder (core, 0.61, amp, amp);
    feeder.feedSeconds (0.6, rate);
    core.setOversamplingMode (1);
    // 48 samples are 1 ms, about one attack time constant at this depth. Envelopes that restarted
    // from 0 dB would have reached only some −9 dB by now, well outside the tolerance.
    feeder.feed (48, 48);
    EXPECT_NEAR (core.getChannelProbe (0).gainDb, -14.0, 0.3);
}

TEST (CompressorCore, SettersFromAnotherThreadWhileProcessing)
{
    // Runs clean under ThreadSanitizer: setters only touch atomics.
    CompressorCore core;
    prepare (core, rate, 256, Settings {}, 1);
    std::atomic<bool> done { false };
    std::thread writer ([&] {
        for (int i = 0; ! done.load(); ++i)
        {
            const float v = (float) (i % 6);
            coretest::setRatio (core, v);
            coretest::setThreshold (core, -25.0f + 5.0f * v);
            coretest::setOutput (core, v);
            coretest::setStockDrive (core, (float) (i % 2));
            coretest::setDriveAmount (core, v * 20.0f);
            coretest::setSidechainHpf (core, v * 40.0f);
            coretest::setMemory (core, v);
            coretest::setHiss (core, (float) (i % 3));
        }
    });
    auto b = sine (48000, toneHz, rate, 0.3, 0.3);
    run (core, b, 256);
    done = true;
    writer.join();
    for (int k = 0; k < b.getNumSamples(); ++k)
        ASSERT_TRUE (std::isfinite (b.getSample (0, k)));
}

TEST (CompressorCore, ProcessAllocatesNothingAndTakesNoLock)
{
    if (! support::CountAllocations::available())
        GTEST_SKIP() << "the sanitizer owns the allocation and lock functions";
    CompressorCore core;
    int reported = -1;
    core.setModeChangeCallback ([&] (int mode) { reported = mode; });
    Settings s;
    s.ratio = 0.0f;
    s.threshold = -10.0f;
    prepare (core, rate, 256, s);
    auto main = sine (1024, toneHz, rate, 0.3, 0.2);
    auto key = sine (1024, 450.0, rate, 0.2, 0.2);
    run (core, main, 256, &key);

    support::CountAllocations counter;
    for (int mode : { 1, 2, 3, 0 })
    {
        core.setOversamplingMode (mode);
        coretest::setStockDrive (core, (float) (mode % 2));
        coretest::setDriveAmount (core, 30.0f * (float) mode);
        coretest::setThreshold (core, -5.0f * (float) mode);
        coretest::setSidechainHpf (core, 50.0f * (float) mode);
        coretest::setMemory (core, (float) mode);
        coretest::setHiss (core, (float) (mode % 3));
        run (core, main, 256, &key);
        run (core, main, 100);
    }
    const auto heapCalls = counter.count(), locks = counter.locks(); // before a failure report takes gtest's lock
    EXPECT_EQ (heapCalls, 0u);
    EXPECT_EQ (locks, 0u);
    EXPECT_EQ (reported, 0);
}

// The construction values stand for a threshold of −10 dB (drive ×10) and 0 dB output; the parameter push
// after prepare must not ramp from there, or every start of playback begins with a loud burst.
TEST (CompressorCore, PlaybackStartsAtThePushedDriveAndOutputWithoutARamp)
{
    for (const float outputDb : { 0.0f, 6.0f })
    {
        CompressorCore core;
        Settings s;
        s.output = outputDb;
        prepare (core, rate, 512, s);

        auto block = sine (24 * 512, toneHz, rate, 0.25, 0.25);
        for (int start = 0; start < block.getNumSamples(); start += 512)
            core.process (juce::dsp::AudioBlock<double> (block).getSubBlock ((size_t) start, 512), nullptr);

        const double first = block.getMagnitude (0, 0, (int) (0.02 * rate));
        const double settled = block.getMagnitude (0, (int) (0.15 * rate), (int) (0.05 * rate));
        EXPECT_NEAR (juce::Decibels::gainToDecibels (first / settled), 0.0, 0.5) << "output " << outputDb << " dB";
    }

    // After that first block, changes ramp as before.
    CompressorCore core;
    prepare (core, rate, 512, Settings {});
    auto block = sine (1024, toneHz, rate, 0.25, 0.25);
    core.process (juce::dsp::AudioBlock<double> (block).getSubBlock (0, 512), nullptr);
    coretest::setOutput (core, 12.0f);
    core.process (juce::dsp::AudioBlock<double> (block).getSubBlock (512, 512), nullptr);
    EXPECT_LT (std::abs (block.getSample (0, 512)), 0.3); // not yet +12 dB
}
