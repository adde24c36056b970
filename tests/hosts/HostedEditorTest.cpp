// The built plug-ins' editors opened and closed through JUCE's VST3 and LV2 hosting while audio runs on
// another thread, as a host does when the user shows and hides the window. The editors need an X server:
// ctest runs this under Xvfb as HostedEditor.UnderXvfb; T318_EDITOR_ROUNDS sets the rounds (make
// editor-rounds runs 50).
#include "hosts/HostedPlugins.h"
#include "support/MessageLoop.h"
#include "support/PacedAudio.h"

#include <cmath>

namespace
{
/** A beating 1 kHz sine through a hosted plug-in on its own thread, paced like a host's audio thread. */
struct HostAudio : support::PacedAudio
{
    explicit HostAudio (juce::AudioPluginInstance& plugin)
        : PacedAudio (plugin, 480, everyChannel (plugin.getMainBusNumInputChannels(), [] (juce::int64 n) {
                          const auto beat = std::exp (-6.0 * std::fmod ((double) n / 48000.0, 0.5));
                          return (float) (0.25 * beat * std::sin (0.1308997 * (double) n));
                      }))
    {
    }
};
} // namespace

TEST (HostedEditor, OpensAndClosesWhileAudioRuns)
{
    if (juce::SystemStats::getEnvironmentVariable ("T318_HOSTED_EDITORS", {}).isEmpty())
        GTEST_SKIP() << "opens windows: ctest runs it on its own X server as HostedEditor.UnderXvfb";

    // Both formats live in the one host process at once, as two JUCE plug-ins often do in a host.
    auto vst3 = hosts::load (true, 48000.0, 480);
    auto lv2 = hosts::load (false, 48000.0, 480);
    ASSERT_NE (vst3, nullptr);
    ASSERT_NE (lv2, nullptr);
    juce::AudioPluginInstance* plugins[] { vst3.get(), lv2.get() };
    for (auto* plugin : plugins)
    {
        ASSERT_TRUE (plugin->hasEditor());
        plugin->enableAllBuses();
        plugin->prepareToPlay (48000.0, 480);
    }

    const int rounds = juce::jmax (1, juce::SystemStats::getEnvironmentVariable ("T318_EDITOR_ROUNDS", "3").getIntValue());
    {
        HostAudio audioVst3 (*vst3), audioLv2 (*lv2);
        for (int round = 0; round < rounds; ++round)
            for (auto* audio : { &audioVst3, &audioLv2 })
            {
                SCOPED_TRACE (juce::String (audio == &audioVst3 ? "VST3" : "LV2") + " round " + juce::String (round));
                std::unique_ptr<juce::AudioProcessorEditor> editor (audio->processor.createEditorIfNeeded());
                ASSERT_NE (editor, nullptr);
                editor->setTopLeftPosition (0, 0);
                editor->addToDesktop (0);
                editor->setVisible (true);
                // Open while the audio thread plays a tenth of a second and the message loop runs.
                const int blocksBefore = audio->blocks;
                EXPECT_GE (support::runUntil ([&] { return editor->isShowing() && audio->blocks - blocksBefore > 10; }), 0.0)
                    << "the audio thread kept running";
                // The plug-in's view told the host its size: the design size.
                EXPECT_EQ (editor->getWidth(), 765);
                EXPECT_EQ (editor->getHeight(), 562);
                editor.reset();
                const int blocksAtClose = audio->blocks;
                EXPECT_GE (support::runUntil ([&] { return audio->blocks - blocksAtClose > 3; }), 0.0) << "and after the close";
            }
    }
    for (auto* plugin : plugins)
        plugin->releaseResources();
}
