#include "processor/PluginProcessor.h"

namespace t318
{
juce::String PluginProcessor::getTooltipForParamID (const juce::String&) const { return {}; }
} // namespace t318
