// The settings menu's item sizes follow the text size the editor sets.
#include "EditorHarness.h"
#include "editor/looks/PopupMenuLookAndFeel.h"

namespace
{
struct Size
{
    int width = 0, height = 0;
};

// Turns the two output references into one value. A standardHeight of 0 means the caller asks for
// no particular height, so the look decides alone.
Size itemSize (t318::PopupMenuLookAndFeel& look, const juce::String& text, bool separator, int standardHeight = 0)
{
    Size s;
    look.getIdealPopupMenuItemSize (text, separator, standardHeight, s.width, s.height);
    return s;
}

float textWidth (const juce::String& text, const juce::Font& font)
{
    juce::AttributedString a;
    a.append (text, font);
    juce::TextLayout layout;
    // The limit is far wider than a menu text, so the line never wraps and the layout's width is
    // that of the whole text.
    layout.createLayout (a, 1.0e7f);
    return layout.getWidth();
}
} // namespace

TEST (PopupMenuLookAndFeel, ItemAndSeparatorSizes)
{
    struct Case
    {
        const char* name;
        float fontHeight;
        int standardHeight;
        int itemHeight, emptyItemWidth, separatorWidth, separatorHeight;
    };
    // An empty item is twice the font height wide, rounded up: 2 * 14.05 = 28.1 gives 29. The
    // separator figures fit 2.5 and 0.5 times the font height: 35.1 gives 36 and 7.03 gives 8. A
    // standard height of 24 beats the computed 19 but leaves separators alone.
    const Case cases[] {
        { "before the first opening", 18.0f, 0, 25, 36, 45, 9 },
        { "design size (editor height 562)", 0.025f * 562.0f, 0, 19, 29, 36, 8 },
        { "a taller standard item wins", 0.025f * 562.0f, 24, 24, 29, 36, 8 },
        { "twice the design size", 0.025f * 1124.0f, 0, 38, 57, 71, 15 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        t318::PopupMenuLookAndFeel look;
        // The first case skips the setter, so it tests the look exactly as constructed, before an
        // editor has set a text size.
        if (c.fontHeight != t318::PopupMenuLookAndFeel::startFontHeight)
            look.setItemFontHeight (c.fontHeight);
        EXPECT_EQ (look.getPopupMenuFont().getHeight(), c.fontHeight);

        const auto item = itemSize (look, {}, false, c.standardHeight);
        EXPECT_EQ (item.height, c.itemHeight);
        EXPECT_EQ (item.width, c.emptyItemWidth);
        const auto separator = itemSize (look, {}, true, c.standardHeight);
        EXPECT_EQ (separator.width, c.separatorWidth);
        EXPECT_EQ (separator.height, c.separatorHeight);
    }
}

TEST (PopupMenuLookAndFeel, ItemWidthIsTextPlusTwiceTheFontHeight)
{
    t318::PopupMenuLookAndFeel look;
    const juce::String text ("Open Preset Folder");
    for (const auto height : { 14.05f, 28.1f })
    {
        SCOPED_TRACE (height);
        look.setItemFontHeight (height);
        const auto width = itemSize (look, text, false).width;
        // Measured with the font the look itself returns, so a change of typeface moves both sides
        // of the comparison alike.
        const auto text1 = textWidth (text, look.getPopupMenuFont());
        EXPECT_GT (text1, 4.0f * height) << "a real text width, not a character count";
        EXPECT_EQ (width, (int) std::ceil (2.0f * height + text1));
    }

    look.setItemFontHeight (14.05f);
    const auto small = itemSize (look, text, false).width;
    look.setItemFontHeight (28.1f);
    const auto large = itemSize (look, text, false).width;
    // Each width is rounded up on its own, so doubling the small one can add up to 2 px; the
    // tolerance of 3 leaves a little for glyph spacing.
    EXPECT_NEAR ((double) large, 2.0 * small, 3.0) << "the whole item scales with the window";
}
