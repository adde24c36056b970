#pragma once

#include <cstddef>
#include <iterator>

/** Every host parameter, once, in host order. Each layer expands the columns it owns:
    - the engine: the enumerator, the default and the route (SubProcessor.cpp, which alone compiles the
      route's code; `perBlock` settings are read from their copies once per block instead);
    - the processor: the ID (ParameterIDs.h), the host name, the shape and the value texts, a function of
      processor/ParameterTexts.h (ParameterLayout.cpp).
    Roles: `setting` reaches the engine and marks the loaded preset modified; `hostBypass` reaches the
    engine but is no edit of the preset; `action` reaches nothing (the info dump); `hostMeter` is the host's
    gain-reduction read-out, which exists only under wrappers that show one and reaches nothing.
    IDs are never renamed: states and presets carry them. */
// clang-format off
#define T318_PARAMETERS(X) \
    /* enumerator       ID                            host name        shape                         default  value texts          role        route */ \
    X (infoDump,        "cv_t318_infodump_b",         "Dump Info",     toggle,                       0.0f,    blank,               action,     perBlock) \
    X (bypass,          "cv_t318_bypass_b",           "Bypass",        toggle,                       0.0f,    onOff,               hostBypass, perBlock) \
    X (polarityFlip,    "cv_t318_pflip_b",            "Phase Flip",    toggle,                       0.0f,    onOff,               setting,    perBlock) \
    X (noise,           "cv_t318_noise_s",            "Noise",         range (0.0f, 2.0f, 1.0f),     0.0f,    noiseNames,          setting, \
       [] (SubProcessor& e, float v) { e.core.settings().hissMode.set (juce::jlimit (0, 2, nearestInt (v))); }) \
    X (heft,            "cv_t318_alt_s",              "Alt Drv",       toggle,                       0.0f,    onOff,               setting, \
       [] (SubProcessor& e, float v) { e.heftStage.setHeft (v > 0.5f); }) \
    X (air,             "cv_t318_air_b",              "Mod",           toggle,                       0.0f,    onOff,               setting, \
       [] (SubProcessor& e, float v) { e.inputStage.setAir (v > 0.5f); }) \
    X (oversampling,    "cv_t318_os_s",               "OS",            range (0.0f, 3.0f, 1.0f),     0.0f,    oversamplingNames,   setting, \
       [] (SubProcessor& e, float v) { e.requestedMode = juce::jlimit (0, 3, nearestInt (v)); e.modeChangePending = true; }) \
    X (dryMix,          "cv_t318_mix_s",              "Mix",           range (0.0f, 100.0f, 1.0f),   0.0f,    percentDry,          setting, \
       [] (SubProcessor& e, float v) { e.mixStage.setWetProportion (juce::jlimit (0.0, 1.0, 1.0 - v / 100.0)); }) \
    X (output,          "cv_t318_out_s",              "Output",        range (-12.0f, 8.0f, 2.0f),   0.0f,    decibels,            setting, \
       [] (SubProcessor& e, float v) { e.core.settings().outputDb.set (v); }) \
    X (programWindow,   "cv_t318_pwin_s",             "Pro Win",       range (0.0f, 5.0f, 1.0f),     0.0f,    programWindowNames,  setting, \
       [] (SubProcessor& e, float v) { e.core.settings().memoryIndex.set (juce::jlimit (0, 5, nearestInt (v))); }) \
    X (release,         "cv_t318_rls_s",              "Release",       range (40.0f, 400.0f, 0.1f),  40.0f,   milliseconds,        setting, \
       [] (SubProcessor& e, float v) { e.core.settings().recoveryMs.set (v); }) \
    X (ratio,           "cv_t318_ratio_s",            "Ratio",         range (0.0f, 5.0f, 1.0f),     5.0f,    ratioNames,          setting, \
       [] (SubProcessor& e, float v) { e.core.settings().ratioIndex.set (juce::jlimit (0, 5, nearestInt (v))); }) \
    X (threshold,       "cv_t318_vth_s",              "Vth",           range (-25.0f, 10.0f, 5.0f),  10.0f,   twoDecimals,         setting, \
       [] (SubProcessor& e, float v) { e.core.settings().thresholdDb.set (v); }) \
    X (sidechainHpf,    "cv_t318_sc_s",               "SC",            range (0.0f, 200.0f, 1.0f),   0.0f,    plain,               setting, \
       [] (SubProcessor& e, float v) { e.core.settings().scHpfHz.set (v); }) \
    X (sidechainMode,   "cv_t318_scmode_s",           "SC Mode",       range (0.0f, 1.0f, 1.0f),     1.0f,    feedForwardOrBack,   setting, \
       [] (SubProcessor& e, float v) { e.core.settings().feedback.set (nearestInt (v) > 0); }) \
    X (sidechainExternal, "cv_t318_scext_b",          "SC Ext",        range (0.0f, 1.0f, 1.0f),     0.0f,    internalOrExternal,  setting,    perBlock) \
    X (link,            "cv_t318_link_s",             "Link",          range (0.0f, 100.0f, 0.1f),   100.0f,  oneDecimalPercent,   setting, \
       [] (SubProcessor& e, float v) { e.core.settings().link.set (juce::jlimit (0.0, 1.0, v / 100.0)); }) \
    X (driveAmount,     "cv_t318_drvamt_s",           "Drive Amt",     range (0.0f, 100.0f, 0.01f),  0.0f,    plainPercent,        setting, \
       [] (SubProcessor& e, float v) { e.core.settings().driveAmount.set (juce::jlimit (0.0, 1.0, (double) v / 100.0)); }) \
    X (stockDrive,      "cv_t318_stckdrv_s",          "Stock&Drive",   range (0.0f, 1.0f, 1.0f),     0.0f,    stockOrDrive,        setting, \
       [] (SubProcessor& e, float v) { e.core.settings().drive.set (v > 0.5f); }) \
    X (trimIn,          "cv_t318_inout_s",            "Trim In",       range (-24.0f, 12.0f, 0.01f, 1.7f), 0.0f, decibels,         setting, \
       [] (SubProcessor& e, float v) { e.trimIn.setTargetGain (trimGain (v)); }) \
    X (trimOut,         "cv_t318_trimout_s",          "Trim Out",      range (-24.0f, 12.0f, 0.01f, 1.7f), 0.0f, decibels,         setting, \
       [] (SubProcessor& e, float v) { e.trimOut.setTargetGain (trimGain (v)); }) \
    X (match,           "cv_t318_match_b",            "Match",         toggle,                       0.0f,    onOff,               setting,    perBlock) \
    X (gainMatchMode,   "cv_t318_gmmode_b",           "GM Mode",       toggle,                       1.0f,    transientOrSustained, setting,   perBlock) \
    X (gainReduction,   "cv_t318_gainreduction_val",  "Gain Reduction", range (0.0f, 1.0f, 0.001f),  0.0f,    plain,               hostMeter,  perBlock) \

