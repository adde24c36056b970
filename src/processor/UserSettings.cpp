#include "processor/UserSettings.h"

#include "processor/Locations.h"
#include "processor/PropertiesStore.h"

#include <mutex>

namespace t318
{
namespace
{
PropertiesStore store() { return { locations::userSettingsFile(), "Settings", "settings file" }; }

/** A key's integer as PropertiesFile::getIntValue reads it: the fallback only when the key is missing. */
int intValue (const PropertiesStore::Values& values, const char* key, int fallback)
{
    return values.contains (key) ? values.get (key).getIntValue() : fallback;
}

void writeKey (const char* key, int value)
{
    // Only this key changes: whatever another instance stored meanwhile stays. A failed save is ignored.
    store().update ([key, value] (PropertiesStore::Values& values) { values.set (key, juce::String (value)); });
}
} // namespace

void UserSettings::read()
{
    const auto values = store().read(); // reading never creates the file
    const int face = intValue (values, "iometer_mode", 1);
    ioMeterModeDefault = (face == 1 || face == 2) ? face : 1;
    const int tips = intValue (values, "tooltip_on", 0);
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
