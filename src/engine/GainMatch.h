#pragma once

#include "engine/LevelMetering.h"
#include "engine/dsp/GainRamp.h"
#include "engine/dsp/LinearRamp.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>

namespace t318
{
/** Measures the level difference between the unprocessed input (the dry level) and the processed wet
    signal, publishes it, and with Match on ramps it onto the wet signal as a gain. Switching Match off
    hands the gain to Trim Out through the commit pair, in one block and without a level jump.

    Threads: everything but requestCommit and the two readers runs on the audio thread. */
class GainMatch
{
public:
    GainMatch() { prepare (44100.0); }

    /** Ramp lengths for the rate; wet levels and output levels to silence, match gains to unity. */
    void prepare (double sampleRate) noexcept;

    /** Per block after the input metering, before the engine: takes the dry levels for the mode (VU
        levels in Transient, slow levels in Sustained) and the input block's own level. */
    void setDryLevels (const LevelMetering& meters, bool transient) noexcept;

    /** Per block after the output metering: the output's VU levels in dB, used by the next block. */
    void setOutputVuLevels (double left, double right) noexcept { outputVuDb = { left, right }; }

    /** Start of the processing branch, before Trim In: carries out a requested commit, so this block
        runs at the new trim without match gain and without ramps. */
    void checkCommit (dsp::GainRamp& trimOut) noexcept;

    /** After Trim Out: measures the wet level, updates the offsets and applies the match gain to
        channels 0 and 1. numChannels below 2 is a mono bus: channel 0 stands for both. */
    void process (juce::AudioBuffer<double>& work, int numChannels, int numSamples, bool matchOn, bool transient) noexcept;

    /** Message thread, when Match is switched off: the linear Trim Out gain that takes the match gain over. */
    void requestCommit (double trimOutGain) noexcept;

    /** Editor readers: the mean held offset and the mean wet level, dB. */
    float getMatchOffsetDb() const noexcept { return matchOffsetDb.load (std::memory_order_relaxed); }
    float getMatchWetLevelDb() const noexcept { return matchWetLevelDb.load (std::memory_order_relaxed); }

    static constexpr double offsetLimitDb = 60.0;
    static constexpr double silenceHoldDb = -99.0; // at or below this either side counts as silent

private:
    static constexpr double gainRampSeconds = 0.5;
    static constexpr double recoverySeconds = 1.0; // VU levels settle within 0.1 dB after a second

    int recoveryLength = 0;
    std::array<int, 2> recoveryRemaining { 0, 0 };

    std::array<double, 2> dryDb { -100.0, -100.0 }, dryBlockDb { -100.0, -100.0 };
    std::array<double, 2> previousDryDb { -100.0, -100.0 }; // the input VU level of the block outputVuDb measured
    std::array<double, 2> outputVuDb { -100.0, -100.0 }, offsetDb { 0.0, 0.0 };
    std::array<dsp::LinearRamp, 2> wetLevelDb, matchGain;

    std::atomic<float> matchOffsetDb { 0.0f }, matchWetLevelDb { -100.0f };
    std::atomic<bool> matchCommitPending { false };
    std::atomic<double> matchCommitGain { 1.0 };
};
} // namespace t318
