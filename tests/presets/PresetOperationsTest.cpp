/*
 * Checks the browser's operations: save, rename, delete, new folder, drag and drop, and import.
 * They act on the disk through the manager and return an OperationResult that tells the browser
 * what to show next: nothing, a notice, a message box, a name prompt or a question. A question has
 * changed nothing yet; the work is done when its onConfirm is called. A folder save takes two
 * steps, since savePreset without a selection asks for a name and the following saveAs completes
 * it. Besides the files, the tests follow what refers to them by path: favourites, selection,
 * shown folder and current preset.
 */
#include "presets/PresetOperations.h"
#include "presets/PresetFixture.h"
#include "support/StateBlocks.h"

using namespace t318::presets;
using Kind = OperationResult::Kind;

namespace
{
/** A name that is legal but longer than a file name may be in bytes (128 two-byte letters). */
const juce::String tooLongForDisk = juce::String::repeatedString (juce::String::fromUTF8 ("ж"), 128);

// Compares the parts a user sees in a message box. Flags such as closeBrowser or folderToSelect
// are left to the caller to check.
void expectMessage (const OperationResult& r, const juce::String& title, const juce::String& text)
{
    EXPECT_EQ (r.kind, Kind::messageBox);
    EXPECT_EQ (r.title, title);
    EXPECT_EQ (r.text, text);
}
} // namespace

using PresetOperations = PresetFixture;

TEST_F (PresetOperations, SaveRefusals)
{
    const auto missing = root.getChildFile ("Missing");
    // Dots, blanks and a colon: nothing is left of this name once it has been cleaned.
    const auto blankName = juce::String (" .:. ");
    // The operation is stored as a function, so it runs inside the loop under its own trace and
    // the disk is checked straight after it.
    struct Case
    {
        const char* what;
        std::function<OperationResult()> run;
        juce::String text;
    };
    // Each case has one thing wrong, so the message shows which check refused it. The long name
    // passes the limit of 128 characters but needs 256 bytes before the extension, more than the
    // 255 that common Linux file systems allow, so it fails only at the write.
    const Case cases[] = {
        { "save as, missing folder", [&] { return saveAs (*manager, missing, "x", ""); }, "Destination folder is invalid." },
        { "folder save, missing folder", [&] { return commitFolderSaveWithConfirm (*manager, missing, "x"); },
          "Destination folder is invalid." },
        { "save as, no name", [&] { return saveAs (*manager, root, blankName, ""); }, "Please enter a name." },
        { "folder save, no name", [&] { return commitFolderSaveWithConfirm (*manager, root, blankName); }, "Please enter a name." },
        { "save as, name too long for the disk", [&] { return saveAs (*manager, root, tooLongForDisk, ""); },
          "Couldn't write the preset file." },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        expectMessage (c.run(), "Save Preset", c.text);
        // The single preset is the Default one, so the refused save has added no file.
        EXPECT_EQ (listFolderPresets (root).size(), 1);
        // A missing destination is refused and not created along the way.
        EXPECT_FALSE (missing.exists());
    }
    EXPECT_EQ (extra (t318::ids::presetName).toString(), "Default"); // a failed save names no preset that is not there
}

