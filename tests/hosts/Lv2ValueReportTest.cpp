// The LV2 plug-in tells its host every parameter's value: driven through the bare LV2 interface, as
// Ardour and jalv drive it, so each patch:Set message the plug-in writes is seen.
#include "hosts/BareLv2Host.h"

namespace
{
using hosts::BareLv2Host;

// The number of parameters a full report has to cover. It must follow whenever a parameter is
// added or removed.
constexpr int lv2ParameterCount = 23;
} // namespace

TEST (Lv2ValueReport, EveryValueOnTheFirstRunOnPatchGetAndAfterARestore)
{
    BareLv2Host host;
    ASSERT_TRUE (host.isLoaded());
    const auto ratio = host.parameter ("cv_t318_ratio_s");

    // A host that never set a value still sees every one: the defaults on the first run.
    auto values = host.run();
    EXPECT_EQ ((int) values.size(), lv2ParameterCount);
    struct Expected
    {
        const char* id;
        float value;
    };
    for (const auto& e :
         { Expected { "cv_t318_ratio_s", 5.0f }, Expected { "cv_t318_rls_s", 40.0f }, Expected { "cv_t318_vth_s", 10.0f },
           Expected { "cv_t318_link_s", 100.0f }, Expected { "cv_t318_scmode_s", 1.0f }, Expected { "cv_t318_gmmode_b", 1.0f },
           Expected { "cv_t318_bypass_b", 0.0f }, Expected { "cv_t318_trimout_s", 0.0f } })
    {
        SCOPED_TRACE (e.id);
        ASSERT_EQ (values.count (host.parameter (e.id)), 1u);
        EXPECT_FLOAT_EQ (values[host.parameter (e.id)], e.value);
    }

    // Then only changes: nothing, not even the bypass the enable port holds steady.
    EXPECT_TRUE (host.run().empty());

    host.send (LV2_PATCH__Set, ratio, 3.0f);
    EXPECT_TRUE (host.run().empty()); // the host's own change is not echoed
    host.send (LV2_PATCH__Get);
    values = host.run();
    EXPECT_EQ ((int) values.size(), lv2ParameterCount);
    EXPECT_FLOAT_EQ (values[ratio], 3.0f);

    ASSERT_TRUE (host.saveAndRestore());
    values = host.run();
    EXPECT_EQ ((int) values.size(), lv2ParameterCount);
    EXPECT_FLOAT_EQ (values[ratio], 3.0f);

    // The enable port moves the bypass parameter once per change.
    host.enabled = 0.0f;
    values = host.run();
    EXPECT_EQ (values.size(), 1u);
    EXPECT_FLOAT_EQ (values[host.parameter ("cv_t318_bypass_b")], 1.0f);
    EXPECT_TRUE (host.run().empty());
}

TEST (Lv2ValueReport, ReportingEveryValueAllocatesNothing)
{
    if (! hosts::PluginAllocationCounter::isAvailable())
        GTEST_SKIP() << "the sanitizer runtime owns malloc";
    BareLv2Host host;
    ASSERT_TRUE (host.isLoaded());
    host.runBlocks (8);

    host.send (LV2_PATCH__Get);
    std::map<LV2_URID, float> values;
    const auto calls = BareLv2Host::pluginCallsDuring ([&] { values = host.run(); });
    EXPECT_EQ ((int) values.size(), lv2ParameterCount);
    EXPECT_EQ (calls.counts.pluginAllocations, 0u) << calls.firstAllocation;
}

TEST (Lv2ValueReport, ValuesTravelInTheTypeTheirRangeStates)
{
    // Qtractor drops a patch:Set whose value is not of the parameter's rdfs:range type.
    BareLv2Host host;
    ASSERT_TRUE (host.isLoaded());
    host.run();
    const auto dsp = hosts::lv2Bundle().getChildFile ("dsp.ttl").loadFileAsString();
    const std::pair<const char*, const char*> ranges[] { { "atom:Bool", LV2_ATOM__Bool },
                                                         { "atom:Int", LV2_ATOM__Int },
                                                         { "atom:Float", LV2_ATOM__Float } };
    int checked = 0;
    for (const auto& [key, type] : host.valueTypes)
        for (const auto* id : { "cv_t318_ratio_s", "cv_t318_vth_s", "cv_t318_mix_s", "cv_t318_rls_s", "cv_t318_bypass_b",
                                "cv_t318_gmmode_b", "cv_t318_scext_b", "cv_t318_trimout_s", "cv_t318_os_s" })
            if (key == host.parameter (id))
            {
                const auto block = dsp.fromFirstOccurrenceOf ("plug:" + juce::String (id) + "\n", false, false)
                                       .upToFirstOccurrenceOf (" .\n", false, false);
                const auto range = block.fromFirstOccurrenceOf ("rdfs:range ", false, false).upToFirstOccurrenceOf (" ;", false, false);
                for (const auto& [name, uri] : ranges)
                    if (range == name)
                    {
                        EXPECT_EQ (type, host.map (uri)) << id << " is " << name;
                        ++checked;
                    }
            }
    EXPECT_EQ (checked, 9);

    // A host's integer lands on its step; a value between two steps plays the nearest, as reported back.
    const auto ratio = host.parameter ("cv_t318_ratio_s");
    host.send (LV2_PATCH__Set, ratio, 2.0f);
    host.run();
    host.send (LV2_PATCH__Get);
    EXPECT_FLOAT_EQ (host.run()[ratio], 2.0f);
    host.send (LV2_PATCH__Set, ratio, 3.6f);
    host.run();
    host.send (LV2_PATCH__Get);
    EXPECT_FLOAT_EQ (host.run()[ratio], 4.0f);
}

TEST (Lv2ValueReport, LatencyPortHoldsTheLatencyBeforeTheFirstRunAndAfterAnOsChange)
{
    // Qtractor reads the port without running the plug-in until playback starts.
    BareLv2Host host;
    ASSERT_TRUE (host.isLoaded());
    EXPECT_EQ (host.latencyAtConnect, 65.0f);
    EXPECT_EQ (host.latencyPort(), 65.0f);
    host.run();
    EXPECT_EQ (host.latencyPort(), 65.0f);

    // OS 2 at 48 kHz: the core's oversampling adds its own latency, reported on the message thread.
    host.send (LV2_PATCH__Set, host.parameter ("cv_t318_os_s"), 2.0f);
    host.run();
    const auto deadline = juce::Time::getMillisecondCounter() + 5000;
    while (host.latencyPort() == 65.0f && juce::Time::getMillisecondCounter() < deadline)
        juce::Thread::sleep (5);
    EXPECT_GT (host.latencyPort(), 65.0f) << "no run() since the change: the port took it on the message thread";
}
