/*
 * Loads the built plug-in in both formats through JUCE's hosting and checks what a host sees of
 * it: parameter names and default texts, delay against reported latency, finite output and
 * restored state. Every test but the last walks the table of formats and works on new instances.
 * Where audio is measured, the order is to enable the buses, prepare, process, and only then read
 * the latency, because an LV2 host learns it from a run. The last test loads nothing and reads the
 * symbol tables of the two binaries on disk.
 */
#include "hosts/HostedPlugins.h"

#include <cmath>

namespace
{
// The flag picks the build to load and the texts to expect from it; the name labels failures in
// the trace.
struct Format
{
    bool vst3;
    int expectedParameters;
    const char* name;
};

// JUCE's LV2 host lists the 23 parameters by symbol, plus the host's own enable port (named Bypass).
const Format formats[] = { { true, 24, "VST3" }, { false, 24, "LV2" } };

// The order counts: VST3 names are compared index by index, and the LV2 check takes the first 23,
// so Gain Reduction has to stay last.
const char* const namesInHostOrder[] = { "Dump Info",   "Bypass",  "Phase Flip", "Noise",   "Alt Drv", "Mod",
                                         "OS",          "Mix",     "Output",     "Pro Win", "Release", "Ratio",
                                         "Vth",         "SC",      "SC Mode",    "SC Ext",  "Link",    "Drive Amt",
                                         "Stock&Drive", "Trim In", "Trim Out",   "Match",   "GM Mode", "Gain Reduction" };

/** Processes noise with host bypass engaged and returns the delay at which the output matches the input. */
int measuredBypassDelay (juce::AudioPluginInstance& plugin, int block)
{
    // processBlock works in place, so the buffer needs the larger of the two channel totals, which
    // can exceed the main bus.
    const int channels = juce::jmax (plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels());
    const int mainChannels = plugin.getMainBusNumOutputChannels();
    const int total = 48000;
    // The fixed seed repeats the same noise on each run. Noise matches itself only at the true
    // delay, while a steady tone would also match one period later.
    juce::Random random (3);
    juce::AudioBuffer<float> input (mainChannels, total), output (mainChannels, total);
    for (int ch = 0; ch < mainChannels; ++ch)
        for (int i = 0; i < total; ++i)
            input.setSample (ch, i, random.nextFloat() - 0.5f);

    juce::AudioBuffer<float> buffer (channels, block);
    juce::MidiBuffer midi;
    for (int start = 0; start < total; start += block)
    {
        const int n = std::min (block, total - start);
        // The last block may be short: with blocks of 512, 93 of them cover 47616 samples and 384
        // remain. The final argument lets the buffer shrink and grow without a new allocation.
        buffer.setSize (channels, n, false, false, true);
        // The buffer still holds the previous output; without clearing, channels beyond the main
        // bus would feed it back as input.
        buffer.clear();
        for (int ch = 0; ch < mainChannels; ++ch)
            buffer.copyFrom (ch, 0, input, ch, start, n);
        plugin.processBlock (buffer, midi);
        for (int ch = 0; ch < mainChannels; ++ch)
            output.copyFrom (ch, start, buffer, ch, 0, n);
    }

    // Past the 15 ms fade the output is the input delayed by exactly D samples.
    for (int delay = 0; delay < 4096; ++delay)
    {
        bool equal = true;
        // Comparing from sample 24000 skips the fade and keeps the index inside the input: the
        // largest delay tried, 4095, still reads from sample 19905. The loop ends at the first
        // mismatch.
        for (int i = total / 2; i < total && equal; ++i)
            equal = std::abs (output.getSample (0, i) - input.getSample (0, i - delay)) < 1.0e-6f;
        if (equal)
            return delay;
    }
    // No delay below 4096 fits; the caller's check for a delay above zero then fails.
    return -1;
}
} // namespace

