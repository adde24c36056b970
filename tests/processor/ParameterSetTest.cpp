/*
 * Pins down the parameters as a host sees them: their order, ranges, defaults, value texts and the
 * reading of typed text. One table holds the expected properties, and the other tests probe single
 * conversions, through a real processor or by calling the text functions directly. Values take two
 * forms throughout: real ones, such as decibels, in the tables, and 0 to 1 in the JUCE calls, so
 * nearly every check converts between them. The last test follows a change from the parameter into
 * the engine's copy.
 */
#include "processor/ParameterIDs.h"
#include "processor/ParameterTexts.h"
#include "processor/PluginProcessor.h"
#include "support/Processors.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
// One parameter as the host should see it. The order of the table is part of the test, since entry
// i is compared with the processor's parameter i.
struct Expected
{
    const char* id;
    const char* name;
    // Follows the parameter's type and not the ending of its ID: cv_t318_alt_s is a bool, while
    // cv_t318_scext_b is not.
    bool isBool;
    // All in real units, the default included. A skew of 1 means a linear range.
    float min, max, step, skew, defaultValue;
    const char* defaultText;
};

// Host order, ranges, steps, skews, defaults and the texts at the defaults.
const Expected table[] = {
    { "cv_t318_infodump_b", "Dump Info", true, 0, 1, 1, 1, 0, " " },
    { "cv_t318_bypass_b", "Bypass", true, 0, 1, 1, 1, 0, "OFF" },
    { "cv_t318_pflip_b", "Phase Flip", true, 0, 1, 1, 1, 0, "OFF" },
    { "cv_t318_noise_s", "Noise", false, 0, 2, 1, 1, 0, "OFF" },
    { "cv_t318_alt_s", "Alt Drv", true, 0, 1, 1, 1, 0, "OFF" },
    { "cv_t318_air_b", "Mod", true, 0, 1, 1, 1, 0, "OFF" },
    { "cv_t318_os_s", "OS", false, 0, 3, 1, 1, 0, "OS :Off" },
    { "cv_t318_mix_s", "Mix", false, 0, 100, 1, 1, 0, "0 % D" },
    { "cv_t318_out_s", "Output", false, -12, 8, 2, 1, 0, "0.00 dB" },
    { "cv_t318_pwin_s", "Pro Win", false, 0, 5, 1, 1, 0, "75" },
    { "cv_t318_rls_s", "Release", false, 40, 400, 0.1f, 1, 40, "40.0 ms" },
    { "cv_t318_ratio_s", "Ratio", false, 0, 5, 1, 1, 5, "Linear" },
    { "cv_t318_vth_s", "Vth", false, -25, 10, 5, 1, 10, "10.00" },
    { "cv_t318_sc_s", "SC", false, 0, 200, 1, 1, 0, "0" },
    { "cv_t318_scmode_s", "SC Mode", false, 0, 1, 1, 1, 1, "FB" },
    { "cv_t318_scext_b", "SC Ext", false, 0, 1, 1, 1, 0, "INT" },
    { "cv_t318_link_s", "Link", false, 0, 100, 0.1f, 1, 100, "100.0 %" },
    { "cv_t318_drvamt_s", "Drive Amt", false, 0, 100, 0.01f, 1, 0, "0 %" },
    { "cv_t318_stckdrv_s", "Stock&Drive", false, 0, 1, 1, 1, 0, "Stock" },
    { "cv_t318_inout_s", "Trim In", false, -24, 12, 0.01f, 1.7f, 0, "0.00 dB" },
    { "cv_t318_trimout_s", "Trim Out", false, -24, 12, 0.01f, 1.7f, 0, "0.00 dB" },
    { "cv_t318_match_b", "Match", true, 0, 1, 1, 1, 0, "OFF" },
    { "cv_t318_gmmode_b", "GM Mode", true, 0, 1, 1, 1, 1, "Transient" },
    { "cv_t318_gainreduction_val", "Gain Reduction", false, 0, 1, 0.001f, 1, 0, "0" },
};

