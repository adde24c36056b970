/*
 * Writes the starting inputs and token dictionaries for seven fuzz targets. writeSeeds sets up the
 * Environment first and then runs one writer for each target; each writer makes a Corpus, adds
 * seeds and ends with the dictionary. Most seeds start as real output of the processor, the preset
 * code, the stores or JUCE's writers, and some are then altered or given a different operations
 * byte. The writers share the temporary HOME, so those that use the settings or favourites file
 * delete it first. A failed check goes through require and aborts the run, so a half-written
 * corpus does not pass as complete.
 */
#include "Seeds.h"

#include "FuzzSupport.h"

#include "presets/Favourites.h"
#include "presets/PresetLibrary.h"
#include "presets/PresetManager.h"
#include "processor/Locations.h"
#include "processor/ParameterIDs.h"
#include "processor/UserSettings.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <set>

namespace t318::fuzz
{
namespace
{
namespace presets = t318::presets;

const juce::Identifier extra { "EXTRA" };

// One target's seed folder with its dictionary beside it: target "state" under root gives
// root/state and root/state.dict. The dictionary stays outside the folder, so it is not taken for
// a seed.
class Corpus
{
public:
    Corpus (const juce::File& root, const juce::String& target)
        : folder (root.getChildFile (target)),
          dict (root.getChildFile (target + ".dict"))
    {
        // Starting from an empty folder keeps seeds that were renamed or dropped from staying in
        // the corpus.
        folder.deleteRecursively();
        require (folder.createDirectory(), "cannot create " + folder.getFullPathName());
    }

    /** A seed: the target's operations byte, then the bytes. */
    void add (const juce::String& name, uint8_t operations, const juce::MemoryBlock& bytes)
    {
        // The operations byte sits at offset 0, so 100 bytes of state added with 0x06 make a
        // 101-byte seed that begins with 06.
        juce::MemoryBlock seed (&operations, 1);
        seed.append (bytes.getData(), bytes.getSize());
        addRaw (name, seed);
    }

    // Stores the bytes as they are, with no operations byte in front. Names must be unique within
    // a target, since a second seed of the same name replaces the first.
    void addRaw (const juce::String& name, const juce::MemoryBlock& bytes)
    {
        // The emptiness test comes first because JUCE's replaceWithData deletes the file when
        // given zero bytes and can still report success.
        require (! bytes.isEmpty() && folder.getChildFile (name).replaceWithData (bytes.getData(), bytes.getSize()),
                 "cannot write seed " + name);
    }

