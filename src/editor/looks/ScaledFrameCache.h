#pragma once

#include "editor/looks/Filmstrip.h"

#include <list>
#include <map>
#include <tuple>

namespace t318
{
/** Frames resampled for the device pixels they are drawn at, by area averaging (ImageResampler) from the art's
    frames, each cropped to the pixels it paints. One store for the whole process: every control, meter and
    editor showing a frame at one size draws the same pixels, and a frame is decoded and resampled once, when it
    is first shown.

    What it keeps is bounded twice. Frames of a strip at a size that something claims (a control shows it at
    that size) stay up to `budget` bytes in all; past that the frames drawn longest ago go, to be made again if
    shown again. Frames nobody claims any more (a window resized or closed) stay up to `idleBudget` bytes, so
    that a window opened again finds them. Hold it through a juce::SharedResourcePointer; any thread. */
class ScaledFrameCache
{
public:
    /** Every frame of the panel, cropped, takes 13 MiB at the design size and 51 MiB at twice it. */
    static constexpr std::size_t defaultBudget = 24u << 20;
    static constexpr std::size_t defaultIdleBudget = 8u << 20;

    explicit ScaledFrameCache (std::size_t budget = defaultBudget, std::size_t idleBudget = defaultIdleBudget);

    struct Frame
    {
        juce::Image pixels;      /**< the part of the frame that paints anything; invalid when it paints nothing */
        juce::Point<int> offset; /**< where that part lies in the frame at the size asked for, in its pixels */
    };

    /** Frame `index` of `strip` stretched to size (device pixels), made now when the store does not hold it. */
    Frame get (const Filmstrip& strip, int index, juce::Point<int> size);

    /** A holder shows `strip` at `size` from now on (claim) or no longer (release); claims count. */
    void claim (const Filmstrip& strip, juce::Point<int> size);
    void release (const Filmstrip& strip, juce::Point<int> size);

    /** Bytes of pixels and bookkeeping held right now, and the frames. */
    std::size_t getBytes() const;
    int getNumFrames() const;

    /** Bytes an image's pixels take. */
    static std::size_t pixelBytes (const juce::Image&);

private:
    struct Use
    {
        const FrameSource* source;
        int width, height;

        bool operator<(const Use& o) const noexcept { return std::tie (source, width, height) < std::tie (o.source, o.width, o.height); }
    };

    struct Key
    {
        Use use;
        int index;

        bool operator<(const Key& o) const noexcept { return std::tie (use, index) < std::tie (o.use, o.index); }
    };

    struct Entry
    {
        Frame frame;
        std::shared_ptr<const FrameSource> source; /**< keeps the key's pointer from naming another strip */
        std::size_t bytes = 0;
        std::list<Key>::iterator drawn;
    };

    static Frame make (const Filmstrip& strip, int index, juce::Point<int> size);
    bool isClaimed (const Use&) const;
    void trim (const Key* keep);
    void erase (std::map<Key, Entry>::iterator);

    const std::size_t budget, idleBudget;
    mutable juce::CriticalSection lock;
    std::map<Key, Entry> entries;
    std::list<Key> drawnOrder; /**< most recently drawn first */
    std::map<Use, int> claims;
    std::size_t bytes = 0;
};
} // namespace t318
