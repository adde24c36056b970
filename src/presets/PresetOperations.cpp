#include "presets/PresetOperations.h"

#include "presets/PresetLibrary.h"
#include "presets/Trash.h"
#include "processor/ParameterIDs.h"
#include "processor/PluginProcessor.h"
#include "processor/StateTree.h"

namespace t318::presets
{
namespace
{
const juce::Identifier& extraType = stateTree::extraType;

juce::File presetIn (const juce::File& folder, const juce::String& name)
{
    // Appended, not swapped in: a name such as "Snare.v2" keeps its dot.
    return folder.getChildFile (name + presetExtension);
}

bool isSameEntry (const juce::File& a, const juce::File& b)
{
    const auto id = a.getFileIdentifier();
    return id != 0 && id == b.getFileIdentifier();
}

/** Renames without ever replacing another file; a change of case alone works on volumes that ignore case too. */
bool renameEntry (const juce::File& from, const juce::File& to)
{
    if (from.getFullPathName() == to.getFullPathName())
        return true;

    if (to.exists())
    {
        if (! isSameEntry (from, to))
            return false;

        // The same entry under another case: moveFileTo would delete it first, so go through a free name.
        const auto step = from.getSiblingFile (".rename-" + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()));
        if (! from.moveFileTo (step))
            return false;
        if (step.moveFileTo (to))
            return true;
        step.moveFileTo (from);
        return false;
    }
    return from.moveFileTo (to);
}

bool isInsideLibrary (const juce::File& folder, const juce::File& presetsFolder)
{
    return folder.isDirectory() && folder.isAChildOf (presetsFolder);
}

OperationResult showingFolder (PresetManager& manager, const juce::File& folder)
{
    manager.showFolder (folder);
    OperationResult result;
    result.folderToSelect = folder;
    return result;
}

OperationResult withMessage (OperationResult result, const juce::String& title, const juce::String& text)
{
    result.kind = OperationResult::Kind::messageBox;
    result.title = title;
    result.text = text;
    return result;
}

juce::Array<juce::File> filesOf (const juce::StringArray& paths)
{
    juce::Array<juce::File> files;
    for (const auto& path : paths)
        files.add (juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File());
    return files;
}

bool isDroppablePreset (const juce::File& file, const juce::File& presetsFolder)
{
    return file.existsAsFile() && file.hasFileExtension (presetExtension) && ! isDefaultPreset (file, presetsFolder);
}
} // namespace

//==============================================================================
OperationResult savePreset (PresetManager& manager, const juce::File& selectedPreset, const juce::File& listFolder)
{
    if (selectedPreset.existsAsFile())
        return OperationResult::confirm ("Overwrite the preset '" + selectedPreset.getFileNameWithoutExtension() + "'?",
                                         [&manager, selectedPreset] { return overwriteSelected (manager, selectedPreset); });

    const auto name = manager.getCurrentPresetLeafName();
    if (name.isNotEmpty() && listFolder.isDirectory())
    {
        manager.setFolderSavePending (true);
        return OperationResult::askName (name, manager.getCurrentDescription());
    }
    return OperationResult::notice ("Pick a preset to save!");
}

OperationResult overwriteSelected (PresetManager& manager, const juce::File& selectedPreset)
{
    if (manager.hasPendingOverwrite())
        return manager.runPendingOverwrite();
    if (selectedPreset.existsAsFile())
        return manager.writePresetFile (selectedPreset);
    return {};
}

OperationResult commitFolderSaveWithConfirm (PresetManager& manager, const juce::File& folder, const juce::String& name,
                                             const std::optional<juce::String>& description)
{
    if (! folder.isDirectory())
        return OperationResult::messageBox ("Save Preset", "Destination folder is invalid.");

    const auto n = sanitisePresetName (name);
    if (n.isEmpty())
        return OperationResult::messageBox ("Save Preset", "Please enter a name.");

    const auto target = presetIn (folder, n);
    if (! target.exists() || target.isDirectory())
        return manager.writePresetFile (target, description);

    manager.setPendingOverwrite ([&manager, target, description] { return manager.writePresetFile (target, description); });
    return OperationResult::confirm ("Overwrite the preset '" + n + "'?", [&manager] { return manager.runPendingOverwrite(); });
}

OperationResult saveAs (PresetManager& manager, const juce::File& folder, const juce::String& name, const juce::String& description)
{
    if (manager.takeFolderSavePending())
        return commitFolderSaveWithConfirm (manager, folder, name, description);

    if (! folder.isDirectory())
        return OperationResult::messageBox ("Save Preset", "Destination folder is invalid.");

    const auto n = sanitisePresetName (name);
    if (n.isEmpty())
        return OperationResult::messageBox ("Save Preset", "Please enter a name.");

    auto target = presetIn (folder, n);
    if (target.exists())
        target = folder.getNonexistentChildFile (n, presetExtension, true);

    if (! manager.writeNewPresetFile (target, description))
        return OperationResult::messageBox ("Save Preset", "Couldn't write the preset file.");

    OperationResult result;
    result.closeBrowser = true;
    return result;
}

