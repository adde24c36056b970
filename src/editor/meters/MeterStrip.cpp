#include "editor/meters/MeterStrip.h"

namespace t318::meters
{
namespace
{
juce::int64 areaOf (juce::Rectangle<int> r) { return (juce::int64) r.getWidth() * r.getHeight(); }
} // namespace

MeterStrip::MeterStrip (Filmstrip s) : strip (std::move (s)) {}

void MeterStrip::setArea (juce::Rectangle<int> newArea) { area = newArea; }

juce::Rectangle<int> MeterStrip::toArea (juce::Rectangle<int> framePixels) const
{
    if (framePixels.isEmpty())
        return {};
    const auto sx = (float) area.getWidth() / (float) strip.frameWidth(), sy = (float) area.getHeight() / (float) strip.frameHeight();
    // A pixel wider each way: resampling spreads a frame pixel over its neighbours.
    return juce::Rectangle<float> ((float) area.getX() + (float) framePixels.getX() * sx,
                                   (float) area.getY() + (float) framePixels.getY() * sy, (float) framePixels.getWidth() * sx,
                                   (float) framePixels.getHeight() * sy)
        .expanded (1.0f)
        .getSmallestIntegerContainer()
        .getIntersection (area);
}

juce::Rectangle<int> MeterStrip::changedArea (int from, int to) const
{
    if (! strip.isValid() || area.isEmpty())
        return {};
    from = strip.clampFrame (from);
    to = strip.clampFrame (to);
    if (from == to)
        return {};

    const auto bothPainted = toArea (strip.paintedBounds (from)).getUnion (toArea (strip.paintedBounds (to)));
    juce::Rectangle<int> swept;
    for (int k = juce::jmin (from, to) + 1; k <= juce::jmax (from, to); ++k)
        swept = swept.getUnion (strip.changedBounds (k)); // an empty step leaves the union as it is
    const auto sweptArea = toArea (swept);
    return areaOf (sweptArea) < areaOf (bothPainted) ? sweptArea : bothPainted;
}

void MeterStrip::draw (juce::Graphics& g, int frame)
{
    if (strip.isValid() && ! area.isEmpty())
        frames.draw (g, strip, frame, area.toFloat());
}
} // namespace t318::meters
