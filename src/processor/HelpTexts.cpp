/*
 * Finds the help-bar sentence for a name, which may be a parameter ID, one of the helpKeys names
 * or the VU speed control. Current values are read first, because many texts depend on a setting
 * and some on a second parameter, as Output does on the key source and the detector mode. A chain
 * of ID tests then runs and the first match returns. The preset entry differs from the rest in
 * that it can return a note stored in the state.
 */
#include "processor/PluginProcessor.h"

#include "processor/ParameterIDs.h"
#include "processor/StateTree.h"

#include <cmath>

namespace t318
{
namespace
{
    /** Stepped values round halves away from zero. */
    long nearest (float value) noexcept { return std::lround (value); }
} // namespace

// The answer is built from the values at the moment of the call, so a caller that shows it must
// ask again after a value changes.
juce::String PluginProcessor::getTooltipForParamID (const juce::String& paramID) const
{
    // Yields the value in the parameter's own units, not the host's 0 to 1 value. Names outside
    // the tree, such as the helpKeys entries, have no raw value; for them the null test gives 0,
    // which their texts never use.
    const auto valueOf = [this] (const juce::String& id)
    {
        const auto* raw = treeState.getRawParameterValue (id);
        return raw != nullptr ? raw->load() : 0.0f;
    };
    const auto value = valueOf (paramID);
    const auto externalKey = valueOf (ids::sidechainExternal) > 0.5f;
    // Below 0.5 means FF, the same split feedForwardOrBack() uses for the printed value. If the
    // two disagreed, the help bar would describe the opposite mode.
    const auto feedForward = valueOf (ids::sidechainMode) < 0.5f;

    if (paramID == ids::bypass)
        return "Drops the plugin out of the path, time-aligned so there is no smear. Levels will differ once the unit is working: use MATCH for an honest A/B.";
    if (paramID == ids::polarityFlip)
        return "Flips the polarity of the wet signal. For parallel compression: blend against dry with MIX to find the fullest combined tone, or to null and hear what the unit adds.";
    if (paramID == ids::oversampling)
    {
        // Rounding comes before the limit, so 1.9999 counts as step 2 and the default branch can
        // only mean step 3. The limits are written as longs because nearest() returns long and
        // jlimit() takes a single type.
        switch (juce::jlimit (0L, 3L, nearest (value)))
        {
            case 0: return "Off. Native session rate, neutral and lightest on CPU. Fine for tracking and most mixing.";
            case 1: return "1. A gentle, always-on analog character. Reach for it when you want a touch of the unit's flavor; the difference is subtle and sits mostly up top.";
            case 2: return "2. Cleaner, tighter highs when you're driving the unit hard on bright material. A solid mixing default.";
            default: return "3. The cleanest top and most headroom for hot or heavily-driven sources and final renders.";
        }
    }
    if (paramID == ids::noise)
    {
        // Steps 0, 1 and 2 follow the order of noiseNames(): OFF, HALF, FULL. Anything above 1
        // ends at the Full text.
        const auto step = nearest (value);
        if (step < 1)
            return "Off. Silent.";
        if (step == 1)
            return "Half. A quieter take on the unit's floor, about 20 dB under Full. A touch of analog life without laying down a hiss bed.";
        return "Full. The unit's gentle analog hiss for vibe and glue. Reach for it when a track feels too sterile.";
    }
    if (paramID == ids::air)
        return value > 0.5f ? "On. Opens up top-end air and presence. Reach for it when a source needs to breathe or sit brighter."
                            : "Off. Softer, more restrained top.";
    if (paramID == ids::match)
        return "Live-matches output to bypass so your A/B is honest: you hear tone, not a volume jump. Toggle off to commit the offset into Trim Out.";
    // Above 0.5 is Transient, in agreement with transientOrSustained() and with the test the audio
    // path makes before it hands the dry levels to the gain match.
    if (paramID == ids::gainMatchMode)
        return value > 0.5f ? "Tunes how the Gain Match readout averages. Transient suits punchy, spiky material like drums, plucks and vocals; the safe default. Readout only, never touches the sound."
                            : "Tunes how the Gain Match readout averages. Sustained suits continuous material like bass, pads and full mixes, for a faster read. Readout only, never touches the sound.";
    if (paramID == ids::release)
        return "How quickly the compressor recovers after it grabs. Faster brings movement and pump; slower is smoother and more sustained.";
    if (paramID == ids::programWindow)
        return "How long the compressor remembers loud passages, its overall feel. Short breathes with every hit for punch; long holds steady through phrases for glue and density.";
    if (paramID == ids::sidechainExternal)
        return value > 0.5f ? "External sidechain on: the compressor is keyed by the DAW's SIDECHAIN input, and the SC screw filters that key. Classic use: kick ducks the bass."
                            : "Internal key: the compressor listens to its own input. Turn on to key it from the DAW's SIDECHAIN routing instead.";
    if (paramID == ids::sidechainHpf)
    {
        // The external key is tested before the detector mode because it overrides it: with EXT on
        // and the mode at FB, the external text is the right one.
        if (externalKey)
            return "SC HPF on the EXTERNAL key: removes lows from the sidechain input before it triggers compression. The FF/FB tap is bypassed while EXT is on.";
        if (feedForward)
            return "SC HPF, Feedforward. Removes bass from the sidechain before it triggers compression, for clean low-end preservation. The mode most engineers expect from a modern SC filter.";
        return "SC HPF, in the feedback loop. The filter breathes with the compressor's own action - a more integrated, self-modulating character on sustained material. T318 flavor.";
    }
    if (paramID == ids::sidechainMode)
        return "Click to switch between FF (feedforward) and FB (in-loop). Mode is remembered. The two can sit several dB apart when you drive hard, so re-match level before judging.";
    // This ID is no tree parameter, so its value above is the fallback 0. The text is the same for
    // every speed and does not need it.
    if (paramID == ids::vuSpeedControl)
        return "Sets how fast the VU needle moves: quicker to catch transients, slower for an easier average read. Meter only; it doesn't touch the sound.";
    if (paramID == ids::ratio)
    {
        // The steps follow ratioNames(): 0 Limit, 1 10:1, 2 5:1, 3 3:1, 4 2:1, 5 Linear. Each test
        // takes what the earlier ones left over, so they must stay in ascending order. Step 3, for
        // example, fails the first two tests and stops at the third.
        const auto step = nearest (value);
        if (step <= 0)
            return "Limit. The hardest hold: tight peak control and a dense, in-your-face front end.";
        if (step <= 2)
            return "5:1 / 10:1. Firmer grab with obvious weight.";
        if (step <= 4)
            return "2:1 / 3:1. Gentle, musical leveling that keeps dynamics breathing.";
        return "Linear. No compression, just the unit's tone and color. A pure character pass.";
    }
    if (paramID == ids::dryMix)
        return "Blends dry input back in; the readout is percent dry, so 0% D is fully processed. Raise it for parallel compression: dry transients up front, wet body underneath.";
    // The feedback text needs both an internal key and FB mode. An external key counts like
    // feedforward here, since the FF/FB tap is bypassed while EXT is on.
    if (paramID == ids::output)
        return externalKey || feedForward
                   ? "Level and color, not compression. The FF detector never sees Output, so gain reduction stays put; the output transformer still colors as you push it."
                   : "More than a level knob: in FB it feeds the detector, so turning it up drives compression and color together. Use Trim Out when you only want clean level.";
    if (paramID == ids::heft)
        return value > 0.5f ? "Heft. Adds low-mid weight and body. Reach for it when a track needs more heft down low."
                            : "Norm. Neutral low end.";
    if (paramID == ids::threshold)
        return "How hard you drive the unit into compression, like an input-drive control. More pushes harder into gain reduction and brings up color; ease off for a lighter touch.";
    if (paramID == ids::link)
        return "How much left and right share compression. 100% locks the stereo image solid; lower lets each side breathe on its own. Blend to taste for wide material.";
    if (paramID == ids::stockDrive)
        return value > 0.5f ? "Drive. Brings the unit's own color forward at any setting, even light or Linear."
                            : "Stock. The straight Q7Z2: clean and true, color coming up only as you push compression hard.";
    if (paramID == ids::driveAmount)
        return "How much color Drive adds: higher is thicker and grittier. Only active in DRIVE, and level stays matched as you turn it, so it's a safe A/B against STOCK.";
    if (paramID == ids::trimIn)
        return "How hard the signal hits the unit, not just a trim. If a hot source changes character on the way in, lower Trim In first, then compress. It lands any track in the sweet spot.";
    if (paramID == ids::trimOut)
        return "Clean output level, after everything. The one truly transparent gain: use it to match levels against bypass without touching the character.";
    // The names from here on are the helpKeys entries. They are plain character pointers, but
    // comparing them with a juce::String compares the characters, not the addresses.
    if (paramID == helpKeys::preset)
    {
        // A note saved with the preset takes precedence over the general hint. A stored value that
        // is missing reads as "-1", so that text is filtered out together with an empty note;
        // otherwise the help bar would show a bare -1.
        const auto note = getExtraValue (ids::presetNote, stateTree::extraType).toString();
        if (note.isNotEmpty() && note != "-1")
            return note;
        return "Shows the loaded preset. Click to open the browser; the arrows step through presets in the current folder.";
    }
    if (paramID == helpKeys::compareSlots)
        return "Two scratch slots for the whole plugin state. Flip between them to compare two setups on the same track.";
    if (paramID == helpKeys::compareCopy)
        return "Copies the current settings onto the other slot, so you can branch a variation from where you are.";
    // Mode 2 is the PEAK face and any other number gets the VU text. The mode is an atomic member
    // of the processor and not a tree parameter, so it is read directly.
    if (paramID == helpKeys::meter)
        return ioMeterMode.load() == 2
                   ? "Peak dBFS face. The red dot marks the T318 sweet spot at -12 dBFS. Click the meter to switch RMS/PEAK."
                   : "Simpson VU face: a -18 reading sits at 0 VU, so staged material rides high and leans on +3 by design. Click the meter to switch RMS/PEAK.";
    if (paramID == helpKeys::menu)
        return "Settings: About, Manuals (quick guide and user guides), Labels on/off for the knob read-outs, "
               "Tooltip on/off for this help bar, Open Preset Folder, and Set Default Size for new instances.";
    // An unknown name gives an empty string, which the editor can show as a blank help bar.
    return {};
}
} // namespace t318
