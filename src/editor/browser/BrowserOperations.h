#pragma once

#include "editor/browser/InlinePanels.h"
#include "editor/browser/MListBox.h"
#include "editor/browser/MListBoxModel.h"
#include "presets/OperationResult.h"
#include "presets/PresetManager.h"

#include <functional>

namespace t318::presets
{
/** The browser's side of the preset operations: runs them for its buttons, panels and Ctrl+S, and shows
    what each leaves for the user (a message box, a question or notice on an inline panel, a name panel),
    then brings tree, list and bar up to date through the browser's actions. */
class BrowserOperations
{
public:
    struct Actions
    {
        std::function<void (const juce::File&)> rebuildTree; /**< with this folder selected, if any */
        std::function<void()> showListSelection;
        std::function<void()> refreshPresetBar;
        std::function<void()> updateDeleteEnablement;
        std::function<void()> close; /**< closes the browser */
    };

    /** browser owns the message boxes and is laid out and repainted after each operation. */
    BrowserOperations (juce::Component& browser, PresetManager& presetManager, MListBoxModel& listModel, MListBox& presetList,
                       InlinePanels& inlinePanels, Actions browserActions);

    void newFolder();
    void save();
    void toggleSaveAs();
    void toggleRename();
    void askDelete();
    void overwriteNow();

    /** Shows what an operation left for the user and brings tree, list and bar up to date. */
    void handle (const OperationResult& result, WarningInlinePanel& panel);
    void showMessage (const OperationResult& result);

private:
    void wirePanels();
    void commitSaveAs (const juce::String& name);
    void commitRename (const juce::String& name);
    void readDiskAgain();

    juce::Component& browser;
    PresetManager& manager;
    MListBoxModel& model;
    MListBox& list;
    InlinePanels& panels;
    Actions actions;
};
} // namespace t318::presets
