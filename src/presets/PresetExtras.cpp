#include "presets/PresetExtras.h"

#include "presets/PresetLibrary.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <sys/stat.h>

namespace t318::presets
{
namespace
{
    const juce::String extraTag { "EXTRA" };
    const juce::String idAttribute { "id" };
    const juce::String valueAttribute { "value" };

    void setExtra (juce::XmlElement& root, const juce::String& id, const juce::var& value)
    {
        bool found = false;
        for (auto* child : root.getChildIterator())
        {
            if (child->hasTagName (extraTag) && child->getStringAttribute (idAttribute).equalsIgnoreCase (id))
            {
                child->setAttribute (valueAttribute, value.toString());
                found = true;
            }
        }
        if (! found)
        {
            // id before value: the Default preset's readers take the attributes by position.
            auto* child = root.createNewChildElement (extraTag);
            child->setAttribute (idAttribute, id);
            child->setAttribute (valueAttribute, value.toString());
        }
    }

    juce::File findDefault (const juce::File& root)
    {
        const auto direct = root.getChildFile (defaultPresetName + presetExtension);
        if (direct.existsAsFile())
            return direct;
        for (const auto& file : root.findChildFiles (juce::File::findFiles, false, "*" + presetExtension))
            if (isDefaultPreset (file, root))
                return file;
        return {};
    }
} // namespace

ExtraWriteResult writeExtrasToPresets (const juce::File& root, const ExtraValues& values,
                                       const std::function<bool (const juce::File&)>& filter)
{
    ExtraWriteResult result;
    for (const auto& file : collectPresetFilesRecursively (root))
    {
        if (filter != nullptr && ! filter (file))
            continue;

        auto xml = readPresetXml (file);
        if (xml == nullptr)
        {
            result.failed.add (file);
            continue;
        }
        for (const auto& [id, value] : values)
            setExtra (*xml, id, value);

        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary (*xml, block);
        if (writePresetData (file, block))
            ++result.written;
        else
            result.failed.add (file);
    }
    return result;
}

DefaultPresetValue::DefaultPresetValue (juce::File presetsFolder, juce::String entryId)
    : root (std::move (presetsFolder)), id (std::move (entryId))
{
}

juce::String DefaultPresetValue::get()
{
    const auto file = findDefault (root);
    struct stat info {};
    if (file == juce::File() || ::stat (file.getFullPathName().toRawUTF8(), &info) != 0)
        info = {};
    const auto inode = (juce::uint64) info.st_ino;
    const auto modifiedNs = (juce::int64) info.st_mtim.tv_sec * 1000000000 + (juce::int64) info.st_mtim.tv_nsec;
    const auto size = (juce::int64) info.st_size;
    if (valid && file == lastFile && inode == lastInode && modifiedNs == lastModifiedNs && size == lastSize)
        return cached;

    lastFile = file;
    lastInode = inode;
    lastModifiedNs = modifiedNs;
    lastSize = size;
    valid = true;
    cached = "-1";
    if (auto xml = file == juce::File() ? nullptr : readPresetXml (file))
        for (const auto* child : xml->getChildIterator())
            if (child->hasTagName (extraTag) && child->getStringAttribute (idAttribute).equalsIgnoreCase (id))
                return cached = child->getStringAttribute (valueAttribute);
    return cached;
}
} // namespace t318::presets
