/*
 * Deletes presets and folders through the manager and checks what arrives in the trash: the data
 * under files/ and a matching description under info/. A result of Kind::none means the delete is
 * done, while Kind::confirm means nothing has gone yet and onConfirm does the work. The tests
 * cover escaped paths, names that are already taken, a trash that cannot be created and a trash
 * moved by XDG_DATA_HOME. They share the fixture's manager and preset root, and the real file
 * system below the test home.
 */
#include "presets/PresetFixture.h"
#include "presets/PresetOperations.h"

#include <cstdlib>

using namespace t318::presets;
using Kind = OperationResult::Kind;

namespace
{
// The default place, which applies while XDG_DATA_HOME is unset; the last test sets that variable
// and expects this folder to stay absent.
juce::File trash() { return support::home().getChildFile (".local/share/Trash"); }

// A file that cannot be read gives an empty block, so comparing it with the bytes of a real preset
// fails.
juce::MemoryBlock bytesOf (const juce::File& f)
{
    juce::MemoryBlock data;
    f.loadFileAsData (data);
    return data;
}

/** The info file of a trashed entry, checked line by line; the original path comes back decoded. */
void expectTrashInfo (const juce::String& trashName, const juce::File& original)
{
    // The info name is the complete entry name plus a suffix, so Snare.2.T318Preset belongs to
    // info/Snare.2.T318Preset.trashinfo.
    const auto infoFile = trash().getChildFile ("info/" + trashName + ".trashinfo");
    // A failed ASSERT leaves only this helper; the test that called it carries on.
    ASSERT_TRUE (infoFile.existsAsFile()) << infoFile.getFullPathName();
    // Without trimEnd the closing newline would yield a fourth, empty line and break the count.
    const auto lines = juce::StringArray::fromLines (infoFile.loadFileAsString().trimEnd());
    ASSERT_EQ (lines.size(), 3) << infoFile.loadFileAsString();
    EXPECT_EQ (lines[0], "[Trash Info]");
    ASSERT_TRUE (lines[1].startsWith ("Path="));
    EXPECT_FALSE (lines[1].containsAnyOf (" \t")); // escaped: no blanks
    EXPECT_EQ (juce::URL::removeEscapeChars (lines[1].fromFirstOccurrenceOf ("Path=", false, false)), original.getFullPathName());

    ASSERT_TRUE (lines[2].startsWith ("DeletionDate="));
    const auto date = lines[2].fromFirstOccurrenceOf ("DeletionDate=", false, false);
    ASSERT_EQ (date.length(), 19) << date; // YYYY-MM-DDThh:mm:ss, local time, no zone
    EXPECT_TRUE (date.containsOnly ("0123456789-T:"));
    const auto now = juce::Time::getCurrentTime();
    // juce::Time counts months from 0, hence the - 1: the text "03" becomes 2. The final true
    // reads the fields as local time.
    const juce::Time when (date.substring (0, 4).getIntValue(), date.substring (5, 7).getIntValue() - 1,
                           date.substring (8, 10).getIntValue(), date.substring (11, 13).getIntValue(),
                           date.substring (14, 16).getIntValue(), date.substring (17, 19).getIntValue(), 0, true);
    // Two minutes allow for a slow run, yet a stamp written in UTC would still fail wherever the
    // local offset is larger than that.
    EXPECT_LT (std::abs ((now - when).inSeconds()), 120.0) << date;
}
} // namespace

using PresetTrash = PresetFixture;

