#include "engine/LevelMetering.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

namespace
{
using t318::LevelMetering;

constexpr double halfDb = -6.020599913279624;     // 20·log10 (0.5)
constexpr double quarterDb = -12.041199826559248; // 20·log10 (0.25)

juce::AudioBuffer<double> constantBlock (int channels, int samples, double value)
{
    juce::AudioBuffer<double> block (channels, samples);
    for (int ch = 0; ch < channels; ++ch)
        juce::FloatVectorOperations::fill (block.getWritePointer (ch), value, samples);
    return block;
}

int tickSamples (double fs) { return (int) (0.1 * fs); }
} // namespace

// One full-scale sample reads 0 dB; twenty timer ticks (one second) bring PEAK linearly to -63, with or
// without silent blocks arriving in between (a stopped host sends none).
TEST (LevelMetering, PeakShowsOneSampleAndFallsWithinTwentyTicks)
{
    struct Case
    {
        double fs;
        bool silentBlocksBetweenTicks;
    };
    for (const auto& c : { Case { 44100.0, false }, Case { 48000.0, true }, Case { 96000.0, false } })
    {
        SCOPED_TRACE (testing::Message() << c.fs << " Hz, silent blocks " << c.silentBlocksBetweenTicks);
        LevelMetering meters;
        meters.prepare (c.fs, 512);

        auto block = constantBlock (2, 512, 0.0);
        block.setSample (1, 200, -1.0);
        meters.measureInput (block, 2, 512);
        meters.measureOutput (constantBlock (2, 512, 0.0), 2, 512);
        EXPECT_FLOAT_EQ (meters.getInputPeak(), 0.0f);
        EXPECT_FLOAT_EQ (meters.getOutputPeak(), -63.0f);

        // With blocks running each tick's fall is taken by the next block; the first tick after the last
        // block waits for one, so with no blocks the fall shows from the second tick on, both ticks at once.
        const auto silence = constantBlock (2, 512, 0.0);
        for (int tick = 1; tick <= 20; ++tick)
        {
            meters.advance (tickSamples (c.fs));
            if (c.silentBlocksBetweenTicks)
                meters.measureInput (silence, 2, 512);
            const double fallen = c.silentBlocksBetweenTicks || tick > 1 ? -63.0 * tick / 20.0 : 0.0;
            EXPECT_NEAR (meters.getInputPeak(), fallen, 1.0e-3) << "tick " << tick;
        }
        EXPECT_EQ (meters.getInputPeak(), -63.0f);
        EXPECT_EQ (meters.getOutputPeak(), -63.0f);
    }
}

// A steady level in blocks with the timer's ticks between them reads its peak between any two blocks: a
// fall taken at the tick would dip the reading until the next block restored it (a PEAK needle twitching
// on a steady tone).
TEST (LevelMetering, SteadyPeakNeverDipsBetweenBlocks)
{
    LevelMetering meters;
    meters.prepare (48000.0, 480);
    const auto steady = constantBlock (2, 480, 0.5);
    for (int block = 0; block < 50; ++block)
    {
        meters.measureInput (steady, 2, 480);
        if (block % 5 == 4)
        {
            meters.advance (tickSamples (48000.0));
            ASSERT_FLOAT_EQ (meters.getInputPeak(), (float) halfDb) << "after the tick following block " << block;
        }
    }
}

// A louder block during a fall jumps up again; a quieter one leaves the fall alone.
TEST (LevelMetering, PeakJumpsOnlyAboveTheFallingValue)
{
    LevelMetering meters;
    meters.prepare (48000.0, 256);
    meters.measureInput (constantBlock (2, 256, 0.5), 2, 256);
    for (int tick = 0; tick < 5; ++tick)
        meters.advance (tickSamples (48000.0));
    const float fallen = meters.getInputPeak();
    EXPECT_NEAR (fallen, halfDb + (-63.0 - halfDb) * 5.0 / 20.0, 1.0e-3);

    meters.measureInput (constantBlock (2, 256, 0.001), 2, 256); // -60 dB: below the falling value
    EXPECT_EQ (meters.getInputPeak(), fallen);
    meters.measureInput (constantBlock (2, 256, 0.25), 2, 256);
    EXPECT_NEAR (meters.getInputPeak(), quarterDb, 1.0e-4);
}