TEST_F (PresetOperations, SaveAsNeverOverwrites)
{
    const auto existing = makePreset (root, "Bass");
    // An unchanged modification time serves as proof that the existing file was not written again.
    const auto before = existing.getLastModificationTime();
    makePreset (root, "Lead (3)");

    // Success is reported without a message: the kind is none and the browser may close.
    auto r = saveAs (*manager, root, "Bass", "thick");
    EXPECT_EQ (r.kind, Kind::none);
    EXPECT_TRUE (r.closeBrowser);
    EXPECT_TRUE (root.getChildFile ("Bass(2).T318Preset").existsAsFile()); // JUCE's numbering: no blank before the bracket
    EXPECT_EQ (existing.getLastModificationTime(), before);
    // The file actually written, with its number, becomes the selected and the current preset, not
    // the name that was typed.
    EXPECT_EQ (manager->getSelectedPreset(), root.getChildFile ("Bass(2).T318Preset"));
    EXPECT_EQ (manager->getCurrentPresetPath(), root.getChildFile ("Bass(2).T318Preset").getFullPathName());

    // A name that already ends in a number is counted on, from "Lead (3)" to "Lead (4)", instead
    // of getting a second bracket.
    saveAs (*manager, root, "Lead (3)", "");
    EXPECT_TRUE (root.getChildFile ("Lead (4).T318Preset").existsAsFile());

    saveAs (*manager, root, "Snare.v2", ""); // the dot stays part of the name
    EXPECT_TRUE (root.getChildFile ("Snare.v2.T318Preset").existsAsFile());
}

TEST_F (PresetOperations, SaveWithSelectionAsksAndWritesOnlyOnConfirm)
{
    const auto file = makePreset (root, "Keys");
    const auto before = file.loadFileAsString();
    auto* ratio = processor->getTreeState().getParameter (t318::ids::ratio);
    // The state has to differ from the file, or else an overwrite would write the same content and
    // could not be told from no write.
    ratio->setValueNotifyingHost (ratio->getValue() > 0.5f ? 0.0f : 1.0f);

    // With a preset selected, that file is the target. The folder matters when there is no
    // selection.
    auto ask = savePreset (*manager, file, root);
    ASSERT_EQ (ask.kind, Kind::confirm);
    EXPECT_EQ (ask.text, "Overwrite the preset 'Keys'?");
    EXPECT_EQ (file.loadFileAsString(), before);

    // The write takes place in this call and not when the question was created.
    const auto done = ask.onConfirm();
    EXPECT_TRUE (done.closeBrowser);
    EXPECT_NE (file.loadFileAsString(), before);
}

TEST_F (PresetOperations, SaveWithoutSelection)
{
    // No name known or no folder: a notice.
    const auto notice = savePreset (*manager, {}, root.getChildFile ("Missing"));
    EXPECT_EQ (notice.kind, Kind::notice);
    EXPECT_EQ (notice.text, "Pick a preset to save!");
    // No folder save may stay pending after the notice, because the next saveAs would then be
    // taken as its answer.
    EXPECT_FALSE (manager->takeFolderSavePending());
}

TEST_F (PresetOperations, FolderSaveAsksBeforeReplacingAndForgetsOnCancel)
{
    const auto existing = makePreset (root, "Pad");
    // Makes Pad the current preset, because the name prompt below proposes the current preset's
    // name.
    manager->setCurrentPresetFile (existing, true);
    const auto before = existing.loadFileAsString();

    // No file is selected but the folder exists, so the save turns into a folder save and asks for
    // a name.
    auto ask = savePreset (*manager, {}, root);
    ASSERT_EQ (ask.kind, Kind::askName);
    EXPECT_EQ (ask.text, "Pad");

    // Without the pending folder save the same call would number the name and write "Pad(2)". Here
    // it asks whether to replace the file.
    auto confirm = saveAs (*manager, root, "Pad", ""); // the pending folder save takes the commit
    ASSERT_EQ (confirm.kind, Kind::confirm);
    EXPECT_EQ (confirm.text, "Overwrite the preset 'Pad'?");
    // Cancelling before the confirmation empties the waiting overwrite, so the late onConfirm
    // below finds nothing to do and the file keeps its content.
    manager->cancelPendingOverwrite();
    EXPECT_EQ (confirm.onConfirm().kind, Kind::none);
    EXPECT_EQ (existing.loadFileAsString(), before);

    auto again = commitFolderSaveWithConfirm (*manager, root, "Pad");
    EXPECT_TRUE (overwriteSelected (*manager, {}).closeBrowser); // Ctrl+S runs the waiting overwrite
    EXPECT_FALSE (manager->hasPendingOverwrite());
    // The waiting overwrite was used up by the call above, so this second confirmation must not
    // write again.
    EXPECT_TRUE (again.onConfirm().kind == Kind::none);

    EXPECT_TRUE (commitFolderSaveWithConfirm (*manager, root, "Fresh").closeBrowser); // a new name writes at once
    EXPECT_TRUE (root.getChildFile ("Fresh.T318Preset").existsAsFile());
}

