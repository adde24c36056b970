/*
 * Works out window sizes from a stored size, a display's area or a requested frame. The free
 * functions keep no state and only return values. FittingConstrainer carries the same rules into
 * live resizing by passing its own ratio and limits to fitInside().
 */
#include "editor/WindowSizing.h"

namespace t318::windowSizing
{
juce::Point<int> storedSize (int w, int h)
{
    // Two stored values are taken as they are, even off the design ratio. With one, the other is
    // derived: a width of 1000 gives a height of 735.
    if (w > 0 && h > 0)
        return { w, h };
    if (w > 0)
        return { w, juce::roundToInt ((float) w / aspectRatio) };
    if (h > 0)
        return { juce::roundToInt ((float) h * aspectRatio), h };
    return { designWidth, designHeight };
}

juce::Point<int> fitToDisplay (juce::Point<int> size, juce::Rectangle<int> area)
{
    const double dw = 0.9 * area.getWidth(), dh = 0.9 * area.getHeight();
    double w = size.x, h = size.y;
    // Width first, then height, whose correction can only shrink the width further. For 1200 by
    // 900 on a 1000 by 600 area, the width step gives 900 by 661 and the height step 735 by 540.
    if (w > dw)
    {
        w = (int) dw;
        h = (int) (dw * designHeight / designWidth);
    }
    if (h > dh)
    {
        h = (int) dh;
        w = (int) (dh * designWidth / designHeight);
    }
    return { (int) w, (int) h };
}

Limits limitsFor (juce::Rectangle<int> area)
{
    const int maxW = (int) (0.9 * area.getWidth()), maxH = (int) (0.9 * area.getHeight());
    // Capping the minimum keeps it from exceeding the maximum. On an 800 by 500 area both are 720
    // by 450.
    return { { juce::jmin (designWidth, maxW), juce::jmin (designHeight, maxH) }, { maxW, maxH } };
}

const juce::Displays::Display* displayFor (juce::Rectangle<int> screenBounds)
{
    const auto& displays = juce::Desktop::getInstance().getDisplays();
    const juce::Displays::Display* best = nullptr;
    int bestArea = 0;
    for (const auto& display : displays.displays)
    {
        const auto overlap = display.totalArea.getIntersection (screenBounds);
        const int area = overlap.getWidth() * overlap.getHeight();
        if (area > 0 && area >= bestArea)
        {
            best = &display;
            bestArea = area;
        }
    }
    // The result points into the Desktop's own list, so it should not be kept across a display
    // change.
    return best != nullptr ? best : displays.getPrimaryDisplay();
}
juce::Point<int> fitInside (juce::Point<int> available, double ratio, const Limits& limits)
{
    double w = juce::jmin (available.x, limits.maximum.x), h = juce::jmin (available.y, limits.maximum.y);
    // Shrinks the side that is too long: 1000 by 600 at ratio 1.5 becomes 900 by 600. The ratio
    // must be above 0.
    if (w > h * ratio)
        w = h * ratio;
    else
        h = w / ratio;
    if (w < limits.minimum.x)
    {
        w = limits.minimum.x;
        h = w / ratio;
    }
    if (h < limits.minimum.y)
    {
        h = limits.minimum.y;
        w = h * ratio;
    }
    return { juce::roundToInt (w), juce::roundToInt (h) };
}

void FittingConstrainer::checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previous,
                                      const juce::Rectangle<int>& limits, bool stretchingTop, bool stretchingLeft, bool stretchingBottom,
                                      bool stretchingRight)
{
    const double ratio = getFixedAspectRatio();
    // JUCE reports 0 when no fixed ratio is set; the standard checks then apply.
    if (ratio <= 0.0 || bounds.isEmpty())
    {
        ComponentBoundsConstrainer::checkBounds (bounds, previous, limits, stretchingTop, stretchingLeft, stretchingBottom,
                                                 stretchingRight);
        return;
    }
    const auto size = fitInside ({ bounds.getWidth(), bounds.getHeight() }, ratio,
                                 { { getMinimumWidth(), getMinimumHeight() }, { getMaximumWidth(), getMaximumHeight() } });
    // A dragged left or top edge moves while the opposite edge stays. With the right edge at 1000
    // and a new width of 850, x becomes 150.
    bounds = { stretchingLeft ? bounds.getRight() - size.x : bounds.getX(), stretchingTop ? bounds.getBottom() - size.y : bounds.getY(),
               size.x, size.y };
}
} // namespace t318::windowSizing
