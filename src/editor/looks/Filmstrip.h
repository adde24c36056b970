#pragma once

#include <juce_graphics/juce_graphics.h>

#include <memory>

namespace t318
{
/** The frames of one filmstrip, shared by every Filmstrip that shows them. Immutable once made; any thread. */
class FrameSource
{
public:
    virtual ~FrameSource() = default;

    int getNumFrames() const noexcept { return numFrames; }
    int getFrameWidth() const noexcept { return frameWidth; }
    int getFrameHeight() const noexcept { return frameHeight; }

    /** Frame `index` (0 to numFrames - 1) at its own size: decoded on the spot from a pack, a view of a
        decoded strip's pixels. */
    virtual juce::Image frame (int index) const = 0;

    /** The pixels frame `index` paints (alpha above zero), in frame coordinates; empty when it paints none. */
    virtual juce::Rectangle<int> paintedBounds (int index) const = 0;

    /** The pixels where frame `index` differs from frame index - 1, in frame coordinates; frame 0: what it paints. */
    virtual juce::Rectangle<int> changedBounds (int index) const = 0;

protected:
    FrameSource (int frames, int width, int height) : numFrames (frames), frameWidth (width), frameHeight (height) {}

private:
    const int numFrames, frameWidth, frameHeight;
};

/** A vertical strip of equally tall frames, frame 0 at the top: a cheap handle on its shared FrameSource.
    The program's strips come compressed frame by frame (FramePack), so nothing is decoded until a frame is
    asked for; a strip made from a decoded image (tests, synthetic strips) hands out views of its pixels. */
class Filmstrip
{
public:
    Filmstrip() = default;

    /** A decoded strip of numFrames frames; invalid when its height is no multiple of the count. */
    Filmstrip (juce::Image strip, int numFrames);

    /** A frame pack compiled into the program (its data must outlive every copy); invalid when damaged. */
    static Filmstrip fromPack (const void* data, std::size_t size);

    bool isValid() const noexcept { return source != nullptr; }
    int getNumFrames() const noexcept { return source != nullptr ? source->getNumFrames() : 0; }
    int frameWidth() const noexcept { return source != nullptr ? source->getFrameWidth() : 0; }
    int frameHeight() const noexcept { return source != nullptr ? source->getFrameHeight() : 0; }

    /** Frame `index`, clamped to the strip, at its own size (see FrameSource::frame). */
    juce::Image frame (int index) const;
    juce::Rectangle<int> paintedBounds (int index) const;
    juce::Rectangle<int> changedBounds (int index) const;

    int clampFrame (int index) const noexcept { return juce::jlimit (0, juce::jmax (0, getNumFrames() - 1), index); }

    const std::shared_ptr<const FrameSource>& getSource() const noexcept { return source; }
    bool operator== (const Filmstrip& other) const noexcept { return source == other.source; }
    bool operator!= (const Filmstrip& other) const noexcept { return source != other.source; }

private:
    explicit Filmstrip (std::shared_ptr<const FrameSource> s) : source (std::move (s)) {}

    std::shared_ptr<const FrameSource> source;
};
} // namespace t318
