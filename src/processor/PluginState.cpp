#include "processor/PluginProcessor.h"

#include "processor/FolderWalk.h"
#include "processor/Locations.h"
#include "processor/ParameterIDs.h"
#include "processor/SafeFile.h"
#include "processor/SafeXml.h"
#include "processor/StateTree.h"

#include <cmath>
#include <limits>

namespace t318
{
namespace
{
using stateTree::idProperty;
using stateTree::paramType;
using stateTree::valueProperty;
const juce::Identifier& stateType = stateTree::rootType;
const juce::String invalidTree { PluginProcessor::missingDefaultExtra };

/** fromXml keeps a repeated attribute twice; a restore would read the first and the next save write
        the last. Only the first is kept, as every reader of the XML sees it. */
juce::ValueTree withoutRepeatedProperties (const juce::ValueTree& tree)
{
    juce::ValueTree clean (tree.getType());
    for (int i = 0; i < tree.getNumProperties(); ++i)
    {
        const auto name = tree.getPropertyName (i);
        if (! clean.hasProperty (name))
            clean.setProperty (name, tree[name], nullptr);
    }
    for (const auto& child : tree)
        clean.appendChild (withoutRepeatedProperties (child), nullptr);
    return clean;
}

/** Older states stored noise as an on/off switch; on becomes FULL. */
void upgradeLegacyNoise (juce::ValueTree& state)
{
    auto legacy = state.getChildWithProperty (idProperty, ids::legacyNoise);
    if (! legacy.isValid())
        return;

    const auto wasOn = static_cast<double> (legacy[valueProperty]) > 0.5;
    for (int i = state.getNumChildren(); --i >= 0;) // one pass: a state may hold many copies
        if (state.getChild (i)[idProperty] == juce::var (ids::legacyNoise))
            state.removeChild (i, nullptr);

    const auto noiseValue = wasOn ? 2.0 : 0.0;
    auto noise = state.getChildWithProperty (idProperty, ids::noise);
    if (noise.isValid())
        noise.setProperty (valueProperty, noiseValue, nullptr);
    else
        state.appendChild (juce::ValueTree (paramType, { { idProperty, ids::noise }, { valueProperty, noiseValue } }), nullptr);
}
} // namespace

//==============================================================================
void PluginProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    auto state = treeState.copyState();
    state.setProperty (ids::ioMeterModeInst, ioMeterMode.load(), nullptr);
    state.setProperty (ids::vuSpeedInst, vuSpeed.load(), nullptr);
    destData = stateTree::toBlockWithoutMeter (state);
}

void PluginProcessor::getPresetState (juce::MemoryBlock& destData) { destData = stateTree::toBlockWithoutMeter (treeState.copyState()); }

void PluginProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // A block past the reader's size cap is refused before it is looked at.
    if (data == nullptr || sizeInBytes <= 0 || static_cast<size_t> (sizeInBytes) > safeXml::Limits().maxBytes + 9)
        return;

    // The block reader drops text content, which a ValueTree cannot hold.
    auto xml = stateTree::fromBlock (data, static_cast<size_t> (sizeInBytes));
    if (xml == nullptr || ! stateTree::hasStateRoot (*xml))
        return;

    // Rebuilt under the canonical type, so a lower-case root never travels on into the next save.
    juce::ValueTree newState (stateType);
    newState.copyPropertiesAndChildrenFrom (withoutRepeatedProperties (juce::ValueTree::fromXml (*xml)), nullptr);

    if (newState.hasProperty (ids::ioMeterModeInst))
    {
        ioMeterMode = static_cast<int> (newState[ids::ioMeterModeInst]) == 2 ? 2 : 1;
        newState.removeProperty (ids::ioMeterModeInst, nullptr);
    }

    if (newState.hasProperty (ids::vuSpeedInst))
    {
        const auto speed = static_cast<int> (newState[ids::vuSpeedInst]);
        vuSpeed = (speed >= -100 && speed <= 100) ? speed : 0;
        newState.removeProperty (ids::vuSpeedInst, nullptr);
    }

    upgradeLegacyNoise (newState);

    {
        const auto saved = stateTree::getExtra (newState, ids::version).toString();
        const juce::SpinLock::ScopedLockType lock (savedWithVersionLock);
        savedWithVersion = saved == "-1" ? juce::String() : saved;
    }

    // A parameter the state does not mention takes its default (the value tree state would keep
    // the current value), and a value that is no finite number must never reach the engine.
    for (const auto& id : parameterIDs)
    {
        auto* parameter = treeState.getParameter (id);
        if (parameter == nullptr || id == ids::gainReduction)
            continue;

        const auto defaultValue = parameter->convertFrom0to1 (parameter->getDefaultValue());
        if (! newState.getChildWithProperty (idProperty, id).isValid())
            newState.appendChild (juce::ValueTree (paramType, { { idProperty, id }, { valueProperty, defaultValue } }), nullptr);
    }

    // The value tree state takes every child that names a parameter, of any type and each of a repeated
    // id in turn (the last one wins): none of them may hand it a value that is no finite number.
    for (auto child : newState)
    {
        auto* parameter = treeState.getParameter (child[idProperty].toString());
        if (parameter != nullptr && child.hasProperty (valueProperty) && ! std::isfinite (static_cast<float> (child[valueProperty])))
            child.setProperty (valueProperty, parameter->convertFrom0to1 (parameter->getDefaultValue()), nullptr);
    }

    treeState.replaceState (newState); // takes the value tree state's lock, clears the undo history
}