TEST_F (PresetOperations, RenamePreset)
{
    const auto a = makePreset (root, "Alpha");
    const auto b = makePreset (root, "Beta");
    // The favourite and the current preset both refer to this file by path, so a rename has to
    // update both.
    manager->getFavourites().add (a);
    manager->setCurrentPresetFile (a, true);

    expectMessage (renamePreset (*manager, a, "Beta", ""), "Rename Preset", "A file with that name already exists.");
    expectMessage (renamePreset (*manager, a, tooLongForDisk, ""), "Rename Preset", "Could not rename preset.");
    EXPECT_TRUE (renamePreset (*manager, root.getChildFile ("Gone.T318Preset"), "New", "").refreshBrowser); // gone: read again
    // A file that has gone cannot be renamed, and no empty file may appear under the new name in
    // its place.
    EXPECT_FALSE (root.getChildFile ("New.T318Preset").exists());
    // Nothing is left of "::" after cleaning. That is treated as no change, without a message.
    EXPECT_EQ (renamePreset (*manager, a, "::", "").kind, Kind::none);
    // The refusals above must have left both files in place, because the steps below depend on
    // them.
    ASSERT_TRUE (a.existsAsFile());
    ASSERT_TRUE (b.existsAsFile());

    // A change of case alone is allowed; the favourite and the description follow.
    EXPECT_EQ (renamePreset (*manager, a, "ALPHA", "bright").kind, Kind::none);
    const auto renamed = root.getChildFile ("ALPHA.T318Preset");
    EXPECT_TRUE (renamed.existsAsFile());
    // Where names are case-sensitive the old spelling would be a file of its own, so this shows
    // that the preset was moved and not copied.
    EXPECT_FALSE (a.exists());
    EXPECT_EQ (readPresetDescription (renamed), "bright");
    EXPECT_TRUE (manager->getFavourites().contains (renamed));
    EXPECT_FALSE (manager->getFavourites().contains (a));
    EXPECT_EQ (manager->getSelectedPreset(), renamed);
    EXPECT_EQ (manager->getCurrentPresetFile(), renamed);
    // The renamed preset is the current one, so the description in the live state has to follow
    // the one in the file.
    EXPECT_EQ (extra (t318::ids::presetNote).toString(), "bright");

    // Renaming over another file that differs only in case would delete it: refused.
    const auto lower = makePreset (root, "beta");
    expectMessage (renamePreset (*manager, b, "beta", ""), "Rename Preset", "A file with that name already exists.");
    EXPECT_TRUE (lower.existsAsFile());
}

TEST_F (PresetOperations, DefaultPresetKeepsItsNameAndCannotBeDeleted)
{
    const auto def = root.getChildFile ("Default.T318Preset");
    // Beginning a rename already stops here with a notice, so no name prompt opens for this file.
    EXPECT_EQ (beginRename (*manager, def, root).text, "Cannot rename the Default Preset!");
    EXPECT_EQ (beginRename (*manager, def, root).kind, Kind::notice);

    // Committing a rename directly is guarded as well: the new name "Other" is ignored, but the
    // description is still stored, so the Default preset can carry a note.
    EXPECT_EQ (renamePreset (*manager, def, "Other", "my start").kind, Kind::none);
    EXPECT_TRUE (def.existsAsFile());
    EXPECT_FALSE (root.getChildFile ("Other.T318Preset").exists());
    EXPECT_EQ (readPresetDescription (def), "my start");
    EXPECT_EQ (extra (t318::ids::presetNote).toString(), "my start"); // it is the current preset

    const auto ask = askDelete (*manager, def, root);
    EXPECT_EQ (ask.kind, Kind::notice);
    EXPECT_EQ (ask.text, "Cannot delete the Default Preset!");
    // Called without the question before it, the deletion has to refuse on its own account.
    deletePreset (*manager, def);
    EXPECT_TRUE (def.existsAsFile());

    EXPECT_FALSE (canDropPresets ({ def.getFullPathName() }, root.getChildFile ("Sub"), root));
}

