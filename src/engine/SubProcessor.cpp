#include "engine/SubProcessor.h"

namespace t318
{
SubProcessor::SubProcessor() = default;

void SubProcessor::prepare (double, int, int) {}

void SubProcessor::setParameter (Param p, float value) noexcept
{
    parameterCopies[p].exchange (value);
}

void SubProcessor::process (juce::AudioBuffer<double>&, juce::AudioBuffer<double>*) noexcept {}

int SubProcessor::getLatencySamples() const noexcept { return 0; }

void SubProcessor::takeGainReductionA (float& left, float& right) noexcept { left = right = 0.0f; }
void SubProcessor::takeGainReductionB (float& left, float& right) noexcept { left = right = 0.0f; }
} // namespace t318
