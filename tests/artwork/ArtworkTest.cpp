/*
 * Checks the embedded images and typefaces from the outside, through the same lookups a drawing
 * class would use. The first tests hold the image store to a table of sizes and frame counts, to
 * the PNG files the generator wrote, and to its promise to share decoded images. The typeface
 * tests follow. The ArtworkPrint tests then measure the drawn legends themselves, their height,
 * brightness and place, by scanning pixels with printRows, printIn or loops of their own. Folder
 * and layout file come in as the macros T318_ARTWORK_DIR and T318_PRINT_LAYOUT, so the generator's
 * output must be on disk when these tests run.
 */
#include "editor/looks/Artwork.h"
#include "editor/PanelLayout.h"
#include "editor/looks/ImageResampler.h"
#include "editor/looks/Typefaces.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <vector>

namespace
{
// One expected image and the lookup that should find it. The height is that of the whole strip
// with its frames below one another: knob 1 has 52808 rows in 161 frames, so 328 rows a frame.
struct Case
{
    const char* what;
    std::function<t318::Filmstrip (const t318::Artwork&)> lookUp;
    int width, height, frames;
};

// The pixel sizes and frame counts the looks, meters and panel cut the images by.
const std::vector<Case>& cases()
{
    using A = t318::Artwork;
    // The helpers return closures that run long after the helper has returned, so type and variant
    // are captured by value; a reference would dangle.
    auto knob = [] (int type, int variant = 0) { return [=] (const A& a) { return a.knobStrip (type, variant); }; };
    auto button = [] (int type) { return [=] (const A& a) { return a.buttonStrip (type); }; };
    auto named = [] (const char* name) { return [=] (const A& a) { return a.strip (name); }; };
    // Built on the first call and kept for the life of the process, which is what lets the
    // function return a reference.
    static const std::vector<Case> table {
        { "knob 1 release", knob (1), 276, 52808, 161 },
        { "knob 2 output", knob (2), 278, 3608, 11 },
        { "knob 3 program window", knob (3), 276, 1968, 6 },
        { "knob 4 ratio", knob (4), 299, 1968, 6 },
        { "knob 5 threshold", knob (5), 278, 2608, 8 },
        { "knob 7 drive amount and mix", knob (7), 37, 2997, 81 },
        { "knob 8 VU speed", knob (8), 45, 4545, 101 },
        { "knob 9 stereo link", knob (9), 38, 3078, 81 },
        { "knob 11 trim in", knob (11), 54, 5454, 101 },
        { "knob 12 trim out", knob (12), 54, 5353, 101 },
        { "switch 13 oversampling", knob (13), 47, 152, 4 },
        { "switch 14 hiss", knob (14), 89, 114, 3 },
        { "knob 17 sidechain FB", knob (17, 1), 73, 5913, 81 },
        { "knob 17 sidechain FF", knob (17, 0), 73, 5913, 81 },
        { "button 2 bypass", button (2), 60, 76, 2 },
        { "button 3 polarity", button (3), 60, 76, 2 },
        { "button 16 A/B", button (16), 96, 76, 2 },
        { "button 17 copy", button (17), 64, 152, 4 },
        { "button 18 settings", button (18), 46, 76, 2 },
        { "button 21 previous", button (21), 22, 76, 2 },
        { "button 22 next", button (22), 22, 76, 2 },
        { "button 35 in/out", button (35), 186, 360, 2 },
        { "button 37 Match", button (37), 89, 76, 2 },
        { "button 39 gain-match mode", button (39), 120, 76, 2 },
        { "button 40 air", button (40), 65, 76, 2 },
        { "button 41 Stock/Drive", button (41), 171, 322, 2 },
        { "button 42 Norm/Heft", button (42), 99, 200, 2 },
        { "button 43 sidechain FF/FB", button (43), 62, 158, 2 },
        { "button 44 sidechain INT/EXT", button (44), 58, 76, 2 },
        { "black needle", named ("needle_black"), 240, 22648, 149 },
        { "red needle", named ("needle_red"), 240, 22648, 149 },
        { "VU arc", named ("arc_vu"), 155, 4218, 111 },
        { "PEAK arc", named ("arc_peak"), 155, 4218, 111 },
        { "gain-reduction column 1", named ("gr_column_1"), 104, 6307, 17 },
        { "gain-reduction column 2", named ("gr_column_2"), 104, 6307, 17 },
        { "main background", named ("background_main"), 1530, 1124, 1 },
        { "mono background", named ("background_mono"), 1530, 1124, 1 },
        { "PEAK face overlay", named ("face_peak"), 762, 490, 1 },
        { "Match label background", named ("match_label"), 120, 38, 1 },
        { "about-box logo", named ("about_logo"), 348, 400, 1 },
        { "application icon", named ("app_icon"), 256, 256, 1 },
    };
    return table;
}
} // namespace

