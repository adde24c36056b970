/*
 * Checks the preset file layer against real files in the test home: name cleaning, folder listing,
 * the binary block around the XML, and the description stored inside it. The tests wipe the home
 * first and then either lay out files by hand or let a new processor create the library, because
 * constructing one is what writes the Default preset. What the free functions return is then
 * compared with what is on disk. A block is eight header bytes, the XML text and a closing zero
 * byte, which is where the recurring 9 comes from. The last test adds the fixture's processor and
 * manager to compare the different writers byte for byte.
 */
#include "presets/PresetFixture.h"
#include "support/StateBlocks.h"

#include <filesystem>

using namespace t318::presets;

namespace
{
// The content is no valid preset, which is enough for tests that go by file name. The parent
// folder is made first, because the text cannot be written into a folder that does not exist.
juce::File touch (const juce::File& f)
{
    f.getParentDirectory().createDirectory();
    f.replaceWithText ("x");
    return f;
}

// Parses the block with JUCE directly and not through readPresetXml, so a check of the stored text
// does not lean on the functions under test. A block that does not parse gives an empty string.
juce::String xmlTextOf (const juce::File& f)
{
    juce::MemoryBlock data;
    f.loadFileAsData (data);
    if (auto xml = juce::AudioProcessor::getXmlFromBinary (data.getData(), (int) data.getSize()))
        return xml->toString();
    return {};
}
} // namespace

TEST (PresetLibrary, SanitisePresetName)
{
    struct Case
    {
        juce::String typed, expected;
    };
    // Illegal characters are dropped, not replaced, and blanks and dots go from both ends. "../x"
    // loses its slash, becomes "..x" and ends as "x", so a typed name cannot climb out of its
    // folder. Dots inside a name stay, as in "Snare.v2". A name of 200 letters is cut to 128, and
    // input with nothing usable in it gives an empty string.
    const Case cases[] = {
        { " My: Preset. ", "My Preset" },
        { "", "" },
        { "   ", "" },
        { ":::?*", "" },
        { "...", "" },
        { " . . ", "" },
        { "../x", "x" },
        { "..\\..\\x", "x" },
        { "a/b", "ab" },
        { "Snare.v2", "Snare.v2" },
        { "line\nbreak", "linebreak" },
        { juce::String::repeatedString ("k", 200), juce::String::repeatedString ("k", 128) },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed.toStdString());
        EXPECT_EQ (sanitisePresetName (c.typed), c.expected);
    }
}

TEST (PresetLibrary, ListingPutsDefaultFirstThenSortsIgnoringCase)
{
    support::wipeHome();
    const auto folder = support::home().getChildFile ("lib");
    // The names cover an extension in another case, which counts, and a hidden file, a foreign
    // extension and a name without one, which do not.
    for (const auto* name :
         { "b.T318Preset", "default.T318Preset", "A.T318Preset", "C.t318preset", ".hidden.T318Preset", "notes.txt", "Zed" })
        touch (folder.getChildFile (name));
    // A preset one level down, which must stay out of the list because the listing does not
    // descend.
    touch (folder.getChildFile ("Sub/inner.T318Preset"));

    // "default" leads although "A" sorts before it. The rest ignores case: a case-sensitive sort
    // would give A, C, b.
    EXPECT_EQ (namesOf (listFolderPresets (folder)),
               juce::StringArray ({ "default.T318Preset", "A.T318Preset", "b.T318Preset", "C.t318preset" }));
    // A missing folder and a path that is a regular file both count as empty, so callers need no
    // check of their own.
    EXPECT_TRUE (listFolderPresets (folder.getChildFile ("missing")).isEmpty());
    EXPECT_TRUE (listFolderPresets (folder.getChildFile ("notes.txt")).isEmpty());
}

TEST (PresetLibrary, CollectMovesDotUnderscoreCompanionsToTheTrash)
{
    support::wipeHome();
    const auto folder = support::home().getChildFile ("lib");
    // The companion carries the preset extension too, so a search by extension alone would report
    // it as a second preset.
    const auto companion = touch (folder.getChildFile ("Drums/._Snare.T318Preset"));
    const auto snare = touch (folder.getChildFile ("Drums/Snare.T318Preset"));
    touch (folder.getChildFile ("Drums/readme.txt"));

    // Collecting has a side effect on disk: besides returning the presets it clears the companions
    // away, so it is not a pure query.
    const auto found = collectPresetFilesRecursively (folder);
    ASSERT_EQ (found.size(), 1);
    EXPECT_EQ (found[0], snare);
    EXPECT_FALSE (companion.exists());
    // This is the Linux desktop's trash folder below the home, so the file can still be recovered.
    EXPECT_TRUE (support::home().getChildFile (".local/share/Trash/files/._Snare.T318Preset").existsAsFile());
}

