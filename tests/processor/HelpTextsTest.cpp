/*
 * Pins down the help text the processor returns for a control name, together with the state that
 * text depends on. Each table row names the control, the parameter values to set, the meter mode
 * and an optional preset note; the loop puts these into a fresh processor and compares the full
 * text. Parameter values, meter mode and note must be in place before the text is asked for, since
 * it follows the current state. A second test only looks for key words in the settings button's
 * text.
 */
#include "processor/ParameterIDs.h"
#include "processor/PluginProcessor.h"
#include "support/Processors.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace
{
// One row of state and the text it must give. A row sets only the parameters it lists, so the
// others stay at the processor's defaults; rows whose text depends on a parameter therefore spell
// it out, even where it equals the default.
struct Case
{
    // Looked up exactly as written: a parameter id or one of the tt_ names for controls that have
    // no parameter. The match is case-sensitive, as the upper-case ratio id expects an empty text.
    const char* name;
    // The ids need not match name: the rows for cv_t318_sc_s and cv_t318_out_s set the external
    // key and the FF/FB mode instead of the control itself.
    std::vector<std::pair<const char*, float>> settings;   // plain parameter values
    // Set for every row, though only the tt_meter rows vary it: 1 expects the VU text and 2 the
    // peak text.
    int meterMode;
    // Null and empty are different cases: null skips the store call, while an empty string is
    // stored. Both must fall back to the general preset text, and so must a stored -1.
    const char* presetNote;                                 // nullptr: no note stored
    // Compared as a whole, so a change of one character in a help text fails its row. An empty
    // string means the name has no help. JUCE expects plain ASCII when it builds a String from
    // const char*, so keep these literals to ASCII.
    const char* expected;
};
} // namespace

