#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace t318::presets
{
/** What the tree's folder nodes ask of the browser when something is dragged onto them: the rules live in
    the preset operations, the nodes only carry the request. */
struct FolderDropTarget
{
    virtual ~FolderDropTarget() = default;
    /** A description from the list ("files") or from a folder node ("dir"). */
    virtual bool canDropOnFolder (const juce::var& description, const juce::File& folder, bool copy) = 0;
    virtual void dropOnFolder (const juce::var& description, const juce::File& folder, bool copy) = 0;
    /** Preset files dragged in from outside the plug-in. */
    virtual bool canImportInto (const juce::StringArray& files, const juce::File& folder) = 0;
    virtual void importInto (const juce::StringArray& files, const juce::File& folder) = 0;
};

/** A folder of the library in the tree (the library root or any sub-folder). Its sub-folders are read from
    disk each time it is opened; dot and hidden folders, links to folders and names that are not
    well-formed UTF-8 are never listed. */
class MTreeViewItem : public juce::TreeViewItem
{
public:
    using FolderCallback = std::function<void (const juce::File&)>;

    MTreeViewItem (const juce::String& path, FolderCallback onFolderSelected, FolderDropTarget* dropTarget = nullptr);

    const juce::String path;
    bool isLibraryRoot = false;
    FolderCallback onFolderSelected;
    FolderDropTarget* dropTarget = nullptr;
    int rowHeight = 20;
    int itemWidth = 50;

    /** The node of the folder, descending only along the folder's own path and opening the nodes on the way;
        null when the folder is not below this node. */
    MTreeViewItem* findFolderNode (const juce::File& folder);

    /** The sub-folders a folder node lists: no dot or hidden folders, in natural order ignoring case. */
    static juce::Array<juce::File> listedSubFolders (const juce::File& folder);

    bool mightContainSubItems() override;
    juce::String getUniqueName() const override { return path; }
    void itemOpennessChanged (bool isNowOpen) override;
    int getItemWidth() const override { return itemWidth; }
    int getItemHeight() const override { return rowHeight; }
    bool canBeSelected() const override { return true; }
    void paintItem (juce::Graphics&, int width, int height) override;
    void itemClicked (const juce::MouseEvent&) override;
    void itemSelectionChanged (bool isNowSelected) override;
    juce::var getDragSourceDescription() override;
    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int insertIndex) override;
    bool isInterestedInDragSource (const juce::DragAndDropTarget::SourceDetails&) override;
    void itemDropped (const juce::DragAndDropTarget::SourceDetails&, int insertIndex) override;

protected:
    /** Rebuilds the sub-folder nodes from disk. */
    virtual void readSubFolders();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MTreeViewItem)
};

/** The invisible root: holds the favourites node and the library root, nothing else. */
class SuperRootItem : public MTreeViewItem
{
public:
    SuperRootItem() : MTreeViewItem ({}, nullptr) {}
    bool mightContainSubItems() override { return true; }
    juce::String getUniqueName() const override { return "superRoot"; }
    void itemOpennessChanged (bool) override {}
    void paintItem (juce::Graphics&, int, int) override {}
    juce::var getDragSourceDescription() override { return {}; }
    bool isInterestedInFileDrag (const juce::StringArray&) override { return false; }
    bool isInterestedInDragSource (const juce::DragAndDropTarget::SourceDetails&) override { return false; }
};

/** "Favorites": selecting it shows the favourite presets of every folder. */
class FavoritesTreeItem : public MTreeViewItem
{
public:
    using MTreeViewItem::MTreeViewItem;
    bool mightContainSubItems() override { return false; }
    juce::String getUniqueName() const override { return "virtual:FAVORITES"; }
    void itemOpennessChanged (bool) override {}
    void paintItem (juce::Graphics&, int width, int height) override;
    juce::var getDragSourceDescription() override { return {}; }
    bool isInterestedInFileDrag (const juce::StringArray&) override { return false; }
    bool isInterestedInDragSource (const juce::DragAndDropTarget::SourceDetails&) override { return false; }
};
} // namespace t318::presets
