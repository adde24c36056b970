#include "editor/looks/ScaledFrames.h"

#include "editor/looks/ImageResampler.h"

namespace t318
{
int ScaledFrames::getNumCachedFrames() const noexcept
{
    int n = 0;
    for (const auto& f : frames)
        n += f.isValid() ? 1 : 0;
    return n;
}

void ScaledFrames::draw (juce::Graphics& g, const Filmstrip& strip, int index, juce::Rectangle<float> area)
{
    if (! strip.isValid() || area.isEmpty())
        return;
    index = juce::jlimit (0, strip.numFrames - 1, index);

    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const juce::Point<int> size (juce::roundToInt (area.getWidth() * scale), juce::roundToInt (area.getHeight() * scale));
    if (size.x <= 0 || size.y <= 0)
        return;
    if (strip.strip != source || strip.numFrames != numFrames || size != pixelSize)
    {
        source = strip.strip;
        numFrames = strip.numFrames;
        pixelSize = size;
        frames.assign ((size_t) numFrames, {});
    }

    auto& frame = frames[(size_t) index];
    if (! frame.isValid())
    {
        frame = ImageResampler::resampled (strip.frame (index), size.x, size.y);
    }

    // One image pixel on one device pixel, at the nearest whole pixel: JUCE then copies instead of resampling.
    const juce::Graphics::ScopedSaveState state (g);
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    g.drawImage (frame, area.withSize ((float) size.x / scale, (float) size.y / scale));
}
} // namespace t318
