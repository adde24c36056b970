// What a user's disk may hold and the plug-in must survive: names that are not well-formed UTF-8, links
// that loop, FIFOs, documents nested 50,000 deep, files of many megabytes, damaged Default presets and
// stores, a selection removed from outside, and names that would take the reserved Default's place.
// Each test checks the files on disk afterwards: what the user had is still there, byte for byte.
#include "presets/PresetExtras.h"
#include "presets/PresetFixture.h"
#include "presets/PresetOperations.h"
#include "presets/Trash.h"
#include "editor/browser/MTreeViewItem.h"
#include "processor/Locations.h"
#include "processor/PropertiesStore.h"
#include "processor/StateTree.h"
#include "processor/UserSettings.h"
#include "support/StateBlocks.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace t318::presets;
using Kind = OperationResult::Kind;

namespace
{
/** Raw file names: an overlong '/', a lone continuation byte, a surrogate and a byte JUCE's decoder misreads. */
const std::string illFormedNames[] = { "\xc0\xaf"
                                       "bad.T318Preset",
                                       "\x80"
                                       "lone.T318Preset",
                                       "\xed\xa0\x80"
                                       "half.T318Preset",
                                       "\xff"
                                       "\xfe.T318Preset" };

// Joins the path as bytes. A name that went through juce::String or getChildFile would be decoded,
// and a leading '~' would be read as a home folder, so the file made would not have the name the
// test asks for.
std::string pathIn (const juce::File& folder, const std::string& rawName) { return folder.getFullPathName().toStdString() + "/" + rawName; }

// Creates or truncates the file. It returns void because gtest's ASSERT macros leave the function
// they stand in; a failure therefore ends this helper and marks the test failed, but the calling
// test runs on.
void writeRaw (const std::string& path, const std::string& bytes)
{
    const int fd = ::open (path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE (fd, 0) << path;
    ASSERT_EQ (::write (fd, bytes.data(), bytes.size()), (ssize_t) bytes.size());
    ::close (fd);
}

// Reads the whole file, or returns "(missing)" when it can't be opened, so that a lost file never
// compares equal to an empty one. Never use it on a FIFO: a plain O_RDONLY open waits there until
// a writer comes.
std::string readRaw (const std::string& path)
{
    std::string bytes;
    const int fd = ::open (path.c_str(), O_RDONLY);
    if (fd < 0)
        return "(missing)";
    char buffer[4096];
    // Appends by the count read, so zero bytes inside a preset are kept. The loop ends at the end
    // of the file (0) and on an error (-1).
    for (ssize_t n; (n = ::read (fd, buffer, sizeof (buffer))) > 0;)
        bytes.append (buffer, (size_t) n);
    ::close (fd);
    return bytes;
}

// For files whose name a juce::File holds faithfully. Ill-formed names go through pathIn and
// readRaw.
std::string bytesOf (const juce::File& f) { return readRaw (f.getFullPathName().toStdString()); }

/** A state block whose XML nests depth elements below its root. */
juce::MemoryBlock nestedBlock (int depth)
{
    // Written as text, so no tree of that depth has to be built first. A depth of 2 gives
    // <T318><a><a></a></a></T318>: well-formed, with only its depth out of the ordinary.
    juce::MemoryOutputStream text;
    text << "<T318>";
    for (int i = 0; i < depth; ++i)
        text << "<a>";
    for (int i = 0; i < depth; ++i)
        text << "</a>";
    text << "</T318>";
    return support::blockOf (text.toString());
}

/** A properties file that nests depth VALUE elements. */
juce::String nestedProperties (int depth)
{
    // Uses the element names of a juce::PropertiesFile. The text is well-formed at any depth, so a
    // reader that refuses it does so because of the nesting, not the syntax.
    juce::MemoryOutputStream text;
    text << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>";
    for (int i = 0; i < depth; ++i)
        text << "<VALUE name=\"n\">";
    for (int i = 0; i < depth; ++i)
        text << "</VALUE>";
    text << "</PROPERTIES>\n";
    return text.toString();
}

// The home trash's folder of trashed files; their info files lie in its sibling "info". Nothing is
// created here, so a test can also check that the folder does not exist.
juce::File trashFiles() { return support::home().getChildFile (".local/share/Trash/files"); }
} // namespace

using HostileLibrary = PresetFixture;

TEST_F (HostileLibrary, IllFormedNamesAreSkippedEverywhereAndLeftAsTheyAre)
{
    const auto drums = root.getChildFile ("Drums");
    const auto snare = makePreset (drums, "Snare");
    const auto lead = makePreset (root, "Lead");
    // The literal is split because a hex escape takes every hex digit that follows: the 'F' of
    // "Folder" would otherwise become part of "\xaf".
    const std::string badFolder = pathIn (root, "\xe0\x80\xaf"
                                                "Folder");
    ASSERT_EQ (::mkdir (badFolder.c_str(), 0755), 0);
    std::vector<std::string> badFiles;
    // Four names in three places make twelve files: in the root, in an ordinary subfolder, and in
    // a folder whose own name is ill-formed.
    for (const auto& name : illFormedNames)
    {
        badFiles.push_back (pathIn (root, name));
        badFiles.push_back (pathIn (drums, name));
        badFiles.push_back (badFolder + "/" + name);
    }
    // The content is that of a valid preset, so a reader that leaves these files out can only be
    // doing it because of the name.
    for (const auto& path : badFiles)
        writeRaw (path, bytesOf (snare));
    // Must be taken before the labels sweep, which rewrites Snare itself. Read afterwards, it
    // would no longer match the bytes the ill-formed files were given.
    const auto untouched = bytesOf (snare);

    // Every reader of the library: construction, listing, tree, labels sweep, the Default search.
    auto other = support::makeProcessor();
    EXPECT_EQ (namesOf (listFolderPresets (root)), juce::StringArray ({ "Default.T318Preset", "Lead.T318Preset" }));
    EXPECT_EQ (namesOf (listFolderPresets (drums)), juce::StringArray ({ "Snare.T318Preset" }));
    EXPECT_EQ (namesOf (MTreeViewItem::listedSubFolders (root)), juce::StringArray ({ "Drums" }));
    // The three are Default, Lead and Snare, the same three the labels sweep then counts as
    // written. An ill-formed name that was tried and could not be written would show up in
    // labels.failed instead.
    EXPECT_EQ (collectPresetFilesRecursively (root).size(), 3);
    const auto labels = writeExtrasToPresets (root, { { t318::ids::labelsSetting, 1 } });
    EXPECT_EQ (labels.written, 3);
    EXPECT_TRUE (labels.failed.isEmpty());
    // With the root's Default gone the search has to go through the rest of the library, past the
    // ill-formed names as well, and still come back with no file.
    ASSERT_TRUE (defaultPresetFile (root).deleteFile());
    EXPECT_EQ (t318::PluginProcessor::findDefaultPreset (root), juce::File());

    for (const auto& path : badFiles)
        EXPECT_EQ (readRaw (path), untouched) << "left as it was";
    // With no preset given, askDelete asks about the folder. It only asks: nothing is deleted
    // before a confirmation, and none is given here.
    EXPECT_EQ (askDelete (*manager, {}, drums).text, "Delete folder 'Drums'? \r It is not empty");
    EXPECT_TRUE (lead.existsAsFile());
}

TEST_F (HostileLibrary, LinksToFoldersAreNeverFollowedAndLinkedPresetsAreListed)
{
    const auto drums = root.getChildFile ("Drums");
    const auto snare = makePreset (drums, "Snare");
    const auto elsewhere = makePreset (support::home().getChildFile ("Elsewhere"), "Real");
    // In JUCE the object is the link's target and the argument is the link to be made, so this
    // puts Drums/Loop in place, pointing at the root.
    ASSERT_TRUE (root.createSymbolicLink (drums.getChildFile ("Loop"), true));  // a link to an ancestor
    ASSERT_TRUE (drums.createSymbolicLink (drums.getChildFile ("Self"), true)); // to its own folder
    ASSERT_TRUE (elsewhere.createSymbolicLink (root.getChildFile ("Linked.T318Preset"), true));
    // "gone" is never created, so this link has a preset's name but leads nowhere. It must be
    // missing from the listing of Drums, while Linked, whose target exists, is listed in the root.
    ASSERT_TRUE (root.getChildFile ("gone").createSymbolicLink (drums.getChildFile ("Dangling.T318Preset"), true));

    EXPECT_EQ (namesOf (listFolderPresets (root)), juce::StringArray ({ "Default.T318Preset", "Linked.T318Preset" }));
    EXPECT_EQ (namesOf (listFolderPresets (drums)), juce::StringArray ({ "Snare.T318Preset" }));
    EXPECT_TRUE (MTreeViewItem::listedSubFolders (drums).isEmpty());
    EXPECT_EQ (collectPresetFilesRecursively (root).size(), 3); // Default, Linked, Snare: each once

    // The Default search walks the whole library when the root has none: it ends.
    ASSERT_TRUE (defaultPresetFile (root).deleteFile());
    // Following Loop would lead from Drums to the root and back into Drums without end, so the
    // fact that this call returns is as much the check as the empty result.
    EXPECT_EQ (t318::PluginProcessor::findDefaultPreset (root), juce::File());
    auto restarted = support::makeProcessor(); // and construction writes it again
    EXPECT_TRUE (defaultPresetFile (root).existsAsFile());

    // A copy of the folder is finite: links to folders and dangling links are left out.
    const auto target = root.getChildFile ("Target");
    // Target lies in the root, which Loop points at. A copy that followed Loop would meet Target
    // again, with the half-made copy inside it, and would go on copying its own output.
    target.createDirectory();
    EXPECT_EQ (dropFolder (*manager, drums, target, true).kind, Kind::none);
    EXPECT_EQ (bytesOf (target.getChildFile ("Drums/Snare.T318Preset")), bytesOf (snare));
    EXPECT_FALSE (target.getChildFile ("Drums/Loop").exists());
    EXPECT_FALSE (target.getChildFile ("Drums/Self").exists());

    // A linked preset loads, and a description written into it goes to the file it names: the link stays.
    const auto linked = root.getChildFile ("Linked.T318Preset");
    EXPECT_TRUE (manager->loadPresetFile (linked));
    // A save that renames a temporary file over the given path would put a plain file where the
    // link was and leave Elsewhere/Real as it had been. The two checks below rule out both.
    ASSERT_TRUE (writePresetDescription (linked, "kept through the link"));
    EXPECT_TRUE (linked.isSymbolicLink());
    EXPECT_EQ (readPresetDescription (elsewhere), "kept through the link");
}

TEST_F (HostileLibrary, NamesThatJuceWouldTakeForAHomeFolderStayNames)
{
    // JUCE's getChildFile reads "~root" as /root and "~x" as a path relative to the working folder.
    const auto drums = root.getChildFile ("Drums");
    drums.createDirectory();
    const std::string tilde = "~root.T318Preset";
    // pathIn is needed here because getChildFile would turn this name into a path outside the
    // library. The content comes from a valid preset made on the spot.
    writeRaw (pathIn (root, tilde), bytesOf (makePreset (root, "Lead")));
    const auto listed = listFolderPresets (root);
    ASSERT_TRUE (namesOf (listed).contains (juce::String (tilde)));
    // Takes the juce::File from the listing instead of building it by name, since the listing is
    // what has to get the '~' right. The assertion above makes sure that indexOf is not -1.
    const auto preset = listed[namesOf (listed).indexOf (juce::String (tilde))];
    EXPECT_EQ (preset.getParentDirectory(), root);

    // Copied, moved and trashed where it says, never into a home folder.
    EXPECT_EQ (dropPresets (*manager, { preset.getFullPathName() }, drums, true).kind, Kind::none);
    // The last argument of dropPresets asked for a copy, so both files must be there with equal
    // bytes. If neither could be opened, both sides would read "(missing)", which is why the copy
    // is looked up in the listing next.
    EXPECT_EQ (readRaw (pathIn (drums, tilde)), readRaw (pathIn (root, tilde)));
    const auto copy = namesOf (listFolderPresets (drums)).indexOf (juce::String (tilde));
    ASSERT_GE (copy, 0);
    EXPECT_NE (moveToTrash (listFolderPresets (drums)[copy]), juce::File());
    // Compares the trashed copy with the root's file, which was copied but never moved, so it
    // still holds the bytes to expect.
    EXPECT_EQ (readRaw (trashFiles().getFullPathName().toStdString() + "/" + tilde), readRaw (pathIn (root, tilde)));

    // A typed name loses its leading '~' (Save as "~root" saves "root" here); a stored preset name that
    // would lead out of the library names no file.
    EXPECT_EQ (sanitisePresetName ("~root"), "root");
    EXPECT_EQ (saveAs (*manager, drums, "~root", "").kind, Kind::none);
    EXPECT_TRUE (drums.getChildFile ("root.T318Preset").existsAsFile());
    // Two names climb with "..", one is absolute and one starts with '~'. "Drums/../../x", for
    // instance, goes down one folder and up two, which ends beside the library and not in it.
    for (const auto* stored : { "../../../../etc/passwd", "Drums/../../x", "/etc/passwd", "~root" })
    {
        SCOPED_TRACE (stored);
        // Sets the stored name directly, as a state from elsewhere could hold it, without the
        // clean-up a typed name gets. getCurrentPresetFile has to work out the file from this
        // value alone.
        processor->setExtraValue (stored, t318::ids::presetName, "EXTRA");
        const auto current = manager->getCurrentPresetFile();
        EXPECT_TRUE (current == juce::File() || current.isAChildOf (root)) << current.getFullPathName();
    }
    processor->setExtraValue ("~root/x", t318::ids::presetName, "EXTRA"); // a folder "~root" of the library
    // Compared as text, because building the expected file with getChildFile would bring in the
    // very '~' reading this test is about.
    EXPECT_EQ (manager->getCurrentPresetFile().getFullPathName(), root.getFullPathName() + "/~root/x.T318Preset");
    // The ordinary case: a name with a subfolder still resolves, with the extension added.
    // Refusing every name that holds a '/' would pass the loop above but fail here.
    processor->setExtraValue ("Drums/root", t318::ids::presetName, "EXTRA");
    EXPECT_EQ (manager->getCurrentPresetFile(), drums.getChildFile ("root.T318Preset"));
}

TEST_F (HostileLibrary, DeepDocumentsHugeFilesAndFifosAreRefusedWithNothingChanged)
{
    const auto deep = root.getChildFile ("Deep.T318Preset");
    const auto block = nestedBlock (50000);
    ASSERT_TRUE (deep.replaceWithData (block.getData(), block.getSize()));
    const auto huge = root.getChildFile ("Huge.T318Preset");
    {
        // Zero-filled, then given the first eight bytes of a real block, so the file starts as a
        // preset does and can't be refused for its opening bytes alone. The inner scope frees the
        // buffer before the files are read.
        juce::MemoryBlock big (13800000, true);
        big.copyFrom (nestedBlock (1).getData(), 0, 8);
        ASSERT_TRUE (huge.replaceWithData (big.getData(), big.getSize()));
    }
    const auto fifo = root.getChildFile ("Pipe.T318Preset");
    // Opening a FIFO for reading blocks until someone opens it for writing. Nobody does here, so
    // code that simply opened it would hang the test instead of failing it.
    ASSERT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0644), 0);
    const auto deepBytes = bytesOf (deep);

    // The preset name is set by a successful load, so it shows whether a refused file has changed
    // the state. It is checked after the three files and again after setStateInformation.
    const auto before = extra (t318::ids::presetName).toString();
    for (const auto& file : { deep, huge, fifo })
    {
        SCOPED_TRACE (file.getFileName());
        EXPECT_FALSE (manager->loadPresetFile (file)); // a FIFO is never opened in a way that waits for a writer
        EXPECT_EQ (readPresetDescription (file), "");
        EXPECT_FALSE (writePresetDescription (file, "x"));
    }
    EXPECT_EQ (extra (t318::ids::presetName).toString(), before);
    processor->setStateInformation (block.getData(), (int) block.getSize()); // as a host would hand it back
    EXPECT_EQ (extra (t318::ids::presetName).toString(), before);

    // Deep and Huge are listed, since a listing goes by name and kind of file and not by content.
    // Pipe has the extension too but is left out because it is no regular file.
    EXPECT_EQ (namesOf (listFolderPresets (root)), juce::StringArray ({ "Default.T318Preset", "Deep.T318Preset", "Huge.T318Preset" }));
    const auto labels = writeExtrasToPresets (root, { { t318::ids::labelsSetting, 1 } });
    // Only Default is written. Deep and Huge count as failed, while Pipe is in neither number
    // because the sweep does not take it for a preset.
    EXPECT_EQ (labels.written, 1);
    EXPECT_EQ (labels.failed.size(), 2);
    EXPECT_EQ (bytesOf (deep), deepBytes);
    EXPECT_EQ (huge.getSize(), 13800000);
}