juce::String PluginProcessor::getSavedWithVersion() const
{
    const juce::SpinLock::ScopedLockType lock (savedWithVersionLock);
    return savedWithVersion;
}

//==============================================================================
void PluginProcessor::setExtraValue (const juce::var& value, const juce::String& id, const juce::Identifier& type, bool undoable)
{
    stateTree::setExtra (treeState.state, value, id, type, undoable ? &undoManager : nullptr);
}

juce::var PluginProcessor::getExtraValue (const juce::String& id, const juce::Identifier& type) const
{
    return stateTree::getExtra (treeState.state, id, type);
}

juce::File PluginProcessor::findDefaultPreset (const juce::File& presetsFolder)
{
    // The library keeps Default in its root: a stat rather than a listing, for the editor's twice-a-second
    // check. Only without it are the sub-folders searched (never through a linked folder).
    if (const auto usual = presetsFolder.getChildFile (locations::defaultPresetName + locations::presetExtension);
        safeFile::isRegularFile (usual))
        return usual;

    // In the root only the reserved name counts: a "default" of another case there is an ordinary preset.
    juce::File found;
    folderWalk::walk (presetsFolder, [&found, &presetsFolder] (const folderWalk::Entry& entry) {
        if (found == juce::File() && entry.isFile() && locations::hasDefaultPresetFileName (entry.file)
            && entry.file.getParentDirectory() != presetsFolder)
            found = entry.file;
    });
    return found;
}

juce::var PluginProcessor::readDefaultPresetExtra (const juce::File& presetsFolder, const juce::String& id, const juce::Identifier& type)
{
    const auto file = findDefaultPreset (presetsFolder);
    if (file == juce::File())
        return invalidTree;

    juce::MemoryBlock block;
    if (safeFile::read (file, safeXml::Limits().maxBytes, block) != safeFile::ReadResult::ok)
        return invalidTree;

    const auto xml = stateTree::fromBlock (block.getData(), block.getSize());
    if (xml == nullptr || ! stateTree::hasStateRoot (*xml))
        return invalidTree;
    return stateTree::readSecondAttribute (*xml, id, type).value_or (invalidTree);
}

//==============================================================================
void PluginProcessor::switchCompareSlot (int n)
{
    if (n != 0 && n != 1)
        return;

    // Slot k's saved settings live in abSlots[1 - k]: save the slot being left, restore the one entered.
    abActiveSlot = n;
    getPresetState (abSlots[n]);
    const auto& entered = abSlots[1 - n];
    setStateInformation (entered.getData(), static_cast<int> (entered.getSize()));
}

void PluginProcessor::copyToOtherCompareSlot() { getPresetState (abSlots[abActiveSlot]); }
} // namespace t318
