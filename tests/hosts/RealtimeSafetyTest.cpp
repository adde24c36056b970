// Steady-state processing through the built VST3 and LV2 makes no heap allocation inside the plug-in,
// wrapper included, on the host's audio thread.
#include "hosts/HostedPlugins.h"
#include "hosts/PluginAllocationCounter.h"
#include "support/MessageLoop.h"

#include <functional>

#include <thread>

namespace
{
struct Format
{
    bool vst3;
    const char* name;
};

const Format formats[] = { { true, "VST3" }, { false, "LV2" } };

juce::File binaryOf (bool vst3) { return hosts::PluginAllocationCounter::binaryInBundle (vst3 ? hosts::vst3Bundle() : hosts::lv2Bundle()); }

/** The parameters automated while counting. Bypass and SC Ext stay put so that the whole processing
    path runs with the key. */
std::vector<juce::AudioProcessorParameter*> automated (juce::AudioPluginInstance& plugin)
{
    std::vector<juce::AudioProcessorParameter*> result;
    for (auto* p : plugin.getParameters())
        if (p->isAutomatable() && ! juce::StringArray { "Bypass", "SC Ext", "Gain Reduction" }.contains (p->getName (64)))
            result.push_back (p);
    return result;
}

/** Fills every channel with noise at -12 dBFS peak, as a fresh block from the host. */
template <typename Sample>
void fillWithNoise (juce::AudioBuffer<Sample>& buffer, juce::Random& random)
{
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (ch, i, static_cast<Sample> (0.5f * random.nextFloat() - 0.25f));
}

/** Runs blocks of noise on an audio thread of its own, setting the parameter to the next of the given
    values before each block, and counts the plug-in's allocations and locks after a warm-up cycle. */
hosts::SideCounts countWhileStepping (juce::AudioPluginInstance& plugin, juce::AudioProcessorParameter& parameter,
                                      const std::vector<float>& values, int blockSize, int cycles)
{
    const int channels = juce::jmax (plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels());
    juce::AudioBuffer<float> buffer (channels, blockSize);
    juce::MidiBuffer midi;
    hosts::PluginAllocationCounter counter (binaryOf (plugin.getPluginDescription().pluginFormatName == "VST3"));
    hosts::SideCounts counts;
    std::thread audio ([&] {
        juce::Random random (blockSize);
        const auto run = [&] (int rounds) {
            for (int r = 0; r < rounds; ++r)
                for (const float value : values)
                {
                    fillWithNoise (buffer, random);
                    parameter.setValue (value);
                    plugin.processBlock (buffer, midi);
                }
        };
        run (1);
        counter.start();
        run (cycles);
        counts = counter.stop();
    });
    audio.join();
    return counts;
}

struct Counted
{
    hosts::SideCounts steady, automated;
    juce::String steadyFirst; /**< the plug-in's first allocation with held parameters */
    int blocks = 0;
};

/** Processes noise on both buses on an audio thread of its own: a warm-up, then two counted runs, one
    with the parameters held and one that automates a parameter per block, the first automation this
    thread sees. */
template <typename Sample>
Counted countWhileProcessing (juce::AudioPluginInstance& plugin, hosts::PluginAllocationCounter& counter, int blockSize)
{
    const int channels = juce::jmax (plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels());
    juce::AudioBuffer<Sample> buffer (channels, blockSize);
    juce::MidiBuffer midi;
    const auto parameters = automated (plugin);
    const int warmUpBlocks = juce::jmax (8, 4096 / blockSize);
    Counted counted;
    counted.blocks = juce::jmax (32, 8192 / blockSize);

    std::thread audio ([&] {
        juce::Random random (blockSize);
        const auto processBlocks = [&] (int count, bool automate) {
            for (int b = 0; b < count; ++b)
            {
                fillWithNoise (buffer, random);
                if (automate)
                    parameters[(size_t) b % parameters.size()]->setValue (random.nextFloat());
                plugin.processBlock (buffer, midi);
            }
        };
        processBlocks (warmUpBlocks, false);
        counter.start();
        processBlocks (counted.blocks, false);
        counted.steady = counter.stop();
        if (counted.steady.pluginAllocations > 0)
            counted.steadyFirst = counter.firstAllocation (true);
        counter.start();
        processBlocks (counted.blocks, true);
        counted.automated = counter.stop();
    });
    audio.join();
    return counted;
}
} // namespace

TEST (RealtimeSafety, CounterTellsThePluginFromTheHost)
{
    if (! hosts::PluginAllocationCounter::isAvailable())
        GTEST_SKIP() << "the sanitizer's runtime owns malloc in this build";
    for (const auto& f : formats)
    {
        SCOPED_TRACE (f.name);
        hosts::PluginAllocationCounter counter (binaryOf (f.vst3));

        counter.start();
        auto plugin = hosts::load (f.vst3);
        const auto creation = counter.stop();
        ASSERT_NE (plugin, nullptr);
        EXPECT_GT (creation.pluginAllocations, 100u); // the processor, its parameters and state tree
        EXPECT_GT (creation.hostAllocations, 0u);

        juce::MemoryBlock state;
        counter.start();
        plugin->getStateInformation (state);
        const auto saving = counter.stop();
        EXPECT_GT (saving.pluginAllocations, 0u);

        counter.start();
        const juce::String hostWork = juce::String::repeatedString ("host", 64);
        const auto hostOnly = counter.stop();
        EXPECT_EQ (hostOnly.pluginAllocations, 0u);
        EXPECT_GE (hostOnly.hostAllocations, 1u) << hostWork.length();
    }
}

