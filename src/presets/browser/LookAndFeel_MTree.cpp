/*
 * Draws the folder tree's open/close button as a filled triangle, pointing down when open and
 * right when closed.
 */
#include "presets/browser/LookAndFeel_MTree.h"

namespace t318::presets
{
void LookAndFeel_MTree::drawTreeviewPlusMinusBox (juce::Graphics& g, const juce::Rectangle<float>& area, juce::Colour,
                                                  bool isOpen, bool isMouseOver)
{
    const auto centre = area.getCentre();
    const auto cx = centre.x, cy = centre.y;
    // Scales with the shorter side: a 20 by 10 area gives s = 3.5, so the closed triangle is 3.5
    // wide and 7 high.
    const auto s = 0.35f * juce::jmin (area.getWidth(), area.getHeight());

    juce::Path triangle;
    if (isOpen)
        triangle.addTriangle (cx - s, cy - 0.5f * s, cx, cy + 0.6f * s, cx + s, cy - 0.5f * s);
    else
        triangle.addTriangle (cx - 0.4f * s, cy - s, cx + 0.6f * s, cy, cx - 0.4f * s, cy + s);

    g.setColour (juce::Colours::white.withAlpha (isMouseOver ? (juce::uint8) 0xff : (juce::uint8) juce::roundToInt (0.9 * 255.0)));
    g.fillPath (triangle);
}
} // namespace t318::presets
