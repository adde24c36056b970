// The panel as a hand on the mouse and the keyboard meets it, through the X server (XTest): the meter's
// help, right-clicks and the host's menu, the keyboard focus mark, the gain-match display and its commit,
// where the read-outs show, and how tall the live text is.
#include "OpenEditor.h"
#include "RealPointer.h"
#include "editor/ControlMenu.h"
#include "editor/PanelLayout.h"
#include "editor/controls/KnobReadOut.h"
#include "editor/controls/MSlider.h"
#include "processor/ParameterIDs.h"
#include "processor/UserSettings.h"

using namespace editortest;

namespace
{
namespace ids = t318::ids;
namespace lay = t318::layout;

t318::MSlider& knob (OpenEditor& e, const juce::String& id) { return dynamic_cast<t318::MSlider&> (e.control (id)); }

t318::KnobReadOut& readOutOf (OpenEditor& e, const juce::String& id) { return *e.editor->getPanel().findReadOut (id); }

juce::Point<int> knobCentre (OpenEditor& e, const juce::String& id) { return knob (e, id).getHitCentre().roundToInt(); }

/** The newest window on the desktop when it is not the editor (a menu, a message box), or null. */
juce::Component* topWindow (OpenEditor& e)
{
    auto& desktop = juce::Desktop::getInstance();
    auto* top = desktop.getNumComponents() > 0 ? desktop.getComponent (desktop.getNumComponents() - 1) : nullptr;
    return top == e.editor.get() ? nullptr : top;
}

/** Walks an open menu with the keyboard: to item n (0 the first; nothing is highlighted when it opens), then Return. */
void choose (juce::Component& menu, int itemFromTop)
{
    for (int i = 0; i <= itemFromTop; ++i)
        menu.getPeer()->handleKeyPress (juce::KeyPress (juce::KeyPress::downKey));
    menu.getPeer()->handleKeyPress (juce::KeyPress (juce::KeyPress::returnKey));
}

/** A host's side of a parameter's menu, as a VST3 host offers it through IComponentHandler3. */
struct HostMenus : juce::AudioProcessorEditorHostContext
{
    struct Menu : juce::HostProvidedContextMenu
    {
        explicit Menu (HostMenus& h) : host (h) {}
        juce::PopupMenu getEquivalentPopupMenu() const override
        {
            juce::PopupMenu menu;
            menu.addItem ("Show Automation Lane", [&h = host] { ++h.automationShown; });
            menu.addItem ("Learn MIDI CC", [] {});
            return menu;
        }
        void showNativeMenu (juce::Point<int>) const override { ++host.nativeMenus; }
        HostMenus& host;
    };

    std::unique_ptr<juce::HostProvidedContextMenu> getContextMenuForParameter (const juce::AudioProcessorParameter* p) const override
    {
        askedFor = p;
        return std::make_unique<Menu> (const_cast<HostMenus&> (*this));
    }

    mutable const juce::AudioProcessorParameter* askedFor = nullptr;
    int automationShown = 0, nativeMenus = 0;
};

/** The tallest run of consecutive ink rows: one line of text, whatever else the area holds. */
int tallestInk (const juce::Image& image, juce::Rectangle<int> area, const std::function<bool (juce::Colour)>& isInk)
{
    int best = 0, run = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
    {
        bool any = false;
        for (int x = area.getX(); x < area.getRight() && ! any; ++x)
            any = isInk (image.getPixelAt (x, y));
        run = any ? run + 1 : 0;
        best = juce::jmax (best, run);
    }
    return best;
}
} // namespace

