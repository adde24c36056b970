#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace t318::presets
{
/** The browser's folder tree: juce::TreeView's rows, selection, openness and drag highlights, with its own
    look and with every key press handed to the browser, which does the navigation. */
class MTreeView : public juce::TreeView
{
public:
    using LookAndFeelMethods = juce::TreeView::LookAndFeelMethods;

    MTreeView();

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
};
} // namespace t318::presets