//==============================================================================
OperationResult beginRename (PresetManager& manager, const juce::File& selectedPreset, const juce::File& listFolder)
{
    if (selectedPreset.existsAsFile())
    {
        if (isDefaultPreset (selectedPreset, manager.getPresetsFolder()))
            return OperationResult::notice ("Cannot rename the Default Preset!");
        return OperationResult::askName (selectedPreset.getFileNameWithoutExtension(), readPresetDescription (selectedPreset));
    }

    if (isInsideLibrary (listFolder, manager.getPresetsFolder()))
        return OperationResult::askName (listFolder.getFileName(), {});
    return {};
}

OperationResult renamePreset (PresetManager& manager, const juce::File& preset, const juce::String& name, const juce::String& description)
{
    auto& processor = manager.getProcessor();

    if (isDefaultPreset (preset, manager.getPresetsFolder()))
    {
        if (description != readPresetDescription (preset))
        {
            writePresetDescription (preset, description);
            if (manager.getCurrentPresetLeafName().equalsIgnoreCase (preset.getFileNameWithoutExtension()))
                processor.setExtraValue (description, ids::presetNote, extraType);
        }
        return {};
    }

    const auto n = sanitisePresetName (name);
    if (n.isEmpty())
        return {};

    const auto newFile = presetIn (preset.getParentDirectory(), n);
    if (newFile.getFullPathName() != preset.getFullPathName() && newFile.exists() && ! isSameEntry (preset, newFile))
        return OperationResult::messageBox ("Rename Preset", "A file with that name already exists.");

    const bool wasCurrent = manager.getCurrentPresetFile().getFullPathName() == preset.getFullPathName();

    if (! preset.existsAsFile() || ! renameEntry (preset, newFile))
        return OperationResult::messageBox ("Rename Preset", "Could not rename preset.");

    if (description != readPresetDescription (newFile))
        writePresetDescription (newFile, description);

    manager.getFavourites().followMove (preset, newFile);
    manager.refreshList();

    if (wasCurrent)
    {
        manager.setCurrentPresetFile (newFile, true);
        processor.setExtraValue (description, ids::presetNote, extraType);
    }

    manager.selectFile (newFile);
    return {};
}

OperationResult renameFolder (PresetManager& manager, const juce::File& folder, const juce::String& name)
{
    if (! isInsideLibrary (folder, manager.getPresetsFolder()))
        return {};

    const auto n = sanitisePresetName (name);
    if (n.isEmpty())
        return {};

    const auto newFolder = folder.getParentDirectory().getChildFile (n);
    if (newFolder.getFullPathName() != folder.getFullPathName() && newFolder.exists() && ! isSameEntry (folder, newFolder))
        return OperationResult::messageBox ("Rename Folder", "A folder with that name already exists.");

    if (! renameEntry (folder, newFolder))
        return OperationResult::messageBox ("Rename Folder", "Could not rename folder.");

    manager.getFavourites().followMove (folder, newFolder);
    manager.followMove (folder, newFolder);
    return showingFolder (manager, newFolder);
}

//==============================================================================
OperationResult askDelete (PresetManager& manager, const juce::File& selectedPreset, const juce::File& listFolder)
{
    if (selectedPreset.existsAsFile())
    {
        if (isDefaultPreset (selectedPreset, manager.getPresetsFolder()))
            return OperationResult::notice ("Cannot delete the Default Preset!");
        return OperationResult::confirm ("Delete preset '" + selectedPreset.getFileNameWithoutExtension() + "'?",
                                         [&manager, selectedPreset] { return deletePreset (manager, selectedPreset); });
    }

    if (! isInsideLibrary (listFolder, manager.getPresetsFolder()))
        return {};

    const bool empty = listFolder.findChildFiles (juce::File::findFilesAndDirectories, true, "*", juce::File::FollowSymlinks::no).isEmpty();
    const auto text = "Delete folder '" + listFolder.getFileName() + (empty ? "'?" : "'? \r It is not empty");
    return OperationResult::confirm (text, [&manager, listFolder] { return deleteFolder (manager, listFolder); });
}

OperationResult deletePreset (PresetManager& manager, const juce::File& preset)
{
    if (isDefaultPreset (preset, manager.getPresetsFolder()) || ! preset.existsAsFile())
        return {};

    // Into the trash or nowhere: a preset that cannot go there stays, with its favourite.
    if (moveToTrash (preset) == juce::File())
        return OperationResult::messageBox ("Delete Preset", "Could not move the preset to the trash.");

    auto& favourites = manager.getFavourites();
    if (favourites.contains (preset))
    {
        favourites.remove (preset);
        if (manager.isFavouritesView())
            favourites.reload();
    }

    manager.showFolder (manager.getListFolder());
    return {};
}

