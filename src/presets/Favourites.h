#pragma once

#include "processor/PropertiesStore.h"

#include <juce_data_structures/juce_data_structures.h>

namespace t318::presets
{
/** The per-user favourites: full preset paths kept under one key of their own properties file.
    Paths are compared exactly: Linux file names are case-sensitive, so paths that differ only in
    case are two presets and two favourites.

    Every change re-reads the store and applies only itself, so instances sharing the store (two
    editors, two hosts) keep each other's stars; the in-memory list is what the store holds after it. */
class Favourites
{
public:
    /** Opens the store at the product's favourites location and reads it. */
    Favourites();

    /** Opens a store at another place (used by tests); reads it. */
    explicit Favourites (const juce::File& storeFile);

    /** Reads the list again from the store. */
    void reload();

    /** Splits a stored value into lines, drops empty lines and keeps the first of equal entries. */
    static juce::StringArray parse (const juce::String& storedValue);

    const juce::StringArray& getPaths() const noexcept { return paths; }
    bool contains (const juce::File& file) const { return paths.contains (file.getFullPathName()); }

    /** Appends the path unless an exact equal is stored. False when the store could not be written. */
    bool add (const juce::File& file);

    /** Removes every entry equal to the path. False when the store could not be written. */
    bool remove (const juce::File& file);

    /** Adds or removes, as the list's star does. */
    bool toggle (const juce::File& file);

    /** Keeps favourites at or below oldLocation pointing at the same presets after a rename or move. */
    bool followMove (const juce::File& oldLocation, const juce::File& newLocation);

    /** The favourites view: entries that are existing preset files, sorted by name ignoring case. */
    juce::Array<juce::File> listExisting() const;

    /** Every change is written at once; true when the last one was. */
    bool flush() const noexcept { return lastWriteSucceeded; }

    static constexpr const char* storeKey = "favoritePresets";

private:
    /** Applies a change to the list as stored now and writes it back; the in-memory list follows the store. */
    bool change (const std::function<void (juce::StringArray&)>& edit);

    PropertiesStore store;
    juce::StringArray paths;
    bool lastWriteSucceeded = true;
};
} // namespace t318::presets
