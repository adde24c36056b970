#include "editor/controls/MSlider.h"

namespace t318
{
MSlider::MSlider()
{
    // Reachable by Tab for the arrow keys, but a click does not take the host's keyboard focus away.
    setWantsKeyboardFocus (true);
    setMouseClickGrabsKeyboardFocus (false);
}

void MSlider::setHitCircle (float centreFactorX, float centreFactorY, float radiusFactor)
{
    cx = centreFactorX;
    cy = centreFactorY;
    r = radiusFactor;
    hitMode = circleAndRectangle;
}

void MSlider::setHitRectangle (juce::Rectangle<float> fractions)
{
    rectangle = fractions;
}

void MSlider::setHitMode (HitMode mode)
{
    hitMode = mode;
}

bool MSlider::hitTest (int x, int y)
{
    if (hitMode == wholeBounds)
        return Slider::hitTest (x, y);

    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    const juce::Point<float> p ((float) x, (float) y);
    const juce::Point<float> centre (0.5f * cx * w, 0.5f * cy * h);
    const auto radius = r * juce::jmin (0.5f * w, 0.5f * h);

    if (p.getDistanceFrom (centre) <= radius)
        return true;
    return juce::Rectangle<float> (rectangle.getX() * w, rectangle.getY() * h, rectangle.getWidth() * w, rectangle.getHeight() * h)
        .contains (p);
}
} // namespace t318
