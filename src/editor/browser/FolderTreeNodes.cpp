#include "editor/browser/FolderTreeNodes.h"

namespace t318::presets
{
FolderTreeNodes::FolderTreeNodes (MTreeView& folderTree, PresetManager& presetManager, FolderDropTarget& dropTarget,
                                  MTreeViewItem::FolderCallback whenFolderSelected, std::function<void()> whenFavouritesSelected)
    : tree (folderTree),
      manager (presetManager),
      drops (dropTarget),
      onFolderSelected (std::move (whenFolderSelected)),
      onFavouritesSelected (std::move (whenFavouritesSelected)),
      favouritesPath (manager.getFavouritesPath())
{
}

void FolderTreeNodes::rebuild (const juce::File& folderToSelect)
{
    tree.setRootItem (nullptr);
    superRoot = std::make_unique<SuperRootItem>();

    // The favourites node has a callback of its own: it is told apart by what it is, never by its path,
    // so a user folder named "FAV" is a folder like any other.
    auto* favouritesNode = new FavoritesTreeItem (favouritesPath.getFullPathName(), [this] (const juce::File&) { onFavouritesSelected(); });
    auto* libraryRoot = new MTreeViewItem (manager.getPresetsFolder().getFullPathName(), onFolderSelected, &drops);
    libraryRoot->isLibraryRoot = true;
    superRoot->addSubItem (favouritesNode, 0);
    superRoot->addSubItem (libraryRoot, 1);

    tree.setRootItem (superRoot.get());
    tree.setRootItemVisible (false);
    superRoot->setOpen (true);
    superRoot->setSelected (true, true);
    libraryRoot->setOpen (true);

    if (folderToSelect != juce::File())
    {
        if (auto* node = superRoot->findFolderNode (folderToSelect))
        {
            node->setOpen (true);
            node->setSelected (true, true);
            tree.scrollToKeepItemVisible (node);
        }
    }
}
} // namespace t318::presets