TEST_F (PresetOperations, RenameFolder)
{
    const auto drums = root.getChildFile ("Drums");
    const auto snare = makePreset (drums, "Snare");
    root.getChildFile ("Keys").createDirectory();
    // Favourite and current preset both lie inside the folder, so renaming it changes their paths
    // although their file names stay the same.
    manager->getFavourites().add (snare);
    manager->setCurrentPresetFile (snare, true);

    expectMessage (renameFolder (*manager, drums, "Keys"), "Rename Folder", "A folder with that name already exists.");
    expectMessage (renameFolder (*manager, drums, tooLongForDisk), "Rename Folder", "Could not rename folder.");
    // ".." is empty after cleaning, so the call does nothing. Used as it stands, it would name the
    // parent folder.
    EXPECT_EQ (renameFolder (*manager, drums, "..").kind, Kind::none);
    // The library root is not renamed, whatever name is given.
    EXPECT_EQ (renameFolder (*manager, root, "Elsewhere").kind, Kind::none);
    EXPECT_TRUE (root.isDirectory());
    ASSERT_TRUE (snare.existsAsFile());

    // A change of case alone is a real rename here and must not be refused as a name already
    // taken.
    const auto result = renameFolder (*manager, drums, "drums");
    const auto renamed = root.getChildFile ("drums");
    EXPECT_EQ (result.folderToSelect, renamed);
    EXPECT_TRUE (renamed.getChildFile ("Snare.T318Preset").existsAsFile());
    // The browser was showing the old path, so the list folder has to move to the new one together
    // with the favourites.
    EXPECT_EQ (manager->getListFolder(), renamed);
    EXPECT_TRUE (manager->getFavourites().contains (renamed.getChildFile ("Snare.T318Preset")));
    EXPECT_EQ (extra (t318::ids::presetName).toString(), "drums/Snare"); // the current preset still resolves
}

TEST_F (PresetOperations, DeletePresetAndFolders)
{
    const auto drums = root.getChildFile ("Drums");
    const auto snare = makePreset (drums, "Snare");
    // This second preset keeps Drums from being empty once Snare has been deleted.
    makePreset (drums.getChildFile ("Deep"), "Kick");
    const auto empty = root.getChildFile ("Empty");
    empty.createDirectory();
    manager->getFavourites().add (snare);
    manager->showFolder (drums);
    manager->selectFile (snare);

    // A selected preset goes before the folder when both are given, so the question is about the
    // file.
    auto ask = askDelete (*manager, manager->getSelectedPreset(), drums);
    ASSERT_EQ (ask.kind, Kind::confirm);
    EXPECT_EQ (ask.text, "Delete preset 'Snare'?");
    EXPECT_TRUE (snare.existsAsFile());
    ask.onConfirm();
    EXPECT_FALSE (snare.exists());
    // Deleting also removes the favourite and clears the selection, so neither is left pointing to
    // a missing file.
    EXPECT_FALSE (manager->getFavourites().contains (snare));
    EXPECT_EQ (manager->getSelectedRow(), -1);

    // With no preset selected the folder itself is the target.
    EXPECT_EQ (askDelete (*manager, {}, empty).text, "Delete folder 'Empty'?");
    // Snare is gone by now, and Deep with its Kick is what makes the question warn that the folder
    // is not empty.
    auto askFolder = askDelete (*manager, {}, drums);
    EXPECT_EQ (askFolder.text, "Delete folder 'Drums'? \r It is not empty");
    const auto done = askFolder.onConfirm();
    EXPECT_FALSE (drums.exists());
    // The shown folder no longer exists, so its parent is selected and listed instead.
    EXPECT_EQ (done.folderToSelect, root);
    EXPECT_EQ (manager->getListFolder(), root);

    // The root gives no question, and a direct deleteFolder call on it has no effect either. The
    // Default preset still being there shows it.
    EXPECT_EQ (askDelete (*manager, {}, root).kind, Kind::none);
    deleteFolder (*manager, root);
    EXPECT_TRUE (root.getChildFile ("Default.T318Preset").existsAsFile());
}

