/*
 * Edits extra values in bulk and reads one back through a cache. The bulk write loads, changes and
 * saves one preset at a time, sorting files into written or failed. The reader compares path,
 * inode, time and size with its last call and parses again when one differs.
 */
#include "presets/PresetExtras.h"

#include "presets/PresetLibrary.h"
#include "processor/PluginProcessor.h"
#include "processor/StateTree.h"

#include <sys/stat.h>

namespace t318::presets
{
ExtraWriteResult writeExtrasToPresets (const juce::File& root, const ExtraValues& values,
                                       const std::function<bool (const juce::File&)>& filter)
{
    ExtraWriteResult result;
    for (const auto& file : collectPresetFilesRecursively (root))
    {
        if (filter != nullptr && ! filter (file))
            continue;

        auto xml = readPresetXml (file);
        if (xml == nullptr)
        {
            result.failed.add (file);
            continue;
        }
        // With no values given, a readable file is still rewritten and counted.
        for (const auto& [id, value] : values)
            stateTree::setExtra (*xml, value, id);

        if (writePresetData (file, stateTree::toBlock (*xml)))
            ++result.written;
        else
            result.failed.add (file);
    }
    return result;
}

DefaultPresetValue::DefaultPresetValue (juce::File presetsFolder, juce::String entryId)
    : root (std::move (presetsFolder)),
      id (std::move (entryId))
{
}

juce::String DefaultPresetValue::get()
{
    const auto file = PluginProcessor::findDefaultPreset (root);
    struct stat info = {};
    // A missing file gets an all-zero stamp, so its absence is cached too.
    if (file == juce::File() || ::stat (file.getFullPathName().toRawUTF8(), &info) != 0)
        info = {};
    const auto inode = (juce::uint64) info.st_ino;
    // Widened before multiplying: 2 s and 5 ns give 2000000005.
    const auto modifiedNs = (juce::int64) info.st_mtim.tv_sec * 1000000000 + (juce::int64) info.st_mtim.tv_nsec;
    const auto size = (juce::int64) info.st_size;
    if (valid && file == lastFile && inode == lastInode && modifiedNs == lastModifiedNs && size == lastSize)
        return cached;

    // The stamp predates the read below, so a file replaced in between mismatches on the next call
    // and is read again.
    lastFile = file;
    lastInode = inode;
    lastModifiedNs = modifiedNs;
    lastSize = size;
    valid = true;
    const auto value = PluginProcessor::readDefaultPresetExtra (root, id, stateTree::extraType).toString();
    cached = value == PluginProcessor::missingDefaultExtra ? juce::String ("-1") : value;
    return cached;
}
} // namespace t318::presets
