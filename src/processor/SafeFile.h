#pragma once

#include <juce_core/juce_core.h>

/** The one way the product reads and writes its files (presets, the Default preset, favourites,
    settings, imports and copies).

    Writing: the bytes go into a short-named temporary file beside the target (".t318-XXXXXXXX.tmp":
    a long target name never makes it too long), every byte is checked written and fsync'ed, the file is
    closed without error and only then renamed over the target, and the folder is fsync'ed. On any
    failure (a full disk, a file size limit, a read-only folder) the temporary file is removed and the
    target is left as it was: a write either happens whole or not at all.

    Reading: regular files only (a FIFO or a device under a preset's name is never opened for reading
    in a way that could block), with the size checked before a byte is read. */
namespace t318::safeFile
{
enum class ReadResult
{
    ok,
    missing,  /**< no such file */
    notAFile, /**< a folder, a FIFO, a device, a socket */
    tooLarge, /**< larger than the reader's cap */
    failed    /**< could not be opened or read */
};

/** Reads the whole of a regular file (links followed) of at most maxBytes into data. */
ReadResult read (const juce::File& file, size_t maxBytes, juce::MemoryBlock& data);

/** Makes the bytes the file's whole content, replacing what it held (a link is followed, so the linked
    file gets them and the link stays). A replaced file keeps its permissions. False when nothing changed. */
bool replace (const juce::File& target, const void* data, size_t size);
inline bool replace (const juce::File& target, const juce::MemoryBlock& data) { return replace (target, data.getData(), data.getSize()); }

/** Creates the file with the bytes; fails, changing nothing, when the target exists (even if made meanwhile). */
bool create (const juce::File& target, const void* data, size_t size);

/** Copies a regular file's content into a new file (the same way as create); never replaces the target. */
bool copyToNew (const juce::File& source, const juce::File& target);

/** Renames without ever replacing an existing entry at the target. */
bool renameNoReplace (const juce::File& from, const juce::File& to);

/** The entry of exactly that name in the folder. juce::File::getChildFile takes a name starting with '~' for
    a home folder ("~root" is /root) and "../" for the parent: names from disk, typed names and names read
    from files come here instead. A default File for "", "." and ".." and for a name holding a '/'. */
juce::File childOf (const juce::File& folder, const juce::String& name);

/** The same for a path below the folder made of such names ("Drums/~Snare.T318Preset"); ".." never climbs. */
juce::File descendantOf (const juce::File& folder, const juce::String& relativePath);

/** Creates the folder and its missing parents; one that another process makes at the same moment counts
    as made (juce::File::createDirectory fails then). */
bool createFolders (const juce::File& folder);

/** True for a regular file or a link to one. */
bool isRegularFile (const juce::File& file);

/** True for an existing entry of any kind, a dangling link included (juce::File::exists follows links). */
bool entryExists (const juce::File& file);

/** True when the two names are the same entry on disk (same device and inode, links followed). */
bool isSameEntry (const juce::File& a, const juce::File& b);
} // namespace t318::safeFile