TEST_F (PresetOperations, NewFolderNumbersItsName)
{
    const auto parent = root.getChildFile ("Made/Later"); // created on the way when missing
    // The first folder gets the plain name and counting starts at 2. There is a blank before the
    // bracket, unlike the "Bass(2)" that a save gives.
    for (const auto* expected : { "New Folder", "New Folder (2)", "New Folder (3)" })
    {
        SCOPED_TRACE (expected);
        const auto r = newFolder (*manager, parent);
        EXPECT_TRUE (parent.getChildFile (expected).isDirectory());
        EXPECT_EQ (r.folderToSelect, parent.getChildFile (expected));
        // The browser is told to open the name prompt on the new folder, with the name it was
        // really given as the starting text.
        EXPECT_TRUE (r.startRename);
        EXPECT_EQ (r.text, expected);
    }

    const auto blocker = support::home().getChildFile ("blocker");
    blocker.replaceWithText ("file");
    // The parent would have to lie below a regular file, so it cannot be created. The result is
    // silent and carries no message.
    EXPECT_EQ (newFolder (*manager, blocker.getChildFile ("x")).kind, Kind::none);
}

TEST_F (PresetOperations, DropPresets)
{
    const auto from = root.getChildFile ("From");
    const auto to = root.getChildFile ("To");
    const auto one = makePreset (from, "One");
    const auto two = makePreset (from, "Two");
    const auto three = makePreset (from, "Three");
    // A preset of the same name already waits in the target, so one file out of the three must
    // fail.
    const auto taken = makePreset (to, "Two");
    taken.replaceWithText ("the one already there");
    manager->getFavourites().add (one);
    const juce::StringArray paths { one.getFullPathName(), two.getFullPathName(), three.getFullPathName() };

    // The failure of Two does not stop the others: the remaining files are copied, and one message
    // covers the whole drop.
    const auto copied = dropPresets (*manager, paths, to, true);
    expectMessage (copied, "Copy Preset", "Some files could not be copied.");
    EXPECT_TRUE (one.existsAsFile() && to.getChildFile ("One.T318Preset").existsAsFile());
    // The copies are removed again, or the move below would find all three names taken.
    to.getChildFile ("One.T318Preset").deleteFile();
    to.getChildFile ("Three.T318Preset").deleteFile();

    // One and Three are moved, while Two stays at its source because its name is taken. The target
    // folder is still selected despite the failure.
    const auto moved = dropPresets (*manager, paths, to, false);
    expectMessage (moved, "Move Preset", "Some files could not be moved.");
    EXPECT_EQ (moved.folderToSelect, to);
    EXPECT_EQ (manager->getListFolder(), to);
    EXPECT_FALSE (one.exists());
    EXPECT_FALSE (three.exists());
    EXPECT_TRUE (two.existsAsFile());
    // The file already in the target keeps its own content, so a drop does not overwrite.
    EXPECT_EQ (taken.loadFileAsString(), "the one already there");
    // The favourite follows the file to its new folder. It was set before the copy, which left the
    // original in place.
    EXPECT_TRUE (manager->getFavourites().contains (to.getChildFile ("One.T318Preset")));

    // Onto the folder that holds it: a failure, the file stays.
    expectMessage (dropPresets (*manager, { two.getFullPathName() }, from, false), "Move Preset", "Some files could not be moved.");
    EXPECT_TRUE (two.existsAsFile());
}

