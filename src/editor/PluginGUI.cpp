#include "editor/PluginGUI.h"

#include "editor/looks/ImageResampler.h"
#include "processor/ParameterIDs.h"
#include "processor/UserSettings.h"

namespace t318
{
namespace
{
namespace b = layout::bounds;
using Box = layout::Box;

constexpr float vuSpeedMin = -100.0f, vuSpeedMax = 100.0f;

juce::Rectangle<float> r (const Box& box) { return box.toRectangle(); }

/** Knobs turned with a small image get a longer drag for a full sweep. */
bool isSmallKnob (int type) { return type == 7 || type == 8 || type == 9 || type == 11 || type == 12; }
} // namespace

//==============================================================================
PluginGUI::Knob::Knob (int type, int mode, const Artwork& art, const juce::String& name)
    : look (type, mode, [&art] (int t, int variant) { return art.knobStrip (t, variant); })
{
    slider.setName (name);
    slider.setTitle (name);
    slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    slider.setLookAndFeel (&look);
}

PluginGUI::Knob::~Knob() { slider.setLookAndFeel (nullptr); }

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
    setOpaque (true);

    // Click areas of the shaped controls, so their images' corners pass clicks to what lies beneath.
    setDrawnShapes();
    // Their scales are printed around them: no value read-out.
    for (auto* k : { &output, &programWindow, &ratio, &threshold })
        k->look.setReadOut (false);
    abCopy.button.setClickingTogglesState (true);

    // Shift-drag on one trim (or the threshold) moves the other trim with it.
    if (auto* trimOutParameter = parameters.getParameter (ids::trimOut))
    {
        shiftLinks.add (trimIn.slider, *trimOutParameter, -1.0f);
        shiftLinks.add (threshold.slider, *trimOutParameter, 1.0f);
    }
    if (auto* trimInParameter = parameters.getParameter (ids::trimIn))
        shiftLinks.add (trimOut.slider, *trimInParameter, -1.0f);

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
        inOutAttachment = std::make_unique<juce::ParameterAttachment> (
            *bypassParameter, [this] (float bypassed) { inOut.button.setToggleState (bypassed < 0.5f, juce::dontSendNotification); },
            &face.getUndoManager());
        inOutAttachment->sendInitialUpdate();
    }

    vuSpeed.slider.setRange (vuSpeedMin, vuSpeedMax, 1.0);
    vuSpeed.slider.setDoubleClickReturnValue (true, 0.0);
    vuSpeed.slider.setValue (face.getVuSpeed(), juce::dontSendNotification);
    vuSpeed.slider.textFromValueFunction = [] (double v) { return juce::String (juce::roundToInt (v)); };
    ioMeter.setVuSpeed (face.getVuSpeed());

    addScale (release, layout::scale::release);
    addScale (output, layout::scale::output);
    addScale (programWindow, layout::scale::programWindow);
    addScale (ratio, layout::scale::ratio);
    addScale (threshold, layout::scale::threshold);

    const std::pair<Switch*, float> captionTargets[] { { &normCaption, 0.0f },
                                                       { &heftCaption, 1.0f },
                                                       { &stockCaption, 0.0f },
                                                       { &driveCaption, 1.0f } };
    for (auto [caption, value] : captionTargets)
        caption->button.getProperties().set ("setsValue", value);

    ioMeter.setName (helpKeys::meter);
    grMeter.setName ("grmeter");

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
    addChildComponent (infoDump.button);
    for (auto* k : { &oversampling, &hiss, &vuSpeed, &sidechainHighPass, &mix, &link, &driveAmount, &trimIn, &trimOut })
        addAndMakeVisible (k->slider);
    for (auto* k : { &oversampling, &hiss, &release, &output, &programWindow, &ratio, &threshold, &vuSpeed, &sidechainHighPass, &mix, &link,
                     &driveAmount, &trimIn, &trimOut })
    {
        k->slider.addListener (this);
        if (k->look.hasReadOut())
            addChildComponent (*k->look.getReadOut());
    }
    for (auto* label : { &matchOffsetLabel, &matchLevelLabel })
    {
        label->setInterceptsMouseClicks (false, false);
        addAndMakeVisible (*label);
    }
    addChildComponent (focusMark);
    match.button.addMouseListener (this, false);

    backgroundMain = artwork.image ("background_main");
    peakFace = artwork.image ("face_peak");

    match.look.setPulsing (match.button.getToggleState());
    abSlot.button.setToggleState (face.getActiveCompareSlot() == 1, juce::dontSendNotification);
    abCopy.look.selectPair (abSlot.button.getToggleState());
    sidechainHighPass.look.setVariant (sidechainMode.button.getToggleState() ? 1 : 0);
    sidechainHighPass.look.reloadFilmstrip();
    matchOffsetLabel.setText ("GM: ---", juce::dontSendNotification);
    matchLevelLabel.setText ("--- dBFS", juce::dontSendNotification);

    setUpContextMenus();
    setupFocusOrder();
    juce::Desktop::getInstance().addFocusChangeListener (this);
    syncState();
    timerCallback (controlsTimer);
    startTimer (controlsTimer, 100);
    startTimer (syncTimer, 500);
    startTimer (matchTimer, 30);
}