// Throws on an unknown ID, so a misspelt one fails its test with the ID in the message instead of
// going through a null pointer. The reference is good for as long as the processor lives.
juce::RangedAudioParameter& param (t318::PluginProcessor& p, const juce::String& id)
{
    auto* parameter = p.getTreeState().getParameter (id);
    if (parameter == nullptr)
        throw std::runtime_error (("no parameter " + id).toStdString());
    return *parameter;
}

juce::String textAt (t318::PluginProcessor& p, const juce::String& id, float realValue)
{
    auto& parameter = param (p, id);
    // The second argument is the longest text wanted; 1024 is far more than these texts need, so
    // nothing is cut short.
    return parameter.getText (parameter.convertTo0to1 (realValue), 1024);
}

} // namespace

TEST (ParameterSet, TableInHostOrderUnderVst3)
{
    auto processor = support::makeProcessor (juce::AudioProcessor::wrapperType_VST3);
    const auto& parameters = processor->getParameters();
    // Both counts must hold before the loop, which indexes the two lists and the table by the same
    // 24 positions.
    ASSERT_EQ (parameters.size(), 24);
    ASSERT_EQ (processor->getParameterIDs().size(), 24);

    for (int i = 0; i < 24; ++i)
    {
        const auto& e = table[i];
        SCOPED_TRACE (e.id);
        // The processor hands out base-class pointers, while the ID, range and conversions belong
        // to the ranged type.
        auto* p = dynamic_cast<juce::RangedAudioParameter*> (parameters[i]);
        ASSERT_NE (p, nullptr);
        EXPECT_EQ (p->getParameterID(), e.id);
        EXPECT_EQ (processor->getParameterIDs()[i], e.id);
        EXPECT_EQ (p->getName (100), e.name);
        EXPECT_EQ (p->getLabel(), "");
        EXPECT_EQ (p->getVersionHint(), 1);
        EXPECT_TRUE (p->isAutomatable());
        EXPECT_FALSE (p->isMetaParameter());
        EXPECT_EQ (p->isBoolean(), e.isBool);
        // Index 23 is Gain Reduction, the last entry. Its category marks it as a compressor's
        // meter for the host.
        EXPECT_EQ (p->getCategory(), i == 23 ? juce::AudioProcessorParameter::compressorLimiterGainReductionMeter
                                             : juce::AudioProcessorParameter::genericParameter);

        const auto& range = p->getNormalisableRange();
        EXPECT_FLOAT_EQ (range.start, e.min);
        EXPECT_FLOAT_EQ (range.end, e.max);
        EXPECT_FLOAT_EQ (range.interval, e.step);
        EXPECT_FLOAT_EQ (range.skew, e.skew);
        // JUCE stores defaults as 0 to 1. Converting back makes the table readable and tests the
        // skew too: Trim's 0 dB is stored as about 0.502.
        EXPECT_FLOAT_EQ (p->convertFrom0to1 (p->getDefaultValue()), e.defaultValue);
        // A fresh processor must already stand at its defaults, not merely declare them.
        EXPECT_FLOAT_EQ (p->convertFrom0to1 (p->getValue()), e.defaultValue);
        EXPECT_EQ (p->getCurrentValueAsText(), e.defaultText);
    }
}

TEST (ParameterSet, GainReductionOnlyUnderItsWrappers)
{
    struct Case
    {
        juce::AudioProcessor::WrapperType type;
        int count;
        const char* name;
    };
    // The set has 24 parameters under VST3 and 23 under the other wrappers listed, the difference
    // being Gain Reduction.
    const Case cases[] = { { juce::AudioProcessor::wrapperType_VST3, 24, "VST3" },
                           { juce::AudioProcessor::wrapperType_LV2, 23, "LV2" },
                           { juce::AudioProcessor::wrapperType_Standalone, 23, "Standalone" },
                           { juce::AudioProcessor::wrapperType_Undefined, 23, "Undefined" } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto processor = support::makeProcessor (c.type);
        EXPECT_EQ (processor->getParameters().size(), c.count);
        // Ties the count to the ID, so that losing some other parameter can't pass for the missing
        // meter.
        EXPECT_EQ (processor->getParameterIDs().contains (t318::ids::gainReduction), c.count == 24);
        EXPECT_EQ (processor->getWrapperTypeName(), c.name);
    }
}

