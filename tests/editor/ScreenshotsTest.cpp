// The whole editor with music playing through its processor, as PNG files for review (make screenshots).
// Runs only when T318_SCREENSHOT_DIR names a folder.
#include "EditorHarness.h"
#include "editor/PluginEditor.h"
#include "editor/controls/KnobReadOut.h"
#include "editor/controls/MSlider.h"
#include "processor/Locations.h"
#include "processor/ParameterIDs.h"
#include "processor/UserSettings.h"
#include "support/Processors.h"

#include <algorithm>
#include <atomic>
#include <thread>

using namespace editortest;

namespace
{
juce::File screenshotFolder()
{
    const auto path = juce::SystemStats::getEnvironmentVariable ("T318_SCREENSHOT_DIR", {});
    return path.isEmpty() ? juce::File() : juce::File::getCurrentWorkingDirectory().getChildFile (path);
}

// Creates the folder itself, so callers need no setup. A failed open ends only this function and
// later shots still run.
void save (const juce::Image& image, const juce::String& name)
{
    const auto file = screenshotFolder().getChildFile (name);
    file.getParentDirectory().createDirectory();
    // An output stream continues an existing file at its end, so an old picture has to go first.
    file.deleteFile();
    juce::FileOutputStream out (file);
    ASSERT_TRUE (out.openedOk()) << file.getFullPathName();
    juce::PNGImageFormat().writeImageToStream (image, out);
}

/** A four-on-the-floor loop with bass and chords at mix level, played in real time on its own thread. */
struct Music
{
    explicit Music (juce::AudioProcessor& p) : processor (p)
    {
        thread = std::thread ([this] { run(); });
    }
    // The flag is read once per block, so the join waits for about one block and its sleep. A
    // std::thread destroyed while still joinable would end the program.
    ~Music()
    {
        running = false;
        thread.join();
    }

    void run()
    {
        constexpr double rate = 44100.0, beat = 0.5, level = 0.3;
        juce::AudioBuffer<float> block (juce::jmax (processor.getTotalNumInputChannels(), 2), 441);
        juce::MidiBuffer midi;
        juce::Random noise (7);
        juce::int64 n = 0;
        while (running)
        {
            block.clear();
            for (int i = 0; i < block.getNumSamples(); ++i, ++n)
            {
                const double t = (double) n / rate;
                const double inBeat = std::fmod (t, beat);
                const int beatIndex = (int) (t / beat);
                const double kick = std::sin (2.0 * juce::MathConstants<double>::pi * (45.0 + 90.0 * std::exp (-inBeat * 30.0)) * inBeat)
                                    * std::exp (-inBeat * 9.0);
                const double snare = (beatIndex % 2 == 1 ? (noise.nextDouble() * 2.0 - 1.0) * std::exp (-inBeat * 18.0) * 0.5 : 0.0);
                static constexpr double roots[] { 55.0, 55.0, 43.65, 49.0 };
                const double root = roots[(beatIndex / 4) % 4];
                const double bass = 0.35 * std::sin (2.0 * juce::MathConstants<double>::pi * root * t)
                                    * (0.6 + 0.4 * std::exp (-inBeat * 4.0));
                double chord = 0.0;
                for (double ratio : { 4.0, 5.04, 5.99 })
                    chord += 0.07 * std::sin (2.0 * juce::MathConstants<double>::pi * root * ratio * t + ratio);
                // About -20 dBFS RMS, where a mix sits on a VU meter calibrated to -18 dBFS: the needles swing around 0 VU.
                const float left = (float) (level * (0.45 * (kick + bass + chord) + 0.25 * snare));
                const float right = (float) (level * (0.45 * (kick + bass + chord * 0.8) + 0.22 * snare));
                block.setSample (0, i, left);
                if (block.getNumChannels() > 1 && processor.getMainBusNumInputChannels() > 1)
                    block.setSample (1, i, right);
            }
            processor.processBlock (block, midi);
            juce::Thread::sleep (10);
        }
    }