TEST_F (PresetOperations, DropRefusals)
{
    const auto a = root.getChildFile ("A");
    const auto inner = a.getChildFile ("Inner");
    inner.createDirectory();
    const auto preset = makePreset (a, "P");
    const auto text = a.getChildFile ("notes.txt");
    text.replaceWithText ("x");
    const auto lowerCaseSibling = root.getChildFile ("a"); // another folder: Linux names are case-sensitive
    lowerCaseSibling.createDirectory();

    struct Case
    {
        const char* what;
        bool accepted;
    };
    // The answers are worked out while the table is built, before any drop below is tried. One
    // unsuitable file refuses the whole list, whereas an import with a missing file is accepted
    // here and reports that file when it runs.
    const Case cases[] = {
        { "presets", canDropPresets ({ preset.getFullPathName() }, inner, root) },
        { "empty list", canDropPresets ({}, inner, root) },
        { "a text file", canDropPresets ({ preset.getFullPathName(), text.getFullPathName() }, inner, root) },
        { "missing target", canDropPresets ({ preset.getFullPathName() }, root.getChildFile ("Nope"), root) },
        { "folder onto a sibling", canDropFolder (inner, root, root) },
        { "folder onto itself", canDropFolder (a, a, root) },
        { "folder onto a sibling that differs only in case", canDropFolder (a, lowerCaseSibling, root) },
        { "folder into its own subtree", canDropFolder (a, inner, root) },
        { "the root", canDropFolder (root, inner, root) },
        { "import presets and a missing one", canImportFiles ({ preset.getFullPathName(), "/nowhere/x.T318Preset" }, inner, root) },
        { "import a text file", canImportFiles ({ text.getFullPathName() }, inner, root) },
        { "import the Default preset", canImportFiles ({ root.getChildFile ("Default.T318Preset").getFullPathName() }, inner, root) },
    };
    // Matched to the cases by position, so a case added above needs its answer at the same place
    // here. The fifth is true because Inner can move up from A into the root, the eighth false
    // because A cannot go inside itself.
    const bool expected[] = { true, false, false, false, true, false, true, false, false, true, false, false };
    for (size_t i = 0; i < std::size (cases); ++i)
    {
        SCOPED_TRACE (cases[i].what);
        EXPECT_EQ (cases[i].accepted, expected[i]);
    }

    // The operations are called without asking the can functions first, so they have to refuse
    // these drops themselves, for a move as well as for a copy.
    for (bool copy : { false, true })
    {
        SCOPED_TRACE (copy ? "copy" : "move");
        EXPECT_EQ (dropFolder (*manager, a, inner, copy).kind, Kind::none);
        EXPECT_EQ (dropPresets (*manager, { preset.getFullPathName(), text.getFullPathName() }, inner, copy).kind, Kind::none);
    }
    // An empty folder also shows that the valid preset in the mixed list was not transferred on
    // its own.
    EXPECT_TRUE (inner.findChildFiles (juce::File::findFilesAndDirectories, true).isEmpty());
    EXPECT_TRUE (preset.existsAsFile());
}

