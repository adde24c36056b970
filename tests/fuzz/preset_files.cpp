// Fuzz target: preset files as the library, the Default lookup and the browser read them.
// Input: one byte of operations, then the file's bytes.
#include "FuzzSupport.h"

#include "presets/PresetLibrary.h"
#include "presets/PresetManager.h"
#include "processor/ParameterIDs.h"

namespace
{
using namespace t318::fuzz;
namespace presets = t318::presets;
namespace ids = t318::ids;

// The lowest two bits are flags and the next three are the index into descriptions. A first byte
// of 0x0B sets both flags and picks index (11 >> 2) & 7 = 2, the text with markup characters.
enum Operation : uint8_t
{
    fixLength = 1 << 0,         /**< rewrite the block's length field to match the file */
    defaultInSubfolder = 1 << 1 /**< the Default preset lies below the root, its name in other case */
};

/** Descriptions as the browser would write them; bits 2 to 4 of the operations pick one. */
const juce::String descriptions[] = {
    {},
    "Tight drum bus",
    "<&\"'> in a note",
    juce::String::repeatedString ("0123456789", 17).substring (0, 175),
    juce::CharPointer_UTF8 ("Vox \xc3\xbc"
                            "ber alles \xe2\x80\x93 \xf0\x9f\x8e\x9b"),
    "tab\tand\nnew line",
    " padded ",
    "-1",
};

// Built once and shared by every input, so whatever one input leaves in the processor or on disk
// has to be reset or overwritten by the next.
struct Fixture
{
    Fixture()
        : processor (support::makeProcessor()),
          manager (*processor),
          presetFile (processor->getPresetsFolder().getChildFile ("Fuzzed" + presets::presetExtension)),
          defaultsRoot (Environment::get().home().getChildFile ("DefaultLookup"))
    {
        // Taken before any preset is loaded; each input starts by restoring it.
        baseline = hostState (*processor);
    }

