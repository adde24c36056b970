#pragma once

#include "editor/looks/Filmstrip.h"

#include <optional>
#include <vector>

namespace t318::meters
{
/** A meter's filmstrip drawn stretched into one rectangle of its component, made cheap to draw 33 times a
    second: each frame is resampled once for the size it is drawn at, cropped to the pixels it paints, and
    then only copied; and a frame change names the small area that can differ, so the meter repaints that
    and nothing else.

    The changed area is the smaller of two bounds that both hold every changed pixel: what the two frames
    paint (a needle: two thin strokes), and the steps between them (a filling arc or LED column: the
    segments that turned on or off). Each frame is scanned once, when first needed. */
class MeterStrip
{
public:
    explicit MeterStrip (Filmstrip strip);

    /** Where the frames are drawn, in the component's coordinates; forgets the frames resampled for another size. */
    void setArea (juce::Rectangle<int> area);

    /** Draws a frame into the area, resampled for the context's pixel scale the first time it is drawn. */
    void draw (juce::Graphics&, int frame);

    /** The part of the area (component coordinates) that may change from frame `from` to frame `to`;
        empty when they are the same frame. */
    juce::Rectangle<int> changedArea (int from, int to);

private:
    struct Drawn
    {
        juce::Image pixels;
        juce::Rectangle<int> bounds; /**< component coordinates */
    };

    int clampFrame (int frame) const noexcept { return juce::jlimit (0, strip.numFrames - 1, frame); }
    juce::Rectangle<int> paintedInFrame (int frame);
    juce::Rectangle<int> stepInFrame (int frame); /**< frame pixels that differ between frame - 1 and frame */
    juce::Rectangle<int> toArea (juce::Rectangle<int> framePixels) const;
    Drawn resample (int frame, float pixelScale);

    Filmstrip strip;
    juce::Rectangle<int> area;
    float cachedScale = 0.0f;
    std::vector<std::optional<juce::Rectangle<int>>> painted, steps;
    std::vector<std::optional<Drawn>> drawn; /**< for the present area and pixel scale; empty: none yet */
};
} // namespace t318::meters
