// Fuzz target: the favourites store and the user settings file, read from their real places.
// Input: one byte of operations, then the file's bytes.
#include "FuzzSupport.h"

#include "presets/Favourites.h"
#include "presets/PresetLibrary.h"
#include "processor/Locations.h"
#include "processor/PropertiesStore.h"
#include "processor/UserSettings.h"

namespace
{
using namespace t318::fuzz;
using t318::UserSettings;
using t318::presets::Favourites;

enum Operation : uint8_t
{
    favourites = 1 << 0,   /**< the bytes are the favourites store; otherwise the user settings file */
    change = 1 << 1,       /**< favourites: toggle a preset; settings: store a meter face */
    secondChange = 1 << 2, /**< favourites: move a folder; settings: toggle the tooltips */
    peakFace = 1 << 3,     /**< the meter face stored is PEAK (2) rather than VU (1) */
};

void writeAt (const juce::File& file, const uint8_t* data, size_t size)
{
    file.deleteFile();
    file.getParentDirectory().createDirectory();
    if (size > 0)
        require (file.replaceWithData (data, size), "cannot write " + file.getFullPathName());
}

/** A store that could not be read was set aside whole, never lost; no temporary file is left. The files set
    aside are removed, so every input starts alike. */
void checkNothingLost (const juce::File& store, const uint8_t* data, size_t size)
{
    int setAside = 0;
    for (const auto& file : store.getParentDirectory().findChildFiles (juce::File::findFiles, false, "*"))
    {
        const auto name = file.getFileName();
        require (! name.startsWith (".t318-"), "a temporary file was left: " + name);
        if (! name.startsWith (store.getFileName() + ".unreadable"))
            continue;
        juce::MemoryBlock kept;
        require (file.loadFileAsData (kept) && kept == juce::MemoryBlock (data, size), "a store set aside lost its bytes: " + name);
        ++setAside;
        file.deleteFile();
    }
    require (setAside <= 1, "a store set aside twice");
    require ((int) t318::StoreNotices::take().size() == setAside, "the user was not told once of a store set aside");
}

/** Entries are single non-empty lines; a list as read holds no two equal entries. */
void checkFavouriteList (const juce::StringArray& paths, bool asRead, const char* when)
{
    for (const auto& path : paths)
        require (path.isNotEmpty() && ! path.containsAnyOf ("\r\n"), juce::String ("an empty or multi-line favourite ") + when);
    if (asRead)
        require (Favourites::parse (paths.joinIntoString ("\n")) == paths,
                 juce::String ("the favourites read are not in their own form ") + when);
}

/** A change is written whole: reading the store again gives the list as the store's format keeps it. */
void checkSavedAsKept (Favourites& store, const char* when)
{
    require (store.flush(), juce::String ("the favourites could not be saved ") + when);
    Favourites reread;
    const auto expected = Favourites::parse (store.getPaths().joinIntoString ("\n"));
    require (reread.getPaths() == expected, juce::String ("the favourites read back differ ") + when + ": [" + expected.joinIntoString ("|")
                                                + "] became [" + reread.getPaths().joinIntoString ("|") + "]");
}

void fuzzFavourites (uint8_t operations, const uint8_t* data, size_t size)
{
    writeAt (t318::locations::favouritesFile(), data, size);

    Favourites store;
    checkFavouriteList (store.getPaths(), true, "after reading");
    for (const auto& file : store.listExisting())
        require (file.existsAsFile() && file.hasFileExtension (t318::presets::presetExtension), "a listed favourite is no preset file");

    const auto library = favouritesLibrary();
    if ((operations & change) != 0)
    {
        store.toggle (library.getChildFile ("Drums/Snare" + t318::presets::presetExtension));
        checkFavouriteList (store.getPaths(), false, "after a toggle");
        checkSavedAsKept (store, "after a toggle");
    }
    if ((operations & secondChange) != 0)
    {
        store.followMove (library.getChildFile ("Drums"), library.getChildFile ("Percussion"));
        checkFavouriteList (store.getPaths(), false, "after a move");
        checkSavedAsKept (store, "after a move");
    }
    checkNothingLost (t318::locations::favouritesFile(), data, size);
}

void fuzzUserSettings (uint8_t operations, const uint8_t* data, size_t size)
{
    writeAt (t318::locations::userSettingsFile(), data, size);

    UserSettings::read();
    const int face = UserSettings::ioMeterModeDefault.load(), tips = UserSettings::tooltipsOn.load();
    require ((face == 1 || face == 2) && (tips == 0 || tips == 1),
             "settings read as face " + juce::String (face) + ", tooltips " + juce::String (tips));

    int expectedFace = face, expectedTips = tips;
    if ((operations & change) != 0)
    {
        expectedFace = (operations & peakFace) != 0 ? 2 : 1;
        UserSettings::writeIoMeterMode (expectedFace);
    }
    if ((operations & secondChange) != 0)
    {
        expectedTips = 1 - tips;
        UserSettings::toggleTooltips();
    }

    // What was written reads back, and the key not written keeps the value it had.
    UserSettings::read();
    require (UserSettings::ioMeterModeDefault.load() == expectedFace && UserSettings::tooltipsOn.load() == expectedTips,
             "settings read back as face " + juce::String (UserSettings::ioMeterModeDefault.load()) + ", tooltips "
                 + juce::String (UserSettings::tooltipsOn.load()) + " instead of " + juce::String (expectedFace) + ", "
                 + juce::String (expectedTips));
    checkNothingLost (t318::locations::userSettingsFile(), data, size);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;

    Environment::get();
    const auto operations = data[0];
    if ((operations & favourites) != 0)
        fuzzFavourites (operations, data + 1, size - 1);
    else
        fuzzUserSettings (operations, data + 1, size - 1);

    Environment::pumpMessagesNowAndThen();
    return 0;
}
