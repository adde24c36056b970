/*
 * Translates what is dragged over a tree folder into calls to the preset operations. The two
 * can-methods only answer whether a drop is allowed; the other two carry it out and pass the
 * result and target folder to afterDrop. They don't repeat the check, so it has to be asked first.
 */
#include "editor/browser/FolderDrops.h"

#include "presets/PresetOperations.h"

namespace t318::presets
{
namespace
{
/** The preset paths a drag of presets carries ("kind" "files"). */
juce::StringArray pathsOf (const juce::var& description)
{
    // A description without a "paths" array gives an empty list, which canDropOnFolder refuses.
    juce::StringArray paths;
    if (const auto* array = description.getProperty ("paths", {}).getArray())
        for (const auto& p : *array)
            paths.add (p.toString());
    return paths;
}
} // namespace

bool FolderDrops::canDropOnFolder (const juce::var& description, const juce::File& folder, bool copy)
{
    juce::ignoreUnused (copy); // a folder is never dropped into its own subtree, moved or copied
    const auto kind = description.getProperty ("kind", {}).toString();
    if (kind == "files")
    {
        const auto paths = pathsOf (description);
        // The cheap tests come first: canDropPresets is reached only with at least one path and a
        // folder that exists on disk.
        return ! paths.isEmpty() && folder.isDirectory() && canDropPresets (paths, folder, manager.getPresetsFolder());
    }
    if (kind == "dir")
        return canDropFolder (juce::File (description.getProperty ("path", {}).toString()), folder, manager.getPresetsFolder());
    return false;
}

void FolderDrops::dropOnFolder (const juce::var& description, const juce::File& folder, bool copy)
{
    // Anything other than "files" is taken as a folder here, which relies on canDropOnFolder
    // having turned down unknown kinds.
    const auto result = description.getProperty ("kind", {}).toString() == "files"
                            ? dropPresets (manager, pathsOf (description), folder, copy)
                            : dropFolder (manager, juce::File (description.getProperty ("path", {}).toString()), folder, copy);
    afterDrop (result, folder);
}

bool FolderDrops::canImportInto (const juce::StringArray& files, const juce::File& folder)
{
    return folder.isDirectory() && canImportFiles (files, folder, manager.getPresetsFolder());
}

void FolderDrops::importInto (const juce::StringArray& files, const juce::File& folder)
{
    afterDrop (importFiles (manager, files, folder), folder);
}
} // namespace t318::presets
