// The editor's message boxes on a real X server: a failed file operation's box grows with the editor, sits
// over it and takes a real click on its button at the size it is drawn.
#include "EditorHarness.h"
#include "RealPointer.h"
#include "editor/PluginEditor.h"
#include "processor/Locations.h"
#include "processor/ParameterIDs.h"
#include "support/Processors.h"
#include "support/TestHome.h"

using namespace editortest;

namespace
{
juce::AlertWindow* openAlert()
{
    for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
        if (auto* alert = dynamic_cast<juce::AlertWindow*> (juce::Desktop::getInstance().getComponent (i)))
            return alert;
    return nullptr;
}

/** Where the box's window is on the X screen and how large, in the server's pixels. */
juce::Rectangle<int> onScreen (juce::AlertWindow& alert)
{
    auto* peer = alert.getPeer();
    return peer != nullptr ? peer->getBounds() : juce::Rectangle<int>();
}
} // namespace

TEST (AlertLook, FailureMessageScalesWithTheEditorAndTakesARealClick)
{
    support::wipeHome();
    const auto root = t318::locations::presetLibraryRoot();
    RealPointer pointer;
    ASSERT_TRUE (pointer.isAvailable());

    struct Case
    {
        int width, height;
    };
    juce::Rectangle<int> atDesignSize;
    for (const auto c : { Case { 765, 562 }, Case { 1148, 843 } })
    {
        SCOPED_TRACE (testing::Message() << c.width << " x " << c.height);
        auto processor = support::prepared (44100.0, 441);
        processor->getEditorFace().setStoredValue (t318::ids::windowWidth, c.width);
        processor->getEditorFace().setStoredValue (t318::ids::windowHeight, c.height);
        std::unique_ptr<t318::PluginEditor> editor (dynamic_cast<t318::PluginEditor*> (processor->createEditorIfNeeded()));
        ASSERT_NE (editor, nullptr);
        editor->setTopLeftPosition (0, 0);
        editor->addToDesktop (0);
        showAndWaitForFirstPaint (*editor);
        ASSERT_EQ (editor->getWidth(), c.width);

        // The Labels switch meets a preset file it cannot read and says so in a message box.
        root.getChildFile ("Broken.T318Preset").replaceWithText ("not a preset");
        Mouse mouse (*editor);
        const int windowsBefore = juce::Desktop::getInstance().getNumComponents();
        auto& gear = editor->getSettingsButton();
        mouse.click (mouse.at (gear, gear.getLocalBounds().getCentre().toFloat()));
        ASSERT_GE (pumpUntil ([&] { return juce::Desktop::getInstance().getNumComponents() > windowsBefore; }), 0.0);
        auto* menu = juce::Desktop::getInstance().getComponent (juce::Desktop::getInstance().getNumComponents() - 1);
        for (int i = 0; i < 3; ++i) // About, Manuals, Labels
            menu->getPeer()->handleKeyPress (juce::KeyPress (juce::KeyPress::downKey));
        menu->getPeer()->handleKeyPress (juce::KeyPress (juce::KeyPress::returnKey));
        ASSERT_GE (pumpUntil ([] { return openAlert() != nullptr && openAlert()->isShowing(); }), 0.0);
        auto& alert = *openAlert();
        EXPECT_EQ (alert.getName(), "Labels");
        ASSERT_TRUE (waitUntilViewable (alert)) << "the box is on the screen";

        const auto box = onScreen (alert);
        const auto scale = (float) c.width / 765.0f;
        if (atDesignSize.isEmpty())
            atDesignSize = box;
        EXPECT_NEAR (box.getWidth(), atDesignSize.getWidth() * scale, 2.0) << "the box grows with the editor";
        EXPECT_NEAR (box.getHeight(), atDesignSize.getHeight() * scale, 2.0);
        EXPECT_NEAR (box.getCentreX(), editor->getScreenBounds().getCentreX(), 2.0) << "over the editor";
        EXPECT_NEAR (box.getCentreY(), editor->getScreenBounds().getCentreY(), 2.0);

        // Its button lands where the scaled box shows it: the server's pointer clicks there.
        juce::TextButton* ok = nullptr;
        for (int i = 0; ok == nullptr && i < alert.getNumChildComponents(); ++i)
            ok = dynamic_cast<juce::TextButton*> (alert.getChildComponent (i));
        ASSERT_NE (ok, nullptr);
        const auto okOnScreen = ok->getScreenBounds();
        EXPECT_NEAR (okOnScreen.getHeight(), 30.0f * scale, 1.5) << "the button is drawn at the box's scale";
        pointer.moveToScreen (okOnScreen.getCentre());
        pointer.press();
        pointer.release();
        EXPECT_GE (pumpUntil ([] { return openAlert() == nullptr; }), 0.0) << "a click on OK closes the box";
        pointer.park();

        juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
        root.getChildFile ("Broken.T318Preset").deleteFile();
        editor->removeFromDesktop();
        editor.reset();
        EXPECT_GE (pumpUntil ([] { return juce::Desktop::getInstance().getNumComponents() == 0; }), 0.0) << "every window closed";
    }
}
