/*
 * Narrows a slider's mouse area to its drawn shape and diverts menu presses. hitTest() decides
 * which points belong to the slider, and the mouse handlers then ask contextClick, whose flag is
 * set at the press and cleared at the release, whether the base class may see the event.
 */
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
    area.cx = centreFactorX;
    area.cy = centreFactorY;
    area.r = radiusFactor;
    hitMode = circleAndRectangle;
}

// Leaves the hit mode alone, so the rectangle takes effect only once setHitCircle() or
// setHitMode() has chosen circleAndRectangle.
void MSlider::setHitRectangle (juce::Rectangle<float> fractions) { area.rectangle = fractions; }

void MSlider::setHitMode (HitMode mode) { hitMode = mode; }

juce::Point<float> MSlider::getHitCentre() const noexcept
{
    return { 0.5f * area.cx * (float) getWidth(), 0.5f * area.cy * (float) getHeight() };
}

float MSlider::getHitRadius() const noexcept { return area.r * juce::jmin (0.5f * (float) getWidth(), 0.5f * (float) getHeight()); }

juce::Rectangle<float> MSlider::getDrawnArea() const noexcept
{
    if (hitMode == wholeBounds)
        return getLocalBounds().toFloat();
    const auto r = getHitRadius();
    // The circle's bounding square: at 100 x 80 pixels with all factors 1, it is 80 wide around
    // (50, 40).
    return juce::Rectangle<float> (2.0f * r, 2.0f * r).withCentre (getHitCentre());
}

bool MSlider::hitTest (int x, int y)
{
    if (hitMode == wholeBounds)
        return Slider::hitTest (x, y);

    return area.circleContains (x, y, getWidth(), getHeight()) || area.rectangleContains (x, y, getWidth(), getHeight());
}
} // namespace t318

namespace t318
{
void MSlider::mouseDown (const juce::MouseEvent& e)
{
    if (! contextClick.takePress (e))
        Slider::mouseDown (e);
}

void MSlider::mouseDrag (const juce::MouseEvent& e)
{
    if (! contextClick.isMenuGesture())
        Slider::mouseDrag (e);
}

void MSlider::mouseUp (const juce::MouseEvent& e)
{
    if (! contextClick.takeRelease())
        Slider::mouseUp (e);
}

void MSlider::mouseDoubleClick (const juce::MouseEvent& e)
{
    // The double click arrives after mouseUp() has cleared the gesture flag, so the menu condition
    // is tested afresh.
    if (! (contextClick.onContextMenu != nullptr && e.mods.isPopupMenu()))
        Slider::mouseDoubleClick (e);
}
} // namespace t318