TEST_F (HostileLibrary, ADamagedOrEmptyDefaultPresetIsWrittenAgainAtStart)
{
    const auto defaultFile = defaultPresetFile (root);
    const auto nested = nestedBlock (50000);
    // An empty file, bytes that are no state, and a block that is sound but nested too deep. The
    // last string is built with its length, since a block may hold zero bytes that would end a C
    // string early.
    const std::string cases[] = { "", "VC2!garbage", std::string (static_cast<const char*> (nested.getData()), nested.getSize()) };
    for (const auto& bytes : cases)
    {
        // Only the first twelve characters name the case; the nested one would otherwise put its
        // whole content into a failure message.
        SCOPED_TRACE (bytes.substr (0, 12));
        writeRaw (defaultFile.getFullPathName().toStdString(), bytes);
        // Constructing a processor is what repairs the file. Each round damages it afresh, so no
        // case can pass on the repair made by the one before.
        auto restarted = support::makeProcessor();
        const auto xml = readPresetXml (defaultFile);
        ASSERT_NE (xml, nullptr);
        EXPECT_EQ (t318::stateTree::getExtra (*xml, t318::ids::presetName).toString(), "Default");
        // The new file is also the one in use: the processor started from it and carries its name.
        EXPECT_EQ (restarted->getExtraValue (t318::ids::presetName, "EXTRA").toString(), "Default");
    }
}