PluginGUI::~PluginGUI()
{
    juce::Desktop::getInstance().removeFocusChangeListener (this);
    stopTimer (controlsTimer);
    stopTimer (syncTimer);
    stopTimer (matchTimer);
    match.button.removeMouseListener (this);
    inOutAttachment.reset();
    sliderAttachments.clear();
    buttonAttachments.clear();
}

template <size_t N>
void PluginGUI::addScale (Knob& knob, const std::array<layout::ScaleMark, N>& marks)
{
    for (const auto& mark : marks)
    {
        auto button = std::make_unique<ClickArea> (knob.slider.getName(), mark.value);
        button->knob = &knob.slider;
        button->designBounds = r (layout::scale::buttonFor (mark));
        button->setWantsKeyboardFocus (false);
        scaleButtons.push_back (std::move (button));
    }
}

void PluginGUI::setDrawnShapes()
{
    // Each control takes the mouse where it is drawn: a knob its body with its ring of ticks or dots (not the
    // corners of its bounds, nor where a read-out would be), a switch its lever or pointer.
    namespace kn = layout::knob;
    namespace sk = layout::smallKnob;
    const auto circleOn = [] (MSlider& slider, const Box& bounds, float centreX, float centreY, float radius) {
        slider.setHitCircle ((centreX - bounds.x) / (0.5f * bounds.w), (centreY - bounds.y) / (0.5f * bounds.h),
                             radius / (0.5f * juce::jmin (bounds.w, bounds.h)));
        slider.setHitRectangle ({});
        slider.setHitMode (MSlider::circleAndRectangle);
    };
    const std::pair<Knob*, std::pair<const layout::KnobArt*, Box>> large[] { { &release, { &kn::release, b::release } },
                                                                             { &output, { &kn::output, b::output } },
                                                                             { &programWindow, { &kn::programWindow, b::programWindow } },
                                                                             { &ratio, { &kn::ratio, b::ratio } },
                                                                             { &threshold, { &kn::threshold, b::threshold } } };
    for (const auto& [knob, art] : large)
        circleOn (knob->slider, art.second, art.first->centreX / layout::artScale, art.first->centreY / layout::artScale, kn::drawnRadius);

    const std::pair<Knob*, std::pair<const layout::SmallKnobPlacement*, Box>> small[] {
        { &vuSpeed, { &sk::vuSpeed, b::vuSpeed } },    { &mix, { &sk::mix, b::mix } },
        { &link, { &sk::stereoLink, b::stereoLink } }, { &driveAmount, { &sk::driveAmount, b::driveAmount } },
        { &trimIn, { &sk::trimIn, b::trimIn } },       { &trimOut, { &sk::trimOut, b::trimOut } }
    };
    for (const auto& [knob, place] : small)
        circleOn (knob->slider, place.second, place.second.x + 0.5f * place.second.w, place.second.y + place.first->centreY(),
                  place.first->drawnRadius());
    circleOn (sidechainHighPass.slider, b::sidechainHighPass, b::sidechainHighPass.x + sk::sidechainCentreX / layout::artScale,
              b::sidechainHighPass.y + sk::sidechainCentreY / layout::artScale, sk::sidechainDrawnRadius);

    inOut.button.setHitCircle (1.0f, 1.0f, 0.5f);
    normHeft.button.setHitRectangle (r (layout::hitArea::normHeft));
    stockDrive.button.setHitRectangle (r (layout::hitArea::stockDrive));
    sidechainMode.button.setHitRectangle (r (layout::hitArea::sidechainMode));
    match.button.setIgnoresRightClicks (true);
}

