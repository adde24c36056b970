// Filmstrips compressed frame by frame, and the one store of frames resampled for the screen.
#include "editor/looks/FramePack.h"
#include "editor/looks/Filmstrip.h"
#include "editor/looks/ImageResampler.h"
#include "editor/looks/ScaledFrameCache.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
/** Frame k of a 40 x 30 strip paints a rectangle that moves one pixel right a frame, in a translucent colour;
    frame 3 repeats frame 2 and frame 5 paints nothing. */
juce::Rectangle<int> paintedRectangle (int k)
{
    return k == 5 ? juce::Rectangle<int>() : juce::Rectangle<int> (3 + juce::jmin (k, 2) + (k > 3 ? k - 3 : 0), 4, 9, 7);
}

constexpr int frameW = 40, frameH = 30, numFrames = 6;

juce::Image testStrip()
{
    juce::Image strip (juce::Image::ARGB, frameW, frameH * numFrames, true);
    juce::Graphics g (strip);
    for (int k = 0; k < numFrames; ++k)
    {
        const auto r = paintedRectangle (k);
        g.setColour (juce::Colour::fromRGBA (200, (juce::uint8) (30 * r.getX()), 90, 150));
        g.fillRect (r.translated (0, k * frameH));
    }
    return strip;
}

bool samePixels (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds() || a.getFormat() != b.getFormat())
        return false;
    const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly), db (b, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < a.getHeight(); ++y)
        if (std::memcmp (da.getLinePointer (y), db.getLinePointer (y), (size_t) (a.getWidth() * da.pixelStride)) != 0)
            return false;
    return true;
}
} // namespace

TEST (FramePack, FramesComeBackAsWrittenWithTheBoundsAMeterRepaintsBy)
{
    // Through PNG, as the build writes them and the program reads them: the frames of a strip that went through
    // PNG whole, which is what the program showed before it read frame by frame.
    auto strip = testStrip();
    juce::MemoryOutputStream png;
    ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (strip, png));
    const auto throughPng = juce::PNGImageFormat::loadFrom (png.getData(), png.getDataSize());

    const auto pack = t318::framepack::write (strip, numFrames);
    const auto packed = t318::Filmstrip::fromPack (pack.getData(), pack.getSize());
    ASSERT_TRUE (packed.isValid());
    EXPECT_EQ (packed.getNumFrames(), numFrames);
    EXPECT_EQ (packed.frameWidth(), frameW);
    EXPECT_EQ (packed.frameHeight(), frameH);
    for (int k = 0; k < numFrames; ++k)
    {
        SCOPED_TRACE (k);
        EXPECT_TRUE (samePixels (packed.frame (k), throughPng.getClippedImage ({ 0, k * frameH, frameW, frameH }).createCopy()));
        EXPECT_EQ (packed.paintedBounds (k), paintedRectangle (k));
    }
    EXPECT_EQ (packed.changedBounds (0), paintedRectangle (0));
    EXPECT_EQ (packed.changedBounds (1), paintedRectangle (0).getUnion (paintedRectangle (1)));
    EXPECT_TRUE (packed.changedBounds (3).isEmpty()) << "frame 3 repeats frame 2";
    EXPECT_EQ (packed.changedBounds (5), paintedRectangle (4)) << "frame 5 is empty";

    // A strip made from the decoded image scans the same bounds.
    const t318::Filmstrip decoded (strip, numFrames);
    for (int k = 0; k < numFrames; ++k)
    {
        EXPECT_EQ (decoded.paintedBounds (k), packed.paintedBounds (k)) << k;
        EXPECT_EQ (decoded.changedBounds (k), packed.changedBounds (k)) << k;
    }
}

TEST (FramePack, DamagedPacksAreRejected)
{
    const auto pack = t318::framepack::write (testStrip(), numFrames);
    ASSERT_GT (pack.getSize(), (size_t) 0);
    const auto* bytes = static_cast<const char*> (pack.getData());

    EXPECT_FALSE (t318::Filmstrip::fromPack (bytes, pack.getSize() - 1).isValid()) << "cut short";
    EXPECT_FALSE (t318::Filmstrip::fromPack (bytes, 12).isValid()) << "only a header";
    EXPECT_FALSE (t318::Filmstrip::fromPack (nullptr, 0).isValid());

    juce::MemoryBlock changed (pack);
    static_cast<char*> (changed.getData())[3] = 'X';
    EXPECT_FALSE (t318::Filmstrip::fromPack (changed.getData(), changed.getSize()).isValid()) << "not a pack";

    // The first frame's painted bounds pushed off the frame.
    changed = pack;
    const int offFrame = 1000;
    std::memcpy (static_cast<char*> (changed.getData()) + 20, &offFrame, 4);
    EXPECT_FALSE (t318::Filmstrip::fromPack (changed.getData(), changed.getSize()).isValid()) << "bounds off the frame";

    EXPECT_EQ (t318::framepack::write (testStrip(), 7).getSize(), (size_t) 0) << "a height that is no multiple of the count";
}

