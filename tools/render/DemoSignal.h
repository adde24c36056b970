#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <memory>

namespace t318::render
{
/** Names of the synthetic signals the renderer can make, for the usage text. */
juce::StringArray syntheticSignalNames();

/** A named synthetic signal, stereo, made block by block as the render reads it, so that a long one
    takes no more memory than a short one. "demo": drum-like hits over a bass line and a sustained chord. */
class SyntheticSignal
{
public:
    /** The signal of that name, or null when there is none. */
    static std::unique_ptr<SyntheticSignal> create (const juce::String& name, double sampleRate, double seconds);
    virtual ~SyntheticSignal() = default;

    juce::int64 getLengthInSamples() const noexcept { return length; }

    /** The next numSamples samples of channels 0 and 1 of out, from sample 0 of out. */
    void generate (juce::AudioBuffer<float>& out, int numSamples)
    {
        for (int i = 0; i < numSamples; ++i, ++position)
        {
            const auto [left, right] = sampleAt (position);
            out.setSample (0, i, left);
            out.setSample (1, i, right);
        }
    }

protected:
    SyntheticSignal (double sampleRate, juce::int64 numSamples) : fs (sampleRate), length (numSamples) {}

    /** Sample i of each channel; called for i = 0, 1, 2, … in turn. */
    virtual std::pair<float, float> sampleAt (juce::int64 i) = 0;

    const double fs;

private:
    const juce::int64 length;
    juce::int64 position = 0;
};
} // namespace t318::render