TEST_F (PresetOperations, DropFolder)
{
    const auto drums = root.getChildFile ("Drums");
    // The preset lies two levels down, so copy and move have to carry the whole tree.
    const auto snare = makePreset (drums.getChildFile ("Snares"), "Snare");
    const auto target = root.getChildFile ("Target");
    // Takes the name in the target. An existing folder is neither merged with nor replaced, even
    // when it is empty.
    target.getChildFile ("Drums").createDirectory();

    for (bool copy : { false, true })
    {
        SCOPED_TRACE (copy ? "copy" : "move");
        expectMessage (dropFolder (*manager, drums, target, copy), "Move Folder", "A folder with the same name already exists here.");
    }
    // Removes the obstacle, so the same drop can now succeed.
    target.getChildFile ("Drums").deleteRecursively();

    const auto copied = dropFolder (*manager, drums, target, true);
    EXPECT_EQ (copied.kind, Kind::none);
    EXPECT_EQ (copied.folderToSelect, target);
    EXPECT_TRUE (target.getChildFile ("Drums/Snares/Snare.T318Preset").existsAsFile());
    EXPECT_TRUE (snare.existsAsFile());

    const auto other = root.getChildFile ("Other");
    other.createDirectory();
    // Marked after the copy, so the check below concerns the move alone: the favourite's path
    // changes although it lies two levels below the moved folder.
    manager->getFavourites().add (snare);
    EXPECT_EQ (dropFolder (*manager, drums, other, false).kind, Kind::none);
    EXPECT_FALSE (drums.exists());
    EXPECT_TRUE (other.getChildFile ("Drums/Snares/Snare.T318Preset").existsAsFile());
    EXPECT_TRUE (manager->getFavourites().contains (other.getChildFile ("Drums/Snares/Snare.T318Preset")));
}

TEST_F (PresetOperations, ImportFromOutside)
{
    const auto outside = support::home().getChildFile ("Downloads");
    const auto one = makePreset (outside, "One");
    const auto two = makePreset (outside, "Two");
    const auto target = root.getChildFile ("Imported");
    // Overwrites the preset in the target with plain text, so a replacement by the imported file
    // would be visible.
    makePreset (target, "Two").replaceWithText ("kept");

    // One file can be imported, one meets a name already taken and one does not exist. Both
    // failures end in the same single message, and the good file still arrives.
    const auto result = importFiles (
        *manager, { one.getFullPathName(), two.getFullPathName(), outside.getChildFile ("Gone.T318Preset").getFullPathName() }, target);
    expectMessage (result, "Import Preset", "Some files could not be copied.");
    EXPECT_EQ (result.folderToSelect, target);
    EXPECT_TRUE (target.getChildFile ("One.T318Preset").existsAsFile());
    EXPECT_EQ (target.getChildFile ("Two.T318Preset").loadFileAsString(), "kept");
    EXPECT_TRUE (one.existsAsFile()); // an import copies

    // An empty list is no failure: nothing is reported and the target is still selected.
    const auto nothing = importFiles (*manager, {}, target);
    EXPECT_EQ (nothing.kind, Kind::none);
    EXPECT_EQ (nothing.folderToSelect, target);
}

