#pragma once

#include "engine/ParameterTable.h"
#include "processor/HelpTexts.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <utility>

namespace t318
{
class PluginProcessor;

/** All the editor may see and do of its processor; the processor never calls back into the editor.
    Each entry says on which thread it may be called. Readings of the engine are lock-free atomics that the
    audio thread publishes, so reading them never holds the audio thread up. */
class EditorFace
{
public:
    explicit EditorFace (PluginProcessor& owner) noexcept : processor (owner) {}

    /** Message thread (the meters' timer). Needle-meter readings in dB. Peaks are read as they are; the RMS
        maxima are consumed, so one open editor is their only reader. While bypassed the RMS reads the meter floor. */
    struct MeterReadings
    {
        float inputPeakDb, outputPeakDb, inputRmsDb, outputRmsDb;
    };
    MeterReadings takeMeterReadings() noexcept;

    /** Message thread (the meters' timer). The editor's gain-reduction register, left and right in negative
        dB: the deepest since the last call, consumed (the host-reporting timer reads its own register). */
    std::pair<float, float> takeGainReduction() noexcept;

    /** Any thread. Gain match: the held offset the Match button would apply, and the wet level it measures, dB. */
    float getMatchOffsetDb() const noexcept;
    float getMatchWetLevelDb() const noexcept;

    /** Message thread only. Moves the match offset into Trim Out: Trim Out's new value is clamped to its
        range, the engine takes it over within one block without a level jump, and the parameter (with its
        host notification and undo step) is set together with it. Returns the applied change in dB. */
    float commitMatchToTrimOut();

    /** A non-parameter value of the state changed (labels setting, window size): the editor turns the flag
        into a host notification. Any thread may raise it or take it (an atomic exchange); take clears it. */
    void raiseStateChanged() noexcept;
    bool takeStateChanged() noexcept;

    /** Message thread. Tells the host that the state changed outside the parameters (VST3 marks the project
        dirty, LV2 gets a state change), without touching any parameter. */
    void notifyHostOfStateChange();

    /** Any thread (atomics). The panel's knob-enable table, one integer per parameter (1 enabled); kept by
        the processor so a reopened editor shows the same. */
    int getKnobEnable (Param p) const noexcept;
    void setKnobEnable (Param p, int state) noexcept;

    /** Any thread. The version the last restored state or preset was saved with (empty when it named none);
        the editor's own stamp of the running version when it opens does not change it. */
    juce::String getSavedWithVersion() const;

    /** Message thread. Main-bus channels: 1 draws the mono panel. */
    int getMainChannelCount() const noexcept;

    /** Any thread (atomics). Needle-meter face (1 VU, 2 PEAK) and VU speed (−100..100), kept per instance in
        the state. */
    int getIoMeterMode() const noexcept;
    void setIoMeterMode (int mode) noexcept;
    int getVuSpeed() const noexcept;
    void setVuSpeed (int speed) noexcept;

    /** Message thread. The help-bar text for a parameter ID or a helpKeys name (the tooltip keys, HelpTexts.h);
        empty for unknown names. */
    juce::String getHelpText (const juce::String& name) const;

    /** Message thread. Stored values of the state (EXTRA entries): "-1" when missing. Editor-side values
        (window size, labels) are written outside the undo history. */
    juce::String getStoredValue (const juce::String& id) const;
    void setStoredValue (const juce::String& id, const juce::var& value);

    /** Trim In as the engine has it, dB; the needle meter's arc shows the level after it. Any thread. */
    float getTrimInDb() const noexcept;

    /** Message thread. A/B compare slots. */
    int getActiveCompareSlot() const noexcept;
    void switchCompareSlot (int slot);
    void copyToOtherCompareSlot();

    /** Message thread. The host-facing index of a parameter ID, or -1. */
    int getParameterIndex (const juce::String& id) const;

    /** Message thread. The preset library root and the about box's host strings. */
    juce::File getPresetsFolder() const;
    juce::String getWrapperTypeName() const;
    juce::String getSystemDescription() const;

    /** Message thread. The parameters for the controls' attachments, and the undo history they write. */
    juce::AudioProcessorValueTreeState& getParameters() noexcept;
    juce::UndoManager& getUndoManager() noexcept;

private:
    PluginProcessor& processor;
};
} // namespace t318
