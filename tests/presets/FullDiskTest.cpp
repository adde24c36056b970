// A full disk, made without root: a child process whose writes past a few bytes fail with EFBIG
// (RLIMIT_FSIZE), and, where user namespaces allow it, a child on a small tmpfs filled to the last page
// (ENOSPC). Every writer must fail whole: the old presets, favourites and settings byte for byte as they
// were, no temporary file left, no empty Default preset, and each failure reported as a failure.
#include "presets/PresetExtras.h"
#include "presets/PresetFixture.h"
#include "presets/PresetOperations.h"
#include "processor/Locations.h"
#include "processor/PropertiesStore.h"
#include "processor/UserSettings.h"
#include "support/ChildTest.h"

#include <filesystem>
#include <map>

using namespace t318::presets;
using Kind = OperationResult::Kind;

namespace
{
namespace fs = std::filesystem;

constexpr const char* homeVariable = "T318_FULL_DISK_HOME";
constexpr long fileSizeLimitBytes = 16; // smaller than any file the product writes

/** Every regular file below HOME with its bytes, by path relative to HOME. */
std::map<std::string, std::string> snapshot (const juce::File& home, const std::string& leaveOut = {})
{
    std::map<std::string, std::string> files;
    const fs::path base (home.getFullPathName().toStdString());
    for (auto it = fs::recursive_directory_iterator (base); it != fs::recursive_directory_iterator(); ++it)
    {
        if (! it->is_regular_file() || it->is_symlink())
            continue;
        const auto relative = fs::relative (it->path(), base).string();
        if (relative == leaveOut)
            continue;
        juce::MemoryBlock bytes;
        juce::File (it->path().string()).loadFileAsData (bytes);
        files[relative].assign (static_cast<const char*> (bytes.getData()), bytes.getSize());
    }
    return files;
}

juce::StringArray temporaryFilesBelow (const juce::File& home)
{
    juce::StringArray found;
    for (const auto& entry : fs::recursive_directory_iterator (home.getFullPathName().toStdString()))
        if (entry.path().filename().string().rfind (".t318-", 0) == 0)
            found.add (entry.path().string());
    return found;
}

struct Library
{
    juce::File root, drums, snare, lead, other, outside;
};

Library libraryIn (const juce::File& home)
{
    Library l;
    l.root = home.getChildFile ("Documents/Corvane Audio/T318 Sable Arc/Presets");
    l.drums = l.root.getChildFile ("Drums");
    l.snare = l.drums.getChildFile ("Snare.T318Preset");
    l.lead = l.root.getChildFile ("Lead.T318Preset");
    l.other = l.root.getChildFile ("Other");
    l.outside = home.getChildFile ("Downloads/Pad.T318Preset");
    return l;
}

/** A library with a Default preset, presets with a description, a favourite, settings away from their defaults. */
void makeLibrary (const juce::File& home)
{
    const auto l = libraryIn (home);
    auto processor = support::makeProcessor();
    auto write = [&processor] (const juce::File& file) {
        file.getParentDirectory().createDirectory();
        juce::MemoryBlock block;
        processor->getPresetState (block);
        ASSERT_TRUE (writePresetData (file, block));
    };
    write (l.snare);
    ASSERT_TRUE (writePresetDescription (l.snare, "punchy"));
    write (l.lead);
    write (l.outside);
    l.other.createDirectory();
    ASSERT_TRUE (Favourites().add (l.snare));
    t318::UserSettings::writeIoMeterMode (2);
    if (t318::UserSettings::tooltipsOn.load() == 0)
        t318::UserSettings::toggleTooltips();
    ASSERT_TRUE (t318::locations::userSettingsFile().existsAsFile());
}

void expectMessage (const OperationResult& r, const juce::String& title, const juce::String& text)
{
    EXPECT_EQ (r.kind, Kind::messageBox) << text;
    EXPECT_EQ (r.title, title);
    EXPECT_EQ (r.text, text);
}

/** Every writer of the product once, on a disk that takes nothing: each must report its failure. */
void runEveryWriter (const juce::File& home)
{
    const auto l = libraryIn (home);
    auto processor = support::makeProcessor();
    PresetManager manager (*processor);
    manager.showFolder (l.drums);

    expectMessage (manager.writePresetFile (l.snare), "Error whilst saving", "Couldn't overwrite the selected preset!");
    expectMessage (saveAs (manager, l.drums, "Fresh", "new"), "Save Preset", "Couldn't write the preset file.");
    expectMessage (commitFolderSaveWithConfirm (manager, l.drums, "Fresh"), "Error whilst saving",
                   "Couldn't overwrite the selected preset!");
    expectMessage (renamePreset (manager, l.snare, "Snare", "a new description"), "Rename Preset", "Couldn't write the preset file.");
    expectMessage (renamePreset (manager, defaultPresetFile (l.root), "Default", "a new description"), "Rename Preset",
                   "Couldn't write the preset file.");

    EXPECT_FALSE (manager.getFavourites().add (l.lead));
    EXPECT_FALSE (manager.getFavourites().remove (l.snare));
    EXPECT_TRUE (manager.getFavourites().contains (l.snare)) << "the list follows the store, which is unchanged";
    EXPECT_FALSE (manager.getFavourites().contains (l.lead));

    t318::UserSettings::writeIoMeterMode (1); // a failed save is ignored (the process-wide value still changes)
    t318::UserSettings::toggleTooltips();

    const auto labels = writeExtrasToPresets (l.root, { { t318::ids::labelsSetting, 1 } });
    EXPECT_EQ (labels.written, 0);
    EXPECT_EQ (labels.failed.size(), 3); // Default, Lead and Snare

    expectMessage (importFiles (manager, { l.outside.getFullPathName() }, l.drums), "Import Preset", "Some files could not be copied.");
    expectMessage (dropPresets (manager, { l.lead.getFullPathName() }, l.drums, true), "Copy Preset", "Some files could not be copied.");
    expectMessage (dropFolder (manager, l.drums, l.other, true), "Copy Folder", "Copy failed. Check permissions or disk.");
    EXPECT_FALSE (l.other.getChildFile ("Drums").exists()) << "a failed copy leaves no part of itself";

    // No info file can be written, so no trash takes it: the user is asked, and nothing goes before that.
    EXPECT_EQ (deletePreset (manager, l.lead).kind, Kind::confirm);
    EXPECT_TRUE (l.lead.existsAsFile());
}

std::vector<std::pair<std::string, std::string>> childEnvironment (const juce::File& home)
{
    return { { homeVariable, home.getFullPathName().toStdString() } };
}

/** Appends to the file until the file system has no page left. */
void fillUp (const juce::File& filler)
{
    const int fd = ::open (filler.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    ASSERT_GE (fd, 0);
    const std::vector<char> zeros (4096, 0);
    while (::write (fd, zeros.data(), zeros.size()) > 0)
    {
    }
    EXPECT_EQ (errno, ENOSPC);
    ::close (fd);
}

/** In a child: HOME as the parent set it (each test process otherwise has a HOME of its own). */
juce::File adoptParentHome()
{
    const auto home = support::childTestEnvironment (homeVariable);
    if (home.empty())
        return {};
    ::setenv ("HOME", home.c_str(), 1);
    return juce::File (home);
}
} // namespace

TEST (FullDisk, EveryWriterFailsWholeAndSaysSo)
{
    support::wipeHome();
    makeLibrary (support::home());
    const auto before = snapshot (support::home());
    ASSERT_EQ (before.size(), 6u); // Default, Snare, Lead, the file to import, favourites, settings

    const auto run = support::runChildTest ("DISABLED_FullDiskChild.EveryWriter", childEnvironment (support::home()), fileSizeLimitBytes);
    ASSERT_TRUE (run.started) << run.output;
    EXPECT_EQ (run.exitCode, 0) << run.output;

    EXPECT_EQ (snapshot (support::home()), before) << "a file changed on the full disk";
    EXPECT_EQ (temporaryFilesBelow (support::home()), juce::StringArray());
    EXPECT_TRUE (Favourites().contains (libraryIn (support::home()).snare));
}

TEST (FullDisk, FirstStartLeavesNoEmptyDefaultPresetAndTheNextStartWritesIt)
{
    support::wipeHome();
    const auto root = libraryIn (support::home()).root;
    root.createDirectory();

    const auto run = support::runChildTest ("DISABLED_FullDiskChild.FirstStart", childEnvironment (support::home()), fileSizeLimitBytes);
    ASSERT_TRUE (run.started) << run.output;
    EXPECT_EQ (run.exitCode, 0) << run.output;
    EXPECT_FALSE (defaultPresetFile (root).exists()) << "nothing, rather than an empty file that would shadow the real one";
    EXPECT_EQ (temporaryFilesBelow (support::home()), juce::StringArray());

    // The disk has room again: the next start writes it.
    auto processor = support::makeProcessor();
    EXPECT_NE (readPresetXml (defaultPresetFile (root)), nullptr);
}

TEST (FullDisk, OnASmallTmpfsFilledToTheLastPage)
{
    support::wipeHome();
    const auto mountPoint = support::home().getChildFile ("tmpfs");
    ASSERT_TRUE (mountPoint.createDirectory());

    // A user and mount namespace of its own: no root needed where the kernel allows unprivileged namespaces.
    const std::vector<std::string> wrapper { "unshare",
                                             "--user",
                                             "--map-root-user",
                                             "--mount",
                                             "--",
                                             "sh",
                                             "-c",
                                             "mount -t tmpfs -o size=1m t318-full \"$0\" && exec \"$@\"",
                                             mountPoint.getFullPathName().toStdString() };
    const auto run = support::runChildTest ("DISABLED_FullDiskChild.SmallTmpfs", childEnvironment (mountPoint), -1, wrapper);
    if (! run.started)
        GTEST_SKIP() << "this machine gives no tmpfs without root (user namespaces refused): " << run.output;
    EXPECT_EQ (run.exitCode, 0) << run.output;
}

//==============================================================================
// The child sides: run only by the tests above, in their own process.

TEST (DISABLED_FullDiskChild, EveryWriter)
{
    const auto home = adoptParentHome();
    if (home == juce::File())
        GTEST_SKIP() << "runs only as a child of FullDisk.EveryWriterFailsWholeAndSaysSo";
    runEveryWriter (home);
}

TEST (DISABLED_FullDiskChild, FirstStart)
{
    const auto home = adoptParentHome();
    if (home == juce::File())
        GTEST_SKIP();
    auto processor = support::makeProcessor();
    EXPECT_EQ (processor->getExtraValue (t318::ids::presetName, "EXTRA").toString(), "Default") << "the state still starts as Default";
}

TEST (DISABLED_FullDiskChild, SmallTmpfs)
{
    const auto home = adoptParentHome();
    if (home == juce::File())
        GTEST_SKIP();
    makeLibrary (home);
    const auto filler = home.getChildFile ("filler");
    fillUp (filler);
    const auto before = snapshot (home, "filler");

    runEveryWriter (home);

    EXPECT_EQ (snapshot (home, "filler"), before) << "a file changed on the full disk";
    EXPECT_EQ (temporaryFilesBelow (home), juce::StringArray());

    // And a first start on it leaves no empty Default preset.
    const auto defaultFile = defaultPresetFile (libraryIn (home).root);
    ASSERT_TRUE (defaultFile.deleteFile());
    fillUp (filler); // the page it freed
    {
        auto processor = support::makeProcessor();
    }
    EXPECT_FALSE (defaultFile.exists());
}
