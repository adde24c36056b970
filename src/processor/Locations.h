#pragma once

#include <juce_data_structures/juce_data_structures.h>

/** Every place on disk the product uses. Nothing else builds a path. */
namespace t318::locations
{
inline const juce::String makerFolder { "Corvane Audio" };
inline const juce::String productName { "T318 Sable Arc" };

/** A preset file's extension, and the name of the reserved preset every new instance starts from. */
inline const juce::String presetExtension { ".T318Preset" };
inline const juce::String defaultPresetName { "Default" };

/** Whether a file is named as the reserved preset ("Default.T318Preset", in any letter case; wherever it is). */
inline bool hasDefaultPresetFileName (const juce::File& file)
{
    return file.getFileName().equalsIgnoreCase (defaultPresetName + presetExtension);
}

/** The preset library root: the user's documents folder / maker / product / Presets. */
juce::File presetLibraryRoot();

/** Where the PDF user guides are expected. */
juce::File userGuidesFolder();

/** The per-user settings file (meter face, tooltips). */
juce::File userSettingsFile();

/** The per-user favourites store. */
juce::File favouritesFile();

/** The user's freedesktop trash: $XDG_DATA_HOME/Trash, or ~/.local/share/Trash when that variable
    is unset or not an absolute path. The one environment variable read here, as the trash standard
    asks: the desktop's file manager looks for trashed presets there. */
juce::File trashFolder();

/** PropertiesFile options for the settings file. */
juce::PropertiesFile::Options userSettingsOptions();

/** PropertiesFile options for the favourites store. */
juce::PropertiesFile::Options favouritesOptions();
} // namespace t318::locations
