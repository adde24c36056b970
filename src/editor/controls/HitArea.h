#pragma once

#include <juce_graphics/juce_graphics.h>

namespace t318
{
/** The clickable shapes of an image control, in fractions of its bounds: a circle of radius
    r x min(w/2, h/2) around (cx x w/2, cy x h/2), and a rectangle. */
struct HitArea
{
    float cx = 1.0f, cy = 1.0f, r = 1.0f;
    juce::Rectangle<float> rectangle { 0.0f, 0.0f, 1.0f, 1.0f };

    bool circleContains (int x, int y, int width, int height) const noexcept
    {
        const auto w = (float) width, h = (float) height;
        return juce::Point<float> ((float) x, (float) y).getDistanceFrom ({ 0.5f * cx * w, 0.5f * cy * h })
               <= r * juce::jmin (0.5f * w, 0.5f * h);
    }

    bool rectangleContains (int x, int y, int width, int height) const noexcept
    {
        const auto w = (float) width, h = (float) height;
        return juce::Rectangle<float> (rectangle.getX() * w, rectangle.getY() * h, rectangle.getWidth() * w, rectangle.getHeight() * h)
            .contains ((float) x, (float) y);
    }
};
} // namespace t318
