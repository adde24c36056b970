#pragma once

#include "processor/PluginProcessor.h"

#include <memory>

namespace support
{
/** A processor built as the given wrapper would build it. */
inline std::unique_ptr<t318::PluginProcessor> makeProcessor (juce::AudioProcessor::WrapperType type = juce::AudioProcessor::wrapperType_Undefined)
{
    juce::PluginHostType::jucePlugInClientCurrentWrapperType = type;
    juce::AudioProcessor::setTypeOfNextNewPlugin (type);
    auto processor = std::make_unique<t318::PluginProcessor>();
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    return processor;
}
} // namespace support
