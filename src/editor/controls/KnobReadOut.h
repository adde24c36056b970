#pragma once

#include "editor/looks/SliderLAF.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace t318
{
/** A knob's value read-out: a label beside the knob that fades in while the pointer is over it, and shows a
    keyboard edit (or a change made elsewhere) for a moment.

    The label lives in the slider's parent: it joins the parent the slider has when the read-out is made, else
    the panel adds it (getLabel()). The panel puts it where no print lies (place()); without a place it sits under the knob. It is
    a display only: clicks pass through it. A stepped switch shows no read-out. */
class KnobReadOut : public juce::MultiTimer,
                    private juce::MouseListener,
                    private juce::Slider::Listener,
                    private juce::ComponentListener
{
public:
    enum TimerId
    {
        fadeInTimer = 0,
        fadeOutTimer = 1,
        waitTimer = 2
    };

    static constexpr int fadeInPeriodMs = 25;
    static constexpr int waitPeriodMs = 50;
    static constexpr int fadeOutPeriodMs = 50;

    /** Both must outlive the read-out; the look draws the label's plate. */
    KnobReadOut (juce::Slider& slider, LAFs::SliderLAF& look);
    ~KnobReadOut() override;

    /** Switches the read-out on or off. */
    void setOn (bool shouldShow);
    bool isOn() const noexcept { return on; }

    /** The current opacity (0 hidden .. 1 shown). */
    float getOpacity() const noexcept { return opacity; }
    juce::Label& getLabel() noexcept { return label; }
    const juce::Label& getLabel() const noexcept { return label; }

    /** Where the read-out shows, in the slider's parent's pixels; it joins that parent when it has none yet. */
    void place (juce::Rectangle<int> areaInParent);

    /** Shows the current value for a moment, as a keyboard edit does (a change made elsewhere, such as the
        gain-match commit moving Trim Out). */
    void flash();

    void timerCallback (int timerId) override;

private:
    bool isKnob() const noexcept { return look.getMode() == LAFs::SliderLAF::continuous; }
    void joinSlidersParent();
    void watchSlidersParent();
    void placeUnderKnob();
    void updateFont();
    void updateText();
    void startFadeIn();
    void setOpacity (float);

    void mouseMove (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void sliderValueChanged (juce::Slider*) override;
    void componentMovedOrResized (juce::Component&, bool wasMoved, bool wasResized) override;

    juce::Slider& slider;
    LAFs::SliderLAF& look;
    juce::Label label;
    juce::Component::SafePointer<juce::Component> watchedParent; /**< its height sets the font */
    bool placed = false;
    bool on = true;
    float opacity = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KnobReadOut)
};
} // namespace t318