TEST_F (PresetTrash, DeletedPresetsAndFoldersGoToAFreshTrashWithTheirInfo)
{
    ASSERT_FALSE (support::home().getChildFile (".local").exists()); // a fresh HOME has no trash at all

    const auto drums = root.getChildFile ("My Drums");
    const auto snare = makePreset (drums, juce::String::fromUTF8 ("Süß Snare"));
    // The contents are read before the delete, because afterwards only the copy in the trash is
    // left to compare.
    const auto snareBytes = bytesOf (snare);
    const auto kick = makePreset (drums.getChildFile ("Deep"), "Kick");
    const auto kickBytes = bytesOf (kick);
    // The folder is on show and the preset selected, so both deletes hit what the manager is
    // currently displaying.
    manager->showFolder (drums);
    manager->selectFile (snare);

    // askDelete only prepares the action, and onConfirm carries it out. With a preset given, that
    // file goes and its folder stays; the empty file passed further down makes the folder itself
    // the target.
    askDelete (*manager, manager->getSelectedPreset(), drums).onConfirm();
    EXPECT_FALSE (snare.exists());
    EXPECT_EQ (bytesOf (trash().getChildFile ("files").getChildFile (snare.getFileName())), snareBytes);
    expectTrashInfo (snare.getFileName(), snare);
    // The helper decodes the path, so it would also accept an escaped slash. The raw text is
    // therefore checked too: slashes stay, a space is %20, and ü becomes its two UTF-8 bytes,
    // %C3%BC.
    const auto info = trash().getChildFile ("info/" + snare.getFileName() + ".trashinfo").loadFileAsString();
    EXPECT_TRUE (info.contains ("/My%20Drums/S%C3%BC%C3%9F%20Snare.T318Preset\n")) << info;

    const auto done = askDelete (*manager, {}, drums).onConfirm(); // a folder goes whole, with what is below it
    EXPECT_EQ (done.kind, Kind::none);
    EXPECT_FALSE (drums.exists());
    EXPECT_EQ (bytesOf (trash().getChildFile ("files/My Drums/Deep/Kick.T318Preset")), kickBytes);
    expectTrashInfo ("My Drums", drums);
    // The folder that was on show no longer exists, so the manager must have fallen back to the
    // root.
    EXPECT_EQ (manager->getListFolder(), root);
}

TEST_F (PresetTrash, NamesAlreadyInTheTrashAreNeverReplaced)
{
    const auto first = makePreset (root.getChildFile ("A"), "Snare");
    const auto second = makePreset (root.getChildFile ("B"), "Snare");
    const auto third = makePreset (root.getChildFile ("C"), "Snare");
    // Different contents show later which of the three equally named presets landed under which
    // name.
    first.replaceWithText ("first");
    second.replaceWithText ("second");
    third.replaceWithText ("third");
    for (const auto& f : { first, second })
        EXPECT_EQ (deletePreset (*manager, f).kind, Kind::none);

    // A file of another program sits in files/ without its info: it keeps its place too.
    trash().getChildFile ("files/Snare.3.T318Preset").replaceWithText ("stray");
    // Plain Snare and number 2 are taken by the first two deletes and number 3 by the stray, so
    // this one must get 4. A search for free names in info/ alone would pick 3 and overwrite the
    // stray.
    EXPECT_EQ (deletePreset (*manager, third).kind, Kind::none);

    const auto files = trash().getChildFile ("files");
    EXPECT_EQ (files.getChildFile ("Snare.T318Preset").loadFileAsString(), "first");
    EXPECT_EQ (files.getChildFile ("Snare.2.T318Preset").loadFileAsString(), "second");
    EXPECT_EQ (files.getChildFile ("Snare.3.T318Preset").loadFileAsString(), "stray");
    EXPECT_EQ (files.getChildFile ("Snare.4.T318Preset").loadFileAsString(), "third");
    expectTrashInfo ("Snare.T318Preset", first);
    expectTrashInfo ("Snare.2.T318Preset", second);
    expectTrashInfo ("Snare.4.T318Preset", third);
    EXPECT_FALSE (trash().getChildFile ("info/Snare.3.T318Preset.trashinfo").exists());

    // Folders of the same name are numbered the same way.
    for (const auto* parent : { "A", "B" })
    {
        // A folder has no extension, so its number goes at the very end: Kit.2, where a preset
        // gets Snare.2.T318Preset. The preset inside is named after the parent and shows which Kit
        // is which.
        const auto folder = root.getChildFile (parent).getChildFile ("Kit");
        makePreset (folder, parent);
        EXPECT_EQ (deleteFolder (*manager, folder).kind, Kind::none);
    }
    EXPECT_TRUE (files.getChildFile ("Kit/A.T318Preset").existsAsFile());
    EXPECT_TRUE (files.getChildFile ("Kit.2/B.T318Preset").existsAsFile());
    expectTrashInfo ("Kit.2", root.getChildFile ("B/Kit"));
}

