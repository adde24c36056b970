/*
 * Carries out the browser's save, rename, delete, new-folder, drop and import commands on disk and
 * returns an OperationResult saying what to show or ask next. A question carries a callback that
 * continues the work; it captures the manager by reference, so the manager must outlive it, and
 * files and folders by value. Because the disk can change while a question is open, the continuing
 * functions test their target again. After a rename or move, favourites and the current preset are
 * updated before the list is read again.
 */
#include "presets/PresetOperations.h"

#include "presets/PresetLibrary.h"
#include "presets/Trash.h"
#include "processor/FolderWalk.h"
#include "processor/ParameterIDs.h"
#include "processor/PluginProcessor.h"
#include "processor/SafeFile.h"
#include "processor/StateTree.h"

#include <cerrno>

namespace t318::presets
{
namespace
{
const juce::Identifier& extraType = stateTree::extraType;

juce::File presetIn (const juce::File& folder, const juce::String& name)
{
    // Appended, not swapped in: a name such as "Snare.v2" keeps its dot.
    return safeFile::childOf (folder, name + presetExtension);
}

using safeFile::isSameEntry;

const juce::String reservedNameText { "The name 'Default' is reserved for the Default Preset." };

/** Renames without ever replacing another file; a change of case alone works on volumes that ignore case too. */
bool renameEntry (const juce::File& from, const juce::File& to)
{
    // Nothing to rename. renamePreset relies on this when only the description changes.
    if (from.getFullPathName() == to.getFullPathName())
        return true;

    if (safeFile::entryExists (to))
    {
        if (! isSameEntry (from, to))
            return false;

        // The same entry under another case: go through a free name, so nothing is ever replaced.
        const auto step = from.getSiblingFile (".t318-" + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()));
        // Changing "bass" to "Bass" on a volume that ignores case finds the target present, though
        // it is the source itself. Going through the free name turns this into two renames onto
        // unused names.
        if (! safeFile::renameNoReplace (from, step))
            return false;
        if (safeFile::renameNoReplace (step, to))
            return true;
        // The entry sits under the temporary name at this point, so an attempt is made to give it
        // its old name back.
        safeFile::renameNoReplace (step, from);
        return false;
    }
    return safeFile::renameNoReplace (from, to);
}

/** Moves a preset file without replacing anything; across file systems as a verified copy, then the original goes. */
bool movePresetFile (const juce::File& from, const juce::File& to)
{
    if (safeFile::renameNoReplace (from, to))
        return true;
    // errno still belongs to the rename just tried, so it has to be read before any other call can
    // overwrite it. Only EXDEV, a rename between file systems, leads to a copy; other errors, such
    // as a taken target, end the move.
    if (errno != EXDEV || ! safeFile::copyToNew (from, to))
        return false;
    if (from.deleteFile())
        return true;
    to.deleteFile(); // the original stays: one copy, not two
    return false;
}

/** A preset file worth copying: a regular file small enough to be a preset. */
bool copyPresetFile (const juce::File& from, const juce::File& to)
{
    // The size is checked first, so an oversized file is not copied at all.
    return from.getSize() <= maxPresetFileBytes && safeFile::copyToNew (from, to);
}

/** A selected row whose file has gone (or became something else) since the list was read. */
bool isStale (const juce::File& selected) { return selected != juce::File() && ! safeFile::isRegularFile (selected); }

bool isInsideLibrary (const juce::File& folder, const juce::File& presetsFolder)
{
    // The library root is not a child of itself, so it fails this test and can be neither renamed
    // nor deleted.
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
    // Only the kind, title and text change; folderToSelect and the other fields survive, so a
    // message can accompany a new listing.
    result.kind = OperationResult::Kind::messageBox;
    result.title = title;
    result.text = text;
    return result;
}

/** The favourites could not follow a change on disk: said unless something else is already said. */
OperationResult withFavouritesFailure (OperationResult result, bool favouritesSaved)
{
    if (favouritesSaved || result.kind != OperationResult::Kind::none)
        return result;
    const auto failure = OperationResult::favouritesNotSaved();
    return withMessage (result, failure.title, failure.text);
}

juce::Array<juce::File> filesOf (const juce::StringArray& paths)
{
    juce::Array<juce::File> files;
    // A relative path becomes a default File instead of being resolved against the working
    // directory. The array keeps one entry per path, so canDropPresets refuses it and importFiles
    // counts it as a failure.
    for (const auto& path : paths)
        files.add (juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File());
    return files;
}

bool isDroppablePreset (const juce::File& file, const juce::File& presetsFolder)
{
    return safeFile::isRegularFile (file) && file.hasFileExtension (presetExtension) && ! isDefaultPreset (file, presetsFolder);
}

/** Whether a preset arriving in the folder under that file name would take the reserved name. */
bool takesReservedName (const juce::File& folder, const juce::File& file, const juce::File& presetsFolder)
{
    // isReservedName is given the bare name, so the extension is tested separately: only a file
    // with the preset extension can take the reserved name.
    return isReservedName (folder, file.getFileNameWithoutExtension(), presetsFolder) && file.hasFileExtension (presetExtension);
}
} // namespace

