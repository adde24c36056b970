#include "editor/controls/MToggleButton.h"

namespace t318
{
void MToggleButton::setHitCircle (float centreFactorX, float centreFactorY, float radiusFactor)
{
    area.cx = centreFactorX;
    area.cy = centreFactorY;
    area.r = radiusFactor;
    hitMode = circle;
}

void MToggleButton::setHitRectangle (juce::Rectangle<float> newFractions)
{
    area.rectangle = newFractions;
    hitMode = rectangle;
}

bool MToggleButton::hitTest (int x, int y)
{
    // The platform layer records the pressed button here before it looks for the component under the pointer.
    if (ignoreRightClick && juce::ModifierKeys::currentModifiers.isRightButtonDown())
        return false;

    return hitMode == circle ? area.circleContains (x, y, getWidth(), getHeight()) : area.rectangleContains (x, y, getWidth(), getHeight());
}

void MToggleButton::paint (juce::Graphics& g)
{
    // Button::paint highlights while over or down and presses while down, and finishes a programmatic click's flash.
    Button::paint (g);
    lastPaintedState = getState();
}
} // namespace t318
