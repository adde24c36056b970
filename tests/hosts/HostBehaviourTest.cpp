// What the strictest plug-in validators do to a plug-in, done to the built VST3 and LV2 through JUCE's
// own hosting. T318_STRESS=1 (make stress) runs twenty times the iterations.
#include "hosts/HostedPlugins.h"
#include "support/MessageLoop.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace
{
struct Format
{
    bool vst3;
    const char* name;
};

const Format formats[] = { { true, "VST3" }, { false, "LV2" } };

int stressFactor() { return juce::SystemStats::getEnvironmentVariable ("T318_STRESS", "0").getIntValue() > 0 ? 20 : 1; }

/** The parameters a host may set: the gain-reduction meter is the plug-in's output. */
std::vector<juce::AudioProcessorParameter*> settable (juce::AudioPluginInstance& plugin)
{
    std::vector<juce::AudioProcessorParameter*> result;
    for (auto* p : plugin.getParameters())
        if (p->getName (64) != "Gain Reduction")
            result.push_back (p);
    return result;
}

/** Processes `total` samples in blocks of at most `block` with the input `fill` writes (silence if it
    writes nothing) and returns the first output channel. A non-finite main output fails the test. */
template <typename Fill>
std::vector<float> process (juce::AudioPluginInstance& plugin, int total, int block, Fill&& fill)
{
    juce::AudioBuffer<float> buffer (juce::jmax (plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels()), block);
    juce::MidiBuffer midi;
    std::vector<float> output;
    output.reserve ((size_t) total);
    for (int done = 0; done < total;)
    {
        const int n = juce::jmin (block, total - done);
        buffer.setSize (buffer.getNumChannels(), n, false, false, true);
        buffer.clear();
        fill (buffer, done);
        plugin.processBlock (buffer, midi);
        for (int ch = 0; ch < plugin.getMainBusNumOutputChannels(); ++ch)
            for (int i = 0; i < n; ++i)
                if (! std::isfinite (buffer.getSample (ch, i)))
                {
                    ADD_FAILURE() << "non-finite output at sample " << done + i << ", channel " << ch;
                    return output;
                }
        for (int i = 0; i < n; ++i)
            output.push_back (buffer.getSample (0, i));
        done += n;
    }
    return output;
}

void processSilence (juce::AudioPluginInstance& plugin, int total, int block)
{
    process (plugin, total, block, [] (juce::AudioBuffer<float>&, int) {});
}

/** Where an impulse comes out with 100 % dry: the dry path is the input delayed by the latency. */
int measuredLatency (juce::AudioPluginInstance& plugin, double rate, int block)
{
    hosts::find (plugin, "Bypass")->setValue (0.0f);
    hosts::find (plugin, "Mix")->setValue (1.0f);
    processSilence (plugin, (int) (0.1 * rate), block); // past the 50 ms blend ramp and the bypass fade

    // Longer than any latency of the plug-in (the host's report may still be the one before).
    const int total = juce::jmax (4096, (int) (0.05 * rate)) + 2 * block;
    const auto output = process (plugin, total, block, [] (juce::AudioBuffer<float>& buffer, int start) {
        if (start == 0)
            buffer.setSample (0, 0, 0.5f);
    });
    for (size_t i = 0; i < output.size(); ++i)
        if (std::abs (output[i]) > 0.25f)
            return (int) i;
    return -1;
}

/** Compares the measured delay with the latency the host reports. The report may lag behind: the plug-in
    posts a change to its message thread, and the host hears of it there (VST3) or from the latency port
    after a run (LV2), so the message loop and a block run in turn until it catches up. */
void expectLatencyAsReported (juce::AudioPluginInstance& plugin, double rate, int block, const char* when)
{
    const int measured = measuredLatency (plugin, rate, block);
    EXPECT_GT (measured, 0) << when;
    const auto caughtUp = support::runUntil ([&] {
        processSilence (plugin, block, block);
        return plugin.getLatencySamples() == measured;
    });
    EXPECT_GE (caughtUp, 0.0) << when << ": measured " << measured << ", the host reports " << plugin.getLatencySamples();
}

/** The plug-in's own parameter values (ID to value text), read from the block inside the host state.
    The host's parameter objects are not compared: they cache what the host last sent, off the
    parameter's grid too, while the plug-in holds the snapped value. */
std::map<juce::String, juce::String> parametersInState (juce::AudioPluginInstance& plugin, bool vst3)
{
    juce::MemoryBlock hostState, block;
    plugin.getStateInformation (hostState);
    if (vst3)
    {
        if (auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize()))
            if (auto* component = xml->getChildByName ("IComponent"))
                block.fromBase64Encoding (component->getAllSubText());
    }
    else
    {
        // JUCE's LV2 plug-ins keep their block, base64-encoded, in the "StateString" property.
        const auto text = hostState.toString();
        const int open = text.indexOfChar (juce::jmax (0, text.indexOf ("StateString")), '"');
        const int close = text.indexOfChar (open + 1, '"');
        if (open >= 0 && close > open)
            block.fromBase64Encoding (text.substring (open + 1, close));
    }

    std::map<juce::String, juce::String> values;
    if (auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize()))
        for (auto* parameter : xml->getChildWithTagNameIterator ("PARAM"))
            values[parameter->getStringAttribute ("id")] = parameter->getStringAttribute ("value");
    return values;
}
} // namespace