juce::Rectangle<int> PluginGUI::entryAreaFor (juce::Component& control) const
{
    // On the knob's read-out where it has one; otherwise a plate of the same size on the control.
    for (auto* k : { &release, &vuSpeed, &sidechainHighPass, &mix, &link, &driveAmount, &trimIn, &trimOut })
        if (&k->slider == &control && k->look.hasReadOut())
            return k->look.getReadOut()->getBounds();
    auto centre = control.getBounds().getCentre();
    if (auto* slider = dynamic_cast<MSlider*> (&control))
        centre = control.getPosition() + slider->getHitCentre().roundToInt();
    return scaledBounds ({ 0.0f, 0.0f, 60.0f, 15.0f }).withCentre (centre).constrainedWithin (getLocalBounds());
}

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
    vuSpeed.slider.contextClick.onContextMenu = menuFor (vuSpeed.slider, nullptr, &vuSpeed.slider);

    for (auto* s : { &bypass, &polarity, &sidechainKey, &air, &match, &gainMatchMode, &normHeft, &sidechainMode, &stockDrive, &normCaption,
                     &heftCaption, &stockCaption, &driveCaption })
        s->button.contextClick.onContextMenu = menuFor (s->button, parameters.getParameter (s->button.getName()), nullptr);
    inOut.button.contextClick.onContextMenu = menuFor (inOut.button, parameters.getParameter (ids::bypass), nullptr);
    for (auto& area : scaleButtons)
        area->contextClick.onContextMenu = menuFor (*area->knob, parameters.getParameter (area->getName()), nullptr);
    // No parameter of their own, and a right click must not flip them.
    for (auto* s : { &abSlot, &abCopy })
        s->button.contextClick.onContextMenu = [] (const juce::MouseEvent&) {};
}

void PluginGUI::noteKeyboardUse()
{
    focusMark.setKeyboardInUse (true);
    followFocus();
}

void PluginGUI::noteMouseUse() { focusMark.setKeyboardInUse (false); }

void PluginGUI::globalFocusChanged (juce::Component*) { followFocus(); }