// Bypassed, RMS reads the floor and leaves the held maximum for the next unbypassed read; PEAK measures on.
TEST (LevelMetering, BypassReadsRmsFloorWhilePeakMeasures)
{
    LevelMetering meters;
    meters.prepare (48000.0, 512);
    const auto block = constantBlock (2, 512, 0.5);
    for (int k = 0; k < 4; ++k)
    {
        meters.measureInput (block, 2, 512);
        meters.measureOutput (block, 2, 512);
    }
    EXPECT_EQ (meters.takeInputRms (true), -63.0f);
    EXPECT_EQ (meters.takeOutputRms (true), -63.0f);
    EXPECT_NEAR (meters.getInputPeak(), halfDb, 1.0e-4);
    EXPECT_NEAR (meters.getOutputPeak(), halfDb, 1.0e-4);

    EXPECT_NEAR (meters.takeInputRms (false), halfDb, 1.0e-4);
    EXPECT_NEAR (meters.takeOutputRms (false), halfDb, 1.0e-4);
}

// A read hands out the highest history mean since the last read, then the same value again until a
// block arrives; after a read the maximum starts over, so a quieter passage shows.
TEST (LevelMetering, RmsReadingIsConsumedByItsReader)
{
    LevelMetering meters;
    meters.prepare (48000.0, 512); // two blocks are averaged
    EXPECT_EQ (meters.takeInputRms (false), -63.0f);

    for (int k = 0; k < 4; ++k)
        meters.measureInput (constantBlock (2, 512, 0.5), 2, 512);
    EXPECT_NEAR (meters.takeInputRms (false), halfDb, 1.0e-4);
    EXPECT_NEAR (meters.takeInputRms (false), halfDb, 1.0e-4);

    meters.measureInput (constantBlock (2, 512, 0.25), 2, 512);
    meters.measureInput (constantBlock (2, 512, 0.25), 2, 512);
    // The highest mean of the two quieter blocks still holds one loud block in its history.
    EXPECT_NEAR (meters.takeInputRms (false), (halfDb + quarterDb) / 2.0, 1.0e-4);
    EXPECT_NEAR (meters.takeInputRms (false), (halfDb + quarterDb) / 2.0, 1.0e-4);

    meters.measureInput (constantBlock (2, 512, 0.25), 2, 512);
    EXPECT_NEAR (meters.takeInputRms (false), quarterDb, 1.0e-4);
}

// The RMS reading of a stereo bus is the mean of the two channels' readings in dB.
TEST (LevelMetering, RmsReadingIsTheMeanOfBothChannels)
{
    LevelMetering meters;
    meters.prepare (48000.0, 512);
    juce::AudioBuffer<double> block (2, 512);
    juce::FloatVectorOperations::fill (block.getWritePointer (0), 0.5, 512);
    juce::FloatVectorOperations::fill (block.getWritePointer (1), 0.25, 512);
    for (int k = 0; k < 4; ++k)
    {
        meters.measureInput (block, 2, 512);
        meters.measureOutput (block, 2, 512);
    }
    EXPECT_NEAR (meters.takeInputRms (false), (halfDb + quarterDb) / 2.0, 1.0e-4);
    EXPECT_NEAR (meters.takeOutputRms (false), (halfDb + quarterDb) / 2.0, 1.0e-4);
}

// The VU ballistics see the source level plus 3 dB within −60..+12 dB: a hot block (RMS +12 dBFS) reads +9 dB.
TEST (LevelMetering, VuLevelStopsAtItsCeiling)
{
    LevelMetering meters;
    meters.prepare (48000.0, 1440);
    for (int k = 0; k < 100; ++k)
        meters.measureInput (constantBlock (2, 1440, 4.0), 2, 1440);
    EXPECT_NEAR (meters.getInputVuLevel (0), 9.0, 1.0e-3);
}

// The RMS reading averages the last N block levels, N = int(2·(1024/maxBlock)^0.2), 16 below one.
TEST (LevelMetering, RmsHistoryLengthFollowsBlockSize)
{
    struct Case
    {
        int maxBlock, blocks;
    };
    for (const auto& c : { Case { 1, 8 }, Case { 64, 3 }, Case { 512, 2 }, Case { 1024, 2 }, Case { 65536, 16 } })
    {
        SCOPED_TRACE (testing::Message() << "maxBlock " << c.maxBlock);
        LevelMetering meters;
        meters.prepare (48000.0, c.maxBlock);
        const auto block = constantBlock (2, 64, 0.5);

        int blocksToFull = 0;
        for (int k = 1; k <= 20 && blocksToFull == 0; ++k)
        {
            meters.measureInput (block, 2, 64);
            const float reading = meters.takeInputRms (false);
            const int filled = std::min (k, c.blocks);
            const double expected = (filled * halfDb + (c.blocks - filled) * -63.0) / c.blocks;
            EXPECT_NEAR (reading, expected, 1.0e-3) << "block " << k;
            if (std::abs (reading - halfDb) < 1.0e-3)
                blocksToFull = k;
        }
        EXPECT_EQ (blocksToFull, c.blocks);
    }
}

