#pragma once

#include <juce_core/juce_core.h>

/** The user's freedesktop trash (the trash standard of freedesktop.org): trashed items go to files/,
    each with an info/NAME.trashinfo that records where it came from and when, so the desktop's file
    manager lists them and can put them back. Nothing here ever deletes an item. */
namespace t318::presets
{
/** Moves a file or a folder with everything below it into the trash below trashFolder (its files/ and
    info/ folders are created when missing). A name already in the trash gets a number ("Snare.2.T318Preset").
    Returns the item's place in files/, or a default File when it could not be trashed: then it stays
    where it was and the trash is left as it was. */
juce::File moveToTrash (const juce::File& item, const juce::File& trashFolder);

/** The same, into the user's trash (see locations::trashFolder). */
juce::File moveToTrash (const juce::File& item);
} // namespace t318::presets
