// What the open editor costs: CPU over 20 s idle and with music through the processor, and the memory it
// adds. Runs only when T318_EDITOR_COST is set (make editor-cost); prints the figures, asserts nothing.
// The figures are the process's CPU outside the audio thread, so the DSP's own cost (and its noise on a
// shared machine) stays out of them. The message loop blocks between events as a host's does: JUCE's
// runDispatchLoopUntil polls every millisecond on Linux, which costs more than the editor itself.
#include "EditorHarness.h"
#include "editor/PluginEditor.h"
#include "processor/ParameterIDs.h"
#include "support/PacedAudio.h"
#include "support/Processors.h"

#include <atomic>
#include <fstream>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <thread>
#include <time.h>
#include <unistd.h>

namespace juce
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages); // JUCE's Linux event loop
}

namespace
{
double processCpuSeconds()
{
    rusage usage {};
    getrusage (RUSAGE_SELF, &usage);
    return (double) usage.ru_utime.tv_sec + (double) usage.ru_stime.tv_sec
           + 1e-6 * (double) (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
}

double threadCpuSeconds (std::thread& thread)
{
    clockid_t clock {};
    timespec t {};
    if (pthread_getcpuclockid (thread.native_handle(), &clock) != 0 || clock_gettime (clock, &t) != 0)
        return 0.0;
    return (double) t.tv_sec + 1e-9 * (double) t.tv_nsec;
}

/** Voluntary context switches of every thread of the process but one: how often the threads woke up. */
long wakeUps (pid_t except)
{
    long total = 0;
    for (const auto& task : juce::File ("/proc/self/task").findChildFiles (juce::File::findDirectories, false))
    {
        if (task.getFileName().getIntValue() == (int) except)
            continue;
        juce::StringArray lines;
        lines.addLines (task.getChildFile ("status").loadFileAsString());
        for (const auto& line : lines)
            if (line.startsWith ("voluntary_ctxt_switches:"))
                total += line.fromFirstOccurrenceOf (":", false, false).trim().getLargeIntValue();
    }
    return total;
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

/** Runs the message loop as a host does: asleep in poll() until an event or a timer is due. */
void runLikeAHost (int milliseconds)
{
    bool done = false;
    juce::Timer::callAfterDelay (milliseconds, [&done] { done = true; });
    while (! done)
        juce::dispatchNextMessageOnSystemQueue (false);
}

/** A bass line with a pulse and some noise, processed in real time on its own thread. */
struct Playing : support::PacedAudio
{
    explicit Playing (juce::AudioProcessor& p)
        : PacedAudio (p, 441, everyChannel (2, [noise = std::make_shared<juce::Random> (3)] (juce::int64 n) {
                          const double t = (double) n / 44100.0, beat = std::fmod (t, 0.5);
                          return (float) (0.4 * std::sin (6.2831853 * 55.0 * t) * (0.5 + std::exp (-beat * 6.0))
                                          + 0.1 * (noise->nextFloat() - 0.5f));
                      }))
    {
    }
};

struct Usage
{
    double cpuPercent = 0.0; /**< of one core, outside the audio thread */
    double wakeUpsPerSecond = 0.0;
};

/** What the process used outside the audio thread while the message loop ran, with music through the
    processor when it is given. */
Usage measure (int seconds, juce::AudioProcessor* musicThrough = nullptr)
{
    std::unique_ptr<Playing> music (musicThrough != nullptr ? new Playing (*musicThrough) : nullptr);
    const auto audioThread = music != nullptr ? (pid_t) music->threadId.load() : (pid_t) 0;
    const auto audioCpu = [&] { return music != nullptr ? threadCpuSeconds (music->thread) : 0.0; };
    const auto startCpu = processCpuSeconds() - audioCpu();
    const auto startWakeUps = wakeUps (audioThread);
    const auto startWall = juce::Time::getMillisecondCounterHiRes();
    runLikeAHost (seconds * 1000);
    const auto used = processCpuSeconds() - audioCpu() - startCpu;
    const auto wall = (juce::Time::getMillisecondCounterHiRes() - startWall) / 1000.0;
    return { 100.0 * used / wall, (double) (wakeUps (audioThread) - startWakeUps) / wall };
}

std::unique_ptr<t318::PluginProcessor> compressing()
{
    auto processor = support::prepared (44100.0, 441);
    support::set (*processor, t318::ids::threshold, 5.0f);
    return processor;
}

struct Cost
{
    Usage idle, music;
    long addedKiB = 0;
    juce::Point<int> size;
};

Cost measureEditor (t318::PluginProcessor& processor, const std::function<juce::AudioProcessorEditor*()>& open, int seconds)
{
    Cost cost;
    const auto before = residentKiB();
    std::unique_ptr<juce::AudioProcessorEditor> editor (open());
    editor->setTopLeftPosition (0, 0);
    editor->addToDesktop (0);
    editor->setVisible (true);
    runLikeAHost (1000);
    cost.addedKiB = residentKiB() - before;
    cost.size = { editor->getWidth(), editor->getHeight() };
    cost.idle = measure (seconds);
    cost.music = measure (seconds, &processor);
    editor->removeFromDesktop();
    return cost;
}
} // namespace

TEST (EditorCost, CpuAndMemory)
{
    if (juce::SystemStats::getEnvironmentVariable ("T318_EDITOR_COST", {}).isEmpty())
        GTEST_SKIP() << "set T318_EDITOR_COST=1 (make editor-cost)";

    const int seconds = juce::SystemStats::getEnvironmentVariable ("T318_EDITOR_COST_SECONDS", "20").getIntValue();
    Usage processorIdle, processorMusic;
    {
        auto processor = compressing();
        processorIdle = measure (seconds);
        processorMusic = measure (seconds, processor.get());
    }
    std::printf ("processor without an editor, outside its audio thread: idle %.2f %% of a core (%.0f wake-ups/s), "
                 "with music %.2f %% (%.0f wake-ups/s)\n",
                 processorIdle.cpuPercent, processorIdle.wakeUpsPerSecond, processorMusic.cpuPercent, processorMusic.wakeUpsPerSecond);

    const auto report = [&] (const char* what, const Cost& c) {
        std::printf ("%s %d x %d adds: idle %.2f %% of a core (%+.0f wake-ups/s), with music %.2f %% (%+.0f wake-ups/s); memory %ld KiB\n",
                     what, c.size.x, c.size.y, c.idle.cpuPercent - processorIdle.cpuPercent,
                     c.idle.wakeUpsPerSecond - processorIdle.wakeUpsPerSecond, c.music.cpuPercent - processorMusic.cpuPercent,
                     c.music.wakeUpsPerSecond - processorMusic.wakeUpsPerSecond, c.addedKiB);
        std::fflush (stdout);
    };

    const auto display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    for (int width : { 765, 1148, 1530 })
    {
        if (width > 0.9 * display.getWidth())
        {
            std::printf ("editor %d wide: skipped, the display (%d x %d) is too small\n", width, display.getWidth(), display.getHeight());
            continue;
        }
        auto processor = compressing();
        processor->getEditorFace().setStoredValue (t318::ids::windowWidth, width);
        processor->getEditorFace().setStoredValue (t318::ids::windowHeight, 0);
        report ("the editor", measureEditor (
                                  *processor, [&] { return processor->createEditorIfNeeded(); }, seconds));
    }

    // For scale: what any JUCE window costs on Linux (its peer repaints on a vertical-blank timer), and
    // JUCE's generic editor on the same processor.
    struct EmptyEditor : juce::AudioProcessorEditor
    {
        explicit EmptyEditor (juce::AudioProcessor& p) : AudioProcessorEditor (p) { setSize (765, 562); }
        void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }
    };
    {
        auto processor = compressing();
        report ("an empty JUCE window", measureEditor (
                                            *processor, [&] { return new EmptyEditor (*processor); }, seconds));
    }
    {
        auto processor = compressing();
        report ("JUCE's generic editor", measureEditor (
                                             *processor,
                                             [&] {
                                                 auto* generic = new juce::GenericAudioProcessorEditor (*processor);
                                                 generic->setSize (765, 562);
                                                 return generic;
                                             },
                                             seconds));
    }
}

// How long opening the editor takes (to the end of its first paint): the first time in the process, again
// right after closing it, as a host's window is closed and opened again, and once more after half a minute.
TEST (EditorCost, OpenAndReopen)
{
    if (juce::SystemStats::getEnvironmentVariable ("T318_EDITOR_COST", {}).isEmpty())
        GTEST_SKIP() << "set T318_EDITOR_COST=1 (make editor-cost)";

    auto processor = compressing();
    const auto openAndClose = [&] {
        const auto start = juce::Time::getMillisecondCounterHiRes();
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor->createEditorIfNeeded());
        editor->setTopLeftPosition (0, 0);
        editor->addToDesktop (0);
        editor->setVisible (true);
        editor->createComponentSnapshot (editor->getLocalBounds());
        const auto ms = juce::Time::getMillisecondCounterHiRes() - start;
        runLikeAHost (500);
        editor->removeFromDesktop();
        return ms;
    };
    const auto first = openAndClose();
    runLikeAHost (1000);
    const auto again = openAndClose();
    runLikeAHost (35000);
    const auto later = openAndClose();
    std::printf ("opening the editor 765 x 562: first %.0f ms, 1 s after closing it %.0f ms, 35 s after %.0f ms\n", first, again, later);
}
