#include "presets/PresetLibrary.h"

#include "presets/Trash.h"
#include "processor/FolderWalk.h"
#include "processor/ParameterIDs.h"
#include "processor/SafeFile.h"
#include "processor/StateTree.h"

namespace t318::presets
{
namespace
{
const juce::Identifier& extraType = stateTree::extraType;

juce::String nameOf (const juce::File& file) { return file.getFileNameWithoutExtension(); }

/** The description child: the first child whose first attribute is an id naming the note. */
juce::XmlElement* findDescriptionElement (juce::XmlElement& root) { return stateTree::findFirstWithLeadingId (root, ids::presetNote); }

bool isPresetBlock (const juce::MemoryBlock& data)
{
    const auto xml = stateTree::fromBlock (data.getData(), data.getSize());
    return xml != nullptr && stateTree::hasStateRoot (*xml);
}
} // namespace

juce::String sanitisePresetName (const juce::String& typedName)
{
    // Control characters would split a favourites entry; leading dots would hide the file from every list.
    juce::String printable;
    for (auto c : typedName)
        if (c >= 0x20 && c != 0x7f)
            printable += c;

    // A leading '~' would make JUCE read the name as a home folder ("~root" is /root).
    return juce::File::createLegalFileName (printable.trim()).trimCharactersAtEnd (". ").trimCharactersAtStart (". ~");
}

juce::Array<juce::File> listFolderPresets (const juce::File& folder)
{
    juce::Array<juce::File> presets;
    if (! folder.isDirectory())
        return presets;

    juce::Array<juce::File> defaults;
    for (const auto& entry : folderWalk::list (folder))
    {
        const auto& file = entry.file;
        if (! entry.isFile() || file.getFileName().startsWithChar ('.') || ! file.hasFileExtension (presetExtension))
            continue;
        (hasDefaultName (file) ? defaults : presets).add (file);
    }

    const auto byName = [] (const juce::File& a, const juce::File& b) { return nameOf (a).compareIgnoreCase (nameOf (b)) < 0; };
    std::sort (presets.begin(), presets.end(), byName);
    // The reserved Default preset first, then any other file of that name in another case.
    const auto reserved = defaultPresetFile (folder);
    std::sort (defaults.begin(), defaults.end(), [&reserved, &byName] (const juce::File& a, const juce::File& b) {
        if ((a == reserved) != (b == reserved))
            return a == reserved;
        return byName (a, b) || (! byName (b, a) && a.getFileName() < b.getFileName());
    });
    presets.insertArray (0, defaults.data(), defaults.size());
    return presets;
}

juce::Array<juce::File> collectPresetFilesRecursively (const juce::File& folder)
{
    juce::Array<juce::File> presets;
    folderWalk::walk (folder, [&presets] (const folderWalk::Entry& entry) {
        const auto& file = entry.file;
        if (! entry.isFile() || ! file.hasFileExtension (presetExtension))
            return;
        const auto name = file.getFileName();
        if (name.startsWith ("._"))
        {
            // The companion a foreign file system made: never a preset, and into the trash, not gone for good.
            if (entry.kind == folderWalk::Entry::Kind::file)
                moveToTrash (file);
            return;
        }
        if (! name.startsWithChar ('.'))
            presets.add (file);
    });
    return presets;
}

void ensureDefaultPreset (const juce::File& presetsFolder, juce::AudioProcessorValueTreeState& treeState, juce::UndoManager& undoManager,
                          juce::AudioProcessor& processor)
{
    if (! presetsFolder.isDirectory())
        return;

    const auto file = defaultPresetFile (presetsFolder);
    juce::MemoryBlock data;
    if (readPresetData (file, data) && isPresetBlock (data))
    {
        processor.setStateInformation (data.getData(), (int) data.getSize());
        return;
    }

    // Missing, or there but unreadable (empty after a full disk, damaged, too large): written anew. Anything
    // but a file under that name (a folder, a FIFO) is left alone.
    if (safeFile::entryExists (file) && ! safeFile::isRegularFile (file))
        return;

    auto state = treeState.state;
    stateTree::setExtra (state, defaultPresetName, ids::presetName, extraType, &undoManager);
    stateTree::setExtra (state, 765.0, ids::windowWidth, extraType, &undoManager);
    stateTree::setExtra (state, 562.0, ids::windowHeight, extraType, &undoManager);

    // Written whole or not at all: an empty Default file left by a failed write would shadow the real one.
    const auto block = stateTree::toBlockWithoutMeter (treeState.copyState());
    if (writePresetData (file, block))
        processor.setStateInformation (block.getData(), (int) block.getSize());
}

juce::String readPresetDescription (const juce::File& presetFile)
{
    if (auto xml = readPresetXml (presetFile))
        if (auto* element = findDescriptionElement (*xml))
            return element->getStringAttribute (stateTree::valueProperty);
    return {};
}

bool writePresetDescription (const juce::File& presetFile, const juce::String& description)
{
    auto xml = readPresetXml (presetFile);
    if (xml == nullptr)
        return false;

    auto* element = findDescriptionElement (*xml);
    if (description.isNotEmpty())
    {
        if (element == nullptr)
            element = &stateTree::appendExtra (*xml, ids::presetNote, description);
        else
            element->setAttribute (stateTree::valueProperty, description);
    }
    else if (element != nullptr)
    {
        // Every copy goes: a second description child would otherwise take the first one's place.
        for (; element != nullptr; element = findDescriptionElement (*xml))
            xml->removeChildElement (element, true);
    }
    else
    {
        return true;
    }

    return writePresetData (presetFile, stateTree::toBlock (*xml));
}

//==============================================================================
bool hasDefaultName (const juce::File& file) { return nameOf (file).equalsIgnoreCase (defaultPresetName); }

juce::File defaultPresetFile (const juce::File& presetsFolder) { return presetsFolder.getChildFile (defaultPresetName + presetExtension); }

bool isDefaultPreset (const juce::File& file, const juce::File& presetsFolder)
{
    if (! hasDefaultName (file) || file.getParentDirectory() != presetsFolder)
        return false;
    const auto reserved = defaultPresetFile (presetsFolder);
    return file == reserved || safeFile::isSameEntry (file, reserved);
}

bool isReservedName (const juce::File& folder, const juce::String& name, const juce::File& presetsFolder)
{
    return folder == presetsFolder && name.equalsIgnoreCase (defaultPresetName);
}

bool isPresetFile (const juce::File& file)
{
    return safeFile::isRegularFile (file) && ! file.getFileName().startsWithChar ('.') && file.hasFileExtension (presetExtension);
}

juce::String relativePresetName (const juce::File& presetFile, const juce::File& presetsFolder)
{
    const auto relative = presetFile.getRelativePathFrom (presetsFolder);
    // Cuts the 11 characters of the extension: "Drums/Snare.T318Preset" gives "Drums/Snare". The
    // extension itself is not compared, so the caller must pass a preset file. A path of 11
    // characters or fewer gives an empty name.
    return relative.length() > presetExtension.length() ? relative.dropLastCharacters (presetExtension.length()) : juce::String();
}

juce::File presetFileForName (const juce::String& relativeName, const juce::File& presetsFolder)
{
    // The name comes from a state (a host's, a preset file's): it never leads out of the library.
    return safeFile::descendantOf (presetsFolder, relativeName + presetExtension);
}

juce::String leafOfPresetName (const juce::String& relativeName)
{
    // With no separator both searches give -1, so the substring starts at 0 and the whole name is
    // returned. In "Drums/Snare" the separator is at 5 and the leaf starts at 6.
    const auto lastSeparator = juce::jmax (relativeName.lastIndexOfChar ('/'), relativeName.lastIndexOfChar ('\\'));
    return relativeName.substring (lastSeparator + 1);
}

bool readPresetData (const juce::File& presetFile, juce::MemoryBlock& data)
{
    return safeFile::read (presetFile, (size_t) maxPresetFileBytes, data) == safeFile::ReadResult::ok && ! data.isEmpty();
}

std::unique_ptr<juce::XmlElement> readPresetXml (const juce::File& presetFile)
{
    juce::MemoryBlock data;
    if (! readPresetData (presetFile, data))
        return nullptr;

    auto xml = stateTree::fromBlock (data.getData(), data.getSize());
    if (xml == nullptr || ! stateTree::hasStateRoot (*xml))
        return nullptr;
    return xml;
}

bool writePresetData (const juce::File& presetFile, const juce::MemoryBlock& data)
{
    // A preset is never empty (and JUCE's replaceWithData would delete the file for zero bytes).
    if (data.isEmpty() || presetFile.isDirectory())
        return false;
    return safeFile::replace (presetFile, data);
}
} // namespace t318::presets