TEST_F (HostileLibrary, DamagedStoresAreSetAsideNeverOverwrittenAndTheUserIsToldOnce)
{
    const auto favourites = t318::locations::favouritesFile();
    const auto settings = t318::locations::userSettingsFile();
    settings.getParentDirectory().createDirectory();
    const auto nested = nestedProperties (50000);
    // The two stores are damaged in different ways: this one is well-formed but far too deep, the
    // settings are no XML at all. Both have to end up set aside.
    ASSERT_TRUE (favourites.replaceWithText (nested));
    ASSERT_TRUE (settings.replaceWithText ("not XML at all"));
    const auto nestedBytes = bytesOf (favourites);
    // An earlier file set aside keeps its name: the next one takes another.
    const auto earlier = favourites.getSiblingFile (favourites.getFileName() + ".unreadable");
    ASSERT_TRUE (earlier.replaceWithText ("set aside before"));
    // take() hands over the pending notices and empties the list. This call throws away whatever
    // was raised earlier, so that the count of two below belongs to this test.
    t318::StoreNotices::take();

    t318::UserSettings::read();
    // With the settings unreadable, the meter mode has its default of 1.
    EXPECT_EQ (t318::UserSettings::ioMeterModeDefault.load(), 1);
    Favourites store;
    EXPECT_TRUE (store.getPaths().isEmpty());
    const auto snare = makePreset (root, "Snare");
    ASSERT_TRUE (store.add (snare)); // a new store, the damaged one untouched beside it

    EXPECT_EQ (earlier.loadFileAsString(), "set aside before");
    // ".unreadable" was already taken by the earlier file, so the damaged store becomes
    // ".unreadable-2". Reusing the first name would have destroyed what was set aside before.
    EXPECT_EQ (bytesOf (favourites.getSiblingFile (favourites.getFileName() + ".unreadable-2")), nestedBytes);
    EXPECT_EQ (settings.getSiblingFile (settings.getFileName() + ".unreadable").loadFileAsString(), "not XML at all");
    // A second Favourites object reads the store from disk, which shows that add() saved the path
    // and did not just keep it in memory.
    EXPECT_EQ (Favourites().getPaths(), juce::StringArray (snare.getFullPathName()));

    const auto notices = t318::StoreNotices::take();
    // ASSERT rather than EXPECT, because the lines below index into the list. Settings come first
    // as they were read first; Favorites follow from constructing the store.
    ASSERT_EQ (notices.size(), 2u);
    EXPECT_EQ (notices[0].title, "Settings");
    EXPECT_EQ (notices[0].text, "Couldn't read the settings file. It was set aside as 'T318 Sable Arc_Globals.settings.unreadable'.");
    EXPECT_EQ (notices[1].title, "Favorites");
    EXPECT_EQ (notices[1].text, "Couldn't read the favorites file. It was set aside as 'T318 Sable Arc_Presets.settings.unreadable-2'.");

    // Read again (another instance, a reload): nothing more to set aside, nothing more to say.
    t318::UserSettings::read();
    Favourites().reload();
    EXPECT_TRUE (t318::StoreNotices::take().empty());
}

