#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <vector>

/** Reading folders without JUCE's directory iterator, which builds a String from every name it meets
    (an ill-formed name overruns that copy) and follows links to folders (a link that loops never ends).
    Names that are not well-formed UTF-8 are skipped and left on disk as they are; links to folders are
    never entered. */
namespace t318::folderWalk
{
struct Entry
{
    enum class Kind
    {
        file,       /**< a regular file */
        linkedFile, /**< a link to a regular file: listed as the file it names */
        folder,     /**< a real folder, never a link to one */
        other       /**< a link to a folder, a dangling link, a FIFO, a device or a socket */
    };

    juce::File file;
    Kind kind = Kind::other;

    bool isFile() const noexcept { return kind == Kind::file || kind == Kind::linkedFile; }
    bool isFolder() const noexcept { return kind == Kind::folder; }
};

/** The folder's entries with well-formed names, in no particular order; empty when it cannot be read. */
std::vector<Entry> list (const juce::File& folder);

/** True when the folder holds anything at all, whatever its name. */
bool hasAnyEntry (const juce::File& folder);

/** Calls visit for every entry below the folder, depth first, parents before their children. Never
    descends through a link, into a folder met before on the way down (a bind mount of a parent), or
    more than maxDepth levels. */
void walk (const juce::File& folder, const std::function<void (const Entry&)>& visit, int maxDepth = 64);

/** The files (and links to files) below the folder, as walk finds them. */
juce::Array<juce::File> filesBelow (const juce::File& folder);

/** Copies a folder with its files and folders into a new folder at target (which must not exist): files
    (a linked file as the file it names) through safeFile, never through a linked folder, each folder once.
    Entries that are neither, and names that are not well-formed UTF-8, are not copied. On failure the
    partial copy is removed and false returned: the copy is whole or not there. */
bool copyTree (const juce::File& source, const juce::File& target);

/** Deletes a folder with everything below it, never through a link (a link is removed, not what it names).
    False when anything is left (a name that is not well-formed UTF-8 is never touched). */
bool removeTree (const juce::File& folder);
} // namespace t318::folderWalk
