#pragma once

// Shared by the fuzz targets: a private HOME, JUCE's message manager once per process, and the
// invariants every restored processor must meet.
#include "processor/PluginProcessor.h"
#include "support/Processors.h"

#include <juce_events/juce_events.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace t318::fuzz
{
/** Ends the run: libFuzzer records a crash with the input, the smoke driver a failed test. */
[[noreturn]] inline void fail (const juce::String& what)
{
    std::fprintf (stderr, "fuzz invariant broken: %s\n", what.toRawUTF8());
    std::abort();
}

inline void require (bool condition, const juce::String& what)
{
    if (! condition)
        fail (what);
}

/** HOME points at a fresh temporary folder before JUCE resolves any path, and JUCE runs, once per process.
    JUCE and the targets' fixtures are never destroyed: static destructors run in an order that could
    take JUCE's own statics away first. The temporary HOME is removed at exit. */
class Environment
{
public:
    static Environment& get()
    {
        static auto* environment = new Environment();
        return *environment;
    }

    juce::File home() const { return juce::File (homePath()); }

    /** Runs what the message thread has waiting (async calls, timers), so nothing piles up over millions of inputs. */
    static void pumpMessagesNow() { juce::MessageManager::getInstance()->runDispatchLoopUntil (1); }

    /** pumpMessagesNow every few hundred inputs: each pump costs about a millisecond. */
    static void pumpMessagesNowAndThen()
    {
        static int inputs = 0;
        if (++inputs % 256 == 0)
            pumpMessagesNow();
    }

    static void removeHome()
    {
        std::error_code ignored;
        std::filesystem::remove_all (homePath(), ignored);
    }

private:
    Environment()
    {
        char pattern[] = "/tmp/t318-fuzz-home-XXXXXX";
        if (::mkdtemp (pattern) == nullptr)
            fail ("cannot create a temporary HOME");
        std::snprintf (homePath(), pathSize, "%s", pattern);
        ::setenv ("HOME", pattern, 1);
        ::unsetenv ("XDG_CONFIG_HOME");
        ::unsetenv ("XDG_DATA_HOME"); // the trash the targets fill is the temporary HOME's, never the user's
        std::atexit (removeHome);
        juceRuntime = new juce::ScopedJuceInitialiser_GUI();
    }

    juce::ScopedJuceInitialiser_GUI* juceRuntime = nullptr; /**< kept, so leak checks see it reachable */

    static constexpr size_t pathSize = 64;
    static char* homePath()
    {
        static char path[pathSize] = {};
        return path;
    }
};

/** Where the favourites the targets change and the seeds hold live: any absolute path will do for the store. */
inline juce::File favouritesLibrary() { return juce::File ("/home/user/Documents/Corvane Audio/T318 Sable Arc/Presets"); }

/** A copy of the bytes in a buffer of exactly their size, so an over-read still hits the sanitiser's red zone. */
inline juce::MemoryBlock exactCopy (const uint8_t* data, size_t size) { return juce::MemoryBlock (data, size); }

inline juce::MemoryBlock hostState (PluginProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    return block;
}

inline void restore (PluginProcessor& p, const juce::MemoryBlock& block)
{
    p.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
}

/** Every parameter finite and inside its range, and the per-instance values inside theirs. */
inline void checkParameters (PluginProcessor& p, const char* when)
{
    for (auto* base : p.getParameters())
    {
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (base);
        require (parameter != nullptr, juce::String ("a parameter without a range ") + when);
        const auto id = parameter->getParameterID();
        const auto normalised = parameter->getValue();
        require (std::isfinite (normalised) && normalised >= 0.0f && normalised <= 1.0f,
                 id + " normalised " + juce::String (normalised) + " " + when);

        const auto& range = parameter->getNormalisableRange();
        const auto plain = p.getTreeState().getRawParameterValue (id)->load();
        require (std::isfinite (plain) && plain >= range.start && plain <= range.end, id + " = " + juce::String (plain) + " outside "
                                                                                          + juce::String (range.start) + ".."
                                                                                          + juce::String (range.end) + " " + when);
    }
    require (p.getIoMeterMode() == 1 || p.getIoMeterMode() == 2, "meter face " + juce::String (p.getIoMeterMode()) + " " + when);
    require (p.getVuSpeed() >= -100 && p.getVuSpeed() <= 100, "VU speed " + juce::String (p.getVuSpeed()) + " " + when);
}

/** The state the processor saves parses, and restoring it gives back the same settings. */
inline void checkStateRestores (PluginProcessor& p)
{
    const auto saved = hostState (p);
    const auto xml = juce::AudioProcessor::getXmlFromBinary (saved.getData(), static_cast<int> (saved.getSize()));
    require (xml != nullptr && xml->hasTagName ("T318"), "the saved state does not parse as a T318 tree");

    juce::Array<float> before;
    for (auto* parameter : p.getParameters())
        before.add (parameter->getValue());
    const auto face = p.getIoMeterMode(), speed = p.getVuSpeed();
    const auto name = p.getExtraValue ("cv_t318_presetname", "EXTRA").toString();

    restore (p, saved);
    checkParameters (p, "after restoring the saved state");
    for (int i = 0; i < before.size(); ++i)
    {
        const auto* parameter = p.getParameters()[i];
        // One normalised step of float rounding at most: the plain value travels as text.
        require (std::abs (parameter->getValue() - before[i]) <= 1.0e-6f,
                 dynamic_cast<const juce::RangedAudioParameter*> (parameter)->getParameterID() + " changed from " + juce::String (before[i])
                     + " to " + juce::String (parameter->getValue()) + " through save and restore");
    }
    require (p.getIoMeterMode() == face && p.getVuSpeed() == speed, "the meter face or VU speed changed through save and restore");
    require (p.getExtraValue ("cv_t318_presetname", "EXTRA").toString() == name, "the preset name changed through save and restore");
}
} // namespace t318::fuzz
