// EXTRA values written into the library's preset files, and the Default preset's value read back.
#include "presets/PresetExtras.h"
#include "presets/PresetLibrary.h"
#include "processor/ParameterIDs.h"
#include "support/Processors.h"
#include "support/TestHome.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
namespace presets = t318::presets;

// Gives an empty library folder in a wiped home. No processor is constructed, so there is no
// Default preset until a test writes one.
juce::File freshLibrary()
{
    support::wipeHome();
    auto root = support::home().getChildFile ("library");
    root.deleteRecursively();
    root.createDirectory();
    return root;
}

// Makes a preset with one parameter and puts extras in as raw XML behind it. extras must be
// well-formed, since the parsed result is used without a check for null.
void writePreset (const juce::File& file, const juce::String& extras = {})
{
    file.getParentDirectory().createDirectory();
    auto xml = juce::parseXML ("<T318><PARAM id=\"cv_t318_rls_s\" value=\"220\"/>" + extras + "</T318>");
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (*xml, block);
    ASSERT_TRUE (presets::writePresetData (file, block));
}

// Joins the values of all matching entries, so a doubled entry shows as "1,1" and can't pass for
// one. A missing entry gives "", and a file that can't be read gives "unreadable".
juce::String extraOf (const juce::File& file, const juce::String& id)
{
    auto xml = presets::readPresetXml (file);
    if (xml == nullptr)
        return "unreadable";
    juce::StringArray values;
    for (auto* child : xml->getChildIterator())
        if (child->hasTagName ("EXTRA") && child->getStringAttribute ("id") == id)
            values.add (child->getStringAttribute ("value"));
    return values.joinIntoString (",");
}
} // namespace

TEST (PresetExtras, WritesEveryPresetAndReportsTheOnesItCouldNot)
{
    // One preset for each outcome: an entry to change, an entry to add, content that can't be
    // parsed, and a folder that can't be written to.
    const auto root = freshLibrary();
    const auto withEntry = root.getChildFile ("Default.T318Preset");
    const auto without = root.getChildFile ("Drums/Snare.T318Preset");
    const auto garbage = root.getChildFile ("Broken.T318Preset");
    const auto locked = root.getChildFile ("Locked/Bus.T318Preset");
    writePreset (withEntry, "<EXTRA id=\"cv_t318_glbl_btn\" value=\"2\"/>");
    writePreset (without);
    writePreset (locked);
    garbage.replaceWithText ("not a preset");
    ::chmod (locked.getParentDirectory().getFullPathName().toRawUTF8(), 0555); // no temporary file can be made there

    const auto result = presets::writeExtrasToPresets (root, { { t318::ids::labelsSetting, 1 } });
    ::chmod (locked.getParentDirectory().getFullPathName().toRawUTF8(), 0755);

    // Folder permissions don't stop root, so Bus is then written as well: 3 written and 1 failed.
    // For other users it is 2 (Default and Snare) and 2 (Broken and Bus).
    const bool asRoot = ::geteuid() == 0; // root writes into a read-only folder all the same
    EXPECT_EQ (result.written, asRoot ? 3 : 2);
    EXPECT_EQ (result.failed.size(), asRoot ? 1 : 2);
    EXPECT_TRUE (result.failed.contains (garbage));
    EXPECT_EQ (extraOf (withEntry, t318::ids::labelsSetting), "1") << "existing entry changed, not doubled";
    EXPECT_EQ (extraOf (without, t318::ids::labelsSetting), "1") << "missing entry added";
    // extraOf looks at EXTRA elements only, so this shows that the parameter's id has not turned
    // up as an entry of that kind.
    EXPECT_EQ (extraOf (without, "cv_t318_rls_s"), "") << "parameters untouched";
    EXPECT_EQ (garbage.loadFileAsString(), "not a preset") << "an unreadable file is left as it was";
    if (! asRoot)
    {
        EXPECT_TRUE (result.failed.contains (locked));
        EXPECT_EQ (extraOf (locked, t318::ids::labelsSetting), "");
    }
}

TEST (PresetExtras, FilterPicksTheDefaultPresetsOnly)
{
    const auto root = freshLibrary();
    const auto defaultPreset = root.getChildFile ("Default.T318Preset");
    const auto other = root.getChildFile ("Vocal.T318Preset");
    writePreset (defaultPreset);
    writePreset (other);

    // Both values go into the file in one pass. The result counts files and not values, so written
    // is 1 although two entries were set.
    const auto result = presets::writeExtrasToPresets (root, { { t318::ids::windowWidth, 1148 }, { t318::ids::windowHeight, 843 } },
                                                       [root] (const juce::File& f) { return presets::isDefaultPreset (f, root); });
    EXPECT_EQ (result.written, 1);
    EXPECT_EQ (extraOf (defaultPreset, t318::ids::windowWidth), "1148");
    EXPECT_EQ (extraOf (defaultPreset, t318::ids::windowHeight), "843");
    EXPECT_EQ (extraOf (other, t318::ids::windowWidth), "");
}

TEST (PresetExtras, DefaultValueSeesAChangeWithoutRereadingAnUnchangedFile)
{
    const auto root = freshLibrary();
    const auto defaultPreset = root.getChildFile ("Default.T318Preset");
    // One object is kept through all the steps below, so whatever it remembers from one read has
    // to be dropped when the file appears, changes or breaks.
    presets::DefaultPresetValue labels (root, t318::ids::labelsSetting);
    EXPECT_EQ (labels.get(), "-1") << "no Default preset";

    writePreset (defaultPreset, "<EXTRA id=\"cv_t318_glbl_btn\" value=\"2\"/>");
    EXPECT_EQ (labels.get(), "2");

    // Another instance's menu rewrites the file: the next read sees it.
    presets::writeExtrasToPresets (root, { { t318::ids::labelsSetting, 1 } });
    // "2" and "1" are equally long, so the file's size need not differ after the rewrite and can't
    // be relied on alone to reveal the change.
    EXPECT_EQ (labels.get(), "1");

    defaultPreset.replaceWithText ("garbage!");
    // The last good value was "1". Getting "-1" shows that it is not held on to once the file can
    // no longer be read.
    EXPECT_EQ (labels.get(), "-1") << "unreadable counts as missing";
}