//==============================================================================
TEST (NeedleMeter, HoverShowsTheHelpOfTheFaceItShowsAndAClickStillSwitchesTheFace)
{
    RealPointer hand;
    ASSERT_TRUE (hand.isAvailable());
    OpenEditor e (2, [] (t318::PluginProcessor& p) { p.setIoMeterMode (1); });
    t318::UserSettings::tooltipsOn = 1; // after the processor read the settings file
    auto& panel = e.editor->getPanel();
    // Texts of the help table, by face.
    const juce::String vuText = "Simpson VU face: a -18 reading sits at 0 VU, so staged material rides high and leans on +3 by design. "
                                "Click the meter to switch RMS/PEAK.",
                       peakText = "Peak dBFS face. The red dot marks the T318 sweet spot at -12 dBFS. Click the meter to switch RMS/PEAK.";

    // Over the needles, and over the printed face beside the meter's own box.
    for (const auto designPoint : { juce::Point<float> (310.0f, 200.0f), juce::Point<float> (246.0f, 150.0f) })
    {
        SCOPED_TRACE (designPoint.toString());
        hand.park();
        hand.moveTo (panel, designPoint.roundToInt());
        EXPECT_GE (pumpUntil ([&] { return e.editor->getHelpText() == vuText; }, 1000), 0.0)
            << e.editor->getHoveredName() << ": " << e.editor->getHelpText();
    }

    hand.press();
    hand.release();
    EXPECT_EQ (e.processor->getIoMeterMode(), 2) << "the click is the meter's";
    EXPECT_GE (pumpUntil ([&] { return e.editor->getHelpText() == peakText; }, 1000), 0.0) << "the text follows the face";
    hand.press();
    hand.release();
    EXPECT_EQ (e.processor->getIoMeterMode(), 1) << "and back, the face new instances take";
    hand.park();
    t318::UserSettings::tooltipsOn = 0;
}

//==============================================================================
TEST (RightClick, OpensTheHostsMenuForTheParameterAndThenOurs)
{
    RealPointer hand;
    ASSERT_TRUE (hand.isAvailable());
    OpenEditor e;
    HostMenus host;
    e.editor->setHostContext (&host);
    auto* ratio = e.processor->getTreeState().getParameter (ids::ratio);
    const auto ratioBefore = e.plain (ids::ratio);

    hand.moveTo (knob (e, ids::ratio), knobCentre (e, ids::ratio));
    hand.press (3);
    hand.release();
    juce::Component* menu = nullptr;
    ASSERT_GE (pumpUntil ([&] { return (menu = topWindow (e)) != nullptr; }), 0.0) << "a menu opens";
    EXPECT_EQ (host.askedFor, ratio) << "the host is asked for the menu of the parameter under the pointer";
    EXPECT_EQ (e.plain (ids::ratio), ratioBefore);
    ASSERT_TRUE (waitUntilViewable (*menu));
    choose (*menu, 0);
    EXPECT_GE (pumpUntil ([&] { return host.automationShown == 1; }), 0.0) << "the host's own entry does the host's thing";
    e.editor->setHostContext (nullptr);
    pumpUntil ([&] { return topWindow (e) == nullptr; });
    hand.park();
}