TEST (Artwork, EveryImageHasItsSizeAndFrameCount)
{
    const t318::Artwork artwork;
    for (const auto& c : cases())
    {
        SCOPED_TRACE (c.what);
        const auto strip = c.lookUp (artwork);
        // An assertion, not an expectation: the lines below read the strip, so the test ends at
        // the first image that is missing.
        ASSERT_TRUE (strip.isValid());
        EXPECT_EQ (strip.frameWidth(), c.width);
        // Multiplied back instead of dividing c.height, since an integer division would hide a
        // remainder: a table height that is no multiple of its frame count can't pass.
        EXPECT_EQ (strip.frameHeight() * c.frames, c.height);
        EXPECT_EQ (strip.getNumFrames(), c.frames);
        // The last frame is asked for because its index is the highest one the count allows.
        EXPECT_EQ (strip.frame (c.frames - 1).getBounds(), juce::Rectangle<int> (c.width, c.height / c.frames));
    }
    // Every image the store knows is in the table above.
    EXPECT_EQ (t318::Artwork::names().size(), (int) cases().size());
}

TEST (Artwork, UnknownTypesAndNamesGiveNothing)
{
    const t318::Artwork artwork;
    for (int type : { 0, 6, 10, 15, 16, 33 })
        EXPECT_FALSE (artwork.knobStrip (type).isValid()) << type;
    // Knob and button numbers are separate sets: 16 is a button but no knob, 1 a knob but no
    // button. A lookup that mixed the two would return a valid strip in one of these loops.
    for (int type : { 0, 1, 33, 36, 45 })
        EXPECT_FALSE (artwork.buttonStrip (type).isValid()) << type;
    EXPECT_FALSE (artwork.image ("knob01").isValid());
    EXPECT_FALSE (artwork.image ("knob01_release").isValid()) << "a strip is no single image";
    // A name is matched as it stands, so a path in front of a known name doesn't lead to that
    // image.
    EXPECT_FALSE (artwork.strip ("../background_main").isValid());
}

