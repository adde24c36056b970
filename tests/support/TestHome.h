#pragma once

#include <juce_core/juce_core.h>

namespace support
{
/** The temporary HOME of this test process; the product's folders all live below it. */
inline juce::File home() { return juce::File::getSpecialLocation (juce::File::userHomeDirectory); }

/** Removes everything the product wrote below HOME, so a test starts from a fresh machine. */
inline void wipeHome()
{
    for (const auto& child : home().findChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, false, "*",
                                                    juce::File::FollowSymlinks::no))
        child.deleteRecursively();
    home().getChildFile (".config").deleteRecursively();
    home().getChildFile (".local").deleteRecursively(); // the trash
}
} // namespace support