TEST_F (HostileLibrary, TheLabelsSweepTrashesOnlyDotUnderscoreCompanions)
{
    const auto snare = makePreset (root.getChildFile ("Drums"), "Snare");
    const auto companion = root.getChildFile ("Drums/._Snare.T318Preset");
    const auto hidden = root.getChildFile ("Drums/.Secret.T318Preset");
    ASSERT_TRUE (companion.replaceWithText ("resource fork"));
    ASSERT_TRUE (hidden.replaceWithText (juce::String (bytesOf (snare))));
    // Read back from the file instead of taken from snare, since the preset's binary bytes passed
    // through a juce::String on the way and need not have come out the same.
    const auto hiddenBytes = bytesOf (hidden);

    // Collecting is itself what moves the companion to the trash, so this must run before the
    // checks on the disk. The hidden preset is neither collected nor moved.
    const auto found = collectPresetFilesRecursively (root);
    EXPECT_EQ (namesOf (found), juce::StringArray ({ "Default.T318Preset", "Snare.T318Preset" }));
    EXPECT_FALSE (companion.exists());
    EXPECT_EQ (trashFiles().getChildFile ("._Snare.T318Preset").loadFileAsString(), "resource fork");
    EXPECT_EQ (bytesOf (hidden), hiddenBytes) << "a dot-file that is no companion is the user's";
}

