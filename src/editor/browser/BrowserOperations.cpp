/*
 * Runs the preset operations and turns each result into what the user sees. Most results pass
 * through handle, which first brings tree, list and bar up to date and then shows a message,
 * question, notice or name panel. Confirming a question runs the action it carries and feeds that
 * result back into handle, so one operation can ask several questions in turn.
 */
#include "editor/browser/BrowserOperations.h"

#include "presets/PresetOperations.h"

namespace t318::presets
{
BrowserOperations::BrowserOperations (juce::Component& owner, PresetManager& presetManager, MListBoxModel& listModel, MListBox& presetList,
                                      InlinePanels& inlinePanels, Actions browserActions)
    : browser (owner),
      manager (presetManager),
      model (listModel),
      list (presetList),
      panels (inlinePanels),
      actions (std::move (browserActions))
{
    wirePanels();
}

// The callbacks capture this, so this object must stay at its address for as long as the panels
// can call them. The confirm callbacks of overwrite and remove are not set here: handle sets one
// for each question or notice, while the cancel callbacks set here stay in force.
void BrowserOperations::wirePanels()
{
    panels.overwrite.onCancel = [this] {
        panels.overwrite.setVisible (false);
        // Cancelling also drops the overwrite the manager holds, so overwriteNow can't pick it up
        // later.
        manager.cancelPendingOverwrite();
        browser.resized();
    };
    panels.remove.onCancel = [this] {
        panels.remove.setVisible (false);
        browser.resized();
    };
    panels.renameNotice.onConfirm = panels.renameNotice.onCancel = [this] {
        panels.renameNotice.setVisible (false);
        panels.rename.setVisible (false);
    };
    panels.saveAs.onCommit = [this] (const juce::String& name) { commitSaveAs (name); };
    panels.saveAs.onCancel = [this] {
        panels.saveAs.setVisible (false);
        manager.setFolderSavePending (false);
        browser.repaint();
    };
    panels.rename.onCommit = [this] (const juce::String& name) { commitRename (name); };
    panels.rename.onCancel = [this] {
        panels.rename.setVisible (false);
        browser.resized();
    };
}

//==============================================================================
// The selected preset is checked on disk by each operation itself.
void BrowserOperations::newFolder() { handle (presets::newFolder (manager, model.getFolder()), panels.overwrite); }

void BrowserOperations::save() { handle (savePreset (manager, manager.getSelectedRowFile(), model.getFolder()), panels.overwrite); }

void BrowserOperations::askDelete()
{
    handle (presets::askDelete (manager, manager.getSelectedRowFile(), model.getFolder()), panels.remove);
}

// The pending folder save is cleared whichever way the panel toggles, so it can't carry over into
// the next name entered.
void BrowserOperations::toggleSaveAs()
{
    manager.setFolderSavePending (false);
    if (panels.saveAs.isVisible())
    {
        panels.saveAs.setVisible (false);
        browser.resized();
    }
    else
    {
        const auto name = manager.getCurrentPresetLeafName();
        panels.saveAs.open (name.isEmpty() ? juce::String ("New Preset") : name, manager.getCurrentDescription());
    }
}

void BrowserOperations::toggleRename()
{
    if (panels.rename.isVisible())
    {
        panels.rename.setVisible (false);
        browser.resized();
        return;
    }
    // Only a result that asks for a refresh goes through handle. The others just open a panel
    // here, without handle's updates of list, bar and delete button.
    const auto result = beginRename (manager, manager.getSelectedRowFile(), model.getFolder());
    if (result.refreshBrowser)
        handle (result, panels.renameNotice);
    else if (result.kind == OperationResult::Kind::notice)
        panels.renameNotice.show (result.text, true);
    else if (result.kind == OperationResult::Kind::askName)
        panels.rename.open (result.text, result.description);
    browser.resized();
}

void BrowserOperations::commitSaveAs (const juce::String& name)
{
    const auto result = saveAs (manager, model.getFolder(), name, panels.saveAs.getDescription());
    // A message box leaves the name panel open beneath it, so the user can try another name.
    // commitRename, by contrast, closes its panel whatever the result.
    if (result.kind != OperationResult::Kind::messageBox)
        panels.saveAs.setVisible (false);
    handle (result, panels.overwrite);
}

void BrowserOperations::commitRename (const juce::String& name)
{
    // An empty file means no preset is selected, and the new name then goes to the list's folder.
    // The description is used for a preset only.
    const auto preset = manager.getSelectedRowFile();
    const auto result = preset != juce::File() ? renamePreset (manager, preset, name, panels.rename.getDescription())
                                               : renameFolder (manager, model.getFolder(), name);
    panels.rename.setVisible (false);
    handle (result, panels.renameNotice);
}

void BrowserOperations::overwriteNow()
{
    panels.overwrite.setVisible (false);
    // With neither a pending overwrite nor a selected preset there is nothing to write, so the
    // panel is only hidden.
    if (! manager.hasPendingOverwrite() && manager.getSelectedRowFile() == juce::File())
        return;
    handle (overwriteSelected (manager, manager.getSelectedRowFile()), panels.overwrite);
}

//==============================================================================
void BrowserOperations::handle (const OperationResult& result, WarningInlinePanel& panel)
{
    using Kind = OperationResult::Kind;

    // Reading the disk comes before selecting the folder: outside the favourites it rebuilds the
    // tree on the list's folder, which would otherwise replace the selection asked for.
    if (result.refreshBrowser)
        readDiskAgain();
    if (result.folderToSelect != juce::File())
        actions.rebuildTree (result.folderToSelect);
    actions.showListSelection();
    actions.refreshPresetBar();
    actions.updateDeleteEnablement();

    switch (result.kind)
    {
        case Kind::messageBox: showMessage (result); break;
        case Kind::confirm:
        {
            // The user answers after handle has returned, when result may be gone, so the panel's
            // callback keeps its own copy of the action.
            auto action = result.onConfirm;
            panel.onConfirm = [this, action, &panel] {
                // Copied out first: handling the result may give the panel a new onConfirm, ending this one.
                auto* self = this;
                auto* target = &panel;
                const auto run = action;
                // Hidden before the action runs: a follow-up question may show this same panel
                // again, and hiding it afterwards would take that question away.
                target->setVisible (false);
                self->handle (run != nullptr ? run() : OperationResult(), *target);
            };
            panel.show (result.text, false);
            break;
        }
        case Kind::notice:
            panel.onConfirm = [&panel] { panel.setVisible (false); };
            panel.show (result.text, true);
            break;
        case Kind::askName:
            // Both name panels take a suggested name and description; startRename decides which of
            // them opens.
            if (result.startRename)
                panels.rename.open (result.text, result.description);
            else
                panels.saveAs.open (result.text, result.description);
            break;
        case Kind::none: break;
    }

    if (result.closeBrowser)
        actions.close();
    browser.resized();
    browser.repaint();
}

void BrowserOperations::readDiskAgain()
{
    // What the list or tree showed has changed on disk: the list's folder (or its nearest parent that is
    // still there) and the tree are read again, and nothing stays selected.
    if (model.isFavouritesView())
    {
        // The favourites are no folder in the library tree, so only the list is read again and the
        // tree keeps its nodes.
        manager.showFavourites();
        list.updateContent();
        list.deselectAllRows();
        return;
    }
    // The rebuild selects a folder, which can refill the list, so the selection is cleared after
    // it.
    actions.rebuildTree (manager.nearestExistingListFolder());
    list.deselectAllRows();
    manager.clearSelection();
}

void BrowserOperations::showMessage (const OperationResult& result)
{
    // Returns at once, so handle goes on to lay out and repaint the browser while the box is still
    // open.
    juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, result.title, result.text, {}, &browser);
}
} // namespace t318::presets
