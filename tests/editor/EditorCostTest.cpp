// What the open editor costs: CPU over 20 s idle and with music through the processor, and the memory it
// adds. Runs only when T318_EDITOR_COST is set (make editor-cost); prints the figures, asserts nothing.
#include "EditorHarness.h"
#include "editor/PluginEditor.h"
#include "processor/ParameterIDs.h"
#include "support/Processors.h"

#include <atomic>
#include <fstream>
#include <sys/resource.h>
#include <thread>

using namespace editortest;

namespace
{
// RUSAGE_SELF adds up all threads of the process, so the audio thread started by Playing is
// counted along with the message loop.
double cpuSeconds()
{
    rusage usage {};
    getrusage (RUSAGE_SELF, &usage);
    return (double) usage.ru_utime.tv_sec + (double) usage.ru_stime.tv_sec + 1e-6 * (double) (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
}

// Reads the first word of each line until it meets the resident-size key, whose value is in KiB.
// Returns 0 when the file cannot be opened or lacks the key.
long residentKiB()
{
    std::ifstream status ("/proc/self/status");
    std::string key;
    long value = 0;
    while (status >> key)
    {
        if (key == "VmRSS:")
        {
            status >> value;
            return value;
        }
        // Drops the rest of the line so that the next extraction starts at a key and not at a
        // value.
        status.ignore (1 << 16, '\n');
    }
    return 0;
}

/** Percent of one core this process used while the message loop ran for the given seconds. */
double measure (int seconds)
{
    const auto startCpu = cpuSeconds();
    const auto startWall = juce::Time::getMillisecondCounterHiRes();
    pump (seconds * 1000);
    // Divides by the time that really passed, since the loop can overrun the request. One CPU
    // second over 20 s gives 5 %; several busy threads can exceed 100 %.
    return 100.0 * (cpuSeconds() - startCpu) / ((juce::Time::getMillisecondCounterHiRes() - startWall) / 1000.0);
}

// Feeds the processor from its own thread for as long as the object lives, so a scope marks the
// stretch with music. The processor is held by reference and must outlive it.
struct Playing
{
    explicit Playing (juce::AudioProcessor& p) : processor (p)
    {
        // Started in the constructor body, when the members, including the running flag declared
        // before the thread, are already initialised.
        thread = std::thread ([this]
                              {
                                  juce::AudioBuffer<float> block (4, 441);
                                  juce::MidiBuffer midi;
                                  juce::Random noise (3);
                                  juce::int64 n = 0;
                                  while (running)
                                  {
                                      for (int i = 0; i < 441; ++i, ++n)
                                      {
                                          // A 55 Hz tone swells every half second: the envelope
                                          // falls from 1.5 on the beat to about 0.55, so the peak
                                          // stays near 0.6 plus at most 0.05 of noise.
                                          const double t = (double) n / 44100.0, beat = std::fmod (t, 0.5);
                                          const auto v = (float) (0.4 * std::sin (6.2831853 * 55.0 * t) * (0.5 + std::exp (-beat * 6.0))
                                                                  + 0.1 * (noise.nextFloat() - 0.5f));
                                          block.setSample (0, i, v);
                                          block.setSample (1, i, v);
                                      }
                                      processor.processBlock (block, midi);
                                      juce::Thread::sleep (10);
                                  }
                              });
    }
    ~Playing()
    {
        // The flag must be cleared before join(), or the loop would never end and join() would
        // wait forever.
        running = false;
        thread.join();
    }
    juce::AudioProcessor& processor;
    std::atomic<bool> running { true };
    std::thread thread;
};
} // namespace

TEST (EditorCost, CpuAndMemory)
{
    if (juce::SystemStats::getEnvironmentVariable ("T318_EDITOR_COST", {}).isEmpty())
        GTEST_SKIP() << "set T318_EDITOR_COST=1 (make editor-cost)";

    const int seconds = juce::SystemStats::getEnvironmentVariable ("T318_EDITOR_COST_SECONDS", "20").getIntValue();
    for (int width : { 765, 1148 })
    {
        auto processor = support::prepared (44100.0, 441);
        support::set (*processor, t318::ids::threshold, 5.0f);
        processor->getEditorFace().setStoredValue (t318::ids::windowWidth, width);
        processor->getEditorFace().setStoredValue (t318::ids::windowHeight, 0);

        // The baseline is taken before the editor exists and subtracted from the later run with
        // music: 3 % alone and 5 % together charge 2 % to the editor.
        double audioOnly = 0.0;
        {
            Playing music (*processor);
            audioOnly = measure (seconds);
        }

        // Read after the first run with music, so memory the processor first touches while playing
        // is not charged to the editor.
        const auto before = residentKiB();
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor->createEditorIfNeeded());
        editor->setTopLeftPosition (0, 0);
        editor->addToDesktop (0);
        editor->setVisible (true);
        // Gives the window a second to paint, so that what the first paints allocate is included
        // in the figure.
        pump (1000);
        const auto added = residentKiB() - before;

        const auto idle = measure (seconds);
        double withMusic = 0.0;
        {
            // The inner scope joins the audio thread before the editor is taken down.
            Playing music (*processor);
            withMusic = measure (seconds);
        }
        std::printf ("editor %d x %d: idle %.2f %% of a core; music: processor alone %.2f %%, with the editor %.2f %%, "
                     "so the editor %.2f %%; memory added %ld KiB\n",
                     editor->getWidth(), editor->getHeight(), idle, audioOnly, withMusic, withMusic - audioOnly, added);
        editor->removeFromDesktop();
        // The editor refers to its processor, so it is destroyed here, before the processor goes
        // at the end of the iteration.
        editor.reset();
    }
}
