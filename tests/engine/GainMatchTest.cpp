#include "engine/GainMatch.h"
#include "engine/LevelMetering.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
using t318::GainMatch;
using t318::LevelMetering;

constexpr double fs = 48000.0;
constexpr int blockSize = 480;
constexpr double blocksPerSecond = fs / blockSize;

double toDb (double gain) { return 20.0 * std::log10 (gain); }

/** The processor's order per block: input metering, dry level by mode, commit check, the wet path (a
    fixed gain standing in for the compressor, then Trim Out), gain match, output metering, output VU
    for the next block; timer 4 every 50 ms. */
struct MatchRig
{
    struct Levels
    {
        double wetDb, outDb;
    };

    MatchRig (double wetGainDb, bool transientMode) : wetGain (std::pow (10.0, wetGainDb / 20.0)), transient (transientMode)
    {
        meters.prepare (fs, blockSize);
        match.prepare (fs);
        trimOut.setTargetGain (1.0);
    }

    Levels runBlock()
    {
        // Ten whole cycles per block: every block measures exactly the same level.
        for (int i = 0; i < blockSize; ++i)
        {
            const double x = inputAmplitude * std::sin (2.0 * juce::MathConstants<double>::pi * 1000.0 * i / fs);
            in.setSample (0, i, x);
            in.setSample (1, i, 0.8 * x);
        }
        meters.measureInput (in, 2, blockSize);
        match.setDryLevels (meters, transient);

        match.checkCommit (trimOut);
        work.makeCopyOf (in, true);
        work.applyGain (wetGain);
        for (int i = 0; i < blockSize; ++i) // a second source on the wet side only, like hiss
            for (int ch = 0; ch < 2; ++ch)
                work.addSample (ch, i, wetOnlyAmplitude * std::sin (2.0 * juce::MathConstants<double>::pi * 3000.0 * i / fs));
        trimOut.process (work, blockSize);
        const double wetDb = LevelMetering::levelDb (work.getRMSLevel (0, 0, blockSize));
        match.process (work, 2, blockSize, matchOn, transient);
        const double outDb = LevelMetering::levelDb (work.getRMSLevel (0, 0, blockSize));

        meters.measureOutput (work, 2, blockSize);
        match.setOutputVuLevels (meters.getOutputVuLevel (0), meters.getOutputVuLevel (1));

        for (timerSamples += blockSize; timerSamples >= (int) (0.05 * fs); timerSamples -= (int) (0.05 * fs))
            meters.advance ((int) (0.1 * fs));
        return { wetDb, outDb };
    }

    /** Match gain of channel 0 (dB) per block over the given time. */
    std::vector<double> runSeconds (double seconds)
    {
        std::vector<double> gains;
        for (int k = 0; k < (int) (seconds * blocksPerSecond); ++k)
        {
            const auto levels = runBlock();
            gains.push_back (levels.outDb - levels.wetDb);
        }
        return gains;
    }

    LevelMetering meters;
    GainMatch match;
    t318::dsp::GainRamp trimOut;
    juce::AudioBuffer<double> in { 2, blockSize }, work { 2, blockSize };
    double inputAmplitude = 0.25, wetGain, wetOnlyAmplitude = 0.0;
    bool transient, matchOn = true;
    int timerSamples = 0;
};

/** Seconds from the start after which every block stays within tolerance of target. */
double settleSeconds (const std::vector<double>& gainsDb, double targetDb, double toleranceDb)
{
    size_t settled = gainsDb.size();
    while (settled > 0 && std::abs (gainsDb[settled - 1] - targetDb) <= toleranceDb)
        --settled;
    return (double) settled / blocksPerSecond;
}
} // namespace

// A wet path 6 dB below the input: Match settles on +6 dB within about a second in Transient (VU levels
// and the 0.5 s gain ramp), and only after several seconds in Sustained (3.5 s level ramps).
TEST (GainMatch, MatchGainSettlesOnTheLostLevel)
{
    struct Case
    {
        bool transient;
        double earliestSettle, latestSettle;
    };
    for (const auto& c : { Case { true, 0.3, 1.2 }, Case { false, 3.0, 6.0 } })
    {
        SCOPED_TRACE (c.transient ? "Transient" : "Sustained");
        MatchRig rig (-6.0, c.transient);
        const auto gains = rig.runSeconds (10.0);
        const double settled = settleSeconds (gains, 6.0, 0.5);
        EXPECT_GE (settled, c.earliestSettle);
        EXPECT_LE (settled, c.latestSettle);
        EXPECT_NEAR (gains.back(), 6.0, 0.1);
        EXPECT_NEAR (rig.match.getMatchOffsetDb(), 6.0, 0.1);
        EXPECT_LT (*std::max_element (gains.begin(), gains.end()), 6.3); // no overshoot on the way
        if (! c.transient)
        {
            EXPECT_LT (gains[(size_t) blocksPerSecond], 3.0); // one second in, not halfway there
        }
    }
}

