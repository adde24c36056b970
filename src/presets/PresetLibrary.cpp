#include "presets/PresetLibrary.h"

namespace t318::presets
{
void ensureDefaultPreset (const juce::File&, juce::AudioProcessorValueTreeState&, juce::UndoManager&, juce::AudioProcessor&)
{
    // The preset library lands with its own change; until then a new instance keeps the factory values.
}
} // namespace t318::presets
