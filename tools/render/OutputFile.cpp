/*
 * Buffers the rendered samples and writes them through a JUCE writer to a temporary file, which
 * commit moves over the target. Each failure is thrown as a RenderError with badOutput. Without a
 * commit the target is never replaced.
 */
#include "OutputFile.h"

#include "Renderer.h"

namespace t318::render
{
namespace
{
[[noreturn]] void refuse (const juce::String& message) { throw RenderError (message.toStdString(), ExitStatus::badOutput); }
} // namespace

OutputFile::OutputFile (const juce::File& target, juce::AudioFormat& format, double sampleRate, int numChannels, int bits)
    : finalFile (target),
      temporary (target, juce::TemporaryFile::useHiddenFile),
      pending (numChannels, pendingSamples)
{
    auto stream = temporary.getFile().createOutputStream();
    if (stream == nullptr)
        refuse ("cannot write output file: " + finalFile.getFullPathName());
    // The writer takes the stream only on success; after a null result the unique_ptr still frees
    // it.
    writer.reset (format.createWriterFor (stream.get(), sampleRate, (unsigned int) numChannels, bits, {}, 0));
    if (writer == nullptr)
        refuse ("cannot create a " + juce::String (bits) + "-bit " + format.getFormatName() + " writer at " + juce::String (sampleRate)
                + " Hz");
    stream.release(); // the writer owns the stream now
}

void OutputFile::commit()
{
    flush();
    // Deleting the writer completes the header and closes the file, which must happen before the
    // move.
    writer.reset();
    if (! temporary.overwriteTargetFileWithTemporary())
        refuse ("cannot move the finished output into place: " + finalFile.getFullPathName());
}

void OutputFile::flush()
{
    if (numPending > 0 && ! writer->writeFromAudioSampleBuffer (pending, 0, numPending))
        refuse ("writing the output failed (is the disk full?): " + finalFile.getFullPathName());
    numPending = 0;
}
} // namespace t318::render