TEST (HostedPlugin, LoadsWithItsParameters)
{
    for (const auto& f : formats)
    {
        SCOPED_TRACE (f.name);
        auto plugin = hosts::load (f.vst3);
        ASSERT_NE (plugin, nullptr);
        EXPECT_EQ (plugin->getName(), "T318 Sable Arc");
        const auto& parameters = plugin->getParameters();
        juce::StringArray names;
        for (auto* p : parameters)
            names.add (p->getName (128));
        ASSERT_EQ (parameters.size(), f.expectedParameters) << names.joinIntoString (", ");
        if (f.vst3)
        {
            for (int i = 0; i < 24; ++i)
                EXPECT_EQ (names[i], namesInHostOrder[i]) << i;
        }
        else
        {
            // The LV2 host's order follows the symbols, so both lists are sorted before comparing.
            // Bypass is expected twice, once as the plug-in's own parameter and once as the host's
            // enable port.
            juce::StringArray expected (namesInHostOrder, 23);
            expected.add ("Bypass");
            expected.sort (false);
            names.sort (false);
            EXPECT_EQ (names, expected);
            EXPECT_FALSE (names.contains ("Gain Reduction"));
        }

        // VST3 carries our value texts; JUCE's LV2 host shows the plain value.
        struct Default
        {
            const char* name;
            const char* text;
            const char* lv2Text;
        };
        // Each row gives the same default in both forms: SC Mode reads FB under VST3 and 1 under
        // LV2.
        const Default defaults[] = { { "Ratio", "Linear", "5" },   { "Vth", "10.00", "10" },     { "Release", "40.0 ms", "40" },
                                     { "Link", "100.0 %", "100" }, { "Mix", "0 % D", "0" },      { "SC Mode", "FB", "1" },
                                     { "OS", "OS :Off", "0" },     { "Trim In", "0.00 dB", "0" } };
        for (const auto& d : defaults)
        {
            auto* p = hosts::find (*plugin, d.name);
            ASSERT_NE (p, nullptr) << d.name;
            EXPECT_EQ (p->getCurrentValueAsText(), f.vst3 ? d.text : d.lv2Text) << d.name;
        }
    }
}

TEST (HostedPlugin, BypassIsTheInputDelayedByTheReportedLatency)
{
    for (const auto& f : formats)
    {
        SCOPED_TRACE (f.name);
        auto plugin = hosts::load (f.vst3);
        ASSERT_NE (plugin, nullptr);
        plugin->enableAllBuses();
        // Enabling buses changes the layout, which has to be settled before the plug-in is
        // prepared.
        plugin->prepareToPlay (48000.0, 512);
        auto* bypass = hosts::find (*plugin, "Bypass");
        ASSERT_NE (bypass, nullptr);
        bypass->setValueNotifyingHost (1.0f);

        const int measured = measuredBypassDelay (*plugin, 512); // LV2 hosts read the latency port after a run
        EXPECT_EQ (measured, plugin->getLatencySamples());
        // Equality alone would also accept zero measured against zero reported.
        EXPECT_GT (measured, 0);
        plugin->releaseResources();
    }
}

TEST (HostedPlugin, ProcessesFiniteAudio)
{
    for (const auto& f : formats)
    {
        SCOPED_TRACE (f.name);
        auto plugin = hosts::load (f.vst3);
        ASSERT_NE (plugin, nullptr);
        plugin->enableAllBuses();
        plugin->prepareToPlay (44100.0, 256);
        juce::AudioBuffer<float> buffer (juce::jmax (plugin->getTotalNumInputChannels(), plugin->getTotalNumOutputChannels()), 256);
        juce::MidiBuffer midi;
        double energy = 0.0;
        for (int b = 0; b < 100; ++b)
        {
            // The sine fills every channel, and its phase runs on over block borders through b *
            // 256 + i, so no clicks are added to the input.
            for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
                for (int i = 0; i < 256; ++i)
                    buffer.setSample (ch, i, 0.3f * std::sin (0.05f * (float) (b * 256 + i)));
            plugin->processBlock (buffer, midi);
            for (int i = 0; i < 256; ++i)
            {
                const float y = buffer.getSample (0, i);
                ASSERT_TRUE (std::isfinite (y));
                energy += y * y;
            }
        }
        // The input alone has an energy of about 1152 (25600 samples at a mean square of 0.045),
        // so this floor only catches output that is silent or nearly so.
        EXPECT_GT (energy, 1.0);
    }
}

TEST (HostedPlugin, ParameterValuesRoundTripThroughTheHostState)
{
    for (const auto& f : formats)
    {
        SCOPED_TRACE (f.name);
        auto first = hosts::load (f.vst3);
        ASSERT_NE (first, nullptr);
        // Each value has to lie away from its parameter's default, or an instance that restored
        // nothing would pass; the last check in the loop below enforces this.
        const std::pair<const char*, float> changes[] = { { "Ratio", 0.6f },
                                                          { "Trim Out", 0.25f },
                                                          { "Alt Drv", 1.0f },
                                                          { "Link", 0.3f },
                                                          { "Match", 1.0f } };
        for (const auto& [name, value] : changes)
        {
            auto* p = hosts::find (*first, name);
            ASSERT_NE (p, nullptr) << name;
            p->setValueNotifyingHost (value);
        }
        hosts::runOneBlock (*first); // LV2 hosts deliver parameter changes with the next run

        juce::MemoryBlock state;
        first->getStateInformation (state);
        ASSERT_GT (state.getSize(), 9u);

        auto second = hosts::load (f.vst3);
        ASSERT_NE (second, nullptr);
        second->setStateInformation (state.getData(), (int) state.getSize());
        hosts::runOneBlock (*second);
        for (const auto& [name, value] : changes)
        {
            auto* restored = hosts::find (*second, name);
            ASSERT_NE (restored, nullptr) << name;
            // Texts are compared because a host's parameter object can keep the unsnapped value it
            // last sent, while a restored one holds the snapped value.
            EXPECT_EQ (restored->getCurrentValueAsText(), hosts::find (*first, name)->getCurrentValueAsText()) << name;
            EXPECT_NE (restored->getValue(), restored->getDefaultValue()) << name << " moved away from its default";
        }
    }
}