    /** libFuzzer's dictionary format: one quoted token a line, with \", \\ and \xNN escapes. */
    void writeDictionary (const juce::StringArray& tokens) const
    {
        juce::String text;
        // Holds the UTF-8 bytes already written. It only filters repeats; the lines keep the order
        // of the token list.
        std::set<std::string> seen;
        for (const auto& token : tokens)
        {
            const auto utf8 = token.toStdString();
            if (utf8.empty() || ! seen.insert (utf8).second)
                continue;
            text << "\"";
            for (const auto byte : utf8)
            {
                // Where char is signed, bytes from 0x80 up are negative. As unsigned char, 0xd0
                // meets the >= 0x7f test and is written as \xd0.
                const auto c = static_cast<unsigned char> (byte);
                // The quote and the backslash are printable, so they have to be caught before the
                // last branch. Control bytes are padded to two hex digits: a line feed has the hex
                // text "a" and is written as \x0a.
                if (c == '"' || c == '\\')
                    text << "\\" << juce::String::charToString (c);
                else if (c < 0x20 || c >= 0x7f)
                    text << "\\x" << juce::String::toHexString (c).paddedLeft ('0', 2);
                else
                    text << juce::String::charToString (c);
            }
            text << "\"\n";
        }
        require (dict.replaceWithText (text), "cannot write " + dict.getFullPathName());
    }

private:
    juce::File folder, dict;
};

juce::MemoryBlock hostStateOf (PluginProcessor& p) { return hostState (p); }

// The preset form of the state: unlike the host state it leaves out the VU speed, so the same
// settings give two different seeds.
juce::MemoryBlock presetStateOf (PluginProcessor& p)
{
    juce::MemoryBlock block;
    p.getPresetState (block);
    return block;
}

// Puts a tree back behind the header that getXmlFromBinary checks, so an altered state still gets
// as far as the XML parser. This is the way back from xmlOf.
juce::MemoryBlock blockOf (const juce::XmlElement& xml)
{
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (xml, block);
    return block;
}

// Gives null for bytes without JUCE's header or with text that does not parse, so pass it a block
// that the processor or blockOf made.
std::unique_ptr<juce::XmlElement> xmlOf (const juce::MemoryBlock& block)
{
    return juce::AudioProcessor::getXmlFromBinary (block.getData(), static_cast<int> (block.getSize()));
}

// A file that cannot be read ends the run instead of giving a seed with no content.
juce::MemoryBlock bytesOf (const juce::File& file)
{
    juce::MemoryBlock block;
    require (file.loadFileAsData (block), "cannot read " + file.getFullPathName());
    return block;
}

// Works on the normalised 0 to 1 scale, so one number fits parameters whose plain ranges differ.
void setAll (PluginProcessor& p, float normalised)
{
    for (auto* parameter : p.getParameters())
        parameter->setValueNotifyingHost (normalised);
}

/** A few settings away from the defaults, in steps, in fine values and in stored values. */
void editSettings (PluginProcessor& p)
{
    // These are plain values in each parameter's own units, such as -6.5, not the normalised ones
    // that setAll takes.
    support::set (p, ids::ratio, 3.0f);
    support::set (p, ids::oversampling, 2.0f);
    support::set (p, ids::noise, 1.0f);
    support::set (p, ids::trimIn, -6.5f);
    support::set (p, ids::release, 123.4f);
    support::set (p, ids::link, 55.5f);
    support::set (p, ids::driveAmount, 12.34f);
    support::set (p, ids::air, 1.0f);
    // The slash makes this a name inside a sub-folder, the same place where writePresetFileSeeds
    // puts its Snare preset.
    p.setExtraValue ("Drums/Snare", ids::presetName, extra);
    p.setExtraValue ("Tight drum bus", ids::presetNote, extra);
}

juce::StringArray stateTokens()
{
    // Pieces of markup rather than whole documents, so the fuzzer can join them in new ways.
    // "VC2!" opens a block made by copyXmlToBinary. "-1e39" is finite as a double but beyond the
    // range of a float.
    juce::StringArray tokens { "VC2!",      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
                               "<T318",     "</T318>",
                               "<PARAM",    "<EXTRA",
                               "/>",        " id=\"",
                               " value=\"", "&amp;",
                               "&#1;",      "<![CDATA[",
                               "]]>",       "<!--",
                               "-->",       "nan",
                               "inf",       "-1e39" };
    // Walks the Param enum from 0 to numParams - 1, so a parameter added there enters the
    // dictionary with no change here.
    for (int i = 0; i < numParams; ++i)
        tokens.add (ids::of (static_cast<Param> (i)));
    for (const auto& id : { ids::ioMeterModeInst, ids::vuSpeedInst, ids::presetName, ids::presetNote, ids::redDotState, ids::version,
                            ids::windowWidth, ids::windowHeight, ids::labelsSetting, ids::legacyNoise, ids::vuSpeedControl })
        tokens.add (id);
    return tokens;
}

//==============================================================================
void writeStateSeeds (const juce::File& root)
{
    // One processor serves all but the last seed and keeps its changes from step to step, so the
    // order decides what each seed holds: host-default has to be saved before editSettings runs.
    Corpus corpus (root, "state");
    auto p = support::makeProcessor (juce::AudioProcessor::wrapperType_VST3);
    corpus.add ("host-default", 0x00, hostStateOf (*p));

    editSettings (*p);
    p->setIoMeterMode (2);
    // -100 is the lowest VU speed that checkParameters accepts, so this seed sits on the edge of
    // the range.
    p->setVuSpeed (-100);
    // Kept as the base of the three altered trees below. Each parses its own copy, so a change
    // made for one seed does not reach the next.
    const auto edited = hostStateOf (*p);
    corpus.add ("host-edited", 0x01, edited);
    corpus.add ("preset-block", 0x02, presetStateOf (*p));

    auto lowerCase = xmlOf (edited);
    lowerCase->setTagName ("t318");
    corpus.add ("lower-case-root", 0x06, blockOf (*lowerCase));

    // An older state: noise was an on/off switch.
    auto legacy = xmlOf (edited);
    // The element is changed in place and keeps its position among the others. If the state has no
    // such child, the seed is simply the edited state.
    if (auto* noise = legacy->getChildByAttribute ("id", ids::noise))
    {
        noise->setAttribute ("id", ids::legacyNoise);
        noise->setAttribute ("value", 1.0);
    }
    corpus.add ("legacy-noise-switch", 0x10, blockOf (*legacy));

    // Written before some parameters existed.
    auto partial = xmlOf (edited);
    // Runs backwards because a removal shifts the later children down. With six PARAM children it
    // removes 4, 2 and 0 and leaves 1, 3 and 5; going forwards, the index would point at a
    // different child after the first removal. EXTRA children stay.
    for (int i = partial->getNumChildElements(); --i >= 0;)
        if (i % 2 == 0 && partial->getChildElement (i)->hasTagName ("PARAM"))
            partial->removeChildElement (partial->getChildElement (i), true);
    corpus.add ("missing-parameters", 0x08, blockOf (*partial));

    // The compare slots hold preset blocks of their own.
    p->switchCompareSlot (1);
    // Both settings are made after the switch and saved before switching back, so the block is
    // taken while slot 1 is the active one.
    support::set (*p, ids::ratio, 0.0f);
    support::set (*p, ids::threshold, -25.0f);
    corpus.add ("compare-slot-b", 0x0e, presetStateOf (*p));
    p->switchCompareSlot (0);

    setAll (*p, 0.0f);
    corpus.add ("all-minimum", 0x04, hostStateOf (*p));
    setAll (*p, 1.0f);
    corpus.add ("all-maximum", 0x1c, hostStateOf (*p));

    // The wrapper type is chosen when the processor is made, so this seed needs a second one,
    // edited in the same way as the first.
    auto standalone = support::makeProcessor (juce::AudioProcessor::wrapperType_Standalone);
    editSettings (*standalone);
    corpus.add ("standalone-host", 0x1f, hostStateOf (*standalone));

    corpus.writeDictionary (stateTokens());
}

void writePresetFileSeeds (const juce::File& root)
{
    Corpus corpus (root, "preset_files");
    auto p = support::makeProcessor();
    const auto library = p->getPresetsFolder();
    // Nothing in this function writes the Default preset. It has to be in the folder once the
    // processor is made, otherwise bytesOf ends the run.
    const auto defaultFile = library.getChildFile ("Default" + presets::presetExtension);
    corpus.add ("default", 0x00, bytesOf (defaultFile));
    // The same bytes under another operations byte: such pairs differ only in what the target is
    // told to do with them.
    corpus.add ("default-in-subfolder", 0x02, bytesOf (defaultFile));

    presets::PresetManager manager (*p);
    editSettings (*p);
    const auto snare = library.getChildFile ("Drums/Snare" + presets::presetExtension);
    snare.getParentDirectory().createDirectory();
    require (manager.writeNewPresetFile (snare), "cannot write the Snare preset");
    // Read before writePresetDescription rewrites the file; the next two seeds come from the
    // rewritten one.
    corpus.add ("snare", 0x04, bytesOf (snare));

    require (presets::writePresetDescription (snare, "Tight drum bus"), "cannot describe the Snare preset");
    corpus.add ("snare-described", 0x08, bytesOf (snare));
    // The bytes still hold the description, exactly as in snare-described. Only the operations
    // byte differs.
    corpus.add ("snare-description-removed", 0x01, bytesOf (snare));

    // The label setting and window size are set before the file is written, so that they can be
    // saved with it.
    p->setExtraValue (1, ids::labelsSetting, extra);
    p->setExtraValue (1020.0, ids::windowWidth, extra);
    p->setExtraValue (749.0, ids::windowHeight, extra);
    const auto labelled = library.getChildFile ("Labelled" + presets::presetExtension);
    require (manager.writeNewPresetFile (labelled), "cannot write the labelled preset");
    // The ampersand, the less-than sign and the double quote cannot stand as they are in a
    // double-quoted XML attribute, so the file has to hold them as entities.
    require (presets::writePresetDescription (labelled, "<&\"'> in a note"), "cannot describe the labelled preset");
    corpus.add ("labels-and-size", 0x1d, bytesOf (labelled));
    corpus.add ("special-note", 0x14, bytesOf (labelled));

    corpus.writeDictionary (stateTokens());
}

void writeSettingsSeeds (const juce::File& root)
{
    Corpus corpus (root, "settings_files");
    // These are the stores the product itself uses. Environment must have moved HOME before they
    // are deleted and rewritten here.
    const auto settingsFile = locations::userSettingsFile();
    const auto favouritesFile = locations::favouritesFile();

    settingsFile.deleteFile();
    // This flag is static and outlives the file, so deleting the file does not reset it. Setting
    // it to 0 gives the toggle below a known start.
    UserSettings::tooltipsOn = 0;
    UserSettings::writeIoMeterMode (2);
    UserSettings::toggleTooltips();
    corpus.add ("settings-peak-tooltips", 0x00, bytesOf (settingsFile));
    corpus.add ("settings-store-vu", 0x02, bytesOf (settingsFile));
    corpus.add ("settings-toggle-tooltips", 0x0c, bytesOf (settingsFile));

    // Deleted again so that the tooltip setting written above is not carried over into this seed.
    settingsFile.deleteFile();
    UserSettings::writeIoMeterMode (1);
    corpus.add ("settings-only-face", 0x0e, bytesOf (settingsFile));

    // JUCE reads its binary forms too, whatever the store's own format.
    const auto writeAs = [] (const juce::File& file, juce::PropertiesFile::Options options, juce::PropertiesFile::StorageFormat format,
                             const juce::StringPairArray& values) {
        // PropertiesFile loads an existing file when it is built, so values left from an earlier
        // seed would be saved along with the new ones.
        file.deleteFile();
        options.storageFormat = format;
        juce::PropertiesFile properties (file, options);
        for (const auto& key : values.getAllKeys())
            properties.setValue (key, values[key]);
        // Saved explicitly because the object is still alive when bytesOf reads the file; the save
        // in its destructor would come too late.
        require (properties.saveIfNeeded(), "cannot write " + file.getFullPathName());
        return bytesOf (file);
    };
    juce::StringPairArray settings;
    settings.set ("iometer_mode", "2");
    settings.set ("tooltip_on", "1");
    corpus.add ("settings-binary", 0x00,
                writeAs (settingsFile, locations::userSettingsOptions(), juce::PropertiesFile::storeAsBinary, settings));
    corpus.add ("settings-compressed", 0x06,
                writeAs (settingsFile, locations::userSettingsOptions(), juce::PropertiesFile::storeAsCompressedBinary, settings));

    favouritesFile.deleteFile();
    const auto library = favouritesLibrary();
    {
        // The inner block ends this store before the file is read and later rewritten, and leaves
        // the name free for the value map further down.
        presets::Favourites favourites;
        for (const auto* path : { "Drums/Snare", "Drums/Kick", "Vocals/Lead Vox", "Default" })
            favourites.add (library.getChildFile (path + presets::presetExtension));
        require (favourites.flush(), "cannot write the favourites");
    }
    const auto stored = bytesOf (favouritesFile);
    corpus.add ("favourites", 0x01, stored);
    corpus.add ("favourites-toggle", 0x03, stored);
    corpus.add ("favourites-move", 0x05, stored);
    corpus.add ("favourites-toggle-and-move", 0x07, stored);

    juce::StringPairArray favourites;
    // The list is one string split by line ends. Cut at each line feed it gives four lines: Snare,
    // an empty one, Snare again in other letter case and with a trailing carriage return, then
    // Kick.
    favourites.set (presets::Favourites::storeKey, library.getChildFile ("Drums/Snare.T318Preset").getFullPathName() + "\n\n"
                                                       + library.getChildFile ("DRUMS/snare.t318preset").getFullPathName() + "\r\n"
                                                       + library.getChildFile ("Drums/Kick.T318Preset").getFullPathName());
    corpus.add ("favourites-case-duplicates-binary", 0x03,
                writeAs (favouritesFile, locations::favouritesOptions(), juce::PropertiesFile::storeAsBinary, favourites));

    // "&#10;" is how a line end is written inside an XML attribute, so it separates favourites in
    // the XML form of the store.
    corpus.writeDictionary ({ "<?xml version=\"1.0\" encoding=\"UTF-8\"?>", "<PROPERTIES>", "</PROPERTIES>", "<VALUE", " name=\"",
                              " val=\"", "iometer_mode", "tooltip_on", presets::Favourites::storeKey, presets::presetExtension, "&#10;",
                              "\r\n", library.getFullPathName(), "/Drums", "/Percussion" });
}

void writeParameterTextSeeds (const juce::File& root)
{
    Corpus corpus (root, "parameter_text");
    auto p = support::makeProcessor (juce::AudioProcessor::wrapperType_VST3);

    juce::StringArray texts;
    // Takes each parameter's own text at its minimum, default and maximum. Texts shared by several
    // parameters, such as those of switches, are kept once.
    for (auto* parameter : p->getParameters())
        for (const auto normalised : { 0.0f, parameter->getDefaultValue(), 1.0f })
            texts.addIfNotAlreadyThere (parameter->getText (normalised, 1024));
    texts.addArray ({ "3:1", "-6 dB", "on", "yes", "False", "1e2", " 12.5 ms ", "+.5", "-0", "OS :2" });
    // False means letter case counts, so "False" would stay beside a "false" that came from a
    // parameter.
    texts.removeDuplicates (false);
    // addRaw ends the run on an empty block, so empty texts have to go before the loop below.
    texts.removeEmptyStrings();

    int n = 0;
    // Names follow the position in the list: the third text becomes text-02 and the hundred and
    // first text-100. The byte count leaves out the terminating zero.
    for (const auto& text : texts)
        corpus.addRaw ("text-" + juce::String (n++).paddedLeft ('0', 2), juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8()));

