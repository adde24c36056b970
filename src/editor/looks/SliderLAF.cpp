#include "editor/looks/SliderLAF.h"

#include <cmath>

namespace t318::LAFs
{
namespace
{
constexpr float fadeInStep = 0.2f;
constexpr float fadeOutStep = 0.1f;
constexpr float visibleOpacity = 0.01f;
constexpr int keyboardHoldMs = 1000; // how long a keyboard edit keeps the read-out up before it fades

/** Positions of the stepped switches: the oversampling (type 13) and hiss (type 14) selectors. */
int stepsOfSwitch (int type) { return type == 13 ? 4 : type == 14 ? 3 : 0; }
} // namespace

SliderLAF::SliderLAF (int typeToUse, int modeToUse, StripProvider stripProvider)
    : type (typeToUse),
      mode (modeToUse),
      strips (std::move (stripProvider))
{
    if (const auto steps = stepsOfSwitch (type); steps > 0)
        numSteps = steps;
    reloadFilmstrip();

    readOut.setLookAndFeel (this);
    readOut.setJustificationType (juce::Justification::centred);
    readOut.setColour (juce::Label::textColourId, juce::Colours::white);
    readOut.setColour (juce::Label::backgroundColourId, juce::Colours::black.withAlpha ((juce::uint8) 0xa6));
    readOut.setColour (juce::Label::outlineColourId, juce::Colours::transparentBlack);
    // A display beside the knob: a press on it reaches whatever lies beneath, as on the panel's metal.
    readOut.setInterceptsMouseClicks (false, false);
    readOut.setVisible (false);
    readOut.setAlpha (0.0f);
}

SliderLAF::~SliderLAF()
{
    readOut.setLookAndFeel (nullptr);
    if (auto* s = slider.getComponent())
    {
        s->removeMouseListener (this);
        s->removeListener (this);
        s->removeKeyListener (this);
        if (mode == stepped)
        {
            s->onDragStart = nullptr;
            if (disabledForClick)
                s->setEnabled (true);
        }
        if (&s->getLookAndFeel() == this)
            s->setLookAndFeel (nullptr);
    }
}

void SliderLAF::reloadFilmstrip()
{
    film = (type != 0 && strips) ? strips (type, type == sidechainKnobType ? variantFlag : 1) : Filmstrip {};
    if (auto* s = slider.getComponent())
        s->repaint();
}

void SliderLAF::setKnobImageWidth (float width, float anchor)
{
    knobImageWidth = width;
    verticalAnchor = anchor;
}

//==============================================================================
int SliderLAF::frameIndex (double sliderPos, double value) const
{
    if (! film.isValid())
        return -1;

    const auto index = mode == stepped ? (int) value : (int) std::lround (sliderPos * (film.getNumFrames() - 1));
    return juce::isPositiveAndBelow (index, film.getNumFrames()) ? index : -1;
}

juce::Rectangle<float> SliderLAF::frameArea (const juce::Slider& s) const
{
    const auto aspect = (float) film.frameHeight() / (float) film.frameWidth();
    if (knobImageWidth > 0.0f)
    {
        const auto height = knobImageWidth * aspect;
        return { 0.5f * ((float) s.getWidth() - knobImageWidth), (verticalAnchor - 0.5f) * height, knobImageWidth, height };
    }
    const auto width = (float) s.getWidth();
    return { 0.0f, 0.0f, width, width * aspect };
}

void SliderLAF::drawRotarySlider (juce::Graphics& g, int, int, int, int, float sliderPos, float, float, juce::Slider& s)
{
    if (firstPaint)
        attachTo (s);

    const auto index = frameIndex ((double) sliderPos, s.getValue());
    if (index < 0)
        return;

    scaledFrames.draw (g, film, index, frameArea (s));
}

//==============================================================================
void SliderLAF::attachTo (juce::Slider& s)
{
    slider = &s;
    s.addListener (this);
    s.addMouseListener (this, true);
    s.addKeyListener (this);

    if (mode == stepped)
    {
        s.setTextBoxStyle (juce::Slider::NoTextBox, true, 1, 1);
        s.setScrollWheelEnabled (false);
        // Disabling at the press keeps the slider from following the drag; the click itself steps the value
        // (mouseDown) and the release enables it again (mouseUp).
        s.onDragStart = [this] {
            if (auto* sw = slider.getComponent(); sw != nullptr && sw->isMouseButtonDown())
            {
                disabledForClick = true;
                sw->setEnabled (false);
            }
        };
    }
    else
    {
        // The value shows in the look's own read-out, which may lie outside the slider's bounds.
        s.setTextBoxStyle (juce::Slider::NoTextBox, true, 1, 1);
        if (readOut.getParentComponent() == nullptr)
            if (auto* parent = s.getParentComponent())
                parent->addChildComponent (readOut);
        if (! readOutPlaced)
        {
            // Under the knob, as wide as the panel's small read-outs and no wider than the knob.
            const auto* parent = s.getParentComponent();
            const auto w = juce::jmin (s.getWidth(), (int) (0.09 * (parent != nullptr ? parent->getWidth() : s.getWidth())));
            const auto h = (int) (0.04 * (parent != nullptr ? parent->getHeight() : s.getHeight()));
            readOut.setBounds (s.getBounds().getCentreX() - w / 2, s.getBottom() - h, w, h);
        }
        readOut.setFont (readOutFontFor (s));
        updateReadOutText();
        setReadOutOpacity (0.0f);
    }

    firstPaint = false;
}

void SliderLAF::placeReadOut (juce::Rectangle<int> areaInParent)
{
    readOutPlaced = true;
    readOut.setBounds (areaInParent);
    if (auto* s = slider.getComponent())
    {
        if (readOut.getParentComponent() == nullptr)
            if (auto* parent = s->getParentComponent())
                parent->addChildComponent (readOut);
        readOut.setFont (readOutFontFor (*s));
    }
}

void SliderLAF::updateReadOutText()
{
    if (auto* s = slider.getComponent())
        readOut.setText (s->getTextFromValue (s->getValue()), juce::dontSendNotification);
}

void SliderLAF::flashReadOut()
{
    if (! readOutFlag || mode != continuous || slider == nullptr)
        return;
    updateReadOutText();
    stopTimer (fadeInTimer);
    stopTimer (fadeOutTimer);
    setReadOutOpacity (1.0f);
    startTimer (waitTimer, keyboardHoldMs);
}

void SliderLAF::setReadOut (bool shouldShow)
{
    if (readOutFlag == shouldShow)
        return;
    readOutFlag = shouldShow;

    if (! shouldShow)
    {
        stopTimer (fadeInTimer);
        stopTimer (fadeOutTimer);
        stopTimer (waitTimer);
        setReadOutOpacity (0.0f);
    }
}

juce::Font SliderLAF::readOutFontFor (const juce::Slider& s) const
{
    const auto* panel = s.getParentComponent();
    const auto panelHeight = (float) (panel != nullptr ? panel->getHeight() : s.getHeight());
    // Capitals and figures of at least seven and a half pixels at the design size.
    return readOutFont.withHeight (0.024f * panelHeight).withHorizontalScale (0.8f);
}

juce::Slider::SliderLayout SliderLAF::getSliderLayout (juce::Slider& s)
{
    juce::Slider::SliderLayout layout;
    layout.sliderBounds = s.getLocalBounds();
    // Layout runs whenever the panel is resized: the moment the read-out follows the panel's size.
    if (mode == continuous && ! firstPaint && readOut.getFont() != readOutFontFor (s))
        readOut.setFont (readOutFontFor (s));
    return layout;
}

void SliderLAF::drawLabel (juce::Graphics& g, juce::Label& label)
{
    if (&label != &readOut || label.isBeingEdited())
    {
        LookAndFeel_V4::drawLabel (g, label);
        return;
    }

    // A small smoked-glass plate: rounded, with a hairline rim, so it reads as a display rather than a box.
    const auto area = label.getLocalBounds().toFloat();
    const auto corner = 0.18f * area.getHeight();
    g.setColour (label.findColour (juce::Label::backgroundColourId));
    g.fillRoundedRectangle (area, corner);
    g.setColour (juce::Colours::white.withAlpha (0.12f));
    g.drawRoundedRectangle (area.reduced (0.5f), corner, 1.0f);

    g.setColour (label.findColour (juce::Label::textColourId));
    g.setFont (label.getFont());
    g.drawFittedText (label.getText(), label.getLocalBounds().reduced (2, 0), juce::Justification::centred, 1, 0.7f);
}

//==============================================================================
void SliderLAF::setReadOutOpacity (float opacity)
{
    readOutOpacity = juce::jlimit (0.0f, 1.0f, opacity);
    readOut.setAlpha (readOutOpacity);
    readOut.setVisible (readOutOpacity >= visibleOpacity);
}

void SliderLAF::startFadeIn()
{
    if (! readOutFlag || mode == stepped)
        return;
    stopTimer (fadeOutTimer);
    stopTimer (waitTimer);
    // Restarting on every move would hold the fade back for as long as the pointer keeps moving.
    if (readOutOpacity < 1.0f && ! isTimerRunning (fadeInTimer))
        startTimer (fadeInTimer, fadeInPeriodMs);
}

void SliderLAF::mouseEnter (const juce::MouseEvent&) { startFadeIn(); }

void SliderLAF::mouseMove (const juce::MouseEvent&) { startFadeIn(); }

void SliderLAF::mouseExit (const juce::MouseEvent&)
{
    if (readOutFlag && mode == continuous)
        startTimer (waitTimer, waitPeriodMs);
}

double SliderLAF::steppedFrom (double value, int direction) const
{
    const auto v = (int) value;
    return (double) ((v + direction + numSteps) % numSteps);
}

void SliderLAF::mouseDown (const juce::MouseEvent& e)
{
    auto* s = slider.getComponent();
    // Only a press that the slider itself took (and so disabled) steps it: a switch the owner disabled stays put.
    if (mode != stepped || s == nullptr || ! disabledForClick)
        return;

    if (e.mods.isShiftDown() && shiftClickValue.has_value())
        s->setValue (*shiftClickValue, juce::sendNotificationSync);
    else if (e.mods.isLeftButtonDown())
        s->setValue (steppedFrom (s->getValue(), +1), juce::sendNotificationSync);
    else if (e.mods.isRightButtonDown())
        s->setValue (steppedFrom (s->getValue(), -1), juce::sendNotificationSync);
}

void SliderLAF::mouseUp (const juce::MouseEvent&)
{
    if (auto* s = slider.getComponent(); s != nullptr && disabledForClick)
    {
        disabledForClick = false;
        s->setEnabled (true);
    }
}

//==============================================================================
bool SliderLAF::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    if (slider == nullptr || ! slider->isEnabled())
        return false;
    if (key.getModifiers().isAnyModifierKeyDown() && key.getModifiers() != juce::ModifierKeys (juce::ModifierKeys::shiftModifier))
        return false;
    return mode == stepped ? keyStepsSwitch (key) : keyStepsKnob (key);
}

