#pragma once

// The memory a plug-in instance without its editor takes: the growth of the process's resident set while
// a number of instances are made, prepared and run, after a first one has loaded everything shared.

#include "Resident.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>
#include <vector>

namespace memorybench
{
struct InstanceFigures
{
    double residentMiB = 0.0; /**< resident growth per instance */
    double heapMiB = 0.0;     /**< heap growth per instance */
};

/** Prepares an instance as a host does and runs a few blocks of noise through it, so that every buffer it
    touches in use is resident. */
inline void prepareAndRun (juce::AudioProcessor& p, double rate, int block)
{
    p.enableAllBuses();
    p.prepareToPlay (rate, block);
    juce::AudioBuffer<float> buffer (juce::jmax (2, p.getTotalNumInputChannels(), p.getTotalNumOutputChannels()), block);
    juce::MidiBuffer midi;
    juce::Random random (318);
    for (int i = 0; i < 8; ++i)
    {
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            for (int s = 0; s < block; ++s)
                buffer.setSample (ch, s, 0.25f * (random.nextFloat() - 0.5f));
        p.processBlock (buffer, midi);
    }
}

inline InstanceFigures measureInstances (const std::function<std::unique_ptr<juce::AudioProcessor>()>& make, int count, double rate,
                                         int block)
{
    std::vector<std::unique_ptr<juce::AudioProcessor>> instances;
    instances.push_back (make()); // loads the code and everything instances share
    if (instances.back() == nullptr)
        return {};
    prepareAndRun (*instances.back(), rate, block);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (200);

    const auto residentBefore = residentKiB();
    const auto heapBefore = heapBytes();
    for (int i = 0; i < count; ++i)
    {
        instances.push_back (make());
        if (instances.back() == nullptr)
            return {};
        prepareAndRun (*instances.back(), rate, block);
    }
    juce::MessageManager::getInstance()->runDispatchLoopUntil (200);
    InstanceFigures figures;
    figures.residentMiB = mib ((double) (residentKiB() - residentBefore)) / count;
    figures.heapMiB = (double) (heapBytes() - heapBefore) / (1024.0 * 1024.0) / count;
    return figures;
}
} // namespace memorybench
