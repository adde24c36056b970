// Area-averaging resampling of the panel's images, at the ratios the panel uses them.
#include "editor/looks/ImageResampler.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
juce::Image painted (int width, int height, const std::function<juce::Colour (int x, int y)>& colourAt)
{
    juce::Image image (juce::Image::ARGB, width, height, false);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixelAt (x, y, colourAt (x, y));
    return image;
}

/** Grey level 0..255 of an opaque pixel. */
int level (const juce::Image& image, int x, int y) { return image.getPixelAt (x, y).getGreen(); }

double meanLevel (const juce::Image& image)
{
    double sum = 0.0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            sum += level (image, x, y);
    return sum / (image.getWidth() * image.getHeight());
}

struct Ratio
{
    int from, to;
};

// A 62-pixel frame on a 31-pixel button, 60 on 31, the knobs at 1148 x 843 (0.75), a small knob at 765 x 562, and enlarging.
constexpr Ratio ratios[] { { 62, 31 }, { 60, 31 }, { 276, 207 }, { 100, 37 }, { 37, 100 } };
} // namespace

TEST (ImageResampler, SolidFrameStaysExactlySolid)
{
    const auto colour = juce::Colour (0x80a0c0e0); // half transparent: its premultiplied bytes must survive too
    for (const auto& r : ratios)
    {
        SCOPED_TRACE (juce::String (r.from) + " -> " + juce::String (r.to));
        const auto source = painted (r.from, r.from / 2 + 1, [&] (int, int) { return colour; });
        const auto out = t318::ImageResampler::resampled (source, r.to, r.to / 2 + 1);
        ASSERT_EQ (out.getBounds(), juce::Rectangle<int> (r.to, r.to / 2 + 1));
        const auto expected = source.getPixelAt (0, 0);
        for (int y = 0; y < out.getHeight(); ++y)
            for (int x = 0; x < out.getWidth(); ++x)
                ASSERT_EQ (out.getPixelAt (x, y).getARGB(), expected.getARGB()) << x << ", " << y;
    }
}

TEST (ImageResampler, OnePixelLinesKeepTheirMeanLevelAndShowNoBeat)
{
    // JUCE's bilinear drawing of the same stripes at 60 -> 31 swings between nearly black and nearly white.
    const auto stripes = [] (int width, int height) {
        return painted (width, height, [] (int x, int) { return x % 2 == 0 ? juce::Colours::white : juce::Colours::black; });
    };
    for (const auto& r : ratios)
    {
        SCOPED_TRACE (juce::String (r.from) + " -> " + juce::String (r.to));
        const auto source = stripes (r.from, 8);
        const auto out = t318::ImageResampler::resampled (source, r.to, 8);
        EXPECT_NEAR (meanLevel (out), meanLevel (source), 1.5);
        if (r.to > r.from)
            continue;
        // A target pixel w source pixels wide holds w / 2 of white give or take half a pixel.
        const auto width = (double) r.from / r.to;
        for (int x = 0; x < out.getWidth(); ++x)
            EXPECT_NEAR (level (out, x, 4), 127.5, 127.5 / width + 1.0) << "column " << x;
        if (r.from == 2 * r.to)
        {
            for (int x = 0; x < out.getWidth(); ++x)
                EXPECT_NEAR (level (out, x, 4), 127.5, 1.0) << "column " << x;
        }
    }
}

TEST (ImageResampler, HairlineKeepsItsWeightWhereverItFalls)
{
    // A one-pixel line at 0.75 covers 0.75 target rows whatever its phase against the target's pixels;
    // bilinear sampling would draw it anywhere between faint and full.
    for (int row = 10; row < 14; ++row)
    {
        SCOPED_TRACE ("line on row " + juce::String (row));
        const auto source = painted (40, 40, [row] (int, int y) { return y == row ? juce::Colours::white : juce::Colours::black; });
        const auto out = t318::ImageResampler::resampled (source, 30, 30);
        int sum = 0;
        for (int y = 0; y < out.getHeight(); ++y)
            sum += level (out, 15, y);
        EXPECT_NEAR (sum, 0.75 * 255.0, 2.0);
    }
}

TEST (ImageResampler, AreaAtItsOwnSizeIsAnExactCrop)
{
    const auto source = painted (
        50, 20, [] (int x, int y) { return juce::Colour ((juce::uint8) (5 * x), (juce::uint8) (10 * y), (juce::uint8) 7); });
    const auto out = t318::ImageResampler::resampled (source, { 12.0f, 3.0f, 20.0f, 10.0f }, 20, 10);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x)
            ASSERT_EQ (out.getPixelAt (x, y), source.getPixelAt (x + 12, y + 3)) << x << ", " << y;

    // Opaque art without an alpha channel (the backgrounds) scales the same way.
    const auto rgb = t318::ImageResampler::resampled (source.convertedToFormat (juce::Image::RGB), 25, 10);
    EXPECT_EQ (rgb.getPixelAt (3, 4), t318::ImageResampler::resampled (source, 25, 10).getPixelAt (3, 4));
}

TEST (ImageResampler, APartIsThatPartOfTheWholeInTheSourcesFormat)
{
    // A tall picture at the ratios the panel uses, made whole and one target row at a time: the same bytes, so
    // neither the rows made together nor the part asked for change a pixel. Opaque art without alpha (the
    // backgrounds) stays RGB, with the bytes the same art in ARGB gives.
    const auto source = painted (150, 130, [] (int x, int y) {
        return juce::Colour ((juce::uint8) (x * 7 + y), (juce::uint8) (x ^ y), (juce::uint8) (3 * y), (juce::uint8) (120 + (x + y) % 136));
    });
    for (const auto format : { juce::Image::ARGB, juce::Image::RGB })
        for (const auto size :
             { juce::Point<int> (75, 65), juce::Point<int> (112, 97), juce::Point<int> (150, 130), juce::Point<int> (200, 173) })
        {
            SCOPED_TRACE (juce::String (format == juce::Image::RGB ? "RGB " : "ARGB ") + juce::String (size.x));
            const auto input = source.convertedToFormat (format);
            const auto whole = t318::ImageResampler::resampled (input, size.x, size.y);
            ASSERT_EQ (whole.getFormat(), format);
            for (int y = 0; y < size.y; y += 5)
            {
                const auto row = t318::ImageResampler::resampled (input, input.getBounds().toFloat(), size.x, size.y,
                                                                  { 7, y, size.x - 9, 1 });
                for (int x = 0; x < size.x - 9; ++x)
                    ASSERT_EQ (row.getPixelAt (x, 0), whole.getPixelAt (x + 7, y)) << x << ", " << y;
            }
            if (format == juce::Image::RGB)
            {
                const auto inArgb = t318::ImageResampler::resampled (input.convertedToFormat (juce::Image::ARGB), size.x, size.y);
                for (int y = 0; y < size.y; ++y)
                    for (int x = 0; x < size.x; ++x)
                        ASSERT_EQ (whole.getPixelAt (x, y), inArgb.getPixelAt (x, y)) << x << ", " << y;
            }
        }
}

TEST (ImageResampler, NothingToScaleGivesNoImage)
{
    const auto source = painted (10, 10, [] (int, int) { return juce::Colours::red; });
    EXPECT_FALSE (t318::ImageResampler::resampled ({}, 5, 5).isValid());
    EXPECT_FALSE (t318::ImageResampler::resampled (source, 0, 5).isValid());
    EXPECT_FALSE (t318::ImageResampler::resampled (source, { 20.0f, 0.0f, 5.0f, 5.0f }, 5, 5).isValid());
}
