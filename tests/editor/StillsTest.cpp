// The whole editor at rest and on a steady tone at its three sizes, the same pixels from run to run, so
// that two builds' drawing can be compared pixel for pixel (make screenshots). Runs only when
// T318_SCREENSHOT_DIR names a folder.
#include "EditorHarness.h"
#include "editor/PluginEditor.h"
#include "editor/meters/GRMeter.h"
#include "editor/meters/IOMeter.h"
#include "processor/ParameterIDs.h"
#include "processor/UserSettings.h"
#include "support/Processors.h"

using namespace editortest;

namespace
{
// An unset variable yields an empty File, which the test takes as its sign to skip. A relative
// path is resolved against the working directory; an absolute one is used as it stands.
juce::File stillsFolder()
{
    const auto path = juce::SystemStats::getEnvironmentVariable ("T318_SCREENSHOT_DIR", {});
    return path.isEmpty() ? juce::File() : juce::File::getCurrentWorkingDirectory().getChildFile (path);
}

/** A steady 1 kHz sine fed on the message thread between paints: every reading, and so every meter frame,
    settles on one value whatever the timing. */
struct SteadyTone : private juce::Timer
{
    // The timer starts once all members are built, and its callbacks arrive through the message
    // loop, so blocks flow only while that loop runs. The processor is held by reference and must
    // outlive this object.
    SteadyTone (juce::AudioProcessor& p, float level) : processor (p), amplitude (level), block (2, 441) { startTimer (5); }

    void timerCallback() override
    {
        juce::MidiBuffer midi;
        // Refilled on each callback, because processBlock works in place and leaves its output in
        // the block.
        for (int i = 0; i < block.getNumSamples(); ++i, ++n)
        {
            // At 44.1 kHz a 1 kHz period lasts 44.1 samples, so 441 samples hold exactly ten
            // periods and the phase wraps there without a jump. A different rate or pitch needs a
            // different wrap length.
            const auto v = amplitude * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 1000.0 * (double) (n % 441) / 44100.0);
            block.setSample (0, i, v);
            block.setSample (1, i, v);
        }
        processor.processBlock (block, midi);
    }

    juce::AudioProcessor& processor;
    float amplitude;
    juce::AudioBuffer<float> block;
    juce::int64 n = 0;
};
} // namespace

TEST (Screenshots, Stills)
{
    if (stillsFolder() == juce::File())
        GTEST_SKIP() << "set T318_SCREENSHOT_DIR to write the screenshots";

    t318::UserSettings::tooltipsOn = 0;
    const auto display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    for (const auto size : { juce::Point<int> (765, 562), juce::Point<int> (1148, 843), juce::Point<int> (1530, 1124) })
    {
        // A size is left out, without failing the test, unless it fits in nine tenths of the
        // usable display: 1530 x 1124 needs at least 1700 x 1249.
        if (display.getWidth() * 9 / 10 < size.x || display.getHeight() * 9 / 10 < size.y)
            continue;
        for (const bool tone : { false, true })
            for (const int meterMode : { 1, 2 })
            {
                // Each still gets its own processor, so no meter reading carries over from the one
                // before. Rate and block length match what SteadyTone generates.
                auto processor = support::prepared (44100.0, 441);
                // Knobs and switches away from their ends, so that the stills show frames from inside the strips.
                const std::pair<juce::String, float> settings[] {
                    { t318::ids::threshold, -10.0f }, { t318::ids::output, -8.0f },       { t318::ids::ratio, 3.0f },
                    { t318::ids::release, 148.0f },   { t318::ids::dryMix, 35.0f },       { t318::ids::driveAmount, 60.0f },
                    { t318::ids::link, 70.0f },       { t318::ids::sidechainHpf, 90.0f }, { t318::ids::trimIn, 2.5f },
                    { t318::ids::trimOut, -3.5f },    { t318::ids::air, 1.0f },           { t318::ids::oversampling, 2.0f },
                    { t318::ids::noise, 1.0f },       { t318::ids::heft, 1.0f },
                };
                for (const auto& [id, value] : settings)
                    support::set (*processor, id, value);
                processor->setIoMeterMode (meterMode);
                auto& face = processor->getEditorFace();
                // Mode and size are stored before createEditorIfNeeded, so that they are in place
                // when the editor is built.
                face.setStoredValue (t318::ids::windowWidth, size.x);
                face.setStoredValue (t318::ids::windowHeight, size.y);
                parkPointer();
                // Declared after the processor and before the feed, so that on any exit the feed
                // goes first, then the editor, then the processor both refer to.
                std::unique_ptr<juce::AudioProcessorEditor> editor (processor->createEditorIfNeeded());
                editor->setTopLeftPosition (0, 0);
                editor->addToDesktop (0);
                showAndWaitForFirstPaint (*editor);
                // At rest there is no feed, and this test sends the processor no blocks at all.
                std::unique_ptr<SteadyTone> feed (tone ? new SteadyTone (*processor, 0.35f) : nullptr);
                // Until the needles and numbers have settled (half a second of polls without a change) and the
                // hold timers have run out.
                auto& panel = dynamic_cast<t318::PluginEditor&> (*editor).getPanel();
                auto& io = panel.getIOMeter();
                auto& gr = panel.getGRMeter();
                auto shownIo = io.getDisplay();
                auto shownGr = gr.getDisplay();
                auto stillSince = juce::Time::getMillisecondCounterHiRes();
                EXPECT_GE (pumpUntil (
                               [&] {
                                   const auto now = juce::Time::getMillisecondCounterHiRes();
                                   if (! (io.getDisplay() == shownIo) || ! (gr.getDisplay() == shownGr))
                                   {
                                       // Any change becomes the new reference and restarts the
                                       // wait, so a slow drift counts as movement too. With the
                                       // last change at 1200 ms, the wait can end only after 1700
                                       // ms.
                                       shownIo = io.getDisplay();
                                       shownGr = gr.getDisplay();
                                       stillSince = now;
                                   }
                                   // A held reading can stand still for longer than the half
                                   // second and then drop, so stillness alone does not prove that
                                   // the meters have settled.
                                   const bool holding = io.isTimerRunning (t318::IOMeter::inputHoldTimer)
                                                        || io.isTimerRunning (t318::IOMeter::outputHoldTimer)
                                                        || gr.isTimerRunning (t318::GRMeter::hold1Timer)
                                                        || gr.isTimerRunning (t318::GRMeter::hold2Timer);
                                   return ! holding && now - stillSince > 500.0;
                               },
                               20000),
                           0.0)
                    << "the meters never settled";
                // Gives, for example, still-765x562-tone-vu.png; size, signal and meter mode
                // together keep the names distinct.
                const auto name = juce::String ("still-") + juce::String (size.x) + "x" + juce::String (size.y) + (tone ? "-tone" : "-rest")
                                  + (meterMode == 1 ? "-vu" : "-peak") + ".png";
                const auto file = stillsFolder().getChildFile (name);
                file.getParentDirectory().createDirectory();
                // FileOutputStream appends to an existing file, so an old still left in place
                // would keep its bytes in front of the new PNG.
                file.deleteFile();
                juce::FileOutputStream out (file);
                ASSERT_TRUE (out.openedOk()) << file.getFullPathName();
                // Drawn at scale 1.0, so the image has the editor's logical size whatever the
                // display's scaling. This runs on the message thread, so the feed's timer cannot
                // fire halfway through the drawing.
                juce::PNGImageFormat().writeImageToStream (editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f), out);
                feed.reset();
                editor->removeFromDesktop();
            }
    }
}