TEST (PresetLibrary, FreshLibraryGetsADefaultPresetThatLoadsAtStart)
{
    support::wipeHome();
    auto first = support::makeProcessor();
    const auto defaultFile = first->getPresetsFolder().getChildFile ("Default.T318Preset");
    ASSERT_TRUE (defaultFile.existsAsFile());

    juce::MemoryBlock data;
    ASSERT_TRUE (defaultFile.loadFileAsData (data));
    // Must hold before the subtraction below: with fewer than 9 bytes the unsigned result would
    // wrap round to a huge number.
    ASSERT_GT (data.getSize(), 9u);
    EXPECT_EQ (juce::String::fromUTF8 ((const char*) data.getData(), 4), "VC2!");
    // The stored length counts the XML text alone. A text of 1000 bytes makes a file of 1009 bytes
    // with 1000 in this field.
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (data.begin() + 4), (juce::uint32) data.getSize() - 9);

    auto xml = readPresetXml (defaultFile);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getNumAttributes(), 0);
    // Gain reduction is among the processor's parameters but is left out of presets, unlike the
    // ratio checked next.
    EXPECT_EQ (xml->getChildByAttribute ("id", t318::ids::gainReduction), nullptr);
    EXPECT_NE (xml->getChildByAttribute ("id", t318::ids::ratio), nullptr);
    auto* name = xml->getChildByAttribute ("id", t318::ids::presetName);
    auto* width = xml->getChildByAttribute ("id", t318::ids::windowWidth);
    auto* height = xml->getChildByAttribute ("id", t318::ids::windowHeight);
    ASSERT_TRUE (name != nullptr && width != nullptr && height != nullptr);
    EXPECT_EQ (name->getTagName(), "EXTRA");
    // The order of the attributes is part of the format: the description reader accepts an entry
    // only when its id comes first.
    EXPECT_EQ (name->getAttributeName (0), "id");
    EXPECT_EQ (name->getStringAttribute ("value"), "Default");
    EXPECT_EQ (width->getDoubleAttribute ("value"), 765.0);
    EXPECT_EQ (height->getDoubleAttribute ("value"), 562.0);

    // The next instance loads the Default preset as it is on disk, not the factory values.
    auto* ratio = first->getTreeState().getParameter (t318::ids::ratio);
    // setValueNotifyingHost expects a value from 0 to 1, so the real ratio of 3 is converted
    // through the parameter's own range.
    ratio->setValueNotifyingHost (ratio->convertTo0to1 (3.0f));
    juce::MemoryBlock edited;
    first->getPresetState (edited);
    ASSERT_TRUE (writePresetData (defaultFile, edited));

    auto second = support::makeProcessor();
    // Had the second instance started from factory values, or rewritten the file, its ratio would
    // not match the edited one.
    EXPECT_FLOAT_EQ (second->getTreeState().getParameter (t318::ids::ratio)->getValue(), ratio->getValue());
    EXPECT_EQ (listFolderPresets (second->getPresetsFolder()).size(), 1); // not written twice
}

TEST (PresetLibrary, RootThatCannotBeCreatedWritesAndLoadsNothing)
{
    support::wipeHome();
    const auto documents = support::home().getChildFile ("Documents");
    // A regular file now stands where a folder on the way to the library is needed, so creating
    // the library has to fail.
    documents.replaceWithText ("a file where the folder should be");

    auto p = support::makeProcessor();
    EXPECT_FALSE (p->getPresetsFolder().isDirectory());
    // Loading a preset would have brought in EXTRA entries such as its name, so their absence
    // shows that nothing was loaded.
    EXPECT_FALSE (p->getTreeState().state.getChildWithName ("EXTRA").isValid());
    EXPECT_EQ (documents.loadFileAsString(), "a file where the folder should be");
    // Takes the blocker away again, so that a later processor in this home can create its folders.
    documents.deleteFile();
}

