#pragma once

#include "engine/EngineParameters.h"
#include "processor/BusViews.h"
#include "processor/DOVGainReductionExtension.h"
#include "processor/EditorFace.h"
#include "processor/Version.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <memory>
#include <type_traits>

namespace t318
{
class LevelMetering;
class SubProcessor;

/** The object the host talks to: parameters, buses and host answers here (PluginProcessor.cpp); the state,
    compare slots and stored values in PluginState.cpp; the timers in ProcessorTimers.cpp; the host's
    gain-reduction meter in GainReductionReporting.cpp. */
class PluginProcessor : public juce::AudioProcessor,
                        public juce::AudioProcessorValueTreeState::Listener,
                        public juce::MultiTimer,
                        public juce::VST3ClientExtensions
{
public:
    /** Runs at the end of construction; the preset layer passes the one that installs the Default preset. */
    using ConstructionHook = void (*) (PluginProcessor&);

    explicit PluginProcessor (ConstructionHook onConstructed = nullptr);
    ~PluginProcessor() override;

    // Processor timer IDs (ProcessorTimers.cpp).
    enum TimerId
    {
        redDotTimer = 0,
        meterTimer = 4,
        latencyTimer = 7,
        gainReductionTimer = 13
    };

    //==============================================================================
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override {}
    // The LV2 shell runs these without JUCE's callback lock (cmake/PatchJuce.cmake), so
    // suspendProcessing() would not wait there for a block in progress: nothing here calls it.
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    void processBlock (juce::AudioBuffer<double>&, juce::MidiBuffer&) override;
    void processBlockBypassed (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    void processBlockBypassed (juce::AudioBuffer<double>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    //==============================================================================
    const juce::String getName() const override { return "T318 Sable Arc"; }
    bool supportsDoublePrecisionProcessing() const override { return true; }
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    bool supportsMPE() const override { return false; }
    bool isMidiEffect() const override { return false; }
    juce::AudioProcessorParameter* getBypassParameter() const override;

    bool hasEditor() const override { return true; }
    juce::AudioProcessorEditor* createEditor() override;

    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override;
    void changeProgramName (int, const juce::String&) override {}

    /** The host gain-reduction extension. JUCE 7's VST3 wrapper finds extensions on the processor
        itself, so the processor forwards the extension calls to it. */
    juce::VST3ClientExtensions* getVST3ClientExtensions() noexcept { return &gainReductionExtension; }
    int32_t queryIEditController (const Steinberg::TUID iid, void** obj) override
    {
        return gainReductionExtension.queryIEditController (iid, obj);
    }
    int32_t queryIAudioProcessor (const Steinberg::TUID iid, void** obj) override
    {
        return gainReductionExtension.queryIAudioProcessor (iid, obj);
    }
    void setIComponentHandler (Steinberg::FUnknown* handler) override { gainReductionExtension.setIComponentHandler (handler); }
    void setIHostApplication (Steinberg::FUnknown* host) override { gainReductionExtension.setIHostApplication (host); }
    bool getPluginHasMainInput() const override { return gainReductionExtension.getPluginHasMainInput(); }

    // State, compare slots and stored values (defined in PluginState.cpp).
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    void getPresetState (juce::MemoryBlock& destData);
    /** Undoable unless told otherwise: values the editor keeps for itself (window size) stay out of the history. */
    void setExtraValue (const juce::var& value, const juce::String& id, const juce::Identifier& type, bool undoable = true);
    juce::var getExtraValue (const juce::String& id, const juce::Identifier& type) const;
    static juce::var readDefaultPresetExtra (const juce::File& presetsFolder, const juce::String& id, const juce::Identifier& type);
    /** The Default preset file readDefaultPresetExtra reads: the root's, else the first below it. */
    static juce::File findDefaultPreset (const juce::File& presetsFolder);
    static constexpr const char* missingDefaultExtra = "InvalidTree"; /**< readDefaultPresetExtra's marker */
    void switchCompareSlot (int n);
    void copyToOtherCompareSlot();
    int getActiveCompareSlot() const noexcept { return abActiveSlot; }

    // The preset-modified red dot: timer 0 turns a parameter change into the marker.
    void startModifiedWatch();
    void stopModifiedWatch();
    bool isRedDotShown() const noexcept { return redDotShown.load(); }
    void setRedDotShown (bool shown) noexcept { redDotShown = shown; }
    bool isPresetModified() const noexcept { return presetModified.load(); }
    void clearPresetModified() noexcept { presetModified = false; }

    // Per-instance values that travel in the host state.
    int getIoMeterMode() const noexcept { return ioMeterMode.load(); }
    void setIoMeterMode (int mode) noexcept { ioMeterMode = mode == 2 ? 2 : 1; }
    int getVuSpeed() const noexcept { return vuSpeed.load(); }
    void setVuSpeed (int speed) noexcept { vuSpeed = juce::jlimit (-100, 100, speed); }

    /** The host-meter timer's tick: reports the deepest gain reduction since the last tick to the host. */
    void reportGainReductionToHost();

    /** The rest of that tick for given peak registers (negative dB); the timer passes the taken ones. */
    void reportGainReduction (float left, float right);

    /** The normalised value of the gain-reduction parameter for a reduction in dB (>= 0). */
    static float gainReductionParameterValue (float reductionDb, bool vst3) noexcept;

    /** The help-bar text for a control name under the current settings; the loaded preset's note, when it has
        one, stands in for the preset bar's own text. Empty for names without one. */
    juce::String getTooltipForParamID (const juce::String& paramID) const;

    //==============================================================================
    void parameterChanged (const juce::String& parameterID, float newValue) override;
    void timerCallback (int timerID) override;

    /** Latency of the active oversampling chains, in samples. */
    int computeLatencySamples() const noexcept;

    juce::AudioProcessorValueTreeState& getTreeState() noexcept { return treeState; }
    SubProcessor& getEngine() noexcept { return *engine; }
    LevelMetering& getMeters() noexcept;
    const juce::StringArray& getParameterIDs() const noexcept { return parameterIDs; }
    const juce::String& getWrapperTypeName() const noexcept { return wrapperTypeName; }
    const juce::String& getSystemDescription() const noexcept { return systemDescription; }
    const juce::File& getPresetsFolder() const noexcept { return presetsFolder; }
    juce::UndoManager& getUndoManager() noexcept { return undoManager; }

    static constexpr const char* versionString = t318::versionString;

    /** Any thread. The version the last restored state or preset was saved with (its `cv_t318_version`),
        empty when it named none. */
    juce::String getSavedWithVersion() const;

    /** What the editor may see and do of this processor. */
    EditorFace& getEditorFace() noexcept { return editorFace; }

private:
    static BusesProperties makeBuses();

    void reportLatencyIfChanged();
    /** The timers that run from construction (latency) and from the first prepareToPlay on (meters, host meter). */
    void startLatencyWatch();
    void startPlaybackTimers();
    void stopAllTimers();
    /** The meter timer's tick: the meters fall by the time it stands for. */
    void advanceMeters() noexcept;
    /** The red-dot timer's tick: an edit since the last tick marks the preset modified. */
    void showModifiedIfEdited();
    /** Hands a parameter value to the engine; false for values the engine does not take. */
    bool pushToEngine (Param p, float value) noexcept;
    template <typename Sample>
    void processAnyPrecision (juce::AudioBuffer<Sample>& buffer);
    template <typename Sample>
    void processBypassedAnyPrecision (juce::AudioBuffer<Sample>& buffer);
    template <typename Sample>
    BusViews<Sample>& busViews() noexcept
    {
        if constexpr (std::is_same_v<Sample, float>)
            return floatBusViews;
        else
            return doubleBusViews;
    }

    //==============================================================================
    // Members in construction order. The engine lives behind a pointer so that this header, which the
    // presets and the editor include, does not bring in the engine's stages.
    std::unique_ptr<SubProcessor> engine;
    DOVGainReductionExtension gainReductionExtension;
    juce::File presetsFolder;
    juce::MemoryBlock abSlots[2];
    int abActiveSlot = 0;
    std::atomic<bool> presetModified { false }, redDotShown { false };
    std::atomic<bool> modifiedWatchRunning { false };
    juce::UndoManager undoManager;
    juce::StringArray parameterIDs;
    juce::String wrapperTypeName;
    juce::AudioProcessorValueTreeState treeState;
    juce::AudioProcessorParameter* bypassParameter = nullptr; // wrappers ask for it every block
    juce::String systemDescription;
    std::atomic<int> ioMeterMode { 1 }, vuSpeed { 0 };
    juce::String savedWithVersion; // hosts may restore a state on any thread
    juce::SpinLock savedWithVersionLock;

    // Kept for the editor, which comes and goes (EditorFace).
    friend class EditorFace;
    std::atomic<bool> stateChanged { false };
    std::array<std::atomic<int>, (size_t) numParams> knobEnable {};
    EditorFace editorFace { *this };

    // Plug-in wrappers may run our message thread beside the host's: the latency is reported from both.
    juce::CriticalSection latencyReportLock;

    // Audio thread.
    BusViews<float> floatBusViews;
    BusViews<double> doubleBusViews;
    int maximumBlockSize = 512;
    int mainChannels = 2;

    // Written by prepareToPlay (whatever thread the host calls it on), read by the meter timer.
    std::atomic<double> currentSampleRate { 44100.0 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginProcessor)
};
} // namespace t318
