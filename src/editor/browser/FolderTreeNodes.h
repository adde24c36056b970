#pragma once

#include "editor/browser/MTreeView.h"
#include "editor/browser/MTreeViewItem.h"
#include "presets/PresetManager.h"

#include <functional>
#include <memory>

namespace t318::presets
{
/** The folder tree's nodes: the favourites above the library's root and its folders, read from disk
    again on each rebuild. The tree shows them; they live here. */
class FolderTreeNodes
{
public:
    FolderTreeNodes (MTreeView& folderTree, PresetManager& presetManager, FolderDropTarget& dropTarget,
                     MTreeViewItem::FolderCallback whenFolderSelected, std::function<void()> whenFavouritesSelected);

    /** Opens the library's root and, when given and found, selects the folder and scrolls to it. */
    void rebuild (const juce::File& folderToSelect);

    /** None before the first rebuild. */
    SuperRootItem* getRoot() const noexcept { return superRoot.get(); }

private:
    MTreeView& tree;
    PresetManager& manager;
    FolderDropTarget& drops;
    MTreeViewItem::FolderCallback onFolderSelected;
    std::function<void()> onFavouritesSelected;
    const juce::File favouritesPath;
    std::unique_ptr<SuperRootItem> superRoot;
};
} // namespace t318::presets
