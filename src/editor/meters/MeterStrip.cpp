#include "editor/meters/MeterStrip.h"

#include "editor/looks/ImageResampler.h"

#include <cstring>

namespace t318::meters
{
namespace
{
juce::Rectangle<int> boundsOf (int left, int top, int right, int bottom)
{
    return right < left ? juce::Rectangle<int>() : juce::Rectangle<int> (left, top, right - left + 1, bottom - top + 1);
}

juce::int64 areaOf (juce::Rectangle<int> r) { return (juce::int64) r.getWidth() * r.getHeight(); }
} // namespace

MeterStrip::MeterStrip (Filmstrip s)
    : strip (std::move (s)),
      painted ((size_t) juce::jmax (0, strip.numFrames)),
      steps ((size_t) juce::jmax (0, strip.numFrames))
{
}

void MeterStrip::setArea (juce::Rectangle<int> newArea)
{
    if (newArea == area)
        return;
    area = newArea;
    drawn.clear();
}

//==============================================================================
juce::Rectangle<int> MeterStrip::paintedInFrame (int frame)
{
    auto& cached = painted[(size_t) frame];
    if (cached.has_value())
        return *cached;

    const int w = strip.frameWidth(), h = strip.frameHeight();
    if (! strip.strip.hasAlphaChannel())
        return *(cached = juce::Rectangle<int> (w, h));

    const juce::Image::BitmapData pixels (strip.strip, 0, frame * h, w, h);
    const bool argb = pixels.pixelFormat == juce::Image::ARGB;
    const auto alphaAt = [&] (int x, int y) {
        return argb ? reinterpret_cast<const juce::PixelARGB*> (pixels.getPixelPointer (x, y))->getAlpha()
                    : pixels.getPixelColour (x, y).getAlpha();
    };
    int left = w, right = -1, top = h, bottom = -1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (alphaAt (x, y) != 0)
            {
                left = juce::jmin (left, x);
                right = juce::jmax (right, x);
                top = juce::jmin (top, y);
                bottom = y;
            }
    return *(cached = boundsOf (left, top, right, bottom));
}

juce::Rectangle<int> MeterStrip::stepInFrame (int frame)
{
    auto& cached = steps[(size_t) frame];
    if (cached.has_value())
        return *cached;

    const int w = strip.frameWidth(), h = strip.frameHeight();
    const juce::Image::BitmapData before (strip.strip, 0, (frame - 1) * h, w, h);
    const juce::Image::BitmapData after (strip.strip, 0, frame * h, w, h);
    const auto stride = (size_t) before.pixelStride;
    const auto differs = [&] (const juce::uint8* a, const juce::uint8* b, int x) {
        return std::memcmp (a + (size_t) x * stride, b + (size_t) x * stride, stride) != 0;
    };
    int left = w, right = -1, top = h, bottom = -1;
    for (int y = 0; y < h; ++y)
    {
        const auto* a = before.getLinePointer (y);
        const auto* b = after.getLinePointer (y);
        if (std::memcmp (a, b, (size_t) w * stride) == 0)
            continue;
        int first = 0, last = w - 1;
        while (! differs (a, b, first))
            ++first;
        while (! differs (a, b, last))
            --last;
        left = juce::jmin (left, first);
        right = juce::jmax (right, last);
        top = juce::jmin (top, y);
        bottom = y;
    }
    return *(cached = boundsOf (left, top, right, bottom));
}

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

juce::Rectangle<int> MeterStrip::changedArea (int from, int to)
{
    if (! strip.isValid() || area.isEmpty())
        return {};
    from = clampFrame (from);
    to = clampFrame (to);
    if (from == to)
        return {};

    const auto bothPainted = toArea (paintedInFrame (from)).getUnion (toArea (paintedInFrame (to)));
    juce::Rectangle<int> swept;
    for (int k = juce::jmin (from, to) + 1; k <= juce::jmax (from, to); ++k)
        swept = swept.getUnion (stepInFrame (k)); // an empty step leaves the union as it is
    const auto sweptArea = toArea (swept);
    return areaOf (sweptArea) < areaOf (bothPainted) ? sweptArea : bothPainted;
}

//==============================================================================
MeterStrip::Drawn MeterStrip::resample (int frame, float pixelScale)
{
    Drawn d;
    d.bounds = toArea (paintedInFrame (frame));
    if (d.bounds.isEmpty())
        return d;

    const auto source = strip.frame (frame);
    const auto sx = (float) area.getWidth() / (float) strip.frameWidth(), sy = (float) area.getHeight() / (float) strip.frameHeight();
    const auto offset = (d.bounds.getPosition() - area.getPosition()).toFloat() * pixelScale;
    const auto width = juce::roundToInt ((float) d.bounds.getWidth() * pixelScale);
    const auto height = juce::roundToInt ((float) d.bounds.getHeight() * pixelScale);
    const auto toFrameX = 1.0f / (sx * pixelScale), toFrameY = 1.0f / (sy * pixelScale);
    d.pixels = ImageResampler::resampled (
        source, { offset.x * toFrameX, offset.y * toFrameY, (float) width * toFrameX, (float) height * toFrameY }, width, height);
    return d;
}

void MeterStrip::draw (juce::Graphics& g, int frame)
{
    if (! strip.isValid() || area.isEmpty())
        return;
    frame = clampFrame (frame);

    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    if (scale != cachedScale || drawn.empty())
    {
        cachedScale = scale;
        drawn.assign ((size_t) strip.numFrames, std::nullopt);
    }
    auto& d = drawn[(size_t) frame];
    if (! d.has_value())
        d = resample (frame, scale);
    if (d->pixels.isValid())
        g.drawImage (d->pixels, d->bounds.toFloat());
}
} // namespace t318::meters