TEST_F (HostileLibrary, RenamingToALongNameKeepsTheDescription)
{
    const auto drums = root.getChildFile ("Drums");
    const auto snare = makePreset (drums, "Snare");
    ASSERT_TRUE (writePresetDescription (snare, "tight"));
    // 122 two-byte letters: 244 bytes + the extension is 255, the most a name may take.
    const auto longName = juce::String::repeatedString (juce::String::fromUTF8 ("ж"), 122);
    manager->showFolder (drums);

    // At 255 bytes there is no room beside this file for a name made by adding a suffix, so a
    // temporary file can't be called after the preset when the new description is written.
    EXPECT_EQ (renamePreset (*manager, snare, longName, "tight and long").kind, Kind::none);
    const auto renamed = drums.getChildFile (longName + presetExtension);
    ASSERT_TRUE (renamed.existsAsFile());
    EXPECT_EQ (readPresetDescription (renamed), "tight and long");
}

TEST_F (HostileLibrary, AnOperationOnAPresetRemovedFromOutsideOnlyRefreshes)
{
    const auto drums = root.getChildFile ("Drums");
    const auto snare = makePreset (drums, "Snare");
    const auto kick = makePreset (drums, "Kick");
    manager->showFolder (drums);
    manager->selectFile (snare);
    ASSERT_TRUE (snare.deleteFile()); // another instance, a file manager

    // Read after the file is gone, so it is what the browser would pass on at that moment. An
    // empty file would make askDelete ask about the folder, so a vanished selection must not be
    // treated like no selection.
    const auto gone = manager->getSelectedRowFile();
    // The five calls run in this order before the loop looks at the first result, so each also has
    // to cope with whatever the ones before it did.
    for (const auto& result : { askDelete (*manager, gone, drums), beginRename (*manager, gone, drums), savePreset (*manager, gone, drums),
                                overwriteSelected (*manager, gone), renamePreset (*manager, gone, "New", "") })
    {
        EXPECT_TRUE (result.refreshBrowser);
        EXPECT_EQ (result.kind, Kind::none);
    }
    EXPECT_TRUE (drums.isDirectory()) << "the folder is never acted on in the preset's place";
    EXPECT_TRUE (kick.existsAsFile());
    EXPECT_FALSE (snare.exists()) << "an overwrite never writes it back";

    // A folder removed from outside: the same, and the browser's list falls back to what is still there.
    ASSERT_TRUE (drums.deleteRecursively());
    EXPECT_TRUE (askDelete (*manager, {}, drums).refreshBrowser);
    EXPECT_TRUE (renameFolder (*manager, drums, "Other").refreshBrowser);
    EXPECT_EQ (manager->nearestExistingListFolder(), root);
}

