/*
 * Turns key presses into selection moves in the tree and the list, and into loads, through the
 * browser's actions. Both methods return true on every path, so a key that does nothing here still
 * counts as used. In the list a row is selected before it is loaded, because loadSelectedRow reads
 * the selection.
 */
#include "editor/browser/BrowserKeys.h"

namespace t318::presets
{
bool BrowserKeys::listKey (const juce::KeyPress& key)
{
    const auto code = key.getKeyCode();
    const auto rows = model.getNumRows();
    const auto selected = list.getSelectedRow();

    if (code == juce::KeyPress::returnKey)
    {
        actions.close();
    }
    else if (code == juce::KeyPress::leftKey)
    {
        tree.grabKeyboardFocus();
        // Nothing is selected in the list once focus is back in the tree, so in the favourites
        // view there is nothing left to delete.
        list.deselectAllRows();
        if (model.isFavouritesView())
            actions.setDeleteEnabled (false);
    }
    else if ((code == juce::KeyPress::upKey || code == juce::KeyPress::downKey) && rows > 0)
    {
        // With five rows and row 4 selected, Down gives min (5, 4) = 4 and nothing loads. With no
        // selection (-1), both Up and Down give row 0.
        const auto target = code == juce::KeyPress::upKey ? juce::jmax (0, selected - 1)
                                                          : juce::jmin (juce::jmax (0, selected + 1), rows - 1);
        // At either end the selection stays: reloading it would throw away the user's unsaved edits.
        if (target == selected)
            return true;
        list.selectRow (target);
        if (model.isFavouritesView())
            actions.load (model.getFile (target));
        else
            actions.loadSelectedRow();
        actions.refresh();
        actions.updateDeleteEnablement();
    }
    return true;
}

bool BrowserKeys::treeKey (const juce::KeyPress& key)
{
    if (tree.getRootItem() == nullptr)
        return true;
    const auto mods = key.getModifiers();
    if (mods.isShiftDown() || mods.isCtrlDown() || mods.isAltDown() || mods.isCommandDown())
        return true;

    const auto code = key.getKeyCode();
    auto* selectedItem = tree.getSelectedItem (0);

    // Walks one row at a time so that rows which can't be selected are passed over, yet still
    // counted. From row 2 with delta 5 it visits 3 to 7 and takes 7, or the next selectable row
    // beyond. At the first or last row it stops early. If no row qualifies, the selection stays.
    auto moveSelection = [this, selectedItem] (int delta) {
        const auto rows = tree.getNumRowsInTree();
        auto row = selectedItem != nullptr ? selectedItem->getRowNumberInTree() : -1;
        for (int step = 0; step < rows; ++step)
        {
            row = juce::jlimit (0, rows - 1, row + (delta > 0 ? 1 : -1));
            if (auto* item = tree.getItemOnRow (row); item != nullptr && item->canBeSelected())
            {
                if (std::abs (delta) <= 1 || step + 1 >= std::abs (delta) || row == 0 || row == rows - 1)
                {
                    item->setSelected (true, true);
                    tree.scrollToKeepItemVisible (item);
                    return;
                }
            }
        }
    };

    if (code == juce::KeyPress::returnKey)
    {
        if (selectedItem != nullptr && selectedItem->mightContainSubItems())
            selectedItem->setOpen (! selectedItem->isOpen());
    }
    else if (code == juce::KeyPress::upKey)
        moveSelection (-1);
    else if (code == juce::KeyPress::downKey)
        moveSelection (1);
    else if (code == juce::KeyPress::homeKey)
        moveSelection (-tree.getNumRowsInTree());
    else if (code == juce::KeyPress::endKey)
        moveSelection (tree.getNumRowsInTree());
    else if (code == juce::KeyPress::pageUpKey || code == juce::KeyPress::pageDownKey)
    {
        // Both minimums matter: a row height of 0 would divide by zero, and a page of 0 would make
        // Page Down move up, since the walk treats a delta of 0 as upward. A view 200 high with
        // rows of 20 gives a page of 10.
        const auto rowHeight = juce::jmax (1, selectedItem != nullptr ? selectedItem->getItemHeight() : 20);
        const auto page = juce::jmax (1, tree.getViewport()->getViewHeight() / rowHeight);
        moveSelection (code == juce::KeyPress::pageUpKey ? -page : page);
    }
    else if (code == juce::KeyPress::rightKey)
    {
        if (model.getNumRows() > 0)
        {
            const auto last = list.getLastRowSelected();
            // Keeps the list's last selected row if it is still selected, otherwise starts at row
            // 0, as after Left has cleared the selection.
            const auto row = last > 0 && list.isRowSelected (last) ? last : 0;
            list.selectRow (row);
            if (model.isFavouritesView())
            {
                actions.load (model.getFile (row));
                actions.setDeleteEnabled (true);
            }
            else
            {
                actions.loadSelectedRow();
            }
            actions.refresh();
        }
        // Focus moves over even when the list is empty.
        list.grabKeyboardFocus();
    }
    return true;
}
} // namespace t318::presets
