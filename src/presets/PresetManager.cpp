/*
 * Keeps the browser's list and the link between a preset file and the plug-in state. Loading
 * checks a file before handing its bytes to the processor; saving writes a changed copy of the
 * state and updates the live state only after the write succeeds. Both end in
 * setCurrentPresetFile, which records the name, clears the modified marker and starts a one-second
 * hold. While that hold runs, the timer doubles as the record that the change watch still has to
 * be restarted, so the destructor finishes the job if needed.
 */
#include "presets/PresetManager.h"

#include "presets/PresetLibrary.h"
#include "processor/ParameterIDs.h"
#include "processor/PluginProcessor.h"
#include "processor/SafeFile.h"
#include "processor/StateTree.h"

namespace t318::presets
{
namespace
{
const juce::Identifier& extraType = stateTree::extraType;

/** getExtraValue's marker for a value the state does not hold. */
juce::String storedText (const juce::var& value)
{
    // "-1" becomes an empty string, so callers can test a missing name or description with
    // isNotEmpty.
    const auto text = value.toString();
    return text == "-1" ? juce::String() : text;
}
} // namespace

PresetManager::PresetManager (PluginProcessor& p) : processor (p), presetsFolder (p.getPresetsFolder())
{
    if (! presetsFolder.isDirectory())
        presetsFolder.createDirectory();

    showFolder (presetsFolder);

    processor.setRedDotShown (processor.getExtraValue (ids::redDotState, extraType).toString().getIntValue() == 1);
    // Taken from the name in the state, without checking that the file exists.
    currentPresetPath = getCurrentPresetFile().getFullPathName();
    startTimer (1000);
}

PresetManager::~PresetManager()
{
    // Closing the window inside the one-second hold must not leave the change watch stopped for good.
    if (isTimerRunning())
    {
        stopTimer();
        processor.startModifiedWatch();
    }
}

//==============================================================================
void PresetManager::showFolder (const juce::File& folder)
{
    favouritesView = false;
    listFolder = folder;
    favourites.reload();
    rows = listFolderPresets (folder);
    selectedRow = -1;
}

void PresetManager::showFavourites()
{
    favouritesView = true;
    favourites.reload();
    rows = favourites.listExisting();
    selectedRow = -1;
}

void PresetManager::refreshList()
{
    // A copy, because rows is replaced before the selection is looked up again. With nothing
    // selected this is a default File, which matches no listed preset and leaves selectedRow at
    // -1.
    const auto selected = selectedRow >= 0 ? rows[selectedRow] : juce::File();
    favourites.reload();
    rows = favouritesView ? favourites.listExisting() : listFolderPresets (listFolder);
    selectFile (selected);
}

juce::File PresetManager::nearestExistingListFolder() const
{
    // Climbs one parent at a time and stops at the library root, which is not a child of itself.
    // If the list showed A/B/C and B has gone, C and B fail the test and A is returned. A folder
    // outside the library gives the root.
    auto folder = listFolder;
    while (! folder.isDirectory() && folder.isAChildOf (presetsFolder))
        folder = folder.getParentDirectory();
    return folder.isDirectory() && (folder == presetsFolder || folder.isAChildOf (presetsFolder)) ? folder : presetsFolder;
}

void PresetManager::selectFile (const juce::File& file)
{
    selectedRow = -1;
    for (int i = 0; i < rows.size(); ++i)
    {
        // Compares path strings, since File's own equality ignores case on some platforms.
        if (rows.getReference (i).getFullPathName() == file.getFullPathName())
        {
            selectedRow = i;
            break;
        }
    }
}

juce::File PresetManager::getSelectedPreset() const
{
    const auto file = getSelectedRowFile();
    return file.existsAsFile() ? file : juce::File();
}

juce::File PresetManager::getSelectedRowFile() const
{
    return selectedRow >= 0 && selectedRow < rows.size() ? rows[selectedRow] : juce::File();
}

//==============================================================================
bool PresetManager::loadPresetFile (const juce::File& file)
{
    // Checked before the state is touched, so a foreign file never becomes the "current preset".
    juce::MemoryBlock data;
    if (! readPresetData (file, data))
        return false;

    // Parsed only to validate it; the processor receives the original bytes.
    const auto xml = stateTree::fromBlock (data.getData(), data.getSize());
    if (xml == nullptr || ! stateTree::hasStateRoot (*xml))
        return false;

    processor.setStateInformation (data.getData(), (int) data.getSize());
    // Must follow setStateInformation: the name and marker set here replace whatever the loaded
    // state carried, so the name matches where the file lies now.
    setCurrentPresetFile (file, true);
    return true;
}

bool PresetManager::writeStateInto (const juce::File& file, const std::optional<juce::String>& description)
{
    // The file carries its own name, a cleared marker and the new description; the live state takes
    // them only once the file is written, so a failed save changes nothing.
    auto state = processor.getTreeState().copyState();
    stateTree::setExtra (state, relativePresetName (file, presetsFolder), ids::presetName, extraType, nullptr);
    stateTree::setExtra (state, 0, ids::redDotState, extraType, nullptr);
    if (description.has_value())
        stateTree::setExtra (state, *description, ids::presetNote, extraType, nullptr);

    if (! writePresetData (file, stateTree::toBlockWithoutMeter (state)))
        return false;

    if (description.has_value())
        processor.setExtraValue (*description, ids::presetNote, extraType);
    setCurrentPresetFile (file, true);
    return true;
}

OperationResult PresetManager::writePresetFile (const juce::File& file, const std::optional<juce::String>& description)
{
    if (! writeStateInto (file, description))
        return OperationResult::messageBox ("Error whilst saving", "Couldn't overwrite the selected preset!");

    // refreshList restores the earlier selection, so selectFile has to come after it. A file
    // written outside the listed folder matches no row and leaves nothing selected.
    refreshList();
    selectFile (file);
    OperationResult result;
    result.closeBrowser = true;
    return result;
}

bool PresetManager::writeNewPresetFile (const juce::File& file, const std::optional<juce::String>& description)
{
    if (! writeStateInto (file, description))
        return false;

    refreshList();
    selectFile (file);
    return true;
}

void PresetManager::setCurrentPresetFile (const juce::File& file, bool raiseLoadedFlag)
{
    processor.setExtraValue (relativePresetName (file, presetsFolder), ids::presetName, extraType);
    if (raiseLoadedFlag)
        presetLoadedFlag = 1;
    clearModifiedMarker();
    currentPresetPath = file.getFullPathName();
}

void PresetManager::clearModifiedMarker()
{
    // The marker is cleared in the state as well as on screen, because the constructor reads it
    // back from there. Calling startTimer again restarts the countdown: after clears at 0 s and
    // 0.6 s, the watch resumes at 1.6 s.
    processor.setExtraValue (0, ids::redDotState, extraType);
    processor.setRedDotShown (false);
    processor.stopModifiedWatch();
    startTimer (1000);
    processor.clearPresetModified();
}

void PresetManager::timerCallback()
{
    // Makes the timer fire once, and tells the destructor that no restart is owed.
    stopTimer();
    processor.startModifiedWatch();
}

void PresetManager::followMove (const juce::File& oldLocation, const juce::File& newLocation)
{
    // Works for a moved preset and for a moved folder above it. When A becomes B, a current preset
    // at A/Bass keeps its relative part and is recorded under B. setCurrentPresetFile is not used,
    // as it would clear the modified marker.
    const auto current = getCurrentPresetFile();
    juce::File moved;
    if (current == oldLocation)
        moved = newLocation;
    else if (current.isAChildOf (oldLocation))
        moved = safeFile::descendantOf (newLocation, current.getRelativePathFrom (oldLocation));
    else
        return;

    processor.setExtraValue (relativePresetName (moved, presetsFolder), ids::presetName, extraType);
    currentPresetPath = moved.getFullPathName();
}

juce::File PresetManager::getCurrentPresetFile() const
{
    return presetFileForName (storedText (processor.getExtraValue (ids::presetName, extraType)), presetsFolder);
}

juce::String PresetManager::getCurrentPresetLeafName() const
{
    return leafOfPresetName (storedText (processor.getExtraValue (ids::presetName, extraType)));
}

juce::String PresetManager::getCurrentDescription() const { return storedText (processor.getExtraValue (ids::presetNote, extraType)); }

OperationResult PresetManager::runPendingOverwrite()
{
    // The member is emptied before the action runs, so an overwrite runs at most once and the
    // action may set a new one without it being wiped afterwards.
    if (auto action = std::exchange (pendingOverwrite, nullptr))
        return action();
    return {};
}
} // namespace t318::presets