// Match off: the offset is still measured and published, but no gain is applied.
TEST (GainMatch, MatchOffMeasuresWithoutApplying)
{
    MatchRig rig (-6.0, true);
    rig.matchOn = false;
    const auto gains = rig.runSeconds (3.0);
    for (const double g : gains)
        ASSERT_NEAR (g, 0.0, 1.0e-9);
    EXPECT_NEAR (rig.match.getMatchOffsetDb(), 6.0, 0.1);
    EXPECT_NEAR (rig.match.getMatchWetLevelDb(), (toDb (0.125) + toDb (0.1)) / 2.0 - toDb (std::sqrt (2.0)), 0.1);
}

// With the offset settled, switching Match on ramps the gain linearly (in gain) to it over half a second.
// Sustained: its wet level is measured before the match gain, so the target holds still during the ramp.
TEST (GainMatch, MatchGainRampsOverHalfASecond)
{
    MatchRig rig (-6.0, false);
    rig.matchOn = false;
    rig.runSeconds (8.0);
    const double offsetDb = rig.match.getMatchOffsetDb();
    ASSERT_NEAR (offsetDb, 6.0, 0.1);

    rig.matchOn = true;
    const auto gains = rig.runSeconds (1.0);
    const double end = std::pow (10.0, offsetDb / 20.0);
    const int rampBlocks = (int) (0.5 * blocksPerSecond);
    for (const int k : { rampBlocks / 4, rampBlocks / 2, rampBlocks - 1 })
    {
        // A block's RMS gain is that of its middle sample, 0.5 of a block on from its start.
        const double share = std::min (1.0, (k + 0.5) / rampBlocks);
        EXPECT_NEAR (std::pow (10.0, gains[(size_t) k] / 20.0), 1.0 + (end - 1.0) * share, 0.01) << "block " << k;
    }
    EXPECT_NEAR (gains[(size_t) rampBlocks + 2], offsetDb, 0.02);
}

// Switching Match off hands the gain to Trim Out in one block: no block-to-block level step at the
// commit, the output stays at the matched level afterwards, and the readout returns to 0 dB.
TEST (GainMatch, CommitMovesTheGainIntoTrimOutWithoutAJump)
{
    for (const bool transient : { true, false })
    {
        SCOPED_TRACE (transient ? "Transient" : "Sustained");
        MatchRig rig (-6.0, transient);
        rig.runSeconds (8.0);

        std::vector<double> outDb;
        for (int k = 0; k < 10; ++k)
            outDb.push_back (rig.runBlock().outDb);

        const double commitGain = rig.trimOut.getTargetGain() * std::pow (10.0, rig.match.getMatchOffsetDb() / 20.0);
        rig.match.requestCommit (commitGain);
        rig.matchOn = false;
        for (int k = 0; k < 10; ++k)
        {
            outDb.push_back (rig.runBlock().outDb);
            if (k == 0)
                rig.trimOut.setTargetGain (commitGain); // the Trim Out parameter change that follows
        }
        EXPECT_DOUBLE_EQ (rig.trimOut.getCurrentGain(), commitGain);

        for (size_t k = 1; k < outDb.size(); ++k)
            EXPECT_NEAR (outDb[k], outDb[k - 1], 0.05) << "block " << k;

        const auto after = rig.runSeconds (5.0);
        EXPECT_NEAR (rig.runBlock().outDb, outDb.front(), 0.1);
        EXPECT_NEAR (rig.match.getMatchOffsetDb(), 0.0, 0.1);
        EXPECT_NEAR (after.back(), 0.0, 1.0e-9); // no match gain left
    }
}

