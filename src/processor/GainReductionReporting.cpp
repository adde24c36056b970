#include "processor/PluginProcessor.h"

#include "engine/SubProcessor.h"

#include "processor/ParameterIDs.h"

#include <cmath>

namespace t318
{
namespace
{
constexpr float maximumReportedDb = 35.0f;
}

void PluginProcessor::reportGainReductionToHost()
{
    // Taking the registers also clears them, so nothing between two ticks is lost or counted twice.
    float left = 0.0f, right = 0.0f;
    engine->takeGainReductionB (left, right);
    reportGainReduction (left, right);
}

void PluginProcessor::reportGainReduction (float left, float right)
{
    const auto depth = [] (float gainDb) { return std::isnan (gainDb) ? 0.0f : -gainDb; };
    float reductionDb = juce::jmin (juce::jmax (depth (left), depth (right), 0.0f), maximumReportedDb);

    if (engine->copies().get (Param::bypass) > 0.5f)
        reductionDb = 0.0f;

    gainReductionExtension.setReportedGainReduction (reductionDb);

    // Stored, not sent as an edit: a host takes an edit for a change of its project (Ardour marks the
    // session modified at every tick). The VST3 wrapper sends the meter from process() as an output
    // parameter change, as hosts expect of a read-only parameter.
    if (auto* parameter = treeState.getParameter (ids::gainReduction))
        parameter->setValue (gainReductionParameterValue (reductionDb, wrapperTypeName.equalsIgnoreCase ("VST3")));
}

float PluginProcessor::gainReductionParameterValue (float reductionDb, bool vst3) noexcept
{
    const float g = juce::jlimit (0.0f, maximumReportedDb, reductionDb);
    if (vst3)
        return juce::jlimit (0.0f, 1.0f, 1.0f - std::pow (10.0f, -g / 20.0f)); // share of the level removed
    return std::pow (juce::jmin (g / maximumReportedDb, 1.0f), 0.43f);
}
} // namespace t318