TEST (Artwork, EmbeddedFramesAreTheGeneratorsPixels)
{
    // The strips as the generator wrote them (build/tools/artwork/images), against the frames the program
    // decodes one at a time, and the bounds a meter repaints by against a plain scan of the strip.
    const t318::Artwork artwork;
    const juce::File folder (T318_ARTWORK_DIR);
    // Finds the smallest rectangle around the pixels that pass the test, with rows counted from
    // the frame's own top. The limits start inside out, so right stays -1 when nothing passes and
    // the result is empty. They are inclusive, hence the + 1: pixels at x 3 to 5 in row 2 give x
    // 3, y 2, width 3, height 1.
    const auto boundsWhere = [] (const juce::Image& image, int top, int h, auto&& test) {
        int left = image.getWidth(), right = -1, first = h, last = -1;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (test (x, top + y))
                {
                    left = std::min (left, x);
                    right = std::max (right, x);
                    first = std::min (first, y);
                    // Rows are visited downwards, so the latest hit is the lowest one and needs no
                    // max.
                    last = y;
                }
        return right < 0 ? juce::Rectangle<int>() : juce::Rectangle<int> (left, first, right - left + 1, last - first + 1);
    };
    int compared = 0;
    for (const auto& name : t318::Artwork::names())
    {
        const auto strip = artwork.strip (name);
        // Single images have no frames to compare and are left out; the count at the end makes
        // sure that nothing else is.
        if (strip.getNumFrames() < 2)
            continue;
        SCOPED_TRACE (name);
        auto written = juce::ImageFileFormat::loadFrom (folder.getChildFile (name + ".png"));
        ASSERT_TRUE (written.isValid());
        const int h = strip.frameHeight();
        for (int f = 0; f < strip.getNumFrames(); ++f)
        {
            auto frame = strip.frame (f);
            const juce::Image::BitmapData decoded (frame, juce::Image::BitmapData::readOnly);
            // A view of one frame within the written strip: with 38 rows a frame, frame 2 begins
            // at row 76.
            const juce::Image::BitmapData original (written, 0, f * h, strip.frameWidth(), h, juce::Image::BitmapData::readOnly);
            // Must hold before the bytes are compared, since memcmp means nothing between two
            // different pixel layouts.
            ASSERT_EQ (decoded.pixelFormat, original.pixelFormat);
            // Compared row by row over the pixels alone, because the two images may differ in line
            // stride and any padding after a row holds no picture.
            for (int y = 0; y < h; ++y)
                ASSERT_EQ (std::memcmp (decoded.getLinePointer (y), original.getLinePointer (y),
                                        (size_t) (strip.frameWidth() * decoded.pixelStride)),
                           0)
                    << "frame " << f << ", row " << y;

            // This view spans the whole strip, unlike the one above, so that the changed-pixel
            // test can reach back into the frame before.
            const juce::Image::BitmapData all (written, juce::Image::BitmapData::readOnly);
            // Reads colour and alpha as one 32-bit word with alpha in the top eight bits, which
            // needs four bytes per pixel.
            const auto pixel = [&] (int x, int y) { return *reinterpret_cast<const juce::uint32*> (all.getPixelPointer (x, y)); };
            EXPECT_EQ (strip.paintedBounds (f), boundsWhere (written, f * h, h, [&] (int x, int y) { return (pixel (x, y) >> 24) != 0; }))
                << "frame " << f;
            // Frame 0 has no frame before it: y - h would be a negative row.
            if (f > 0)
            {
                EXPECT_EQ (strip.changedBounds (f),
                           boundsWhere (written, f * h, h, [&] (int x, int y) { return pixel (x, y) != pixel (x, y - h); }))
                    << "frame " << f;
            }
        }
        ++compared;
    }
    // The strips of more than one frame in the table: 14 knobs and switches, 15 buttons, two
    // needles, two arcs and two gain-reduction columns. A new strip has to raise this number.
    EXPECT_EQ (compared, 35);
}

TEST (Artwork, SecondHolderSharesTheDecodedImages)
{
    const t318::Artwork first;
    const auto a = first.image ("match_label");
    const auto strip = first.buttonStrip (37);
    const auto bytesAfterFirst = first.decodedBytes();
    // The label alone takes 120 x 38 pixels of four bytes, 18240 in all. It is a lower bound
    // because other images may be held as well.
    EXPECT_GE (bytesAfterFirst, (std::size_t) 120 * 38 * 4);

    const t318::Artwork second;
    // Compares the addresses of the pixel data, not the pixels: an equal picture decoded a second
    // time would fail.
    EXPECT_EQ (a.getPixelData(), second.image ("match_label").getPixelData());
    EXPECT_EQ (strip, second.buttonStrip (37));
    // The figure covers what all holders share, so it stays put although the second holder has
    // looked up the same two images.
    EXPECT_EQ (second.decodedBytes(), bytesAfterFirst);
}

TEST (Artwork, ImagesOutliveTheirLastHolderForAWhile)
{
    // A window closed and opened again finds the images decoded.
    std::size_t held = 0;
    {
        // The inner block destroys this holder before the count is taken again, which leaves the
        // images without one.
        const t318::Artwork only;
        only.image ("match_label");
        held = only.decodedBytes();
    }
    // Without this the comparison below would also pass with nothing ever decoded, as 0 equals 0.
    ASSERT_GT (held, (std::size_t) 0);
    // A fresh holder that looks nothing up: the bytes it reports were decoded before it existed.
    EXPECT_EQ (t318::Artwork().decodedBytes(), held);
}

