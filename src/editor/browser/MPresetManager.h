/*
 * Declares the component that owns the whole preset browser: the manager, the two views with their
 * model, the bar, the buttons, the panels and the helpers that act on them. The helpers hold
 * references to their neighbours, so the order of the private members is part of the design, both
 * for building and for destruction. Control comes in through button clicks, key presses, drops and
 * a timer, and the accessors hand out the inner controls by reference, valid as long as this
 * object lives.
 */
#pragma once

#include "editor/browser/BrowserButtons.h"
#include "editor/browser/BrowserKeys.h"
#include "editor/browser/BrowserLayout.h"
#include "editor/browser/BrowserOperations.h"
#include "editor/browser/FolderDrops.h"
#include "editor/browser/FolderTreeNodes.h"
#include "editor/browser/InlinePanels.h"
#include "editor/browser/LookAndFeel_MTree.h"
#include "editor/browser/MListBox.h"
#include "editor/browser/MListBoxModel.h"
#include "editor/browser/MTreeView.h"
#include "editor/browser/MTreeViewItem.h"
#include "editor/browser/PresetBar.h"
#include "editor/browser/TreeEditorLAF.h"
#include "editor/looks/Artwork.h"
#include "editor/looks/ButtonLAF.h"
#include "presets/PresetManager.h"

namespace t318::presets
{
/** The preset bar (PresetBar) and, opened from it, the preset browser: folder tree, preset list, six
    buttons and the inline panels (InlinePanels), with what they take in drops (FolderDrops). A view over
    the PresetManager and the preset operations, which hold every file rule. */
class MPresetManager : public juce::Component,
                       public juce::DragAndDropContainer,
                       public juce::Button::Listener,
                       public juce::KeyListener,
                       public juce::MultiTimer
{
public:
    using WarningInlinePanel = presets::WarningInlinePanel;
    using SaveAsInlinePanel = presets::SaveAsInlinePanel;

    enum TimerId
    {
        // Passed to startTimer() and compared in timerCallback(), as MultiTimer tells its timers
        // apart by number.
        redDotTimer = 0
    };

    /** strips supplies the button images (the panel's artwork; synthetic strips in tests). */
    MPresetManager (PluginProcessor& processor, LAFs::ButtonLAF::StripProvider strips);
    // Uses the button strips of this object's own artwork.
    explicit MPresetManager (PluginProcessor& processor);
    ~MPresetManager() override;

    // The manager is owned here, so callers must not keep the reference longer than the browser.
    PresetManager& getPresetManager() noexcept { return manager; }

    /** Called after the browser loaded a preset into the processor, so the panel can follow its state. */
    std::function<void()> onPresetLoaded;

    // Also closes the inline panels, both when showing and when hiding.
    void setBrowserVisible (bool show);
    // No separate flag is kept: the close button is shown and hidden together with the tree and
    // the list.
    bool isBrowserOpen() const { return buttons.closeButton.isVisible(); }
    void rebuildTree (const juce::File& folderToSelect, bool = false);
    void refreshPresetBar();
    // Loads the row delta away from the selected one; 0 loads the selected row again.
    void stepPreset (int delta);

    MTreeView& getTree() noexcept { return tree; }
    MListBox& getList() noexcept { return list; }
    MListBoxModel& getModel() noexcept { return model; }
    juce::ToggleButton& getPresetNameButton() noexcept { return bar.presetNameButton; }
    juce::ToggleButton& getPreviousButton() noexcept { return bar.previousButton; }
    juce::ToggleButton& getNextButton() noexcept { return bar.nextButton; }
    juce::ToggleButton& getNewFolderButton() noexcept { return buttons.newFolderButton; }
    juce::ToggleButton& getSaveButton() noexcept { return buttons.saveButton; }
    juce::ToggleButton& getSaveAsButton() noexcept { return buttons.saveAsButton; }
    juce::ToggleButton& getRenameButton() noexcept { return buttons.renameButton; }
    juce::ToggleButton& getDeleteButton() noexcept { return buttons.deleteButton; }
    juce::ToggleButton& getCloseButton() noexcept { return buttons.closeButton; }
    WarningInlinePanel& getOverwritePanel() noexcept { return panels.overwrite; }
    WarningInlinePanel& getDeletePanel() noexcept { return panels.remove; }
    WarningInlinePanel& getRenameNoticePanel() noexcept { return panels.renameNotice; }
    SaveAsInlinePanel& getSaveAsPanel() noexcept { return panels.saveAs; }
    SaveAsInlinePanel& getRenamePanel() noexcept { return panels.rename; }

    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    void resized() override;
    bool keyPressed (const juce::KeyPress&) override;
    // Has to stay false: returning true would use up the key before the overload above sees it.
    bool keyPressed (const juce::KeyPress&, juce::Component*) override { return false; }
    void timerCallback (int timerID) override;
    void buttonClicked (juce::Button*) override;

private:
    // False when the manager could not load the file; the bar is left for the caller to refresh.
    bool loadPreset (const juce::File& file);
    void folderSelected (const juce::File& folder);
    void favouritesSelected();
    void afterListChanged();
    void updateDeleteEnablement();
    void showListSelection();
    void openAtCurrentPreset();
    void stepWithArrow (int delta);
    void afterDrop (const OperationResult& result, const juce::File& folder);

    PluginProcessor& processor;
    // Declared before strips, whose default provider reads from it.
    Artwork artwork;
    LAFs::ButtonLAF::StripProvider strips;
    // Must come before nodes, model, bar, drops and operations, which are given it when built.
    PresetManager manager;

    // Outlives the tree and the list, which are declared later and draw with it.
    LookAndFeel_MTree treeLook;
    TreeEditorLAF editorLook;
    MTreeView tree;
    // Declared after tree, so it is destroyed before it; the destructor detaches the root item
    // first.
    FolderTreeNodes nodes;
    // Comes before list, which takes the model's address when built.
    MListBoxModel model;
    MListBox list;
    BrowserKeys keys;

    PresetBar bar;
    FolderDrops drops;
    BrowserButtons buttons;

    InlinePanels panels;
    BrowserOperations operations;
    BrowserLayout layout;

    // Opacity of the veil from 0 to 1, set by setBrowserVisible() and read by paint().
    float veilAlpha = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MPresetManager)
};
} // namespace t318::presets