TEST (ParameterSet, ValueTextsAtEdges)
{
    auto processor = support::makeProcessor (juce::AudioProcessor::wrapperType_VST3);
    struct Case
    {
        const char* id;
        float value;
        const char* text;
    };
    // Mostly the ends of ranges and the named steps. Drive Amt writes just the digits it needs,
    // 0.5 and 100, whereas Link keeps one decimal even at 0.
    const Case cases[] = {
        { "cv_t318_trimout_s", -6.0f, "-6.00 dB" },
        { "cv_t318_trimout_s", 12.0f, "12.00 dB" },
        { "cv_t318_rls_s", 400.0f, "400.0 ms" },
        { "cv_t318_vth_s", -25.0f, "-25.00" },
        { "cv_t318_mix_s", 50.0f, "50 % D" },
        { "cv_t318_mix_s", 100.0f, "100 % D" },
        { "cv_t318_sc_s", 200.0f, "200" },
        { "cv_t318_link_s", 0.0f, "0.0 %" },
        { "cv_t318_drvamt_s", 0.5f, "0.5 %" },
        { "cv_t318_drvamt_s", 100.0f, "100 %" },
        { "cv_t318_noise_s", 1.0f, "HALF" },
        { "cv_t318_noise_s", 2.0f, "FULL" },
        { "cv_t318_os_s", 3.0f, "OS :3" },
        { "cv_t318_pwin_s", 5.0f, "6000" },
        { "cv_t318_pwin_s", 4.0f, "2000" },
        { "cv_t318_ratio_s", 0.0f, "Limit" },
        { "cv_t318_ratio_s", 3.0f, "3:1" },
        { "cv_t318_scmode_s", 0.0f, "FF" },
        { "cv_t318_scext_b", 1.0f, "EXT" },
        { "cv_t318_stckdrv_s", 1.0f, "Drive" },
        { "cv_t318_bypass_b", 1.0f, "ON" },
        { "cv_t318_infodump_b", 1.0f, " " },
        { "cv_t318_match_b", 1.0f, "ON" },
        { "cv_t318_gmmode_b", 0.0f, "Sustained" },
        { "cv_t318_gainreduction_val", 0.5f, "0.5" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.id) + " at " + juce::String (c.value));
        EXPECT_EQ (textAt (*processor, c.id, c.value), c.text);
    }
}

TEST (ParameterSet, TextFunctionsOutsideTheSteps)
{
    // Hosts may ask for the text of any real value, not only of legal steps.
    EXPECT_EQ (t318::texts::decibels() (-0.000005f, 0), "0.00 dB"); // near-zero cleaned
    // Just beyond the size that is cleaned to zero: -0.000005 loses its sign, but -0.00002 keeps
    // it although two decimals show nothing but zeros.
    EXPECT_EQ (t318::texts::decibels() (-0.00002f, 0), "-0.00 dB");
    EXPECT_EQ (t318::texts::decibels() (0.0000009f, 0), "0.00 dB");
    EXPECT_EQ (t318::texts::milliseconds() (-0.000005f, 0), "0.0 ms");
    EXPECT_EQ (t318::texts::twoDecimals() (-0.000005f, 0), "0.00");
    // Rounded, then held to the names there are: 2.6 becomes 3 and falls back to the last name, 2,
    // while -3 goes up to the first.
    EXPECT_EQ (t318::texts::noiseNames() (2.6f, 0), "FULL");
    EXPECT_EQ (t318::texts::noiseNames() (-3.0f, 0), "OFF");
    EXPECT_EQ (t318::texts::oversamplingNames() (-0.4f, 0), "OS :Off");
    EXPECT_EQ (t318::texts::oversamplingNames() (2.5f, 0), "OS :3");
    EXPECT_EQ (t318::texts::ratioNames() (4.9f, 0), "2:1"); // truncated, not rounded
    // Truncated like the ratio: 0.99 is still step 0, whose text is 75.
    EXPECT_EQ (t318::texts::programWindowNames() (0.99f, 0), "75");
    EXPECT_EQ (t318::texts::percentDry() (33.5f, 0), "33.5 % D");
    EXPECT_EQ (t318::texts::plain() (1.0e-7f, 0), "1e-07");
}

