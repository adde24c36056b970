#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <utility>
#include <vector>

/** Stored values (EXTRA entries) written into the preset files of the library, and read back from the
    Default preset without touching the disk more than needed. Free of GUI code. */
namespace t318::presets
{
struct ExtraWriteResult
{
    int written = 0;                /**< files rewritten with the new values */
    juce::Array<juce::File> failed; /**< files left as they were: unreadable, not a preset block, or not writable */
};

using ExtraValues = std::vector<std::pair<juce::String, juce::var>>;

/** Sets EXTRA values in every preset file below root for which the filter holds (all when it is empty),
    adding an entry that is missing. Each file is rewritten whole through a temporary file, so a failure
    leaves it as it was; the other files are still written. */
ExtraWriteResult writeExtrasToPresets (const juce::File& root, const ExtraValues& values,
                                       const std::function<bool (const juce::File&)>& filter = {});

/** One EXTRA value of the Default preset, re-read only when the file changed (checked on each call by a
    stat: a rewrite through a temporary file always brings a new inode). Counts a missing file or entry as "-1". */
class DefaultPresetValue
{
public:
    DefaultPresetValue (juce::File presetsFolder, juce::String id);

    juce::String get();

private:
    juce::File root;
    juce::String id;
    juce::File lastFile;
    juce::uint64 lastInode = 0;
    juce::int64 lastModifiedNs = 0, lastSize = -1;
    juce::String cached { "-1" };
    bool valid = false;
};
} // namespace t318::presets
