#include "presets/PresetLibrary.h"

#include "processor/ParameterIDs.h"
#include "processor/StateTree.h"

namespace t318::presets
{
namespace
{
const juce::Identifier& extraType = stateTree::extraType;

juce::String nameOf (const juce::File& file) { return file.getFileNameWithoutExtension(); }

/** The description child: the first child whose first attribute is an id naming the note. */
juce::XmlElement* findDescriptionElement (juce::XmlElement& root) { return stateTree::findFirstWithLeadingId (root, ids::presetNote); }

bool loadInto (const juce::File& presetFile, juce::AudioProcessor& processor)
{
    juce::MemoryBlock data;
    if (! readPresetData (presetFile, data))
        return false;
    processor.setStateInformation (data.getData(), (int) data.getSize());
    return true;
}
} // namespace

juce::String sanitisePresetName (const juce::String& typedName)
{
    // Control characters would split a favourites entry; leading dots would hide the file from every list.
    juce::String printable;
    for (auto c : typedName)
        if (c >= 0x20 && c != 0x7f)
            printable += c;

    return juce::File::createLegalFileName (printable.trim()).trimCharactersAtEnd (". ").trimCharactersAtStart (". ");
}

juce::Array<juce::File> listFolderPresets (const juce::File& folder)
{
    juce::Array<juce::File> presets;
    if (! folder.isDirectory())
        return presets;

    juce::Array<juce::File> defaults;
    for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, "*", juce::File::FollowSymlinks::no))
    {
        if (file.getFileName().startsWithChar ('.') || ! file.hasFileExtension (presetExtension))
            continue;
        (hasDefaultName (file) ? defaults : presets).add (file);
    }

    std::sort (presets.begin(), presets.end(),
               [] (const juce::File& a, const juce::File& b) { return nameOf (a).compareIgnoreCase (nameOf (b)) < 0; });
    presets.insertArray (0, defaults.data(), defaults.size());
    return presets;
}

juce::Array<juce::File> collectPresetFilesRecursively (const juce::File& folder)
{
    const auto find = [&folder] {
        return folder.findChildFiles (juce::File::findFiles, true, "*" + presetExtension, juce::File::FollowSymlinks::no);
    };

    for (const auto& file : find())
        if (file.getFileName().startsWithChar ('.'))
            file.deleteFile();

    return find();
}

void ensureDefaultPreset (const juce::File& presetsFolder, juce::AudioProcessorValueTreeState& treeState, juce::UndoManager& undoManager,
                          juce::AudioProcessor& processor)
{
    juce::Array<juce::File> defaults;
    for (const auto& file :
         presetsFolder.findChildFiles (juce::File::findFiles, false, "*" + presetExtension, juce::File::FollowSymlinks::no))
        if (locations::hasDefaultPresetFileName (file))
            defaults.add (file);

    if (defaults.isEmpty() && presetsFolder.isDirectory())
    {
        auto state = treeState.state;
        stateTree::setExtra (state, defaultPresetName, ids::presetName, extraType, &undoManager);
        stateTree::setExtra (state, 765.0, ids::windowWidth, extraType, &undoManager);
        stateTree::setExtra (state, 562.0, ids::windowHeight, extraType, &undoManager);

        // Written in one piece: an empty Default file left by a failed write would shadow the real one forever.
        const auto file = presetsFolder.getChildFile (defaultPresetName + presetExtension);
        if (writePresetData (file, stateTree::toBlockWithoutMeter (treeState.copyState())))
            defaults.add (file);
    }

    for (const auto& file : defaults)
        loadInto (file, processor);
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

bool isDefaultPreset (const juce::File& file, const juce::File& presetsFolder)
{
    return hasDefaultName (file) && file.getParentDirectory() == presetsFolder;
}

bool isPresetFile (const juce::File& file)
{
    return file.existsAsFile() && ! file.getFileName().startsWithChar ('.') && file.hasFileExtension (presetExtension);
}

juce::String relativePresetName (const juce::File& presetFile, const juce::File& presetsFolder)
{
    const auto relative = presetFile.getRelativePathFrom (presetsFolder);
    return relative.length() > presetExtension.length() ? relative.dropLastCharacters (presetExtension.length()) : juce::String();
}

juce::File presetFileForName (const juce::String& relativeName, const juce::File& presetsFolder)
{
    return presetsFolder.getChildFile (relativeName + presetExtension);
}

juce::String leafOfPresetName (const juce::String& relativeName)
{
    const auto lastSeparator = juce::jmax (relativeName.lastIndexOfChar ('/'), relativeName.lastIndexOfChar ('\\'));
    return relativeName.substring (lastSeparator + 1);
}

bool readPresetData (const juce::File& presetFile, juce::MemoryBlock& data)
{
    if (! presetFile.existsAsFile())
        return false;

    const auto size = presetFile.getSize();
    if (size <= 0 || size > maxPresetFileBytes)
        return false;

    data.reset();
    return presetFile.loadFileAsData (data) && data.getSize() > 0;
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
    // replaceWithData deletes the file when handed zero bytes; a preset is never empty.
    if (data.isEmpty() || presetFile.isDirectory())
        return false;
    return presetFile.replaceWithData (data.getData(), data.getSize());
}
} // namespace t318::presets
