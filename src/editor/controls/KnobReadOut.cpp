#include "editor/controls/KnobReadOut.h"

namespace t318
{
namespace
{
constexpr float fadeInStep = 0.2f;
constexpr float fadeOutStep = 0.1f;
constexpr float visibleOpacity = 0.01f;
constexpr int keyboardHoldMs = 1000; // how long a keyboard edit keeps the read-out up before it fades

juce::Font fontFor (const juce::Slider& s)
{
    const auto* panel = s.getParentComponent();
    const auto panelHeight = (float) (panel != nullptr ? panel->getHeight() : s.getHeight());
    // Capitals and figures of at least seven and a half pixels at the design size.
    return juce::Font (17.0f, juce::Font::plain).withHeight (0.024f * panelHeight).withHorizontalScale (0.8f);
}
} // namespace

KnobReadOut::KnobReadOut (juce::Slider& sliderToShow, LAFs::SliderLAF& lookToUse) : slider (sliderToShow), look (lookToUse)
{
    label.setLookAndFeel (&look);
    label.setJustificationType (juce::Justification::centred);
    label.setColour (juce::Label::textColourId, juce::Colours::white);
    label.setColour (juce::Label::backgroundColourId, juce::Colours::black.withAlpha ((juce::uint8) 0xa6));
    label.setColour (juce::Label::outlineColourId, juce::Colours::transparentBlack);
    // A display beside the knob: a press on it reaches whatever lies beneath, as on the panel's metal.
    label.setInterceptsMouseClicks (false, false);
    label.setVisible (false);
    label.setAlpha (0.0f);

    slider.addListener (this);
    slider.addMouseListener (this, true);
    slider.addComponentListener (this);
    if (isKnob())
    {
        // The value shows here, which may lie outside the slider's bounds, rather than in a text box.
        slider.setTextBoxStyle (juce::Slider::NoTextBox, true, 1, 1);
        joinSlidersParent();
        watchSlidersParent();
        placeUnderKnob();
        updateFont();
        updateText();
    }
}

KnobReadOut::~KnobReadOut()
{
    if (auto* parent = watchedParent.getComponent())
        parent->removeComponentListener (this);
    slider.removeComponentListener (this);
    slider.removeMouseListener (this);
    slider.removeListener (this);
    label.setLookAndFeel (nullptr);
}

void KnobReadOut::joinSlidersParent()
{
    if (label.getParentComponent() == nullptr)
        if (auto* parent = slider.getParentComponent())
            parent->addChildComponent (label);
}

void KnobReadOut::watchSlidersParent()
{
    auto* parent = slider.getParentComponent();
    if (parent == watchedParent.getComponent())
        return;
    if (auto* old = watchedParent.getComponent())
        old->removeComponentListener (this);
    watchedParent = parent;
    if (parent != nullptr)
        parent->addComponentListener (this);
}

void KnobReadOut::placeUnderKnob()
{
    if (placed)
        return;
    // Under the knob, as wide as the panel's small read-outs and no wider than the knob.
    const auto* parent = slider.getParentComponent();
    const auto w = juce::jmin (slider.getWidth(), (int) (0.09 * (parent != nullptr ? parent->getWidth() : slider.getWidth())));
    const auto h = (int) (0.04 * (parent != nullptr ? parent->getHeight() : slider.getHeight()));
    label.setBounds (slider.getBounds().getCentreX() - w / 2, slider.getBottom() - h, w, h);
}

void KnobReadOut::place (juce::Rectangle<int> areaInParent)
{
    placed = true;
    label.setBounds (areaInParent);
    joinSlidersParent();
    watchSlidersParent();
    updateFont();
}

void KnobReadOut::updateFont()
{
    if (const auto font = fontFor (slider); label.getFont() != font)
        label.setFont (font);
}

void KnobReadOut::componentMovedOrResized (juce::Component&, bool, bool)
{
    // The panel's resize and its layout: the moments the read-out follows the panel's size.
    if (! isKnob())
        return;
    watchSlidersParent();
    placeUnderKnob();
    updateFont();
}

void KnobReadOut::updateText() { label.setText (slider.getTextFromValue (slider.getValue()), juce::dontSendNotification); }

void KnobReadOut::flash()
{
    if (! on || ! isKnob())
        return;
    updateText();
    stopTimer (fadeInTimer);
    stopTimer (fadeOutTimer);
    setOpacity (1.0f);
    startTimer (waitTimer, keyboardHoldMs);
}

void KnobReadOut::setOn (bool shouldShow)
{
    if (on == shouldShow)
        return;
    on = shouldShow;

    if (! shouldShow)
    {
        stopTimer (fadeInTimer);
        stopTimer (fadeOutTimer);
        stopTimer (waitTimer);
        setOpacity (0.0f);
    }
}

//==============================================================================
void KnobReadOut::setOpacity (float newOpacity)
{
    opacity = juce::jlimit (0.0f, 1.0f, newOpacity);
    label.setAlpha (opacity);
    label.setVisible (opacity >= visibleOpacity);
}

void KnobReadOut::startFadeIn()
{
    if (! on || ! isKnob())
        return;
    stopTimer (fadeOutTimer);
    stopTimer (waitTimer);
    // Restarting on every move would hold the fade back for as long as the pointer keeps moving.
    if (opacity < 1.0f && ! isTimerRunning (fadeInTimer))
        startTimer (fadeInTimer, fadeInPeriodMs);
}

void KnobReadOut::mouseEnter (const juce::MouseEvent&) { startFadeIn(); }

void KnobReadOut::mouseMove (const juce::MouseEvent&) { startFadeIn(); }

void KnobReadOut::mouseExit (const juce::MouseEvent&)
{
    if (on && isKnob())
        startTimer (waitTimer, waitPeriodMs);
}

void KnobReadOut::sliderValueChanged (juce::Slider* s)
{
    updateText();
    // A keyboard edit shows the new value for a moment, as hovering would.
    if (s->hasKeyboardFocus (true) && ! s->isMouseOver (true))
        flash();
}

void KnobReadOut::timerCallback (int timerId)
{
    if (timerId == fadeInTimer)
    {
        setOpacity (opacity + fadeInStep);
        if (opacity >= 1.0f)
            stopTimer (fadeInTimer);
    }
    else if (timerId == waitTimer)
    {
        if (slider.isMouseButtonDown (true) || label.isBeingEdited())
            return;
        stopTimer (waitTimer);
        startTimer (fadeOutTimer, fadeOutPeriodMs);
    }
    else if (timerId == fadeOutTimer)
    {
        setOpacity (opacity - fadeOutStep);
        if (opacity < visibleOpacity)
        {
            setOpacity (0.0f);
            stopTimer (fadeOutTimer);
        }
    }
}
} // namespace t318
