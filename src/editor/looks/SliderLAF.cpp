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
}

SliderLAF::~SliderLAF()
{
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

void SliderLAF::setReadOutFont (const juce::Font& font)
{
    readOutFont = font.withHeight (readOutFont.getHeight());
    if (auto* s = slider.getComponent())
        s->resized();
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
        applyTextBoxStyle (s);
        setReadOutOpacity (0.0f);
    }

    firstPaint = false;
}

void SliderLAF::applyTextBoxStyle (juce::Slider& s)
{
    if (readOutFlag)
        s.setTextBoxStyle (juce::Slider::TextBoxBelow, true, s.getWidth(), (int) (0.01 * s.getHeight()));
    else
        s.setTextBoxStyle (juce::Slider::NoTextBox, true, 1, 1);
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
        readOutOpacity = 0.0f;
    }

    if (auto* s = slider.getComponent(); s != nullptr && mode == continuous)
    {
        const auto wanted = shouldShow ? juce::Slider::TextBoxBelow : juce::Slider::NoTextBox;
        if (s->getTextBoxPosition() != wanted)
        {
            applyTextBoxStyle (*s);
            s->resized();
        }
    }
}

juce::Font SliderLAF::readOutFontFor (const juce::Slider& s) const
{
    const auto* panel = s.getParentComponent();
    const auto panelHeight = (float) (panel != nullptr ? panel->getHeight() : s.getHeight());
    return readOutFont.withHeight (0.022f * panelHeight).withHorizontalScale (0.8f);
}

juce::Label* SliderLAF::createSliderTextBox (juce::Slider& s)
{
    auto* label = LookAndFeel_V4::createSliderTextBox (s);
    label->setJustificationType (juce::Justification::centred);
    label->setFont (readOutFontFor (s));
    label->setColour (juce::Label::textColourId, juce::Colours::white);
    label->setColour (juce::Label::textWhenEditingColourId, juce::Colours::white);
    label->setColour (juce::Label::backgroundColourId, juce::Colours::black.withAlpha ((juce::uint8) 0xa6));
    label->setColour (juce::Label::backgroundWhenEditingColourId, juce::Colours::black);
    label->setColour (juce::Label::outlineColourId, juce::Colours::transparentBlack);
    // The read-out sits on the knob: presses on it turn the knob rather than stopping at the label.
    label->setInterceptsMouseClicks (false, false);
    label->addListener (this);
    label->setAlpha (readOutOpacity);
    readOut = label;
    return label;
}

juce::Slider::SliderLayout SliderLAF::getSliderLayout (juce::Slider& s)
{
    const auto w = s.getWidth();
    const auto h = s.getHeight();
    juce::Slider::SliderLayout layout;
    layout.sliderBounds = { 0, 0, w, h };

    if (s.getTextBoxPosition() == juce::Slider::NoTextBox)
        return layout;

    const auto* panel = s.getParentComponent();
    const auto panelWidth = panel != nullptr ? panel->getWidth() : w;
    const auto panelHeight = panel != nullptr ? panel->getHeight() : h;
    const bool large = type == releaseKnobType;
    // The read-out is the slider's child and would be cut at its edges: small knobs are narrower than the box.
    const auto boxWidth = juce::jmin (w, (int) ((large ? 0.065 : 0.09) * panelWidth));
    const auto boxHeight = juce::jmin (h, (int) ((large ? 0.043 : 0.04) * panelHeight));
    layout.textBoxBounds = { w / 2 - boxWidth / 2, large ? h - 2 * boxHeight : h - boxHeight, boxWidth, boxHeight };

    // Layout runs whenever the panel is resized or the text box is rebuilt: the moment to follow the panel's size.
    readOutFont = readOutFontFor (s).withHorizontalScale (1.0f);
    if (auto* label = readOut.getComponent())
    {
        if (label->getFont() != readOutFontFor (s))
            label->setFont (readOutFontFor (s));
        label->setVisible (readOutOpacity >= visibleOpacity);
    }
    return layout;
}

void SliderLAF::fillTextEditorBackground (juce::Graphics&, int, int, juce::TextEditor&) {}

void SliderLAF::drawTextEditorOutline (juce::Graphics&, int, int, juce::TextEditor&) {}

void SliderLAF::editorShown (juce::Label*, juce::TextEditor& editor)
{
    editor.setJustification (juce::Justification::centred);
    editor.applyFontToAllText (readOutFont.withHeight (0.95f * readOutFont.getHeight()).withHorizontalScale (0.95f));
}

void SliderLAF::drawLabel (juce::Graphics& g, juce::Label& label)
{
    if (&label != readOut.getComponent() || label.isBeingEdited())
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
    if (auto* label = readOut.getComponent())
    {
        label->setAlpha (readOutOpacity);
        label->setVisible (readOutOpacity >= visibleOpacity);
    }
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
    // A keyboard edit shows the new value for a moment, as hovering would.
    if (readOutFlag && mode == continuous && s->hasKeyboardFocus (true) && ! s->isMouseOver (true))
    {
        stopTimer (fadeInTimer);
        stopTimer (fadeOutTimer);
        setReadOutOpacity (1.0f);
        startTimer (waitTimer, keyboardHoldMs);
    }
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
        const auto* label = readOut.getComponent();
        const bool held = s != nullptr && s->isMouseButtonDown (true);
        const bool editing = label != nullptr && label->isBeingEdited();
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
