#include "presets/Favourites.h"

#include "presets/PresetLibrary.h"
#include "processor/Locations.h"
#include "processor/SafeXml.h"

namespace t318::presets
{
namespace
{
std::unique_ptr<juce::PropertiesFile> openStore (const juce::File& storeFile, const juce::PropertiesFile::Options& options)
{
    safeXml::setAsideIfUnopenable (storeFile);
    return std::make_unique<juce::PropertiesFile> (storeFile, options);
}
} // namespace

Favourites::Favourites() : Favourites (locations::favouritesFile(), locations::favouritesOptions()) {}

Favourites::Favourites (const juce::File& storeFile, const juce::PropertiesFile::Options& options) : store (openStore (storeFile, options))
{
    reload();
}

void Favourites::reload()
{
    store->saveIfNeeded(); // a change still waiting for the save timer would be lost by the reload
    safeXml::setAsideIfUnopenable (store->getFile());
    store->reload();
    safeXml::removeUnparsableValues (*store);
    paths = parse (store->getValue (storeKey));
}

juce::StringArray Favourites::parse (const juce::String& storedValue)
{
    auto lines = juce::StringArray::fromLines (storedValue);
    lines.removeEmptyStrings (false);
    // A line starting with '<' names no preset, and first in the list it would make JUCE take the
    // stored list for XML when it saves it.
    for (int i = lines.size(); --i >= 0;)
        if (lines[i].trimStart().startsWithChar ('<'))
            lines.remove (i);
    lines.removeDuplicates (false);
    return lines;
}

void Favourites::add (const juce::File& file)
{
    if (! contains (file))
    {
        paths.add (file.getFullPathName());
        save();
    }
}

void Favourites::remove (const juce::File& file)
{
    paths.removeString (file.getFullPathName());
    save();
}

void Favourites::toggle (const juce::File& file)
{
    if (contains (file))
        remove (file);
    else
        add (file);
}

void Favourites::followMove (const juce::File& oldLocation, const juce::File& newLocation)
{
    const auto oldPath = oldLocation.getFullPathName();
    const auto oldPrefix = oldPath + juce::File::getSeparatorString();
    const auto newPath = newLocation.getFullPathName();
    bool changed = false;

    for (auto& path : paths)
    {
        if (path == oldPath)
            path = newPath;
        else if (path.startsWith (oldPrefix))
            path = newPath + path.substring (oldPath.length());
        else
            continue;
        changed = true;
    }

    if (changed)
    {
        paths.removeDuplicates (false);
        save();
    }
}

juce::Array<juce::File> Favourites::listExisting() const
{
    juce::Array<juce::File> files;
    for (const auto& path : paths)
    {
        if (! juce::File::isAbsolutePath (path))
            continue;
        const juce::File file (path);
        if (file.existsAsFile() && file.hasFileExtension (presetExtension))
            files.add (file);
    }

    std::sort (files.begin(), files.end(), [] (const juce::File& a, const juce::File& b) {
        return a.getFileNameWithoutExtension().compareIgnoreCase (b.getFileNameWithoutExtension()) < 0;
    });
    return files;
}

void Favourites::save() { store->setValue (storeKey, paths.joinIntoString ("\n")); }
} // namespace t318::presets
