#pragma once

#include <juce_core/juce_core.h>

#include <optional>

/** The freedesktop trash (the trash standard of freedesktop.org): trashed items go to files/, each with
    an info/NAME.trashinfo that records where it came from and when, so the desktop's file manager lists
    them and can put them back. An item on the home file system goes to the user's home trash; an item on
    another file system to that file system's own trash ($topdir/.Trash/$uid when $topdir/.Trash is a real
    folder with the sticky bit, else $topdir/.Trash-$uid), since a move across file systems would be a copy.
    Nothing here ever deletes an item. */
namespace t318::presets
{
/** A trash folder, and the folder the paths in its info files are relative to (none: absolute paths). */
struct TrashPlace
{
    juce::File folder;
    juce::File pathsRelativeTo;
};

/** The trash the standard gives an item: the home trash on the home trash's file system, else the trash
    of the item's own file system (made when missing); none when neither can be used. */
std::optional<TrashPlace> trashFor (const juce::File& item);

/** The trash of a file system whose top folder that is: $topdir/.Trash/$uid when $topdir/.Trash is a real
    folder with the sticky bit, else $topdir/.Trash-$uid (either made when missing, and only when it is a
    real folder of the user's own); none when neither can be used. */
std::optional<TrashPlace> volumeTrash (const juce::File& topFolder);

/** Moves a file or a folder with everything below it into the trash (its files/ and info/ folders are
    created when missing). A name already in the trash gets a number ("Snare.2.T318Preset"); a name too long
    to have an info file beside it is shortened there, while the info file keeps the whole original path.
    Returns the item's place in files/, or a default File when it could not be trashed: then it stays
    where it was and the trash is left as it was. */
juce::File moveToTrash (const juce::File& item, const TrashPlace& trash);

/** The same, into the trash trashFor gives the item. */
juce::File moveToTrash (const juce::File& item);
} // namespace t318::presets
