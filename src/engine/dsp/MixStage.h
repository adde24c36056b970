#pragma once

#include <juce_dsp/juce_dsp.h>

#include <atomic>
#include <cmath>

namespace t318::dsp
{
/** Dry blend: a linear dry/wet mixer with JUCE's 50 ms volume ramps. */
class MixStage
{
public:
    void prepare (const juce::dsp::ProcessSpec& spec)
    {
        mixer.setMixingRule (juce::dsp::DryWetMixingRule::linear);
        mixer.prepare (spec);
        mixer.reset(); // the volumes stand at the mixer's proportion, without a ramp
        rampSamples = (int) std::ceil (rampSeconds * spec.sampleRate) + 1;
        samplesSinceChange = rampSamples;
    }

    /** Wet proportion 0..1; any thread. */
    void setWetProportion (double proportion) noexcept
    {
        wetProportion.store (juce::jlimit (0.0, 1.0, proportion), std::memory_order_relaxed);
    }

    /** main holds the delayed dry signal on entry and the blend on exit; wetSignal is the processed block,
        mixed in place (it holds the blend too afterwards). */
    void process (juce::dsp::AudioBlock<double> main, juce::AudioBuffer<double>& wetSignal, int numChannels, int numSamples) noexcept
    {
        const double proportion = wetProportion.load (std::memory_order_relaxed);
        if (proportion != mixerProportion)
        {
            mixerProportion = proportion;
            samplesSinceChange = 0;
        }
        const auto dryBlock = main.getSubsetChannelBlock (0, (size_t) numChannels).getSubBlock (0, (size_t) numSamples);
        juce::dsp::AudioBlock<double> wetBlock (wetSignal.getArrayOfWritePointers(), (size_t) numChannels, (size_t) numSamples);

        // All wet with the ramps run out, the mixer would give the wet signal times one plus none of the dry.
        if (proportion == 1.0 && samplesSinceChange >= rampSamples)
        {
            dryBlock.copyFrom (wetBlock);
            return;
        }
        mixer.setWetMixProportion (proportion);
        mixer.pushDrySamples (dryBlock);
        mixer.mixWetSamples (wetBlock);
        dryBlock.copyFrom (wetBlock);
        samplesSinceChange = juce::jmin (rampSamples, samplesSinceChange + numSamples);
    }

private:
    static constexpr double rampSeconds = 0.05; // the mixer's own volume ramps

    juce::dsp::DryWetMixer<double> mixer;
    std::atomic<double> wetProportion { 1.0 };
    double mixerProportion = 1.0; /**< the proportion last given to the mixer (its own to begin with) */
    int rampSamples = 0, samplesSinceChange = 0;
};
} // namespace t318::dsp
