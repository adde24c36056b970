#pragma once

#include "editor/controls/ContextClick.h"
#include "editor/controls/HitArea.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace t318
{
/** A toggle button whose clickable area can be a circle or a rectangle inside its bounds, and which can
    let right clicks pass through. */
class MToggleButton : public juce::ToggleButton
{
public:
    enum HitMode
    {
        rectangle = 0,
        circle = 2
    };

    MToggleButton() = default;
    explicit MToggleButton (const juce::String& buttonText) : juce::ToggleButton (buttonText) {}

    /** While set, a press of the right mouse button never reaches this button (unless it has a right-click
        menu, which never flips it either). */
    void setIgnoresRightClicks (bool shouldIgnore) noexcept { ignoreRightClick = shouldIgnore; }
    bool ignoresRightClicks() const noexcept { return ignoreRightClick; }

    /** Clicks land in the circle of radius r x min(w/2, h/2) around (cx x w/2, cy x h/2). */
    void setHitCircle (float centreFactorX, float centreFactorY, float radiusFactor);
    /** Clicks land in this rectangle, given as fractions of the bounds. */
    void setHitRectangle (juce::Rectangle<float> fractions);
    HitMode getHitMode() const noexcept { return hitMode; }

    /** Where the button takes the mouse, as drawn, in its own pixels. */
    juce::Rectangle<float> getDrawnArea() const noexcept;

    /** The button state of the last paint. */
    ButtonState getLastPaintedState() const noexcept { return lastPaintedState; }

    bool hitTest (int x, int y) override;
    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    /** Its right-click menu (none by default: a right click toggles as a left one does). */
    ContextClick contextClick;

private:
    bool ignoreRightClick = false;
    HitMode hitMode = rectangle;
    HitArea area;
    ButtonState lastPaintedState = buttonNormal;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MToggleButton)
};
} // namespace t318