// clang-format on

namespace t318
{
/** Every host parameter, in host order. The engine keeps one atomic copy of each. */
enum class Param : int
{
#define T318_PARAMETER_ENUMERATOR(name, ...) name,
    T318_PARAMETERS (T318_PARAMETER_ENUMERATOR)
#undef T318_PARAMETER_ENUMERATOR
        count
};

constexpr int numParams = static_cast<int> (Param::count);

namespace parameters
{
/** A switch (a bool parameter) or a float range with JUCE's step and skew. */
struct Shape
{
    bool isToggle;
    float min, max, step, skew;
};

constexpr Shape toggle { true, 0.0f, 1.0f, 1.0f, 1.0f };
constexpr Shape range (float min, float max, float step, float skew = 1.0f) { return { false, min, max, step, skew }; }

enum class Role
{
    setting,
    hostBypass,
    action,
    hostMeter
};

struct Spec
{
    Param param;
    const char* id;
    const char* name;
    Shape shape;
    float defaultValue;
    Role role;

    constexpr bool reachesEngine() const noexcept { return role == Role::setting || role == Role::hostBypass; }
    constexpr bool marksPresetModified() const noexcept { return role == Role::setting; }
};

inline constexpr Spec specs[] = {
#define T318_PARAMETER_SPEC(name, id, hostName, shape, defaultValue, textsOfValue, role, route) \
    { Param::name, id, hostName, shape, defaultValue, Role::role },
    T318_PARAMETERS (T318_PARAMETER_SPEC)
#undef T318_PARAMETER_SPEC
};
static_assert (std::size (specs) == static_cast<std::size_t> (numParams));

constexpr const Spec& specOf (Param p) noexcept { return specs[static_cast<std::size_t> (p)]; }
} // namespace parameters

/** Construction values of the engine copies; the parameters take their defaults from these. */
constexpr float defaultValueOf (Param p) noexcept { return parameters::specOf (p).defaultValue; }
} // namespace t318
