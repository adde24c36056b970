#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

namespace t318::render
{
/** Writes the output beside its final name, block by block, and moves it into place only when complete;
    a failed render leaves no file, and a file already under the name stays untouched. */
class OutputFile
{
public:
    /** Opens the temporary file and its writer; throws RenderError (badOutput) when it cannot. */
    OutputFile (const juce::File& target, juce::AudioFormat& format, double sampleRate, int numChannels, int bits);

    /** Channels 0 to numChannels - 1 of block, from start. Throws RenderError (badOutput) when writing fails. */
    template <typename Sample>
    void write (const juce::AudioBuffer<Sample>& block, int start, int numSamples)
    {
        while (numSamples > 0)
        {
            const int n = juce::jmin (numSamples, pendingSamples - numPending);
            for (int ch = 0; ch < pending.getNumChannels(); ++ch)
                for (int i = 0; i < n; ++i)
                    pending.setSample (ch, numPending + i, (float) block.getSample (ch, start + i));
            numPending += n;
            start += n;
            numSamples -= n;
            if (numPending == pendingSamples)
                flush();
        }
    }

    /** Finishes the file and moves it into place. */
    void commit();

private:
    void flush();

    static constexpr int pendingSamples = 16384;
    juce::File finalFile;
    juce::TemporaryFile temporary; // deleted on failure, so no half-written file remains
    std::unique_ptr<juce::AudioFormatWriter> writer;
    juce::AudioBuffer<float> pending;
    int numPending = 0;
};
} // namespace t318::render
