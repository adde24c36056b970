#include "processor/UserSettings.h"

#include "processor/Locations.h"
#include "processor/SafeXml.h"

#include <mutex>

namespace t318
{
namespace
{
int readKey (const char* key, int fallback)
{
    const auto file = locations::userSettingsFile();
    if (! file.existsAsFile() || ! safeXml::canOpenPropertiesFile (file))
        return fallback; // reading never creates the file
    juce::PropertiesFile properties (file, locations::userSettingsOptions());
    return properties.getIntValue (key, fallback);
}

void writeKey (const char* key, int value)
{
    const auto file = locations::userSettingsFile();
    file.getParentDirectory().createDirectory();
    safeXml::setAsideIfUnopenable (file);
    juce::PropertiesFile properties (file, locations::userSettingsOptions());
    safeXml::removeUnparsableValues (properties);
    properties.setValue (key, value);
    properties.saveIfNeeded();
}
} // namespace

void UserSettings::read()
{
    const int face = readKey ("iometer_mode", 1);
    ioMeterModeDefault = (face == 1 || face == 2) ? face : 1;
    const int tips = readKey ("tooltip_on", 0);
    tooltipsOn = (tips == 0 || tips == 1) ? tips : 0;
}

void UserSettings::readOncePerProcess()
{
    static std::once_flag once;
    std::call_once (once, [] { read(); });
}

void UserSettings::writeIoMeterMode (int mode)
{
    ioMeterModeDefault = mode == 2 ? 2 : 1;
    writeKey ("iometer_mode", ioMeterModeDefault);
}

void UserSettings::toggleTooltips()
{
    const int now = tooltipsOn.load() == 0 ? 1 : 0;
    tooltipsOn = now;
    writeKey ("tooltip_on", now);
}
} // namespace t318