TEST_F (PresetTrash, WhenNoTrashCanTakeItTheUserIsAskedBeforeAPermanentDelete)
{
    const auto drums = root.getChildFile ("Drums");
    const auto snare = makePreset (drums, "Snare");
    const auto snareBytes = bytesOf (snare);
    makePreset (drums.getChildFile ("Deep"), "Kick");
    // The star must outlast each unanswered question and disappear only with the confirmed delete.
    manager->getFavourites().add (snare);

    // Regular files where the trash's folders belong (permissions would not stop a test run as root).
    struct Case
    {
        const char* what;
        juce::File blocker;
    };
    const Case cases[] = {
        { "no trash folder possible", trash() },
        { "no files folder possible", trash().getChildFile ("files") },
        { "no info folder possible", trash().getChildFile ("info") },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Each round starts from an empty trash; otherwise the blocker of the previous round would
        // still be in the way.
        trash().deleteRecursively();
        trash().getParentDirectory().createDirectory();
        // In the first case the trash path itself becomes a regular file, so only its parent may
        // be created as a folder. The other two need a real trash folder to hold their blocker.
        if (c.blocker != trash())
            trash().createDirectory();
        ASSERT_TRUE (c.blocker.replaceWithText ("in the way"));

        // Nothing goes before the user answers; ✘ (not running the action) leaves everything.
        const auto preset = deletePreset (*manager, snare);
        EXPECT_EQ (preset.kind, Kind::confirm);
        EXPECT_EQ (preset.text, "Delete preset 'Snare' permanently? \r It cannot go to the trash.");
        EXPECT_EQ (bytesOf (snare), snareBytes);
        EXPECT_TRUE (manager->getFavourites().contains (snare));

        const auto folder = deleteFolder (*manager, drums);
        EXPECT_EQ (folder.kind, Kind::confirm);
        EXPECT_EQ (folder.text, "Delete folder 'Drums' permanently? \r It cannot go to the trash.");
        EXPECT_TRUE (drums.getChildFile ("Deep/Kick.T318Preset").existsAsFile());

        EXPECT_EQ (c.blocker.loadFileAsString(), "in the way");
        EXPECT_TRUE (trash().findChildFiles (juce::File::findFiles, true, "*.trashinfo").isEmpty()); // no info left behind
    }

    // ✔ deletes for good: the preset with its favourite, then the folder with everything below it.
    EXPECT_EQ (deletePreset (*manager, snare).onConfirm().kind, Kind::none);
    EXPECT_FALSE (snare.exists());
    EXPECT_FALSE (manager->getFavourites().contains (snare));
    EXPECT_EQ (deleteFolder (*manager, drums).onConfirm().kind, Kind::none);
    EXPECT_FALSE (drums.exists());
    EXPECT_EQ (manager->getListFolder(), root);
}

TEST_F (PresetTrash, TrashFollowsXdgDataHome)
{
    const auto dataHome = support::home().getChildFile ("data");
    ::setenv ("XDG_DATA_HOME", dataHome.getFullPathName().toRawUTF8(), 1);
    const auto snare = makePreset (root, "Snare");
    // The result is only stored here and checked after the variable is unset, so a failing check
    // cannot leave the changed environment to later tests.
    const auto result = deletePreset (*manager, snare);
    ::unsetenv ("XDG_DATA_HOME");

    EXPECT_EQ (result.kind, Kind::none);
    EXPECT_TRUE (dataHome.getChildFile ("Trash/files/Snare.T318Preset").existsAsFile());
    EXPECT_TRUE (dataHome.getChildFile ("Trash/info/Snare.T318Preset.trashinfo").existsAsFile());
    EXPECT_FALSE (trash().exists());
}
