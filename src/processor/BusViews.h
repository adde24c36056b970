#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace t318
{
/** The main and sidechain input buses of the host's process buffer, each as a buffer of its own. The
    views are members pointed at the host's channels every block: a juce::AudioBuffer made per block,
    as getBusBuffer makes it, frees its (empty) heap block when it goes, and the audio thread keeps off
    the heap altogether. */
template <typename Sample>
class BusViews
{
public:
    juce::AudioBuffer<Sample>& main (juce::AudioBuffer<Sample>& buffer, const juce::AudioProcessor& processor) noexcept
    {
        return refer (mainView, buffer, processor, 0);
    }

    juce::AudioBuffer<Sample>& sidechain (juce::AudioBuffer<Sample>& buffer, const juce::AudioProcessor& processor) noexcept
    {
        return refer (sidechainView, buffer, processor, 1);
    }

private:
    static juce::AudioBuffer<Sample>& refer (juce::AudioBuffer<Sample>& view, juce::AudioBuffer<Sample>& buffer,
                                             const juce::AudioProcessor& processor, int bus) noexcept
    {
        // A view of fewer than 32 channels keeps its channel pointers inside the object.
        view.setDataToReferTo (buffer.getArrayOfWritePointers() + processor.getChannelIndexInProcessBlockBuffer (true, bus, 0),
                               processor.getChannelCountOfBus (true, bus), buffer.getNumSamples());
        return view;
    }

    juce::AudioBuffer<Sample> mainView, sidechainView;
};
} // namespace t318
