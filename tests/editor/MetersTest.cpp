// The needle and gain-reduction meters fed by a running processor (or a known reduction), on a real window.
#include "EditorHarness.h"
#include "editor/meters/GRMeter.h"
#include "editor/meters/IOMeter.h"
#include "support/MessageLoop.h"
#include "support/Processors.h"

#include <cmath>
#include <functional>
#include <set>

using namespace editortest;
using t318::GRMeter;
using t318::IOMeter;

namespace
{
/** A processor playing a sine on the test's own clock: a block of 10 ms every 10 ms, 5 ms off the timers'
    phase, so that the processor's meter falls (every 50 ms) land between two blocks and the meter's polls
    (every 30 ms) come right after falls, before blocks and after blocks, in every order a host meets. */
struct PlayingProcessor
{
    explicit PlayingProcessor (float peakDbfs, int channels = 2)
        : processor (support::prepared (44100.0, blockSize, channels, channels)),
          amplitude (juce::Decibels::decibelsToGain (peakDbfs, -200.0f))
    {
        clock.take (*processor, t318::PluginProcessor::meterTimer);
    }

    /** Plays for the given clock time; look (if any) runs at every millisecond of it. */
    void play (int milliseconds, const std::function<void()>& look = {})
    {
        clock.advance (milliseconds, [&] (int now) {
            if (now % 10 == 5)
                playBlock();
            if (look)
                look();
        });
    }

    void playBlock()
    {
        for (int i = 0; i < blockSize; ++i, ++sample)
        {
            const auto v = amplitude * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 1000.0 * (double) sample / 44100.0);
            block.setSample (0, i, v);
            block.setSample (1, i, v);
        }
        processor->processBlock (block, midi);
    }

    // Levels is filled by position: both RMS values first, then both peaks, input before output in
    // each pair.
    IOMeter::Levels read()
    {
        const auto m = processor->getEditorFace().takeMeterReadings();
        return { m.inputRmsDb, m.outputRmsDb, m.inputPeakDb, m.outputPeakDb };
    }

    static constexpr int blockSize = 441;
    std::unique_ptr<t318::PluginProcessor> processor;
    support::ManualClock clock;
    float amplitude;
    juce::AudioBuffer<float> block { 4, blockSize };
    juce::MidiBuffer midi;
    juce::int64 sample = 0;
};

// The needle strips have 149 frames and the arc strips 111. The expected frames in the tests
// depend on these counts.
IOMeter::Images needleImages()
{
    return { solidStrip (149, 4, 4), solidStrip (149, 4, 4), solidStrip (111, 4, 4), solidStrip (111, 4, 4) };
}
} // namespace