TEST_F (PresetOperations, OnlyTheRootsDefaultPresetIsReserved)
{
    const auto sub = root.getChildFile ("Drums");
    const auto other = root.getChildFile ("Other");
    other.createDirectory();
    const auto rootDefault = root.getChildFile ("Default.T318Preset");

    // In a sub-folder "Default" is a name like any other: renamed, dragged, deleted.
    auto subDefault = makePreset (sub, "Default");
    // The prompt for a new name opens, where the same file name in the root gives a notice.
    EXPECT_EQ (beginRename (*manager, subDefault, sub).kind, Kind::askName);
    EXPECT_EQ (renamePreset (*manager, subDefault, "Kit", "").kind, Kind::none);
    EXPECT_TRUE (sub.getChildFile ("Kit.T318Preset").existsAsFile());
    EXPECT_FALSE (subDefault.exists());

    // Reuses the variable for a second file in lower case, to show that the spelling makes no
    // difference in a sub-folder.
    subDefault = makePreset (sub, "default");
    EXPECT_EQ (dropPresets (*manager, { subDefault.getFullPathName() }, other, false).kind, Kind::none);
    const auto moved = other.getChildFile ("default.T318Preset");
    EXPECT_TRUE (moved.existsAsFile());

    const auto ask = askDelete (*manager, moved, other);
    ASSERT_EQ (ask.kind, Kind::confirm);
    EXPECT_EQ (ask.text, "Delete preset 'default'?");
    ask.onConfirm();
    EXPECT_FALSE (moved.exists());

    // In the root it stays reserved, in any case of its name.
    EXPECT_EQ (beginRename (*manager, rootDefault, root).kind, Kind::notice);
    EXPECT_EQ (askDelete (*manager, rootDefault, root).kind, Kind::notice);
    // These direct calls skip the notice, return without a message and must still leave the file
    // alone.
    EXPECT_EQ (deletePreset (*manager, rootDefault).kind, Kind::none);
    EXPECT_EQ (renamePreset (*manager, rootDefault, "Other", "").kind, Kind::none);
    // The result is not looked at here; what counts is that the file is still in the root and has
    // not reached the other folder.
    dropPresets (*manager, { rootDefault.getFullPathName() }, other, false);
    EXPECT_TRUE (rootDefault.existsAsFile());
    EXPECT_FALSE (other.getChildFile ("Default.T318Preset").exists());
    EXPECT_FALSE (root.getChildFile ("Other.T318Preset").exists());
}

TEST_F (PresetOperations, RefusedSaveAsChangesNothing)
{
    const auto existing = makePreset (root, "Pad");
    manager->setCurrentPresetFile (existing, true);
    // The description is set in the live state and not in the file, so a change to either of them
    // can be told apart below.
    processor->setExtraValue ("kept", t318::ids::presetNote, "EXTRA");
    juce::MemoryBlock before, after;
    processor->getPresetState (before);

    // The std::function wrappers give the three lambdas one common type, which the braced list
    // needs. All three pass "typed" as the description, and that text must not reach the live
    // state.
    const auto refusals = {
        std::function<OperationResult()> ([&] { return saveAs (*manager, root.getChildFile ("Missing"), "x", "typed"); }),
        std::function<OperationResult()> ([&] { return saveAs (*manager, root, " .:. ", "typed"); }),
        std::function<OperationResult()> ([&] { return saveAs (*manager, root, tooLongForDisk, "typed"); }),
    };
    for (const auto& refuse : refusals)
    {
        EXPECT_EQ (refuse().kind, Kind::messageBox);
        processor->getPresetState (after);
        // Comparing the whole state covers the preset name and the parameters as well as the
        // description.
        EXPECT_EQ (support::bytesAsText (after), support::bytesAsText (before));
    }

    // A folder save that asks before replacing: until ✔ the live description stays, ✔ stores the typed one.
    ASSERT_EQ (savePreset (*manager, {}, root).kind, Kind::askName);
    const auto confirm = saveAs (*manager, root, "Pad", "typed");
    ASSERT_EQ (confirm.kind, Kind::confirm);
    processor->getPresetState (after);
    EXPECT_EQ (support::bytesAsText (after), support::bytesAsText (before));
    EXPECT_EQ (readPresetDescription (existing), "");

    // The confirmation has to remember the typed description, since until now it was stored
    // neither in the state nor in the file.
    EXPECT_TRUE (confirm.onConfirm().closeBrowser);
    EXPECT_EQ (extra (t318::ids::presetNote).toString(), "typed");
    EXPECT_EQ (readPresetDescription (existing), "typed");

    // A name that is free needs no question, so the description reaches the live state and the new
    // file in the same call.
    EXPECT_TRUE (saveAs (*manager, root, "Fresh", "fresh note").closeBrowser);
    EXPECT_EQ (extra (t318::ids::presetNote).toString(), "fresh note");
    EXPECT_EQ (readPresetDescription (root.getChildFile ("Fresh.T318Preset")), "fresh note");
}
