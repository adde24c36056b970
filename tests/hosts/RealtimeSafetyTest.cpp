// Steady-state processing through the built VST3 and LV2 makes no heap allocation inside the plug-in,
// wrapper included, on the host's audio thread.
#include "hosts/HostedPlugins.h"
#include "hosts/PluginAllocationCounter.h"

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
    path runs with the key; OS is left out: an oversampling change posts the latency update through
    JUCE's message queue, whose array may grow. */
std::vector<juce::AudioProcessorParameter*> automated (juce::AudioPluginInstance& plugin)
{
    std::vector<juce::AudioProcessorParameter*> result;
    for (auto* p : plugin.getParameters())
        if (p->isAutomatable() && ! juce::StringArray { "OS", "Bypass", "SC Ext", "Gain Reduction" }.contains (p->getName (64)))
            result.push_back (p);
    return result;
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

    std::thread audio ([&]
    {
        juce::Random random (blockSize);
        const auto processBlocks = [&] (int count, bool automate)
        {
            for (int b = 0; b < count; ++b)
            {
                for (int ch = 0; ch < channels; ++ch)
                    for (int i = 0; i < blockSize; ++i)
                        buffer.setSample (ch, i, static_cast<Sample> (0.5f * random.nextFloat() - 0.25f));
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
        EXPECT_GT (creation.pluginAllocations, 100u);   // the processor, its parameters and state tree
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
        EXPECT_EQ (plugin->supportsDoublePrecisionProcessing(), f.vst3);   // JUCE's LV2 host runs floats only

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
                EXPECT_EQ (counted.steady.pluginAllocations, 0u)
                    << "held parameters, " << counted.blocks << " blocks; the host allocated " << counted.steady.hostAllocations
                    << "; the plug-in's first:\n" << counted.steadyFirst;
                EXPECT_EQ (counted.automated.pluginAllocations, 0u)
                    << "automated, " << counted.blocks << " blocks; the host allocated " << counted.automated.hostAllocations
                    << "; the plug-in's first:\n" << counter.firstAllocation (true);
                EXPECT_EQ (externalKey->getValue(), 1.0f);   // the key path ran throughout
            }
        }
    }
}
