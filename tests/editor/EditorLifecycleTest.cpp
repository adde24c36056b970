// The editor opened and closed again and again while the processor plays on its audio thread, as a host
// does when the user shows and hides the window. T318_EDITOR_ROUNDS sets the rounds (5; make editor-rounds runs 50).
#include "OpenEditor.h"

using namespace editortest;

TEST (EditorLifecycle, OpensAndClosesWhileAudioRuns)
{
    const int rounds = juce::jmax (1, juce::SystemStats::getEnvironmentVariable ("T318_EDITOR_ROUNDS", "5").getIntValue());
    auto processor = support::prepared (44100.0, 441);
    AudioThread audio (*processor, -12.0f, true);
    for (int round = 0; round < rounds; ++round)
    {
        SCOPED_TRACE (round);
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        EXPECT_EQ (processor->getActiveEditor(), editor.get());
        editor->setTopLeftPosition (0, 0);
        editor->addToDesktop (0);
        editor->setVisible (true);
        auto* meter = &dynamic_cast<t318::PluginEditor&> (*editor).getPanel().getIOMeter();
        // The meters move with the music before the window goes again.
        const auto firstFrame = meter->getDisplay().blackNeedle;
        EXPECT_GE (pumpUntil ([&] { return meter->getDisplay().blackNeedle != firstFrame; }, 2000), 0.0);
        editor.reset();
        EXPECT_EQ (processor->getActiveEditor(), nullptr);
    }
}
