#pragma once

#include "editor/browser/InlinePanels.h"
#include "editor/browser/MListBox.h"
#include "editor/browser/MTreeView.h"
#include "editor/browser/PresetBar.h"

#include <array>

namespace t318::presets
{
class SuperRootItem;

/** Where the browser's parts go at its size, scaled from its design size: the bar on top, the folder
    tree beside the preset list, the six buttons in a row at the bottom and the inline panels over the
    middle; and the tree's rows, indents and both scroll bars in proportion. */
class BrowserLayout
{
public:
    using Buttons = std::array<juce::ToggleButton*, 6>;

    BrowserLayout (PresetBar& presetBar, InlinePanels& inlinePanels, MTreeView& folderTree, MListBox& presetList, Buttons bottomRow)
        : bar (presetBar),
          panels (inlinePanels),
          tree (folderTree),
          list (presetList),
          buttons (bottomRow)
    {
    }

    /** superRoot is the tree's current root, if it has one. */
    void layOut (juce::Rectangle<int> browserBounds, SuperRootItem* superRoot);

private:
    PresetBar& bar;
    InlinePanels& panels;
    MTreeView& tree;
    MListBox& list;
    Buttons buttons;
    int lastIndent = -1;
};
} // namespace t318::presets