TEST_F (HostileLibrary, DefaultInAnyCaseIsReservedInTheRootAndAnExistingOneIsOrdinary)
{
    const juce::String reserved = "The name 'Default' is reserved for the Default Preset.";
    const auto drums = root.getChildFile ("Drums");
    const auto snare = makePreset (drums, "Snare");
    const auto outside = makePreset (support::home().getChildFile ("Downloads"), "default");
    const auto before = namesOf (listFolderPresets (root));

    // The last spelling has spaces around it: the name is trimmed before it is compared, or "
    // default " would slip past the reserved word.
    for (const auto* name : { "default", "DEFAULT", "Default", " default " })
    {
        SCOPED_TRACE (name);
        const auto saved = saveAs (*manager, root, name, "");
        EXPECT_EQ (saved.kind, Kind::messageBox);
        EXPECT_EQ (saved.text, reserved);
        // Lead is made anew in each round, and since every rename is refused it also stays. That
        // is why the listing at the end holds Lead next to Default.
        EXPECT_EQ (renamePreset (*manager, makePreset (root, "Lead"), name, "").text, reserved);
    }
    EXPECT_EQ (commitFolderSaveWithConfirm (*manager, root, "dEfAuLt").text, reserved);
    // The exact spelling names the existing Default, so this is an overwrite to be confirmed and
    // not a second file that takes its place.
    EXPECT_EQ (commitFolderSaveWithConfirm (*manager, root, "Default").kind, Kind::confirm) << "overwriting the Default itself stays";
    // The confirm leaves an overwrite pending in the manager. It is dropped here so that it can't
    // be carried out or get in the way during the steps that follow.
    manager->cancelPendingOverwrite();
    EXPECT_EQ (importFiles (*manager, { outside.getFullPathName() }, root).text, reserved);
    EXPECT_EQ (dropPresets (*manager, { makePreset (drums, "default").getFullPathName() }, root, true).text, reserved);
    EXPECT_EQ (saveAs (*manager, drums, "default", "").kind, Kind::none) << "only the root's name is reserved";
    EXPECT_EQ (namesOf (listFolderPresets (root)), juce::StringArray ({ "Default.T318Preset", "Lead.T318Preset" }));
    juce::ignoreUnused (before, snare);

    // A "default" already in the root (another case) is an ordinary preset: never loaded at start, never
    // standing in for the Default, and it can be renamed and deleted.
    const auto lower = makePreset (root, "default");
    ASSERT_TRUE (defaultPresetFile (root).deleteFile());
    const auto lowerBytes = bytesOf (lower);
    auto restarted = support::makeProcessor();
    EXPECT_TRUE (defaultPresetFile (root).existsAsFile()) << "the reserved Default is written beside it";
    EXPECT_EQ (bytesOf (lower), lowerBytes);
    // isDefaultPreset compares the case as well, which is what lets "default" be deleted and
    // renamed like any other preset.
    EXPECT_FALSE (isDefaultPreset (lower, root));
    EXPECT_TRUE (isDefaultPreset (defaultPresetFile (root), root));
    EXPECT_EQ (askDelete (*manager, lower, root).kind, Kind::confirm);
    EXPECT_EQ (renamePreset (*manager, lower, "Former", "").kind, Kind::none);
    EXPECT_TRUE (root.getChildFile ("Former.T318Preset").existsAsFile());
}

