/*
 * Adds keys and click steps to a slider by listening to it from outside. On a stepped switch the
 * slider handles the press first, and its onDragStart disables it and sets disabledForClick; this
 * object's mouseDown() then steps the value, and mouseUp() enables the slider again. Keys go
 * through keyPressed() to the switch or the knob handler, according to the look's mode.
 */
#include "editor/controls/SliderGestures.h"

namespace t318
{
SliderGestures::SliderGestures (juce::Slider& sliderToWork, const LAFs::SliderLAF& lookToUse) : slider (sliderToWork), look (lookToUse)
{
    slider.addMouseListener (this, true);
    slider.addKeyListener (this);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, true, 1, 1);

    if (isStepped())
    {
        slider.setScrollWheelEnabled (false);
        // Disabling at the press keeps the slider from following the drag; the click itself steps the value
        // (mouseDown) and the release enables it again (mouseUp).
        slider.onDragStart = [this] {
            // The key handlers also raise onDragStart through their drag notification. Without
            // this test a key press would disable the slider, with no release to enable it.
            if (slider.isMouseButtonDown())
            {
                disabledForClick = true;
                slider.setEnabled (false);
            }
        };
    }
}

SliderGestures::~SliderGestures()
{
    slider.removeMouseListener (this);
    slider.removeKeyListener (this);
    if (isStepped())
    {
        slider.onDragStart = nullptr;
        // Covers destruction between press and release, when mouseUp() can no longer enable the
        // slider.
        if (disabledForClick)
            slider.setEnabled (true);
    }
}

double SliderGestures::steppedFrom (double value, int direction) const
{
    const auto steps = look.getNumSteps();
    // Wraps at both ends, for values counted from 0. With 4 steps, 3 going up gives 8 % 4 = 0, and
    // 0 going down gives 3 % 4 = 3; adding the count keeps the operand from going negative. The
    // count must not be zero.
    return (double) (((int) value + direction + steps) % steps);
}

void SliderGestures::mouseDown (const juce::MouseEvent& e)
{
    // Only a press that the slider itself took (and so disabled) steps it: a switch the owner disabled stays put.
    if (! isStepped() || ! disabledForClick)
        return;

    if (e.mods.isLeftButtonDown())
        slider.setValue (steppedFrom (slider.getValue(), +1), juce::sendNotificationSync);
    else if (e.mods.isRightButtonDown())
        slider.setValue (steppedFrom (slider.getValue(), -1), juce::sendNotificationSync);
}

void SliderGestures::mouseUp (const juce::MouseEvent&)
{
    // The flag is set only by a press that disabled the slider here, so a release does not enable
    // one its owner had disabled.
    if (disabledForClick)
    {
        disabledForClick = false;
        slider.setEnabled (true);
    }
}

//==============================================================================
bool SliderGestures::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    if (! slider.isEnabled())
        return false;
    // Shift alone is let through, for the knob's fine moves; other modifier combinations are left
    // unhandled.
    if (key.getModifiers().isAnyModifierKeyDown() && key.getModifiers() != juce::ModifierKeys (juce::ModifierKeys::shiftModifier))
        return false;
    return isStepped() ? keyStepsSwitch (key) : keyStepsKnob (key);
}

bool SliderGestures::keyStepsSwitch (const juce::KeyPress& key)
{
    const auto code = key.getKeyCode();
    int direction = 0;
    if (code == juce::KeyPress::upKey || code == juce::KeyPress::rightKey)
        direction = 1;
    else if (code == juce::KeyPress::downKey || code == juce::KeyPress::leftKey)
        direction = -1;
    else
        return false;

    // Sends drag start now and drag end on leaving the scope, so listeners see one key press as a
    // complete gesture.
    const juce::Slider::ScopedDragNotification gesture (slider);
    slider.setValue (steppedFrom (slider.getValue(), direction), juce::sendNotificationSync);
    return true;
}

bool SliderGestures::keyStepsKnob (const juce::KeyPress& key)
{
    auto& s = slider;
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
        const auto& film = look.getFilmstrip();
        // At least two frames, as the move divides by frames - 1. Without a valid strip, 101
        // frames make a key press 0.01 of the travel, or 0.001 with Shift.
        const auto frames = film.isValid() ? juce::jmax (2, film.getNumFrames()) : 101;
        const auto move = (key.getModifiers().isShiftDown() ? 0.1 : 1.0) / (frames - 1);
        // Moves along the knob's travel rather than its value, so on a skewed range a press turns
        // the knob equally far wherever it stands.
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
} // namespace t318