TEST (Artwork, ImagesAreNotBlank)
{
    // A generator fault that leaves an image or a frame empty still has the right size: look at the pixels.
    const t318::Artwork artwork;
    // Samples every third pixel both ways, about a ninth of the image, which keeps the long strips
    // quick: 120 x 38 takes 40 x 13 = 520 samples.
    const auto opaquePixels = [] (const juce::Image& image) {
        int opaque = 0;
        for (int y = 0; y < image.getHeight(); y += 3)
            for (int x = 0; x < image.getWidth(); x += 3)
                opaque += image.getPixelAt (x, y).getAlpha() > 128 ? 1 : 0;
        return opaque;
    };
    for (const auto& name : t318::Artwork::names())
    {
        SCOPED_TRACE (name);
        const auto strip = artwork.strip (name);
        ASSERT_TRUE (strip.isValid());
        int opaque = 0;
        for (int f = 0; f < strip.getNumFrames(); ++f)
            opaque += opaquePixels (strip.frame (f));
        EXPECT_GT (opaque, 0);
    }
}

TEST (Typefaces, EmbeddedFacesLoad)
{
    const auto sans = t318::Typefaces::panelSans();
    const auto narrow = t318::Typefaces::condensed();
    ASSERT_NE (sans, nullptr);
    ASSERT_NE (narrow, nullptr);
    EXPECT_EQ (sans->getName(), "Inter");
    EXPECT_EQ (narrow->getName(), "Roboto Condensed");
    EXPECT_EQ (sans, t318::Typefaces::panelSans()); // loaded once

    // A condensed face sets the same text narrower.
    const juce::Font wide (sans), slim (narrow);
    // Both are set to the same height, so the difference in width comes from the faces alone.
    EXPECT_LT (slim.withHeight (20.0f).getStringWidthFloat ("Gain Reduction"),
               wide.withHeight (20.0f).getStringWidthFloat ("Gain Reduction"));
}

TEST (Typefaces, InstalledAsTheDefaultSans)
{
    juce::LookAndFeel_V4 lookAndFeel;
    t318::Typefaces::installAsDefaultSans (lookAndFeel);
    // A font made from a height alone names no face, so the look-and-feel has to supply its
    // default sans.
    EXPECT_EQ (lookAndFeel.getTypefaceForFont (juce::Font (14.0f))->getName(), "Inter");
}

//==============================================================================
// The print as a player of the panel sees it: faults found by eye, measured on the embedded images.
namespace
{
/** Rows of an area holding pixels at least this bright: the height of the print there. */
int printRows (const juce::Image& image, juce::Rectangle<int> area, float minBrightness)
{
    // Counts rows with print, not the distance from first to last: print in rows 10 to 12 and 15
    // to 16 gives 5. Pixels of half alpha or less don't count, however bright their colour.
    int rows = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
    {
        bool any = false;
        for (int x = area.getX(); x < area.getRight() && ! any; ++x)
            any = image.getPixelAt (x, y).getBrightness() >= minBrightness && image.getPixelAt (x, y).getAlpha() > 128;
        rows += any ? 1 : 0;
    }
    return rows;
}

/** The print in an area: how bright its paint is (the mean of its brightest pixels) and the rows it spans. */
struct Print
{
    float paint = 0;
    juce::Range<int> rows;
};

// Collects the bright, mostly opaque pixels of the area. With none, paint stays 0 and rows stays
// empty, which callers must check before they use the rows.
Print printIn (const juce::Image& image, juce::Rectangle<int> area, float minBrightness)
{
    std::vector<float> levels;
    Print print;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (const auto c = image.getPixelAt (x, y); c.getAlpha() > 128 && c.getBrightness() >= minBrightness)
            {
                levels.push_back (c.getBrightness());
                // The first hit replaces the default range, which is empty at 0: its union with
                // row 40 would run from 0 to 41 and not from 40 to 41.
                print.rows = print.rows.isEmpty() ? juce::Range<int> (y, y + 1) : print.rows.getUnionWith (juce::Range<int> (y, y + 1));
            }
    std::sort (levels.begin(), levels.end(), std::greater<>());
    // Letters have dim, smoothed edges that would pull a mean over all pixels down, so only the 12
    // brightest count, or fewer if there are fewer. With no pixels the loop doesn't run and
    // nothing is divided by zero.
    const auto n = std::min<size_t> (levels.size(), 12);
    for (size_t i = 0; i < n; ++i)
        print.paint += levels[i] / (float) n;
    return print;
}
} // namespace

