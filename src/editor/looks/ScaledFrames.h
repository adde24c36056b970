#pragma once

#include "editor/looks/ScaledFrameCache.h"

namespace t318
{
/** Draws a filmstrip's frames stretched over an area that keeps its size from paint to paint (a control's
    bounds), one image pixel on one device pixel: each frame comes resampled for the device pixels it covers
    from the process's one ScaledFrameCache, which makes it the first time anyone shows it at that size. */
class ScaledFrames
{
public:
    ScaledFrames() = default;
    ~ScaledFrames();
    /** Draws frame `index` of `strip` over `area`, in the context's coordinates. */
    void draw (juce::Graphics&, const Filmstrip& strip, int index, juce::Rectangle<float> area);

    /** Draws a single image over `area` the same way. */
    void draw (juce::Graphics&, const juce::Image& image, juce::Rectangle<float> area);

private:
    juce::SharedResourcePointer<ScaledFrameCache> cache;

    // What was drawn last, so that repainting it asks the cache for nothing.
    Filmstrip shownStrip;
    int shownIndex = -1;
    juce::Point<int> shownSize;
    ScaledFrameCache::Frame shown;

    juce::Image singleImage;
    Filmstrip singleStrip; /**< made once per image, so its frame stays one entry of the cache */

    JUCE_DECLARE_NON_COPYABLE (ScaledFrames)
};
} // namespace t318
