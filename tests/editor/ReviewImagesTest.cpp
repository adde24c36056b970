// Renders the read-out, the text buttons and the settings menu as PNG files for a look by eye.
// Runs only when T318_REVIEW_DIR names a folder: t318_editor_tests --gtest_filter='ReviewImages.*'
#include "EditorHarness.h"
#include "editor/controls/KnobReadOut.h"
#include "editor/controls/MSlider.h"
#include "editor/controls/MToggleButton.h"
#include "editor/controls/MatchFieldLabel.h"
#include "editor/looks/ButtonLAF.h"
#include "editor/looks/PopupMenuLookAndFeel.h"
#include "editor/looks/SliderLAF.h"

using namespace editortest;

namespace
{
// Puts groups of controls on one dark panel window and writes a snapshot of each group as a PNG.
// The single test builds a group, pumps the message loop until a fade has finished or a window has
// opened, takes the snapshot and hands it to save, which places the file in the folder read from
// the environment variable. An unset variable gives an empty juce::File, which the test takes as
// its sign to skip before anything is written. The order of the local variables matters
// throughout: looks are declared before the components that point at them, so they are destroyed
// after them, even when an assertion leaves the test early.
juce::File reviewFolder()
{
    // getChildFile keeps an absolute path as it is, so the variable may hold a full path or one
    // relative to the working directory.
    const auto path = juce::SystemStats::getEnvironmentVariable ("T318_REVIEW_DIR", {});
    return path.isEmpty() ? juce::File() : juce::File::getCurrentWorkingDirectory().getChildFile (path);
}

void save (const juce::Image& image, const juce::String& name)
{
    const auto file = reviewFolder().getChildFile (name);
    // FileOutputStream appends to a file that exists, so without this a second run would write its
    // PNG behind the old one.
    file.deleteFile();
    juce::FileOutputStream out (file);
    // A fatal assertion returns only from save, so the test goes on with its next image.
    ASSERT_TRUE (out.openedOk()) << file.getFullPathName();
    juce::PNGImageFormat().writeImageToStream (image, out);
}

/** A plain machined knob, one frame per position over 270 degrees: enough to judge what sits around it. */
t318::Filmstrip plainKnobStrip (int frames, int size)
{
    // Frames are stacked from top to bottom: 101 frames of 108 pixels make a strip 108 wide and
    // 10908 high.
    juce::Image strip (juce::Image::ARGB, size, size * frames, true);
    juce::Graphics g (strip);
    for (int i = 0; i < frames; ++i)
    {
        const auto area = juce::Rectangle<float> (0.0f, (float) (i * size), (float) size, (float) size).reduced (0.1f * (float) size);
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff5a5e63), area.getCentreX(), area.getY(), juce::Colour (0xff16181a),
                                                 area.getCentreX(), area.getBottom(), false));
        g.fillEllipse (area);
        g.setColour (juce::Colours::black);
        g.drawEllipse (area, 1.0f);
        // Angles run clockwise from the top, so frame 0 points down left, and frame 50 of 101
        // gives angle 0, straight up. Dividing by frames - 1 puts the last frame exactly on the
        // end stop and needs at least two frames.
        const auto angle = juce::jmap ((float) i / (float) (frames - 1), -2.356f, 2.356f);
        const auto centre = area.getCentre();
        const auto tip = centre.getPointOnCircumference (0.45f * area.getWidth(), angle);
        const auto base = centre.getPointOnCircumference (0.18f * area.getWidth(), angle);
        g.setColour (juce::Colour (0xfff2eee4));
        g.drawLine ({ base, tip }, 0.05f * (float) size);
    }
    return { strip, frames };
}

struct Panel : Window
{
    void paint (juce::Graphics& g) override
    {
        g.setGradientFill (
            juce::ColourGradient (juce::Colour (0xff2d3136), 0.0f, 0.0f, juce::Colour (0xff17191c), 0.0f, (float) getHeight(), false));
        g.fillAll();
    }
};
} // namespace

