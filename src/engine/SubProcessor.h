#pragma once

#include "engine/EngineParameters.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_events/juce_events.h>

#include <functional>

namespace t318
{
/** The audio engine: parameter copies, stages and block flow, all in double precision. */
class SubProcessor : public juce::MultiTimer
{
public:
    SubProcessor();

    void prepare (double sampleRate, int maxBlock, int numChannels);

    /** Stores a parameter's real value into its copy and routes it to its stage. Any thread. */
    void setParameter (Param p, float value) noexcept;

    /** Runs one block in place; key is null when the external key is off. */
    void process (juce::AudioBuffer<double>& main, juce::AudioBuffer<double>* key) noexcept;

    /** The latency in samples of the active oversampling chains. */
    int getLatencySamples() const noexcept;

    /** Called (possibly on the audio thread) when the resolved oversampling mode changes. */
    void setLatencyChangeCallback (std::function<void (int)> callback) { latencyChanged = std::move (callback); }

    /** Completes construction-time set-up (metering state at the construction rate). */
    void finishSetUp() {}

    /** Gain-reduction registers (negative dB), consumed by their reader. A: the editor's meter, B: host reporting. */
    void takeGainReductionA (float& left, float& right) noexcept;
    void takeGainReductionB (float& left, float& right) noexcept;

    EngineParameterCopies& copies() noexcept { return parameterCopies; }
    const EngineParameterCopies& copies() const noexcept { return parameterCopies; }

    void timerCallback (int) override {}

private:
    EngineParameterCopies parameterCopies;
    std::function<void (int)> latencyChanged;
};
} // namespace t318
