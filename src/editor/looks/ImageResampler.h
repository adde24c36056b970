#pragma once

#include <juce_graphics/juce_graphics.h>

namespace t318::ImageResampler
{
/** Part of an image scaled to width x height pixels by area averaging: each target pixel is the mean of
    the source area it covers, a source pixel counting by the fraction of it inside (a box filter). JUCE's
    software renderer takes four neighbours whatever the ratio, so below half size it skips pixels, and
    between half and full size thin strokes come out uneven; this keeps every stroke's weight at any ratio.
    Enlarging interpolates linearly between neighbours. The result has the source's format (ARGB stays
    premultiplied); sourceArea is in source pixels (fractions allowed), and a target pixel beyond the image's
    edge takes the part of its area that lies inside. Whole source pixels at their own size come back as a view
    that shares the source's pixels. An invalid source, an area off the image or an empty size gives an
    invalid image. */
juce::Image resampled (const juce::Image& source, juce::Rectangle<float> sourceArea, int width, int height);

/** Only the part (in target pixels) of what the call above gives, with the same pixels: for a frame drawn
    large that paints a small part of itself. An empty part gives an invalid image. */
juce::Image resampled (const juce::Image& source, juce::Rectangle<float> sourceArea, int width, int height, juce::Rectangle<int> part);

/** The whole image scaled to width x height. */
juce::Image resampled (const juce::Image& source, int width, int height);
} // namespace t318::ImageResampler
