#pragma once

#include "editor/looks/Filmstrip.h"

#include <vector>

namespace t318
{
/** Draws a filmstrip's frames stretched over an area that keeps its size from paint to paint (a control's
    bounds): each frame is resampled by area averaging (ImageResampler) for the device pixels it covers the
    first time it is drawn, and from then on only copied. Only frames that were drawn take memory; a new
    size or a new strip drops them. */
class ScaledFrames
{
public:
    /** Draws frame `index` of `strip` over `area`, in the context's coordinates. */
    void draw (juce::Graphics&, const Filmstrip& strip, int index, juce::Rectangle<float> area);

    /** How many frames are held for the present size. */
    int getNumCachedFrames() const noexcept;

private:
    juce::Image source; /**< the strip the frames were cut from */
    int numFrames = 0;
    juce::Point<int> pixelSize;
    std::vector<juce::Image> frames;
};
} // namespace t318