TEST (PresetLibrary, UnreadableFilesGiveNoTree)
{
    support::wipeHome();
    auto p = support::makeProcessor();
    const auto good = p->getPresetsFolder().getChildFile ("Default.T318Preset");
    juce::MemoryBlock block;
    ASSERT_TRUE (good.loadFileAsData (block));
    const auto dir = support::home().getChildFile ("bad");
    dir.createDirectory();

    const auto truncated = dir.getChildFile ("Truncated.T318Preset");
    // Half the bytes keep the header intact but cut the XML off in the middle.
    truncated.replaceWithData (block.getData(), block.getSize() / 2);
    const auto foreign = dir.getChildFile ("Foreign.T318Preset");
    // The right root tag as plain text, without the binary header in front.
    foreign.replaceWithText ("<T318/>");
    const auto otherRoot = dir.getChildFile ("OtherRoot.T318Preset");
    {
        juce::MemoryBlock other;
        // A well-formed block whose only flaw is its root tag.
        juce::AudioProcessor::copyXmlToBinary (juce::XmlElement ("SOMETHING"), other);
        otherRoot.replaceWithData (other.getData(), other.getSize());
    }
    // A valid block followed by a long sparse tail: it would parse, so only the size check refuses it.
    const auto huge = dir.getChildFile ("Huge.T318Preset");
    huge.replaceWithData (block.getData(), block.getSize());
    // One byte above the limit is the smallest size that must be refused, which pins the check at
    // its edge.
    std::filesystem::resize_file (huge.getFullPathName().toStdString(), (std::uintmax_t) maxPresetFileBytes + 1);
    const auto empty = dir.getChildFile ("Empty.T318Preset");
    empty.create();

    // A path that does not exist and a folder join the damaged files, since a caller may pass
    // those too.
    for (const auto& f : { truncated, foreign, otherRoot, huge, empty, dir.getChildFile ("Missing.T318Preset"), dir })
    {
        SCOPED_TRACE (f.getFileName().toStdString());
        EXPECT_EQ (readPresetXml (f), nullptr);
        EXPECT_EQ (readPresetDescription (f), "");
        EXPECT_FALSE (writePresetDescription (f, "note"));
    }
    // The refused description writes must leave the files as they were, content and length alike.
    EXPECT_EQ (foreign.loadFileAsString(), "<T318/>");
    EXPECT_EQ (huge.getSize(), maxPresetFileBytes + 1);
}

TEST (PresetLibrary, DescriptionIsAddedChangedAndRemovedInTheFile)
{
    support::wipeHome();
    auto p = support::makeProcessor();
    const auto file = p->getPresetsFolder().getChildFile ("Default.T318Preset");

    EXPECT_EQ (readPresetDescription (file), "");
    // The ampersand and angle brackets have to be escaped in the XML and come back unchanged.
    ASSERT_TRUE (writePresetDescription (file, "Warm & <gentle>"));
    EXPECT_EQ (readPresetDescription (file), "Warm & <gentle>");
    ASSERT_TRUE (writePresetDescription (file, "Second"));
    EXPECT_EQ (readPresetDescription (file), "Second");
    // The read above proved that the id is present, so equal first and last positions mean it
    // occurs exactly once: the second write changed the entry and did not add another.
    EXPECT_EQ (xmlTextOf (file).indexOf (t318::ids::presetNote), xmlTextOf (file).lastIndexOf (t318::ids::presetNote));

    // An empty text removes the whole entry and stores no empty value, while the other entries,
    // such as the name, survive.
    ASSERT_TRUE (writePresetDescription (file, ""));
    EXPECT_EQ (readPresetDescription (file), "");
    EXPECT_FALSE (xmlTextOf (file).contains (t318::ids::presetNote));
    EXPECT_NE (readPresetXml (file)->getChildByAttribute ("id", t318::ids::presetName), nullptr);
}

TEST (PresetLibrary, DescriptionIsReadOnlyFromAnIdNamedFirst)
{
    support::wipeHome();
    const auto file = support::home().getChildFile ("Described.T318Preset");
    juce::XmlElement root ("T318");
    // The decoy comes first in the document and has the right id, but set after its value. A
    // lookup by id alone would stop here and return "wrong".
    auto* decoy = root.createNewChildElement ("EXTRA");
    decoy->setAttribute ("value", "wrong");
    decoy->setAttribute ("id", t318::ids::presetNote);
    auto* real = root.createNewChildElement ("EXTRA");
    real->setAttribute ("id", t318::ids::presetNote);
    real->setAttribute ("value", "right");
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (root, block);
    ASSERT_TRUE (writePresetData (file, block));

    EXPECT_EQ (readPresetDescription (file), "right");
}