    // Must stay declared ahead of manager and presetFile, since members are initialised in
    // declaration order and both are built from it.
    std::unique_ptr<t318::PluginProcessor> processor;
    presets::PresetManager manager;
    juce::File presetFile, defaultsRoot;
    juce::MemoryBlock baseline;
};

Fixture& fixture()
{
    // Runs before the fixture is built, because that constructor already creates a processor and
    // asks the environment for its home folder.
    Environment::get();
    static auto* f = new Fixture(); // never destroyed, like the environment
    return *f;
}

// The load's result is ignored: a missing file gives an empty block, the same as an empty file.
juce::MemoryBlock bytesOf (const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData (block);
    return block;
}

/** MemoryBlock's == hands two empty blocks' null pointers to memcmp. */
bool sameBytes (const juce::MemoryBlock& a, const juce::MemoryBlock& b) { return a.getSize() == b.getSize() && (a.isEmpty() || a == b); }

/** The tree without its description children (those whose first attribute is the note's id). */
std::unique_ptr<juce::XmlElement> withoutDescription (const juce::XmlElement& xml)
{
    auto copy = std::make_unique<juce::XmlElement> (xml);
    // Counts down because removing a child shifts the indexes of those after it.
    for (int i = copy->getNumChildElements(); --i >= 0;)
    {
        auto* child = copy->getChildElement (i);
        if (child->getNumAttributes() > 0 && child->getAttributeName (0) == "id" && child->getAttributeValue (0) == ids::presetNote)
            copy->removeChildElement (child, true);
    }
    return copy;
}

void checkDefaultLookup (const Fixture& f, const juce::MemoryBlock& bytes, bool inSubfolder, bool parses)
{
    // Clears the previous input's Default preset, which may lie in the other of the two places and
    // would otherwise still be found.
    f.defaultsRoot.deleteRecursively();
    const auto folder = inSubfolder ? f.defaultsRoot.getChildFile ("Factory") : f.defaultsRoot;
    folder.createDirectory();
    folder.getChildFile ((inSubfolder ? "dEFAULT" : "Default") + presets::presetExtension)
        .replaceWithData (bytes.getData(), bytes.getSize());

    for (const auto& id : { ids::labelsSetting, ids::presetName, ids::presetNote, ids::windowWidth })
    {
        const auto value = t318::PluginProcessor::readDefaultPresetExtra (f.defaultsRoot, id, "EXTRA").toString();
        // Checked one way only: unparsable bytes must give the fallback text, while a preset that
        // parses may give any value.
        require (parses || value == "InvalidTree", "a Default preset that does not parse gave " + id + " = " + value);
    }
}

void checkLoad (Fixture& f, bool parses)
{
    auto& p = *f.processor;
    const auto before = hostState (p);
    const bool loaded = f.manager.loadPresetFile (f.presetFile);
    // Fails in both directions, so the loader has to accept exactly the files that readPresetXml
    // accepts.
    require (loaded == parses, loaded ? "a file that does not parse was loaded" : "a preset that parses was refused");
    if (! loaded)
    {
        require (hostState (p) == before, "a refused preset changed the state");
        return;
    }

    checkParameters (p, "after loading the preset");
    // The expected name is that of presetFile without its extension, whatever name the input's
    // bytes carry.
    require (p.getExtraValue (ids::presetName, "EXTRA").toString() == "Fuzzed", "the loaded preset does not name its file");
    checkStateRestores (p);
}

void checkDescriptionWrite (const Fixture& f, const juce::XmlElement* original, const juce::String& description)
{
    const auto bytesBefore = bytesOf (f.presetFile);
    const bool written = presets::writePresetDescription (f.presetFile, description);
    if (original == nullptr)
    {
        require (! written, "a description was written into a file that does not parse");
        require (sameBytes (bytesOf (f.presetFile), bytesBefore), "a file that does not parse was changed");
        return;
    }

    require (written, "the description could not be written");
    require (presets::readPresetDescription (f.presetFile) == description,
             "the description reads back as '" + presets::readPresetDescription (f.presetFile) + "', not '" + description + "'");
    const auto rewritten = presets::readPresetXml (f.presetFile);
    require (rewritten != nullptr, "the file no longer parses after writing its description");
    // Compared with the original as JUCE writes and reads it back: malformed text need not survive that unchanged.
    juce::MemoryBlock rewrittenOriginal;
    juce::AudioProcessor::copyXmlToBinary (*original, rewrittenOriginal);
    const auto reference = juce::AudioProcessor::getXmlFromBinary (rewrittenOriginal.getData(),
                                                                   static_cast<int> (rewrittenOriginal.getSize()));
    // The description is taken out of both trees, as it is the one part meant to change. Passing
    // false makes the order of attributes count too.
    require (reference != nullptr && withoutDescription (*rewritten)->isEquivalentTo (withoutDescription (*reference).get(), false),
             "writing the description changed the rest of the preset");
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;

    auto& f = fixture();
    // The previous input may have loaded a preset into the shared processor.
    restore (*f.processor, f.baseline);

    const auto operations = data[0];
    auto bytes = exactCopy (data + 1, size - 1);
    // The 9 bytes around the text are a 4-byte magic number, the 4-byte length and a closing zero
    // byte. A block of 109 bytes gets length 100 at offset 4; one under 9 bytes is left alone, as
    // the subtraction would wrap.
    if ((operations & fixLength) != 0 && bytes.getSize() >= 9)
    {
        const auto length = juce::ByteOrder::swapIfBigEndian (static_cast<juce::uint32> (bytes.getSize() - 9));
        bytes.copyFrom (&length, 4, sizeof (length));
    }

    // Empty input leaves no file at all, so the checks below then run against a missing preset.
    f.presetFile.deleteFile();
    if (! bytes.isEmpty())
        require (f.presetFile.replaceWithData (bytes.getData(), bytes.getSize()), "cannot write the preset file");

    // Parsed before any check runs: whether this is null is the verdict the later checks are held
    // to, and the tree is the reference for the description write.
    const auto original = presets::readPresetXml (f.presetFile);
    const auto description = presets::readPresetDescription (f.presetFile);
    require (original != nullptr || description.isEmpty(), "a file that does not parse has a description");

    checkDefaultLookup (f, bytes, (operations & defaultInSubfolder) != 0, original != nullptr);
    checkLoad (f, original != nullptr);
    // Comes last because it rewrites presetFile, which checkLoad needs with the input's own bytes.
    // The mask 7 fits the table's eight entries, so the two must change together.
    checkDescriptionWrite (f, original.get(), descriptions[(operations >> 2) & 7]);

    Environment::pumpMessagesNowAndThen();
    return 0;
}