    juce::AudioProcessor& processor;
    std::atomic<bool> running { true };
    std::thread thread;
};

/** Waits until a window beyond the given count opens and the X server shows it (a menu, a message box). */
void waitForTopWindow (int windowsBefore)
{
    auto& desktop = juce::Desktop::getInstance();
    ASSERT_GE (pumpUntil ([&] { return desktop.getNumComponents() > windowsBefore; }), 0.0);
    ASSERT_TRUE (waitUntilViewable (*desktop.getComponent (desktop.getNumComponents() - 1)));
}

struct Shot
{
    Shot (int channels, int width, int height, int meterMode) : processor (support::prepared (44100.0, 441, channels, channels))
    {
        support::set (*processor, t318::ids::threshold, -10.0f); // a few dB of reduction: the LEDs move
        support::set (*processor, t318::ids::output, -8.0f);     // out about as loud as in: both needles near 0 VU
        support::set (*processor, t318::ids::ratio, 3.0f);
        support::set (*processor, t318::ids::release, 148.0f);
        processor->setIoMeterMode (meterMode);
        auto& face = processor->getEditorFace();
        face.setStoredValue (t318::ids::windowWidth, width);
        face.setStoredValue (t318::ids::windowHeight, height);
        parkPointer();
        editor.reset (dynamic_cast<t318::PluginEditor*> (processor->createEditorIfNeeded()));
        editor->setTopLeftPosition (0, 0);
        editor->addToDesktop (0);
        showAndWaitForFirstPaint (*editor);
        music = std::make_unique<Music> (*processor);
        // Until the music shows: the needles up the scale and the reduction LEDs lit.
        auto& panel = editor->getPanel();
        EXPECT_GE (
            pumpUntil ([&] { return panel.getIOMeter().getDisplay().blackNeedle > 40 && panel.getGRMeter().getDisplay().frame1 > 0; },
                       10000),
            0.0)
            << "the meters never showed the music";
    }

    // The music goes first, because its thread calls into the processor; the editor must be gone
    // before the processor it belongs to, which is destroyed last as the first member.
    ~Shot()
    {
        music.reset();
        editor->removeFromDesktop();
        editor.reset();
    }

    juce::Image take() { return editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f); }

    /** The editor with the newest window over it (a menu or a message box is a window of its own and may
        reach past the editor), drawn on one canvas. */
    juce::Image takeWithTopWindow()
    {
        auto image = take();
        auto* top = juce::Desktop::getInstance().getComponent (juce::Desktop::getInstance().getNumComponents() - 1);
        if (top == nullptr || top == editor.get())
            return image;
        const auto all = editor->getScreenBounds().getUnion (top->getScreenBounds());
        juce::Image canvas (juce::Image::RGB, all.getWidth(), all.getHeight(), true);
        juce::Graphics g (canvas);
        g.drawImageAt (image, editor->getScreenX() - all.getX(), editor->getScreenY() - all.getY());
        // A message box may be drawn at a scale of its own: take it at the size the screen shows it.
        g.drawImageAt (top->createComponentSnapshot (top->getLocalBounds(), true, top->getDesktopScaleFactor()),
                       top->getScreenX() - all.getX(), top->getScreenY() - all.getY());
        return canvas;
    }

    std::unique_ptr<t318::PluginProcessor> processor;
    std::unique_ptr<t318::PluginEditor> editor;
    std::unique_ptr<Music> music;
};
} // namespace