//==============================================================================
OperationResult savePreset (PresetManager& manager, const juce::File& selectedPreset, const juce::File& listFolder)
{
    // Has to come first: a vanished preset also fails existsAsFile, and would otherwise fall
    // through to saving into the folder under the current name.
    if (isStale (selectedPreset))
        return OperationResult::refresh();
    if (selectedPreset.existsAsFile())
        return OperationResult::confirm ("Overwrite the preset '" + selectedPreset.getFileNameWithoutExtension() + "'?",
                                         [&manager, selectedPreset] { return overwriteSelected (manager, selectedPreset); });

    const auto name = manager.getCurrentPresetLeafName();
    if (name.isNotEmpty() && listFolder.isDirectory())
    {
        // With no row selected, the current preset's name is offered for the listed folder. The
        // flag sends the next saveAs to commitFolderSaveWithConfirm, which asks before replacing a
        // file of that name, where a plain save-as would choose a free name.
        manager.setFolderSavePending (true);
        return OperationResult::askName (name, manager.getCurrentDescription());
    }
    return OperationResult::notice ("Pick a preset to save!");
}

OperationResult overwriteSelected (PresetManager& manager, const juce::File& selectedPreset)
{
    if (manager.hasPendingOverwrite())
        return manager.runPendingOverwrite();
    if (isStale (selectedPreset))
        return OperationResult::refresh(); // gone meanwhile: never written back under its old name
    // No description is passed, so the file gets the one already held in the state.
    if (selectedPreset.existsAsFile())
        return manager.writePresetFile (selectedPreset);
    return {};
}

OperationResult commitFolderSaveWithConfirm (PresetManager& manager, const juce::File& folder, const juce::String& name,
                                             const std::optional<juce::String>& description)
{
    if (! folder.isDirectory())
        return OperationResult::messageBox ("Save Preset", "Destination folder is invalid.");

    // The emptiness test uses the cleaned name, because cleaning may leave nothing of what was
    // typed.
    const auto n = sanitisePresetName (name);
    if (n.isEmpty())
        return OperationResult::messageBox ("Save Preset", "Please enter a name.");

    const auto target = presetIn (folder, n);
    // The reserved name is refused unless the target is the Default Preset itself, which a folder
    // save may overwrite once the user agrees.
    if (isReservedName (folder, n, manager.getPresetsFolder()) && ! isDefaultPreset (target, manager.getPresetsFolder()))
        return OperationResult::messageBox ("Save Preset", reservedNameText);
    if (! target.exists() || target.isDirectory())
        return manager.writePresetFile (target, description);

    // The write is parked in the manager and the answer merely triggers it, so
    // cancelPendingOverwrite can still withdraw it. Target and description are captured by value
    // because the caller's arguments are gone by the time the user answers.
    manager.setPendingOverwrite ([&manager, target, description] { return manager.writePresetFile (target, description); });
    return OperationResult::confirm ("Overwrite the preset '" + n + "'?", [&manager] { return manager.runPendingOverwrite(); });
}

