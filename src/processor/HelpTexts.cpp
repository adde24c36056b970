/*
 * Keeps the help-bar texts in one table and picks the one that fits the current settings. textFor
 * finds a row by name, choose turns the row's chooser and the settings into an index, and the text
 * at that index is returned. The position of a text within its row therefore carries meaning:
 * swapping two texts, or changing a row's chooser without reordering them, shows the wrong help.
 * The order of the rows themselves does not matter to the lookup.
 */
#include "processor/HelpTexts.h"

#include <cmath>

namespace t318::helpTexts
{
namespace
{
// Shared texts for the ratio row, whose six steps need only four different texts: steps 1 and 2
// both show the firm one, steps 3 and 4 the gentle one. The repeats must stay in the row, since a
// step's value is its position.
constexpr const char* ratioFirm = "5:1 / 10:1. Firmer grab with obvious weight.";
constexpr const char* ratioGentle = "2:1 / 3:1. Gentle, musical leveling that keeps dynamics breathing.";
// First text of the output row, shown while the detector does not follow Output; choose returns 0
// for it.
constexpr const char* outputNotHeard =
    "Level and color, not compression. The FF detector never sees Output, so gain reduction stays put; the output transformer still colors as you push it.";
} // namespace

// The table is built on the first call and not changed afterwards. As a function-local static it
// is initialised once even if two threads ask at the same moment, and it lives until the program
// ends, so the row pointers that find returns stay valid between calls. When adding a row, give it
// as many texts as its chooser can select: one for only, two for onOff, outputDetector and
// meterFace, three for sidechainTap, and one per step for step.
const std::vector<Row>& rows()
{
    // clang-format off
    static const std::vector<Row> table {
        { "cv_t318_bypass_b", Chooser::only,
          { "Drops the plugin out of the path, time-aligned so there is no smear. Levels will differ once the unit is working: use MATCH for an honest A/B." } },
        { "cv_t318_pflip_b", Chooser::only,
          { "Flips the polarity of the wet signal. For parallel compression: blend against dry with MIX to find the fullest combined tone, or to null and hear what the unit adds." } },
        { "cv_t318_os_s", Chooser::step,
          { "Off. Native session rate, neutral and lightest on CPU. Fine for tracking and most mixing.",
            "1. A gentle, always-on analog character. Reach for it when you want a touch of the unit's flavor; the difference is subtle and sits mostly up top.",
            "2. Cleaner, tighter highs when you're driving the unit hard on bright material. A solid mixing default.",
            "3. The cleanest top and most headroom for hot or heavily-driven sources and final renders." } },
        { "cv_t318_noise_s", Chooser::step,
          { "Off. Silent.",
            "Half. A quieter take on the unit's floor, about 20 dB under Full. A touch of analog life without laying down a hiss bed.",
            "Full. The unit's gentle analog hiss for vibe and glue. Reach for it when a track feels too sterile." } },
        { "cv_t318_air_b", Chooser::onOff,
          { "Off. Softer, more restrained top.",
            "On. Opens up top-end air and presence. Reach for it when a source needs to breathe or sit brighter." } },
        { "cv_t318_match_b", Chooser::only,
          { "Live-matches output to bypass so your A/B is honest: you hear tone, not a volume jump. Toggle off to commit the offset into Trim Out." } },
        { "cv_t318_gmmode_b", Chooser::onOff,
          { "Tunes how the Gain Match readout averages. Sustained suits continuous material like bass, pads and full mixes, for a faster read. Readout only, never touches the sound.",
            "Tunes how the Gain Match readout averages. Transient suits punchy, spiky material like drums, plucks and vocals; the safe default. Readout only, never touches the sound." } },
        { "cv_t318_rls_s", Chooser::only,
          { "How quickly the compressor recovers after it grabs. Faster brings movement and pump; slower is smoother and more sustained." } },
        { "cv_t318_pwin_s", Chooser::only,
          { "How long the compressor remembers loud passages, its overall feel. Short breathes with every hit for punch; long holds steady through phrases for glue and density." } },
        { "cv_t318_scext_b", Chooser::onOff,
          { "Internal key: the compressor listens to its own input. Turn on to key it from the DAW's SIDECHAIN routing instead.",
            "External sidechain on: the compressor is keyed by the DAW's SIDECHAIN input, and the SC screw filters that key. Classic use: kick ducks the bass." } },
        { "cv_t318_sc_s", Chooser::sidechainTap,
          { "SC HPF on the EXTERNAL key: removes lows from the sidechain input before it triggers compression. The FF/FB tap is bypassed while EXT is on.",
            "SC HPF, Feedforward. Removes bass from the sidechain before it triggers compression, for clean low-end preservation. The mode most engineers expect from a modern SC filter.",
            "SC HPF, in the feedback loop. The filter breathes with the compressor's own action - a more integrated, self-modulating character on sustained material. T318 flavor." } },
        { "cv_t318_scmode_s", Chooser::only,
          { "Click to switch between FF (feedforward) and FB (in-loop). Mode is remembered. The two can sit several dB apart when you drive hard, so re-match level before judging." } },
        { "cv_t318_vuspeed_s", Chooser::only,
          { "Sets how fast the VU needle moves: quicker to catch transients, slower for an easier average read. Meter only; it doesn't touch the sound." } },
        { "cv_t318_ratio_s", Chooser::step,
          { "Limit. The hardest hold: tight peak control and a dense, in-your-face front end.",
            ratioFirm, ratioFirm, ratioGentle, ratioGentle,
            "Linear. No compression, just the unit's tone and color. A pure character pass." } },
        { "cv_t318_mix_s", Chooser::only,
          { "Blends dry input back in; the readout is percent dry, so 0% D is fully processed. Raise it for parallel compression: dry transients up front, wet body underneath." } },
        { "cv_t318_out_s", Chooser::outputDetector,
          { outputNotHeard,
            "More than a level knob: in FB it feeds the detector, so turning it up drives compression and color together. Use Trim Out when you only want clean level." } },
        { "cv_t318_alt_s", Chooser::onOff,
          { "Norm. Neutral low end.",
            "Heft. Adds low-mid weight and body. Reach for it when a track needs more heft down low." } },
        { "cv_t318_vth_s", Chooser::only,
          { "How hard you drive the unit into compression, like an input-drive control. More pushes harder into gain reduction and brings up color; ease off for a lighter touch." } },
        { "cv_t318_link_s", Chooser::only,
          { "How much left and right share compression. 100% locks the stereo image solid; lower lets each side breathe on its own. Blend to taste for wide material." } },
        { "cv_t318_stckdrv_s", Chooser::onOff,
          { "Stock. The straight Q7Z2: clean and true, color coming up only as you push compression hard.",
            "Drive. Brings the unit's own color forward at any setting, even light or Linear." } },
        { "cv_t318_drvamt_s", Chooser::only,
          { "How much color Drive adds: higher is thicker and grittier. Only active in DRIVE, and level stays matched as you turn it, so it's a safe A/B against STOCK." } },
        { "cv_t318_inout_s", Chooser::only,
          { "How hard the signal hits the unit, not just a trim. If a hot source changes character on the way in, lower Trim In first, then compress. It lands any track in the sweet spot." } },
        { "cv_t318_trimout_s", Chooser::only,
          { "Clean output level, after everything. The one truly transparent gain: use it to match levels against bypass without touching the character." } },
        // The preset bar's text when the loaded preset carries no note of its own.
        { helpKeys::preset, Chooser::only,
          { "Shows the loaded preset. Click to open the browser; the arrows step through presets in the current folder." } },
        { helpKeys::compareSlots, Chooser::only,
          { "Two scratch slots for the whole plugin state. Flip between them to compare two setups on the same track." } },
        { helpKeys::compareCopy, Chooser::only,
          { "Copies the current settings onto the other slot, so you can branch a variation from where you are." } },
        { helpKeys::meter, Chooser::meterFace,
          { "Simpson VU face: a -18 reading sits at 0 VU, so staged material rides high and leans on +3 by design. Click the meter to switch RMS/PEAK.",
            "Peak dBFS face. The red dot marks the T318 sweet spot at -12 dBFS. Click the meter to switch RMS/PEAK." } },
        { helpKeys::menu, Chooser::only,
          { "Settings: About, Manuals (quick guide and user guides), Labels on/off for the knob read-outs, "
            "Tooltip on/off for this help bar, Open Preset Folder, and Set Default Size for new instances." } },
    };
    // clang-format on
    return table;
}

// Compares names exactly, including case, from the top of the table, so if a name stood there
// twice the first row would win. A linear search is enough for a table this short. Null means that
// the name has no help text, and textFor relies on that to return an empty string.
const Row* find (const juce::String& name) noexcept
{
    for (const auto& row : rows())
        if (name == row.name)
            return &row;
    return nullptr;
}

// Returns an index into the row's texts without checking, except for step, that a text stands
// there; the row has to match its chooser. Only onOff and step look at settings.value. The other
// choosers depend on the sidechain or the meter face, so their help can change although the
// control itself has not moved.
int choose (const Row& row, const Settings& settings) noexcept
{
    switch (row.chooser)
    {
        case Chooser::only: return 0;
        // Index 0 is the off text and 1 the on text; a value of exactly 0.5 still counts as off.
        case Chooser::onOff: return settings.value > 0.5f ? 1 : 0;
        // The external key is tested first because it overrides the FF/FB choice: with it on the
        // index is 0 in either mode. With the internal key, feedforward gives 1 and feedback gives
        // 2, the order of the three texts in the row.
        case Chooser::sidechainTap: return settings.externalKey ? 0 : (settings.feedForward ? 1 : 2);
        // The condition covers both tests before the question mark, so index 1 needs the internal
        // key and feedback together. With an external key the first text is shown even in feedback
        // mode.
        case Chooser::outputDetector: return settings.externalKey || settings.feedForward ? 0 : 1;
        // Mode 2 is the peak face. Any other number shows the VU text, so an unexpected mode still
        // gets a valid index.
        case Chooser::meterFace: return settings.meterMode == 2 ? 1 : 0;
        case Chooser::step:
        {
            // Counts up to the last text the row really has, since unused places may be null. The
            // first text is taken for granted, so a step row needs at least one. The oversampling
            // row has four texts, which makes last 3: a value of 1.4 gives 1, 2.5 rounds to 3, and
            // 7 is held at 3. A negative value ends at 0. The limit is what keeps a parameter with
            // more steps than texts from selecting a null pointer.
            int last = 0;
            while (last + 1 < (int) row.texts.size() && row.texts[(size_t) last + 1] != nullptr)
                ++last;
            // Stepped values round halves away from zero.
            return (int) juce::jlimit (0L, (long) last, std::lround (settings.value));
        }
    }
    // Every named chooser has returned by now; this covers a value outside the enum and falls back
    // to the row's first text.
    return 0;
}

// The combined lookup for callers: the name selects the row, the settings select the text. For the
// ratio row and a value of 3, step gives index 3 and so the gentle text. An unknown name gives an
// empty string and the settings are not looked at.
juce::String textFor (const juce::String& name, const Settings& settings)
{
    // The bytes are wrapped as UTF-8 explicitly because JUCE's String takes a plain char pointer
    // for ASCII, which would garble any accented letter or typographic sign added to a text later.
    if (const auto* row = find (name))
        return juce::CharPointer_UTF8 (row->texts[(size_t) choose (*row, settings)]);
    return {};
}
} // namespace t318::helpTexts
