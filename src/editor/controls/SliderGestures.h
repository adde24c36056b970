#pragma once

#include "editor/looks/SliderLAF.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace t318
{
/** How an image knob or stepped switch is worked beyond the slider's own drag: the arrow, Home and End keys,
    and a switch's click steps (a click steps the value, a drag never moves it). The value shows in no text box. */
class SliderGestures : private juce::MouseListener,
                       private juce::KeyListener
{
public:
    /** Both must outlive the gestures; the look gives the mode, the steps and the frames a key moves by. */
    SliderGestures (juce::Slider& slider, const LAFs::SliderLAF& look);
    ~SliderGestures() override;

private:
    bool isStepped() const noexcept { return look.getMode() == LAFs::SliderLAF::stepped; }
    double steppedFrom (double value, int direction) const;
    bool keyStepsKnob (const juce::KeyPress&);
    bool keyStepsSwitch (const juce::KeyPress&);

    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    using juce::KeyListener::keyPressed;
    bool keyPressed (const juce::KeyPress&, juce::Component*) override;

    juce::Slider& slider;
    const LAFs::SliderLAF& look;
    bool disabledForClick = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SliderGestures)
};
} // namespace t318