OperationResult saveAs (PresetManager& manager, const juce::File& folder, const juce::String& name, const juce::String& description)
{
    // Reading the flag also clears it, so it applies to this one commit, whatever the outcome.
    if (manager.takeFolderSavePending())
        return commitFolderSaveWithConfirm (manager, folder, name, description);

    if (! folder.isDirectory())
        return OperationResult::messageBox ("Save Preset", "Destination folder is invalid.");

    const auto n = sanitisePresetName (name);
    if (n.isEmpty())
        return OperationResult::messageBox ("Save Preset", "Please enter a name.");
    if (isReservedName (folder, n, manager.getPresetsFolder()))
        return OperationResult::messageBox ("Save Preset", reservedNameText);

    auto target = presetIn (folder, n);
    // A save-as does not replace a file: if the name is taken, the preset is written under the
    // same name with a number in brackets.
    if (target.exists())
        target = folder.getNonexistentChildFile (n, presetExtension, true);

    // The description is always passed on here, so an empty one clears the text in the file and
    // then in the state.
    if (! manager.writeNewPresetFile (target, description))
        return OperationResult::messageBox ("Save Preset", "Couldn't write the preset file.");

    OperationResult result;
    result.closeBrowser = true;
    return result;
}

//==============================================================================
OperationResult beginRename (PresetManager& manager, const juce::File& selectedPreset, const juce::File& listFolder)
{
    if (isStale (selectedPreset))
        return OperationResult::refresh();
    if (selectedPreset.existsAsFile())
    {
        if (isDefaultPreset (selectedPreset, manager.getPresetsFolder()))
            return OperationResult::notice ("Cannot rename the Default Preset!");
        return OperationResult::askName (selectedPreset.getFileNameWithoutExtension(), readPresetDescription (selectedPreset));
    }

    // With no preset selected, the command applies to the listed folder, whose name is offered
    // with an empty description. The root gives an empty result, and a folder that has gone asks
    // for a refresh.
    if (isInsideLibrary (listFolder, manager.getPresetsFolder()))
        return OperationResult::askName (listFolder.getFileName(), {});
    return listFolder.isDirectory() ? OperationResult() : OperationResult::refresh();
}

OperationResult renamePreset (PresetManager& manager, const juce::File& preset, const juce::String& name, const juce::String& description)
{
    auto& processor = manager.getProcessor();
    if (! safeFile::isRegularFile (preset))
        return OperationResult::refresh();

    // The Default Preset keeps its name: the typed name is ignored and only a changed description
    // is written.
    if (isDefaultPreset (preset, manager.getPresetsFolder()))
    {
        if (description != readPresetDescription (preset))
        {
            if (! writePresetDescription (preset, description))
                return OperationResult::messageBox ("Rename Preset", "Couldn't write the preset file.");
            if (manager.getCurrentPresetLeafName().equalsIgnoreCase (preset.getFileNameWithoutExtension()))
                processor.setExtraValue (description, ids::presetNote, extraType);
        }
        return {};
    }

    const auto n = sanitisePresetName (name);
    if (n.isEmpty())
        return {};

    if (isReservedName (preset.getParentDirectory(), n, manager.getPresetsFolder()))
        return OperationResult::messageBox ("Rename Preset", reservedNameText);

    const auto newFile = presetIn (preset.getParentDirectory(), n);
    // An existing target is a conflict only when it is a different entry. A change of case may
    // find the preset itself under the new spelling, and renameEntry handles that.
    if (newFile.getFullPathName() != preset.getFullPathName() && safeFile::entryExists (newFile) && ! isSameEntry (preset, newFile))
        return OperationResult::messageBox ("Rename Preset", "A file with that name already exists.");

    // The whole path is compared, so a preset of the same name in another folder does not count as
    // current.
    const bool wasCurrent = manager.getCurrentPresetFile().getFullPathName() == preset.getFullPathName();

    if (! renameEntry (preset, newFile))
        return OperationResult::messageBox ("Rename Preset", "Could not rename preset.");

    // The new name stands even when the description cannot be written (the file keeps its old one): said.
    const bool described = description == readPresetDescription (newFile) || writePresetDescription (newFile, description);

    // Must precede refreshList, which reloads the favourites and, in the favourites view, builds
    // the rows from them; the preset would otherwise be looked up under its old path.
    const bool favouritesSaved = manager.getFavourites().followMove (preset, newFile);
    manager.refreshList();

    if (wasCurrent)
    {
        manager.setCurrentPresetFile (newFile, true);
        // The state takes the description only if the file did, so the two stay in step.
        if (described)
            processor.setExtraValue (description, ids::presetNote, extraType);
    }

    manager.selectFile (newFile);
    // This message outranks a favourites failure, as only one can be shown.
    if (! described)
        return OperationResult::messageBox ("Rename Preset", "Couldn't write the preset file.");
    return withFavouritesFailure ({}, favouritesSaved);
}

