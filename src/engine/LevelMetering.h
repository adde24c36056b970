#pragma once

#include "engine/dsp/LinearRamp.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>
#include <cstdint>

namespace t318
{
/** Input and output level meters: PEAK with a linear fall, a consumed RMS maximum, a VU-style level and
    (input only) a slow 3.5 s level for gain match.

    Threads: measureInput, measureOutput and snap run on the audio thread; advance runs on timer 4; the
    editor calls the get and take readers. The audio thread owns the VU source ramps: advance only adds
    to an atomic count of pending fall samples, which the next block applies before it measures (the VU
    source levels only matter to the audio thread's own ticks, so nothing is lost while audio stops). The
    peak meters are shown to the editor and must fall with no audio at all, so each is one lock-free
    64-bit atomic (value, remaining fall) that the audio thread raises and lowers, each with a
    compare-and-swap: while blocks run, advance leaves the fall pending for the next block like the VU's
    (a fall between two blocks would dip a steady reading), and once they stop it lowers the peaks itself. */
class LevelMetering
{
public:
    LevelMetering() { prepare (44100.0, 512); }

    /** Sets lengths, tick, coefficients and history size for the rate and block size; resets every
        meter to its floor. Allocates nothing; must not overlap the measuring calls. */
    void prepare (double sampleRate, int maxBlock) noexcept;

    /** Audio thread. numChannels is the main bus's channel count: with one channel, channel 0 is
        measured for both sides' channels. A block of no samples measures nothing (see snap). */
    void measureInput (juce::dsp::AudioBlock<const double> main, int numChannels, int numSamples) noexcept;
    void measureOutput (juce::dsp::AudioBlock<const double> main, int numChannels, int numSamples) noexcept;

    /** Audio thread, for an empty block: every VU source level goes to its floor at once. */
    void snap() noexcept;

    /** Timer 4: moves every pending fall on by this many samples. */
    void advance (int samples) noexcept;

    /** PEAK readings in dB: the louder channel (channel 0 for a mono bus). */
    float getInputPeak() const noexcept { return peakReading (sides[input]); }
    float getOutputPeak() const noexcept { return peakReading (sides[output]); }

    /** RMS readings in dB for the one reader that consumes them: the highest average since the last
        read, or the last value handed out when no block arrived since. The floor when bypassed. */
    float takeInputRms (bool bypassed) noexcept { return takeRms (sides[input], bypassed); }
    float takeOutputRms (bool bypassed) noexcept { return takeRms (sides[output], bypassed); }

    /** Audio thread, for gain match: VU-style levels (dB) and the input's slow level of channel 0 or 1. */
    double getInputVuLevel (int channel) const noexcept { return sides[input].vuLevel[index (channel)]; }
    double getOutputVuLevel (int channel) const noexcept { return sides[output].vuLevel[index (channel)]; }
    double getInputSlowLevel (int channel) const noexcept { return sides[input].slowLevel[index (channel)].getCurrent(); }

    /** Audio thread: the RMS level (dB) of the last input block, so gain match can tell silence. */
    double getInputBlockLevel (int channel) const noexcept { return sides[input].blockLevel[index (channel)]; }

    /** A magnitude in dB, −100 for silence (or NaN) and for anything quieter. */
    static double levelDb (double magnitude) noexcept;
    /** levelDb of four magnitudes at once, in place. */
    static void levelsDb (double (&magnitudes)[4]) noexcept;

    static constexpr float levelRampSeconds = 3.5f; // the slow levels here and in gain match
    static constexpr float meterFloorDb = -63.0f;
    static constexpr double silenceDb = -100.0;
    static constexpr double vuSourceFloorDb = -60.0;

    /** The processor's fall timer: every tick moves the falls on by twice its own length of samples. */
    static constexpr int fallTickMs = 50;
    static constexpr double fallSecondsPerTick = 0.1;
    static int fallSamplesPerTick (double sampleRate) noexcept { return static_cast<int> (fallSecondsPerTick * sampleRate); }

private:
    struct PeakState
    {
        float valueDb;
        std::int32_t fallRemaining;
    };
    static_assert (std::atomic<PeakState>::is_always_lock_free, "the peak meters must stay lock-free");

    static constexpr double peakFallSeconds = 2.0; // of samples, so 1 s of real time (see fallSecondsPerTick)
    static constexpr double vuFallSeconds = 0.4;
    static constexpr double vuTickSeconds = 0.03;
    // The VU ballistics per tick, defined at 44.1 kHz and used unchanged at every rate: about 190 ms to
    // rise and 232 ms to fall at 30 ms per tick.
    static constexpr double vuReferenceRate = 44100.0, vuReferenceHz = 1000.0, vuRiseScale = 0.9, vuFallScale = 1.1;
    static constexpr double vuHeadroomDb = 3.0, vuSourceCeilingDb = 12.0;

    static constexpr int maxHistory = 16;
    static constexpr float noNewRms = -1000.0f; // below any reading: the reader has taken the maximum

    struct Side
    {
        std::array<std::atomic<PeakState>, 2> peak;
        std::array<std::atomic<float>, 2> rmsHeld, rmsLast;
        std::atomic<bool> mono { false };
        std::atomic<std::int64_t> pendingVuFall { 0 };
        /** Peak falls asked for while blocks run, applied by the next block before it raises the peak: a
            fall taken between two blocks of a steady signal would dip the reading until the next block. */
        std::atomic<std::int64_t> pendingPeakFall { 0 };
        std::atomic<bool> blockSinceTick { false };

        // Audio thread only.
        std::array<std::array<float, maxHistory>, 2> rmsHistory {};
        int historyWrite = 0;
        std::array<dsp::LinearRamp, 2> vuSource, slowLevel;
        std::array<float, 2> vuState {};
        std::array<double, 2> vuLevel {}, blockLevel {};
        int tickCounter = 0;
    };

    enum SideIndex
    {
        input = 0,
        output = 1
    };

    void resetSide (Side& side) noexcept;
    void measure (Side& side, juce::dsp::AudioBlock<const double> block, int numChannels, int numSamples, bool withSlowLevel) noexcept;
    void raisePeak (std::atomic<PeakState>& meter, float peakDb) const noexcept;
    static void fallPeak (std::atomic<PeakState>& meter, int samples) noexcept;
    PeakState startFall (float fromDb) const noexcept;
    void offerRms (Side& side, int channel, float rmsDb) noexcept;
    void tickVu (Side& side, int channel) noexcept;
    static float peakReading (const Side& side) noexcept;
    static float takeRms (Side& side, bool bypassed) noexcept;
    static size_t index (int channel) noexcept { return channel > 0 ? 1u : 0u; }

    int peakFallLength = 0, vuFallLength = 0, slowLength = 0, tickLength = 1, historyLength = 2;
    double vuRiseCoeff = 0.0, vuFallCoeff = 0.0;
    std::array<Side, 2> sides;
};
} // namespace t318
