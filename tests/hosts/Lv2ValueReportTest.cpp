// The LV2 plug-in tells its host every parameter's value: driven through the bare LV2 interface, as
// Ardour and jalv drive it, so each patch:Set message the plug-in writes is seen.
#include "hosts/BareLv2Host.h"

namespace
{
using hosts::BareLv2Host;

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
