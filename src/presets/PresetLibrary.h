#pragma once

#include "processor/Locations.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

/** The preset library on disk: folders of ".T318Preset" files below one root, each holding a preset block. */
namespace t318::presets
{
inline const juce::String& presetExtension = locations::presetExtension;
inline const juce::String& defaultPresetName = locations::defaultPresetName;

/** Larger files are refused before they are loaded: a preset block is a few kilobytes. */
constexpr juce::int64 maxPresetFileBytes = 16 * 1024 * 1024;

/** The legal file name for a name typed by the user; empty when nothing usable was given. */
juce::String sanitisePresetName (const juce::String& typedName);

/** The presets directly in a folder: the Default preset first, then by name ignoring case. */
juce::Array<juce::File> listFolderPresets (const juce::File& folder);

/** Every preset file below a folder, after deleting dot-file companions such as "._Snare.T318Preset". */
juce::Array<juce::File> collectPresetFilesRecursively (const juce::File& folder);

/** Makes sure the Default preset exists in the library root and applies it to the processor. */
void ensureDefaultPreset (const juce::File& presetsFolder, juce::AudioProcessorValueTreeState& treeState, juce::UndoManager& undoManager,
                          juce::AudioProcessor& processor);

/** The description stored in a preset file, or an empty string. */
juce::String readPresetDescription (const juce::File& presetFile);

/** Rewrites a preset file with a new description (empty removes it). False when the file was left as it was. */
bool writePresetDescription (const juce::File& presetFile, const juce::String& description);

//==============================================================================
/** True when the file's name without extension is "Default", ignoring case (listed first in any folder). */
bool hasDefaultName (const juce::File& file);

/** True for the reserved Default preset: "Default" (ignoring case) directly in the library root.
    A preset of that name in a sub-folder is an ordinary preset. */
bool isDefaultPreset (const juce::File& file, const juce::File& presetsFolder);

/** True for an existing, listable preset file: not a directory, not a dot-file, with the preset extension. */
bool isPresetFile (const juce::File& file);

/** The name a preset carries in the state: its path relative to the root, without the extension. */
juce::String relativePresetName (const juce::File& presetFile, const juce::File& presetsFolder);

/** The file a stored relative preset name stands for. */
juce::File presetFileForName (const juce::String& relativeName, const juce::File& presetsFolder);

/** The leaf of a stored relative preset name: the part after its last "/" or "\". */
juce::String leafOfPresetName (const juce::String& relativeName);

/** Loads a preset file's bytes; false for a missing, empty, unreadable or oversized file. */
bool readPresetData (const juce::File& presetFile, juce::MemoryBlock& data);

/** Loads and unwraps a preset file; null unless it holds a state block whose root is T318. */
std::unique_ptr<juce::XmlElement> readPresetXml (const juce::File& presetFile);

/** The one writer of preset files: writes the whole block through a temporary file, so a failed
    write leaves the old file as it was. False on failure (an empty block is refused). */
bool writePresetData (const juce::File& presetFile, const juce::MemoryBlock& data);
} // namespace t318::presets
