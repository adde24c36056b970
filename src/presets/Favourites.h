#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <memory>

namespace t318::presets
{
/** The per-user favourites: full preset paths kept under one key of their own properties file.
    Paths are compared exactly: Linux file names are case-sensitive, so paths that differ only in
    case are two presets and two favourites. */
class Favourites
{
public:
    /** Opens the store at the product's favourites location and reads it. */
    Favourites();

    /** Opens a store at another place (used by tests); reads it. */
    Favourites (const juce::File& storeFile, const juce::PropertiesFile::Options& options);

    /** Reads the list again from the store. */
    void reload();

    /** Splits a stored value into lines, drops empty lines and keeps the first of equal entries. */
    static juce::StringArray parse (const juce::String& storedValue);

    const juce::StringArray& getPaths() const noexcept { return paths; }
    bool contains (const juce::File& file) const { return paths.contains (file.getFullPathName()); }

    /** Appends the path unless an exact equal is present, then saves. */
    void add (const juce::File& file);

    /** Removes every entry equal to the path, then saves. */
    void remove (const juce::File& file);

    /** Adds or removes, as the list's star does. */
    void toggle (const juce::File& file);

    /** Keeps favourites at or below oldLocation pointing at the same presets after a rename or move. */
    void followMove (const juce::File& oldLocation, const juce::File& newLocation);

    /** The favourites view: entries that are existing preset files, sorted by name ignoring case. */
    juce::Array<juce::File> listExisting() const;

    /** Writes pending changes now instead of after the store's short delay. */
    bool flush() { return store->saveIfNeeded(); }

    static constexpr const char* storeKey = "favoritePresets";

private:
    void save();

    std::unique_ptr<juce::PropertiesFile> store;
    juce::StringArray paths;
};
} // namespace t318::presets