TEST_F (HostileLibrary, TrashOfAnotherFileSystemAndLongNames)
{
    // A folder with the sticky bit made by the administrator: $topdir/.Trash/$uid. Without it: $topdir/.Trash-$uid.
    const auto top = support::home().getChildFile ("volume");
    top.createDirectory();
    const auto uid = juce::String ((int) ::getuid());
    auto place = volumeTrash (top);
    ASSERT_TRUE (place.has_value());
    EXPECT_EQ (place->folder, top.getChildFile (".Trash-" + uid));
    EXPECT_EQ (place->pathsRelativeTo, top);

    const auto shared = top.getChildFile (".Trash");
    shared.createDirectory();
    // Set with chmod because the mode given when a folder is created is cut down by the umask.
    // 01777 is the sticky bit, 01000, on top of full access for everyone.
    ASSERT_EQ (::chmod (shared.getFullPathName().toRawUTF8(), 01777), 0);
    place = volumeTrash (top);
    ASSERT_TRUE (place.has_value());
    EXPECT_EQ (place->folder, shared.getChildFile (uid));

    const auto preset = makePreset (top.getChildFile ("Presets"), "Snare");
    // The trash is handed in because this folder lies on the same file system as HOME, where the
    // version with one argument would have no reason to choose it.
    const auto trashed = moveToTrash (preset, *place);
    ASSERT_NE (trashed, juce::File());
    EXPECT_EQ (trashed, shared.getChildFile (uid + "/files/Snare.T318Preset"));
    // The text is cut before DeletionDate, which differs from run to run. Path must not start with
    // a '/', as it is relative to the folder that volumeTrash returned.
    EXPECT_EQ (shared.getChildFile (uid + "/info/Snare.T318Preset.trashinfo")
                   .loadFileAsString()
                   .upToFirstOccurrenceOf ("\nDeletionDate", false, false),
               "[Trash Info]\nPath=Presets/Snare.T318Preset")
        << "relative to the file system's top folder";

    // A name too long for an info file beside it: shortened in the trash, the whole path kept in the info.
    const auto longName = juce::String::repeatedString ("n", 250 - presetExtension.length());
    const auto longPreset = makePreset (root, longName);
    // The second round trashes a preset with the same long name while the first still lies in the
    // trash. The shortened name is then taken, and the next one must be free and still fit.
    for (int round = 0; round < 2; ++round)
    {
        const auto copy = round == 0 ? longPreset : makePreset (root, longName);
        const auto inTrash = moveToTrash (copy);
        ASSERT_NE (inTrash, juce::File()) << round;
        EXPECT_FALSE (copy.exists());
        // The info file's name is the trashed file's name plus 10 bytes, so at most 245 bytes are
        // left for the latter.
        EXPECT_LE (inTrash.getFileName().getNumBytesAsUTF8() + std::strlen (".trashinfo"), 255u);
        EXPECT_TRUE (inTrash.hasFileExtension (presetExtension));
        const auto info = inTrash.getParentDirectory().getSiblingFile ("info").getChildFile (inTrash.getFileName() + ".trashinfo");
        EXPECT_TRUE (info.loadFileAsString().contains (longName + presetExtension)) << info.getFullPathName();
    }
}