TEST (ParameterSet, HalvesRoundAwayFromZeroInSinglePrecision)
{
    struct Case
    {
        float x;
        int expected;
    };
    // 0.49999997 is the float just below one half. Adding 0.5 in single precision gives exactly 1,
    // so rounding by adding a half and taking the floor would return 1 where 0 is right.
    const Case cases[] = { { 0.5f, 1 }, { -0.5f, -1 }, { 1.49f, 1 }, { 2.5f, 3 }, { -2.5f, -3 }, { 0.49999997f, 0 }, { 0.0f, 0 } };
    for (const auto& c : cases)
        EXPECT_EQ (t318::nearestInt (c.x), c.expected) << c.x;
}

TEST (ParameterSet, TextToValue)
{
    auto processor = support::makeProcessor (juce::AudioProcessor::wrapperType_VST3);
    struct Case
    {
        const char* id;
        const char* text;
        float expected;
    };
    // Names must be tried before numbers. Read as a plain number, "2:1" would give 2, which is the
    // step for 5:1, whereas the right step is 4. Snapping counts from the start of the range: -12
    // for Vth lies 13 above -25, or 2.6 steps of 5, which goes to 3 steps and so to -10.
    const Case cases[] = {
        { "cv_t318_bypass_b", " on ", 1.0f }, // its own text, any case, spaces ignored
        { "cv_t318_bypass_b", "1", 1.0f },
        { "cv_t318_pflip_b", "0.3", 1.0f }, // any non-zero number is on
        { "cv_t318_match_b", "yes", 1.0f }, // JUCE's own bool words
        { "cv_t318_match_b", "off", 0.0f },
        { "cv_t318_gmmode_b", "false", 0.0f },
        { "cv_t318_ratio_s", "Limit", 0.0f },
        { "cv_t318_ratio_s", "3:1", 3.0f },
        { "cv_t318_ratio_s", "10:1", 1.0f },
        { "cv_t318_ratio_s", "2:1", 4.0f },
        { "cv_t318_pwin_s", "350", 2.0f }, // a window's text, not the number 350
        { "cv_t318_gmmode_b", "SUSTAINED", 0.0f },
        { "cv_t318_noise_s", "half", 1.0f },
        { "cv_t318_trimout_s", "-3.5 dB", -3.5f },
        { "cv_t318_trimout_s", "-40", -24.0f }, // beyond the range: nearest end
        { "cv_t318_vth_s", "-12", -10.0f },     // snapped to the 5 dB steps
        { "cv_t318_out_s", "3", 4.0f },         // snapped to the 2 dB steps (3 is a tie, JUCE rounds up)
        { "cv_t318_link_s", "55.55 %", 55.6f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.id) + " <- " + c.text);
        auto& p = param (*processor, c.id);
        // Takes the path of a host: text to 0 to 1, then into the parameter. Reading the value
        // back afterwards shows what was really stored.
        p.setValueNotifyingHost (p.getValueForText (c.text));
        EXPECT_NEAR (p.convertFrom0to1 (p.getValue()), c.expected, 1e-4f);
    }
}

