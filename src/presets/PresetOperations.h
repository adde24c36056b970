#pragma once

#include "presets/OperationResult.h"
#include "presets/PresetManager.h"

/** The user-level file operations of the preset browser. Each takes what it acts on and returns what
    the user must see; none shows anything itself. The manager's list and selection follow each change.
    Each checks its target on disk first: a selected preset or folder that has gone meanwhile changes
    nothing and asks the browser to read the disk again. */
namespace t318::presets
{
/** The Save button: with a preset, asks to overwrite it; without, asks for a name to save in the list's folder. */
OperationResult savePreset (PresetManager& manager, const juce::File& selectedPreset, const juce::File& listFolder);

/** ✔ of the overwrite panel and Ctrl+S: runs the pending overwrite, else overwrites the selected preset. */
OperationResult overwriteSelected (PresetManager& manager, const juce::File& selectedPreset);

/** The name panel's commit while a folder save is pending: writes, or asks before replacing a preset.
    A description, when given, is stored only with the preset it was typed for. */
OperationResult commitFolderSaveWithConfirm (PresetManager& manager, const juce::File& folder, const juce::String& name,
                                             const std::optional<juce::String>& description = std::nullopt);

/** The Save-as commit: writes a new preset into the folder; never replaces a file. The description
    reaches the state only with a preset that was written. */
OperationResult saveAs (PresetManager& manager, const juce::File& folder, const juce::String& name, const juce::String& description);

/** The Rename button: a notice for the Default preset, else the name panel filled in. */
OperationResult beginRename (PresetManager& manager, const juce::File& selectedPreset, const juce::File& listFolder);

/** Renames a preset and stores its description; the Default preset keeps its name and gets only the description. */
OperationResult renamePreset (PresetManager& manager, const juce::File& preset, const juce::String& name, const juce::String& description);

/** Renames a folder of the library (never the root). */
OperationResult renameFolder (PresetManager& manager, const juce::File& folder, const juce::String& name);

/** The Delete button: the question (or the Default notice) whose ✔ deletes the preset, or else the folder. */
OperationResult askDelete (PresetManager& manager, const juce::File& selectedPreset, const juce::File& listFolder);

/** Moves a preset to the trash; the Default preset is refused. When no trash can take it, it stays where it
    was and the user is asked whether to delete it permanently. */
OperationResult deletePreset (PresetManager& manager, const juce::File& preset);

/** Deletes a preset for good (the user said so, knowing no trash could take it). */
OperationResult deletePresetPermanently (PresetManager& manager, const juce::File& preset);

/** Moves a folder of the library with its content to the trash, never the root; when no trash can take
    it, it stays where it was and the user is asked whether to delete it permanently. */
OperationResult deleteFolder (PresetManager& manager, const juce::File& folder);

/** Deletes a folder of the library with everything below it for good (never through a linked folder). */
OperationResult deleteFolderPermanently (PresetManager& manager, const juce::File& folder);

/** Makes "New Folder", "New Folder (2)", … in the folder and asks for its name. */
OperationResult newFolder (PresetManager& manager, const juce::File& parent);

//==============================================================================
/** Whether presets dragged from the list may be dropped on a folder: preset files only, not the root's Default preset. */
bool canDropPresets (const juce::StringArray& paths, const juce::File& targetFolder, const juce::File& presetsFolder);

/** Whether a folder may be dropped on another: not on itself, not into its own subtree, never the root. */
bool canDropFolder (const juce::File& folder, const juce::File& targetFolder, const juce::File& presetsFolder);

/** Whether files from outside may be imported into a folder: preset files only, not the root's Default preset. */
bool canImportFiles (const juce::StringArray& paths, const juce::File& targetFolder, const juce::File& presetsFolder);

/** Moves or copies presets into a folder; a name already taken there counts as a failure. */
OperationResult dropPresets (PresetManager& manager, const juce::StringArray& paths, const juce::File& targetFolder, bool copy);

/** Moves or copies a folder into another. */
OperationResult dropFolder (PresetManager& manager, const juce::File& folder, const juce::File& targetFolder, bool copy);

/** Copies preset files from outside the plug-in into a folder. */
OperationResult importFiles (PresetManager& manager, const juce::StringArray& paths, const juce::File& targetFolder);
} // namespace t318::presets