TEST (HostBehaviour, OpensAndClosesManyInstances)
{
    for (const auto& f : formats)
    {
        SCOPED_TRACE (f.name);
        juce::Random random (11);
        std::vector<std::unique_ptr<juce::AudioPluginInstance>> open;
        for (int i = 0; i < 8 * stressFactor(); ++i)
        {
            auto plugin = hosts::load (f.vst3);
            ASSERT_NE (plugin, nullptr) << "instance " << i;
            if (random.nextBool())
            {
                plugin->enableAllBuses();
                plugin->prepareToPlay (44100.0, 128);
                processSilence (*plugin, 256, 128);
                plugin->releaseResources();
            }
            open.push_back (std::move (plugin));
            if (open.size() > 3) // closed out of order, with others still open
                open.erase (open.begin() + random.nextInt ((int) open.size()));
        }
    }
}

TEST (HostBehaviour, RandomRatesBlocksAutomationAndStateRoundTrips)
{
    const double rates[] = { 22050.0, 32000.0, 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0 };
    for (const auto& f : formats)
    {
        SCOPED_TRACE (f.name);
        auto plugin = hosts::load (f.vst3);
        ASSERT_NE (plugin, nullptr);
        plugin->enableAllBuses();
        const auto parameters = settable (*plugin);
        juce::Random random (f.vst3 ? 318 : 813);

        for (int step = 0; step < 6 * stressFactor(); ++step)
        {
            const double rate = rates[random.nextInt (juce::numElementsInArray (rates))];
            const int block = random.nextBool() ? 1 + random.nextInt (2048) : 1 << random.nextInt (12);
            SCOPED_TRACE (testing::Message() << "step " << step << ", " << rate << " Hz, block " << block);

            for (auto* p : parameters)
                p->setValue (random.nextFloat());
            plugin->prepareToPlay (rate, block); // again, without releaseResources
            expectLatencyAsReported (*plugin, rate, block, "after prepareToPlay");

            // Blocks of random sizes up to the prepared one, at a random level on both buses, with up to
            // three parameters automated before each.
            const float level = std::pow (10.0f, (float) random.nextInt ({ -60, 7 }) / 20.0f);
            for (int b = 0; b < 24; ++b)
            {
                for (int changes = random.nextInt (4); --changes >= 0;)
                    parameters[(size_t) random.nextInt ((int) parameters.size())]->setValue (random.nextFloat());
                process (*plugin, 1 + random.nextInt (block), block, [&] (juce::AudioBuffer<float>& buffer, int) {
                    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
                        for (int i = 0; i < buffer.getNumSamples(); ++i)
                            buffer.setSample (ch, i, level * (2.0f * random.nextFloat() - 1.0f));
                });
            }
            expectLatencyAsReported (*plugin, rate, block, "after automation");

            // The host state restores every value, into this instance and into a fresh one.
            const auto saved = parametersInState (*plugin, f.vst3);
            EXPECT_GE (saved.size(), parameters.size() - 1); // all but LV2's host-side enable port
            juce::MemoryBlock state;
            plugin->getStateInformation (state);
            plugin->setStateInformation (state.getData(), (int) state.getSize());
            processSilence (*plugin, block, block);
            EXPECT_EQ (parametersInState (*plugin, f.vst3), saved) << "same instance";

            auto fresh = hosts::load (f.vst3, rate, block);
            ASSERT_NE (fresh, nullptr);
            fresh->enableAllBuses();
            fresh->setStateInformation (state.getData(), (int) state.getSize());
            fresh->prepareToPlay (rate, block);
            processSilence (*fresh, block, block);
            EXPECT_EQ (parametersInState (*fresh, f.vst3), saved) << "fresh instance";
        }
    }
}

TEST (HostBehaviour, ParameterTextsRoundTripUnderVst3)
{
    auto plugin = hosts::load (true);
    ASSERT_NE (plugin, nullptr);
    const auto roundTrips = [] (juce::AudioProcessorParameter& p, float value) {
        const auto text = p.getText (value, 128);
        return p.getText (p.getValueForText (text), 128) == text;
    };

    // Stepped (discrete) parameters, every step: each reads back its own text, words included.
    for (auto* p : settable (*plugin))
    {
        const int steps = p->getNumSteps();
        if (! p->isDiscrete() || steps < 2 || steps > 1000)
            continue;
        for (int s = 0; s < steps; ++s)
        {
            const float value = (float) s / (float) (steps - 1);
            EXPECT_TRUE (roundTrips (*p, value)) << p->getName (64) << " \"" << p->getText (value, 128) << "\"";
            if (p->getName (64) != "Dump Info") // blank texts by design
            {
                EXPECT_NEAR (p->getValueForText (p->getText (value, 128)), value, 1e-6f) << p->getName (64);
            }
        }
    }

    // Continuous parameters with numeric texts: the shown precision must match the parameter's grid.
    juce::Random random (7);
    for (const char* name : { "Mix", "Output", "Release", "Vth", "SC", "Link", "Drive Amt", "Trim In", "Trim Out" })
    {
        auto* p = hosts::find (*plugin, name);
        ASSERT_NE (p, nullptr) << name;
        for (int i = 0; i < 200; ++i)
        {
            const float value = i < 2 ? (float) i : random.nextFloat();
            EXPECT_TRUE (roundTrips (*p, value)) << name << " \"" << p->getText (value, 128) << "\"";
        }
    }
}
