#include "editor/looks/ScaledFrames.h"

namespace t318
{
ScaledFrames::~ScaledFrames() { cache->release (shownStrip, shownSize); }

void ScaledFrames::draw (juce::Graphics& g, const Filmstrip& strip, int index, juce::Rectangle<float> area)
{
    if (! strip.isValid() || area.isEmpty())
        return;
    index = strip.clampFrame (index);

    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const juce::Point<int> size (juce::roundToInt (area.getWidth() * scale), juce::roundToInt (area.getHeight() * scale));
    if (size.x <= 0 || size.y <= 0)
        return;
    if (strip != shownStrip || size != shownSize)
    {
        // Claimed first: the frames of the size left behind are kept only within the cache's idle budget.
        cache->claim (strip, size);
        cache->release (shownStrip, shownSize);
        shownStrip = strip;
        shownSize = size;
        shownIndex = -1;
    }
    if (index != shownIndex)
    {
        shown = cache->get (strip, index, size);
        shownIndex = index;
    }
    if (! shown.pixels.isValid())
        return;

    // One image pixel on one device pixel, at the nearest whole pixel: JUCE then copies instead of resampling.
    const juce::Graphics::ScopedSaveState state (g);
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    g.drawImage (shown.pixels, juce::Rectangle<float> ((float) shown.pixels.getWidth(), (float) shown.pixels.getHeight()) / scale
                                   + area.getPosition() + shown.offset.toFloat() / scale);
}

void ScaledFrames::draw (juce::Graphics& g, const juce::Image& image, juce::Rectangle<float> area)
{
    if (image != singleImage)
    {
        singleImage = image;
        singleStrip = Filmstrip (image, 1);
    }
    draw (g, singleStrip, 0, area);
}
} // namespace t318