TEST (HelpTexts, TextFollowsNameAndCurrentValues)
{
    // Some texts cover several values: ratio steps 1 and 2 share one, as do 3 and 4, while 0 and 5
    // have their own. For cv_t318_sc_s the external key wins over the mode, so both modes give the
    // EXTERNAL text when cv_t318_scext_b is 1. For cv_t318_out_s the feedback text appears only
    // with external off and mode 1; external on with mode 1 still gives the FF text. The last rows
    // hold names that must give nothing, among them the gain reduction id, which is a real
    // parameter under this wrapper.
    const Case cases[] = {
        { "cv_t318_ratio_s", { { "cv_t318_ratio_s", 0 } }, 1, nullptr,
          "Limit. The hardest hold: tight peak control and a dense, in-your-face front end." },
        { "cv_t318_ratio_s", { { "cv_t318_ratio_s", 1 } }, 1, nullptr,
          "5:1 / 10:1. Firmer grab with obvious weight." },
        { "cv_t318_ratio_s", { { "cv_t318_ratio_s", 2 } }, 1, nullptr,
          "5:1 / 10:1. Firmer grab with obvious weight." },
        { "cv_t318_ratio_s", { { "cv_t318_ratio_s", 3 } }, 1, nullptr,
          "2:1 / 3:1. Gentle, musical leveling that keeps dynamics breathing." },
        { "cv_t318_ratio_s", { { "cv_t318_ratio_s", 4 } }, 1, nullptr,
          "2:1 / 3:1. Gentle, musical leveling that keeps dynamics breathing." },
        { "cv_t318_ratio_s", { { "cv_t318_ratio_s", 5 } }, 1, nullptr,
          "Linear. No compression, just the unit's tone and color. A pure character pass." },
        { "cv_t318_os_s", { { "cv_t318_os_s", 0 } }, 1, nullptr,
          "Off. Native session rate, neutral and lightest on CPU. Fine for tracking and most mixing." },
        { "cv_t318_os_s", { { "cv_t318_os_s", 1 } }, 1, nullptr,
          "1. A gentle, always-on analog character. Reach for it when you want a touch of the unit's flavor; the difference is subtle and sits mostly up top." },
        { "cv_t318_os_s", { { "cv_t318_os_s", 2 } }, 1, nullptr,
          "2. Cleaner, tighter highs when you're driving the unit hard on bright material. A solid mixing default." },
        { "cv_t318_os_s", { { "cv_t318_os_s", 3 } }, 1, nullptr,
          "3. The cleanest top and most headroom for hot or heavily-driven sources and final renders." },
        { "cv_t318_noise_s", { { "cv_t318_noise_s", 0 } }, 1, nullptr,
          "Off. Silent." },
        { "cv_t318_noise_s", { { "cv_t318_noise_s", 1 } }, 1, nullptr,
          "Half. A quieter take on the unit's floor, about 20 dB under Full. A touch of analog life without laying down a hiss bed." },
        { "cv_t318_noise_s", { { "cv_t318_noise_s", 2 } }, 1, nullptr,
          "Full. The unit's gentle analog hiss for vibe and glue. Reach for it when a track feels too sterile." },
        { "cv_t318_air_b", { { "cv_t318_air_b", 1 } }, 1, nullptr,
          "On. Opens up top-end air and presence. Reach for it when a source needs to breathe or sit brighter." },
        { "cv_t318_air_b", { { "cv_t318_air_b", 0 } }, 1, nullptr,
          "Off. Softer, more restrained top." },
        { "cv_t318_gmmode_b", { { "cv_t318_gmmode_b", 1 } }, 1, nullptr,
          "Tunes how the Gain Match readout averages. Transient suits punchy, spiky material like drums, plucks and vocals; the safe default. Readout only, never touches the sound." },
        { "cv_t318_gmmode_b", { { "cv_t318_gmmode_b", 0 } }, 1, nullptr,
          "Tunes how the Gain Match readout averages. Sustained suits continuous material like bass, pads and full mixes, for a faster read. Readout only, never touches the sound." },
        { "cv_t318_scext_b", { { "cv_t318_scext_b", 1 } }, 1, nullptr,
          "External sidechain on: the compressor is keyed by the DAW's SIDECHAIN input, and the SC screw filters that key. Classic use: kick ducks the bass." },
        { "cv_t318_scext_b", { { "cv_t318_scext_b", 0 } }, 1, nullptr,
          "Internal key: the compressor listens to its own input. Turn on to key it from the DAW's SIDECHAIN routing instead." },
        { "cv_t318_alt_s", { { "cv_t318_alt_s", 1 } }, 1, nullptr,
          "Heft. Adds low-mid weight and body. Reach for it when a track needs more heft down low." },
        { "cv_t318_alt_s", { { "cv_t318_alt_s", 0 } }, 1, nullptr,
          "Norm. Neutral low end." },
        { "cv_t318_stckdrv_s", { { "cv_t318_stckdrv_s", 1 } }, 1, nullptr,
          "Drive. Brings the unit's own color forward at any setting, even light or Linear." },
        { "cv_t318_stckdrv_s", { { "cv_t318_stckdrv_s", 0 } }, 1, nullptr,
          "Stock. The straight Q7Z2: clean and true, color coming up only as you push compression hard." },
        { "cv_t318_sc_s", { { "cv_t318_scext_b", 1 }, { "cv_t318_scmode_s", 0 } }, 1, nullptr,
          "SC HPF on the EXTERNAL key: removes lows from the sidechain input before it triggers compression. The FF/FB tap is bypassed while EXT is on." },
        { "cv_t318_sc_s", { { "cv_t318_scext_b", 1 }, { "cv_t318_scmode_s", 1 } }, 1, nullptr,
          "SC HPF on the EXTERNAL key: removes lows from the sidechain input before it triggers compression. The FF/FB tap is bypassed while EXT is on." },
        { "cv_t318_sc_s", { { "cv_t318_scext_b", 0 }, { "cv_t318_scmode_s", 0 } }, 1, nullptr,
          "SC HPF, Feedforward. Removes bass from the sidechain before it triggers compression, for clean low-end preservation. The mode most engineers expect from a modern SC filter." },
        { "cv_t318_sc_s", { { "cv_t318_scext_b", 0 }, { "cv_t318_scmode_s", 1 } }, 1, nullptr,
          "SC HPF, in the feedback loop. The filter breathes with the compressor's own action - a more integrated, self-modulating character on sustained material. T318 flavor." },
        { "cv_t318_out_s", { { "cv_t318_scext_b", 1 }, { "cv_t318_scmode_s", 0 } }, 1, nullptr,
          "Level and color, not compression. The FF detector never sees Output, so gain reduction stays put; the output transformer still colors as you push it." },
        { "cv_t318_out_s", { { "cv_t318_scext_b", 1 }, { "cv_t318_scmode_s", 1 } }, 1, nullptr,
          "Level and color, not compression. The FF detector never sees Output, so gain reduction stays put; the output transformer still colors as you push it." },
        { "cv_t318_out_s", { { "cv_t318_scext_b", 0 }, { "cv_t318_scmode_s", 0 } }, 1, nullptr,
          "Level and color, not compression. The FF detector never sees Output, so gain reduction stays put; the output transformer still colors as you push it." },
        { "cv_t318_out_s", { { "cv_t318_scext_b", 0 }, { "cv_t318_scmode_s", 1 } }, 1, nullptr,
          "More than a level knob: in FB it feeds the detector, so turning it up drives compression and color together. Use Trim Out when you only want clean level." },
        { "cv_t318_bypass_b", {}, 1, nullptr,
          "Drops the plugin out of the path, time-aligned so there is no smear. Levels will differ once the unit is working: use MATCH for an honest A/B." },
        { "cv_t318_pflip_b", {}, 1, nullptr,
          "Flips the polarity of the wet signal. For parallel compression: blend against dry with MIX to find the fullest combined tone, or to null and hear what the unit adds." },
        { "cv_t318_match_b", {}, 1, nullptr,
          "Live-matches output to bypass so your A/B is honest: you hear tone, not a volume jump. Toggle off to commit the offset into Trim Out." },
        { "cv_t318_rls_s", {}, 1, nullptr,
          "How quickly the compressor recovers after it grabs. Faster brings movement and pump; slower is smoother and more sustained." },
        { "cv_t318_pwin_s", {}, 1, nullptr,
          "How long the compressor remembers loud passages, its overall feel. Short breathes with every hit for punch; long holds steady through phrases for glue and density." },
        { "cv_t318_scmode_s", {}, 1, nullptr,
          "Click to switch between FF (feedforward) and FB (in-loop). Mode is remembered. The two can sit several dB apart when you drive hard, so re-match level before judging." },
        { "cv_t318_vuspeed_s", {}, 1, nullptr,
          "Sets how fast the VU needle moves: quicker to catch transients, slower for an easier average read. Meter only; it doesn't touch the sound." },
        { "cv_t318_mix_s", {}, 1, nullptr,
          "Blends dry input back in; the readout is percent dry, so 0% D is fully processed. Raise it for parallel compression: dry transients up front, wet body underneath." },
        { "cv_t318_vth_s", {}, 1, nullptr,
          "How hard you drive the unit into compression, like an input-drive control. More pushes harder into gain reduction and brings up color; ease off for a lighter touch." },
        { "cv_t318_link_s", {}, 1, nullptr,
          "How much left and right share compression. 100% locks the stereo image solid; lower lets each side breathe on its own. Blend to taste for wide material." },
        { "cv_t318_drvamt_s", {}, 1, nullptr,
          "How much color Drive adds: higher is thicker and grittier. Only active in DRIVE, and level stays matched as you turn it, so it's a safe A/B against STOCK." },
        { "cv_t318_inout_s", {}, 1, nullptr,
          "How hard the signal hits the unit, not just a trim. If a hot source changes character on the way in, lower Trim In first, then compress. It lands any track in the sweet spot." },
        { "cv_t318_trimout_s", {}, 1, nullptr,
          "Clean output level, after everything. The one truly transparent gain: use it to match levels against bypass without touching the character." },
        { "tt_ab", {}, 1, nullptr,
          "Two scratch slots for the whole plugin state. Flip between them to compare two setups on the same track." },
        { "tt_abcopy", {}, 1, nullptr,
          "Copies the current settings onto the other slot, so you can branch a variation from where you are." },
        { "tt_meter", {}, 1, nullptr,
          "Simpson VU face: a -18 reading sits at 0 VU, so staged material rides high and leans on +3 by design. Click the meter to switch RMS/PEAK." },
        { "tt_meter", {}, 2, nullptr,
          "Peak dBFS face. The red dot marks the T318 sweet spot at -12 dBFS. Click the meter to switch RMS/PEAK." },
        { "tt_preset", {}, 1, nullptr,
          "Shows the loaded preset. Click to open the browser; the arrows step through presets in the current folder." },
        { "tt_preset", {}, 1, "-1",
          "Shows the loaded preset. Click to open the browser; the arrows step through presets in the current folder." },
        { "tt_preset", {}, 1, "",
          "Shows the loaded preset. Click to open the browser; the arrows step through presets in the current folder." },
        { "tt_preset", {}, 1, "Tight drums, fast release.",
          "Tight drums, fast release." },
        { "background", {}, 1, nullptr,
          "" },
        { "", {}, 1, nullptr,
          "" },
        { "CV_T318_RATIO_S", {}, 1, nullptr,
          "" },
        { "cv_t318_gainreduction_val", {}, 1, nullptr,
          "" },
        { "cv_t318_presetname", {}, 1, nullptr,
          "" },
    };
    for (const auto& c : cases)
    {
        // The name alone does not identify a row, as several rows can share it, so the settings
        // count, meter mode and note are added; (none) tells a null note from an empty one.
        SCOPED_TRACE (testing::Message() << "'" << c.name << "' " << c.settings.size() << " settings, meter " << c.meterMode
                                         << ", note " << (c.presetNote != nullptr ? c.presetNote : "(none)"));
        // A new processor for each row keeps values, meter mode and notes from one row out of the
        // next. Under the VST3 wrapper the gain reduction parameter exists, so its empty text is a
        // matter of help and not of a missing parameter.
        auto p = support::makeProcessor (juce::AudioProcessor::wrapperType_VST3);
        for (const auto& [id, value] : c.settings)
        {
            auto* parameter = p->getTreeState().getParameter (id);
            // ASSERT leaves the whole test on an unknown id, so the rows after it are not run;
            // going on would dereference null.
            ASSERT_NE (parameter, nullptr) << id;
            // setValueNotifyingHost takes 0 to 1, so plain values go through the parameter's own
            // range: ratio 3 in a range of 0 to 5 becomes 0.6.
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
        }
        p->setIoMeterMode (c.meterMode);
        // The note is not a parameter, so it goes in as an extra value, and only for rows that
        // have one.
        if (c.presetNote != nullptr)
            p->setExtraValue (juce::String (c.presetNote), t318::ids::presetNote, "EXTRA");
        EXPECT_EQ (p->getTooltipForParamID (c.name), juce::String (c.expected));
    }
}

// Checks words rather than the full text, so the wording may change as long as each menu entry is
// still mentioned.
TEST (HelpTexts, SettingsButtonNamesTheMenuEntries)
{
    auto p = support::makeProcessor();
    // Lower-cased once, so the search words below must be written in lower case too.
    const auto text = p->getTooltipForParamID ("tt_menu").toLowerCase();
    for (const char* entry : { "about", "manual", "preset folder", "default size", "tooltip" })
    {
        SCOPED_TRACE (entry);
        // EXPECT keeps the loop going, so one run lists every missing entry, and the printed text
        // shows what was there instead.
        EXPECT_TRUE (text.contains (entry)) << text;
    }
}
