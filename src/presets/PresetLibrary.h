#pragma once

#include "processor/Locations.h"
#include "processor/SafeXml.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

/** The preset library on disk: folders of ".T318Preset" files below one root, each holding a preset block. */
namespace t318::presets
{
inline const juce::String& presetExtension = locations::presetExtension;
inline const juce::String& defaultPresetName = locations::defaultPresetName;

/** Larger files are refused before they are read: a preset block is a few kilobytes. */
constexpr juce::int64 maxPresetFileBytes = (juce::int64) safeXml::Limits().maxBytes;

/** The legal file name for a name typed by the user; empty when nothing usable was given. */
juce::String sanitisePresetName (const juce::String& typedName);

/** The presets directly in a folder: the Default preset first, then by name ignoring case. */
juce::Array<juce::File> listFolderPresets (const juce::File& folder);

/** Every preset file below a folder (never through a linked folder). The "._" companions that some file
    systems make beside each file ("._Snare.T318Preset") are moved to the trash; other dot-files are left
    alone and not returned. */
juce::Array<juce::File> collectPresetFilesRecursively (const juce::File& folder);

/** Makes sure the Default preset exists in the library root and applies it to the processor. A Default
    preset that cannot be read (empty, damaged, too large) is written anew when the disk allows it. */
void ensureDefaultPreset (const juce::File& presetsFolder, juce::AudioProcessorValueTreeState& treeState, juce::UndoManager& undoManager,
                          juce::AudioProcessor& processor);

/** The description stored in a preset file, or an empty string. */
juce::String readPresetDescription (const juce::File& presetFile);

/** Rewrites a preset file with a new description (empty removes it). False when the file was left as it was. */
bool writePresetDescription (const juce::File& presetFile, const juce::String& description);

//==============================================================================
/** True when the file's name without extension is "Default", ignoring case (listed first in any folder). */
bool hasDefaultName (const juce::File& file);

/** The reserved Default preset's place: "Default.T318Preset" directly in the library root. */
juce::File defaultPresetFile (const juce::File& presetsFolder);

/** True for the reserved Default preset itself: that place, or another name for the same file (on a file
    system that ignores case). Any other "default" is an ordinary preset; so is one in a sub-folder. */
bool isDefaultPreset (const juce::File& file, const juce::File& presetsFolder);

/** True when a preset of that name in that folder would take the reserved name: "Default" in any letter
    case in the library root. Such names are refused for new and renamed presets. */
bool isReservedName (const juce::File& folder, const juce::String& name, const juce::File& presetsFolder);

/** True for an existing, listable preset file: a regular file (or a link to one), not a dot-file, with
    the preset extension. */
bool isPresetFile (const juce::File& file);

/** The name a preset carries in the state: its path relative to the root, without the extension. */
juce::String relativePresetName (const juce::File& presetFile, const juce::File& presetsFolder);

/** The file a stored relative preset name stands for. */
juce::File presetFileForName (const juce::String& relativeName, const juce::File& presetsFolder);

/** The leaf of a stored relative preset name: the part after its last "/" or "\". */
juce::String leafOfPresetName (const juce::String& relativeName);

/** Loads a preset file's bytes; false for a missing, empty, unreadable or oversized file (its size is
    checked before it is read) or for anything but a regular file. */
bool readPresetData (const juce::File& presetFile, juce::MemoryBlock& data);

/** Loads and unwraps a preset file; null unless it holds a state block whose root is T318. */
std::unique_ptr<juce::XmlElement> readPresetXml (const juce::File& presetFile);

/** The one writer of preset files: writes the whole block through safeFile, so a failed write leaves
    the old file as it was. False on failure (an empty block is refused). */
bool writePresetData (const juce::File& presetFile, const juce::MemoryBlock& data);
} // namespace t318::presets
