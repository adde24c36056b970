/*
 * Builds the control panel and keeps it in step with the processor's state, which it reaches
 * through the EditorFace and the parameter tree. Controls with a parameter are tied to it by an
 * attachment found through the component name, so their values flow both ways without code here.
 * What has no parameter of its own (compare slot, VU speed, meter mode) is written to the face by
 * the click and slider callbacks and read back by polling. Three timers do that polling on the
 * message thread. Construction order matters: attachments first, then children and listeners, then
 * one pass of the polling code before the timers start.
 */
#include "editor/PluginGUI.h"

#include "processor/ParameterIDs.h"
#include "processor/UserSettings.h"

namespace t318
{
namespace
{
namespace b = layout::bounds;
using Box = layout::Box;

// VU speed is not a host parameter, so no attachment supplies its range and it is set by hand.
constexpr float vuSpeedMin = -100.0f, vuSpeedMax = 100.0f;

juce::Rectangle<float> r (const Box& box) { return box.toRectangle(); }
} // namespace

//==============================================================================
PluginGUI::Knob::Knob (int type, int mode, const Artwork& art, const juce::String& name)
    : look (type, mode, [&art] (int t, int variant) { return art.knobStrip (t, variant); })
{
    // The name is more than a label: for a control with a parameter it is the parameter ID, and
    // attachments, context menus and the lookups by name all go by it. Renaming the slider breaks
    // those links.
    slider.setName (name);
    slider.setTitle (name);
    slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    slider.setLookAndFeel (&look);
}

// A JUCE component keeps only a raw pointer to its look, so the slider has to let go of it before
// the look is destroyed along with this object.
PluginGUI::Knob::~Knob() { slider.setLookAndFeel (nullptr); }

// The image lookup holds a reference to the artwork, not a copy, so the artwork has to outlive any
// use of that function.
PluginGUI::Switch::Switch (int type, int mode, const Artwork& art, const juce::String& name)
    : look (type, mode, [&art] (int t) { return art.buttonStrip (t); })
{
    button.setName (name);
    button.setLookAndFeel (&look);
}

PluginGUI::Switch::~Switch() { button.setLookAndFeel (nullptr); }

//==============================================================================
PluginGUI::PluginGUI (EditorFace& editorFace)
    : face (editorFace),
      parameters (face.getParameters()),
      bypass (2, 0, artwork, ids::bypass),
      polarity (3, 0, artwork, ids::polarityFlip),
      sidechainKey (44, 0, artwork, ids::sidechainExternal),
      abSlot (16, 0, artwork, helpKeys::compareSlots),
      abCopy (17, LAFs::ButtonLAF::momentary, artwork, helpKeys::compareCopy),
      air (40, 0, artwork, ids::air),
      match (37, 0, artwork, ids::match),
      gainMatchMode (39, 0, artwork, ids::gainMatchMode),
      normHeft (42, 0, artwork, ids::heft),
      normCaption (0, 0, artwork, ids::heft),
      heftCaption (0, 0, artwork, ids::heft),
      sidechainMode (43, 0, artwork, ids::sidechainMode),
      stockDrive (41, 0, artwork, ids::stockDrive),
      stockCaption (0, 0, artwork, ids::stockDrive),
      driveCaption (0, 0, artwork, ids::stockDrive),
      inOut (35, 0, artwork, "inout"),
      infoDump (0, 0, artwork, ids::infoDump),
      matchOffsetLabel (artwork.image ("match_label")),
      matchLevelLabel (artwork.image ("match_label")),
      oversampling (13, LAFs::SliderLAF::stepped, artwork, ids::oversampling),
      hiss (14, LAFs::SliderLAF::stepped, artwork, ids::noise),
      release (1, 0, artwork, ids::release),
      output (2, 0, artwork, ids::output),
      programWindow (3, 0, artwork, ids::programWindow),
      ratio (4, 0, artwork, ids::ratio),
      threshold (5, 0, artwork, ids::threshold),
      vuSpeed (8, 0, artwork, ids::vuSpeedControl),
      sidechainHighPass (17, 0, artwork, ids::sidechainHpf),
      mix (7, 0, artwork, ids::dryMix),
      link (9, 0, artwork, ids::link),
      driveAmount (7, 0, artwork, ids::driveAmount),
      trimIn (11, 0, artwork, ids::trimIn),
      trimOut (12, 0, artwork, ids::trimOut),
      ioMeter (
          [&f = face] {
              // One reading supplies all four levels, so RMS and peak in a frame belong together.
              // The lambda binds to the face itself, not to this panel.
              const auto m = f.takeMeterReadings();
              return IOMeter::Levels { m.inputRmsDb, m.outputRmsDb, m.inputPeakDb, m.outputPeakDb };
          },
          [&f = face] { return f.getTrimInDb(); },
          { artwork.strip ("needle_black"), artwork.strip ("needle_red"), artwork.strip ("arc_vu"), artwork.strip ("arc_peak") }),
      grMeter ([&f = face] { return f.takeGainReduction(); }, [&f = face] { return f.getMainChannelCount(); },
               { artwork.strip ("gr_column_1"), artwork.strip ("gr_column_2") }),
      controlMenu (*this, face.getUndoManager()),
      labelsSetting (face.getPresetsFolder(), ids::labelsSetting)
{
    setName ("panel");
    // JUCE paints nothing behind an opaque component, so paint() has to cover its whole area, even
    // before a background has been rendered.
    setOpaque (true);

    // Click areas of the shaped controls, so their images' corners pass clicks to what lies beneath.
    setDrawnShapes();
    // Their scales are printed around them: no value read-out.
    for (auto* k : { &output, &programWindow, &ratio, &threshold })
        k->readOut.setOn (false);
    // buttonClicked() reads the toggle state to decide whether to copy, so a click has to change
    // that state before the listeners are called.
    abCopy.button.setClickingTogglesState (true);

    // Shift-drag on one trim (or the threshold) moves the other trim with it.
    if (auto* trimOutParameter = parameters.getParameter (ids::trimOut))
    {
        shiftLinks.add (trimIn.slider, *trimOutParameter, -1.0f);
        shiftLinks.add (threshold.slider, *trimOutParameter, 1.0f);
    }
    if (auto* trimInParameter = parameters.getParameter (ids::trimIn))
        shiftLinks.add (trimOut.slider, *trimInParameter, -1.0f);

    // Attaching gives the controls their parameters' ranges and current values. It comes before
    // the panel registers as a listener, so those first values do not run buttonClicked(); looks
    // that depend on them are set by hand further down.
    attachToParameters();

    // The range has to come before the value, because a slider clamps to its current range: with
    // JUCE's default of 0 to 10, a stored speed of -40 would turn into 0.
    vuSpeed.slider.setRange (vuSpeedMin, vuSpeedMax, 1.0);
    vuSpeed.slider.setDoubleClickReturnValue (true, 0.0);
    vuSpeed.slider.setValue (face.getVuSpeed(), juce::dontSendNotification);
    vuSpeed.slider.textFromValueFunction = [] (double v) { return juce::String (juce::roundToInt (v)); };
    // The value above was set without notification, so the meter has to be told separately.
    ioMeter.setVuSpeed (face.getVuSpeed());

    // The click areas have to exist before addChildrenFromTheBack() and setUpContextMenus(), which
    // loop over them.
    addScale (release, layout::scale::release);
    addScale (output, layout::scale::output);
    addScale (programWindow, layout::scale::programWindow);
    addScale (ratio, layout::scale::ratio);
    addScale (threshold, layout::scale::threshold);

    // The four captions serve two switches: each pair has one caption for off (0) and one for on
    // (1). The number travels as a button property that buttonClicked() reads back.
    const std::pair<Switch*, float> captionTargets[] { { &normCaption, 0.0f },
                                                       { &heftCaption, 1.0f },
                                                       { &stockCaption, 0.0f },
                                                       { &driveCaption, 1.0f } };
    for (auto [caption, value] : captionTargets)
        caption->button.getProperties().set ("setsValue", value);

    // meterFace gets this name too; findControl() skips meterFace, so the name leads to the meter
    // itself.
    ioMeter.setName (helpKeys::meter);
    grMeter.setName ("grmeter");

    addChildrenFromTheBack();

    backgroundMain = artwork.image ("background_main");
    peakFace = artwork.image ("face_peak");

    // From here on the looks follow toggle states that the attachments have already set. Moved
    // above attachToParameters(), these lines would show the buttons' defaults instead.
    match.look.setPulsing (match.button.getToggleState());
    // Slot 1 is shown as the lit state. Without dontSendNotification this would count as a click
    // and switch slots, as the panel is already listening.
    abSlot.button.setToggleState (face.getActiveCompareSlot() == 1, juce::dontSendNotification);
    abCopy.look.selectPair (abSlot.button.getToggleState());
    sidechainHighPass.look.setVariant (sidechainMode.button.getToggleState() ? 1 : 0);
    sidechainHighPass.look.reloadFilmstrip();
    // Placeholders that stay until the match timer first runs with one of the two labels showing.
    matchOffsetLabel.setText ("GM: ---", juce::dontSendNotification);
    matchLevelLabel.setText ("--- dBFS", juce::dontSendNotification);

    setUpContextMenus();
    setupFocusOrder();
    juce::Desktop::getInstance().addFocusChangeListener (this);
    // Run both polling steps once by hand, so meter face, read-outs and the visibility of optional
    // controls are right at once and not only after the first tick, up to half a second later.
    syncState();
    timerCallback (controlsTimer);
    // Intervals are in milliseconds: control states ten times a second, the slower sync twice, the
    // gain-match display about 33 times.
    startTimer (controlsTimer, 100);
    startTimer (syncTimer, 500);
    startTimer (matchTimer, 30);
}

PluginGUI::~PluginGUI()
{
    // The desktop keeps a plain pointer to its focus listeners, so a panel left registered would
    // be called after its destruction.
    juce::Desktop::getInstance().removeFocusChangeListener (this);
    stopTimer (controlsTimer);
    stopTimer (syncTimer);
    stopTimer (matchTimer);
    match.button.removeMouseListener (this);
    // Attachments refer to the sliders and buttons and remove themselves from them when destroyed,
    // so they go while those controls still exist, whatever the order in which the members are
    // declared.
    inOutAttachment.reset();
    sliderAttachments.clear();
    buttonAttachments.clear();
}

// Makes one invisible click area for each mark printed around a knob. An area takes over the
// knob's name, and with it the parameter ID, plus the value a click sets; it points at the knob's
// slider without owning it.
template <size_t N>
void PluginGUI::addScale (Knob& knob, const std::array<layout::ScaleMark, N>& marks)
{
    for (const auto& mark : marks)
    {
        auto button = std::make_unique<ClickArea> (knob.slider.getName(), mark.value);
        button->knob = &knob.slider;
        button->designBounds = r (layout::scale::buttonFor (mark));
        // Clicking a mark leaves the keyboard focus where it was, and the marks are no stops for
        // keyboard navigation.
        button->setWantsKeyboardFocus (false);
        scaleButtons.push_back (std::move (button));
    }
}

// Ties each control that has a parameter of its own to it. The captions, the compare buttons and
// VU speed are absent on purpose: they act through another switch or straight on the face.
void PluginGUI::attachToParameters()
{
    for (auto* s : { &bypass, &polarity, &sidechainKey, &air, &match, &gainMatchMode, &normHeft, &sidechainMode, &stockDrive, &infoDump })
        buttonAttachments.push_back (
            std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (parameters, s->button.getName(), s->button));
    for (auto* k : { &oversampling, &hiss, &release, &output, &programWindow, &ratio, &threshold, &sidechainHighPass, &mix, &link,
                     &driveAmount, &trimIn, &trimOut })
        sliderAttachments.push_back (
            std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (parameters, k->slider.getName(), k->slider));

    // The in/out switch is bypass the other way round, from the first paint on and whoever moves bypass.
    if (auto* bypassParameter = parameters.getParameter (ids::bypass))
    {
        // Bypass at 0.0 lights the switch, 1.0 turns it off. The update is silent, since a
        // notification would reach buttonClicked() and write the value straight back to the
        // parameter.
        inOutAttachment = std::make_unique<juce::ParameterAttachment> (
            *bypassParameter, [this] (float bypassed) { inOut.button.setToggleState (bypassed < 0.5f, juce::dontSendNotification); },
            &face.getUndoManager());
        // A ParameterAttachment does not call back on construction, so without this the switch
        // would keep its default state until bypass next changed.
        inOutAttachment->sendInitialUpdate();
    }
}

void PluginGUI::addChildrenFromTheBack()
{
    // Children from the back: the invisible areas on the print, the large knobs, the meters, the switches and
    // buttons, the small knobs, then what only shows (read-outs, the gain-match display, the focus mark). Where
    // bounds overlap, the control drawn there takes the click, never an invisible area over it.
    for (auto& s : scaleButtons)
    {
        addAndMakeVisible (*s);
        s->addListener (this);
    }
    for (auto* s : { &normCaption, &heftCaption, &stockCaption, &driveCaption })
    {
        addAndMakeVisible (s->button);
        s->button.addListener (this);
    }
    for (auto* k : { &release, &output, &programWindow, &ratio, &threshold })
        addAndMakeVisible (k->slider);
    meterFace.setName (helpKeys::meter);
    // Brings presses on the face to mouseDown(), which accepts them by their original component.
    meterFace.addMouseListener (this, false);
    addAndMakeVisible (meterFace);
    addAndMakeVisible (ioMeter);
    addAndMakeVisible (grMeter);
    for (auto* s : { &bypass, &polarity, &sidechainKey, &abSlot, &abCopy, &air, &match, &gainMatchMode, &normHeft, &sidechainMode,
                     &stockDrive, &inOut })
    {
        addAndMakeVisible (s->button);
        s->button.addListener (this);
    }
    // A child, but not made visible here, and the panel does not listen to its clicks; its
    // attachment works all the same.
    addChildComponent (infoDump.button);
    for (auto* k : { &oversampling, &hiss, &vuSpeed, &sidechainHighPass, &mix, &link, &driveAmount, &trimIn, &trimOut })
        addAndMakeVisible (k->slider);
    for (auto* k : { &oversampling, &hiss, &release, &output, &programWindow, &ratio, &threshold, &vuSpeed, &sidechainHighPass, &mix, &link,
                     &driveAmount, &trimIn, &trimOut })
    {
        k->slider.addListener (this);
        // A label becomes a child only if its read-out is on at this moment. The knobs with
        // printed scales were switched off before and so get none. For the others this has to run
        // before syncState(), which may turn read-outs off when labels are disabled; their labels
        // would then never be added.
        if (k->readOut.isOn())
            addChildComponent (k->readOut.getLabel());
    }
    for (auto* label : { &matchOffsetLabel, &matchLevelLabel })
    {
        // Clicks pass through the display to whatever lies under it.
        label->setInterceptsMouseClicks (false, false);
        addAndMakeVisible (*label);
    }
    addChildComponent (focusMark);
    // Lets mouseDown() note the button's state before the click changes it; buttonClicked() alone
    // sees only the new state.
    match.button.addMouseListener (this, false);
}

juce::Rectangle<int> PluginGUI::entryAreaFor (juce::Component& control) const
{
    // On the knob's read-out where it has one; otherwise a plate of the same size on the control.
    for (const auto& p : knobPlaces())
        if (auto& k = this->*p.knob; p.readOut != nullptr && &k.slider == &control && k.readOut.isOn())
            return k.readOut.getLabel().getBounds();
    auto centre = control.getBounds().getCentre();
    // The hit centre is relative to the slider, so its position is added: a slider at (100, 50)
    // with its hit centre at (30, 40) puts the plate's centre at (130, 90).
    if (auto* slider = dynamic_cast<MSlider*> (&control))
        centre = control.getPosition() + slider->getHitCentre().roundToInt();
    // A plate that would stick out over the panel's edge is moved back inside.
    return scaledBounds ({ 0.0f, 0.0f, 60.0f, 15.0f }).withCentre (centre).constrainedWithin (getLocalBounds());
}

// Gives each control a right-click callback. The callbacks keep the parameter pointer looked up
// here, but work out the entry area on each click, so it is right after a resize.
void PluginGUI::setUpContextMenus()
{
    const auto menuFor = [this] (juce::Component& control, juce::RangedAudioParameter* parameter, juce::Slider* slider) {
        return [this, &control, parameter, slider] (const juce::MouseEvent& e) {
            controlMenu.show (control, { parameter, slider, entryAreaFor (slider != nullptr ? *slider : control) }, e.getScreenPosition());
        };
    };
    for (auto* k : { &oversampling, &hiss, &release, &output, &programWindow, &ratio, &threshold, &sidechainHighPass, &mix, &link,
                     &driveAmount, &trimIn, &trimOut })
        k->slider.contextClick.onContextMenu = menuFor (k->slider, parameters.getParameter (k->slider.getName()), nullptr);
    // With no parameter behind it, the menu gets the slider itself to work on.
    vuSpeed.slider.contextClick.onContextMenu = menuFor (vuSpeed.slider, nullptr, &vuSpeed.slider);

    for (auto* s : { &bypass, &polarity, &sidechainKey, &air, &match, &gainMatchMode, &normHeft, &sidechainMode, &stockDrive, &normCaption,
                     &heftCaption, &stockCaption, &driveCaption })
        s->button.contextClick.onContextMenu = menuFor (s->button, parameters.getParameter (s->button.getName()), nullptr);
    // This button's own name is no parameter ID, so bypass is looked up explicitly.
    inOut.button.contextClick.onContextMenu = menuFor (inOut.button, parameters.getParameter (ids::bypass), nullptr);
    for (auto& area : scaleButtons)
        area->contextClick.onContextMenu = menuFor (*area->knob, parameters.getParameter (area->getName()), nullptr);
    // No parameter of their own, and a right click must not flip them.
    for (auto* s : { &abSlot, &abCopy })
        s->button.contextClick.onContextMenu = [] (const juce::MouseEvent&) {};
}

// Returns the first matching child, or null. The last test lets a hidden control through (neither
// visible nor showing) but rejects a visible one while the panel is off screen. The gain-match
// mode switch is thus found even while Match is off.
juce::Component* PluginGUI::findControl (const juce::String& name) const
{
    // The controls themselves, not the invisible areas on their print that carry the same name.
    const auto isCaption = [this] (const juce::Component* c) {
        return c == &normCaption.button || c == &heftCaption.button || c == &stockCaption.button || c == &driveCaption.button
               || c == &meterFace;
    };
    for (auto* c : getChildren())
        if (c->getName() == name && dynamic_cast<ClickArea*> (c) == nullptr && ! isCaption (c) && c->isShowing() == c->isVisible())
            return c;
    return nullptr;
}

// Finds a knob's read-out by parameter ID, whether it is on or off; null for a name that no knob
// has. The pointer is into the knob and must not be kept beyond the panel's life.
KnobReadOut* PluginGUI::findReadOut (const juce::String& name)
{
    for (const auto& p : knobPlaces())
        if (auto& k = this->*p.knob; k.slider.getName() == name)
            return &k.readOut;
    return nullptr;
}

//==============================================================================
void PluginGUI::setPresetBrowser (presets::MPresetManager& browser)
{
    // Not owned. PluginEditor declares its browser after its panel, so the browser is destroyed
    // first and the panel's destructor must not use this pointer.
    presetBrowser = &browser;
    addAndMakeVisible (browser);
    browser.toFront (false);
    resized();
}

void PluginGUI::paint (juce::Graphics& g)
{
    if (! renderedBackground.isValid())
    {
        g.fillAll (juce::Colours::black);
        return;
    }
    // Only the part being repainted: a meter's small repaint then copies a few pixels, not the whole panel's
    // worth of clipping work.
    const auto clip = g.getClipBounds().getIntersection (getLocalBounds());
    // Image pixels per panel unit; jmax avoids a division by zero while the panel has no size.
    const auto sx = (float) renderedBackground.getWidth() / (float) juce::jmax (1, getWidth());
    const auto sy = (float) renderedBackground.getHeight() / (float) juce::jmax (1, getHeight());
    const auto source = juce::Rectangle<float> ((float) clip.getX() * sx, (float) clip.getY() * sy, (float) clip.getWidth() * sx,
                                                (float) clip.getHeight() * sy)
                            .getSmallestIntegerContainer()
                            .getIntersection (renderedBackground.getBounds());
    // The target is worked out from the rounded source, not from the clip, so partial repaints
    // line up with the full picture. At 1.5 pixels per unit, a clip from 101 to 111 covers pixels
    // 151.5 to 166.5, widened to 151 to 167, and is drawn from 100.67 with a width of 10.67.
    g.drawImage (renderedBackground.getClippedImage (source), { (float) source.getX() / sx, (float) source.getY() / sy,
                                                                (float) source.getWidth() / sx, (float) source.getHeight() / sy });
}

//==============================================================================
void PluginGUI::mouseDown (const juce::MouseEvent& e)
{
    // Handles two unrelated presses: one on Match, which is only noted for buttonClicked(), and
    // one on the needle meter, which flips its face.
    const bool leftOrMiddle = e.mods.isLeftButtonDown() || e.mods.isMiddleButtonDown();
    if (leftOrMiddle && e.eventComponent == &match.button)
    {
        matchPressed = true;
        // A JUCE button toggles on release by default, so this is still the state from before the
        // click.
        matchOnAtPress = match.button.getToggleState();
        return;
    }

    const auto when = e.eventTime.toMilliseconds();
    // A press with the same event time as the last one handled is dropped: handled twice, it would
    // flip the meter and flip it back.
    if (! leftOrMiddle || when == lastMeterClickTime
        || (e.originalComponent != this && e.originalComponent != &ioMeter && e.originalComponent != &meterFace))
        return;

    // The click area is given in design units and scaled to the current panel size; the event may
    // come from a child, so its position is converted to panel coordinates first.
    const float sx = (float) getWidth() / layout::canvasWidth, sy = (float) getHeight() / layout::canvasHeight;
    const auto click = r (b::needleMeterClick);
    const auto p = e.getEventRelativeTo (this).position;
    if (! juce::Rectangle<float> (click.getX() * sx, click.getY() * sy, click.getWidth() * sx, click.getHeight() * sy).contains (p))
        return;

    lastMeterClickTime = when;
    // The panel counts its two faces as 0 and 2, the processor as 1 and 2: panel 0 goes to 2 and
    // stores 2, panel 2 goes to 0 and stores 1. The face has to be told, or the next syncState()
    // would switch the meter back.
    const int newPanelMode = panelMeterMode == 0 ? 2 : 0;
    const int processorMode = newPanelMode == 2 ? 2 : 1;
    face.setIoMeterMode (processorMode);
    UserSettings::writeIoMeterMode (processorMode);
    switchMeterFace (newPanelMode);
}

// A release away from Match produces no click, so the note of the press is cleared here. The
// clearing is posted, so a click from this same release still finds it set; the safe pointer
// covers a panel deleted in the meantime.
void PluginGUI::mouseUp (const juce::MouseEvent& e)
{
    if (e.eventComponent == &match.button)
        juce::MessageManager::callAsync ([safe = juce::Component::SafePointer<PluginGUI> (this)] {
            if (safe != nullptr)
                safe->matchPressed = false;
        });
}

// Changes only what the panel shows. Storing the mode is up to the caller: mouseDown() does so,
// while syncState() has just read it from the face.
void PluginGUI::switchMeterFace (int newPanelMode)
{
    panelMeterMode = newPanelMode;
    ioMeter.setMode (newPanelMode);
    renderBackground();
    repaint();
}

// Runs after the button has toggled, so the states read here are the new ones. It also runs when
// an attachment moves a switch for the host, not only on a user's click.
void PluginGUI::buttonClicked (juce::Button* button)
{
    if (button == &abSlot.button)
    {
        const bool slotB = abSlot.button.getToggleState();
        abCopy.look.selectPair (slotB);
        // Switch first, then refresh the preset bar, so that the bar shows the slot now active.
        face.switchCompareSlot (slotB ? 1 : 0);
        if (presetBrowser != nullptr)
            presetBrowser->refreshPresetBar();
        repaint();
    }
    else if (button == &abCopy.button)
    {
        if (abCopy.button.getToggleState())
            face.copyToOtherCompareSlot();
    }
    else if (button == &normCaption.button || button == &heftCaption.button || button == &stockCaption.button
             || button == &driveCaption.button)
    {
        auto& target = (button == &normCaption.button || button == &heftCaption.button) ? normHeft.button : stockDrive.button;
        const bool on = (float) button->getProperties()["setsValue"] > 0.5f;
        // The caption toggles itself when clicked; it is put back to off, as the state belongs to
        // the target switch.
        button->setToggleState (false, juce::dontSendNotification);
        // Set even when it already is, so the click is one undo step and a host gesture either way.
        target.setToggleState (! on, juce::dontSendNotification);
        // JUCE notifies only on a real change, which the silent inversion above guarantees. A
        // click on the caption for 1 while the switch is on goes on, silently off, then on with
        // notification, and the attachment writes the parameter.
        target.setToggleState (on, juce::sendNotificationSync);
    }
    else if (button == &sidechainMode.button)
    {
        const int variant = sidechainMode.button.getToggleState() ? 1 : 0;
        if (variant != sidechainHighPass.look.getVariant())
        {
            // Also reached when the host changes the mode, so the knob's artwork follows
            // automation. The comparison above spares a reload when nothing changed.
            sidechainHighPass.look.setVariant (variant);
            sidechainHighPass.look.reloadFilmstrip();
            sidechainHighPass.slider.repaint();
        }
    }
    else if (auto* area = dynamic_cast<ClickArea*> (button); area != nullptr && area->knob != nullptr)
    {
        // The knob moves at once, but its listeners, the attachment among them, hear of it in a
        // later message.
        area->knob->setValue (area->value, juce::sendNotificationAsync);
    }
    else if (button == &inOut.button)
    {
        if (inOutAttachment != nullptr)
            inOutAttachment->setValueAsCompleteGesture (inOut.button.getToggleState() ? 0.0f : 1.0f);
    }
    else if (button == &match.button)
    {
        // Commits only when a mouse press found Match on and the click turned it off. Host
        // automation turning it off arrives here too, but without a press; a press that turns
        // Match on fails the second test.
        if (matchPressed && matchOnAtPress && ! match.button.getToggleState())
            commitMatch();
        matchPressed = false;
    }
}

void PluginGUI::commitMatch()
{
    // Starts a new undo step, so undoing the commit does not also take back the edit before it.
    face.getUndoManager().beginNewTransaction();
    face.commitMatchToTrimOut();
    // The commit shows: Trim Out's read-out comes up with its new value, while the offset falls back to 0.
    trimOut.readOut.flash();
}

void PluginGUI::sliderValueChanged (juce::Slider* slider)
{
    // The panel listens to all its knobs, but the others reach their parameters through
    // attachments; only this one has to be passed on by hand.
    if (slider == &vuSpeed.slider)
    {
        const auto speed = juce::roundToInt (vuSpeed.slider.getValue());
        face.setVuSpeed (speed);
        ioMeter.setVuSpeed (speed);
    }
}

//==============================================================================
void PluginGUI::timerCallback (int timerId)
{
    if (timerId == controlsTimer)
    {
        if (face.takeStateChanged())
            face.notifyHostOfStateChange();
        followMixLock();
        // Polled, so the knob comes and goes if the channel count changes while the panel is open.
        link.slider.setVisible (face.getMainChannelCount() >= 2);
        gainMatchMode.button.setVisible (match.button.getToggleState());
        // Only a lit Match button pulses: an idle panel then repaints nothing on its own.
        if (match.look.isPulsing() != match.button.getToggleState())
            match.look.setPulsing (match.button.getToggleState());
    }
    else if (timerId == syncTimer)
    {
        syncState();
    }
    else if (timerId == matchTimer)
    {
        // Nothing to format while the display cannot be seen (the editor hidden, the about box up).
        if (! matchOffsetLabel.isShowing() && ! matchLevelLabel.isShowing())
            return;
        const bool matchOn = match.button.getToggleState();
        // Goes on updating while Match is off, only in grey. The sign is always printed, so 1.5
        // reads "GM: +1.5 dB".
        matchOffsetLabel.setText (juce::String::formatted ("GM: %+.1f dB", face.getMatchOffsetDb()), juce::dontSendNotification);
        matchOffsetLabel.setColour (juce::Label::textColourId, matchOn ? juce::Colours::white : juce::Colour (0xff808080));
        const auto wet = face.getMatchWetLevelDb();
        matchLevelLabel.setText (juce::String::formatted ("%+.1f dBFS", wet), juce::dontSendNotification);
        // Both limits are exclusive: red above 3, orange above 0 up to and including 3, light grey
        // at 0 and below.
        matchLevelLabel.setColour (juce::Label::textColourId, juce::Colour (wet > 3.0f   ? 0xffff0000
                                                                            : wet > 0.0f ? 0xffffa500
                                                                                         : 0xffd3d3d3));
    }
}

// Locks the mix knob while both keys are held over it and releases it once both are up, wherever
// the pointer is. With just one key held the current state stays.
void PluginGUI::followMixLock()
{
    // Alt+Ctrl over the mix knob locks it (on Linux Ctrl plays the part of Command). The X server is asked
    // for the keys only while the pointer is over the panel or the knob is locked, so a panel the pointer
    // is not on sends it nothing.
    const bool locked = face.getKnobEnable (Param::dryMix) == 0;
    auto mouse = juce::Desktop::getInstance().getMainMouseSource();
    auto* under = mouse.getComponentUnderMouse();
    if (! locked && (under == nullptr || ! (under == this || isParentOf (under))))
        return;

    const auto mods = juce::ModifierKeys::getCurrentModifiersRealtime();
    const bool alt = mods.isAltDown(), ctrl = mods.isCtrlDown();
    // The pointer position is in screen coordinates and the knob's bounds are in the panel's,
    // hence the conversion.
    if (alt && ctrl && mix.slider.getBounds().contains (getLocalPoint (nullptr, mouse.getScreenPosition()).roundToInt()))
    {
        // The lock lives in the face, the greyed look in the slider. If the face is locked but the
        // slider still enabled, this falls through and brings the slider into line.
        if (locked && ! mix.slider.isEnabled())
            return;
        face.setKnobEnable (Param::dryMix, 0);
        mix.slider.setAlpha (0.5f);
        mix.slider.setEnabled (false);
    }
    else if (! alt && ! ctrl && locked)
    {
        face.setKnobEnable (Param::dryMix, 1);
        mix.slider.setAlpha (1.0f);
        mix.slider.setEnabled (true);
    }
}

// One knob stands for all: showReadOuts() switches them together, and Release is not one of the
// knobs whose read-out is off for good.
bool PluginGUI::areReadOutsOn() const { return release.readOut.isOn(); }

void PluginGUI::showReadOuts (bool on)
{
    // Entries without a read-out place are skipped, so turning labels on does not bring up
    // read-outs that have nowhere to go.
    for (const auto& p : knobPlaces())
        if (p.readOut != nullptr)
            (this->*p.knob).readOut.setOn (on);
}

// Takes over state that changed behind the panel's back. Values are compared before they are
// applied, so an unchanged meter face is not rendered again twice a second.
void PluginGUI::syncState()
{
    const int wanted = face.getIoMeterMode() == 2 ? 2 : 0;
    if (wanted != panelMeterMode)
        switchMeterFace (wanted);

    if (juce::roundToInt (vuSpeed.slider.getValue()) != face.getVuSpeed())
    {
        // Silent, so that a value just read from the face is not sent back to it by
        // sliderValueChanged().
        vuSpeed.slider.setValue (face.getVuSpeed(), juce::dontSendNotification);
        ioMeter.setVuSpeed (face.getVuSpeed());
    }

    // Labels: 1 is OFF (read-outs only while Shift is held), anything else ON.
    const bool labelsOff = labelsSetting.get() == "1";
    // With labels on, the keyboard is not queried at all. With labels off, Shift is seen only when
    // this runs, so on the timer alone read-outs can follow the key by up to half a second.
    const bool wantOn = ! labelsOff || juce::ModifierKeys::getCurrentModifiersRealtime().isShiftDown();
    if (wantOn != areReadOutsOn())
        showReadOuts (wantOn);

    // Host state, A/B and other instances change the current preset without the browser knowing.
    if (presetBrowser != nullptr)
        presetBrowser->refreshPresetBar();
}
} // namespace t318
