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

juce::Rectangle<float> MToggleButton::getDrawnArea() const noexcept
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    if (hitMode == circle)
    {
        const auto r = area.r * juce::jmin (0.5f * w, 0.5f * h);
        return juce::Rectangle<float> (2.0f * r, 2.0f * r).withCentre ({ 0.5f * area.cx * w, 0.5f * area.cy * h });
    }
    const auto& f = area.rectangle;
    return { f.getX() * w, f.getY() * h, f.getWidth() * w, f.getHeight() * h };
}

bool MToggleButton::hitTest (int x, int y)
{
    // The platform layer records the pressed button here before it looks for the component under the pointer.
    if (ignoreRightClick && contextClick.onContextMenu == nullptr && juce::ModifierKeys::currentModifiers.isRightButtonDown())
        return false;

    return hitMode == circle ? area.circleContains (x, y, getWidth(), getHeight()) : area.rectangleContains (x, y, getWidth(), getHeight());
}

void MToggleButton::mouseDown (const juce::MouseEvent& e)
{
    if (! contextClick.takePress (e))
        Button::mouseDown (e);
}

void MToggleButton::mouseDrag (const juce::MouseEvent& e)
{
    if (! contextClick.isMenuGesture())
        Button::mouseDrag (e);
}

void MToggleButton::mouseUp (const juce::MouseEvent& e)
{
    if (! contextClick.takeRelease())
        Button::mouseUp (e);
}

void MToggleButton::paint (juce::Graphics& g)
{
    // Button::paint highlights while over or down and presses while down, and finishes a programmatic click's flash.
    Button::paint (g);
    lastPaintedState = getState();
}
} // namespace t318