OperationResult deleteFolder (PresetManager& manager, const juce::File& folder)
{
    if (! isInsideLibrary (folder, manager.getPresetsFolder()))
        return {};

    if (moveToTrash (folder) == juce::File())
        return OperationResult::messageBox ("Delete Folder", "Could not move the folder to the trash.");
    return showingFolder (manager, folder.getParentDirectory());
}

OperationResult newFolder (PresetManager& manager, const juce::File& parent)
{
    if (! parent.isDirectory() && ! parent.createDirectory())
        return {};

    const juce::String base { "New Folder" };
    auto candidate = parent.getChildFile (base);
    for (int k = 2; candidate.exists(); ++k)
        candidate = parent.getChildFile (base + " (" + juce::String (k) + ")");

    if (! candidate.createDirectory())
        return {};

    auto result = showingFolder (manager, candidate);
    result.kind = OperationResult::Kind::askName;
    result.text = candidate.getFileName();
    result.startRename = true;
    return result;
}

//==============================================================================
bool canDropPresets (const juce::StringArray& paths, const juce::File& targetFolder, const juce::File& presetsFolder)
{
    if (paths.isEmpty() || ! targetFolder.isDirectory())
        return false;
    for (const auto& file : filesOf (paths))
        if (! isDroppablePreset (file, presetsFolder))
            return false;
    return true;
}

bool canDropFolder (const juce::File& folder, const juce::File& targetFolder, const juce::File& presetsFolder)
{
    // Copying into its own subtree would never end, so it is refused like a move.
    return folder.isDirectory() && targetFolder.isDirectory() && folder != presetsFolder
           && folder.getFullPathName() != targetFolder.getFullPathName() && ! targetFolder.isAChildOf (folder);
}

bool canImportFiles (const juce::StringArray& paths, const juce::File& targetFolder, const juce::File& presetsFolder)
{
    if (! targetFolder.isDirectory())
        return false;
    for (const auto& file : filesOf (paths))
        if (file.exists() && ! isDroppablePreset (file, presetsFolder))
            return false;
    return true;
}

OperationResult dropPresets (PresetManager& manager, const juce::StringArray& paths, const juce::File& targetFolder, bool copy)
{
    if (! canDropPresets (paths, targetFolder, manager.getPresetsFolder()))
        return {};

    int failures = 0;
    for (const auto& file : filesOf (paths))
    {
        const auto target = targetFolder.getChildFile (file.getFileName());
        if (target.exists() || ! (copy ? file.copyFileTo (target) : file.moveFileTo (target)))
        {
            ++failures;
            continue;
        }
        if (! copy)
        {
            manager.getFavourites().followMove (file, target);
            manager.followMove (file, target);
        }
    }

    auto result = showingFolder (manager, targetFolder);
    if (failures > 0)
        return withMessage (result, copy ? "Copy Preset" : "Move Preset",
                            juce::String ("Some files could not be ") + (copy ? "copied." : "moved."));
    return result;
}

OperationResult dropFolder (PresetManager& manager, const juce::File& folder, const juce::File& targetFolder, bool copy)
{
    if (! canDropFolder (folder, targetFolder, manager.getPresetsFolder()))
        return {};

    const auto target = targetFolder.getChildFile (folder.getFileName());
    if (target.exists())
        return OperationResult::messageBox ("Move Folder", "A folder with the same name already exists here.");

    if (! (copy ? folder.copyDirectoryTo (target) : folder.moveFileTo (target)))
        return OperationResult::messageBox (copy ? "Copy Folder" : "Move Folder",
                                            juce::String (copy ? "Copy" : "Move") + " failed. Check permissions or disk.");

    if (! copy)
    {
        manager.getFavourites().followMove (folder, target);
        manager.followMove (folder, target);
    }
    return showingFolder (manager, targetFolder);
}

OperationResult importFiles (PresetManager& manager, const juce::StringArray& paths, const juce::File& targetFolder)
{
    if (! canImportFiles (paths, targetFolder, manager.getPresetsFolder()))
        return {};

    int failures = 0;
    for (const auto& file : filesOf (paths))
    {
        const auto target = targetFolder.getChildFile (file.getFileName());
        if (! file.existsAsFile() || target.exists() || ! file.copyFileTo (target))
            ++failures;
    }

    auto result = showingFolder (manager, targetFolder);
    if (failures > 0)
        return withMessage (result, "Import Preset", "Some files could not be copied.");
    return result;
}
} // namespace t318::presets