TEST (RightClick, WithoutAHostMenuOursSetsTheDefaultOrATypedValueAndARightDragMovesNothing)
{
    RealPointer hand;
    ASSERT_TRUE (hand.isAvailable());
    OpenEditor e;
    auto& panel = e.editor->getPanel();
    e.set (ids::trimIn, -6.0f);
    support::runPosted(); // the knob follows
    const auto openMenuOn = [&] (juce::Component& control, juce::Point<int> at) -> juce::Component* {
        hand.moveTo (control, at);
        hand.press (3);
        hand.release();
        juce::Component* menu = nullptr;
        pumpUntil ([&] { return (menu = topWindow (e)) != nullptr; });
        if (menu != nullptr)
        {
            EXPECT_TRUE (waitUntilViewable (*menu));
        }
        return menu;
    };

    // Default value.
    auto* menu = openMenuOn (knob (e, ids::trimIn), knobCentre (e, ids::trimIn));
    ASSERT_NE (menu, nullptr);
    EXPECT_EQ (e.plain (ids::trimIn), -6.0f) << "the right press itself changes nothing";
    choose (*menu, 0);
    EXPECT_GE (pumpUntil ([&] { return std::abs (e.plain (ids::trimIn)) < 1.0e-4f; }), 0.0) << "Trim In back at its default, 0 dB";

    // Type a value: the field opens on the knob's read-out; a text that names no value is refused.
    menu = openMenuOn (knob (e, ids::trimIn), knobCentre (e, ids::trimIn));
    ASSERT_NE (menu, nullptr);
    choose (*menu, 1);
    auto& controlMenu = panel.getControlMenu();
    ASSERT_GE (pumpUntil ([&] { return controlMenu.getValueEntry() != nullptr && controlMenu.getValueEntry()->isVisible(); }), 0.0);
    EXPECT_EQ (controlMenu.getValueEntry()->getBounds(), knob (e, ids::trimIn).getParentComponent() != nullptr
                                                             ? readOutOf (e, ids::trimIn).getLabel().getBounds()
                                                             : juce::Rectangle<int>());
    hand.moveTo (panel, { 10, 300 }); // keys go to the window under the pointer
    hand.tap ("BackSpace");
    hand.type ("abc");
    hand.tap ("Return");
    EXPECT_TRUE (controlMenu.getValueEntry() != nullptr && controlMenu.getValueEntry()->isVisible()) << "refused, still open";
    EXPECT_NEAR (e.plain (ids::trimIn), 0.0f, 1.0e-4f);
    controlMenu.getValueEntry()->selectAll();
    hand.type ("3.5");
    hand.tap ("Return");
    EXPECT_GE (pumpUntil ([&] { return std::abs (e.plain (ids::trimIn) - 3.5f) < 0.01f; }), 0.0) << e.plain (ids::trimIn);
    EXPECT_GE (pumpUntil ([&] { return controlMenu.getValueEntry() == nullptr; }), 0.0) << "closed and gone";

    // A right-drag turns nothing, and a right-click flips nothing, not even Match (which would commit).
    const auto release = e.plain (ids::release);
    hand.moveTo (knob (e, ids::release), knobCentre (e, ids::release));
    hand.press (3);
    hand.dragTo (knob (e, ids::release), knobCentre (e, ids::release).translated (0, -80), 6);
    hand.release();
    support::runPosted();
    EXPECT_EQ (e.plain (ids::release), release) << "a right-drag never moves a knob";
    juce::PopupMenu::dismissAllActiveMenus();
    pumpUntil ([&] { return topWindow (e) == nullptr; });

    e.set (ids::match, 1.0f);
    e.set (ids::oversampling, 2.0f);
    support::runPosted();
    support::tick (e.editor->getPanel(), t318::PluginGUI::controlsTimer); // Match lit and pulsing
    for (const auto* id : { ids::match.toRawUTF8(), ids::oversampling.toRawUTF8(), ids::bypass.toRawUTF8() })
    {
        SCOPED_TRACE (id);
        const auto before = e.plain (id);
        auto& control = e.control (id);
        ASSERT_NE (openMenuOn (control, control.getLocalBounds().getCentre()), nullptr) << "its own menu";
        EXPECT_EQ (e.plain (id), before);
        juce::PopupMenu::dismissAllActiveMenus();
        pumpUntil ([&] { return topWindow (e) == nullptr; });
    }
    hand.park();
}

