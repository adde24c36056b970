#include "editor/looks/ImageResampler.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace t318::ImageResampler
{
namespace
{
constexpr int channels = 4; // ARGB: the four bytes of a pixel are averaged alike, whatever their order

/** Along one axis: the source pixels each target pixel is made of and how much each counts. */
struct Taps
{
    std::vector<int> first, count, offset;
    std::vector<float> weights;
};

Taps tapsAlong (float start, float length, int targetSize, int sourceSize)
{
    Taps taps;
    const auto step = length / (float) targetSize;
    // The target pixel's footprint; when enlarging, one source pixel wide, which interpolates linearly.
    const auto footprint = juce::jmax (1.0f, step);
    for (int i = 0; i < targetSize; ++i)
    {
        const auto centre = start + ((float) i + 0.5f) * step;
        const auto lo = juce::jmax (0.0f, centre - 0.5f * footprint);
        const auto hi = juce::jmin ((float) sourceSize, centre + 0.5f * footprint);
        auto a = juce::jlimit (0, sourceSize - 1, (int) std::floor (lo));
        auto b = juce::jlimit (a + 1, sourceSize, (int) std::ceil (hi));

        taps.first.push_back (a);
        taps.offset.push_back ((int) taps.weights.size());
        float sum = 0.0f;
        for (int p = a; p < b; ++p)
        {
            const auto w = juce::jmax (0.0f, juce::jmin (hi, (float) p + 1.0f) - juce::jmax (lo, (float) p));
            taps.weights.push_back (w);
            sum += w;
        }
        if (sum <= 0.0f) // a footprint outside the image: its nearest edge pixel
        {
            taps.weights.resize ((size_t) taps.offset.back());
            taps.weights.push_back (1.0f);
            b = a + 1;
            sum = 1.0f;
        }
        for (auto k = (size_t) taps.offset.back(); k < taps.weights.size(); ++k)
            taps.weights[k] /= sum;
        taps.count.push_back (b - a);
    }
    return taps;
}
/** Exactly half size from whole pixels, the panel's design size: each target pixel is the mean of two by two. */
juce::Image halved (const juce::Image& argb, juce::Point<int> origin, int width, int height)
{
    juce::Image result (juce::Image::ARGB, width, height, false);
    const juce::Image::BitmapData in (argb, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData out (result, juce::Image::BitmapData::writeOnly);
    const auto stride = (size_t) in.pixelStride;
    for (int y = 0; y < height; ++y)
    {
        const auto* top = in.getLinePointer (origin.y + 2 * y) + (size_t) origin.x * stride;
        const auto* bottom = in.getLinePointer (origin.y + 2 * y + 1) + (size_t) origin.x * stride;
        auto* line = out.getLinePointer (y);
        for (int x = 0; x < width; ++x, top += 2 * stride, bottom += 2 * stride)
            for (int c = 0; c < channels; ++c)
                line[(size_t) x * (size_t) out.pixelStride + (size_t) c] = (juce::uint8) (
                    (top[c] + top[stride + (size_t) c] + bottom[c] + bottom[stride + (size_t) c] + 2) >> 2);
    }
    return result;
}
} // namespace

juce::Image resampled (const juce::Image& source, juce::Rectangle<float> sourceArea, int width, int height)
{
    if (! source.isValid() || width <= 0 || height <= 0)
        return {};
    const auto area = sourceArea;
    if (area.isEmpty() || ! area.intersects (source.getBounds().toFloat()))
        return {};

    // Whole pixels at their own size: the crop shares the source's pixels.
    const auto whole = area.toNearestInt();
    if (whole.toFloat() == area && whole.getWidth() == width && whole.getHeight() == height && source.getBounds().contains (whole))
        return source.getClippedImage (whole);

    const auto argb = source.getFormat() == juce::Image::ARGB ? source : source.convertedToFormat (juce::Image::ARGB);
    const auto origin = area.getPosition().roundToInt();
    if (area.getPosition() == origin.toFloat() && area.getWidth() == 2.0f * (float) width && area.getHeight() == 2.0f * (float) height
        && argb.getBounds().contains (juce::Rectangle<int> (origin.x, origin.y, 2 * width, 2 * height)))
        return halved (argb, origin, width, height);

    const auto columns = tapsAlong (area.getX(), area.getWidth(), width, argb.getWidth());
    const auto rows = tapsAlong (area.getY(), area.getHeight(), height, argb.getHeight());
    const int firstRow = rows.first.front();
    const int lastRow = rows.first.back() + rows.count.back();

    // Across first, only for the rows the target needs; then down.
    const juce::Image::BitmapData in (argb, juce::Image::BitmapData::readOnly);
    std::vector<float> across ((size_t) (lastRow - firstRow) * (size_t) width * channels);
    for (int y = firstRow; y < lastRow; ++y)
    {
        const auto* line = in.getLinePointer (y);
        auto* out = across.data() + (size_t) (y - firstRow) * (size_t) width * channels;
        for (int x = 0; x < width; ++x, out += channels)
        {
            const auto* w = columns.weights.data() + columns.offset[(size_t) x];
            const auto* px = line + (size_t) columns.first[(size_t) x] * (size_t) in.pixelStride;
            for (int k = 0; k < columns.count[(size_t) x]; ++k, px += in.pixelStride)
                for (int c = 0; c < channels; ++c)
                    out[c] += w[k] * (float) px[c];
        }
    }

    juce::Image result (juce::Image::ARGB, width, height, false);
    const juce::Image::BitmapData target (result, juce::Image::BitmapData::writeOnly);
    std::vector<float> sum ((size_t) width * channels);
    for (int y = 0; y < height; ++y)
    {
        std::fill (sum.begin(), sum.end(), 0.0f);
        const auto* w = rows.weights.data() + rows.offset[(size_t) y];
        for (int k = 0; k < rows.count[(size_t) y]; ++k)
        {
            const auto* row = across.data() + (size_t) (rows.first[(size_t) y] + k - firstRow) * (size_t) width * channels;
            for (size_t i = 0; i < sum.size(); ++i)
                sum[i] += w[k] * row[i];
        }
        auto* line = target.getLinePointer (y);
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < channels; ++c)
                line[(size_t) x * (size_t) target.pixelStride + (size_t) c] = (juce::uint8) juce::jmin (
                    255, (int) (sum[(size_t) x * channels + (size_t) c] + 0.5f));
    }
    return result;
}

juce::Image resampled (const juce::Image& source, int width, int height)
{
    return resampled (source, source.getBounds().toFloat(), width, height);
}
} // namespace t318::ImageResampler
