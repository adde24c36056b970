// The LV2 shell around the processor, driven through the bare LV2 interface: the Bypass a host
// restores holds until the host moves its enable port, a host that activates an instance disabled gets
// it bypassed, and run() neither locks nor allocates.
#include "hosts/BareLv2Host.h"

#include <vector>

namespace
{
using hosts::BareLv2Host;

/** The Bypass values the plug-in reports (patch:Set) over the next runs, in order. */
std::vector<float> reportedBypass (BareLv2Host& host, int runs)
{
    std::vector<float> reported;
    const auto bypass = host.parameter ("cv_t318_bypass_b");
    for (int r = 0; r < runs; ++r)
    {
        const auto values = host.run();
        if (const auto it = values.find (bypass); it != values.end())
            reported.push_back (it->second);
    }
    return reported;
}

/** A session's state saved with Bypass on or off. */
BareLv2Host::State stateWithBypass (bool on)
{
    BareLv2Host source;
    source.run();
    source.send (LV2_PATCH__Set, source.parameter ("cv_t318_bypass_b"), on ? 1.0f : 0.0f);
    source.run();
    return source.save();
}
} // namespace

TEST (Lv2Shell, RestoredBypassHoldsUntilTheHostMovesTheEnablePort)
{
    struct Case
    {
        const char* name;
        bool connectEnablePort;
        float portAtRestore;
        bool restoredBypass;
    };
    const Case cases[] = {
        { "no enable port, Bypass on", false, 1.0f, true },
        { "port enabled, Bypass on", true, 1.0f, true },
        { "port disabled, Bypass off", true, 0.0f, false },
    };
    for (const auto& c : cases)
        for (const bool freshInstance : { true, false })
        {
            SCOPED_TRACE (testing::Message() << c.name << (freshInstance ? ", restored before the first run" : ", restored while running"));
            const auto state = stateWithBypass (c.restoredBypass);
            BareLv2Host host (c.connectEnablePort);
            ASSERT_TRUE (host.isLoaded());
            if (! freshInstance)
            {
                reportedBypass (host, 4);
                host.enabled = 1.0f - c.portAtRestore; // the port moves the Bypass before the restore...
                reportedBypass (host, 1);
                host.enabled = c.portAtRestore;
                reportedBypass (host, 1);
            }
            host.enabled = c.portAtRestore;
            ASSERT_TRUE (host.restore (state));

            // ...never after it: the first run after the restore reports every value, then nothing moves.
            const float restored = c.restoredBypass ? 1.0f : 0.0f;
            EXPECT_EQ (reportedBypass (host, 12), std::vector<float> { restored });
            host.send (LV2_PATCH__Get);
            EXPECT_EQ (reportedBypass (host, 1), std::vector<float> { restored });

            if (! c.connectEnablePort)
                continue;
            // The host's own change of the port sets it, once per change.
            host.enabled = 1.0f - c.portAtRestore;
            EXPECT_EQ (reportedBypass (host, 3), std::vector<float> { c.portAtRestore });
            host.enabled = c.portAtRestore;
            EXPECT_EQ (reportedBypass (host, 3), std::vector<float> { 1.0f - c.portAtRestore });
        }
}

TEST (Lv2Shell, AnInstanceActivatedWithItsPortDisabledIsBypassed)
{
    BareLv2Host host (true, 0.0f);
    ASSERT_TRUE (host.isLoaded());
    EXPECT_EQ (reportedBypass (host, 12), std::vector<float> { 1.0f });
    host.enabled = 1.0f;
    EXPECT_EQ (reportedBypass (host, 3), std::vector<float> { 0.0f });
}

TEST (Lv2Shell, RunTakesNoLockAndAllocatesNothing)
{
    if (! hosts::PluginAllocationCounter::isAvailable())
        GTEST_SKIP() << "the sanitizer runtime owns malloc";
    BareLv2Host host;
    ASSERT_TRUE (host.isLoaded());
    host.runBlocks (8);

    // Steady blocks; the first block after a restore, which reports every value (lv2lint's run); and the
    // first block of an instance activated bypassed, whose bypass was taken at activation.
    const auto steady = BareLv2Host::pluginCallsDuring ([&] { host.runBlocks (64); });
    ASSERT_TRUE (host.saveAndRestore());
    const auto afterRestore = BareLv2Host::pluginCallsDuring ([&] { host.run(); });
    BareLv2Host bypassed (true, 0.0f);
    ASSERT_TRUE (bypassed.isLoaded());
    const auto firstBypassed = BareLv2Host::pluginCallsDuring ([&] { bypassed.run(); });

    for (const auto& [name, calls] : { std::pair { "steady", steady }, std::pair { "after a restore", afterRestore },
                                       std::pair { "first block, bypassed", firstBypassed } })
    {
        EXPECT_EQ (calls.counts.pluginLocks, 0u) << name;
        EXPECT_EQ (calls.counts.pluginAllocations, 0u) << name << "\n" << calls.firstAllocation;
    }
}