TEST (ArtworkPrint, HeaderLegendsAreTallEnoughToReadAtTheDesignSize)
{
    // The panel draws these frames at half size at 765 x 562: a legend of 14 image rows is 7 pixels there.
    const t318::Artwork artwork;
    // Hides the Case of the size table within this test; it holds the strip itself instead of a
    // lookup.
    struct Case
    {
        const char* what;
        t318::Filmstrip strip;
    };
    const Case cases[] { { "bypass", artwork.buttonStrip (2) }, { "sidechain key", artwork.buttonStrip (44) },
                         { "Match", artwork.buttonStrip (37) }, { "gain-match mode", artwork.buttonStrip (39) },
                         { "air", artwork.buttonStrip (40) },   { "oversampling", artwork.knobStrip (13) },
                         { "hiss", artwork.knobStrip (14) } };
    for (const auto& c : cases)
        for (int f = 0; f < c.strip.getNumFrames(); ++f)
        {
            SCOPED_TRACE (testing::Message() << c.what << ", frame " << f);
            const auto frame = c.strip.frame (f);
            // Four pixels are cut off all round so that a bright rim isn't taken for print: a
            // bypass frame of 60 x 38 is searched over 52 x 30.
            EXPECT_GE (printRows (frame, frame.getBounds().reduced (4, 4), 0.5f), 14);
        }
}

TEST (ArtworkPrint, EveryLegendIsSevenPixelsTallAtTheDesignSize)
{
    // Each legend the generator drew, measured in the images as the panel shows them at 765 x 562: half
    // size, the about box's logo at 0.287. The rows of a legend's box where some pixel stands out from the
    // box's edge (its ground) by a quarter of the range of luminance are the print's height.
    const auto luminance = [] (juce::Colour c) {
        // The Rec. 709 weights, applied to the colour values as stored. Green counts most, so
        // coloured print is judged about as light as it looks.
        return 0.2126f * c.getFloatRed() + 0.7152f * c.getFloatGreen() + 0.0722f * c.getFloatBlue();
    };
    const juce::File layoutFile (T318_PRINT_LAYOUT);
    juce::StringArray lines;
    lines.addLines (layoutFile.loadFileAsString().trim());
    // A missing file reads as an empty string, and the loop below would then pass without
    // measuring anything.
    ASSERT_GT (lines.size(), 150) << layoutFile.getFullPathName();

    std::map<juce::String, std::vector<juce::Image>> shown; // the frames of each image as the panel shows them
    for (const auto& line : lines)
    {
        // Seven fields a line: image file, number of frames, then x, y, width and height of the
        // legend in image pixels, and its text.
        const auto f = juce::StringArray::fromTokens (line, "\t", "");
        ASSERT_EQ (f.size(), 7) << line;
        const auto file = f[0];
        // Brings the logo's 348 x 400 pixels to 100 x 115.
        const auto scale = file == "about_logo.png" ? 0.2869f : 0.5f;
        // The first line that names an image loads it and scales its frames; later lines for the
        // same file reuse them.
        if (shown.count (file) == 0)
        {
            const auto image = juce::ImageFileFormat::loadFrom (layoutFile.getSiblingFile (file));
            ASSERT_TRUE (image.isValid()) << file;
            const auto frames = f[1].getIntValue(), frameHeight = image.getHeight() / frames;
            for (int i = 0; i < frames; ++i)
            {
                // Cut out before it is scaled, so that rows of the neighbouring frames can't blend
                // into its edges.
                const auto frame = image.getClippedImage ({ 0, i * frameHeight, image.getWidth(), frameHeight });
                shown[file].push_back (t318::ImageResampler::resampled (frame, juce::roundToInt ((float) frame.getWidth() * scale),
                                                                        juce::roundToInt ((float) frameHeight * scale)));
            }
        }
        // A strip drawn frame by frame from its own origin notes a legend in its frame; one drawn whole, in the strip.
        auto bounds = juce::Rectangle<float> (f[2].getFloatValue(), f[3].getFloatValue(), f[4].getFloatValue(), f[5].getFloatValue());
        const auto& frames = shown[file];
        const auto frameHeight = (float) frames.front().getHeight() / scale;
        // With 38 rows a frame, a legend at y 45 belongs to frame 1 and moves to y 7 within it.
        // One at y 7 gives index 0, which singles out no frame: the loop below then looks through
        // all of them.
        const auto onlyFrame = (int) std::floor (bounds.getY() / frameHeight);
        bounds = bounds.translated (0.0f, -(float) onlyFrame * frameHeight);
        // Rounded outwards and widened by a pixel, so that the box's top and bottom rows lie on
        // the ground around the letters.
        const auto box = (bounds * scale).getSmallestIntegerContainer().expanded (1);
        int tallest = 0;
        for (size_t i = 0; i < frames.size(); ++i)
        {
            if (onlyFrame > 0 && (int) i != onlyFrame)
                continue;
            const auto& frame = frames[i];
            // Clipped to the frame, so the scan reads no pixel outside it.
            const auto area = box.getIntersection (frame.getBounds());
            std::vector<float> edge;
            for (int x = area.getX(); x < area.getRight(); ++x)
                for (auto y : { area.getY(), area.getBottom() - 1 })
                    edge.push_back (luminance (frame.getPixelAt (x, y)));
            if (edge.empty())
                continue;
            // The median of the top and bottom rows serves as the ground: a letter that touches
            // them in fewer than half the pixels doesn't shift it. nth_element puts the median in
            // place without a full sort.
            std::nth_element (edge.begin(), edge.begin() + (long) edge.size() / 2, edge.end());
            const auto ground = edge[edge.size() / 2];
            int rows = 0;
            for (int y = area.getY(); y < area.getBottom(); ++y)
            {
                bool ink = false;
                // The absolute difference finds dark print on light ground as well as light print
                // on dark.
                for (int x = area.getX(); x < area.getRight() && ! ink; ++x)
                    ink = std::abs (luminance (frame.getPixelAt (x, y)) - ground) > 0.25f;
                rows += ink ? 1 : 0;
            }
            // The best frame counts, since a legend may be lit or visible in some frames only. It
            // starts at 0, so a legend whose box misses the image fails as well.
            tallest = juce::jmax (tallest, rows);
        }
        EXPECT_GE (tallest, 7) << "\"" << f[6] << "\" in " << file;
    }
}

