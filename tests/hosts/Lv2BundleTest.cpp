#include "hosts/HostedPlugins.h"

#include <cstdio>

namespace
{
juce::String runCommand (const juce::String& command)
{
    juce::ChildProcess process;
    if (! process.start (command))
        return {};
    auto text = process.readAllProcessOutput();
    process.waitForProcessToFinish (30000);
    return text;
}
} // namespace

TEST (Lv2Bundle, ManifestCarriesTheUri)
{
    const auto manifest = hosts::lv2Bundle().getChildFile ("manifest.ttl").loadFileAsString();
    EXPECT_TRUE (manifest.contains ("<" T318_LV2_URI ">")) << manifest;
    EXPECT_FALSE (manifest.contains ("<T318 Sable Arc>"));
}

TEST (Lv2Bundle, Lv2InfoReadsPortsAndLatency)
{
    ::setenv ("LV2_PATH", hosts::lv2Bundle().getParentDirectory().getFullPathName().toRawUTF8(), 1);
    const auto info = runCommand ("lv2info " T318_LV2_URI);
    ASSERT_TRUE (info.contains ("T318 Sable Arc")) << info;
    EXPECT_TRUE (info.contains ("Has latency:       yes")) << info;
    for (const char* port : { "audio_in_1", "audio_in_2", "audio_in_3", "audio_in_4", "audio_out_1", "audio_out_2" })
        EXPECT_TRUE (info.contains (port)) << port;
    EXPECT_FALSE (info.contains ("audio_out_3"));

    // The third and fourth inputs form the stereo group named "sidechain".
    const auto dsp = hosts::lv2Bundle().getChildFile ("dsp.ttl").loadFileAsString();
    EXPECT_TRUE (dsp.contains ("lv2:name \"sidechain\"")) << dsp;
    const auto thirdPort = dsp.fromFirstOccurrenceOf ("lv2:symbol \"audio_in_3\"", false, false).upToFirstOccurrenceOf ("]", false, false);
    EXPECT_TRUE (thirdPort.contains ("pg:group plug:input_group_2")) << thirdPort;
}