// VU ticks come every 30 ms of samples and use one pair of per-tick coefficients at every rate: fed one
// tick per block, 44.1 kHz and 96 kHz give the same level sequence, rising and falling.
TEST (LevelMetering, VuBallisticsArePerTickAtEveryRate)
{
    const double riseCoeff = std::exp (-2.0 * juce::MathConstants<double>::pi * 1000.0 / 44100.0 / 0.9);
    const double fallCoeff = std::exp (-2.0 * juce::MathConstants<double>::pi * 1000.0 / 44100.0 / 1.1);
    auto power = [] (double vuDb) { return std::pow (10.0, (vuDb + 3.0) / 10.0); };

    std::vector<std::vector<double>> sequences;
    for (const double fs : { 44100.0, 96000.0 })
    {
        SCOPED_TRACE (testing::Message() << fs << " Hz");
        const int tick = (int) std::lround (0.03 * fs);
        LevelMetering meters;
        meters.prepare (fs, tick);
        std::vector<double> levels;

        // Half a tick measures nothing yet; the second half completes the first tick.
        meters.measureInput (constantBlock (2, tick / 2, 0.5), 2, tick / 2);
        EXPECT_EQ (meters.getInputVuLevel (0), -100.0);
        meters.measureInput (constantBlock (2, tick - tick / 2, 0.5), 2, tick - tick / 2);
        levels.push_back (meters.getInputVuLevel (0));
        for (int k = 1; k < 60; ++k)
        {
            meters.measureInput (constantBlock (2, tick, 0.5), 2, tick);
            levels.push_back (meters.getInputVuLevel (0));
        }
        // From rest: u1 = p·(1 - k), and the reading settles on the block level.
        EXPECT_NEAR (power (levels[0]), power (halfDb) * (1.0 - riseCoeff), 1.0e-6);
        EXPECT_NEAR (levels.back(), halfDb, 1.0e-3);

        // An empty block drops the source to -60; silence without timer ticks keeps it there.
        meters.snap();
        const double floorPower = power (-60.0);
        for (int k = 0; k < 200; ++k)
        {
            meters.measureInput (constantBlock (2, tick, 0.0), 2, tick);
            levels.push_back (meters.getInputVuLevel (0));
        }
        for (size_t k = 61; k < 64; ++k)
            EXPECT_NEAR ((power (levels[k]) - floorPower) / (power (levels[k - 1]) - floorPower), fallCoeff, 1.0e-5);
        EXPECT_NEAR (levels.back(), -60.0, 0.01);
        sequences.push_back (levels);
    }

    ASSERT_EQ (sequences[0].size(), sequences[1].size());
    for (size_t k = 0; k < sequences[0].size(); ++k)
        EXPECT_NEAR (sequences[0][k], sequences[1][k], 1.0e-9) << "tick " << k;
}

// Timer ticks that arrive while no blocks run still move the VU source's fall: the next block picks them up.
TEST (LevelMetering, VuSourceFallsWithTicksBetweenBlocks)
{
    constexpr double fs = 48000.0;
    const int tick = 1440;
    for (const bool ticksDuringPause : { false, true })
    {
        SCOPED_TRACE (testing::Message() << "ticks during pause " << ticksDuringPause);
        LevelMetering meters;
        meters.prepare (fs, tick);
        for (int k = 0; k < 60; ++k)
            meters.measureOutput (constantBlock (2, tick, 0.5), 2, tick);
        meters.measureOutput (constantBlock (2, tick, 0.0), 2, tick); // the source starts its 0.4 s fall

        if (ticksDuringPause)
            for (int k = 0; k < 4; ++k) // 0.4·fs samples: the whole fall
                meters.advance (tickSamples (fs));

        for (int k = 0; k < 250; ++k)
            meters.measureOutput (constantBlock (2, tick, 0.0), 2, tick);
        if (ticksDuringPause)
            EXPECT_NEAR (meters.getOutputVuLevel (0), -63.0, 0.01);
        else
            EXPECT_NEAR (meters.getOutputVuLevel (0), halfDb, 0.01); // no ticks: the source has not moved
    }
}

