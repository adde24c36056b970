#pragma once

#include "editor/looks/ScaledFrames.h"

namespace t318::meters
{
/** A meter's filmstrip drawn stretched into one rectangle of its component, made cheap to draw 33 times a
    second: its frames come resampled for the size they are drawn at, cropped to the pixels they paint, from
    the process's one frame cache (ScaledFrames), and a frame change names the small area that can differ, so
    the meter repaints that and nothing else.

    The changed area is the smaller of two bounds that both hold every changed pixel: what the two frames
    paint (a needle: two thin strokes), and the steps between them (a filling arc or LED column: the
    segments that turned on or off). The strip knows both for every frame without decoding it. */
class MeterStrip
{
public:
    explicit MeterStrip (Filmstrip strip);

    /** Where the frames are drawn, in the component's coordinates. */
    void setArea (juce::Rectangle<int> area);

    /** Draws a frame into the area. */
    void draw (juce::Graphics&, int frame);

    /** The part of the area (component coordinates) that may change from frame `from` to frame `to`;
        empty when they are the same frame. */
    juce::Rectangle<int> changedArea (int from, int to) const;

private:
    juce::Rectangle<int> toArea (juce::Rectangle<int> framePixels) const;

    Filmstrip strip;
    juce::Rectangle<int> area;
    ScaledFrames frames;
};
} // namespace t318::meters