TEST (HostedPlugin, AnImpulseComesOutAfterTheReportedLatency)
{
    for (const auto& f : formats)
    {
        SCOPED_TRACE (f.name);
        auto plugin = hosts::load (f.vst3);
        ASSERT_NE (plugin, nullptr);
        plugin->enableAllBuses();
        plugin->prepareToPlay (48000.0, 512);
        const int channels = juce::jmax (plugin->getTotalNumInputChannels(), plugin->getTotalNumOutputChannels());
        juce::AudioBuffer<float> buffer (channels, 512);
        juce::MidiBuffer midi;
        int peakAt = -1;
        float peak = 0.0f;
        // Sixteen silent blocks, about 171 ms at 48 kHz, come before the impulse, and 8192 samples
        // from the impulse onwards are searched for it.
        for (int b = 0; b < 32; ++b)
        {
            buffer.clear();
            if (b == 16)
                buffer.setSample (0, 0, 0.25f); // past the start-up fade
            plugin->processBlock (buffer, midi);
            for (int i = 0; i < 512; ++i)
                if (b >= 16 && std::abs (buffer.getSample (0, i)) > peak)
                {
                    peak = std::abs (buffer.getSample (0, i));
                    // The position counts from the impulse, not from the start: sample 10 of block
                    // 17 gives 522.
                    peakAt = (b - 16) * 512 + i;
                }
        }
        // The impulse takes the normal path rather than the bypass, so its peak may sit one sample
        // off.
        EXPECT_NEAR (peakAt, plugin->getLatencySamples(), 1);
        EXPECT_GT (plugin->getLatencySamples(), 0);
    }
}

TEST (HostedPlugin, BinariesExportOnlyTheirEntryPoints)
{
    // An exported JUCE symbol binds across plug-ins in one host process: JUCE's inline statics become
    // unique process-wide, and a second JUCE plug-in (this one in its other format too) then runs the first
    // one's code on its own data and crashes.
    const juce::File binaries[] { hosts::vst3Bundle().getChildFile ("Contents/x86_64-linux/T318 Sable Arc.so"),
                                  hosts::lv2Bundle().getChildFile ("libT318 Sable Arc.so") };
    for (const auto& binary : binaries)
    {
        SCOPED_TRACE (binary.getFileName());
        ASSERT_TRUE (binary.existsAsFile());
        juce::ChildProcess nm;
        // The -D option lists the dynamic symbols, the ones other modules can bind to, and
        // --defined-only leaves out those the binary imports.
        ASSERT_TRUE (nm.start (juce::StringArray { "nm", "-D", "--defined-only", binary.getFullPathName() }));
        juce::StringArray symbols;
        symbols.addLines (nm.readAllProcessOutput());
        // An empty listing would pass the check below without testing anything.
        ASSERT_GT (symbols.size(), 0);
        // Symbols of JUCE's and our own namespaces (libstdc++'s templates over our types may stay).
        const auto isOurs = [] (const juce::String& name) {
            // Mangled names put the length before each identifier, so a const method of
            // juce::String starts with _ZNK4juce. The prefixes cover functions, vtables, type
            // information, guard variables and function-local statics. Matching only at the start
            // spares standard templates that merely mention these types.
            for (const auto* space : { "4juce", "4t318", "11T318Artwork", "13T318Typefaces" })
                for (const auto* prefix : { "_ZN", "_ZNK", "_ZTVN", "_ZTIN", "_ZTSN", "_ZGVZN", "_ZZN" })
                    if (name.startsWith (juce::String (prefix) + space))
                        return true;
            return false;
        };
        juce::StringArray ours;
        // The symbol is the last field of an nm line, and a mangled name holds no spaces, so the
        // text after the last space is the whole name.
        for (const auto& line : symbols)
            if (isOurs (line.fromLastOccurrenceOf (" ", false, false)))
                ours.add (line);
        EXPECT_TRUE (ours.isEmpty()) << ours.size() << " exported, for example " << ours[0];
    }
}
