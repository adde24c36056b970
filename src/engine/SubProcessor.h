#pragma once

#include "engine/CompressorCore.h"
#include "engine/EngineParameters.h"
#include "engine/GainMatch.h"
#include "engine/HeftStage.h"
#include "engine/InputStage.h"
#include "engine/dsp/AlignmentDelay.h"
#include "engine/dsp/GainRamp.h"
#include "engine/dsp/LinearRamp.h"
#include "engine/dsp/MixStage.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>

namespace t318
{
/** The audio engine: parameter copies, the three stages and the block flow around them (trims, fixed
    staging, oversampling, time-aligned dry blend and bypass), all in double precision. */
class SubProcessor : public juce::MultiTimer
{
public:
    SubProcessor();

    /** Allocates everything for the rate, block size and channel count; clears every state. */
    void prepare (double sampleRate, int maxBlock, int numChannels);

    /** Stores a parameter's real value into its copy and routes it to its stage. Any thread. */
    void setParameter (Param p, float value) noexcept;

    /** Runs one block in place; key (N channels, aligned with main) is null when the external key is off. */
    void process (juce::AudioBuffer<double>& main, juce::AudioBuffer<double>* key) noexcept;

    /** The latency in samples: the core's active oversampler plus the input stage's. Any thread. */
    int getLatencySamples() const noexcept;

    /** Completes construction-time set-up. */
    void finishSetUp() {}

    /** Gain-reduction registers (negative dB), consumed by their reader. A: the editor's meter, B: host reporting. */
    void takeGainReductionA (float& left, float& right) noexcept { core.takeGainReductionA (left, right); }
    void takeGainReductionB (float& left, float& right) noexcept { core.takeGainReductionB (left, right); }

    EngineParameterCopies& copies() noexcept { return parameterCopies; }
    const EngineParameterCopies& copies() const noexcept { return parameterCopies; }

    CompressorCore& getCore() noexcept { return core; }
    GainMatch& getGainMatch() noexcept { return gainMatch; }

    void timerCallback (int) override {}

    static constexpr double stagingCut = 0.5011872336272722;    // -6 dB into the stages
    static constexpr double stagingBoost = 1.9952623149688795;  // +6 dB after them

private:
    // Blocks, not AudioBuffer views: a view's destructor frees its (empty) heap block on the audio thread.
    void processChunk (juce::dsp::AudioBlock<double> main, const juce::dsp::AudioBlock<double>* key, int numChannels, int numSamples) noexcept;
    void processWetPath (juce::dsp::AudioBlock<double> main, const juce::dsp::AudioBlock<double>* key, int numChannels, int numSamples) noexcept;
    static double trimGain (float db) noexcept { return db <= -100.0f ? 0.0 : std::pow (10.0, db / 20.0); }

    EngineParameterCopies parameterCopies;
    CompressorCore core;
    InputStage inputStage;
    HeftStage heftStage;

    std::atomic<int> requestedMode { 0 };
    std::atomic<bool> modeChangePending { false };

    dsp::GainRamp trimIn, trimOut;
    dsp::AlignmentDelay blendDelay, bypassDelay, keyDelay;
    dsp::MixStage mixStage;
    juce::AudioBuffer<double> bypassDry, blendDry, work, keyWork;
    dsp::LinearRamp bypassFade;
    GainMatch gainMatch;

    int preparedChannels = 0, preparedBlock = 0;
    bool prepared = false;
};
} // namespace t318
