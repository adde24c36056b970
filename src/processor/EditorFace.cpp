/*
 * Forwards the editor's requests to the processor, its parameter tree and its engine, keeping no
 * state of its own beyond the processor reference. Most calls are plain pass-throughs; the meter
 * and gain-reduction takes empty the registers they read. Committing the gain match is the one
 * sequence whose steps depend on each other: offset, clamp, engine request, then parameter.
 */
#include "processor/EditorFace.h"

#include "engine/SubProcessor.h"
#include "engine/dsp/Conversions.h"
#include "processor/ParameterIDs.h"
#include "processor/PluginProcessor.h"
#include "processor/StateTree.h"

namespace t318
{
EditorFace::MeterReadings EditorFace::takeMeterReadings() noexcept
{
    auto& meters = processor.getMeters();
    // The switch arrives as a float, so 0.5 separates off from on. Only the two RMS takes need to
    // know about it.
    const bool bypassed = processor.getEngine().copies().get (Param::bypass) > 0.5f;
    return { meters.getInputPeak(), meters.getOutputPeak(), meters.takeInputRms (bypassed), meters.takeOutputRms (bypassed) };
}

std::pair<float, float> EditorFace::takeGainReduction() noexcept
{
    float left = 0.0f, right = 0.0f;
    processor.getEngine().takeGainReductionA (left, right);
    return { left, right };
}

float EditorFace::getMatchOffsetDb() const noexcept { return processor.getEngine().getGainMatch().getMatchOffsetDb(); }
float EditorFace::getMatchWetLevelDb() const noexcept { return processor.getEngine().getGainMatch().getMatchWetLevelDb(); }

// With Trim Out at -2 dB and an offset of 3 dB, the new value is 1 dB and 3 is returned. If the
// range ended at 12, a trim of 10 with an offset of 5 would stop at 12 and return 2.
float EditorFace::commitMatchToTrimOut()
{
    JUCE_ASSERT_MESSAGE_THREAD
    auto* trimOut = processor.getTreeState().getParameter (ids::trimOut);
    if (trimOut == nullptr)
        return 0.0f;
    const auto& range = trimOut->getNormalisableRange();
    const float before = trimOut->convertFrom0to1 (trimOut->getValue());
    // Clamped first, then snapped to the parameter's step, so the returned difference is what was
    // really applied and may differ from the offset.
    const float after = range.snapToLegalValue (juce::jlimit (range.start, range.end, before + getMatchOffsetDb()));

    // Requested before the parameter moves: once the new value is set, the audio thread may read
    // it, and it should find the commit already waiting. The engine takes a linear gain, not dB.
    processor.getEngine().getGainMatch().requestCommit (dsp::dbToGain (after));
    // The gesture brackets the change so that the host sees one complete edit.
    trimOut->beginChangeGesture();
    trimOut->setValueNotifyingHost (trimOut->convertTo0to1 (after));
    trimOut->endChangeGesture();
    return after - before;
}

void EditorFace::raiseStateChanged() noexcept { processor.stateChanged = true; }
// Reading and clearing are one step, so a raise from another thread cannot fall between them and
// get lost.
bool EditorFace::takeStateChanged() noexcept { return processor.stateChanged.exchange (false); }
void EditorFace::notifyHostOfStateChange()
{
    processor.updateHostDisplay (juce::AudioProcessorListener::ChangeDetails().withNonParameterStateChanged (true));
}

int EditorFace::getKnobEnable (Param p) const noexcept
{
    // The index is clamped to the table, so an out-of-range Param reads the first or last entry
    // instead of memory outside it.
    return processor.knobEnable[(size_t) juce::jlimit (0, numParams - 1, static_cast<int> (p))].load();
}

void EditorFace::setKnobEnable (Param p, int state) noexcept
{
    processor.knobEnable[(size_t) juce::jlimit (0, numParams - 1, static_cast<int> (p))] = state;
}

juce::String EditorFace::getSavedWithVersion() const { return processor.getSavedWithVersion(); }
int EditorFace::getMainChannelCount() const noexcept { return processor.getMainBusNumInputChannels(); }
int EditorFace::getIoMeterMode() const noexcept { return processor.getIoMeterMode(); }
void EditorFace::setIoMeterMode (int mode) noexcept { processor.setIoMeterMode (mode); }
int EditorFace::getVuSpeed() const noexcept { return processor.getVuSpeed(); }
void EditorFace::setVuSpeed (int speed) noexcept { processor.setVuSpeed (speed); }
juce::String EditorFace::getHelpText (const juce::String& name) const { return processor.getTooltipForParamID (name); }
juce::String EditorFace::getStoredValue (const juce::String& id) const
{
    return processor.getExtraValue (id, stateTree::extraType).toString();
}
void EditorFace::setStoredValue (const juce::String& id, const juce::var& value)
{
    processor.setExtraValue (value, id, stateTree::extraType, false);
}
float EditorFace::getTrimInDb() const noexcept { return processor.getEngine().copies().get (Param::trimIn); }
int EditorFace::getActiveCompareSlot() const noexcept { return processor.getActiveCompareSlot(); }
void EditorFace::switchCompareSlot (int slot) { processor.switchCompareSlot (slot); }
void EditorFace::copyToOtherCompareSlot() { processor.copyToOtherCompareSlot(); }
int EditorFace::getParameterIndex (const juce::String& id) const
{
    // The ID must be in the processor's own list before the tree is asked; an empty ID, an
    // unlisted one and one without a parameter give -1 alike.
    if (id.isEmpty() || ! processor.getParameterIDs().contains (id))
        return -1;
    auto* parameter = processor.getTreeState().getParameter (id);
    return parameter != nullptr ? parameter->getParameterIndex() : -1;
}
juce::File EditorFace::getPresetsFolder() const { return processor.getPresetsFolder(); }
juce::String EditorFace::getWrapperTypeName() const { return processor.getWrapperTypeName(); }
juce::String EditorFace::getSystemDescription() const { return processor.getSystemDescription(); }
juce::AudioProcessorValueTreeState& EditorFace::getParameters() noexcept { return processor.getTreeState(); }
juce::UndoManager& EditorFace::getUndoManager() noexcept { return processor.getUndoManager(); }
} // namespace t318
