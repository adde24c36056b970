#include "processor/PluginProcessor.h"

namespace t318
{
void PluginProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    auto state = treeState.copyState();
    if (auto xml = state.createXml())
        copyXmlToBinary (*xml, destData);
}

void PluginProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (auto xml = getXmlFromBinary (data, sizeInBytes))
        if (xml->getTagName().equalsIgnoreCase ("T318"))
            treeState.replaceState (juce::ValueTree::fromXml (*xml));
}

// Stand-ins until the state module lands.
void PluginProcessor::getPresetState (juce::MemoryBlock& destData) { getStateInformation (destData); }
void PluginProcessor::setExtraValue (const juce::var&, const juce::String&, const juce::Identifier&) {}
juce::var PluginProcessor::getExtraValue (const juce::String&, const juce::Identifier&) const { return "-1"; }
juce::var PluginProcessor::readDefaultPresetExtra (const juce::File&, const juce::String&, const juce::Identifier&) { return "InvalidTree"; }
void PluginProcessor::switchCompareSlot (int) {}
void PluginProcessor::copyToOtherCompareSlot() {}
} // namespace t318