OperationResult renameFolder (PresetManager& manager, const juce::File& folder, const juce::String& name)
{
    if (! folder.isDirectory())
        return OperationResult::refresh();
    if (! isInsideLibrary (folder, manager.getPresetsFolder()))
        return {};

    const auto n = sanitisePresetName (name);
    if (n.isEmpty())
        return {};

    const auto newFolder = safeFile::childOf (folder.getParentDirectory(), n);
    if (newFolder.getFullPathName() != folder.getFullPathName() && safeFile::entryExists (newFolder) && ! isSameEntry (folder, newFolder))
        return OperationResult::messageBox ("Rename Folder", "A folder with that name already exists.");

    if (! renameEntry (folder, newFolder))
        return OperationResult::messageBox ("Rename Folder", "Could not rename folder.");

    // One call covers the presets below the folder as well as the folder path. If Drums becomes
    // Kits, a current preset at Drums/Snare is then recorded as Kits/Snare. The new folder is
    // listed last, because the old path no longer exists.
    const bool favouritesSaved = manager.getFavourites().followMove (folder, newFolder);
    manager.followMove (folder, newFolder);
    return withFavouritesFailure (showingFolder (manager, newFolder), favouritesSaved);
}

//==============================================================================
OperationResult askDelete (PresetManager& manager, const juce::File& selectedPreset, const juce::File& listFolder)
{
    if (isStale (selectedPreset))
        return OperationResult::refresh(); // never the folder in the gone preset's place
    if (selectedPreset.existsAsFile())
    {
        if (isDefaultPreset (selectedPreset, manager.getPresetsFolder()))
            return OperationResult::notice ("Cannot delete the Default Preset!");
        return OperationResult::confirm ("Delete preset '" + selectedPreset.getFileNameWithoutExtension() + "'?",
                                         [&manager, selectedPreset] { return deletePreset (manager, selectedPreset); });
    }

    if (! listFolder.isDirectory())
        return OperationResult::refresh();
    if (! isInsideLibrary (listFolder, manager.getPresetsFolder()))
        return {};

    // Decides only the wording of the question; deleteFolder does not depend on it.
    const bool empty = ! folderWalk::hasAnyEntry (listFolder);
    const auto text = "Delete folder '" + listFolder.getFileName() + (empty ? "'?" : "'? \r It is not empty");
    return OperationResult::confirm (text, [&manager, listFolder] { return deleteFolder (manager, listFolder); });
}

namespace
{
/** What follows a preset's going, to the trash or for good. */
OperationResult afterPresetGone (PresetManager& manager, const juce::File& preset)
{
    // Called only once the file has left its place. The list returns to the folder shown last,
    // even if the favourites were on view.
    auto& favourites = manager.getFavourites();
    const bool favouritesSaved = favourites.remove (preset);
    if (manager.isFavouritesView())
        favourites.reload();
    manager.showFolder (manager.getListFolder());
    return withFavouritesFailure ({}, favouritesSaved);
}
} // namespace