TEST (ScaledFrameCache, CroppedFramesAreTheWholeResampleWhereItPaints)
{
    const t318::Filmstrip strip (testStrip(), numFrames);
    t318::ScaledFrameCache cache;
    for (const auto size : { juce::Point<int> (20, 15), juce::Point<int> (30, 22), juce::Point<int> (40, 30), juce::Point<int> (90, 70) })
        for (int k = 0; k < numFrames; ++k)
        {
            SCOPED_TRACE (juce::String (size.x) + " wide, frame " + juce::String (k));
            const auto whole = t318::ImageResampler::resampled (strip.frame (k), size.x, size.y);
            const auto scaled = cache.get (strip, k, size);
            if (k == 5)
            {
                EXPECT_FALSE (scaled.pixels.isValid()) << "an empty frame holds no pixels";
                continue;
            }
            ASSERT_TRUE (scaled.pixels.isValid());
            const auto part = juce::Rectangle<int> (scaled.pixels.getWidth(), scaled.pixels.getHeight()) + scaled.offset;
            EXPECT_LT (part.getWidth() * part.getHeight(), size.x * size.y / 2) << "cropped";
            EXPECT_TRUE (samePixels (scaled.pixels.convertedToFormat (juce::Image::ARGB), whole.getClippedImage (part).createCopy()));
            for (int y = 0; y < size.y; ++y)
                for (int x = 0; x < size.x; ++x)
                    ASSERT_TRUE (part.contains (x, y) || whole.getPixelAt (x, y).getAlpha() == 0) << x << ", " << y;
        }
}

TEST (ScaledFrameCache, HoldersShareAFrameAndUnclaimedSizesKeepOnlyTheirBudget)
{
    const t318::Filmstrip strip (testStrip(), numFrames);
    const juce::Point<int> small (20, 15), large (80, 60);
    std::size_t entryBytes = 0; // what one large frame takes in the store
    {
        t318::ScaledFrameCache scratch;
        scratch.get (strip, 0, large);
        entryBytes = scratch.getBytes();
    }
    // Room for two large frames nobody claims, and for eight in all.
    const auto budget = 8 * entryBytes;
    t318::ScaledFrameCache cache (budget, 2 * entryBytes + entryBytes / 2);

    cache.claim (strip, small);
    cache.claim (strip, small); // a second holder of the same size
    const auto a = cache.get (strip, 1, small);
    const auto b = cache.get (strip, 1, small);
    EXPECT_EQ (a.pixels.getPixelData(), b.pixels.getPixelData()) << "made once";
    EXPECT_EQ (cache.getNumFrames(), 1);

    cache.claim (strip, large);
    for (int k = 0; k < 5; ++k)
        cache.get (strip, k, large);
    EXPECT_EQ (cache.getNumFrames(), 6);

    // The large size let go: its two frames drawn last stay, the small one is still claimed.
    cache.release (strip, large);
    EXPECT_EQ (cache.getNumFrames(), 3);
    cache.get (strip, 4, large);
    cache.get (strip, 3, large);
    EXPECT_EQ (cache.getNumFrames(), 3) << "frames 3 and 4 stayed";

    // One of the two holders of the small size gone: its frame stays.
    cache.release (strip, small);
    EXPECT_EQ (cache.get (strip, 1, small).pixels.getPixelData(), a.pixels.getPixelData());

    // Claimed frames beyond the whole budget: the ones drawn longest ago go.
    cache.claim (strip, large);
    cache.claim (strip, { 81, 60 });
    for (const auto size : { large, juce::Point<int> (81, 60) })
        for (int k = 0; k < 5; ++k)
            cache.get (strip, k, size);
    EXPECT_LE (cache.getBytes(), budget);
    const auto held = cache.getNumFrames();
    cache.get (strip, 4, { 81, 60 });
    EXPECT_EQ (cache.getNumFrames(), held) << "the frame drawn last stayed";
    cache.get (strip, 1, small);
    EXPECT_EQ (cache.getNumFrames(), held + 1) << "the small frame, drawn longest ago, went";
}