    auto tokens = texts;
    tokens.addArray ({ " dB", " ms", " %", " % D", ":1", "e", "E", "nan", "inf", "0x", "-", "." });
    corpus.writeDictionary (tokens);
}

/** Entries for file_names: a kind byte, then the raw name, one a line. */
juce::MemoryBlock entries (std::initializer_list<std::pair<uint8_t, std::string>> list)
{
    // An entry with kind 0x80 and name "Kick" becomes the six bytes 80 4b 69 63 6b 0a. A name must
    // not hold a line feed, since that ends the entry.
    std::string bytes;
    for (const auto& [kind, name] : list)
        bytes += std::string (1, (char) kind) + name + "\n";
    // The size is passed along because kind 0 is a zero byte, at which a plain C string would end.
    return { bytes.data(), bytes.size() };
}

void writeFileNameSeeds (const juce::File& root)
{
    Corpus corpus (root, "file_names");
    // Kinds: 0 preset, 1 folder, 2 link to the root, 3 link to "..", 4 dangling link, 5 link to a preset,
    // 6 FIFO, 7 other file; + 0x80 in the sub-folder.
    corpus.add ("plain", 0x00,
                entries ({ { 0, "Snare.T318Preset" },
                           { 0x80, "Kick.T318Preset" },
                           { 1, "Drums" },
                           { 0x80, "._Kick.T318Preset" },
                           { 7, "notes.txt" },
                           { 0x80, ".Hidden.T318Preset" } }));
    // The literals are split because a \x escape takes in every hex digit after it: "\xaf" joined
    // to "bad" would read as one oversized escape. The names stay std::string, so the ill-formed
    // bytes reach the seed unchanged.
    corpus.add ("ill-formed", 0x03,
                entries ({ { 0, "\xc0\xaf"
                                "bad.T318Preset" },
                           { 0x80, "\xed\xa0\x80"
                                   "half.T318Preset" },
                           { 1, "\xe0\x80\xaf"
                                "Folder" },
                           { 0x80, "\x80"
                                   "lone.T318Preset" },
                           { 0x80, "\xf8\x88\x80\x80\x80"
                                   "five.T318Preset" },
                           { 0x81, "\xff\xfe" },
                           { 0x80, "Good.T318Preset" } }));
    // From the sub-folder both 0x82 and 0x83 lead back to the root, so a scan that follows links
    // could go round without end. 0x86 makes a FIFO, where a plain open for reading waits until a
    // writer appears.
    corpus.add ("loops", 0x0e,
                entries ({ { 2, "Loop" },
                           { 0x83, "Up" },
                           { 0x82, "Root" },
                           { 0x84, "Dangling.T318Preset" },
                           { 0x85, "Linked.T318Preset" },
                           { 0x86, "Pipe.T318Preset" },
                           { 0x80, "Real.T318Preset" } }));
    // On a case-sensitive file system the first two are separate files, though their names differ
    // only in letter case.
    corpus.add ("reserved-names", 0x08,
                entries ({ { 0, "default.T318Preset" }, { 0, "DEFAULT.t318preset" }, { 0x80, "Default.T318Preset" }, { 1, "FAV" } }));
    // Each name is exactly 255 bytes, the usual limit for one file name on Linux: 244 + 11 for the
    // extension, then 255, then 122 two-byte letters + 11. The last has only 133 characters, so a
    // limit counted in characters would misjudge it.
    corpus.add (
        "long-names", 0x05,
        entries ({ { 0x80, std::string (244, 'n') + ".T318Preset" },
                   { 0x80, std::string (255, 'x') },
                   { 0x80, juce::String::repeatedString (juce::String::fromUTF8 ("\xd0\xb6"), 122).toStdString() + ".T318Preset" } }));
    corpus.writeDictionary ({ juce::String::fromUTF8 ("\xd0\xb6"), ".T318Preset", ".t318preset", "._", "Default", "default", "FAV", "\n",
                              "\n\x80", "\n\x81", "\n\x82", "\n\x83", "\n\x84", "\n\x85", "\n\x86", "\n\x02", "\n\x03" });
}

/** An XML document of elements nested depth levels deep. */
juce::MemoryBlock nested (int depth)
{
    // The root comes on top of depth, so nested (31) makes a tree of 32 levels.
    juce::MemoryOutputStream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<T318>";
    for (int i = 0; i < depth; ++i)
        out << "<a>";
    for (int i = 0; i < depth; ++i)
        out << "</a>";
    out << "</T318>";
    return out.getMemoryBlock();
}

juce::MemoryBlock textOf (const juce::String& text) { return { text.toRawUTF8(), text.getNumBytesAsUTF8() }; }

void writeXmlSeeds (const juce::File& root)
{
    Corpus corpus (root, "xml_documents");
    auto p = support::makeProcessor (juce::AudioProcessor::wrapperType_VST3);
    editSettings (*p);
    const auto state = hostStateOf (*p);
    // copyXmlToBinary puts eight bytes before the text and a zero after it. Dropping those nine
    // leaves bare XML: a 1009-byte block gives 1000 bytes of text.
    const juce::MemoryBlock stateText (static_cast<const char*> (state.getData()) + 8, state.getSize() - 9);
    corpus.add ("host-state", 0x01, stateText);
    corpus.add ("host-state-small-limits", 0x05, stateText);

    // Removes the favourites that writeSettingsSeeds left, so the seed does not carry them.
    locations::favouritesFile().deleteFile();
    // There is no flush here, unlike in writeSettingsSeeds: the file has to be written by the time
    // this temporary store is gone, or bytesOf ends the run.
    require (presets::Favourites().add (favouritesLibrary().getChildFile ("Drums/Kick.T318Preset")), "cannot write the favourites");
    corpus.add ("favourites-store", 0x02, bytesOf (locations::favouritesFile()));

    // About 350 kB of tags. A parser that calls itself for each child needs a stack frame for each
    // of the 50000 levels.
    corpus.add ("nested-50000", 0x03, nested (50000));
    corpus.add ("nested-31", 0x01, nested (31));
    corpus.add ("nested-32", 0x01, nested (32));

    // Three kinds of size, grown separately: 5000 elements with one name, 300 attributes on one
    // element, and 600 different element names from n0 to n599.
    juce::String siblings ("<T318>"), attributes ("<T318"), names ("<T318>");
    for (int i = 0; i < 5000; ++i)
        siblings << "<PARAM id=\"cv_t318_ratio_s\" value=\"" << i << "\"/>";
    for (int i = 0; i < 300; ++i)
        attributes << " a" << i << "=\"" << i << "\"";
    for (int i = 0; i < 600; ++i)
        names << "<n" << i << "/>";
    corpus.add ("many-siblings", 0x01, textOf (siblings + "</T318>"));
    corpus.add ("many-attributes", 0x00, textOf (attributes + "/>"));
    corpus.add ("many-names", 0x04, textOf (names + "</T318>"));
    // Mixes valid and invalid references: &#x110000; is one past the last Unicode code point and
    // &#xD800; is a surrogate. The inner processing instruction followed by text is the shape that
    // the hang test in FuzzRegressionTest.cpp covers, and the EXTRA element repeats its id
    // attribute.
    corpus.add ("entities-and-markup", 0x01,
                textOf ("<!DOCTYPE T318 [<!ENTITY x \"y\">]><!-- c --><?pi x?><T318 a=\"&amp;&lt;&gt;&quot;&apos;&#65;&#x42;&#0;&#xD800;"
                        "&#x110000;&unknown;&\" b='q&#10;'><![CDATA[<not/>]]>text<?inner pi?>more<EXTRA id=\"x\" id=\"y\"/></T318>"));
    // Holds both ways a properties file stores a value: a child element for audioSetup and a val
    // attribute for favoritePresets.
    corpus.add ("properties-with-xml-value", 0x02,
                textOf ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<PROPERTIES>\r\n  <VALUE name=\"audioSetup\">\r\n    "
                        "<DEVICESETUP deviceType=\"JACK\" audioOutputDeviceName=\"system\"/>\r\n  </VALUE>\r\n"
                        "  <VALUE name=\"favoritePresets\" val=\"/a.T318Preset&#10;/b.T318Preset\"/>\r\n</PROPERTIES>\r\n"));
    // "&#1114112;" is 0x110000 in decimal, the first number past the code point named by
    // "&#x10FFFF;".
    corpus.writeDictionary ({ "<",
                              ">",
                              "</",
                              "/>",
                              "=\"",
                              "\"",
                              "'",
                              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
                              "<!--",
                              "-->",
                              "<![CDATA[",
                              "]]>",
                              "<!DOCTYPE",
                              "<?",
                              "?>",
                              "&amp;",
                              "&lt;",
                              "&#10;",
                              "&#x10FFFF;",
                              "&#xD800;",
                              "&#0;",
                              "&#1114112;",
                              "<T318>",
                              "</T318>",
                              "<PARAM",
                              "<EXTRA",
                              " id=\"",
                              " value=\"",
                              "<PROPERTIES>",
                              "</PROPERTIES>",
                              "<VALUE",
                              " name=\"",
                              " val=\"",
                              "<a>",
                              "</a>",
                              juce::String::fromUTF8 ("\xef\xbf\xbd") });
}

