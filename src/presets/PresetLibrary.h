#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace t318::presets
{
/** Makes sure the Default preset exists in the library root and applies it to the processor. */
void ensureDefaultPreset (const juce::File& presetsFolder, juce::AudioProcessorValueTreeState& treeState,
                          juce::UndoManager& undoManager, juce::AudioProcessor& processor);
} // namespace t318::presets
