// Fuzz target: the renderer's check of an input file and its reader, on a real file.
// Input: the file's bytes.
#include "FuzzSupport.h"

#include "Renderer.h"
#include "SignalSource.h"

namespace
{
using namespace t318::fuzz;
namespace render = t318::render;
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& environment = Environment::get();
    const auto file = environment.home().getChildFile ("input.wav");
    {
        juce::FileOutputStream out (file); // in place: a fresh file and a rename for each input cost milliseconds
        require (out.openedOk() && out.setPosition (0) && out.truncate().wasOk() && (size == 0 || out.write (data, size)),
                 "cannot write " + file.getFullPathName());
    }

    try
    {
        // What the check accepts, the reader reads whole, as the header said, within the file.
        render::FileSource source (file, "input");
        const auto& facts = source.getFacts();
        require (facts.numChannels >= 1 && facts.numChannels <= 2, "accepted with " + juce::String (facts.numChannels) + " channels");
        require (facts.sampleRate >= render::minSampleRate && facts.sampleRate <= render::maxSampleRate,
                 "accepted at " + juce::String (facts.sampleRate) + " Hz");
        require (facts.lengthInSamples > 0, "accepted without samples");
        if (facts.formatName != "FLAC")
            require (facts.lengthInSamples * facts.numChannels * (facts.bitsPerSample / 8) <= (juce::int64) size,
                     "accepted " + juce::String (facts.lengthInSamples) + " samples that a " + juce::String ((juce::int64) size)
                         + "-byte file cannot hold");

        juce::AudioBuffer<float> block (2, 4096);
        for (juce::int64 done = 0; done < source.getLengthInSamples();)
        {
            const int n = (int) juce::jmin ((juce::int64) block.getNumSamples(), source.getLengthInSamples() - done);
            source.readNext (block, n);
            done += n;
        }
    }
    catch (const render::RenderError& e)
    {
        const juce::String message (e.what());
        require (e.status == render::ExitStatus::badInput, "refused with exit status " + juce::String ((int) e.status) + ": " + message);
        require (message.startsWith ("cannot read input file " + file.getFullPathName() + ": ") && ! message.containsAnyOf ("\r\n"),
                 "a refusal that is not one line naming the file: " + message);
    }

    Environment::pumpMessagesNowAndThen();
    return 0;
}
