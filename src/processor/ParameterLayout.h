#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace t318::parameters
{
/** Whether the wrapper shows the host's gain-reduction meter, and so has the Gain Reduction parameter. */
bool hasHostMeter (juce::AudioProcessor::WrapperType type) noexcept;

/** The host parameters in host order, built from T318_PARAMETERS with their ranges, defaults and value
    texts; each one's ID is appended to idsInHostOrder. */
juce::AudioProcessorValueTreeState::ParameterLayout createLayout (bool withHostMeter, juce::StringArray& idsInHostOrder);
} // namespace t318::parameters
