#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// The PreSonus interface needs the VST3 SDK's FUnknown, whose headers do not build warning-free.
JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wzero-as-null-pointer-constant", "-Wnon-virtual-dtor", "-Wshadow", "-Wextra-semi", "-Wcast-align",
                                     "-Wunused-parameter", "-Wsign-conversion")
#include <juce_audio_processors/format_types/pslextensions/ipslgainreduction.h>
#include <pluginterfaces/base/funknown.h>
JUCE_END_IGNORE_WARNINGS_GCC_LIKE

#include <atomic>

namespace t318
{
// FUnknown has no virtual destructor; nobody deletes through it, since release() never deletes.
JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wnon-virtual-dtor")

/** Offers the host the PreSonus gain-reduction interface. Lives exactly as long as its processor,
    so reference counting is a no-op. */
class DOVGainReductionExtension : public juce::VST3ClientExtensions,
                                  public Presonus::IGainReductionInfo
{
public:
    //==============================================================================
    int32_t queryIAudioProcessor (const Steinberg::TUID interfaceId, void** obj) override;
    int32_t queryIEditController (const Steinberg::TUID, void** obj) override;
    void setIComponentHandler (Steinberg::FUnknown*) override {}
    void setIHostApplication (Steinberg::FUnknown*) override {}
    bool getPluginHasMainInput() const override { return true; }

    //==============================================================================
    /** The deepest reduction since the last report, as 0 or negative dB. Any thread. */
    double PLUGIN_API getGainReductionValueInDb() override;

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID interfaceId, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

    //==============================================================================
    float getReportedGainReduction() const noexcept { return reportedGainReduction.load(); }

    /** Written by the processor's reporting timer only (message thread). */
    void setReportedGainReduction (float db) noexcept { reportedGainReduction.store (db); }

private:
    std::atomic<float> reportedGainReduction { 0.0f }; /**< dB of reduction, >= 0 */
};

JUCE_END_IGNORE_WARNINGS_GCC_LIKE
} // namespace t318