//==============================================================================
TEST (FocusMark, ShowsOnTheFocusedControlAfterKeysFollowsTabAndGoesWithAClick)
{
    RealPointer hand;
    ASSERT_TRUE (hand.isAvailable());
    OpenEditor e;
    auto& panel = e.editor->getPanel();
    auto& mark = panel.getFocusMark();
    auto& trimIn = knob (e, ids::trimIn);
    hand.moveTo (panel, { 10, 300 }); // keys go to the window under the pointer

    // Xvfb without a window manager gives the window no input focus for a click to hand on: it is given here.
    trimIn.grabKeyboardFocus();
    ASSERT_TRUE (trimIn.hasKeyboardFocus (false));
    support::runPosted();
    EXPECT_FALSE (mark.isMarking()) << "no keys used yet";

    const auto before = e.plain (ids::trimIn);
    hand.tap ("Up");
    EXPECT_GE (pumpUntil ([&] { return e.plain (ids::trimIn) > before; }), 0.0) << "the key reached the knob";
    ASSERT_TRUE (mark.isMarking()) << "after a key the focused control is marked";
    // Round the knob's body as the artwork draws it (its skirt), inside its ring of dots and clear of its print.
    const auto& place = lay::smallKnob::trimIn;
    const auto body = juce::Rectangle<float> (2 * place.bodyRadius(), 2 * place.bodyRadius())
                          .withCentre ({ lay::bounds::trimIn.x + 0.5f * lay::bounds::trimIn.w, lay::bounds::trimIn.y + place.centreY() });
    const auto ring = mark.getMarkedArea();
    EXPECT_NEAR (ring.getCentreX(), body.getCentreX(), 0.01f);
    EXPECT_NEAR (ring.getCentreY(), body.getCentreY(), 0.01f);
    EXPECT_GT (ring.getWidth(), body.getWidth());
    // The dots' inner edge: their ring (scaleRadius + 4.5 art pixels) less the larger dots' half (1.3).
    EXPECT_LT (0.5f * (ring.getWidth() + t318::FocusMark::ringWidth), 0.5f * (place.scaleRadius + 4.5f - 1.3f)) << "inside the dots";

    // The ring is lit on the screen: amber at its top, where the panel is dark metal.
    const auto shot = e.editor->createComponentSnapshot (e.editor->getLocalBounds(), true, 1.0f);
    const auto ringPoint = juce::Point<float> (ring.getCentreX(), ring.getY()).roundToInt();
    const auto lit = shot.getPixelAt (ringPoint.x, ringPoint.y);
    EXPECT_GT (lit.getRed(), 160) << lit.toDisplayString (true);
    EXPECT_GT (lit.getRed(), lit.getBlue() + 60) << "amber";

    hand.tap ("Tab");
    auto& trimOut = knob (e, ids::trimOut);
    EXPECT_TRUE (trimOut.hasKeyboardFocus (false));
    EXPECT_NEAR (mark.getMarkedArea().getCentreX(), lay::bounds::trimOut.x + 0.5f * lay::bounds::trimOut.w, 0.01f)
        << "the mark follows the focus";

    hand.moveTo (panel, { 12, 300 });
    hand.press();
    hand.release();
    EXPECT_FALSE (mark.isMarking()) << "the mouse hides it";
    hand.tap ("Down");
    EXPECT_TRUE (mark.isMarking()) << "and keys bring it back";
    hand.park();
}