OperationResult deletePreset (PresetManager& manager, const juce::File& preset)
{
    // Tested here as well as in askDelete, so the Default Preset is protected however this
    // function is reached.
    if (isDefaultPreset (preset, manager.getPresetsFolder()))
        return {};
    if (! safeFile::isRegularFile (preset))
        return OperationResult::refresh();

    // A default File from moveToTrash is taken to mean that the preset was not moved. The preset
    // then stays where it is until the second question is answered.
    if (moveToTrash (preset) != juce::File())
        return afterPresetGone (manager, preset);

    // No trash can take it: deleted for good only once the user has said so, knowing it.
    return OperationResult::confirm ("Delete preset '" + preset.getFileNameWithoutExtension()
                                         + "' permanently? \r It cannot go to the trash.",
                                     [&manager, preset] { return deletePresetPermanently (manager, preset); });
}

OperationResult deletePresetPermanently (PresetManager& manager, const juce::File& preset)
{
    if (isDefaultPreset (preset, manager.getPresetsFolder()))
        return {};
    // The file may have gone while the second question was open, in which case the list is only
    // refreshed.
    if (! safeFile::isRegularFile (preset))
        return OperationResult::refresh();
    if (! preset.deleteFile())
        return OperationResult::messageBox ("Delete Preset", "Could not delete preset.");
    return afterPresetGone (manager, preset);
}

OperationResult deleteFolder (PresetManager& manager, const juce::File& folder)
{
    if (! folder.isDirectory())
        return OperationResult::refresh();
    if (! isInsideLibrary (folder, manager.getPresetsFolder()))
        return {};

    // The deleted folder was the one on view, so its parent is listed instead.
    if (moveToTrash (folder) != juce::File())
        return showingFolder (manager, folder.getParentDirectory());

    return OperationResult::confirm ("Delete folder '" + folder.getFileName() + "' permanently? \r It cannot go to the trash.",
                                     [&manager, folder] { return deleteFolderPermanently (manager, folder); });
}

OperationResult deleteFolderPermanently (PresetManager& manager, const juce::File& folder)
{
    if (! folder.isDirectory())
        return OperationResult::refresh();
    if (! isInsideLibrary (folder, manager.getPresetsFolder()))
        return {};
    // A removal can stop partway. The folder is listed again if it still stands, showing what is
    // left of it, and otherwise its parent is shown, with the message in both cases.
    if (! folderWalk::removeTree (folder))
        return withMessage (showingFolder (manager, folder.isDirectory() ? folder : folder.getParentDirectory()), "Delete Folder",
                            "Could not delete folder.");
    return showingFolder (manager, folder.getParentDirectory());
}

OperationResult newFolder (PresetManager& manager, const juce::File& parent)
{
    // A missing parent is created first, so a new folder can be made even after the listed one has
    // disappeared.
    if (! parent.isDirectory() && ! parent.createDirectory())
        return {};

    const juce::String base { "New Folder" };
    auto candidate = parent.getChildFile (base);
    // Numbering starts at 2: with "New Folder" and "New Folder (2)" present, the result is "New
    // Folder (3)".
    for (int k = 2; candidate.exists(); ++k)
        candidate = parent.getChildFile (base + " (" + juce::String (k) + ")");

    if (! candidate.createDirectory())
        return {};

    // The folder already exists on disk when the name is asked for, so dismissing the question
    // leaves it under this name. A name entered there is a rename of that folder.
    auto result = showingFolder (manager, candidate);
    result.kind = OperationResult::Kind::askName;
    result.text = candidate.getFileName();
    result.startRename = true;
    return result;
}

//==============================================================================
bool canDropPresets (const juce::StringArray& paths, const juce::File& targetFolder, const juce::File& presetsFolder)
{
    // A drop is accepted as a whole or not at all: one file that is no preset, or the Default
    // Preset, refuses every path with it.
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
    // Looser than canDropPresets: paths that do not exist are let through and counted as failures
    // by importFiles, while an existing file of the wrong kind refuses the whole import. An empty
    // list is accepted too and just lists the folder.
    for (const auto& file : filesOf (paths))
        if (file.exists() && ! isDroppablePreset (file, presetsFolder))
            return false;
    return true;
}

