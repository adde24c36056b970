#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace t318
{
/** Shows which control has the keyboard focus, as an illuminated panel marks its selected control: a thin
    amber ring round a knob, a lit outline round a switch. It follows the focus and shows only after the
    keyboard was used; any click hides it. It takes no mouse. */
class FocusMark : public juce::Component
{
public:
    FocusMark();

    /** Where the ring runs (its centre line: round a knob's body, a switch's bezel or nut) in the parent's
        pixels, and whether it is a circle or a rounded outline; empty for none. */
    void follow (juce::Rectangle<float> ringArea, bool round);

    /** Keyboard use shows the mark, mouse use hides it. */
    void setKeyboardInUse (bool inUse);
    bool isKeyboardInUse() const noexcept { return keyboardInUse; }

    juce::Rectangle<float> getMarkedArea() const noexcept { return marked; }
    bool isMarking() const noexcept { return isVisible(); }

    void paint (juce::Graphics&) override;

    static constexpr float ringWidth = 1.5f;
    static constexpr float glowMargin = 4.0f;

private:
    /** The panel's size against its design canvas: the ring's width and glow scale with it. */
    float panelScale() const;
    void update();

    juce::Rectangle<float> marked;
    bool round = false, keyboardInUse = false;
};
} // namespace t318