//==============================================================================
TEST (GainMatchDisplay, ShowsTheOffsetWhileMatchRunsAndTheCommitWhenMatchGoesOff)
{
    RealPointer hand;
    ASSERT_TRUE (hand.isAvailable());
    OpenEditor e;
    e.set (ids::output, -6.0f); // the processed signal under the dry one: a positive offset to match
    auto& panel = e.editor->getPanel();
    auto& offset = panel.getMatchOffsetLabel();
    ASSERT_TRUE (offset.isShowing()) << "the display is on the panel";
    AudioThread audio (*e.processor, -18.0f);

    const auto shownDb = [&] {
        return offset.getText()
            .fromFirstOccurrenceOf ("GM:", false, false)
            .upToFirstOccurrenceOf ("dB", false, false)
            .trim()
            .getFloatValue();
    };
    auto& match = e.control (ids::match);
    hand.moveTo (match, match.getLocalBounds().getCentre());
    hand.press();
    hand.release();
    ASSERT_EQ (e.plain (ids::match), 1.0f);
    EXPECT_GE (pumpUntil ([&] { return shownDb() > 1.5f; }, 4000), 0.0) << offset.getText();
    // It follows the engine while it settles, tick by tick.
    float previous = shownDb();
    int changes = 0;
    pumpUntil (
        [&] {
            changes += shownDb() != previous ? 1 : 0;
            previous = shownDb();
            return false;
        },
        600);
    EXPECT_GT (changes, 0) << "the display updates while Match runs";
    EXPECT_EQ (offset.findColour (juce::Label::textColourId), juce::Colours::white) << "lit while Match runs";
    EXPECT_TRUE (offset.getText().startsWith ("GM: +")) << offset.getText();
    EXPECT_TRUE (offset.getText().endsWith (" dB")) << offset.getText();
    EXPECT_NEAR (shownDb(), e.processor->getEditorFace().getMatchOffsetDb(), 0.3f) << "one decimal of the engine's offset, 30 ms ago";

    // The click commits the offset of its moment: wait until the offset stands still (a steady sine), so that
    // the value read here is the one committed however slowly the machine runs (a sanitizer build, a load).
    auto lastMove = juce::Time::getMillisecondCounterHiRes();
    auto lastOffset = e.processor->getEditorFace().getMatchOffsetDb();
    EXPECT_GE (pumpUntil (
                   [&] {
                       const auto now = juce::Time::getMillisecondCounterHiRes();
                       if (std::abs (e.processor->getEditorFace().getMatchOffsetDb() - lastOffset) > 0.01f)
                       {
                           lastOffset = e.processor->getEditorFace().getMatchOffsetDb();
                           lastMove = now;
                       }
                       return now - lastMove > 300.0;
                   },
                   15000),
               0.0)
        << "the offset settles";
    const auto trimBefore = e.plain (ids::trimOut);
    const auto committed = e.processor->getEditorFace().getMatchOffsetDb();
    hand.press();
    hand.release();
    EXPECT_EQ (e.plain (ids::match), 0.0f);
    EXPECT_NEAR (e.plain (ids::trimOut), trimBefore + committed, 0.1f) << "the offset went into Trim Out";
    auto& trimOutReadOut = readOutOf (e, ids::trimOut).getLabel();
    EXPECT_GE (pumpUntil ([&] { return trimOutReadOut.isVisible(); }, 500), 0.0) << "Trim Out's read-out shows the commit";
    EXPECT_GE (pumpUntil ([&] { return trimOutReadOut.getText().startsWith (juce::String (e.plain (ids::trimOut), 2)); }, 1000), 0.0)
        << trimOutReadOut.getText();
    EXPECT_GE (pumpUntil ([&] { return std::abs (shownDb()) < 0.35f; }, 3000), 0.0) << "the offset returns to 0: " << offset.getText();
    EXPECT_EQ (offset.findColour (juce::Label::textColourId), juce::Colour (0xff808080)) << "grey while Match is off";
    audio.stop();
    hand.park();
}

//==============================================================================
TEST (ReadOuts, ShowBesideTheirKnobsOverNoOtherControlAtEverySize)
{
    RealPointer hand;
    ASSERT_TRUE (hand.isAvailable());
    const auto display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    std::vector<int> widths { 765 };
    if (display.getWidth() * 9 / 10 >= 1530 && display.getHeight() * 9 / 10 >= 1124)
        widths.push_back (1530);
    struct Case
    {
        juce::String id;
        lay::Box spot;
    };
    namespace ro = lay::readOut;
    const Case cases[] { { ids::release, ro::release }, { ids::vuSpeedControl, ro::vuSpeed }, { ids::sidechainHpf, ro::sidechainHighPass },
                         { ids::dryMix, ro::mix },      { ids::link, ro::stereoLink },        { ids::driveAmount, ro::driveAmount },
                         { ids::trimIn, ro::trimIn },   { ids::trimOut, ro::trimOut } };
    for (const auto width : widths)
    {
        OpenEditor e (2, [width] (t318::PluginProcessor& p) {
            p.getEditorFace().setStoredValue (ids::windowWidth, width);
            p.getEditorFace().setStoredValue (ids::windowHeight, 0);
        });
        auto& panel = e.editor->getPanel();
        const auto scale = (float) width / lay::canvasWidth;
        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.id + " at " + juce::String (width));
            auto& k = knob (e, c.id);
            auto* readOut = &readOutOf (e, c.id).getLabel();
            hand.moveTo (k, k.getHitCentre().roundToInt());
            ASSERT_GE (pumpUntil ([&] { return readOut->isVisible(); }, 1000), 0.0) << "shown on hover";
            const auto area = readOut->getBounds();
            EXPECT_EQ (area, (c.spot.toRectangle() * scale).toNearestInt()) << "where the panel keeps metal clear for it";
            EXPECT_FALSE (area.intersects (k.getBounds().getIntersection (
                juce::Rectangle<float> (k.getDrawnArea()).translated ((float) k.getX(), (float) k.getY()).toNearestInt())))
                << "beside the knob, not on it";
            // Nothing that takes the mouse lies under it: it covers no other control.
            for (const auto p : { area.getTopLeft(), area.getTopRight().translated (-1, 0), area.getBottomLeft().translated (0, -1),
                                  area.getBottomRight().translated (-1, -1), area.getCentre() })
                EXPECT_EQ (panel.getComponentAt (p), &panel) << p.toString();
            // A dark plate with light print: readable over the metal.
            EXPECT_GE (readOut->findColour (juce::Label::backgroundColourId).getAlpha(), 0xa0);
            hand.park();
            pumpUntil ([&] { return ! readOut->isVisible(); }, 2000);
        }
    }
}

