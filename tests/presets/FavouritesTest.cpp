/*
 * Checks the favourites list from two sides: through the Favourites interface, and through the raw
 * text of its settings file, which the two helpers plant and read back. The stored value is one
 * string with a path on each line, and paths are compared exactly, case included. Tests that touch
 * the store wipe the test home first, so that no entry carries over from an earlier one. Where
 * persistence matters, a second Favourites is built after the first has closed, so that its
 * answers come from the file.
 */
#include "presets/Favourites.h"
#include "processor/Locations.h"
#include "support/TestHome.h"

#include <gtest/gtest.h>

using t318::presets::Favourites;

namespace
{
// Returns void because ASSERT_TRUE needs it. A failed save marks the test as failed but leaves
// only this helper; the calling test carries on.
void storeRaw (const juce::String& value)
{
    juce::PropertiesFile store (t318::locations::favouritesFile(), t318::locations::favouritesOptions());
    store.setValue (Favourites::storeKey, value);
    ASSERT_TRUE (store.saveIfNeeded());
}

// A new PropertiesFile loads the file as it is on disk, so changes that a live Favourites has not
// yet saved are missing here; flush() it first.
juce::String readRaw()
{
    juce::PropertiesFile store (t318::locations::favouritesFile(), t318::locations::favouritesOptions());
    return store.getValue (Favourites::storeKey);
}
} // namespace

TEST (PresetFavourites, ParseDropsEmptyLinesAndDuplicatesKeepingTheFirst)
{
    struct Case
    {
        juce::String stored;
        juce::StringArray expected;
    };
    // In the last case the carriage return must go with the line break: a first entry kept as
    // "/p/a\r" would differ from the third line, and the duplicate would survive.
    const Case cases[] = {
        { "", {} },
        { "\n\n", {} },
        { "/p/Snare.T318Preset\n\n/P/SNARE.t318preset\n/p/Kick.T318Preset\n/p/Snare.T318Preset",
          { "/p/Snare.T318Preset", "/P/SNARE.t318preset", "/p/Kick.T318Preset" } }, // names differing in case are other files
        { "/p/a\r\n/p/b\n/p/a", { "/p/a", "/p/b" } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.stored.toStdString());
        EXPECT_EQ (Favourites::parse (c.stored), c.expected);
    }
}

TEST (PresetFavourites, StoreLivesInTheUsersConfigFolder)
{
    support::wipeHome();
    storeRaw ("/x.T318Preset");
    // The path is spelled out instead of taken from favouritesFile(), so a changed location, where
    // lists already saved would no longer be found, fails here.
    EXPECT_TRUE (support::home().getChildFile (".config/Corvane Audio/T318 Sable Arc_Presets.settings").existsAsFile());
}

TEST (PresetFavourites, ChangesPersistAndMissingFilesStayButAreNotListed)
{
    support::wipeHome();
    const auto folder = support::home().getChildFile ("lib");
    folder.createDirectory();
    const auto b = folder.getChildFile ("b.T318Preset");
    const auto a = folder.getChildFile ("Sub/A.T318Preset");
    a.create();
    b.create();
    const auto gone = folder.getChildFile ("Gone.T318Preset");
    const auto notPreset = folder.getChildFile ("notes.txt");
    notPreset.create();
    storeRaw (b.getFullPathName() + "\n" + gone.getFullPathName() + "\n" + notPreset.getFullPathName() + "\nrelative/path");

    {
        Favourites favourites;
        favourites.add (a);
        favourites.add (a); // exact duplicates are not added twice
        // Four planted lines plus one new entry: the missing file, the text file and the relative
        // path all still count here, while listExisting() below leaves them out.
        EXPECT_EQ (favourites.getPaths().size(), 5);
        EXPECT_EQ (favourites.listExisting(), juce::Array<juce::File> ({ a, b })); // by name across folders
        EXPECT_TRUE (favourites.contains (gone));
    } // the store writes itself when it closes

    Favourites reopened;
    EXPECT_TRUE (reopened.contains (a));
    EXPECT_TRUE (reopened.contains (gone));
    EXPECT_FALSE (reopened.contains (juce::File (b.getFullPathName().toUpperCase()))); // the star matches exactly

    reopened.remove (juce::File (b.getFullPathName().toUpperCase())); // another file: nothing to remove
    EXPECT_TRUE (reopened.contains (b));
    reopened.remove (b);
    // The object is still open, so the removal has to be written out before readRaw() can see it.
    ASSERT_TRUE (reopened.flush());
    EXPECT_FALSE (readRaw().containsIgnoreCase (b.getFullPathName()));
    EXPECT_TRUE (readRaw().contains (a.getFullPathName()));
}

TEST (PresetFavourites, FollowMoveKeepsFilesAndFoldersFavourite)
{
    support::wipeHome();
    const auto lib = support::home().getChildFile ("lib");
    Favourites favourites;
    // None of these files is created: the move is followed on the paths alone.
    favourites.add (lib.getChildFile ("Drums/Snare.T318Preset"));
    // Guards against a plain prefix match, which would turn DrumsOld into PercussionOld.
    favourites.add (lib.getChildFile ("DrumsOld/Kick.T318Preset"));
    favourites.add (lib.getChildFile ("Solo.T318Preset"));

    favourites.followMove (lib.getChildFile ("Drums"), lib.getChildFile ("Percussion"));
    favourites.followMove (lib.getChildFile ("Solo.T318Preset"), lib.getChildFile ("Lead.T318Preset"));

    EXPECT_EQ (favourites.getPaths(), juce::StringArray (lib.getChildFile ("Percussion/Snare.T318Preset").getFullPathName(),
                                                         lib.getChildFile ("DrumsOld/Kick.T318Preset").getFullPathName(),
                                                         lib.getChildFile ("Lead.T318Preset").getFullPathName()));
}

TEST (PresetFavourites, PathsThatDifferOnlyInCaseAreTwoFavourites)
{
    support::wipeHome();
    const auto folder = support::home().getChildFile ("lib");
    const auto upper = folder.getChildFile ("Snare.T318Preset");
    const auto lower = folder.getChildFile ("snare.T318Preset");
    folder.createDirectory();
    upper.replaceWithText ("x");
    lower.replaceWithText ("y");

    {
        Favourites favourites;
        favourites.add (upper);
        favourites.add (lower);
        EXPECT_EQ (favourites.getPaths().size(), 2);
        EXPECT_EQ (favourites.listExisting().size(), 2);
    }

    Favourites reopened; // the stored list keeps both
    EXPECT_TRUE (reopened.contains (upper));
    EXPECT_TRUE (reopened.contains (lower));

    reopened.toggle (lower); // the star of one leaves the other alone
    EXPECT_TRUE (reopened.contains (upper));
    EXPECT_FALSE (reopened.contains (lower));

    // Added again, it goes to the end of the list, while the move rewrites the other entry in its
    // place. A move that ignored case would rename both.
    reopened.add (lower);
    reopened.followMove (upper, folder.getChildFile ("Kick.T318Preset"));
    EXPECT_EQ (reopened.getPaths(), juce::StringArray (folder.getChildFile ("Kick.T318Preset").getFullPathName(), lower.getFullPathName()));
}
