#pragma once

#include <juce_graphics/juce_graphics.h>

namespace t318
{
/** A vertical strip of equally tall frames, frame 0 at the top. Frames are views that share the
    strip's pixels (getClippedImage), so cutting a strip copies nothing. */
struct Filmstrip
{
    juce::Image strip;
    int numFrames = 0;

    bool isValid() const noexcept { return strip.isValid() && numFrames > 0; }
    int frameWidth() const noexcept { return strip.getWidth(); }
    int frameHeight() const noexcept { return numFrames > 0 ? strip.getHeight() / numFrames : 0; }

    juce::Image frame (int index) const
    {
        if (! isValid())
            return {};
        const auto h = frameHeight();
        return strip.getClippedImage ({ 0, juce::jlimit (0, numFrames - 1, index) * h, frameWidth(), h });
    }
};
} // namespace t318
