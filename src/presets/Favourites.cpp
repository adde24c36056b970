#include "presets/Favourites.h"

#include "presets/PresetLibrary.h"
#include "processor/Locations.h"

namespace t318::presets
{
Favourites::Favourites() : Favourites (locations::favouritesFile(), locations::favouritesOptions()) {}

Favourites::Favourites (const juce::File& storeFile, const juce::PropertiesFile::Options& options)
    : store (std::make_unique<juce::PropertiesFile> (storeFile, options))
{
    reload();
}

void Favourites::reload()
{
    store->saveIfNeeded();   // a change still waiting for the save timer would be lost by the reload
    store->reload();
    paths = parse (store->getValue (storeKey));
}

juce::StringArray Favourites::parse (const juce::String& storedValue)
{
    auto lines = juce::StringArray::fromLines (storedValue);
    lines.removeEmptyStrings (false);
    lines.removeDuplicates (true);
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
    const auto path = file.getFullPathName();
    for (int i = paths.size(); --i >= 0;)
        if (paths[i].equalsIgnoreCase (path))
            paths.remove (i);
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
        paths.removeDuplicates (true);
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

    std::sort (files.begin(), files.end(), [] (const juce::File& a, const juce::File& b)
               { return a.getFileNameWithoutExtension().compareIgnoreCase (b.getFileNameWithoutExtension()) < 0; });
    return files;
}

void Favourites::save() { store->setValue (storeKey, paths.joinIntoString ("\n")); }
} // namespace t318::presets