TEST (PresetLibrary, WriterNeverLeavesAnEmptyOrPartialFile)
{
    support::wipeHome();
    const auto file = support::home().getChildFile ("Keep.T318Preset");
    file.replaceWithText ("old content");

    EXPECT_FALSE (writePresetData (file, {})); // JUCE would delete the file for zero bytes
    EXPECT_EQ (file.loadFileAsString(), "old content");

    // The path treats the regular file Keep as a folder, so nothing can be created there and the
    // write must fail.
    const auto blocked = support::home().getChildFile ("Keep.T318Preset/inside.T318Preset");
    const juce::MemoryBlock some ("data", 4);
    EXPECT_FALSE (writePresetData (blocked, some));
    EXPECT_EQ (file.loadFileAsString(), "old content");
    EXPECT_TRUE (support::home().findChildFiles (juce::File::findFiles, false, ".Keep*").isEmpty()); // no temporary left
}

namespace
{
/** Checks the block form every writer shares; returns the XML text. */
juce::String expectBlockLayout (const juce::MemoryBlock& block)
{
    // EXPECT does not stop the function, and ASSERT cannot be used where a value is returned. The
    // explicit return keeps the reads below inside the block.
    EXPECT_GT (block.getSize(), 9u);
    if (block.getSize() <= 9)
        return {};
    const auto* bytes = static_cast<const unsigned char*> (block.getData());
    // The same four bytes as "VC2!", read as a little-endian number: V is 0x56 and lands in the
    // lowest byte.
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes), 0x21324356u);
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 4), block.getSize() - 9);
    EXPECT_EQ (bytes[block.getSize() - 1], 0);

    // The text begins after the eight header bytes, and the length leaves out the closing zero.
    const auto text = juce::String::fromUTF8 (reinterpret_cast<const char*> (bytes + 8), (int) block.getSize() - 9);
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<T318")) << text.substring (0, 60);
    EXPECT_GT (text.replace ("\r\n", "").length(), 0);
    // With the CR LF pairs taken out, a carriage return or line feed standing alone would still be
    // found here.
    EXPECT_FALSE (text.replace ("\r\n", "").containsAnyOf ("\r\n"));        // every line break is CR LF
    // Each pair takes two characters, so a difference above 40 means more than 20 line breaks.
    EXPECT_GT (text.length() - text.replace ("\r\n", "").length(), 2 * 20); // one line per child, not one line
    return text;
}

// A file that cannot be read gives an empty block, which expectBlockLayout then rejects by its
// size.
juce::MemoryBlock bytesOf (const juce::File& f)
{
    juce::MemoryBlock data;
    f.loadFileAsData (data);
    return data;
}
} // namespace

TEST_F (PresetFixture, EveryWriterWritesTheSameBlockLayout)
{
    // Four ways of writing meet here: the processor's own Default file, a save by the manager, a
    // rewrite by the description function and the state handed to the host.
    const auto defaultFile = root.getChildFile ("Default.T318Preset");
    const auto saved = root.getChildFile ("Drums/Snare.T318Preset");
    saved.getParentDirectory().createDirectory();
    ASSERT_TRUE (manager->writeNewPresetFile (saved));
    const auto described = root.getChildFile ("Drums/Described.T318Preset");
    ASSERT_TRUE (manager->writeNewPresetFile (described));
    ASSERT_TRUE (writePresetDescription (described, "Warm & <gentle>"));
    juce::MemoryBlock hostState;
    processor->getStateInformation (hostState);

    for (const auto& [what, block] : { std::pair { "Default preset", bytesOf (defaultFile) }, std::pair { "saved preset", bytesOf (saved) },
                                       std::pair { "described preset", bytesOf (described) }, std::pair { "host state", hostState } })
    {
        SCOPED_TRACE (what);
        expectBlockLayout (block);
    }

    // Each reads back equal: the state it loads into writes the same bytes again.
    auto fresh = support::makeProcessor(); // loads the Default preset at start
    juce::MemoryBlock again;
    fresh->getPresetState (again);
    // No load is called for this one: the new processor has already taken the Default preset from
    // disk.
    EXPECT_EQ (support::bytesAsText (again), support::bytesAsText (bytesOf (defaultFile)));

    PresetManager freshManager (*fresh);
    for (const auto& file : { saved, described })
    {
        SCOPED_TRACE (file.getFileName());
        ASSERT_TRUE (freshManager.loadPresetFile (file));
        fresh->getPresetState (again);
        // Comparing whole blocks covers the name, the description and the order of the entries as
        // well as the parameter values.
        EXPECT_EQ (support::bytesAsText (again), support::bytesAsText (bytesOf (file)));
    }
    EXPECT_EQ (readPresetDescription (described), "Warm & <gentle>");

    // The instance still holds the described preset, so equal bytes also show that nothing of it
    // leaks into the restored host state.
    fresh->setStateInformation (hostState.getData(), (int) hostState.getSize());
    fresh->getStateInformation (again);
    EXPECT_EQ (support::bytesAsText (again), support::bytesAsText (hostState));
}
