/*
 * Draws the tree's open and close triangle and the scroll bars. All main sizes derive from the
 * area or bar thickness passed in, so the drawing scales with the browser. Vertical and horizontal
 * bars share one set of measures, with the axes swapped.
 */
#include "editor/browser/LookAndFeel_MTree.h"

namespace t318::presets
{
void LookAndFeel_MTree::drawTreeviewPlusMinusBox (juce::Graphics& g, const juce::Rectangle<float>& area, juce::Colour, bool isOpen,
                                                  bool isMouseOver)
{
    const auto centre = area.getCentre();
    const auto cx = centre.x, cy = centre.y;
    // s is the triangle's rough half-size, taken from the shorter side so it fits a box that isn't
    // square: 20 by 16 gives 5.6.
    const auto s = 0.35f * juce::jmin (area.getWidth(), area.getHeight());

    juce::Path triangle;
    // Since y grows downwards, the open triangle points down and the closed one points right.
    if (isOpen)
        triangle.addTriangle (cx - s, cy - 0.5f * s, cx, cy + 0.6f * s, cx + s, cy - 0.5f * s);
    else
        triangle.addTriangle (cx - 0.4f * s, cy - s, cx + 0.6f * s, cy, cx - 0.4f * s, cy + s);

    // The casts select the 8-bit alpha overload, where full opacity is 255, rather than the float
    // one, where it is 1.
    g.setColour (juce::Colours::white.withAlpha (isMouseOver ? (juce::uint8) 0xff : (juce::uint8) juce::roundToInt (0.9 * 255.0)));
    g.fillPath (triangle);
}

void LookAndFeel_MTree::drawScrollbar (juce::Graphics& g, juce::ScrollBar& bar, int x, int y, int width, int height,
                                       bool isScrollbarVertical, int thumbStartPosition, int thumbSize, bool isMouseOver, bool isMouseDown)
{
    const auto track = juce::Rectangle<int> (x, y, width, height).toFloat();
    const auto thickness = (float) (isScrollbarVertical ? width : height);
    // A thickness of 10 gives a groove of 3 and a thumb of 5. At 6 the groove's share would be
    // 1.8, so its minimum of 2 applies.
    const auto grooveWidth = juce::jmax (2.0f, 0.3f * thickness);
    const auto thumbWidth = juce::jmax (3.0f, 0.5f * thickness);
    const auto ends = 0.5f * thickness;

    // The groove stops half a thickness short of each end of the track, 5 pixels at a thickness of
    // 10.
    const auto groove = isScrollbarVertical ? track.withSizeKeepingCentre (grooveWidth, track.getHeight() - 2.0f * ends)
                                            : track.withSizeKeepingCentre (track.getWidth() - 2.0f * ends, grooveWidth);
    g.setColour (juce::Colours::black.withAlpha (0.7f));
    g.fillRoundedRectangle (groove, 0.5f * grooveWidth);
    g.setColour (juce::Colours::white.withAlpha (0.07f));
    if (isScrollbarVertical)
        g.fillRect (groove.getRight(), groove.getY(), 1.0f, groove.getHeight());
    else
        g.fillRect (groove.getX(), groove.getBottom(), groove.getWidth(), 1.0f);

    // Without a thumb the groove is still drawn, so the bar keeps its place.
    if (thumbSize <= 0)
        return;
    // Centring moves the thumb only across the track. Along it the centre is start plus half the
    // size, so a start of 40 and size of 30 cover 40 to 70, then 41 to 69 once reduced.
    const auto thumb = isScrollbarVertical ? juce::Rectangle<float> (0.0f, (float) thumbStartPosition, thumbWidth, (float) thumbSize)
                                                 .withCentre ({ track.getCentreX(), (float) thumbStartPosition + 0.5f * (float) thumbSize })
                                                 .reduced (0.0f, 1.0f)
                                           : juce::Rectangle<float> ((float) thumbStartPosition, 0.0f, (float) thumbSize, thumbWidth)
                                                 .withCentre ({ (float) thumbStartPosition + 0.5f * (float) thumbSize, track.getCentreY() })
                                                 .reduced (1.0f, 0.0f);
    const auto colour = bar.findColour (juce::ScrollBar::thumbColourId);
    // Pressed is tested before hover, because the mouse is usually over the bar while pressing it.
    g.setColour (isMouseDown ? colour.brighter (0.4f) : isMouseOver ? colour.brighter (0.2f) : colour);
    g.fillRoundedRectangle (thumb, 0.5f * thumbWidth);
    g.setColour (juce::Colours::white.withAlpha (0.25f));
    // The half-pixel inset keeps the 0.8 wide outline, which reaches 0.4 to either side, inside
    // the filled thumb.
    g.drawRoundedRectangle (thumb.reduced (0.5f), 0.5f * thumbWidth, 0.8f);
}
} // namespace t318::presets
