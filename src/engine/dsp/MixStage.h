#pragma once

#include <juce_dsp/juce_dsp.h>

#include <atomic>

namespace t318::dsp
{
/** Dry blend: a linear dry/wet mixer with JUCE's 50 ms volume ramps and its own wet buffer. */
class MixStage
{
public:
    void prepare (const juce::dsp::ProcessSpec& spec)
    {
        wet.setSize ((int) spec.numChannels, (int) spec.maximumBlockSize);
        wet.clear();
        mixer.setMixingRule (juce::dsp::DryWetMixingRule::linear);
        mixer.prepare (spec);
        mixer.reset();
    }

    /** Wet proportion 0..1; any thread. */
    void setWetProportion (double proportion) noexcept
    {
        wetProportion.store (juce::jlimit (0.0, 1.0, proportion), std::memory_order_relaxed);
    }

    /** main holds the delayed dry signal on entry and the blend on exit; wetSignal is the processed block. */
    void process (juce::dsp::AudioBlock<double> main, const juce::AudioBuffer<double>& wetSignal, int numChannels, int numSamples) noexcept
    {
        mixer.setWetMixProportion (wetProportion.load (std::memory_order_relaxed));
        for (int ch = 0; ch < numChannels; ++ch)
            wet.copyFrom (ch, 0, wetSignal, ch, 0, numSamples);

        const auto dryBlock = main.getSubsetChannelBlock (0, (size_t) numChannels).getSubBlock (0, (size_t) numSamples);
        juce::dsp::AudioBlock<double> wetBlock (wet.getArrayOfWritePointers(), (size_t) numChannels, (size_t) numSamples);
        mixer.pushDrySamples (dryBlock);
        mixer.mixWetSamples (wetBlock);
        dryBlock.copyFrom (wetBlock);
    }

private:
    juce::AudioBuffer<double> wet;
    juce::dsp::DryWetMixer<double> mixer;
    std::atomic<double> wetProportion { 1.0 };
};
} // namespace t318::dsp