std::pair<juce::Rectangle<float>, bool> PluginGUI::focusRingFor (const juce::Component& control) const
{
    // Where a lit ring reads as part of the control and covers none of the print round it: close round a knob's
    // body inside its ticks or dots, round a lever's nut, round a button's bezel or cap.
    namespace kn = layout::knob;
    namespace sk = layout::smallKnob;
    const auto circle = [] (float x, float y, float radius) {
        return juce::Rectangle<float> (2 * radius, 2 * radius).withCentre ({ x, y });
    };
    const auto skirt = 0.5f * kn::skirtRadius / layout::artScale + 0.5f;
    const std::pair<const Knob*, std::pair<const layout::KnobArt*, Box>> large[] { { &release, { &kn::release, b::release } },
                                                                                   { &output, { &kn::output, b::output } },
                                                                                   { &programWindow,
                                                                                     { &kn::programWindow, b::programWindow } },
                                                                                   { &ratio, { &kn::ratio, b::ratio } },
                                                                                   { &threshold, { &kn::threshold, b::threshold } } };
    for (const auto& [knob, art] : large)
        if (&control == &knob->slider)
            return { circle (art.first->centreX / layout::artScale, art.first->centreY / layout::artScale, 2.0f * skirt), true };
    const std::pair<const Knob*, std::pair<const layout::SmallKnobPlacement*, Box>> small[] {
        { &vuSpeed, { &sk::vuSpeed, b::vuSpeed } },    { &mix, { &sk::mix, b::mix } },
        { &link, { &sk::stereoLink, b::stereoLink } }, { &driveAmount, { &sk::driveAmount, b::driveAmount } },
        { &trimIn, { &sk::trimIn, b::trimIn } },       { &trimOut, { &sk::trimOut, b::trimOut } }
    };
    for (const auto& [knob, place] : small)
        if (&control == &knob->slider)
            return { circle (place.second.x + 0.5f * place.second.w, place.second.y + place.first->centreY(),
                             place.first->bodyRadius() + 0.3f),
                     true };
    if (&control == &sidechainHighPass.slider)
        return { circle (b::sidechainHighPass.x + sk::sidechainCentreX / layout::artScale,
                         b::sidechainHighPass.y + sk::sidechainCentreY / layout::artScale, sk::sidechainDrawnRadius),
                 true };
    if (&control == &inOut.button)
        return { circle (b::inOut.x + 0.5f * b::inOut.w, b::inOut.y + 0.5f * b::inOut.h, 23.0f), true };
    if (&control == &normHeft.button)
        return { circle (b::normHeft.x + 24.75f, b::normHeft.y + 12.5f, 8.5f), true };
    if (&control == &stockDrive.button)
        return { circle (b::stockDrive.x + 42.75f, b::stockDrive.y + 30.0f, 12.5f), true };
    if (&control == &sidechainMode.button)
        return { circle (b::sidechainMode.x + 23.5f, b::sidechainMode.y + 19.75f, 6.0f), true };
    // The header's caps: their bezel.
    const auto bounds = control.getBounds().toFloat();
    const float sx = (float) getWidth() / layout::canvasWidth, sy = (float) getHeight() / layout::canvasHeight;
    return {
        juce::Rectangle<float> (bounds.getX() / sx, bounds.getY() / sy, bounds.getWidth() / sx, bounds.getHeight() / sy).reduced (1.0f),
        false
    };
}

void PluginGUI::followFocus()
{
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    if (focused == nullptr || focused->getParentComponent() != this || ! focused->isVisible()
        || (dynamic_cast<MSlider*> (focused) == nullptr && dynamic_cast<MToggleButton*> (focused) == nullptr))
    {
        focusMark.follow ({}, false);
        return;
    }
    const auto [ring, round] = focusRingFor (*focused);
    const float sx = (float) getWidth() / layout::canvasWidth, sy = (float) getHeight() / layout::canvasHeight;
    focusMark.follow ({ ring.getX() * sx, ring.getY() * sy, ring.getWidth() * sx, ring.getHeight() * sy }, round);
}

void PluginGUI::setupFocusOrder()
{
    // Reading order over the panel: top row, large knobs, then the small controls left to right.
    // clang-format off
    juce::Component* order[] { &bypass.button, &polarity.button, &sidechainKey.button, &oversampling.slider, &hiss.slider,
                               &abSlot.button, &abCopy.button, &air.button, &match.button, &gainMatchMode.button,
                               &release.slider, &vuSpeed.slider, &output.slider, &normHeft.button, &programWindow.slider,
                               &ratio.slider, &threshold.slider, &link.slider, &stockDrive.button, &driveAmount.slider,
                               &inOut.button, &sidechainHighPass.slider, &sidechainMode.button, &mix.slider,
                               &trimIn.slider, &trimOut.slider };
    // clang-format on
    int index = 1;
    for (auto* c : order)
    {
        c->setWantsKeyboardFocus (true);
        c->setExplicitFocusOrder (index++);
    }
    for (auto* s : { &normCaption, &heftCaption, &stockCaption, &driveCaption, &infoDump })
        s->button.setWantsKeyboardFocus (false);
}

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

//==============================================================================
juce::Rectangle<int> PluginGUI::scaledBounds (juce::Rectangle<float> design) const
{
    const float sx = (float) getWidth() / layout::canvasWidth, sy = (float) getHeight() / layout::canvasHeight;
    return juce::Rectangle<float> (design.getX() * sx, design.getY() * sy, design.getWidth() * sx, design.getHeight() * sy).toNearestInt();
}

