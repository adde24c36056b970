#pragma once

#include "engine/CompressorCore.h"
#include "engine/EngineParameters.h"
#include "engine/GainMatch.h"
#include "engine/HeftStage.h"
#include "engine/InputStage.h"
#include "engine/LevelMetering.h"
#include "engine/dsp/AlignmentDelay.h"
#include "engine/dsp/Conversions.h"
#include "engine/dsp/GainRamp.h"
#include "engine/dsp/LinearRamp.h"
#include "engine/dsp/MixStage.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <functional>

namespace t318
{
/** The audio engine: parameter copies, the three stages and the whole block flow around them (metering,
    gain match, trims, fixed staging, oversampling, time-aligned dry blend and bypass), all in double
    precision whatever the host's precision. */
class SubProcessor
{
public:
    SubProcessor();

    /** Allocates everything for the rate, block size (up to maxPieceSamples) and channel count; clears every state. */
    void prepare (double sampleRate, int maxBlock, int numChannels);

    /** Stores a parameter's real value into its copy and routes it to its stage. Any thread. */
    void setParameter (Param p, float value) noexcept;

    /** Runs one host block in place, of any length (prepared-size pieces inside): input metering, the
        gain-match dry level, the block flow and output metering. sidechain is the host's sidechain bus
        (or null); it keys the compressor only while the external key is on, a mono key feeding every
        channel. A block of no samples snaps the meters. */
    void process (juce::AudioBuffer<float>& main, const juce::AudioBuffer<float>* sidechain) noexcept;
    void process (juce::AudioBuffer<double>& main, const juce::AudioBuffer<double>* sidechain) noexcept;

    /** Host bypass: the block delayed by the latency; nothing else runs, nothing is measured. */
    void processBypassed (juce::AudioBuffer<float>& main) noexcept;
    void processBypassed (juce::AudioBuffer<double>& main) noexcept;

    /** The latency in samples: the core's active oversampler plus the input stage's. Any thread. */
    int getLatencySamples() const noexcept;

    /** Gain-reduction registers (negative dB), consumed by their reader. A: the editor's meter, B: host reporting. */
    void takeGainReductionA (float& left, float& right) noexcept { core.takeGainReductionA (left, right); }
    void takeGainReductionB (float& left, float& right) noexcept { core.takeGainReductionB (left, right); }

    EngineParameterCopies& copies() noexcept { return parameterCopies; }
    const EngineParameterCopies& copies() const noexcept { return parameterCopies; }

    CompressorCore& getCore() noexcept { return core; }
    GainMatch& getGainMatch() noexcept { return gainMatch; }
    LevelMetering& getMeters() noexcept { return meters; }

    static constexpr double stagingCut = 0.5011872336272722;   // -6 dB into the stages
    static constexpr double stagingBoost = 1.9952623149688795; // +6 dB after them
    static constexpr double bypassFadeSeconds = 0.015;
    static constexpr float trimOffDb = -100.0f;  /**< a trim at or below this mutes */
    static constexpr int maxPieceSamples = 1024; /**< longer host blocks run in pieces of this length */

private:
    /** What a parameter's value does in the stages, by Param (T318_PARAMETERS' route column); null for the
        settings read once per block from their copies. */
    using Route = void (*) (SubProcessor&, float);
    static const Route routes[];

    template <typename Sample>
    void processHostBlock (juce::AudioBuffer<Sample>& main, const juce::AudioBuffer<Sample>* sidechain) noexcept;
    template <typename Sample>
    void processHostBypassed (juce::AudioBuffer<Sample>& main) noexcept;

    /** The one split of a host block: pieces of the prepared size at most, since every buffer and stage
        was sized in prepare and never grows on the audio thread. */
    template <typename Body>
    void forEachPiece (int numSamples, Body&& body) const noexcept
    {
        for (int start = 0; start < numSamples; start += preparedBlock)
            body (start, juce::jmin (preparedBlock, numSamples - start));
    }
    // Blocks, not AudioBuffer views: a view's destructor frees its (empty) heap block on the audio thread.
    void processPiece (juce::dsp::AudioBlock<double> main, const juce::dsp::AudioBlock<double>* key, int numChannels,
                       int numSamples) noexcept;
    void processWetPath (juce::dsp::AudioBlock<double> main, const juce::dsp::AudioBlock<double>* key, int numChannels,
                         int numSamples) noexcept;
    static double trimGain (float db) noexcept { return db <= trimOffDb ? 0.0 : dsp::dbToGain (db); }

    EngineParameterCopies parameterCopies;
    CompressorCore core;
    InputStage inputStage;
    HeftStage heftStage;

    std::atomic<int> requestedMode { 0 };
    std::atomic<bool> modeChangePending { false };

    dsp::GainRamp trimIn, trimOut;
    dsp::AlignmentDelay blendDelay, bypassDelay, keyDelay, hostBypassDelay;
    dsp::MixStage mixStage;
    juce::AudioBuffer<double> hostMain, hostKey, bypassDry, blendDry, work, keyWork;
    dsp::LinearRamp bypassFade;
    LevelMetering meters;
    GainMatch gainMatch;

    int preparedChannels = 0, preparedBlock = 0;
    bool prepared = false;
};
} // namespace t318
