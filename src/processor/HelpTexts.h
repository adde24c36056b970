#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <vector>

namespace t318
{
/** Names of the editor's help-bar entries that are not parameters. */
namespace helpKeys
{
inline constexpr const char* preset = "tt_preset";
inline constexpr const char* compareSlots = "tt_ab";
inline constexpr const char* compareCopy = "tt_abcopy";
inline constexpr const char* meter = "tt_meter";
inline constexpr const char* menu = "tt_menu";
} // namespace helpKeys

/** The help bar's texts: one row per control, its texts in the order its chooser indexes them. */
namespace helpTexts
{
/** How a row picks one of its texts from the current settings. */
enum class Chooser
{
    only,           // one text
    onOff,          // 0 off, 1 on (value above 0.5)
    step,           // the rounded value, clamped to the row's texts
    sidechainTap,   // 0 external key, 1 internal feedforward, 2 internal feedback
    outputDetector, // 0 the detector does not hear Output (external key or feedforward), 1 it does
    meterFace,      // 0 VU, 1 PEAK
};

struct Row
{
    const char* name;
    Chooser chooser;
    std::array<const char*, 6> texts; // unused slots are nullptr
};

/** What the choosers look at. */
struct Settings
{
    float value = 0.0f; // the row's own parameter, in plain units
    bool externalKey = false;
    bool feedForward = true;
    int meterMode = 1; // 1 VU, 2 PEAK
};

/** Every row; names are parameter IDs or helpKeys. */
const std::vector<Row>& rows();

/** The row named exactly so, or nullptr. */
const Row* find (const juce::String& name) noexcept;

/** Which of the row's texts the settings select. */
int choose (const Row& row, const Settings& settings) noexcept;

/** The text for a name under the settings; empty for names without a row. */
juce::String textFor (const juce::String& name, const Settings& settings);
} // namespace helpTexts
} // namespace t318
