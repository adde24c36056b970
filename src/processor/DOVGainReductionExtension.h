#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace t318
{
/** Host gain-reduction reporting through the VST3 client extensions. */
class DOVGainReductionExtension : public juce::VST3ClientExtensions
{
public:
    bool getPluginHasMainInput() const override { return true; }

    float getReportedGainReduction() const noexcept { return reportedGainReduction.load(); }
    void setReportedGainReduction (float db) noexcept { reportedGainReduction.store (db); }

private:
    std::atomic<float> reportedGainReduction { 0.0f };
};
} // namespace t318