OperationResult dropPresets (PresetManager& manager, const juce::StringArray& paths, const juce::File& targetFolder, bool copy)
{
    // Tested again at the drop itself, as files may have changed since the drag was first
    // accepted.
    if (! canDropPresets (paths, targetFolder, manager.getPresetsFolder()))
        return {};

    int failures = 0, reserved = 0;
    bool favouritesSaved = true;
    for (const auto& file : filesOf (paths))
    {
        const auto target = safeFile::childOf (targetFolder, file.getFileName());
        if (takesReservedName (targetFolder, target, manager.getPresetsFolder()))
        {
            ++reserved;
            continue;
        }
        // The target is tested first, so a taken name fails before any copy or move is tried. One
        // failure does not stop the rest: of five files with one name taken and one reserved,
        // three arrive, and failures and reserved both end at 1.
        if (safeFile::entryExists (target) || ! (copy ? copyPresetFile (file, target) : movePresetFile (file, target)))
        {
            ++failures;
            continue;
        }
        if (! copy)
        {
            // followMove stands on the left of && so that it runs for every moved file; the other
            // way round, one failed save would skip the favourites of all later files.
            favouritesSaved = manager.getFavourites().followMove (file, target) && favouritesSaved;
            manager.followMove (file, target);
        }
    }

    // Listed once, after the loop, so the favourites are reloaded with all moves recorded.
    auto result = showingFolder (manager, targetFolder);
    const juce::String title = copy ? "Copy Preset" : "Move Preset";
    // Only one message fits in the result: failed files come before reserved names, and both
    // before unsaved favourites.
    if (failures > 0)
        return withMessage (result, title, juce::String ("Some files could not be ") + (copy ? "copied." : "moved."));
    if (reserved > 0)
        return withMessage (result, title, reservedNameText);
    return withFavouritesFailure (result, favouritesSaved);
}

OperationResult dropFolder (PresetManager& manager, const juce::File& folder, const juce::File& targetFolder, bool copy)
{
    if (! canDropFolder (folder, targetFolder, manager.getPresetsFolder()))
        return {};

    const auto target = safeFile::childOf (targetFolder, folder.getFileName());
    // This also catches a folder dropped on the parent it already lies in, where the target is the
    // folder itself.
    if (safeFile::entryExists (target))
        return OperationResult::messageBox ("Move Folder", "A folder with the same name already exists here.");

    // A copy never follows a linked folder and is whole or gone; a move is a rename that replaces nothing.
    if (! (copy ? folderWalk::copyTree (folder, target) : safeFile::renameNoReplace (folder, target)))
        return OperationResult::messageBox (copy ? "Copy Folder" : "Move Folder",
                                            juce::String (copy ? "Copy" : "Move") + " failed. Check permissions or disk.");

    bool favouritesSaved = true;
    if (! copy)
    {
        // Only a move changes where existing favourites and the current preset live; after a copy
        // the originals are still in place.
        favouritesSaved = manager.getFavourites().followMove (folder, target);
        manager.followMove (folder, target);
    }
    return withFavouritesFailure (showingFolder (manager, targetFolder), favouritesSaved);
}

OperationResult importFiles (PresetManager& manager, const juce::StringArray& paths, const juce::File& targetFolder)
{
    if (! canImportFiles (paths, targetFolder, manager.getPresetsFolder()))
        return {};

    int failures = 0, reserved = 0;
    for (const auto& file : filesOf (paths))
    {
        const auto target = safeFile::childOf (targetFolder, file.getFileName());
        // Each path is counted at most once: as reserved, as failed or, if copied, not at all. The
        // regular-file test catches paths that canImportFiles let through because nothing existed
        // there. Imports are always copies, so neither favourites nor the current preset need to
        // follow.
        if (takesReservedName (targetFolder, target, manager.getPresetsFolder()))
            ++reserved;
        else if (! safeFile::isRegularFile (file) || safeFile::entryExists (target) || ! copyPresetFile (file, target))
            ++failures;
    }

    auto result = showingFolder (manager, targetFolder);
    if (failures > 0)
        return withMessage (result, "Import Preset", "Some files could not be copied.");
    if (reserved > 0)
        return withMessage (result, "Import Preset", reservedNameText);
    return result;
}
} // namespace t318::presets
