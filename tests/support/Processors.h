/*
 * Builds plug-in processors for tests, changes their parameters and plays audio through them
 * offline. A processor is first created for a wrapper type, then given its buses, rate and block
 * size. Rendering needs one already prepared for at least the block size used, and carries its
 * state from one call to the next.
 */
#pragma once

#include "engine/SubProcessor.h"
#include "presets/ProcessorFactory.h"
#include "processor/PluginProcessor.h"

#include <memory>

namespace support
{
/** A processor built as the given wrapper would build it. */
inline std::unique_ptr<t318::PluginProcessor>
    makeProcessor (juce::AudioProcessor::WrapperType type = juce::AudioProcessor::wrapperType_Undefined)
{
    juce::PluginHostType::jucePlugInClientCurrentWrapperType = type;
    juce::AudioProcessor::setTypeOfNextNewPlugin (type);
    auto processor = t318::presets::createProcessor();
    // The type is held in a static, so it is reset to keep processors constructed later from
    // picking it up.
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    return processor;
}
} // namespace support

namespace support
{
/** Sets a parameter by its real value, as a host would. */
inline void set (t318::PluginProcessor& p, const juce::String& id, float realValue)
{
    auto* parameter = p.getTreeState().getParameter (id);
    // The host side speaks in 0 to 1, so the real value goes through the parameter's own range
    // first.
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (realValue));
}

/** Renders the main input (and an optional key) through the processor in blocks, in float. */
inline juce::AudioBuffer<float> render (t318::PluginProcessor& p, const juce::AudioBuffer<float>& input, int blockSize,
                                        const juce::AudioBuffer<float>* key = nullptr)
{
    const int total = input.getNumSamples();
    const int mainChannels = input.getNumChannels();
    const int blockChannels = juce::jmax (p.getTotalNumInputChannels(), p.getTotalNumOutputChannels());
    juce::AudioBuffer<float> out (mainChannels, total), block (blockChannels, blockSize);
    juce::MidiBuffer midi;
    for (int start = 0; start < total; start += blockSize)
    {
        const int n = juce::jmin (blockSize, total - start);
        // The last block may be short: 1000 samples in blocks of 512 give 512, then 488. The
        // existing allocation is reused.
        block.setSize (blockChannels, n, false, false, true);
        // Processing is in place, so the previous output would otherwise remain in channels not
        // filled below.
        block.clear();
        for (int ch = 0; ch < mainChannels; ++ch)
            block.copyFrom (ch, 0, input, ch, start, n);
        // Key channels follow the main ones: with stereo main input, they start at channel 2.
        if (key != nullptr)
            for (int ch = 0; ch < key->getNumChannels(); ++ch)
                block.copyFrom (mainChannels + ch, 0, *key, ch, start, n);
        p.processBlock (block, midi);
        for (int ch = 0; ch < mainChannels; ++ch)
            out.copyFrom (ch, start, block, ch, 0, n);
    }
    return out;
}

/** A processor prepared with the given layout, rate and block size. */
inline std::unique_ptr<t318::PluginProcessor> prepared (double rate, int block, int mainChannels = 2, int keyChannels = 2)
{
    auto p = makeProcessor();
    juce::AudioProcessor::BusesLayout layout;
    // Any count other than 1 gives stereo.
    const auto set = [] (int c) { return c == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo(); };
    layout.inputBuses.add (set (mainChannels));
    layout.inputBuses.add (set (keyChannels));
    layout.outputBuses.add (set (mainChannels));
    p->setBusesLayout (layout);
    // prepareToPlay does not store these itself; getSampleRate and getBlockSize read what is set
    // here.
    p->setRateAndBufferSizeDetails (rate, block);
    p->prepareToPlay (rate, block);
    return p;
}
} // namespace support
