/*
 * Checks the help texts from the inside out. The first test feeds hand-made Settings straight to
 * the row lookup and the choice within a row; the second compares the table with the parameter
 * list in both directions. The later tests ask a real processor, which has to gather the same
 * settings from its parameters, its meter mode and the stored preset note before the table can
 * answer. Each test builds what it needs, so their order doesn't matter.
 */
#include "processor/HelpTexts.h"
#include "processor/ParameterIDs.h"
#include "processor/PluginProcessor.h"
#include "support/Processors.h"

#include <gtest/gtest.h>

#include <set>

using t318::helpTexts::Settings;

namespace
{
// Changes one field and leaves the rest at the defaults of Settings, so a wrong choice can be put
// down to that field.
Settings withValue (float value)
{
    Settings s;
    s.value = value;
    return s;
}

Settings keyedBy (bool external, bool feedForward)
{
    Settings s;
    s.externalKey = external;
    s.feedForward = feedForward;
    return s;
}

Settings onMeter (int mode)
{
    Settings s;
    s.meterMode = mode;
    return s;
}

// Looks a text up by control name without a processor, so the ratio checks below depend on the
// table alone.
juce::String text (const juce::String& name, const Settings& settings) { return t318::helpTexts::textFor (name, settings); }
} // namespace

TEST (HelpTexts, SettingsSelectTheirText)
{
    struct Case
    {
        const char* name;
        Settings settings;
        int expectedIndex;
    };
    // The index counts texts within one row, not parameter steps. For the ratio, 2.4 goes to 2,
    // and 5.6 goes to 5 because there is nothing above the last step. The same 0.5 gives 1 for a
    // stepped control but 0 for a switch.
    const Case cases[] = {
        { "cv_t318_ratio_s", withValue (-1.0f), 0 }, // out of range: the nearest end
        { "cv_t318_ratio_s", withValue (2.4f), 2 },
        { "cv_t318_ratio_s", withValue (5.6f), 5 },
        { "cv_t318_os_s", withValue (3.7f), 3 },
        { "cv_t318_noise_s", withValue (0.5f), 1 }, // halves round away from zero
        { "cv_t318_noise_s", withValue (9.0f), 2 },
        { "cv_t318_air_b", withValue (0.5f), 0 }, // on only above one half
        { "cv_t318_air_b", withValue (1.0f), 1 },
        { "cv_t318_sc_s", keyedBy (true, false), 0 }, // the external key wins over the tap
        { "cv_t318_sc_s", keyedBy (false, true), 1 },
        { "cv_t318_sc_s", keyedBy (false, false), 2 },
        { "cv_t318_out_s", keyedBy (true, false), 0 },
        { "cv_t318_out_s", keyedBy (false, true), 0 },
        { "cv_t318_out_s", keyedBy (false, false), 1 },
        { "tt_meter", onMeter (1), 0 },
        { "tt_meter", onMeter (2), 1 },
        { "cv_t318_vth_s", withValue (-20.0f), 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.name << " value " << c.settings.value << " external " << c.settings.externalKey << " ff "
                                         << c.settings.feedForward << " meter " << c.settings.meterMode);
        const auto* row = t318::helpTexts::find (c.name);
        // Must stop the test here, because the row is dereferenced on the next line.
        ASSERT_NE (row, nullptr);
        EXPECT_EQ (t318::helpTexts::choose (*row, c.settings), c.expectedIndex);
    }

    // Six ratio steps share four texts: 5:1 with 10:1 and 2:1 with 3:1.
    std::set<juce::String> ratioTexts;
    // The set drops equal texts, so its size is the number of different ones: steps 0 and 5 have
    // their own, 1 shares with 2, and 3 shares with 4.
    for (int step = 0; step < 6; ++step)
        ratioTexts.insert (text ("cv_t318_ratio_s", withValue ((float) step)));
    EXPECT_EQ (ratioTexts.size(), 4u);
    EXPECT_EQ (text ("cv_t318_ratio_s", withValue (1.0f)), text ("cv_t318_ratio_s", withValue (2.0f)));
    EXPECT_EQ (text ("cv_t318_ratio_s", withValue (3.0f)), text ("cv_t318_ratio_s", withValue (4.0f)));
}

