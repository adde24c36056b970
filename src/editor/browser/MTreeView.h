#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace t318::presets
{
/** The browser's folder tree: juce::TreeView's rows, selection, openness and scrolling, with its own
    look and with every key press handed to the browser, which does the navigation. Whatever is dragged
    over it lands on the folder row under the pointer, or nowhere: a row that refuses it is never passed
    over to its parent folder, as juce::TreeView's insertion between rows would. */
class MTreeView : public juce::TreeView
{
public:
    using LookAndFeelMethods = juce::TreeView::LookAndFeelMethods;

    MTreeView();
    ~MTreeView() override;

    /** Gets every key press; the tree reports each as used. */
    std::function<bool (const juce::KeyPress&)> onKeyPress;

    /** Re-reads the library root's opened part from disk, keeping which nodes are open, then selects the
        folder's node; runs later on the message thread and does nothing if the tree has gone. */
    void refreshEntireTreeAsyncSelect (const juce::File& folder);

    /** The same, at once. */
    void refreshWholeTreeAndSelect (const juce::File& folder);

    bool keyPressed (const juce::KeyPress&) override;
    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;

    /** Over the tree the row the drop lands on is outlined; the dragged row's image would cover it. */
    bool shouldDrawDragImageWhenOver() override { return false; }
    void itemDragEnter (const SourceDetails&) override;
    void itemDragMove (const SourceDetails&) override;
    void itemDragExit (const SourceDetails&) override;
    void itemDropped (const SourceDetails&) override;
    void fileDragEnter (const juce::StringArray&, int x, int y) override;
    void fileDragMove (const juce::StringArray&, int x, int y) override;
    void fileDragExit (const juce::StringArray&) override;
    void filesDropped (const juce::StringArray&, int x, int y) override;

private:
    /** The row under the point when it takes what is dragged (files from outside, else the description). */
    juce::TreeViewItem* rowTaking (juce::Point<int> position, const juce::StringArray& files, const SourceDetails& details) const;
    void followDrag (juce::Point<int> position, const juce::StringArray& files, const SourceDetails& details);
    void endDrag();

    /** The outline round the row a drop would land on. */
    struct DropHighlight : juce::Component
    {
        DropHighlight();
        void paint (juce::Graphics&) override;
    };

    DropHighlight dropHighlight;
};
} // namespace t318::presets