// Silence on either side keeps the last offset: it neither drifts during the silence nor bursts when the
// signal returns, which comes back at the matched level at once.
TEST (GainMatch, SilenceHoldsTheOffset)
{
    struct Case
    {
        const char* name;
        double inputAmplitude, wetGain, wetOnlyAmplitude;
    };
    const Case cases[] { { "both silent", 0.0, 0.5, 0.0 },
                         { "dry silent, hiss on the wet side", 0.0, 0.5, 0.001 },
                         { "wet silent", 0.25, 0.0, 0.0 } };
    for (const bool transient : { true, false })
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE (testing::Message() << (transient ? "Transient, " : "Sustained, ") << c.name);
            MatchRig rig (-6.0, transient);
            rig.runSeconds (8.0);
            const float held = rig.match.getMatchOffsetDb();
            EXPECT_NEAR (held, 6.0, 0.01);

            rig.inputAmplitude = c.inputAmplitude;
            rig.wetGain = c.wetGain;
            rig.wetOnlyAmplitude = c.wetOnlyAmplitude;
            float lowest = held, highest = held;
            for (int k = 0; k < (int) (5.0 * blocksPerSecond); ++k)
            {
                rig.runBlock();
                lowest = std::min (lowest, rig.match.getMatchOffsetDb());
                highest = std::max (highest, rig.match.getMatchOffsetDb());
            }
            EXPECT_NEAR (lowest, held, 0.01);
            EXPECT_NEAR (highest, held, 0.01);

            rig.inputAmplitude = 0.25;
            rig.wetGain = 0.5;
            rig.wetOnlyAmplitude = 0.0;
            const auto gains = rig.runSeconds (3.0);
            EXPECT_NEAR (*std::max_element (gains.begin(), gains.end()), 6.0, 0.05);
            EXPECT_NEAR (*std::min_element (gains.begin(), gains.end()), 6.0, 0.05);
        }
    }
}

// However far apart the levels are, the offset and the applied gain stay within ±60 dB.
TEST (GainMatch, OffsetIsLimitedToSixtyDb)
{
    struct Case
    {
        double wetGainDb, inputAmplitude, limitDb;
    };
    for (const auto& c : { Case { -80.0, 0.5, 60.0 }, Case { 80.0, 1.0e-4, -60.0 } })
    {
        SCOPED_TRACE (testing::Message() << "wet " << c.wetGainDb << " dB");
        MatchRig rig (c.wetGainDb, false);
        rig.inputAmplitude = c.inputAmplitude;
        const auto gains = rig.runSeconds (8.0);
        for (const double g : gains)
            ASSERT_LE (std::abs (g), 60.0 + 1.0e-9);
        EXPECT_NEAR (gains.back(), c.limitDb, 1.0e-6);
        EXPECT_FLOAT_EQ (rig.match.getMatchOffsetDb(), (float) c.limitDb);
    }
}

// A mono bus: channel 0's levels stand for both readouts, and only channel 0 is touched.
TEST (GainMatch, MonoBusUsesChannelZeroForBoth)
{
    LevelMetering meters;
    meters.prepare (fs, blockSize);
    GainMatch match;
    match.prepare (fs);

    juce::AudioBuffer<double> input (2, blockSize);
    juce::FloatVectorOperations::fill (input.getWritePointer (0), std::sqrt (0.1), blockSize); // -10 dB
    input.clear (1, 0, blockSize);                                                             // not part of the bus

    juce::AudioBuffer<double> work (2, blockSize);
    std::vector<double> gainsDb;
    for (int k = 0; k < (int) (6.0 * blocksPerSecond); ++k)
    {
        meters.measureInput (input, 1, blockSize);
        match.setDryLevels (meters, false);
        for (int ch = 0; ch < 2; ++ch)
            juce::FloatVectorOperations::fill (work.getWritePointer (ch), 0.1, blockSize);
        match.process (work, 1, blockSize, true, false);
        ASSERT_EQ (work.getSample (1, blockSize - 1), 0.1);
        gainsDb.push_back (toDb (work.getSample (0, blockSize - 1) / 0.1));
    }
    EXPECT_NEAR (match.getMatchWetLevelDb(), -20.0, 1.0e-4);
    EXPECT_NEAR (match.getMatchOffsetDb(), 10.0, 1.0e-4);
    EXPECT_NEAR (gainsDb.back(), 10.0, 1.0e-3);
}
