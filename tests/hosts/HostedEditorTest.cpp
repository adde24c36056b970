// The built plug-ins' editors opened and closed through JUCE's VST3 and LV2 hosting while audio runs on
// another thread, as a host does when the user shows and hides the window. The editors need an X server:
// ctest runs this under Xvfb as HostedEditor.UnderXvfb; T318_EDITOR_ROUNDS sets the rounds (make
// editor-rounds runs 50).
#include "hosts/HostedPlugins.h"
#include "support/MessageLoop.h"
#include "support/PacedAudio.h"

#include <cmath>
#include <cstdlib>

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

TEST (HostedEditor, OpensOverAHostileLibrary)
{
    if (juce::SystemStats::getEnvironmentVariable ("T318_HOSTED_EDITORS", {}).isEmpty())
        GTEST_SKIP() << "opens windows: ctest runs it on its own X server as HostedEditor.UnderXvfb";

    // Names that are not UTF-8, links that loop, a FIFO, presets nested 50,000 deep and of 13.8 MB, an
    // empty Default preset and stores nested 50,000 deep (tests/standalone/hostile_library.py).
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("hostile");
    ASSERT_TRUE (home.createDirectory());
    const auto script = juce::String (T318_HOSTILE_LIBRARY_SCRIPT).quoted();
    ASSERT_EQ (std::system (("python3 " + script + " make " + home.getFullPathName().quoted()).toRawUTF8()), 0);
    const auto previousHome = juce::SystemStats::getEnvironmentVariable ("HOME", {});
    ::setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);

    for (const bool vst3 : { true, false })
    {
        SCOPED_TRACE (vst3 ? "VST3" : "LV2");
        // Built at once: a walk that never ended or a parser that took minutes would hold the host here.
        const auto start = juce::Time::getMillisecondCounterHiRes();
        auto plugin = hosts::load (vst3, 48000.0, 480);
        ASSERT_NE (plugin, nullptr);
        std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        editor->addToDesktop (0);
        editor->setVisible (true);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (700); // the browser's notices come within 500 ms
        EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - start, 10000.0) << "the window came late";
        EXPECT_TRUE (editor->isShowing());

        editor.reset();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    }

    ::setenv ("HOME", previousHome.toRawUTF8(), 1);
    EXPECT_EQ (std::system (("python3 " + script + " check " + home.getFullPathName().quoted() + " > /dev/null").toRawUTF8()), 0)
        << "run it by hand for the list: python3 " << script << " check " << home.getFullPathName();
}