void PluginGUI::place (juce::Component& c, juce::Rectangle<float> design) { c.setBounds (scaledBounds (design)); }

void PluginGUI::placeKnob (Knob& k, juce::Rectangle<float> design, float imageWidth, float anchor)
{
    place (k.slider, design);
    if (imageWidth > 0.0f)
        k.look.setKnobImageWidth (imageWidth * (float) getWidth() / layout::canvasWidth, anchor);
    const auto width = (float) k.slider.getWidth();
    k.slider.setMouseDragSensitivity (juce::jmax (1, (int) ((isSmallKnob (k.look.getType()) ? 2.5f : 2.0f) * width)));
}

void PluginGUI::setPresetBrowser (presets::MPresetManager& browser)
{
    presetBrowser = &browser;
    addAndMakeVisible (browser);
    browser.toFront (false);
    resized();
}

void PluginGUI::resized()
{
    mono = face.getMainChannelCount() == 1;
    backgroundMono = mono ? artwork.image ("background_mono") : juce::Image();

    if (presetBrowser != nullptr)
        place (*presetBrowser, r (b::presetBrowser));

    place (bypass.button, r (b::bypass));
    place (polarity.button, r (b::polarity));
    place (sidechainKey.button, r (b::sidechainKey));
    place (abSlot.button, r (b::abSlot));
    place (abCopy.button, r (b::abCopy));
    place (air.button, r (b::air));
    place (match.button, r (b::match));
    place (gainMatchMode.button, r (b::gainMatchMode));
    place (normHeft.button, r (b::normHeft));
    place (normCaption.button, r (b::normCaption));
    place (heftCaption.button, r (b::heftCaption));
    place (sidechainMode.button, r (b::sidechainMode));
    place (stockDrive.button, r (b::stockDrive));
    place (stockCaption.button, r (b::stockCaption));
    place (driveCaption.button, r (b::driveCaption));
    place (inOut.button, r (b::inOut));

    placeKnob (oversampling, r (b::oversampling));
    placeKnob (hiss, r (b::hiss));
    placeKnob (release, r (b::release));
    placeKnob (output, r (b::output));
    placeKnob (programWindow, r (b::programWindow));
    placeKnob (ratio, r (b::ratio));
    placeKnob (threshold, r (b::threshold));
    placeKnob (vuSpeed, r (b::vuSpeed), layout::smallKnob::vuSpeed.imageWidth, layout::smallKnob::vuSpeed.anchor);
    placeKnob (sidechainHighPass, r (b::sidechainHighPass));
    placeKnob (mix, r (b::mix), layout::smallKnob::mix.imageWidth, layout::smallKnob::mix.anchor);
    placeKnob (link, r (b::stereoLink), layout::smallKnob::stereoLink.imageWidth, layout::smallKnob::stereoLink.anchor);
    placeKnob (driveAmount, r (b::driveAmount), layout::smallKnob::driveAmount.imageWidth, layout::smallKnob::driveAmount.anchor);
    placeKnob (trimIn, r (b::trimIn), layout::smallKnob::trimIn.imageWidth, layout::smallKnob::trimIn.anchor);
    placeKnob (trimOut, r (b::trimOut), layout::smallKnob::trimOut.imageWidth, layout::smallKnob::trimOut.anchor);

    for (auto& s : scaleButtons)
        place (*s, s->designBounds);

    followFocus();
    place (meterFace, r (b::needleMeterClick));
    place (ioMeter, r (b::needleMeter));
    place (matchOffsetLabel, r (layout::gainMatch::offset));
    place (matchLevelLabel, r (layout::gainMatch::level));
    namespace ro = layout::readOut;
    const std::pair<Knob*, Box> readOuts[] {
        { &release, ro::release }, { &vuSpeed, ro::vuSpeed }, { &sidechainHighPass, ro::sidechainHighPass },
        { &mix, ro::mix },         { &link, ro::stereoLink }, { &driveAmount, ro::driveAmount },
        { &trimIn, ro::trimIn },   { &trimOut, ro::trimOut }
    };
    for (const auto& [knob, box] : readOuts)
        knob->look.placeReadOut (scaledBounds (r (box)));
    auto grBounds = r (b::gainReductionMeter);
    if (mono)
        grBounds.setX (b::gainReductionMeterMonoX);
    place (grMeter, grBounds);

    renderBackground();
}