// The slow input level ramps linearly to each block's level over floor(3.5·fs) samples.
TEST (LevelMetering, InputSlowLevelRampsOverThreeAndAHalfSeconds)
{
    constexpr double fs = 48000.0;
    LevelMetering meters;
    meters.prepare (fs, 480);
    const auto block = constantBlock (2, 480, 0.5);
    const int blocks = (int) std::floor (3.5f * fs) / 480; // 350 blocks
    for (int k = 1; k <= blocks; ++k)
    {
        meters.measureInput (block, 2, 480);
        if (k == blocks / 2)
        {
            EXPECT_NEAR (meters.getInputSlowLevel (1), -100.0 + (halfDb + 100.0) / 2.0, 1.0e-6);
        }
    }
    EXPECT_NEAR (meters.getInputSlowLevel (0), halfDb, 1.0e-9);
}

// With one channel, channel 0 is measured for both: every reading equals a stereo bus carrying the
// same signal on both channels, and channel 1's stale contents play no part.
TEST (LevelMetering, MonoBusReadsLikeIdenticalStereo)
{
    constexpr double fs = 48000.0;
    LevelMetering mono, stereo;
    mono.prepare (fs, 512);
    stereo.prepare (fs, 512);

    juce::AudioBuffer<double> monoBlock (2, 512), stereoBlock (2, 512);
    for (int k = 0; k < 200; ++k)
    {
        const double amplitude = k < 100 ? 0.3 + 0.002 * k : 0.0;
        for (int i = 0; i < 512; ++i)
        {
            const double x = amplitude * std::sin (0.05 * (k * 512 + i));
            monoBlock.setSample (0, i, x);
            monoBlock.setSample (1, i, 0.9); // not part of a mono bus
            stereoBlock.setSample (0, i, x);
            stereoBlock.setSample (1, i, x);
        }
        mono.measureInput (monoBlock, 1, 512);
        mono.measureOutput (monoBlock, 1, 512);
        stereo.measureInput (stereoBlock, 2, 512);
        stereo.measureOutput (stereoBlock, 2, 512);
        if (k % 4 == 0)
        {
            mono.advance (tickSamples (fs));
            stereo.advance (tickSamples (fs));
        }

        ASSERT_EQ (mono.getInputVuLevel (0), mono.getInputVuLevel (1)) << "block " << k;
        ASSERT_EQ (mono.getOutputVuLevel (0), mono.getOutputVuLevel (1)) << "block " << k;
        ASSERT_EQ (mono.getInputSlowLevel (0), mono.getInputSlowLevel (1)) << "block " << k;
        ASSERT_EQ (mono.getInputVuLevel (0), stereo.getInputVuLevel (0)) << "block " << k;
        ASSERT_EQ (mono.getInputPeak(), stereo.getInputPeak()) << "block " << k;
        ASSERT_EQ (mono.getOutputPeak(), stereo.getOutputPeak()) << "block " << k;
        ASSERT_EQ (mono.takeInputRms (false), stereo.takeInputRms (false)) << "block " << k;
        ASSERT_EQ (mono.takeOutputRms (false), stereo.takeOutputRms (false)) << "block " << k;
    }
}

// Audio, timer and editor on three threads: readings stay within the meters' range throughout
// (and ThreadSanitizer builds see the hand-over).
TEST (LevelMetering, ThreadsShareTheMetersWithoutLocks)
{
    LevelMetering meters;
    meters.prepare (48000.0, 256);
    std::atomic<bool> running { true };

    std::thread audio ([&] {
        auto loud = constantBlock (2, 256, 1.0), quiet = constantBlock (2, 256, 0.01);
        for (int k = 0; k < 20000; ++k)
        {
            const auto& block = k % 50 == 0 ? loud : quiet;
            meters.measureInput (block, 2, 256);
            meters.measureOutput (block, 2, 256);
            if (k % 997 == 0)
                meters.snap();
        }
        running = false;
    });
    std::thread timer ([&] {
        while (running)
        {
            meters.advance (4800);
            std::this_thread::yield();
        }
    });

    bool inRange = true;
    while (running)
    {
        for (const float v : { meters.getInputPeak(), meters.getOutputPeak(), meters.takeInputRms (false), meters.takeOutputRms (false) })
            inRange = inRange && v >= -63.0f && v <= 0.0f;
        std::this_thread::yield();
    }
    audio.join();
    timer.join();
    EXPECT_TRUE (inRange);
}
