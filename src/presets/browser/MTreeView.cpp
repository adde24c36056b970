/*
 * Draws the tree's ground and outline, passes key presses to a callback and rebuilds the library
 * part of the tree from disk. The rebuild expects the root's second child, index 1, to be the
 * library root; it replaces that node's children, reopens what was open and then selects the given
 * folder's node.
 */
#include "presets/browser/MTreeView.h"

#include "presets/browser/MTreeViewItem.h"

namespace t318::presets
{
MTreeView::MTreeView()
{
    setColour (juce::TreeView::selectedItemBackgroundColourId, juce::Colours::lightgrey.withAlpha ((juce::uint8) 0x80));
}

bool MTreeView::keyPressed (const juce::KeyPress& key)
{
    if (onKeyPress)
        onKeyPress (key);
    return true;
}

void MTreeView::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);
    g.fillAll (juce::Colours::darkgrey.withAlpha ((juce::uint8) 0x80));
}

void MTreeView::paintOverChildren (juce::Graphics& g)
{
    // Wider than the tree on purpose: the right edge is the list's, which draws its own.
    g.setColour (juce::Colours::lightgrey.withAlpha ((juce::uint8) 0x80));
    g.drawRect (juce::Rectangle<float> (0.0f, 0.0f, 1.1f * (float) getWidth(), (float) getHeight()), 1.0f);
}

void MTreeView::refreshEntireTreeAsyncSelect (const juce::File& folder)
{
    // The pointer turns null if the tree is deleted before the queued call runs; folder is copied
    // because the caller's reference may be gone by then.
    juce::Component::SafePointer<MTreeView> safeThis (this);
    juce::MessageManager::callAsync ([safeThis, folder]
                                     {
                                         if (safeThis != nullptr)
                                             safeThis->refreshWholeTreeAndSelect (folder);
                                     });
}

void MTreeView::refreshWholeTreeAndSelect (const juce::File& folder)
{
    auto* superRoot = dynamic_cast<MTreeViewItem*> (getRootItem());
    if (superRoot == nullptr || superRoot->getNumSubItems() < 2)
        return;

    auto* libraryRoot = dynamic_cast<MTreeViewItem*> (superRoot->getSubItem (1));
    if (libraryRoot == nullptr)
        return;

    // Taken first, because clearing deletes the nodes whose state it records.
    const auto openness = libraryRoot->getOpennessState();
    libraryRoot->setOpen (true);
    libraryRoot->clearSubItems();
    // setOpen acts only on a change of state, so the node must be closed and opened again for
    // itemOpennessChanged to read the disk.
    libraryRoot->setOpen (false);
    libraryRoot->setOpen (true);
    if (openness != nullptr)
        libraryRoot->restoreOpennessState (*openness);

    if (auto* node = superRoot->findFolderNode (folder))
    {
        node->setOpen (true);
        node->setSelected (true, true);
        scrollToKeepItemVisible (node);
    }
}
} // namespace t318::presets
