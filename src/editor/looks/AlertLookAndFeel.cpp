/*
 * Builds and paints message boxes in the editor's own colours. The constructor registers the
 * plate, rim and text colours, createAlertWindow ties each new box to this look, and drawAlertBox
 * then paints the plate, the optional warning mark and the text, in that order.
 */
#include "editor/looks/AlertLookAndFeel.h"

namespace t318
{
namespace
{
    const juce::Colour plate { 0xff1e2023 }, rim { 0xff4a4d52 }, text { 0xffe8e2d0 }, warning { 0xffd9822b };
} // namespace

AlertLookAndFeel::AlertLookAndFeel()
{
    setColour (juce::AlertWindow::backgroundColourId, plate);
    setColour (juce::AlertWindow::outlineColourId, rim);
    setColour (juce::AlertWindow::textColourId, text);
}

juce::AlertWindow* AlertLookAndFeel::createAlertWindow (const juce::String& title, const juce::String& message,
                                                        const juce::String& button1, const juce::String& button2,
                                                        const juce::String& button3, juce::MessageBoxIconType iconType,
                                                        int numButtons, juce::Component* associatedComponent)
{
    // A look deleted while its box is still up leaves the box on the default look (a weak reference).
    auto* window = LookAndFeel_V4::createAlertWindow (title, message, button1, button2, button3, iconType, numButtons,
                                                      associatedComponent);
    // A box with no look of its own would use the default one, and drawAlertBox and the fonts here
    // would not apply to it.
    window->setLookAndFeel (this);
    return window;
}

juce::Font AlertLookAndFeel::getAlertWindowTitleFont() { return { 17.0f, juce::Font::bold }; }
juce::Font AlertLookAndFeel::getAlertWindowMessageFont() { return { 15.0f }; }

void AlertLookAndFeel::drawAlertBox (juce::Graphics& g, juce::AlertWindow& alert, const juce::Rectangle<int>& textArea,
                                     juce::TextLayout& textLayout)
{
    const auto bounds = alert.getLocalBounds().toFloat();
    // Looked up through the window, so a colour set on one box overrides the look's. The warning
    // mark uses the constants directly and does not follow such a change.
    g.setColour (alert.findColour (juce::AlertWindow::backgroundColourId));
    g.fillRoundedRectangle (bounds, 3.0f);
    g.setColour (alert.findColour (juce::AlertWindow::outlineColourId));
    // Half a pixel inwards, the one pixel line lies wholly inside the window instead of being cut
    // in half at its edge.
    g.drawRoundedRectangle (bounds.reduced (0.5f), 3.0f, 1.0f);

    // The window keeps room for an icon left of the text when it has one; the mark sits in that room.
    const bool warningMark = alert.getAlertType() == juce::MessageBoxIconType::WarningIcon;
    const bool anyIcon = alert.getAlertType() != juce::MessageBoxIconType::NoIcon;
    // The mark spans x = 20 to 42, so text at 56 clears it by 14 pixels. Other icon types get the
    // same indent, though no mark is drawn for them.
    const auto textLeft = anyIcon ? 56.0f : (float) textArea.getX() + 8.0f;
    if (warningMark)
    {
        const auto size = (float) markSize;
        const juce::Rectangle<float> mark (20.0f, 30.0f, size, size);
        juce::Path triangle;
        triangle.addTriangle (mark.getCentreX(), mark.getY(), mark.getRight(), mark.getBottom(), mark.getX(), mark.getBottom());
        g.setColour (warning);
        g.fillPath (triangle.createPathWithRoundedCorners (2.0f));
        // The exclamation mark takes the plate's colour, so it looks cut out of the triangle.
        // Trimming the top quarter moves it down to where the triangle is wide enough.
        g.setColour (plate);
        g.setFont (juce::Font (size * 0.7f, juce::Font::bold));
        g.drawText ("!", mark.withTrimmedTop (size * 0.25f), juce::Justification::centred, false);
    }

    g.setColour (alert.findColour (juce::AlertWindow::textColourId));
    // Leaves 12 pixels free on the right and 40 at the bottom, 30 of them the button height: a box
    // 200 high has text from y = 30 to 160.
    textLayout.draw (g, juce::Rectangle<float> (textLeft, 30.0f, bounds.getWidth() - textLeft - 12.0f,
                                                bounds.getHeight() - (float) getAlertWindowButtonHeight() - 40.0f));
}
} // namespace t318
