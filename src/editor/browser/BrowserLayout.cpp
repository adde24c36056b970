/*
 * Places the browser's parts as fractions of its width and height. The bar is sized first, because
 * its resulting height H sets where tree, list and buttons go. Row heights and widths are then
 * written into the tree's nodes, so a rebuilt tree needs another layout pass.
 */
#include "editor/browser/BrowserLayout.h"

#include "editor/browser/MTreeViewItem.h"

namespace t318::presets
{
namespace
{
constexpr float referenceWidth = 382.5f, referenceHeight = 281.0f;

// Walks the whole subtree, adding one level of indent per depth: width 400, indent 12 and depth 2
// give 80 + 24 = 104. An item of another type is left as it is, but its children are still
// visited.
void setRowSizes (juce::TreeViewItem* item, int rowHeight, float width, int indent, int depth)
{
    if (auto* node = dynamic_cast<MTreeViewItem*> (item))
    {
        node->rowHeight = rowHeight;
        node->itemWidth = (int) (0.2f * width + (float) (depth * indent));
    }
    for (int i = 0; i < item->getNumSubItems(); ++i)
        setRowSizes (item->getSubItem (i), rowHeight, width, indent, depth + 1);
}
} // namespace

void BrowserLayout::layOut (juce::Rectangle<int> browserBounds, SuperRootItem* superRoot)
{
    const auto w = (float) browserBounds.getWidth(), h = (float) browserBounds.getHeight();
    const auto sx = w / referenceWidth, sy = h / referenceHeight;
    bar.setBounds (sx, sy);
    const auto H = (float) bar.getHeight();

    panels.setBounds (juce::Rectangle<float> (0.1f * w, 0.3f * h, 0.8f * w, 0.4f * h).toNearestInt());

    // With h = 300 and H = 20, tree and list run from 20 to 270 and the buttons from 274 to 294.
    tree.setBounds (juce::Rectangle<float> (0.0f, H, 0.4f * w, h - 2.5f * H).toNearestInt());
    list.setBounds (juce::Rectangle<float> (0.4f * w, H, 0.6f * w, h - 2.5f * H).toNearestInt());

    const auto indent = (int) (0.03f * w);
    // lastIndent starts at -1, so the first layout normally sets the indent and later ones only
    // when it changes.
    if (indent != lastIndent)
    {
        lastIndent = indent;
        tree.setIndentSize (indent);
    }
    if (superRoot != nullptr)
    {
        setRowSizes (superRoot, (int) (0.075f * h), w, indent < 0 ? 8 : indent, 0);
        // The sizes were written straight into the nodes, so the tree has to be told to work out
        // its rows again.
        superRoot->treeHasChanged();
    }

    const auto rowHeight = juce::jmax (1, (int) (0.075f * h));
    const auto barThickness = juce::jmax (6, (int) (0.022f * w));
    tree.getViewport()->setScrollBarThickness (barThickness);
    list.getViewport()->setScrollBarThickness (barThickness);
    list.setRowHeight (rowHeight);
    list.getViewport()->setSingleStepSizes (20, rowHeight);
    list.updateContent();

    int i = 0;
    for (auto* b : buttons)
    {
        b->setBounds (juce::Rectangle<float> ((float) i * w / 6.0f, h - 1.3f * H, w / 6.0f, H).toNearestInt());
        ++i;
    }
}
} // namespace t318::presets
