/*
 * Draws the folder tree's ground and frame and takes over drag and drop from juce::TreeView. Drags
 * inside the program and files from outside run through the same steps: the row under the pointer
 * is asked whether it takes the load, outlined while the drag moves, and asked again at the drop.
 * The tree can also be refreshed in place, at once or later on the message thread, keeping its
 * open nodes and ending on a chosen folder.
 */
#include "editor/browser/MTreeView.h"

#include "editor/browser/BrowserLook.h"
#include "editor/browser/MTreeViewItem.h"

namespace t318::presets
{
MTreeView::MTreeView()
{
    setColour (juce::TreeView::selectedItemBackgroundColourId, juce::Colours::lightgrey.withAlpha ((juce::uint8) 0x80));
    // Added hidden; followDrag() shows it over a row that takes the drag.
    addChildComponent (dropHighlight);
}

MTreeView::~MTreeView() = default;

bool MTreeView::keyPressed (const juce::KeyPress& key)
{
    if (onKeyPress)
        onKeyPress (key);
    // The handler's result is not used, and TreeView's own key handling is not called, so arrow
    // keys do only what the handler does.
    return true;
}

void MTreeView::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);
    g.fillAll (juce::Colours::darkgrey.withAlpha ((juce::uint8) 0x80));
}

void MTreeView::paintOverChildren (juce::Graphics& g)
{
    browserLook::paintRecess (g, getLocalBounds());
    // Wider than the tree on purpose: the right edge is the list's, which draws its own.
    g.setColour (juce::Colours::lightgrey.withAlpha ((juce::uint8) 0x80));
    g.drawRect (juce::Rectangle<float> (0.0f, 0.0f, 1.1f * (float) getWidth(), (float) getHeight()), 1.0f);
}

//==============================================================================
juce::TreeViewItem* MTreeView::rowTaking (juce::Point<int> position, const juce::StringArray& files, const SourceDetails& details) const
{
    // Only the height counts, so a point to the right of a folder's name still finds its row.
    auto* item = getItemAt (position.y);
    if (item == nullptr)
        return nullptr;
    // An empty file list marks a drag from inside the program, which is judged by its description
    // instead.
    const bool takes = files.isEmpty() ? item->isInterestedInDragSource (details) : item->isInterestedInFileDrag (files);
    return takes ? item : nullptr;
}

void MTreeView::followDrag (juce::Point<int> position, const juce::StringArray& files, const SourceDetails& details)
{
    // Up and down only: the rows are narrower than the room juce::TreeView gives them on the right.
    if (auto* view = getViewport(); view != nullptr && view->autoScroll (view->getViewWidth() / 2, position.y, 20, 10))
        beginDragAutoRepeat (100);

    // Looked up after the scrolling, so the outline is placed on the row now under the pointer.
    auto* target = rowTaking (position, files, details);
    if (target == nullptr)
    {
        dropHighlight.setVisible (false);
        return;
    }

    // The whole row from its open/close button to the right edge of the visible tree.
    const auto row = target->getItemPosition (true);
    // With an indent of 18, a row at x 36 is outlined from 18, and a view 200 wide gives a width
    // of 182. A row nearer the edge than one indent starts at 0.
    const auto left = juce::jmax (0, row.getX() - getIndentSize());
    const auto right = getViewport() != nullptr ? getViewport()->getViewWidth() : getWidth();
    // The height is that of the row alone, without the open subfolders below it.
    dropHighlight.setBounds (left, row.getY(), juce::jmax (0, right - left), target->getItemHeight());
    dropHighlight.setVisible (true);
    dropHighlight.toFront (false);
}

void MTreeView::endDrag() { dropHighlight.setVisible (false); }

void MTreeView::itemDragEnter (const SourceDetails& details) { followDrag (details.localPosition, {}, details); }
void MTreeView::itemDragMove (const SourceDetails& details) { followDrag (details.localPosition, {}, details); }
void MTreeView::itemDragExit (const SourceDetails&) { endDrag(); }

void MTreeView::itemDropped (const SourceDetails& details)
{
    // Comes first so that the outline goes even when no row takes the drop.
    endDrag();
    if (auto* target = rowTaking (details.localPosition, {}, details))
        target->itemDropped (details, 0);
}

void MTreeView::fileDragEnter (const juce::StringArray& files, int x, int y) { fileDragMove (files, x, y); }

void MTreeView::fileDragMove (const juce::StringArray& files, int x, int y)
{
    // The description is left empty because the file names decide whether a row takes the drag.
    followDrag ({ x, y }, files, SourceDetails ({}, this, { x, y }));
}

void MTreeView::fileDragExit (const juce::StringArray&) { endDrag(); }

void MTreeView::filesDropped (const juce::StringArray& files, int x, int y)
{
    endDrag();
    if (auto* target = rowTaking ({ x, y }, files, SourceDetails ({}, this, { x, y })))
        target->filesDropped (files, 0);
}

MTreeView::DropHighlight::DropHighlight()
{
    // Lets the pointer through, so the tree beneath remains the target of the drag.
    setInterceptsMouseClicks (false, false);
    setAlwaysOnTop (true);
}

void MTreeView::DropHighlight::paint (juce::Graphics& g)
{
    // Also searches the parents, because the browser sets this colour on the tree.
    const auto colour = findColour (juce::TreeView::dragAndDropIndicatorColourId, true);
    // The line is 1.5 thick and reaches 0.75 outwards, so an inset of 1 keeps it inside the
    // bounds.
    const auto area = getLocalBounds().toFloat().reduced (1.0f);
    g.setColour (colour.withMultipliedAlpha (0.18f));
    g.fillRoundedRectangle (area, 3.0f);
    g.setColour (colour);
    g.drawRoundedRectangle (area, 3.0f, 1.5f);
}

//==============================================================================
void MTreeView::refreshEntireTreeAsyncSelect (const juce::File& folder)
{
    juce::Component::SafePointer<MTreeView> safeThis (this);
    // The folder is captured by value, since the caller's reference may be gone when this runs.
    juce::MessageManager::callAsync ([safeThis, folder] {
        if (safeThis != nullptr)
            safeThis->refreshWholeTreeAndSelect (folder);
    });
}

void MTreeView::refreshWholeTreeAndSelect (const juce::File& folder)
{
    auto* superRoot = dynamic_cast<MTreeViewItem*> (getRootItem());
    // The library root is the second node under the root item, so fewer than two nodes leave
    // nothing to refresh.
    if (superRoot == nullptr || superRoot->getNumSubItems() < 2)
        return;

    auto* libraryRoot = dynamic_cast<MTreeViewItem*> (superRoot->getSubItem (1));
    if (libraryRoot == nullptr)
        return;

    // Taken before the nodes are deleted, as it is read from them.
    const auto openness = libraryRoot->getOpennessState();
    libraryRoot->setOpen (true);
    libraryRoot->clearSubItems();
    // The item is told about its openness only when that changes. Opening, clearing, closing and
    // opening again makes sure of such a change with no subitems left, so they can be built anew.
    // Pointers to the old nodes are invalid from here on.
    libraryRoot->setOpen (false);
    libraryRoot->setOpen (true);
    if (openness != nullptr)
        libraryRoot->restoreOpennessState (*openness);

    // Searched only now, among the new nodes. A folder without a node leaves the tree refreshed,
    // with nothing further selected or scrolled to.
    if (auto* node = superRoot->findFolderNode (folder))
    {
        node->setOpen (true);
        node->setSelected (true, true);
        scrollToKeepItemVisible (node);
    }
}
} // namespace t318::presets