TEST (ArtworkPrint, ReadOutsAndTheGainMatchDisplayHaveBlankMetalOfTheirOwn)
{
    // Where the editor shows a knob's value and the gain-match figures the background holds no print: no
    // pixel there is nearly as light as the legends' paint.
    const auto background = t318::Artwork().image ("background_main");
    namespace ro = t318::layout::readOut;
    const std::pair<const char*, t318::layout::Box> places[] { { "release", ro::release },
                                                               { "meter speed", ro::vuSpeed },
                                                               { "SC filter", ro::sidechainHighPass },
                                                               { "mix", ro::mix },
                                                               { "link", ro::stereoLink },
                                                               { "drive amount", ro::driveAmount },
                                                               { "trim in", ro::trimIn },
                                                               { "trim out", ro::trimOut },
                                                               { "gain-match offset", t318::layout::gainMatch::offset },
                                                               { "gain-match level", t318::layout::gainMatch::level } };
    for (const auto& [what, box] : places)
    {
        SCOPED_TRACE (what);
        // toArt gives the box in the background's own pixels. Rounding outwards takes in the
        // pixels it covers only in part.
        const auto area = box.toArt().toRectangle().getSmallestIntegerContainer();
        // The single lightest pixel decides, so one speck of print is enough to fail.
        float lightest = 0.0f;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                lightest = juce::jmax (lightest, background.getPixelAt (x, y).getBrightness());
        EXPECT_LT (lightest, 0.4f) << "print under it";
    }
}

