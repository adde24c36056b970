#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace t318
{
/** The look of every menu the editor opens (settings, a control's own menu, a host's menu shown as ours):
    the panel's dark plate with a fine rim, cream text and an amber highlight, with the text size set by
    the editor and every item and separator measured from it, so the menu scales with the window. */
class PopupMenuLookAndFeel : public juce::LookAndFeel_V4
{
public:
    static constexpr float startFontHeight = 18.0f;

    PopupMenuLookAndFeel();

    /** Pixels; the editor sets 0.025 x its height before each opening. */
    void setItemFontHeight (float height) noexcept { itemFontHeight = height; }
    float getItemFontHeight() const noexcept { return itemFontHeight; }

    juce::Font getPopupMenuFont() override;
    void getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight, int& idealWidth,
                                    int& idealHeight) override;
    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;

private:
    float itemFontHeight = startFontHeight;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PopupMenuLookAndFeel)
};
} // namespace t318