//==============================================================================
TEST (LiveText, AtLeastSevenPixelsTallAtTheDesignSize)
{
    RealPointer hand;
    ASSERT_TRUE (hand.isAvailable());
    OpenEditor e;
    t318::UserSettings::tooltipsOn = 1;
    auto& panel = e.editor->getPanel();
    // The ticks that take up the help switch and give the meters their first readings.
    ASSERT_TRUE (support::tick (*e.editor, t318::PluginEditor::helpTimer));
    support::tick (panel.getIOMeter(), t318::IOMeter::pollTimer);
    support::tick (panel.getGRMeter(), t318::GRMeter::pollTimer);
    const auto shot = [&] { return e.editor->createComponentSnapshot (e.editor->getLocalBounds(), true, 1.0f); };
    const auto light = [] (juce::Colour c) { return c.getBrightness() > 0.55f; };

    // The needle meter's peak numbers ("-60.00"), black on the cream face.
    {
        auto& io = panel.getIOMeter();
        const auto image = io.createComponentSnapshot (io.getLocalBounds(), true, 1.0f);
        const juce::Rectangle<int> number (0, (int) (0.8f * (float) io.getHeight()), io.getWidth() / 3, io.getHeight() / 5);
        EXPECT_GE (tallestInk (image, number, [] (juce::Colour c) { return c.getBrightness() < 0.35f; }), 7) << "input peak number";
    }
    // The reduction numbers ("0.0") in their windows under the columns.
    {
        auto& gr = panel.getGRMeter();
        const auto image = gr.createComponentSnapshot (gr.getLocalBounds(), true, 1.0f);
        const juce::Rectangle<int> window ((int) (28.0f / 214.0f * (float) gr.getWidth()), (int) (282.0f / 371.0f * (float) gr.getHeight()),
                                           (int) (51.0f / 214.0f * (float) gr.getWidth()), (int) (28.0f / 371.0f * (float) gr.getHeight()));
        EXPECT_GE (tallestInk (image, window, [] (juce::Colour c) { return c.getRed() > 0x55 && c.getRed() > c.getBlue() + 0x30; }), 7)
            << "reduction number";
    }
    // A knob's read-out ("0.00 dB").
    {
        auto& k = knob (e, ids::trimIn);
        auto& knobReadOut = readOutOf (e, ids::trimIn);
        auto* readOut = &knobReadOut.getLabel();
        hand.moveTo (k, k.getHitCentre().roundToInt());
        ASSERT_GE (pumpUntil ([&] { return knobReadOut.getOpacity() >= 1.0f; }, 1000), 0.0);
        EXPECT_GE (tallestInk (shot(), readOut->getBounds(), light), 7) << readOut->getText();
    }
    // The gain-match display ("GM: ---" or the offset).
    EXPECT_GE (tallestInk (shot(), panel.getMatchOffsetLabel().getBounds(), [] (juce::Colour c) { return c.getBrightness() > 0.28f; }), 7)
        << panel.getMatchOffsetLabel().getText();
    // The help bar's text.
    hand.moveTo (knob (e, ids::ratio), knobCentre (e, ids::ratio));
    ASSERT_GE (pumpUntil ([&] { return e.editor->getHelpText().isNotEmpty(); }, 1000), 0.0);
    EXPECT_GE (tallestInk (shot(), e.editor->getHelpArea().toNearestInt(), light), 7) << "help bar";
    hand.park();
    t318::UserSettings::tooltipsOn = 0;
}