/** Short WAV, AIFF and FLAC files of every sample format the renderer takes, as JUCE's writers write them. */
void writeAudioFileSeeds (const juce::File& root)
{
    Corpus corpus (root, "audio_files");
    struct Seed
    {
        const char* name;
        std::unique_ptr<juce::AudioFormat> format;
        int channels, bits;
        double rate;
    };
    // JUCE's WAV writer stores 32 bits as float. A row whose bit depth its format cannot write
    // gets no writer, and the require below ends the run.
    Seed seeds[] = { { "wav-16-mono", std::make_unique<juce::WavAudioFormat>(), 1, 16, 44100.0 },
                     { "wav-24-stereo", std::make_unique<juce::WavAudioFormat>(), 2, 24, 48000.0 },
                     { "wav-32-float", std::make_unique<juce::WavAudioFormat>(), 2, 32, 96000.0 },
                     { "wav-8-mono", std::make_unique<juce::WavAudioFormat>(), 1, 8, 8000.0 },
                     { "aiff-16-stereo", std::make_unique<juce::AiffAudioFormat>(), 2, 16, 44100.0 },
                     { "aiff-24-mono", std::make_unique<juce::AiffAudioFormat>(), 1, 24, 48000.0 },
                     { "flac-16-stereo", std::make_unique<juce::FlacAudioFormat>(), 2, 16, 44100.0 },
                     { "flac-24-mono", std::make_unique<juce::FlacAudioFormat>(), 1, 24, 192000.0 } };
    for (auto& seed : seeds)
    {
        // A sine at half of full scale, with each channel seven samples ahead of the one before:
        // at sample 0 the first channel is 0 and the second 0.5 * sin (0.35), about 0.17. That
        // keeps the channels of a stereo file different.
        juce::AudioBuffer<float> audio (seed.channels, 300);
        for (int ch = 0; ch < seed.channels; ++ch)
            for (int i = 0; i < audio.getNumSamples(); ++i)
                audio.setSample (ch, i, 0.5f * std::sin (0.05f * (float) (i + 7 * ch)));
        juce::MemoryBlock bytes;
        {
            // The writer owns the stream and deletes it. Both must be gone before the bytes are
            // used, because the header gets its final sizes and the block its final length only
            // then; hence the inner block.
            auto* stream = new juce::MemoryOutputStream (bytes, false);
            std::unique_ptr<juce::AudioFormatWriter> writer (
                seed.format->createWriterFor (stream, seed.rate, (unsigned int) seed.channels, seed.bits, {}, 0));
            require (writer != nullptr, juce::String ("cannot write the seed ") + seed.name);
            writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
        }
        corpus.addRaw (seed.name, bytes);
    }
    // Chunk ids are four bytes long, so "fmt " needs its trailing space.
    corpus.writeDictionary ({ "RIFF", "RF64", "WAVE", "fmt ", "data", "ds64", "LIST", "JUNK", "bext", "FORM", "AIFF",
                              "AIFC", "COMM", "SSND", "NONE", "twos", "sowt", "fl32", "ulaw", "fLaC", "ID3" });
}
} // namespace

// Replaces the seven target folders and their dictionaries under corpusRoot and leaves other
// entries there alone.
void writeSeeds (const juce::File& corpusRoot)
{
    // Has to come first: it moves HOME to a temporary folder before a path is resolved and starts
    // the JUCE runtime that the processors below rely on.
    Environment::get();
    writeStateSeeds (corpusRoot);
    writePresetFileSeeds (corpusRoot);
    writeSettingsSeeds (corpusRoot);
    writeParameterTextSeeds (corpusRoot);
    writeAudioFileSeeds (corpusRoot);
    writeFileNameSeeds (corpusRoot);
    writeXmlSeeds (corpusRoot);
}
} // namespace t318::fuzz