TEST_F (HostileLibrary, ADeletedPresetOnAnotherFileSystemGoesToThatFileSystemsTrash)
{
    // /dev/shm is a tmpfs on most machines: another file system than the test's HOME.
    struct stat shm = {}, home = {};
    // st_dev tells file systems apart. The order matters: each stat has to succeed before its
    // result is compared, and the write check comes last.
    if (::stat ("/dev/shm", &shm) != 0 || ::stat (support::home().getFullPathName().toRawUTF8(), &home) != 0 || shm.st_dev == home.st_dev
        || ::access ("/dev/shm", W_OK) != 0)
        GTEST_SKIP() << "no writable /dev/shm on another file system than HOME";

    // mkdtemp writes the folder's final name over the X's, so this has to be a writable array and
    // can become a juce::File only after the call.
    char pattern[] = "/dev/shm/t318-volume-XXXXXX";
    ASSERT_NE (::mkdtemp (pattern), nullptr);
    const juce::File volumeFolder (pattern);
    const auto preset = makePreset (volumeFolder, "Far");
    const auto expectedTrash = juce::File ("/dev/shm").getChildFile (".Trash-" + juce::String ((int) ::getuid()));
    // Noted before anything is trashed, since the move may create the folder. The clean-up removes
    // the whole trash only if it was not there before; otherwise it may hold files that are not
    // the test's.
    const auto trashExisted = expectedTrash.isDirectory();

    const auto place = trashFor (preset);
    ASSERT_TRUE (place.has_value());
    const auto trashed = moveToTrash (preset);
    ASSERT_NE (trashed, juce::File());
    EXPECT_TRUE (trashed.isAChildOf (place->folder));
    EXPECT_FALSE (preset.exists());
    EXPECT_FALSE (trashFiles().exists()) << "never a copy across file systems into the home trash";

    // /dev/shm lies outside the test's HOME, so the trashed file and its info file are removed by
    // hand or they would outlive the test.
    trashed.deleteFile();
    trashed.getParentDirectory().getSiblingFile ("info").getChildFile (trashed.getFileName() + ".trashinfo").deleteFile();
    volumeFolder.deleteRecursively();
    if (! trashExisted)
        place->folder.deleteRecursively();
}