TEST (RealtimeSafety, SteadyProcessingAllocatesNothingInThePlugin)
{
    if (! hosts::PluginAllocationCounter::isAvailable())
        GTEST_SKIP() << "the sanitizer's runtime owns malloc in this build";
    for (const auto& f : formats)
    {
        SCOPED_TRACE (f.name);
        auto plugin = hosts::load (f.vst3);
        ASSERT_NE (plugin, nullptr);
        plugin->enableAllBuses();
        ASSERT_EQ (plugin->getBusCount (true), 2);
        ASSERT_TRUE (plugin->getBus (true, 1)->isEnabled());
        auto* externalKey = hosts::find (*plugin, "SC Ext");
        ASSERT_NE (externalKey, nullptr);
        externalKey->setValueNotifyingHost (1.0f);
        EXPECT_EQ (plugin->supportsDoublePrecisionProcessing(), f.vst3); // JUCE's LV2 host runs floats only

        for (const bool doublePrecision : { false, true })
        {
            if (doublePrecision && ! plugin->supportsDoublePrecisionProcessing())
                continue;
            for (const int blockSize : { 1, 64, 512, 479 })
            {
                SCOPED_TRACE (testing::Message() << (doublePrecision ? "double" : "float") << ", block " << blockSize);
                plugin->releaseResources();
                plugin->setProcessingPrecision (doublePrecision ? juce::AudioProcessor::doublePrecision
                                                                : juce::AudioProcessor::singlePrecision);
                plugin->prepareToPlay (48000.0, blockSize);

                hosts::PluginAllocationCounter counter (binaryOf (f.vst3));
                const auto counted = doublePrecision ? countWhileProcessing<double> (*plugin, counter, blockSize)
                                                     : countWhileProcessing<float> (*plugin, counter, blockSize);
                // JUCE's LV2 host may grow its own message buffer now and then: that is the host's side.
                EXPECT_EQ (counted.steady.pluginAllocations, 0u) << "held parameters, " << counted.blocks << " blocks; the host allocated "
                                                                 << counted.steady.hostAllocations << "; the plug-in's first:\n"
                                                                 << counted.steadyFirst;
                EXPECT_EQ (counted.automated.pluginAllocations, 0u) << "automated, " << counted.blocks << " blocks; the host allocated "
                                                                    << counted.automated.hostAllocations << "; the plug-in's first:\n"
                                                                    << counter.firstAllocation (true);
                EXPECT_EQ (externalKey->getValue(), 1.0f); // the key path ran throughout
            }
        }
    }
}

TEST (RealtimeSafety, OversamplingChangesNeitherAllocateNorLock)
{
    // An oversampling change reaches the host as a new latency; nothing of that may happen on the audio
    // thread. JUCE's parameter listeners take a lock for any parameter change, so an OS change may take
    // as many locks as a change of a parameter without side effects (Ratio), not one per change more.
    if (! hosts::PluginAllocationCounter::isAvailable())
        GTEST_SKIP() << "the sanitizer's runtime owns malloc in this build";
    for (const auto& f : formats)
    {
        SCOPED_TRACE (f.name);
        auto plugin = hosts::load (f.vst3);
        ASSERT_NE (plugin, nullptr);
        plugin->enableAllBuses();
        auto* oversampling = hosts::find (*plugin, "OS");
        auto* ratio = hosts::find (*plugin, "Ratio");
        ASSERT_NE (oversampling, nullptr);
        ASSERT_NE (ratio, nullptr);
        const std::vector<float> osCycle { 1.0f / 3.0f, 2.0f / 3.0f, 1.0f, 0.0f }, ratioCycle { 0.0f, 0.2f, 0.4f, 0.6f };

        for (const int blockSize : { 1, 64, 512 })
        {
            SCOPED_TRACE (testing::Message() << "block " << blockSize);
            plugin->releaseResources();
            plugin->prepareToPlay (48000.0, blockSize);
            const auto os = countWhileStepping (*plugin, *oversampling, osCycle, blockSize, 4);
            const auto reference = countWhileStepping (*plugin, *ratio, ratioCycle, blockSize, 4);
            EXPECT_EQ (os.pluginAllocations, 0u);
            // A lock per mode change would add 16 here; one of slack for a lazily taken one seen once in a run.
            EXPECT_LE (os.pluginLocks, reference.pluginLocks + 1);
        }
        if (! f.vst3)
            continue; // JUCE's LV2 host does not pass a latency change on to its instance

        // The latency timer tells the host on the message thread.
        const auto latencyBecomes = [&] (float value, const std::function<bool (int)>& expected) {
            oversampling->setValue (value);
            hosts::runOneBlock (*plugin);
            return support::runUntil ([&] { return expected (plugin->getLatencySamples()); }) >= 0.0;
        };
        EXPECT_TRUE (latencyBecomes (1.0f, [] (int latency) { return latency > 65; })) << plugin->getLatencySamples();
        EXPECT_TRUE (latencyBecomes (0.0f, [] (int latency) { return latency == 65; })) << plugin->getLatencySamples();
    }
}
