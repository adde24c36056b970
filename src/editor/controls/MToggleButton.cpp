#include "editor/controls/MToggleButton.h"

namespace t318
{
void MToggleButton::setHitCircle (float centreFactorX, float centreFactorY, float radiusFactor)
{
    cx = centreFactorX;
    cy = centreFactorY;
    r = radiusFactor;
    hitMode = circle;
}

void MToggleButton::setHitRectangle (juce::Rectangle<float> newFractions)
{
    fractions = newFractions;
    hitMode = rectangle;
}

bool MToggleButton::hitTest (int x, int y)
{
    // The platform layer records the pressed button here before it looks for the component under the pointer.
    if (ignoreRightClick && juce::ModifierKeys::currentModifiers.isRightButtonDown())
        return false;

    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    const juce::Point<float> p ((float) x, (float) y);

    if (hitMode == circle)
        return p.getDistanceFrom ({ 0.5f * cx * w, 0.5f * cy * h }) <= r * juce::jmin (0.5f * w, 0.5f * h);

    return juce::Rectangle<float> (fractions.getX() * w, fractions.getY() * h, fractions.getWidth() * w, fractions.getHeight() * h)
        .contains (p);
}

void MToggleButton::paint (juce::Graphics& g)
{
    // Button::paint highlights while over or down and presses while down, and finishes a programmatic click's flash.
    Button::paint (g);
    lastPaintedState = getState();
}
} // namespace t318