TEST (Screenshots, EditorWithMusic)
{
    if (screenshotFolder() == juce::File())
        GTEST_SKIP() << "set T318_SCREENSHOT_DIR to write the screenshots";

    t318::UserSettings::tooltipsOn = 0;
    const auto display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    struct Case
    {
        const char* name;
        int channels, width, height, meterMode;
    };
    const Case cases[] { { "stereo-765x562-vu", 2, 765, 562, 1 },   { "stereo-765x562-peak", 2, 765, 562, 2 },
                         { "stereo-1148x843-vu", 2, 1148, 843, 1 }, { "stereo-1148x843-peak", 2, 1148, 843, 2 },
                         { "mono-765x562-vu", 1, 765, 562, 1 },     { "mono-1148x843-peak", 1, 1148, 843, 2 } };
    for (const auto& c : cases)
    {
        Shot shot (c.channels, c.width, c.height, c.meterMode);
        save (shot.take(), juce::String (c.name) + ".png");
    }

    // Twice the design size needs a screen of 1700 x 1249 or more (make screenshots gives it one).
    if (display.getWidth() * 9 / 10 >= 1530 && display.getHeight() * 9 / 10 >= 1124)
        for (int meterMode : { 1, 2 })
        {
            Shot shot (2, 1530, 1124, meterMode);
            save (shot.take(), juce::String ("stereo-1530x1124-") + (meterMode == 1 ? "vu" : "peak") + ".png");
        }

    {
        t318::UserSettings::tooltipsOn = 1;
        Shot shot (2, 765, 562, 1);
        Mouse mouse (*shot.editor);
        auto* ratio = shot.editor->getPanel().findControl (t318::ids::ratio);
        const auto onRatio = mouse.at (*ratio, { ratio->getWidth() * 0.5f, ratio->getHeight() * 0.4f });
        juce::Desktop::setMousePosition (shot.editor->localPointToGlobal (onRatio).roundToInt());
        mouse.moveTo (onRatio);
        pumpUntil ([&] { return shot.editor->getHelpText() == shot.processor->getTooltipForParamID (t318::ids::ratio); });
        save (shot.take(), "help-bar-765x562.png");
        t318::UserSettings::tooltipsOn = 0;
    }
    for (const auto size : { juce::Point<int> (765, 562), juce::Point<int> (1148, 843) })
    {
        // A failure message: the Labels switch meets a preset file it cannot read.
        const auto root = t318::locations::presetLibraryRoot();
        Shot shot (2, size.x, size.y, 1);
        root.getChildFile ("Broken.T318Preset").replaceWithText ("not a preset");
        const int before = juce::Desktop::getInstance().getNumComponents();
        shot.editor->handleMenuResult (t318::PluginEditor::labelsItem);
        waitForTopWindow (before);
        save (shot.takeWithTopWindow(), "failure-message-" + juce::String (size.x) + "x" + juce::String (size.y) + ".png");
        juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
        root.getChildFile ("Broken.T318Preset").deleteFile();
        pumpUntil ([&] { return juce::Desktop::getInstance().getNumComponents() == before; });
    }
    {
        // The keyboard focus on a small knob, after a key.
        Shot shot (2, 765, 562, 1);
        auto& trimIn = *shot.editor->getPanel().findControl (t318::ids::trimIn);
        // With no window manager the window has the keyboard while the pointer is on it (away from any control).
        juce::Desktop::setMousePosition (shot.editor->localPointToGlobal (juce::Point<int> (12, 300)));
        shot.editor->toFront (true);
        support::runPosted();
        waitUntilSettled (*shot.editor);
        trimIn.grabKeyboardFocus();
        shot.editor->getPanel().noteKeyboardUse();
        EXPECT_GE (pumpUntil ([&] { return shot.editor->getPanel().getFocusMark().isMarking(); }), 0.0);
        save (shot.take(), "focus-small-knob-765x562.png");
    }
    {
        // Gain match running: the output sits under the input, Match takes up the difference and shows it.
        Shot shot (2, 765, 562, 1);
        support::set (*shot.processor, t318::ids::match, 1.0f);
        EXPECT_GE (pumpUntil ([&] { return std::abs (shot.processor->getEditorFace().getMatchOffsetDb()) > 1.0f; }, 10000), 0.0)
            << "gain match never took up the difference";
        save (shot.take(), "gain-match-running-765x562.png");
    }
    for (const auto size : { juce::Point<int> (765, 562), juce::Point<int> (1530, 1124) })
    {
        // Every read-out up at once, as each comes while its knob is turned.
        if (size.x > display.getWidth() * 9 / 10 || size.y > display.getHeight() * 9 / 10)
            continue;
        Shot shot (2, size.x, size.y, 1);
        auto& panel = shot.editor->getPanel();
        std::vector<t318::KnobReadOut*> readOuts;
        for (const auto* id : { t318::ids::release.toRawUTF8(), t318::ids::vuSpeedControl.toRawUTF8(), t318::ids::sidechainHpf.toRawUTF8(),
                                t318::ids::dryMix.toRawUTF8(), t318::ids::link.toRawUTF8(), t318::ids::driveAmount.toRawUTF8(),
                                t318::ids::trimIn.toRawUTF8(), t318::ids::trimOut.toRawUTF8() })
            if (auto* readOut = panel.findReadOut (id))
            {
                readOut->flash();
                readOuts.push_back (readOut);
            }
        EXPECT_GE (
            pumpUntil ([&] { return std::all_of (readOuts.begin(), readOuts.end(), [] (auto* r) { return r->getOpacity() >= 1.0f; }); }),
            0.0);
        save (shot.take(), "read-outs-" + juce::String (size.x) + "x" + juce::String (size.y) + ".png");
    }
    for (const auto size : { juce::Point<int> (765, 562), juce::Point<int> (1148, 843) })
    {
        const auto suffix = "-" + juce::String (size.x) + "x" + juce::String (size.y) + ".png";
        Shot shot (2, size.x, size.y, 1);
        Mouse mouse (*shot.editor);
        const int before = juce::Desktop::getInstance().getNumComponents();
        auto& settings = shot.editor->getSettingsButton();
        mouse.click (mouse.at (settings, settings.getLocalBounds().getCentre().toFloat()));
        waitForTopWindow (before);
        save (shot.takeWithTopWindow(), "settings-menu" + suffix);
        juce::PopupMenu::dismissAllActiveMenus();
        pumpUntil ([&] { return juce::Desktop::getInstance().getNumComponents() == before; });

        if (size.x == 765)
        {
            // A guide that is not there.
            const auto missing = juce::Desktop::getInstance().getNumComponents();
            shot.editor->handleMenuResult (t318::PluginEditor::firstManualItem + 1);
            waitForTopWindow (missing);
            save (shot.takeWithTopWindow(), "missing-file" + suffix);
            juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
            pumpUntil ([&] { return juce::Desktop::getInstance().getNumComponents() == missing; });

            // A right-click's menu on a knob.
            auto& ratio = *shot.editor->getPanel().findControl (t318::ids::ratio);
            const auto onRatio = mouse.at (ratio, dynamic_cast<t318::MSlider&> (ratio).getHitCentre());
            const auto menus = juce::Desktop::getInstance().getNumComponents();
            mouse.click (onRatio, juce::ModifierKeys::rightButtonModifier);
            waitForTopWindow (menus);
            save (shot.takeWithTopWindow(), "control-menu" + suffix);
            juce::PopupMenu::dismissAllActiveMenus();
            pumpUntil ([&] { return juce::Desktop::getInstance().getNumComponents() == menus; });
        }

        shot.editor->handleMenuResult (t318::PluginEditor::aboutItem);
        pumpUntil ([&] { return shot.editor->getAboutBox().isVisible(); });
        save (shot.take(), "about" + suffix);
    }
    {
        // The preset browser opened from the bar's name plate, over the panel.
        Shot shot (2, 1148, 843, 1);
        Mouse mouse (*shot.editor);
        auto& name = shot.editor->getPresetBrowser().getPresetNameButton();
        mouse.click (mouse.at (name, name.getLocalBounds().getCentre().toFloat()));
        pumpUntil ([&] { return shot.editor->getPresetBrowser().isBrowserOpen(); });
        support::runPosted();
        save (shot.take(), "browser-in-panel-1148x843.png");
    }
}
