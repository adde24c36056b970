/*
 * Opens an audio file by checking its header first and then creating a JUCE reader that must agree
 * with it, after which successive reads hand out consecutive blocks.
 */
#include "SignalSource.h"

#include "Renderer.h"

namespace t318::render
{
FileSource::FileSource (const juce::File& f, const juce::String& r) : file (f), role (r), facts (checkAudioFile (f, r))
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    // The last argument makes the buffer own the released file stream; 1 << 16 gives it 65536
    // bytes.
    reader.reset (
        formats.createReaderFor (std::make_unique<juce::BufferedInputStream> (file.createInputStream().release(), 1 << 16, true)));
    if (reader == nullptr)
        refuse ("the audio reader does not take it");
    // The getters report the header's counts while readNext uses the reader, so the two must
    // match.
    if ((int) reader->numChannels != facts.numChannels || reader->lengthInSamples != facts.lengthInSamples)
        refuse ("the audio reader finds " + juce::String ((int) reader->numChannels) + " channels of "
                + juce::String (reader->lengthInSamples) + " samples where its header says " + juce::String (facts.numChannels) + " of "
                + juce::String (facts.lengthInSamples));
}

void FileSource::readNext (juce::AudioBuffer<float>& dest, int numSamples)
{
    if (! reader->read (&dest, 0, numSamples, position, true, true))
        refuse ("reading its samples failed at sample " + juce::String (position));
    // Moves on only after a successful read: two blocks of 512 leave it at 1024.
    position += numSamples;
}

void FileSource::refuse (const juce::String& problem) const
{
    throw RenderError (("cannot read " + role + " file " + file.getFullPathName() + ": " + problem).toStdString(), ExitStatus::badInput);
}
} // namespace t318::render
