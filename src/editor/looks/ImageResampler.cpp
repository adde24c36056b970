/*
 * Scales an image, or one part of the scaled result, along one of three paths: a view at unchanged
 * size, a two by two mean at exactly half size, and otherwise weighted sums in two passes. For the
 * last, tapsAlong works out per axis which source pixels feed each target pixel; rows are averaged
 * across into a float band, which is then summed down. The weights are made for the full target
 * size even when only a part is asked for, so a part has the same pixels as the whole.
 */
#include "editor/looks/ImageResampler.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace t318::ImageResampler
{
namespace
{
// Every byte of a pixel is averaged alike, whatever the format and the order of its channels.
constexpr int bandRows = 32; // target rows made together: the intermediate stays a few hundred KB for any image

/** Along one axis: the source pixels each target pixel is made of and how much each counts. */
struct Taps
{
    // first, count and offset have one entry per target pixel: pixel i takes count[i] source
    // pixels from first[i] on, with their weights from weights[offset[i]] on.
    std::vector<int> first, count, offset;
    std::vector<float> weights;
};

// From start 0, length 10 onto 4 pixels gives a step of 2.5; pixel 1 covers 2.5 to 5, so source
// pixels 2, 3 and 4 weigh 0.5, 1 and 1, or 0.2, 0.4 and 0.4 after the division. Enlarging 4 to 8,
// pixel 1 is centred on 0.75 and covers 0.25 to 1.25, which gives weights 0.75 and 0.25.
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
        // b stays at least one above a, so each target pixel gets a weight even off the image.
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
            // The zero weights go first, so that offset and count still describe exactly the one
            // weight put in their place.
            taps.weights.resize ((size_t) taps.offset.back());
            taps.weights.push_back (1.0f);
            b = a + 1;
            sum = 1.0f;
        }
        // Dividing by the sum keeps the brightness where the image's edge cuts the footprint;
        // without it edge pixels would fade.
        for (auto k = (size_t) taps.offset.back(); k < taps.weights.size(); ++k)
            taps.weights[k] /= sum;
        taps.count.push_back (b - a);
    }
    return taps;
}
/** Exactly half size from whole pixels, the panel's design size: each target pixel is the mean of two by two. */
juce::Image halved (const juce::Image& source, juce::Point<int> origin, int width, int height)
{
    juce::Image result (source.getFormat(), width, height, false);
    const juce::Image::BitmapData in (source, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData out (result, juce::Image::BitmapData::writeOnly);
    const auto stride = (size_t) in.pixelStride;
    for (int y = 0; y < height; ++y)
    {
        const auto* top = in.getLinePointer (origin.y + 2 * y) + (size_t) origin.x * stride;
        const auto* bottom = in.getLinePointer (origin.y + 2 * y + 1) + (size_t) origin.x * stride;
        // Adding 2 before the shift rounds to nearest: 10, 10, 11 and 11 sum to 42, and 44 >> 2 is
        // 11. Four times 255 plus 2 still gives 255.
        auto* line = out.getLinePointer (y);
        for (int x = 0; x < width; ++x, top += 2 * stride, bottom += 2 * stride)
            for (size_t c = 0; c < stride; ++c)
                line[(size_t) x * stride + c] = (juce::uint8) ((top[c] + top[stride + c] + bottom[c] + bottom[stride + c] + 2) >> 2);
    }
    return result;
}
} // namespace

juce::Image resampled (const juce::Image& source, juce::Rectangle<float> sourceArea, int width, int height)
{
    return resampled (source, sourceArea, width, height, { width, height });
}

