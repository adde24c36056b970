/*
 * Gives frames and their bounds from one of two sources behind the same interface: an image
 * already decoded, or a pack that is decoded frame by frame. The constructor and fromPack pick the
 * source, and on unusable input they leave it null, which the accessors answer with an empty image
 * or rectangle. Indices are clamped before they reach a source, so the sources index their vectors
 * without checking.
 */
#include "editor/looks/Filmstrip.h"

#include "editor/looks/FramePack.h"

#include <mutex>
#include <optional>
#include <vector>

namespace t318
{
namespace
{
/** Frames that are views of one decoded strip; their bounds are scanned when first asked for. */
class DecodedStrip final : public FrameSource
{
public:
    // The base is initialised before the members, so the image's size is read before the image is
    // moved into strip.
    DecodedStrip (juce::Image image, int frames)
        : FrameSource (frames, image.getWidth(), image.getHeight() / frames),
          strip (std::move (image)),
          painted ((size_t) frames),
          changed ((size_t) frames)
    {
    }

    juce::Image frame (int index) const override { return strip.getClippedImage (areaOf (index)); }

    juce::Rectangle<int> paintedBounds (int index) const override
    {
        return scanned (painted, index, [&] { return framepack::paintedIn (strip, areaOf (index)); });
    }

    juce::Rectangle<int> changedBounds (int index) const override
    {
        // Handled before the lock is taken: paintedBounds locks the same mutex, which is not
        // recursive.
        if (index == 0)
            return paintedBounds (0);
        return scanned (changed, index, [&] { return framepack::differingIn (strip, areaOf (index - 1), areaOf (index)); });
    }

private:
    juce::Rectangle<int> areaOf (int index) const { return { 0, index * getFrameHeight(), getFrameWidth(), getFrameHeight() }; }

    template <typename Scan>
    juce::Rectangle<int> scanned (std::vector<std::optional<juce::Rectangle<int>>>& cache, int index, Scan&& scan) const
    {
        // The lock is held through the scan as well, so two threads asking for one frame scan it
        // once. An empty result is cached too, since the optional then holds a value.
        const std::scoped_lock sl (lock);
        auto& known = cache[(size_t) index];
        if (! known.has_value())
            known = scan();
        return *known;
    }

    juce::Image strip;
    mutable std::mutex lock;
    mutable std::vector<std::optional<juce::Rectangle<int>>> painted, changed;
};

/** Frames of a pack compiled into the program: each decoded when asked for, bounds read from the pack. */
class PackedStrip final : public FrameSource
{
public:
    explicit PackedStrip (framepack::Index i) : FrameSource ((int) i.frames.size(), i.frameWidth, i.frameHeight), index (std::move (i)) {}

    // Nothing is kept, so a repeated call decodes the PNG again.
    juce::Image frame (int f) const override { return framepack::decode (index, f); }
    juce::Rectangle<int> paintedBounds (int f) const override { return index.frames[(size_t) f].painted; }
    juce::Rectangle<int> changedBounds (int f) const override { return index.frames[(size_t) f].changed; }

private:
    const framepack::Index index;
};
} // namespace

Filmstrip::Filmstrip (juce::Image strip, int numFrames)
{
    // The count is tested before the modulo, which zero would break; 100 rows in 3 frames leave a
    // remainder of 1 and no source.
    if (strip.isValid() && numFrames > 0 && strip.getHeight() % numFrames == 0)
        source = std::make_shared<DecodedStrip> (std::move (strip), numFrames);
}

Filmstrip Filmstrip::fromPack (const void* data, std::size_t size)
{
    auto index = framepack::read (data, size);
    return index.has_value() ? Filmstrip (std::make_shared<PackedStrip> (std::move (*index))) : Filmstrip();
}

juce::Image Filmstrip::frame (int index) const { return source != nullptr ? source->frame (clampFrame (index)) : juce::Image(); }

juce::Rectangle<int> Filmstrip::paintedBounds (int index) const
{
    return source != nullptr ? source->paintedBounds (clampFrame (index)) : juce::Rectangle<int>();
}

juce::Rectangle<int> Filmstrip::changedBounds (int index) const
{
    return source != nullptr ? source->changedBounds (clampFrame (index)) : juce::Rectangle<int>();
}
} // namespace t318
