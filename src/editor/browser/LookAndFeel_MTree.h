#pragma once

#include "editor/browser/MTreeView.h"

namespace t318::presets
{
/** The folder tree's look: white triangles for the open/close buttons and no connecting lines; and, for the
    tree and the list alike, slim scroll bars in a dark groove, like a fader slot on the panel. */
class LookAndFeel_MTree : public juce::LookAndFeel_V4 // MTreeView::LookAndFeelMethods through V4
{
public:
    void drawTreeviewPlusMinusBox (juce::Graphics&, const juce::Rectangle<float>& area, juce::Colour backgroundColour, bool isOpen,
                                   bool isMouseOver) override;
    bool areLinesDrawnForTreeView (juce::TreeView&) override { return false; }
    int getTreeViewIndentSize (juce::TreeView&) override { return 18; }

    void drawScrollbar (juce::Graphics&, juce::ScrollBar&, int x, int y, int width, int height, bool isScrollbarVertical,
                        int thumbStartPosition, int thumbSize, bool isMouseOver, bool isMouseDown) override;
};
} // namespace t318::presets
