/*
 * Builds the browser's folder tree from the disk and passes clicks and drops on its rows to the
 * outside. Opening a node makes its children anew, and they get the same callback and drop target
 * as their parent, so a request from any depth reaches the same receiver. findFolderNode() relies
 * on this: it opens nodes from the top down and searches the children that opening has just made.
 * Pointers to child nodes therefore last only until their parent is next opened.
 */
#include "editor/browser/MTreeViewItem.h"

#include "processor/FolderWalk.h"

namespace t318::presets
{
namespace
{
/** A real folder (never a link to one) whose name is not a dot name, the hidden ones on Linux. */
bool isListedFolder (const folderWalk::Entry& entry) { return entry.isFolder() && ! entry.file.getFileName().startsWithChar ('.'); }

// Falls back to 8 pixels while the item is in no view, or when the view reports a negative indent;
// an indent of 0 is kept.
int indentOf (juce::TreeViewItem& item)
{
    auto* view = item.getOwnerView();
    const auto indent = view != nullptr ? view->getIndentSize() : 8;
    return indent < 0 ? 8 : indent;
}
} // namespace

MTreeViewItem::MTreeViewItem (const juce::String& p, FolderCallback callback, FolderDropTarget* target)
    : path (p),
      onFolderSelected (std::move (callback)),
      dropTarget (target)
{
}

juce::Array<juce::File> MTreeViewItem::listedSubFolders (const juce::File& folder)
{
    juce::Array<juce::File> folders;
    for (const auto& entry : folderWalk::list (folder))
        if (isListedFolder (entry))
            folders.add (entry.file);

    // Natural order compares runs of digits as numbers, so "Bank 2" comes before "Bank 10".
    std::sort (folders.begin(), folders.end(),
               [] (const juce::File& a, const juce::File& b) { return a.getFileName().compareNatural (b.getFileName(), false) < 0; });
    return folders;
}

bool MTreeViewItem::mightContainSubItems()
{
    // Uses the same filter as listedSubFolders(), so a folder holding nothing but files or dot
    // folders does not claim to have sub-items. The disk is read on each call, but nothing is
    // sorted.
    const auto entries = folderWalk::list (juce::File (path));
    return std::any_of (entries.begin(), entries.end(), isListedFolder);
}

void MTreeViewItem::itemOpennessChanged (bool isNowOpen)
{
    // Closing keeps the children until the next opening, which reads the disk again.
    if (isNowOpen)
        readSubFolders();
}

void MTreeViewItem::readSubFolders()
{
    // Deletes the old child nodes with everything below them, so the open state of deeper folders
    // goes too.
    clearSubItems();
    // isLibraryRoot stays false in the new nodes: they show their folder's own name and can be
    // dragged.
    for (const auto& folder : listedSubFolders (juce::File (path)))
        addSubItem (new MTreeViewItem (folder.getFullPathName(), onFolderSelected, dropTarget));
    treeHasChanged();
}

MTreeViewItem* MTreeViewItem::findFolderNode (const juce::File& folder)
{
    const juce::File own (path);
    if (path.isNotEmpty() && folder.getFullPathName() == path)
        return this;

    // Only a node on the folder's own path is opened (the super root, with no path, holds both top nodes).
    if (path.isNotEmpty() && ! folder.isAChildOf (own))
        return nullptr;

    // Opening calls itemOpennessChanged() at once, so a folder node has its children before the
    // loop starts. A node that is already open is searched as it stands, without a new read.
    if (! isOpen())
        setOpen (true);

    for (int i = 0; i < getNumSubItems(); ++i)
    {
        auto* child = dynamic_cast<MTreeViewItem*> (getSubItem (i));
        // The favourites node is no folder, whatever its path says: a user folder "FAV" is found as a folder.
        if (child == nullptr || child->path.isEmpty() || dynamic_cast<FavoritesTreeItem*> (child) != nullptr)
            continue;
        const juce::File childFolder (child->path);
        // Sibling folders cannot both contain the target, so the first match decides. For /L/A/B
        // asked of /L, child /L/A matches as a parent, is opened in turn, and its child /L/A/B
        // returns itself.
        if (folder.getFullPathName() == child->path || folder.isAChildOf (childFolder))
            return child->findFolderNode (folder);
    }
    // Reached when the folder is not among the listed children, for instance a dot folder; nodes
    // opened on the way stay open.
    return nullptr;
}

void MTreeViewItem::paintItem (juce::Graphics& g, int width, int height)
{
    const auto indent = indentOf (*this);
    g.setFont ((float) height * 0.8f);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x66));
    // The guide line runs down the middle of the indent: with an indent of 8 it stands at x = 4
    // and the name starts at 13.
    g.drawLine ((float) (int) (0.5 * indent), 0.0f, (float) (int) (0.5 * indent), (float) height);
    g.setColour (juce::Colours::white);
    g.drawText (isLibraryRoot ? juce::String ("Presets") : juce::File (path).getFileName(), indent + 5, 0, juce::jmax (0, width), height,
                juce::Justification::centredLeft, true);
}

void FavoritesTreeItem::paintItem (juce::Graphics& g, int width, int height)
{
    g.setFont ((float) height * 0.8f);
    g.setColour (juce::Colour (0xffffff00));
    const auto x = (int) (0.12 * width);
    g.drawText ("Favorites", x, 0, juce::jmax (0, width - x), height, juce::Justification::centredLeft, true);
}

void MTreeViewItem::itemClicked (const juce::MouseEvent&)
{
    setSelected (true, true);
    // itemSelectionChanged() reports only a change, so this call lets a click on the row already
    // selected report its folder again. A click that also changes the selection runs the callback
    // more than once.
    if (onFolderSelected)
        onFolderSelected (juce::File (path));
}

void MTreeViewItem::itemSelectionChanged (bool isNowSelected)
{
    if (isNowSelected && onFolderSelected)
        onFolderSelected (juce::File (path));
}

juce::var MTreeViewItem::getDragSourceDescription()
{
    // An empty description keeps the tree from starting a drag: the library root stays put, as
    // does a folder that has gone from the disk since it was listed.
    if (isLibraryRoot || ! juce::File (path).isDirectory())
        return {};
    auto* description = new juce::DynamicObject();
    description->setProperty ("kind", "dir");
    description->setProperty ("path", path);
    // The var takes a counted reference to the object and frees it with the last copy.
    return juce::var (description);
}

bool MTreeViewItem::isInterestedInDragSource (const juce::DragAndDropTarget::SourceDetails& details)
{
    const bool copy = juce::ModifierKeys::currentModifiers.isShiftDown();
    return dropTarget != nullptr && dropTarget->canDropOnFolder (details.description, juce::File (path), copy);
}

void MTreeViewItem::itemDropped (const juce::DragAndDropTarget::SourceDetails& details, int)
{
    // Shift is read again here, and the target asked again, because the key may have changed since
    // the hover check.
    const bool copy = juce::ModifierKeys::currentModifiers.isShiftDown();
    if (dropTarget != nullptr && dropTarget->canDropOnFolder (details.description, juce::File (path), copy))
        dropTarget->dropOnFolder (details.description, juce::File (path), copy);
}

bool MTreeViewItem::isInterestedInFileDrag (const juce::StringArray& files)
{
    return dropTarget != nullptr && dropTarget->canImportInto (files, juce::File (path));
}

void MTreeViewItem::filesDropped (const juce::StringArray& files, int)
{
    if (dropTarget != nullptr && dropTarget->canImportInto (files, juce::File (path)))
        dropTarget->importInto (files, juce::File (path));
}
} // namespace t318::presets
