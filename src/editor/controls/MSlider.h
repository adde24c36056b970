#pragma once

#include "editor/controls/ContextClick.h"
#include "editor/controls/HitArea.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace t318
{
/** A slider whose clickable area can be a circle plus a rectangle inside its bounds, so that the corners of a
    large knob's image pass clicks on to the controls beneath. */
class MSlider : public juce::Slider
{
public:
    enum HitMode
    {
        wholeBounds = 0,
        circleAndRectangle = 2
    };

    MSlider();

    /** Clicks land in the circle of radius r x min(w/2, h/2) around (cx x w/2, cy x h/2), or in the rectangle. */
    void setHitCircle (float centreFactorX, float centreFactorY, float radiusFactor);
    /** The rectangle part of the clickable area, as fractions of the bounds. */
    void setHitRectangle (juce::Rectangle<float> fractions);
    void setHitMode (HitMode);
    HitMode getHitMode() const noexcept { return hitMode; }

    /** Where the circle of the clickable area lies, in the slider's pixels: the knob as drawn. */
    juce::Point<float> getHitCentre() const noexcept;
    float getHitRadius() const noexcept;

    /** The control as drawn, in its own pixels, and whether it is round (a knob) or square (a switch). */
    juce::Rectangle<float> getDrawnArea() const noexcept;
    bool isDrawnRound() const noexcept { return hitMode == circleAndRectangle; }

    bool hitTest (int x, int y) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;

    /** Its right-click menu (none by default: the slider's own handling). */
    ContextClick contextClick;

private:
    HitMode hitMode = wholeBounds;
    HitArea area { 1.0f, 1.0f, 1.0f, { 0.2f, 0.85f, 0.6f, 0.15f } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MSlider)
};
} // namespace t318
