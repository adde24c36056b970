/*
 * Draws and measures popup menus from one font height. The constructor sets the palette's colours
 * once, while getPopupMenuFont builds its font from the current height on each call, so a new
 * height takes effect when a menu is next measured.
 */
#include "editor/looks/PopupMenuLookAndFeel.h"

#include "editor/looks/Palette.h"

#include <cmath>

namespace t318
{
PopupMenuLookAndFeel::PopupMenuLookAndFeel()
{
    setColour (juce::PopupMenu::backgroundColourId, palette::plate);
    setColour (juce::PopupMenu::textColourId, palette::legend);
    setColour (juce::PopupMenu::headerTextColourId, palette::dimLegend);
    setColour (juce::PopupMenu::highlightedBackgroundColourId, palette::amber);
    setColour (juce::PopupMenu::highlightedTextColourId, palette::onAmber);
}

juce::Font PopupMenuLookAndFeel::getPopupMenuFont() { return juce::Font (itemFontHeight, juce::Font::plain); }

void PopupMenuLookAndFeel::getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                                      int& idealWidth, int& idealHeight)
{
    const auto font = getPopupMenuFont();
    const auto h = font.getHeight();

    // At a font height of 18 a separator measures 45 x 9.
    if (isSeparator)
    {
        idealWidth = (int) std::ceil (2.5f * h);
        idealHeight = (int) std::ceil (0.5f * h);
        return;
    }

    juce::AttributedString attributed;
    attributed.append (text, font);
    attributed.setWordWrap (juce::AttributedString::none);
    juce::TextLayout layout;
    // So wide a limit keeps the text on one line, and getWidth then gives its full length.
    layout.createLayout (attributed, 1.0e7f);

    // The passed height acts as a minimum: at 18 the font asks for 24.3, rounded up to 25.
    idealHeight = juce::jmax ((int) std::ceil (1.35f * h), standardMenuItemHeight);
    idealWidth = (int) std::ceil (2.0f * h + layout.getWidth());
}

void PopupMenuLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    // The header's anodised plate: lit along its top edge, a fine rim all round.
    const auto area = juce::Rectangle<float> ((float) width, (float) height);
    g.setGradientFill (
        juce::ColourGradient (palette::plateLight, 0.0f, 0.0f, palette::plate, 0.0f, juce::jmin (24.0f, area.getHeight()), false));
    g.fillAll();
    // Drawn after the fill, which would cover it.
    g.setColour (palette::rim);
    g.drawRect (area, 1.0f);
}
} // namespace t318
