#pragma once

#include "engine/ParameterTable.h"

#include <juce_core/juce_core.h>

/** Identifiers of every parameter and stored value. Never renamed: states and presets carry them. */
namespace t318::ids
{
// The parameters' IDs, named after their Param.
#define T318_PARAMETER_ID(name, id, ...) inline const juce::String name { id };
T318_PARAMETERS (T318_PARAMETER_ID)
#undef T318_PARAMETER_ID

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