TEST (ParameterSet, EveryValueTextReadsBackAsItsValue)
{
    // Hosts call text-to-value when a user types into a generic editor or an automation lane.
    auto processor = support::makeProcessor (juce::AudioProcessor::wrapperType_VST3);
    for (auto* parameter : processor->getParameters())
    {
        auto& p = *dynamic_cast<juce::RangedAudioParameter*> (parameter);
        if (p.getParameterID() == "cv_t318_infodump_b")
            continue; // its texts are blank by design
        const auto& range = p.getNormalisableRange();
        // The number of intervals, one less than the number of values. Output has 20 / 2 = 10, and
        // Release has 360 / 0.1 = 3600.
        const int steps = juce::roundToInt ((range.end - range.start) / range.interval);
        // Ranges of up to ten intervals are tried at each value; longer ones are sampled at 41
        // evenly spread points, both ends included.
        const bool stepped = steps <= 10;
        for (int i = 0, count = stepped ? steps : 40; i <= count; ++i)
        {
            // Snapped first because a sampled point may fall between legal values: Mix at i = 1 is
            // 2.5, which isn't a whole step.
            const float value = range.snapToLegalValue (range.start + (range.end - range.start) * (float) i / (float) count);
            const auto text = p.getText (p.convertTo0to1 (value), 1024);
            SCOPED_TRACE (p.getParameterID() + ": " + text);
            const float readBack = p.convertFrom0to1 (p.getValueForText (text));
            // A stepped value must come back as itself. On a fine range the text may have lost
            // digits, so half a step is allowed, plus a little for float error.
            EXPECT_NEAR (readBack, value, stepped ? 1e-6f : range.interval * 0.5f + 1e-4f);
        }
    }
}

TEST (ParameterSet, SteppedParametersTakeOnlyTheirSteps)
{
    auto processor = support::makeProcessor (juce::AudioProcessor::wrapperType_VST3);
    struct Case
    {
        const char* id;
        std::vector<float> legal;
    };
    const Case cases[] = { { "cv_t318_vth_s", { -25, -20, -15, -10, -5, 0, 5, 10 } },
                           { "cv_t318_out_s", { -12, -10, -8, -6, -4, -2, 0, 2, 4, 6, 8 } } };
    for (const auto& c : cases)
    {
        auto& p = param (*processor, c.id);
        std::set<float> seen;
        // Sweeps 1001 host positions, about a hundred for each of Output's ten intervals, so that
        // no step is jumped over and a value between steps would show up.
        for (int i = 0; i <= 1000; ++i)
        {
            p.setValueNotifyingHost ((float) i / 1000.0f);
            seen.insert (p.convertFrom0to1 (p.getValue()));
        }
        // A std::set runs in ascending order, so the expected lists must be ascending too. The
        // comparison is exact.
        EXPECT_EQ (std::vector<float> (seen.begin(), seen.end()), c.legal) << c.id;
    }
}

TEST (ParameterSet, TrimSkewPutsZeroNearTheCentre)
{
    auto processor = support::makeProcessor (juce::AudioProcessor::wrapperType_VST3);
    // JUCE raises the position to the skew: 0 dB is 24 / 36 of the way up, and 0.6667 to the power
    // 1.7 is about 0.502. Without the skew it would sit at 0.667.
    EXPECT_NEAR (param (*processor, "cv_t318_inout_s").convertTo0to1 (0.0f), 0.502f, 0.001f);
}

TEST (ParameterSet, ParameterChangesReachTheEngineCopies)
{
    auto processor = support::makeProcessor (juce::AudioProcessor::wrapperType_VST3);
    auto& ratio = param (*processor, "cv_t318_ratio_s");
    ratio.setValueNotifyingHost (ratio.convertTo0to1 (3.0f));
    // The engine's copy holds the real value, step 3, and not the 0.6 the host sent.
    EXPECT_FLOAT_EQ (processor->getEngine().copies().get (t318::Param::ratio), 3.0f);

    // The meter parameter and Dump Info never reach the engine, and neither marks the preset modified.
    processor->startModifiedWatch();
    auto& meter = param (*processor, "cv_t318_gainreduction_val");
    meter.setValueNotifyingHost (0.7f);
    // The parameter itself now stands at 0.7, so a 0 here shows that the change was not passed on.
    EXPECT_FLOAT_EQ (processor->getEngine().copies().get (t318::Param::gainReduction), 0.0f);
    auto& dump = param (*processor, "cv_t318_infodump_b");
    dump.setValueNotifyingHost (1.0f);
    EXPECT_FLOAT_EQ (processor->getEngine().copies().get (t318::Param::infoDump), 0.0f);
    EXPECT_FALSE (processor->isPresetModified());
    processor->stopModifiedWatch();
}
