/*
 * Checks the shared settings in both directions against a real file under the test home. Some
 * tests put text in the file and call read(); others change a setting through UserSettings and
 * then inspect the stored XML, or build processors that pick the value up. The two settings are
 * static, so they outlive a test, and the fixture resets them together with the home folder before
 * and after each one.
 */
#include "processor/UserSettings.h"
#include "processor/Locations.h"
#include "processor/PluginProcessor.h"
#include "support/Processors.h"
#include "support/TestHome.h"

#include <gtest/gtest.h>

using t318::UserSettings;

namespace
{
class UserSettingsFile : public testing::Test
{
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }

    static void reset()
    {
        support::wipeHome();
        UserSettings::ioMeterModeDefault = 1;
        UserSettings::tooltipsOn = 0;
    }

    static juce::File expectedFile()
    {
        return support::home().getChildFile (".config/Corvane Audio/T318 Sable Arc/Settings/T318 Sable Arc_Globals.settings");
    }

    // Returns void because a failing ASSERT_TRUE leaves the function with a plain return.
    static void writeFile (const juce::String& text)
    {
        ASSERT_TRUE (expectedFile().getParentDirectory().createDirectory());
        ASSERT_TRUE (expectedFile().replaceWithText (text));
    }

    /** The stored text of a key, read as JUCE's properties XML. */
    static juce::String storedValue (const juce::String& key)
    {
        // A missing or malformed file parses to null. The bracketed markers keep "no file" and "no
        // such key" distinct from a stored number.
        auto xml = juce::parseXML (expectedFile());
        if (xml == nullptr || ! xml->hasTagName ("PROPERTIES"))
            return "<no file>";
        auto* value = xml->getChildByAttribute ("name", key);
        return value != nullptr && value->hasTagName ("VALUE") ? value->getStringAttribute ("val") : "<missing>";
    }
};
} // namespace

TEST_F (UserSettingsFile, LivesInTheConfigFolder) { EXPECT_EQ (t318::locations::userSettingsFile(), expectedFile()); }

TEST_F (UserSettingsFile, MissingFileGivesDefaultsAndIsNotCreated)
{
    // Both start away from their defaults, so the 1 and 0 expected below can only come from
    // read().
    UserSettings::ioMeterModeDefault = 2;
    UserSettings::tooltipsOn = 1;
    UserSettings::read();
    EXPECT_EQ (UserSettings::ioMeterModeDefault.load(), 1);
    EXPECT_EQ (UserSettings::tooltipsOn.load(), 0);
    EXPECT_FALSE (expectedFile().exists());
    EXPECT_FALSE (expectedFile().getParentDirectory().exists());
}

TEST_F (UserSettingsFile, StoredValuesAreValidatedOnRead)
{
    struct Case
    {
        const char* what;
        juce::String text;
        int face, tips;
    };
    // Takes text rather than numbers, so a case can also store words such as "peak".
    const auto properties = [] (const char* face, const char* tips) {
        return juce::String ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n  <VALUE name=\"iometer_mode\" val=\"") + face
               + "\"/>\n  <VALUE name=\"tooltip_on\" val=\"" + tips + "\"/>\n</PROPERTIES>\n";
    };
    // Each key falls back separately: in the last case the face stays 2 while the absent tooltip
    // key gives 0.
    const Case cases[] = {
        { "valid non-defaults", properties ("2", "1"), 2, 1 },
        { "out of range", properties ("3", "5"), 1, 0 },
        { "negative", properties ("-2", "-1"), 1, 0 },
        { "not numbers", properties ("peak", "yes"), 1, 0 },
        { "malformed file", "<PROPERTIES><VALUE name=", 1, 0 },
        { "empty file", "", 1, 0 },
        { "only the face", "<PROPERTIES><VALUE name=\"iometer_mode\" val=\"2\"/></PROPERTIES>", 2, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        writeFile (c.text);
        // No case expects 0 for the face or 7 for the tooltips, so a read() that left either
        // untouched would fail.
        UserSettings::ioMeterModeDefault = 0;
        UserSettings::tooltipsOn = 7;
        UserSettings::read();
        EXPECT_EQ (UserSettings::ioMeterModeDefault.load(), c.face);
        EXPECT_EQ (UserSettings::tooltipsOn.load(), c.tips);
    }
}

TEST_F (UserSettingsFile, MeterFaceIsStoredForNewInstancesAndLaterProcesses)
{
    auto first = support::makeProcessor();
    EXPECT_EQ (first->getIoMeterMode(), 1);

    UserSettings::writeIoMeterMode (2);
    EXPECT_EQ (storedValue ("iometer_mode"), "2");
    EXPECT_EQ (support::makeProcessor()->getIoMeterMode(), 2); // a second instance in this process
    EXPECT_EQ (first->getIoMeterMode(), 1);                    // existing instances keep theirs

    // With memory back at 1, the 2 expected after read() must come from the file.
    UserSettings::ioMeterModeDefault = 1; // as in a fresh process
    UserSettings::read();
    EXPECT_EQ (UserSettings::ioMeterModeDefault.load(), 2);

    UserSettings::writeIoMeterMode (5); // anything but PEAK is the VU face
    EXPECT_EQ (storedValue ("iometer_mode"), "1");
}

TEST_F (UserSettingsFile, TogglingTooltipsWritesOneThenZeroAndKeepsOtherKeys)
{
    // Puts a second key in the file first, to show at the end that both toggles preserved it.
    UserSettings::writeIoMeterMode (2);
    UserSettings::toggleTooltips();
    EXPECT_EQ (UserSettings::tooltipsOn.load(), 1);
    EXPECT_EQ (storedValue ("tooltip_on"), "1");
    // Switching off stores "0" explicitly; a removed key would show up as "<missing>".
    UserSettings::toggleTooltips();
    EXPECT_EQ (UserSettings::tooltipsOn.load(), 0);
    EXPECT_EQ (storedValue ("tooltip_on"), "0");
    EXPECT_EQ (storedValue ("iometer_mode"), "2");
}
