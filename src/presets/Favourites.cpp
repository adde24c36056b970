#include "presets/Favourites.h"

#include "presets/PresetLibrary.h"
#include "processor/Locations.h"
#include "processor/SafeFile.h"

namespace t318::presets
{
Favourites::Favourites() : Favourites (locations::favouritesFile()) {}

Favourites::Favourites (const juce::File& storeFile) : store (storeFile, "Favorites", "favorites file") { reload(); }

void Favourites::reload() { paths = parse (store.read().get (storeKey)); }

juce::StringArray Favourites::parse (const juce::String& storedValue)
{
    auto lines = juce::StringArray::fromLines (storedValue);
    // Only truly empty lines go; one made of spaces stays, and listExisting skips it as no
    // absolute path.
    lines.removeEmptyStrings (false);
    // A line starting with '<' names no preset, and first in the list it would make JUCE's PropertiesFile
    // (which other versions used) take the stored list for XML when it saves it.
    for (int i = lines.size(); --i >= 0;)
        if (lines[i].trimStart().startsWithChar ('<'))
            lines.remove (i);
    lines.removeDuplicates (false);
    return lines;
}

bool Favourites::change (const std::function<void (juce::StringArray&)>& edit)
{
    PropertiesStore::Values stored;
    lastWriteSucceeded = store.update (
        [&edit] (PropertiesStore::Values& values) {
            auto list = parse (values.get (storeKey));
            const auto before = list;
            edit (list);
            if (list != before)
                values.set (storeKey, list.joinIntoString ("\n"));
        },
        &stored);
    paths = parse (stored.get (storeKey));
    return lastWriteSucceeded;
}

bool Favourites::add (const juce::File& file)
{
    const auto path = file.getFullPathName();
    return change ([&path] (juce::StringArray& list) {
        if (! list.contains (path))
            list.add (path);
    });
}

bool Favourites::remove (const juce::File& file)
{
    const auto path = file.getFullPathName();
    return change ([&path] (juce::StringArray& list) { list.removeString (path); });
}

bool Favourites::toggle (const juce::File& file) { return contains (file) ? remove (file) : add (file); }

bool Favourites::followMove (const juce::File& oldLocation, const juce::File& newLocation)
{
    const auto oldPath = oldLocation.getFullPathName();
    const auto oldPrefix = oldPath + juce::File::getSeparatorString();
    const auto newPath = newLocation.getFullPathName();
    // Applied to the store as it is now: a favourite another instance added below the old place moves too.
    return change ([&] (juce::StringArray& list) {
        for (auto& path : list)
            if (path == oldPath || path.startsWith (oldPrefix))
                path = newPath + path.substring (oldPath.length());
        list.removeDuplicates (false);
    });
}

juce::Array<juce::File> Favourites::listExisting() const
{
    juce::Array<juce::File> files;
    for (const auto& path : paths)
    {
        if (! path.startsWithChar ('/')) // a path, never "~user/..." (which JUCE would take for a home folder)
            continue;
        const juce::File file (path);
        if (safeFile::isRegularFile (file) && file.hasFileExtension (presetExtension))
            files.add (file);
    }

    std::sort (files.begin(), files.end(), [] (const juce::File& a, const juce::File& b) {
        return a.getFileNameWithoutExtension().compareIgnoreCase (b.getFileNameWithoutExtension()) < 0;
    });
    return files;
}
} // namespace t318::presets
