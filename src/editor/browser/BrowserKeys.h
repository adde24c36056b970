#pragma once

#include "editor/browser/MListBox.h"
#include "editor/browser/MListBoxModel.h"
#include "editor/browser/MTreeView.h"

#include <functional>

namespace t318::presets
{
/** The browser's keys. In the folder tree the arrows, Home, End and the page keys move the selection,
    Return opens or closes a folder and Right goes over to the list; in the list Up and Down load the
    neighbouring preset (never past either end), Left goes back to the tree and Return closes the browser.
    What a key does to presets and the bar goes through the browser's actions. */
class BrowserKeys
{
public:
    struct Actions
    {
        std::function<bool (const juce::File&)> load; /**< loads a preset of the favourites */
        std::function<void()> loadSelectedRow;        /**< loads the list's selected preset of a folder */
        std::function<void()> close;                  /**< closes the browser */
        std::function<void()> refresh;                /**< the preset bar follows */
        std::function<void()> updateDeleteEnablement;
        std::function<void (bool)> setDeleteEnabled;
    };

    BrowserKeys (MTreeView& folderTree, MListBox& presetList, MListBoxModel& listModel, Actions whatKeysDo)
        : tree (folderTree),
          list (presetList),
          model (listModel),
          actions (std::move (whatKeysDo))
    {
    }

    bool treeKey (const juce::KeyPress&);
    bool listKey (const juce::KeyPress&);

private:
    MTreeView& tree;
    MListBox& list;
    MListBoxModel& model;
    Actions actions;
};
} // namespace t318::presets
