/*
 * Turns a strip into a pack of separately compressed frames and back. write crops, compresses and
 * measures each frame, then puts the table ahead of the PNGs; read checks that table and gives an
 * Index pointing into the caller's bytes; decode expands one frame from it. Both write and decode
 * go through fullFrame, so the stored change bounds are measured on the pixels that decoding
 * yields. read does not open the PNGs, so a damaged one first shows as an invalid image from
 * decode.
 */
#include "editor/looks/FramePack.h"

#include <cstring>

namespace t318::framepack
{
namespace
{
constexpr char magic[8] = { 'T', '3', '1', '8', 'F', 'R', 'M', '1' };
constexpr int maxFrames = 4096;
constexpr int maxSide = 16384;

// Edges are inclusive, so left 3 and right 5 give a width of 3. The scans start with right at -1,
// and one that finds nothing leaves it there, which gives the empty rectangle.
juce::Rectangle<int> boundsOf (int left, int top, int right, int bottom)
{
    return right < left ? juce::Rectangle<int>() : juce::Rectangle<int> (left, top, right - left + 1, bottom - top + 1);
}

void writeRectangle (juce::MemoryOutputStream& out, juce::Rectangle<int> r)
{
    for (int v : { r.getX(), r.getY(), r.getWidth(), r.getHeight() })
        out.writeInt (v);
}

juce::Rectangle<int> readRectangle (juce::MemoryInputStream& in)
{
    // The initialisers run left to right, matching writeRectangle; as arguments of a function call
    // their order would be unspecified.
    const int x = in.readInt(), y = in.readInt(), w = in.readInt(), h = in.readInt();
    return { x, y, w, h };
}

/** A frame of width x height, transparent but for the PNG of its painted part; invalid when the PNG does not
    decode to that part's size. */
juce::Image fullFrame (const void* png, std::size_t pngBytes, juce::Rectangle<int> painted, int width, int height)
{
    juce::Image full (juce::Image::ARGB, width, height, true);
    if (painted.isEmpty())
        return full;

    juce::MemoryInputStream in (png, pngBytes, false);
    auto part = juce::PNGImageFormat().decodeImage (in);
    // A failed decode gives a null image of size 0 x 0, which this test rejects too, as painted is
    // not empty here.
    if (part.getWidth() != painted.getWidth() || part.getHeight() != painted.getHeight())
        return {};
    // A PNG can decode to a format without alpha; the row copy below needs both images to have the
    // same bytes per pixel.
    if (part.getFormat() != juce::Image::ARGB)
        part = part.convertedToFormat (juce::Image::ARGB);

    const juce::Image::BitmapData from (part, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData to (full, painted.getX(), painted.getY(), painted.getWidth(), painted.getHeight(),
                                      juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < painted.getHeight(); ++y)
        std::memcpy (to.getLinePointer (y), from.getLinePointer (y), (size_t) painted.getWidth() * (size_t) to.pixelStride);
    return full;
}
} // namespace

juce::Rectangle<int> paintedIn (const juce::Image& image, juce::Rectangle<int> area)
{
    area = area.getIntersection (image.getBounds());
    if (area.isEmpty())
        return {};
    if (! image.hasAlphaChannel())
        return area.withZeroOrigin();

    const juce::Image::BitmapData pixels (image, area.getX(), area.getY(), area.getWidth(), area.getHeight());
    const auto alphaAt = [&] (int x, int y) -> int {
        const auto* p = pixels.getPixelPointer (x, y);
        return pixels.pixelFormat == juce::Image::ARGB ? reinterpret_cast<const juce::PixelARGB*> (p)->getAlpha() : *p;
    };
    int left = area.getWidth(), right = -1, top = area.getHeight(), bottom = -1;
    for (int y = 0; y < area.getHeight(); ++y)
        for (int x = 0; x < area.getWidth(); ++x)
            if (alphaAt (x, y) != 0)
            {
                left = juce::jmin (left, x);
                right = juce::jmax (right, x);
                top = juce::jmin (top, y);
                bottom = y;
            }
    return boundsOf (left, top, right, bottom);
}

juce::Rectangle<int> differingIn (const juce::Image& imageA, juce::Rectangle<int> a, const juce::Image& imageB, juce::Rectangle<int> b)
{
    // A mismatch in size or format gives an empty rectangle, the same answer as equal areas, so
    // callers must pass comparable areas.
    if (a.getWidth() != b.getWidth() || a.getHeight() != b.getHeight() || ! imageA.getBounds().contains (a)
        || ! imageB.getBounds().contains (b) || a.isEmpty() || imageA.getFormat() != imageB.getFormat())
        return {};

    const int w = a.getWidth(), h = a.getHeight();
    const juce::Image::BitmapData before (imageA, a.getX(), a.getY(), w, h);
    const juce::Image::BitmapData after (imageB, b.getX(), b.getY(), w, h);
    const auto stride = (size_t) before.pixelStride;
    const auto differs = [&] (const juce::uint8* p, const juce::uint8* q, int x) {
        return std::memcmp (p + (size_t) x * stride, q + (size_t) x * stride, stride) != 0;
    };
    int left = w, right = -1, top = h, bottom = -1;
    for (int y = 0; y < h; ++y)
    {
        const auto* p = before.getLinePointer (y);
        const auto* q = after.getLinePointer (y);
        // Besides skipping equal rows quickly, this guarantees a differing pixel, without which
        // the two searches below would run past the row. In a row differing at pixels 2 and 5,
        // first stops at 2 and last at 5.
        if (std::memcmp (p, q, (size_t) w * stride) == 0)
            continue;
        int first = 0, last = w - 1;
        while (! differs (p, q, first))
            ++first;
        while (! differs (p, q, last))
            --last;
        left = juce::jmin (left, first);
        right = juce::jmax (right, last);
        top = juce::jmin (top, y);
        bottom = y;
    }
    return boundsOf (left, top, right, bottom);
}

juce::Rectangle<int> differingIn (const juce::Image& image, juce::Rectangle<int> a, juce::Rectangle<int> b)
{
    return differingIn (image, a, image, b);
}

juce::MemoryBlock write (const juce::Image& strip, int numFrames)
{
    if (! strip.isValid() || numFrames <= 0 || numFrames > maxFrames || strip.getHeight() % numFrames != 0)
        return {};

    const int w = strip.getWidth(), h = strip.getHeight() / numFrames;
    std::vector<Frame> frames ((size_t) numFrames);
    juce::MemoryOutputStream pngs;
    std::vector<std::size_t> sizes;
    juce::Image shown, shownBefore; // what the program will decode: PNG keeps straight alpha, so faint pixels may merge
    for (int f = 0; f < numFrames; ++f)
    {
        const juce::Rectangle<int> area (0, f * h, w, h);
        auto& frame = frames[(size_t) f];
        frame.painted = paintedIn (strip, area);
        juce::MemoryOutputStream png;
        // painted is in frame coordinates and moves down to the strip: with h 50, frame 2 and
        // painted (3, 4, 10, 6) the crop is (3, 104, 10, 6). A blank frame writes no PNG and
        // records size 0.
        if (! frame.painted.isEmpty()
            && ! juce::PNGImageFormat().writeImageToStream (strip.getClippedImage (frame.painted + area.getPosition()), png))
            return {};
        shown = fullFrame (png.getData(), png.getDataSize(), frame.painted, w, h);
        if (! shown.isValid())
            return {};
        frame.changed = f == 0 ? frame.painted : differingIn (shownBefore, { w, h }, shown, { w, h });
        sizes.push_back (png.getDataSize());
        pngs.write (png.getData(), png.getDataSize());
        // Image is a counted handle, so this keeps the pixels while shown takes a new image next
        // time round.
        shownBefore = shown;
    }

    juce::MemoryOutputStream out;
    out.write (magic, sizeof (magic));
    for (int v : { w, h, numFrames })
        out.writeInt (v);
    for (size_t f = 0; f < frames.size(); ++f)
    {
        writeRectangle (out, frames[f].painted);
        writeRectangle (out, frames[f].changed);
        out.writeInt ((int) sizes[f]);
    }
    out.write (pngs.getData(), pngs.getDataSize());
    return out.getMemoryBlock();
}

std::optional<Index> read (const void* data, std::size_t size)
{
    // 20 and 36 bytes: with 3 frames the first PNG starts at 20 + 3 * 36 = 128.
    constexpr std::size_t headerBytes = sizeof (magic) + 3 * 4, frameBytes = 9 * 4;
    if (data == nullptr || size < headerBytes || std::memcmp (data, magic, sizeof (magic)) != 0)
        return std::nullopt;

    juce::MemoryInputStream in (data, size, false);
    in.skipNextBytes (sizeof (magic));
    Index index;
    index.frameWidth = in.readInt();
    index.frameHeight = in.readInt();
    const int numFrames = in.readInt();
    // The count is bounded before it is multiplied, and the table must fit in the data before a
    // row of it is read.
    if (index.frameWidth <= 0 || index.frameWidth > maxSide || index.frameHeight <= 0 || index.frameHeight > maxSide || numFrames <= 0
        || numFrames > maxFrames || size < headerBytes + (std::size_t) numFrames * frameBytes)
        return std::nullopt;

    const juce::Rectangle<int> whole (index.frameWidth, index.frameHeight);
    auto offset = headerBytes + (std::size_t) numFrames * frameBytes;
    for (int f = 0; f < numFrames; ++f)
    {
        Frame frame;
        frame.painted = readRectangle (in);
        frame.changed = readRectangle (in);
        const auto bytes = in.readInt();
        // An empty rectangle must be all zeros, so (5, 5, 0, 0) is refused; others must lie within
        // the frame.
        const auto fits = [&] (juce::Rectangle<int> r) { return r.isEmpty() ? r == juce::Rectangle<int>() : whole.contains (r); };
        // offset never exceeds size, so the subtraction cannot wrap; the sign is tested first
        // because a negative count would become huge as size_t. A byte count of 0 must go with an
        // empty painted area.
        if (bytes < 0 || ! fits (frame.painted) || ! fits (frame.changed) || (bytes == 0) != frame.painted.isEmpty()
            || (std::size_t) bytes > size - offset)
            return std::nullopt;
        frame.png = static_cast<const char*> (data) + offset;
        frame.pngBytes = (std::size_t) bytes;
        offset += (std::size_t) bytes;
        index.frames.push_back (frame);
    }
    // The last PNG must end where the data ends: leftover bytes refuse the pack.
    return offset == size ? std::optional<Index> (std::move (index)) : std::nullopt;
}

juce::Image decode (const Index& index, int frame)
{
    if (! juce::isPositiveAndBelow (frame, (int) index.frames.size()))
        return {};
    const auto& f = index.frames[(size_t) frame];
    return fullFrame (f.png, f.pngBytes, f.painted, index.frameWidth, index.frameHeight);
}
} // namespace t318::framepack
