/*
 * Hands hosts a processor constructed with a hook that ensures the Default preset through the
 * processor's own folder, state and undo manager; createPluginFilter's caller owns the result.
 */
#include "presets/ProcessorFactory.h"

#include "presets/PresetLibrary.h"

namespace t318::presets
{
void installDefaultPreset (PluginProcessor& processor)
{
    ensureDefaultPreset (processor.getPresetsFolder(), processor.getTreeState(), processor.getUndoManager(), processor);
}

std::unique_ptr<PluginProcessor> createProcessor() { return std::make_unique<PluginProcessor> (installDefaultPreset); }
} // namespace t318::presets

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter() { return t318::presets::createProcessor().release(); }