TEST (IOMeter, NeedleAndArcFramesForKnownLevels)
{
    struct Case
    {
        const char* name;
        float sinePeakDbfs;
        int face;
        int needleFrame, arcFrame;
        const char* number;
    };
    const Case cases[] {
        { "silence on VU", -200.0f, IOMeter::vuFace, 4, 3, "-60.00" },
        { "silence on PEAK", -200.0f, IOMeter::peakFace, 0, 0, "-60.00" },
        { "-18 dBFS sine on VU reads 0 VU", -18.0f, IOMeter::vuFace, 97, 72, nullptr },
        { "-12 dBFS on PEAK sits mid-scale", -12.0f, IOMeter::peakFace, 74, 55, "-12.00" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        PlayingProcessor playing (c.sinePeakDbfs);
        Window window (200, 120);
        IOMeter meter ([&] { return playing.read(); }, [] { return 0.0f; }, needleImages());
        meter.setMode (c.face);
        meter.setVuSpeed (100); // the fastest needles settle within the run
        meter.setBounds (0, 0, 120, 76);
        window.addAndMakeVisible (meter);
        EXPECT_EQ (meter.getTimerInterval (IOMeter::pollTimer), 30);
        playing.clock.take (meter, IOMeter::pollTimer);

        // A steady level holds the needle on one frame: the peak's fall between two blocks must not pull a
        // PEAK needle down for a tick.
        playing.play (2000);
        std::set<int> needleFrames, arcFrames;
        playing.play (600, [&] {
            needleFrames.insert (meter.getDisplay().blackNeedle);
            arcFrames.insert (meter.getDisplay().arc);
        });
        EXPECT_EQ (needleFrames, std::set<int> { c.needleFrame });
        EXPECT_EQ (arcFrames, std::set<int> { c.arcFrame });
        if (c.number != nullptr)
        {
            EXPECT_EQ (meter.getDisplay().inputNumber, c.number);
        }
        EXPECT_EQ (shownFrame (meter, { 60, 10 }), meter.getDisplay().blackNeedle) << "the painted needle";
    }
}

TEST (IOMeter, ArcFollowsTrimInWhileTheNeedleIgnoresIt)
{
    // A steady -24 dBFS reading: a playing processor's peak falls a little between its blocks, and -24 sits
    // a third of a frame from the next one down.
    Window window (200, 120);
    IOMeter meter ([] { return IOMeter::Levels { -100.0f, -100.0f, -24.0f, -100.0f }; }, [] { return 6.0f; }, needleImages());
    meter.setVuSpeed (100);
    meter.setMode (IOMeter::peakFace);
    meter.setBounds (0, 0, 120, 76);
    window.addAndMakeVisible (meter);
    support::ManualClock clock;
    clock.take (meter, IOMeter::pollTimer);
    clock.advance (1500);

    // PEAK positions are ((v + 60) / 60)^3.1: -24 dBFS at 0.2052 of the needle's 148 frames, -24 + 6 dB of Trim In
    // at 0.3310 of the arc's 110.
    EXPECT_EQ (meter.getDisplay().blackNeedle, (int) std::lround (std::pow (36.0 / 60.0, 3.1) * 148.0));
    EXPECT_EQ (meter.getDisplay().arc, (int) std::lround (std::pow (42.0 / 60.0, 3.1) * 110.0));
}

TEST (IOMeter, NumbersHoldThenFallAndTurnRedFromMinus3)
{
    float level = -2.0f;
    Window window (200, 120);
    IOMeter meter ([&] { return IOMeter::Levels { -100.0f, -100.0f, level, -100.0f }; }, [] { return 0.0f; }, needleImages());
    meter.setMode (IOMeter::peakFace);
    meter.setBounds (0, 0, 120, 76);
    window.addAndMakeVisible (meter);

    // The hold restarts at every poll that reads at least the held level, so it runs on JUCE's own timers.
    ASSERT_GE (pumpUntil ([&] { return meter.getDisplay().inputNumber == "-2.00"; }), 0.0);
    EXPECT_TRUE (meter.getDisplay().inputRed);

    level = -30.0f;
    const auto fell = pumpUntil ([&] { return meter.getDisplay().inputNumber.getFloatValue() < -3.0f; });
    EXPECT_GE (fell, 900.0) << "held for a second, then falling";
    EXPECT_FALSE (meter.getDisplay().inputRed);

    meter.setMode (IOMeter::vuFace);
    EXPECT_EQ (meter.getDisplay().inputNumber, "-60.00") << "a face change restarts the numbers";
}

TEST (IOMeter, VuSpeedSetsTheBallistics)
{
    struct Case
    {
        int speed;
        double attack, release;
    };
    const Case cases[] { { -100, 0.853588, 0.878514 },
                         { -50, 0.815840, 0.853588 },
                         { 0, 0.752051, 0.815840 },
                         { 50, 0.621935, 0.752051 },
                         { 100, 0.240567, 0.621935 } };
    for (const auto& c : cases)
    {
        IOMeter meter ({}, {}, {});
        meter.setVuSpeed (c.speed);
        t318::meters::NeedleSmoother smoother (meter.getAttackTime(), meter.getReleaseTime());
        EXPECT_NEAR (smoother.getAttack(), c.attack, 1e-6) << c.speed;
        EXPECT_NEAR (smoother.getRelease(), c.release, 1e-6) << c.speed;
    }
}

TEST (GRMeter, ColumnsAndNumbersForKnownReductions)
{
    struct Case
    {
        const char* name;
        float reductionDb;
        int channels;
        int frame;
        const char* number;
    };
    const Case cases[] {
        { "none", 0.0f, 2, 0, "0.0" },
        { "25 dB lights all 16 segments", 25.0f, 2, 16, "25.0" },
        { "60 dB holds 50", 60.0f, 2, 16, "50.0" },
        { "10 dB lights half", 10.0f, 2, 8, "10.0" },
        { "mono", 10.0f, 1, 8, "10.0" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Window window (200, 200);
        GRMeter meter (
            [&] {
                return std::pair<float, float> { -c.reductionDb, -c.reductionDb };
            },
            [&] { return c.channels; }, { solidStrip (17, 4, 14), solidStrip (17, 4, 14) });
        meter.setBounds (0, 0, 107, 186);
        window.addAndMakeVisible (meter);
        support::ManualClock clock;
        clock.take (meter, GRMeter::pollTimer);
        clock.advance (1500);

        EXPECT_EQ (meter.getDisplay().frame1, c.frame);
        EXPECT_EQ (meter.getDisplay().number1, c.number);
        EXPECT_EQ (meter.getDisplay().twoColumns, c.channels != 1);
        EXPECT_EQ (shownFrame (meter, { 20, 40 }), c.frame);
        EXPECT_EQ (shownFrame (meter, { 80, 40 }), c.channels == 1 ? -1 : c.frame) << "second column";
    }
}
