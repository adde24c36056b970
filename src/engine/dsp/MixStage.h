#pragma once

#include <juce_dsp/juce_dsp.h>

#include <atomic>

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
        mixer.reset();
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
        mixer.setWetMixProportion (wetProportion.load (std::memory_order_relaxed));
        const auto dryBlock = main.getSubsetChannelBlock (0, (size_t) numChannels).getSubBlock (0, (size_t) numSamples);
        juce::dsp::AudioBlock<double> wetBlock (wetSignal.getArrayOfWritePointers(), (size_t) numChannels, (size_t) numSamples);
        mixer.pushDrySamples (dryBlock);
        mixer.mixWetSamples (wetBlock);
        dryBlock.copyFrom (wetBlock);
    }

private:
    juce::dsp::DryWetMixer<double> mixer;
    std::atomic<double> wetProportion { 1.0 };
};
} // namespace t318::dsp