TEST (ArtworkPrint, HelpPromptReadsOnItsDarkWindow)
{
    const auto background = t318::Artwork().image ("background_main");
    // Eight pixels are taken off each side to keep the window's rim out of the count.
    const auto window = t318::layout::bounds::helpBar.toArt().toRectangle().toNearestInt().reduced (8);
    // Light enough to read against the near-black glass, and as tall as the panel's small print.
    EXPECT_GE (printRows (background, window, 0.55f), 11);
}

TEST (ArtworkPrint, SidechainModeLegendsAreEquallyBrightAtBothEndsOfTheLever)
{
    const auto strip = t318::Artwork().buttonStrip (43);
    ASSERT_TRUE (strip.isValid());
    const auto w = strip.frameWidth(), h = strip.frameHeight();
    // A frame here is 62 x 79, so the pivot is at 39.5. The two areas below start at column 20 and
    // take 19 rows each: 0 to 18 and 60 to 78.
    const auto pivotRow = (float) h * 0.5f;
    // FB above the lever's pivot, FF below it, each clear of the lever in both positions.
    const juce::Rectangle<int> above (w / 3, 0, w - w / 3, h / 4), below (w / 3, h - h / 4, w - w / 3, h / 4);
    for (int f = 0; f < 2; ++f)
    {
        SCOPED_TRACE (testing::Message() << "frame " << f);
        const auto frame = strip.frame (f);
        const auto fb = printIn (frame, above, 0.4f), ff = printIn (frame, below, 0.4f);
        // An empty range has its centre at 0, which would make the distances below meaningless, so
        // the test stops here if either legend is missing.
        ASSERT_FALSE (fb.rows.isEmpty());
        ASSERT_FALSE (ff.rows.isEmpty());
        EXPECT_GT (fb.paint, 0.8f) << "FB in the panel's cream";
        EXPECT_NEAR (ff.paint, fb.paint, 0.03f) << "FF as bright as FB";
        // The end of a range is exclusive: rows 5 to 11 are held as 5 to 12, and the centre is
        // 8.5.
        const auto centre = [] (juce::Range<int> r) { return 0.5f * (float) (r.getStart() + r.getEnd()); };
        EXPECT_NEAR (centre (ff.rows) - pivotRow, pivotRow - centre (fb.rows), 1.0f) << "both as far from the pivot";
        EXPECT_LE (centre (ff.rows) - pivotRow, 28.0f) << "close to the lever's ends";
    }
}

TEST (ArtworkPrint, PeakFaceCarriesOneRedDotAtMinus12)
{
    // The face with the input arc at rest over it, as the meter shows them, read outwards along the
    // -12 dBFS radial between the arc and the scale's base line.
    namespace m = t318::layout::meter;
    const t318::Artwork artwork;
    // juce::Image is a shared handle, so drawing the arc on the stored face would change it for
    // its other users.
    auto face = artwork.image ("face_peak").createCopy();
    {
        // The block ends the drawing before any pixel is read back.
        juce::Graphics g (face);
        g.drawImage (artwork.strip ("arc_peak").frame (0), m::arcRect.toRectangle());
    }
    // Maps a scale position to an angle from the vertical: 0 gives the full sweep to the left, 0.5
    // straight up, 1 the full sweep to the right. That is why x uses the sine and y, which grows
    // downwards, subtracts the cosine.
    const auto angle = juce::degreesToRadians (-m::sweepDegrees + 2.0f * m::sweepDegrees * m::peakPos (-12.0f));
    int redRuns = 0;
    bool inRed = false;
    // Half-pixel steps, so a thin mark isn't stepped over. Reading a pixel twice does no harm,
    // because runs are counted and not hits.
    for (float r = m::arcRadius - 8.0f; r <= 126.0f; r += 0.5f)
    {
        const auto c = face.getPixelAt (juce::roundToInt (m::pivotX + r * std::sin (angle)),
                                        juce::roundToInt (m::pivotY - r * std::cos (angle)));
        const bool red = c.getFloatRed() > 0.55f && c.getFloatGreen() < 0.35f && c.getFloatBlue() < 0.35f;
        // A run counts where red begins: clear, red, red, clear, red makes 2. A missing dot gives
        // 0, and a second red mark along the radial gives 2.
        redRuns += red && ! inRed ? 1 : 0;
        inRed = red;
    }
    EXPECT_EQ (redRuns, 1);
}
