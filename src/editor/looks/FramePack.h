#pragma once

#include <juce_graphics/juce_graphics.h>

#include <optional>
#include <vector>

/** A filmstrip as the program embeds it: every frame a PNG of its own, cropped to the pixels it paints, with
    the bounds a meter needs to repaint little (what a frame paints, where it differs from the one before).
    A frame is then decoded when it is first shown, and only that frame, instead of the whole strip.

    Layout, little-endian 32-bit integers: "T318FRM1", frame width, frame height, frame count; per frame its
    painted bounds (x, y, w, h), its changed bounds (x, y, w, h) and the byte count of its PNG; then the PNGs
    in frame order. A frame that paints nothing has no PNG. */
namespace t318::framepack
{
/** The pixels of an area whose alpha is not zero (every pixel of an image without alpha), in the area's
    coordinates. */
juce::Rectangle<int> paintedIn (const juce::Image& image, juce::Rectangle<int> area);

/** The pixels where two equally large areas of one image or two differ, in the areas' coordinates. */
juce::Rectangle<int> differingIn (const juce::Image& image, juce::Rectangle<int> a, juce::Rectangle<int> b);
juce::Rectangle<int> differingIn (const juce::Image& imageA, juce::Rectangle<int> a, const juce::Image& imageB, juce::Rectangle<int> b);

/** A strip of numFrames equally tall frames, frame 0 at the top, as a pack. Empty when the height is no
    multiple of the count or a PNG cannot be written. */
juce::MemoryBlock write (const juce::Image& strip, int numFrames);

struct Frame
{
    juce::Rectangle<int> painted; /**< frame coordinates; empty: the frame is transparent */
    juce::Rectangle<int> changed; /**< pixels differing from the frame before; frame 0: what it paints */
    const void* png = nullptr;
    std::size_t pngBytes = 0;
};

struct Index
{
    int frameWidth = 0, frameHeight = 0;
    std::vector<Frame> frames; /**< pointing into the pack, which must outlive the index */
};

/** The pack's frames, or nothing when the data is no whole pack. */
std::optional<Index> read (const void* data, std::size_t size);

/** Frame `frame` of a pack at its full size (transparent around what it paints), in ARGB; invalid when its PNG
    does not decode to its painted size. */
juce::Image decode (const Index& index, int frame);
} // namespace t318::framepack