void PluginGUI::renderBackground()
{
    // The backgrounds are scaled once per size; each repaint then copies pixels instead of resampling the art.
    const auto scale = juce::Component::getApproximateScaleFactorForComponent (this);
    const int w = juce::roundToInt ((float) getWidth() * scale), h = juce::roundToInt ((float) getHeight() * scale);
    if (w <= 0 || h <= 0)
        return;

    renderedBackground = juce::Image (juce::Image::RGB, w, h, true);
    juce::Graphics g (renderedBackground);
    g.fillAll (juce::Colours::black);
    // Area-averaged, so that the scales' print and hairlines keep their weight at sizes between the art's halves.
    const auto layer = [&g] (const juce::Image& image, juce::Rectangle<int> area) {
        if (image.isValid())
            g.drawImageAt (ImageResampler::resampled (image, area.getWidth(), area.getHeight()), area.getX(), area.getY());
    };
    layer (backgroundMain, { w, h });
    layer (backgroundMono, { w, h });
    if (panelMeterMode == 2)
        layer (peakFace,
               juce::Rectangle<float> (381.0f * (float) w / layout::canvasWidth, 245.0f * (float) h / layout::canvasHeight).toNearestInt());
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
    const auto sx = (float) renderedBackground.getWidth() / (float) juce::jmax (1, getWidth());
    const auto sy = (float) renderedBackground.getHeight() / (float) juce::jmax (1, getHeight());
    const auto source = juce::Rectangle<float> ((float) clip.getX() * sx, (float) clip.getY() * sy, (float) clip.getWidth() * sx,
                                                (float) clip.getHeight() * sy)
                            .getSmallestIntegerContainer()
                            .getIntersection (renderedBackground.getBounds());
    g.drawImage (renderedBackground.getClippedImage (source), { (float) source.getX() / sx, (float) source.getY() / sy,
                                                                (float) source.getWidth() / sx, (float) source.getHeight() / sy });
}

//==============================================================================
void PluginGUI::mouseDown (const juce::MouseEvent& e)
{
    const bool leftOrMiddle = e.mods.isLeftButtonDown() || e.mods.isMiddleButtonDown();
    if (leftOrMiddle && e.eventComponent == &match.button)
    {
        matchPressed = true;
        matchOnAtPress = match.button.getToggleState();
        return;
    }

    const auto when = e.eventTime.toMilliseconds();
    if (! leftOrMiddle || when == lastMeterClickTime
        || (e.originalComponent != this && e.originalComponent != &ioMeter && e.originalComponent != &meterFace))
        return;

    const float sx = (float) getWidth() / layout::canvasWidth, sy = (float) getHeight() / layout::canvasHeight;
    const auto click = r (b::needleMeterClick);
    const auto p = e.getEventRelativeTo (this).position;
    if (! juce::Rectangle<float> (click.getX() * sx, click.getY() * sy, click.getWidth() * sx, click.getHeight() * sy).contains (p))
        return;

    lastMeterClickTime = when;
    const int newPanelMode = panelMeterMode == 0 ? 2 : 0;
    const int processorMode = newPanelMode == 2 ? 2 : 1;
    face.setIoMeterMode (processorMode);
    UserSettings::writeIoMeterMode (processorMode);
    switchMeterFace (newPanelMode);
}

void PluginGUI::mouseUp (const juce::MouseEvent& e)
{
    if (e.eventComponent == &match.button)
        juce::MessageManager::callAsync ([safe = juce::Component::SafePointer<PluginGUI> (this)] {
            if (safe != nullptr)
                safe->matchPressed = false;
        });
}