TEST (HelpTexts, EveryControlHasARowAndEveryRowNamesAControl)
{
    // Names that have a help text but belong to no parameter. A new panel control of this kind
    // must be added here, or its row fails the check below.
    const std::set<juce::String> helpKeys { t318::helpKeys::preset, t318::helpKeys::compareSlots, t318::helpKeys::compareCopy,
                                            t318::helpKeys::meter, t318::helpKeys::menu };
    for (const auto& row : t318::helpTexts::rows())
    {
        SCOPED_TRACE (row.name);
        // Param::count is the lookup's answer for an unknown ID, so anything else means the row
        // belongs to a parameter.
        EXPECT_TRUE (t318::ids::find (row.name) != t318::Param::count || helpKeys.count (row.name) == 1
                     || juce::String (row.name) == t318::ids::vuSpeedControl);
        // The first text is required, while later slots may be null.
        ASSERT_NE (row.texts[0], nullptr);
        for (const auto* text : row.texts)
            EXPECT_TRUE (text == nullptr || juce::String (text).length() > 10);
    }
    for (int p = 0; p < t318::numParams; ++p)
    {
        const auto param = static_cast<t318::Param> (p);
        if (param == t318::Param::infoDump || param == t318::Param::gainReduction)
            continue; // no control on the panel
        EXPECT_NE (t318::helpTexts::find (t318::ids::of (param)), nullptr) << t318::ids::of (param);
    }
    // The ratio ID in capitals must find nothing: names are matched exactly, case included.
    for (const char* unknown : { "", "background", "CV_T318_RATIO_S", "cv_t318_gainreduction_val", "cv_t318_presetname" })
        EXPECT_EQ (t318::helpTexts::find (unknown), nullptr) << unknown;
}

TEST (HelpTexts, ProcessorReadsItsParametersMeterAndPresetNote)
{
    // VST3 is chosen because the gain reduction parameter asked for at the end exists under that
    // wrapper.
    auto p = support::makeProcessor (juce::AudioProcessor::wrapperType_VST3);
    // Takes real values such as a ratio step and converts them, since JUCE expects 0 to 1 here.
    // The ID must exist, as the pointer is used at once.
    const auto set = [&p] (const juce::String& id, float value) {
        auto* parameter = p->getTreeState().getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    };

    set ("cv_t318_ratio_s", 0.0f);
    EXPECT_EQ (p->getTooltipForParamID ("cv_t318_ratio_s"),
               "Limit. The hardest hold: tight peak control and a dense, in-your-face front end.");
    set ("cv_t318_ratio_s", 5.0f);
    EXPECT_EQ (p->getTooltipForParamID ("cv_t318_ratio_s"),
               "Linear. No compression, just the unit's tone and color. A pure character pass.");

    set ("cv_t318_scmode_s", 1.0f);
    EXPECT_EQ (
        p->getTooltipForParamID ("cv_t318_sc_s"),
        "SC HPF, in the feedback loop. The filter breathes with the compressor's own action - a more integrated, self-modulating character on sustained material. T318 flavor.");
    EXPECT_EQ (
        p->getTooltipForParamID ("cv_t318_out_s"),
        "More than a level knob: in FB it feeds the detector, so turning it up drives compression and color together. Use Trim Out when you only want clean level.");
    // The tap is still on FB from the step before, so the changed text shows that the external key
    // takes precedence.
    set ("cv_t318_scext_b", 1.0f);
    EXPECT_EQ (
        p->getTooltipForParamID ("cv_t318_sc_s"),
        "SC HPF on the EXTERNAL key: removes lows from the sidechain input before it triggers compression. The FF/FB tap is bypassed while EXT is on.");

    p->setIoMeterMode (2);
    EXPECT_EQ (p->getTooltipForParamID ("tt_meter"),
               "Peak dBFS face. The red dot marks the T318 sweet spot at -12 dBFS. Click the meter to switch RMS/PEAK.");

    const juce::String presetBarText =
        "Shows the loaded preset. Click to open the browser; the arrows step through presets in the current folder.";
    EXPECT_EQ (p->getTooltipForParamID ("tt_preset"), presetBarText);
    // Both stand for a preset without a note, and the bar then keeps its general text.
    for (const char* missing : { "-1", "" })
    {
        p->setExtraValue (juce::String (missing), t318::ids::presetNote, "EXTRA");
        EXPECT_EQ (p->getTooltipForParamID ("tt_preset"), presetBarText) << "note '" << missing << "'";
    }
    p->setExtraValue (juce::String ("Tight drums, fast release."), t318::ids::presetNote, "EXTRA");
    EXPECT_EQ (p->getTooltipForParamID ("tt_preset"), "Tight drums, fast release.");

    // An ID without a row gives an empty tooltip, not an error.
    EXPECT_EQ (p->getTooltipForParamID ("cv_t318_gainreduction_val"), juce::String());
}

TEST (HelpTexts, SettingsButtonNamesTheMenuEntries)
{
    auto p = support::makeProcessor();
    // Put in lower case so that the entries below match however the text capitalises them.
    const auto text = p->getTooltipForParamID ("tt_menu").toLowerCase();
    for (const char* entry : { "about", "manual", "labels", "preset folder", "default size", "tooltip" })
    {
        SCOPED_TRACE (entry);
        EXPECT_TRUE (text.contains (entry)) << text;
    }
}
