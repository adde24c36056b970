/*
 * Holds the ID strings under which the parameter tree, saved states and presets know each value,
 * plus the two functions that map between IDs and Param. The constants before the second group are
 * the parameters listed in the host-order table; the later ones name stored values and a help
 * entry, for which find() returns Param::count.
 */
#pragma once

#include "engine/EngineParameters.h"

#include <juce_core/juce_core.h>

/** Identifiers of every parameter and stored value. Never renamed: states and presets carry them. */
namespace t318::ids
{
inline const juce::String infoDump { "cv_t318_infodump_b" };
inline const juce::String bypass { "cv_t318_bypass_b" };
inline const juce::String polarityFlip { "cv_t318_pflip_b" };
inline const juce::String noise { "cv_t318_noise_s" };
// Constant names and ID texts differ in places, as here and at trimIn. Lookups compare the text,
// so a constant can be renamed freely while its text cannot.
inline const juce::String heft { "cv_t318_alt_s" };
inline const juce::String air { "cv_t318_air_b" };
inline const juce::String oversampling { "cv_t318_os_s" };
inline const juce::String dryMix { "cv_t318_mix_s" };
inline const juce::String output { "cv_t318_out_s" };
inline const juce::String programWindow { "cv_t318_pwin_s" };
inline const juce::String release { "cv_t318_rls_s" };
inline const juce::String ratio { "cv_t318_ratio_s" };
inline const juce::String threshold { "cv_t318_vth_s" };
inline const juce::String sidechainHpf { "cv_t318_sc_s" };
inline const juce::String sidechainMode { "cv_t318_scmode_s" };
inline const juce::String sidechainExternal { "cv_t318_scext_b" };
inline const juce::String link { "cv_t318_link_s" };
inline const juce::String driveAmount { "cv_t318_drvamt_s" };
inline const juce::String stockDrive { "cv_t318_stckdrv_s" };
inline const juce::String trimIn { "cv_t318_inout_s" };
inline const juce::String trimOut { "cv_t318_trimout_s" };
inline const juce::String match { "cv_t318_match_b" };
inline const juce::String gainMatchMode { "cv_t318_gmmode_b" };
// Registered only under wrappers with a host gain-reduction meter, so looking it up in the tree
// can give null.
inline const juce::String gainReduction { "cv_t318_gainreduction_val" };

// Stored values that are not parameters.
inline const juce::String ioMeterModeInst { "cv_t318_iometermode_inst" };
inline const juce::String vuSpeedInst { "cv_t318_vuspeed_inst" };
inline const juce::String presetName { "cv_t318_presetname" };
// Shown as the help text of the preset entry when it holds a note.
inline const juce::String presetNote { "cv_t318_presetnote" };
// Set to 1 by the processor's red-dot timer after an edit made while the modified watch runs.
inline const juce::String redDotState { "cv_t318_reddotstate" };
inline const juce::String version { "cv_t318_version" };
inline const juce::String windowWidth { "cv_t318_wwidth" };
inline const juce::String windowHeight { "cv_t318_wheight" };
inline const juce::String labelsSetting { "cv_t318_glbl_btn" };
inline const juce::String legacyNoise { "cv_t318_noise_b" };
// Has no row in the parameter table; the help texts use it as a lookup name.
inline const juce::String vuSpeedControl { "cv_t318_vuspeed_s" };

/** The ID of a parameter, in host order. */
const juce::String& of (Param p);

/** The parameter of an ID, or Param::count when the ID names none. */
Param find (const juce::String& id) noexcept;
} // namespace t318::ids
