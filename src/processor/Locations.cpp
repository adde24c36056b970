/*
 * Builds the plug-in's paths on disk from JUCE's special folders and the maker and product names;
 * it neither creates a folder nor checks that one exists. Presets and user guides lie below the
 * user's documents, settings and favourites below the application data. The two options functions
 * repeat the base names of the matching path functions, so a changed name has to be changed in
 * both places.
 */
#include "processor/Locations.h"

#include "processor/Utf8.h"

#include <cstdlib>
#include <cstring>

namespace t318::locations
{
namespace
{
juce::File productDocuments()
{
    return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory).getChildFile (makerFolder).getChildFile (productName);
}

juce::File makerApplicationData()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getChildFile (makerFolder);
}

// applicationName and filenameSuffix together make the file name: "T318 Sable Arc_Globals" and
// "settings" give the name that userSettingsFile() spells out.
juce::PropertiesFile::Options baseOptions (const juce::String& applicationName, const juce::String& folderName)
{
    juce::PropertiesFile::Options options;
    options.applicationName = applicationName;
    options.filenameSuffix = "settings";
    options.folderName = folderName;
    options.osxLibrarySubFolder = "Application Support";
    options.commonToAllUsers = false;
    options.ignoreCaseOfKeyNames = false;
    options.doNotSave = false;
    // A burst of changes within 200 ms ends in one write instead of many.
    options.millisecondsBeforeSaving = 200;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    return options;
}
} // namespace

juce::File presetLibraryRoot() { return productDocuments().getChildFile ("Presets"); }

juce::File userGuidesFolder() { return productDocuments().getChildFile ("User Guides"); }

juce::File userSettingsFile()
{
    return makerApplicationData().getChildFile (productName).getChildFile ("Settings").getChildFile (productName + "_Globals.settings");
}

juce::File favouritesFile() { return makerApplicationData().getChildFile (productName + "_Presets.settings"); }

juce::File trashFolder()
{
    // Read as bytes and checked: JUCE's own reading copies an ill-formed value unchecked.
    const char* value = std::getenv ("XDG_DATA_HOME");
    // An unset variable and one that utf8::toString rejects both become an empty string. That is
    // no absolute path, so both end at the home folder's trash, as a relative value such as "data"
    // does.
    const auto dataHome = value != nullptr ? utf8::toString (value, std::strlen (value)).value_or (juce::String()) : juce::String();
    if (juce::File::isAbsolutePath (dataHome))
        return juce::File (dataHome).getChildFile ("Trash");
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".local/share/Trash");
}

juce::PropertiesFile::Options userSettingsOptions()
{
    return baseOptions (productName + "_Globals", makerFolder + "/" + productName + "/Settings");
}

juce::PropertiesFile::Options favouritesOptions() { return baseOptions (productName + "_Presets", makerFolder); }
} // namespace t318::locations