void PluginGUI::switchMeterFace (int newPanelMode)
{
    panelMeterMode = newPanelMode;
    ioMeter.setMode (newPanelMode);
    renderBackground();
    repaint();
}

void PluginGUI::buttonClicked (juce::Button* button)
{
    if (button == &abSlot.button)
    {
        const bool slotB = abSlot.button.getToggleState();
        abCopy.look.selectPair (slotB);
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
        button->setToggleState (false, juce::dontSendNotification);
        // Set even when it already is, so the click is one undo step and a host gesture either way.
        target.setToggleState (! on, juce::dontSendNotification);
        target.setToggleState (on, juce::sendNotificationSync);
    }
    else if (button == &sidechainMode.button)
    {
        const int variant = sidechainMode.button.getToggleState() ? 1 : 0;
        if (variant != sidechainHighPass.look.getVariant())
        {
            sidechainHighPass.look.setVariant (variant);
            sidechainHighPass.look.reloadFilmstrip();
        }
    }
    else if (auto* area = dynamic_cast<ClickArea*> (button); area != nullptr && area->knob != nullptr)
    {
        area->knob->setValue (area->value, juce::sendNotificationAsync);
    }
    else if (button == &inOut.button)
    {
        if (inOutAttachment != nullptr)
            inOutAttachment->setValueAsCompleteGesture (inOut.button.getToggleState() ? 0.0f : 1.0f);
    }
    else if (button == &match.button)
    {
        if (matchPressed && matchOnAtPress && ! match.button.getToggleState())
            commitMatch();
        matchPressed = false;
    }
}

void PluginGUI::commitMatch()
{
    face.getUndoManager().beginNewTransaction();
    face.commitMatchToTrimOut();
    // The commit shows: Trim Out's read-out comes up with its new value, while the offset falls back to 0.
    trimOut.look.flashReadOut();
}

void PluginGUI::sliderValueChanged (juce::Slider* slider)
{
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
        matchOffsetLabel.setText (juce::String::formatted ("GM: %+.1f dB", face.getMatchOffsetDb()), juce::dontSendNotification);
        matchOffsetLabel.setColour (juce::Label::textColourId, matchOn ? juce::Colours::white : juce::Colour (0xff808080));
        const auto wet = face.getMatchWetLevelDb();
        matchLevelLabel.setText (juce::String::formatted ("%+.1f dBFS", wet), juce::dontSendNotification);
        matchLevelLabel.setColour (juce::Label::textColourId, juce::Colour (wet > 3.0f   ? 0xffff0000
                                                                            : wet > 0.0f ? 0xffffa500
                                                                                         : 0xffd3d3d3));
    }
}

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
    if (alt && ctrl && mix.slider.getBounds().contains (getLocalPoint (nullptr, mouse.getScreenPosition()).roundToInt()))
    {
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

bool PluginGUI::areReadOutsOn() const { return release.look.hasReadOut(); }

void PluginGUI::showReadOuts (bool on)
{
    for (auto* k : { &release, &vuSpeed, &sidechainHighPass, &mix, &link, &driveAmount, &trimIn, &trimOut })
        k->look.setReadOut (on);
}

void PluginGUI::syncState()
{
    const int wanted = face.getIoMeterMode() == 2 ? 2 : 0;
    if (wanted != panelMeterMode)
        switchMeterFace (wanted);

    if (juce::roundToInt (vuSpeed.slider.getValue()) != face.getVuSpeed())
    {
        vuSpeed.slider.setValue (face.getVuSpeed(), juce::dontSendNotification);
        ioMeter.setVuSpeed (face.getVuSpeed());
    }

    // Labels: 1 is OFF (read-outs only while Shift is held), anything else ON.
    const bool labelsOff = labelsSetting.get() == "1";
    const bool wantOn = ! labelsOff || juce::ModifierKeys::getCurrentModifiersRealtime().isShiftDown();
    if (wantOn != areReadOutsOn())
        showReadOuts (wantOn);

    // Host state, A/B and other instances change the current preset without the browser knowing.
    if (presetBrowser != nullptr)
        presetBrowser->refreshPresetBar();
}
} // namespace t318