bool SliderLAF::keyStepsSwitch (const juce::KeyPress& key)
{
    const auto code = key.getKeyCode();
    int direction = 0;
    if (code == juce::KeyPress::upKey || code == juce::KeyPress::rightKey)
        direction = 1;
    else if (code == juce::KeyPress::downKey || code == juce::KeyPress::leftKey)
        direction = -1;
    else
        return false;

    const juce::Slider::ScopedDragNotification gesture (*slider);
    slider->setValue (steppedFrom (slider->getValue(), direction), juce::sendNotificationSync);
    return true;
}

bool SliderLAF::keyStepsKnob (const juce::KeyPress& key)
{
    auto& s = *slider;
    const auto code = key.getKeyCode();
    const auto value = s.getValue();
    double target = value;

    if (code == juce::KeyPress::homeKey)
        target = s.getMinimum();
    else if (code == juce::KeyPress::endKey)
        target = s.getMaximum();
    else if (code == juce::KeyPress::upKey || code == juce::KeyPress::rightKey || code == juce::KeyPress::downKey
             || code == juce::KeyPress::leftKey)
    {
        // One key press moves one frame of the strip (a tenth of one with Shift), and at least one step.
        const auto sign = (code == juce::KeyPress::upKey || code == juce::KeyPress::rightKey) ? 1.0 : -1.0;
        const auto frames = film.isValid() ? juce::jmax (2, film.getNumFrames()) : 101;
        const auto move = (key.getModifiers().isShiftDown() ? 0.1 : 1.0) / (frames - 1);
        const auto position = juce::jlimit (0.0, 1.0, s.valueToProportionOfLength (value) + sign * move);
        target = s.snapValue (s.proportionOfLengthToValue (position), juce::Slider::notDragging);
        if (target == value && s.getInterval() > 0.0)
            target = value + sign * s.getInterval();
    }
    else
        return false;

    const juce::Slider::ScopedDragNotification gesture (s);
    s.setValue (target, juce::sendNotificationSync);
    return true;
}

void SliderLAF::sliderValueChanged (juce::Slider* s)
{
    updateReadOutText();
    // A keyboard edit shows the new value for a moment, as hovering would.
    if (s->hasKeyboardFocus (true) && ! s->isMouseOver (true))
        flashReadOut();
}

//==============================================================================
void SliderLAF::timerCallback (int timerId)
{
    if (timerId == fadeInTimer)
    {
        setReadOutOpacity (readOutOpacity + fadeInStep);
        if (readOutOpacity >= 1.0f)
            stopTimer (fadeInTimer);
    }
    else if (timerId == waitTimer)
    {
        const auto* s = slider.getComponent();
        const bool held = s != nullptr && s->isMouseButtonDown (true);
        const bool editing = readOut.isBeingEdited();
        if (held || editing)
            return;
        stopTimer (waitTimer);
        startTimer (fadeOutTimer, fadeOutPeriodMs);
    }
    else if (timerId == fadeOutTimer)
    {
        setReadOutOpacity (readOutOpacity - fadeOutStep);
        if (readOutOpacity < visibleOpacity)
        {
            setReadOutOpacity (0.0f);
            stopTimer (fadeOutTimer);
        }
    }
}
} // namespace t318::LAFs
