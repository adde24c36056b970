#include "editor/looks/PopupMenuLookAndFeel.h"

#include <cmath>

namespace t318
{
juce::Font PopupMenuLookAndFeel::getPopupMenuFont() { return juce::Font (itemFontHeight, juce::Font::plain); }

void PopupMenuLookAndFeel::getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                                      int& idealWidth, int& idealHeight)
{
    const auto font = getPopupMenuFont();
    const auto h = font.getHeight();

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
    layout.createLayout (attributed, 1.0e7f);

    idealHeight = juce::jmax ((int) std::ceil (1.35f * h), standardMenuItemHeight);
    idealWidth = (int) std::ceil (2.0f * h + layout.getWidth());
}
} // namespace t318