TEST (ReviewImages, ReadOutTextButtonsAndMenu)
{
    if (reviewFolder() == juce::File())
        GTEST_SKIP() << "writes its PNGs only when T318_REVIEW_DIR names a folder (make screenshots)";
    reviewFolder().createDirectory();

    Panel panel;
    Mouse mouse (panel);

    // Knobs with their read-outs up, as while the pointer rests on them.
    using t318::LAFs::SliderLAF;
    // The providers ignore their arguments. The 108 pixel frames are four times the 27 pixel image
    // width set below, which matches the 4x snapshot.
    SliderLAF trimLook (11, SliderLAF::continuous, [] (int, int) { return plainKnobStrip (101, 108); });
    SliderLAF releaseLook (1, SliderLAF::continuous, [] (int, int) { return plainKnobStrip (161, 276); });
    t318::MSlider trim, release;
    for (auto [slider, look] : { std::pair { &trim, &trimLook }, std::pair { &release, &releaseLook } })
    {
        slider->setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        slider->setLookAndFeel (look);
        panel.addAndMakeVisible (slider);
    }
    trim.setBounds (40, 40, 54, 50);
    trimLook.setKnobImageWidth (27.0f, 0.5f);
    trim.setNormalisableRange ({ -24.0, 12.0, 0.01, 1.7 });
    trim.textFromValueFunction = [] (double v) { return juce::String (v, 2) + " dB"; };
    trim.setValue (-3.5);
    release.setBounds (140, 20, 138, 164);
    release.setRange (40.0, 400.0, 0.1);
    release.textFromValueFunction = [] (double v) { return juce::String (v, 1) + " ms"; };
    release.setValue (125.0);
    t318::KnobReadOut trimReadOut (trim, trimLook), releaseReadOut (release, releaseLook);
    panel.paintUntil ([&] { return trim.isShowing() && release.isShowing(); });
    // The point is in the knob's own coordinates: the middle of its 54 pixel width and close to
    // the middle of the 27 pixel image at its top.
    mouse.moveTo (mouse.at (trim, { 27.0f, 12.0f }));
    ASSERT_GE (pumpUntil ([&] { return trimReadOut.getOpacity() >= 1.0f; }), 0.0);
    save (panel.createComponentSnapshot (trim.getBounds().expanded (20, 10), true, 4.0f), "readout_small_knob.png");
    mouse.moveTo (mouse.at (release, { 69.0f, 60.0f }));
    ASSERT_GE (pumpUntil ([&] { return releaseReadOut.getOpacity() >= 1.0f; }), 0.0);
    save (panel.createComponentSnapshot (release.getBounds().expanded (10, 10), true, 3.0f), "readout_release_knob.png");
    for (auto* slider : { &trim, &release })
        slider->setLookAndFeel (nullptr);

    // Text buttons of the preset browser.
    using t318::LAFs::ButtonLAF;
    juce::OwnedArray<ButtonLAF> looks;
    juce::OwnedArray<t318::MToggleButton> buttons;
    const char* texts[] { "Save", "Save As", "Rename", "Delete", "Import", u8"\u2714", u8"\u2718" };
    int x = 20;
    for (const auto* text : texts)
    {
        auto* look = looks.add (new ButtonLAF (33, ButtonLAF::latching, {}));
        auto* button = buttons.add (new t318::MToggleButton (juce::String::fromUTF8 (text)));
        button->setLookAndFeel (look);
        const auto w = juce::String (text).length() > 2 ? 60 : 26;
        button->setBounds (x, 220, w, 16);
        x += w + 6;
        panel.addAndMakeVisible (button);
    }
    // Index 3 is "Delete", shown disabled so that the picture has both states.
    buttons[3]->setEnabled (false);
    save (panel.createComponentSnapshot ({ 10, 210, x + 10 - 10, 36 }, true, 3.0f), "text_buttons.png");
    for (auto* b : buttons)
        b->setLookAndFeel (nullptr);

    // The settings menu at the design size and at twice it; a menu stays open only while the app has the focus.
    panel.setWantsKeyboardFocus (true);
    panel.grabKeyboardFocus();
    for (const auto scale : { 1, 2 })
    {
        t318::PopupMenuLookAndFeel menuLook;
        // Gives 14.05 pixels at scale 1 and 28.1 at scale 2.
        menuLook.setItemFontHeight (0.025f * 562.0f * (float) scale);
        juce::PopupMenu menu;
        menu.setLookAndFeel (&menuLook);
        menu.addItem (1, "About T318 Sable Arc");
        menu.addItem (2, "User Guide");
        menu.addSeparator();
        menu.addItem (3, "Labels are ON", true, true);
        menu.addItem (4, "Tooltip is ON", true, false);
        menu.addSeparator();
        menu.addItem (5, "Open Preset Folder");
        menu.addItem (6, "Set Default Size");
        // The menu opens as a desktop window of its own with no handle returned, so the windows
        // present beforehand are noted and the new visible one is taken for the menu.
        juce::Array<juce::Component*> before;
        for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
            before.add (juce::Desktop::getInstance().getComponent (i));
        menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&panel).withTargetScreenArea ({ 300, 300, 1, 1 }));
        // Turns null when the window is deleted, which the wait after the dismissal relies on.
        juce::Component::SafePointer<juce::Component> menuWindow;
        pumpUntil ([&] {
            for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
                if (auto* c = juce::Desktop::getInstance().getComponent (i); ! before.contains (c) && c->isVisible())
                    menuWindow = c;
            return menuWindow != nullptr;
        });
        ASSERT_NE (menuWindow.getComponent(), nullptr);
        ASSERT_TRUE (waitUntilViewable (*menuWindow));
        save (menuWindow->createComponentSnapshot (menuWindow->getLocalBounds(), true, 2.0f),
              "settings_menu_" + juce::String (scale) + "x.png");
        juce::PopupMenu::dismissAllActiveMenus();
        // Dismissed menus go away through the message loop. Waiting here keeps menuLook, which is
        // local to this round, alive until the window is gone, and keeps the old menu out of the
        // next round's list.
        pumpUntil ([&] { return menuWindow == nullptr; });
    }

    // The gain-match field over a plain plate.
    juce::Image plate (juce::Image::ARGB, 120, 38, true);
    {
        // The inner scope ends the Graphics before the label takes the plate, so the drawing is
        // complete by then.
        juce::Graphics g (plate);
        g.setColour (juce::Colour (0xff101214));
        g.fillRoundedRectangle (plate.getBounds().toFloat().reduced (1.0f), 5.0f);
    }
    t318::MatchFieldLabel field (plate);
    field.setText ("GM: +2.5 dB", juce::dontSendNotification);
    field.setColour (juce::Label::textColourId, juce::Colours::white);
    field.setBounds (20, 260, 60, 19);
    panel.addAndMakeVisible (field);
    EXPECT_FLOAT_EQ (field.getFont().getHeight(), 0.65f * 19.0f);
    save (panel.createComponentSnapshot ({ 10, 250, 80, 40 }, true, 3.0f), "match_field.png");
}