juce::Image resampled (const juce::Image& source, juce::Rectangle<float> sourceArea, int width, int height, juce::Rectangle<int> part)
{
    if (! source.isValid() || width <= 0 || height <= 0)
        return {};
    const auto area = sourceArea;
    part = part.getIntersection ({ width, height });
    if (area.isEmpty() || ! area.intersects (source.getBounds().toFloat()) || part.isEmpty())
        return {};

    // Whole pixels at their own size: the crop shares the source's pixels.
    const auto whole = area.toNearestInt();
    if (whole.toFloat() == area && whole.getWidth() == width && whole.getHeight() == height && source.getBounds().contains (whole))
        return source.getClippedImage (part + whole.getPosition());

    // The comparisons are exact, so a fractional origin goes to the general path. A part at (10,
    // 5) starts 20 pixels right of the area's origin and 10 below it.
    const auto origin = area.getPosition().roundToInt();
    if (area.getPosition() == origin.toFloat() && area.getWidth() == 2.0f * (float) width && area.getHeight() == 2.0f * (float) height
        && source.getBounds().contains (juce::Rectangle<int> (origin.x, origin.y, 2 * width, 2 * height)))
        return halved (source, origin + part.getPosition() * 2, part.getWidth(), part.getHeight());

    const auto columns = tapsAlong (area.getX(), area.getWidth(), width, source.getWidth());
    const auto rows = tapsAlong (area.getY(), area.getHeight(), height, source.getHeight());
    const juce::Image::BitmapData in (source, juce::Image::BitmapData::readOnly);
    const auto stride = (size_t) in.pixelStride;
    const auto firstColumn = (size_t) part.getX(), numColumns = (size_t) part.getWidth(), rowValues = numColumns * stride;

    juce::Image result (source.getFormat(), part.getWidth(), part.getHeight(), false);
    const juce::Image::BitmapData target (result, juce::Image::BitmapData::writeOnly);
    std::vector<float> across, sum (rowValues);

    // A band of target rows at a time: across for the source rows the band needs, then down.
    for (int bandStart = part.getY(); bandStart < part.getBottom(); bandStart += bandRows)
    {
        const int bandEnd = juce::jmin (part.getBottom(), bandStart + bandRows);
        // first never decreases along an axis, so the band's top target row has the lowest source
        // row; lastRow ends one past the highest.
        const int firstRow = rows.first[(size_t) bandStart];
        int lastRow = firstRow;
        for (int y = bandStart; y < bandEnd; ++y)
            lastRow = juce::jmax (lastRow, rows.first[(size_t) y] + rows.count[(size_t) y]);

        // Zeroed for each band because the loops add into it. A source row needed by two bands is
        // averaged again for the second.
        across.assign ((size_t) (lastRow - firstRow) * rowValues, 0.0f);
        for (int y = firstRow; y < lastRow; ++y)
        {
            const auto* line = in.getLinePointer (y);
            auto* out = across.data() + (size_t) (y - firstRow) * rowValues;
            for (size_t x = firstColumn; x < firstColumn + numColumns; ++x, out += stride)
            {
                const auto* w = columns.weights.data() + columns.offset[x];
                const auto* px = line + (size_t) columns.first[x] * stride;
                for (int k = 0; k < columns.count[x]; ++k, px += stride)
                    for (size_t c = 0; c < stride; ++c)
                        out[c] += w[k] * (float) px[c];
            }
        }

        for (int y = bandStart; y < bandEnd; ++y)
        {
            std::fill (sum.begin(), sum.end(), 0.0f);
            const auto* w = rows.weights.data() + rows.offset[(size_t) y];
            for (int k = 0; k < rows.count[(size_t) y]; ++k)
            {
                const auto* acrossRow = across.data() + (size_t) (rows.first[(size_t) y] + k - firstRow) * rowValues;
                for (size_t i = 0; i < rowValues; ++i)
                    sum[i] += w[k] * acrossRow[i];
            }
            auto* line = target.getLinePointer (y - part.getY());
            // The weights are not negative and add up to about 1; float error can push the sum
            // just past 255, hence the upper limit alone. Adding 0.5 turns the cut to int into
            // rounding.
            for (size_t i = 0; i < rowValues; ++i)
                line[i] = (juce::uint8) juce::jmin (255, (int) (sum[i] + 0.5f));
        }
    }
    return result;
}

juce::Image resampled (const juce::Image& source, int width, int height)
{
    return resampled (source, source.getBounds().toFloat(), width, height);
}
} // namespace t318::ImageResampler
