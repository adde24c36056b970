// The plug-ins where a package installs them, found as hosts find them: JUCE's VST3 scan of a folder and
// its LV2 search path. Runs only when pointed at the folders (scripts/deb-check.sh does, after dpkg -i).
#include "HostedPlugins.h"

#include <gtest/gtest.h>

#include <iostream>

namespace
{
// A variable that is not set comes back as an empty string, and both tests below take that as
// their cue to skip.
juce::String folderFromEnvironment (const char* name) { return juce::SystemStats::getEnvironmentVariable (name, {}); }

void print (const juce::PluginDescription& d)
{
    std::cout << "  " << d.pluginFormatName << ": " << d.name << " by " << d.manufacturerName << ", version " << d.version << ", "
              << d.category << ", " << d.numInputChannels << " in / " << d.numOutputChannels << " out, " << d.fileOrIdentifier << std::endl;
}
} // namespace

TEST (InstalledPlugins, Vst3ScanOfTheFolderFindsThePlugin)
{
    const auto folder = folderFromEnvironment ("T318_INSTALLED_VST3");
    if (folder.isEmpty())
        GTEST_SKIP() << "T318_INSTALLED_VST3 names no folder (scripts/deb-check.sh sets it)";

    juce::VST3PluginFormat format;
    juce::KnownPluginList found;
    // The search is recursive, so a bundle in a subfolder is found too. The empty File means that
    // no record of crashing plug-ins is kept between scans.
    juce::PluginDirectoryScanner scanner (found, format, juce::FileSearchPath (folder), true, juce::File(), false);
    juce::String scanning;
    // Each call scans one file and puts what it finds into the list, so the loop needs no body. It
    // ends when no file is left.
    while (scanner.scanNextFile (true, scanning))
    {
    }
    std::cout << "VST3 scan of " << folder << ": " << found.getNumTypes() << " plug-ins" << std::endl;
    // This is a copy of the list's contents, and it has to stay a named local: ours points into it
    // until the end of the test.
    const auto types = found.getTypes();
    const juce::PluginDescription* ours = nullptr;
    for (const auto& type : types)
    {
        print (type);
        if (type.name == "T318 Sable Arc")
            ours = &type;
    }
    // Printed ahead of the assertion, so that a plug-in that failed to scan is named in the log
    // before the test stops.
    for (const auto& failed : scanner.getFailedFiles())
        std::cout << "  failed: " << failed << std::endl;

    ASSERT_NE (ours, nullptr);
    EXPECT_EQ (ours->manufacturerName, "Corvane Audio");
    EXPECT_EQ (ours->version, "1.0." + juce::String (T318_VERSION_PATCH));
    // The match was by name only; this ties it to the folder under test.
    EXPECT_TRUE (juce::File (ours->fileOrIdentifier).isAChildOf (juce::File (folder))) << ours->fileOrIdentifier;

    // Found is not enough: it loads from there and processes a block.
    juce::String error;
    auto instance = format.createInstanceFromDescription (*ours, 48000.0, 64, error);
    ASSERT_NE (instance, nullptr) << error;
    hosts::runOneBlock (*instance);
}

TEST (InstalledPlugins, Lv2SearchOfTheFolderFindsThePlugin)
{
    const auto folder = folderFromEnvironment ("T318_INSTALLED_LV2");
    if (folder.isEmpty())
        GTEST_SKIP() << "T318_INSTALLED_LV2 names no folder (scripts/deb-check.sh sets it)";

    juce::LV2PluginFormat format;
    // The search has to come first: it makes the bundles in the folder known to the format, and
    // the lookup below goes by URI, not by a file path.
    const auto identifiers = format.searchPathsForPlugins (juce::FileSearchPath (folder), false, false);
    ASSERT_TRUE (identifiers.contains (T318_LV2_URI)) << identifiers.joinIntoString (", ");

    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, T318_LV2_URI);
    // Exactly one description per URI; the assertion also guards the types[0] below.
    ASSERT_EQ (types.size(), 1);
    std::cout << "LV2 search of " << folder << ":" << std::endl;
    print (*types[0]);
    juce::String error;
    auto instance = format.createInstanceFromDescription (*types[0], 48000.0, 64, error);
    ASSERT_NE (instance, nullptr) << error;
    hosts::runOneBlock (*instance);
}
