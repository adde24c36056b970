/*
 * Finds the help text for a parameter ID or help key: a loaded preset's own note wins, otherwise
 * the current settings are gathered for helpTexts::textFor to choose by.
 */
#include "processor/PluginProcessor.h"

#include "processor/HelpTexts.h"
#include "processor/ParameterIDs.h"
#include "processor/StateTree.h"

namespace t318
{
juce::String PluginProcessor::getTooltipForParamID (const juce::String& paramID) const
{
    if (paramID == helpKeys::preset)
    {
        const auto note = getExtraValue (ids::presetNote, stateTree::extraType).toString();
        if (note.isNotEmpty() && note != "-1")
            return note;
    }

    const auto valueOf = [this] (const juce::String& id) {
        // Help keys that name no parameter have no raw value; they read as 0.
        const auto* raw = treeState.getRawParameterValue (id);
        return raw != nullptr ? raw->load() : 0.0f;
    };
    helpTexts::Settings settings;
    settings.value = valueOf (paramID);
    settings.externalKey = valueOf (ids::sidechainExternal) > 0.5f;
    settings.feedForward = valueOf (ids::sidechainMode) < 0.5f;
    settings.meterMode = ioMeterMode.load();
    return helpTexts::textFor (paramID, settings);
}
} // namespace t318
