#pragma once

#include <juce_graphics/juce_graphics.h>

/** The browser's finishing beyond its greys, white, yellow and red. */
namespace t318::presets::browserLook
{
/** The amber of the panel's reduction LEDs: it marks where something goes (the folder a drop lands on,
    the selected row, selected text). */
inline const juce::Colour amber { 0xffe9a23b };

/** A soft shadow under the top edge of a pane, so tree and list sit in the panel like a display window. */
inline void paintRecess (juce::Graphics& g, juce::Rectangle<int> pane)
{
    const auto depth = juce::jlimit (4.0f, 14.0f, 0.04f * (float) pane.getHeight());
    const auto top = (float) pane.getY();
    g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.5f), 0.0f, top, juce::Colours::black.withAlpha (0.0f), 0.0f,
                                             top + depth, false));
    g.fillRect (pane.withHeight ((int) std::ceil (depth)));
}
} // namespace t318::presets::browserLook
