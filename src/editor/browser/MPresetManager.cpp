/*
 * Connects the preset bar, folder tree, preset list and inline panels to one PresetManager, mostly
 * through lambdas handed over in the constructor. Selecting a folder or the favourites changes the
 * model's rows, after which the list, the buttons and the layout are brought up to date; choosing
 * a row loads its preset into the processor. File operations are handed to BrowserOperations and
 * drops to FolderDrops, which report back through callbacks. A timer keeps the bar's dot current
 * and shows pending store notices.
 */
#include "editor/browser/MPresetManager.h"

#include "editor/browser/BrowserLook.h"
#include "presets/PresetLibrary.h"
#include "processor/PluginProcessor.h"
#include "processor/PropertiesStore.h"

namespace t318::presets
{
namespace
{
const juce::Colour listGround = juce::Colours::black.withAlpha ((juce::uint8) 0xe6);
const juce::Colour thumb = juce::Colour (0xff808080).withAlpha ((juce::uint8) 0xe6);

void colourScrollBars (juce::Viewport* viewport)
{
    if (viewport == nullptr)
        return;
    viewport->setColour (juce::ScrollBar::thumbColourId, thumb);
    viewport->getVerticalScrollBar().setColour (juce::ScrollBar::thumbColourId, thumb);
    viewport->getHorizontalScrollBar().setColour (juce::ScrollBar::thumbColourId, thumb);
}
} // namespace

// The null provider makes the other constructor fall back to the strips of its own artwork.
MPresetManager::MPresetManager (PluginProcessor& p) : MPresetManager (p, nullptr) {}

// Members are built in the order the header declares them, not the order written here. nodes
// receives drops, and several lambdas reach buttons, bar or operations, before those exist, so
// none of them may be used until the members are all built.
MPresetManager::MPresetManager (PluginProcessor& p, LAFs::ButtonLAF::StripProvider s)
    : processor (p),
      strips (s != nullptr ? std::move (s) : LAFs::ButtonLAF::StripProvider ([this] (int type) { return artwork.buttonStrip (type); })),
      manager (p),
      nodes (
          tree, manager, drops, [this] (const juce::File& folder) { folderSelected (folder); }, [this] { favouritesSelected(); }),
      model (manager),
      list (&model),
      keys (tree, list, model,
            { [this] (const juce::File& file) { return loadPreset (file); }, [this] { stepPreset (0); },
              [this] {
                  setBrowserVisible (false);
                  repaint();
              },
              [this] { refreshPresetBar(); }, [this] { updateDeleteEnablement(); },
              [this] (bool enabled) { buttons.deleteButton.setEnabled (enabled); } }),
      bar (p, manager),
      drops (manager, [this] (const OperationResult& result, const juce::File& folder) { afterDrop (result, folder); }),
      panels (strips, editorLook),
      operations (*this, manager, model, list, panels,
                  { [this] (const juce::File& folder) { rebuildTree (folder); }, [this] { showListSelection(); },
                    [this] { refreshPresetBar(); }, [this] { updateDeleteEnablement(); }, [this] { setBrowserVisible (false); } }),
      layout (bar, panels, tree, list, buttons.row())
{
    // The model is built before the list, so the pointer can only be set now; until then
    // listBoxItemClicked() does nothing.
    model.listBox = &list;
    tree.setLookAndFeel (&treeLook);
    list.setLookAndFeel (&treeLook); // its scroll bar
    // A node is drawn no wider than its item width and juce::TreeView adds room right of the widest: a
    // sideways scroll bar would always show and reveal nothing.
    tree.getViewport()->setScrollBarsShown (true, false);
    rebuildTree ({});
    model.setFolder (manager.getPresetsFolder());

    model.onRowClicked = [this] (const juce::File& file) {
        loadPreset (file);
        refreshPresetBar();
        updateDeleteEnablement();
    };
    // Unlike a single click, this also closes the browser once the preset is loaded.
    model.onRowDoubleClicked = [this] (const juce::File& file) {
        loadPreset (file);
        refreshPresetBar();
        setBrowserVisible (false);
    };
    model.onFavouritesNotSaved = [this] { operations.showMessage (OperationResult::favouritesNotSaved()); };
    model.onFavouriteToggled = [this] (const juce::File&) {
        // In a folder's view the star was already repainted by the model, and nothing else depends
        // on it.
        if (! model.isFavouritesView())
            return;
        list.repaint();
        rebuildTree ({});
        // The rebuild replaces the nodes, so the first one is selected again to stay with the
        // favourites; the library root comes after it.
        if (auto* root = nodes.getRoot(); root != nullptr && root->getNumSubItems() > 0)
            root->getSubItem (0)->setSelected (true, true);
    };

    // Both are added hidden; setBrowserVisible() decides when they show.
    addChildComponent (tree);
    addChildComponent (list);
    tree.setColour (juce::TreeView::backgroundColourId, listGround);
    tree.setColour (juce::TreeView::dragAndDropIndicatorColourId, browserLook::amber);
    list.setColour (juce::ListBox::backgroundColourId, listGround);
    colourScrollBars (tree.getViewport());
    colourScrollBars (list.getViewport());
    tree.onKeyPress = [this] (const juce::KeyPress& k) { return keys.treeKey (k); };
    list.onKeyPress = [this] (const juce::KeyPress& k) { return keys.listKey (k); };

    buttons.addTo (*this, *this, bar, strips);
    for (auto* b : { &bar.presetNameButton, &bar.previousButton, &bar.nextButton })
        b->setName (helpKeys::preset);

    panels.addTo (*this);

    // The listener overload returns false, so each key goes on to keyPressed (key) of this
    // component.
    addKeyListener (this);
    setOpaque (false);
    // Clicks on the empty area pass through to what lies behind, while the child components still
    // get theirs.
    setInterceptsMouseClicks (false, true);
    startTimer (redDotTimer, 500);

    // Comes after the children are added, since it hides them, closes the panels and lays
    // everything out.
    setBrowserVisible (false);
    refreshPresetBar();
    updateDeleteEnablement();
}

MPresetManager::~MPresetManager()
{
    removeKeyListener (this);
    // nodes is declared after tree and so destroyed first; without this the tree would still point
    // at a deleted root item.
    tree.setRootItem (nullptr);
    // Components must let go of a look before it is destroyed, or JUCE asserts.
    tree.setLookAndFeel (nullptr);
    list.setLookAndFeel (nullptr);
    for (auto* b : { &bar.presetNameButton, &bar.previousButton, &bar.nextButton })
        b->setLookAndFeel (nullptr);
    for (auto* b : buttons.row())
        b->setLookAndFeel (nullptr);
}

//==============================================================================
void MPresetManager::setBrowserVisible (bool show)
{
    tree.setVisible (show);
    list.setVisible (show);
    // The row includes the close button, whose visibility is what isBrowserOpen() reads.
    for (auto* b : buttons.row())
        b->setVisible (show);
    panels.hideAll();
    // paint() turns this into a black veil of about 70 percent, or none.
    veilAlpha = show ? 0.7f : 0.0f;
    repaint();
    resized();
}

void MPresetManager::rebuildTree (const juce::File& folderToSelect, bool)
{
    nodes.rebuild (folderToSelect);
    // The layout is given the root node, which the rebuild may have replaced.
    resized();
}

void MPresetManager::favouritesSelected()
{
    model.setFavouritesView (true);
    afterListChanged();
}

void MPresetManager::folderSelected (const juce::File& folder)
{
    model.setFolder (folder);
    afterListChanged();
}

// Shared end of both view changes. The content is updated first, then deselected, which also
// clears the manager's selection; the delete button is judged last because it depends on the
// selected row.
void MPresetManager::afterListChanged()
{
    list.updateContent();
    list.deselectAllRows();
    buttons.newFolderButton.setEnabled (! model.isFavouritesView());
    updateDeleteEnablement();
    resized();
    repaint();
}

void MPresetManager::updateDeleteEnablement()
{
    // A selected row can always be deleted. Without one, delete applies to the listed folder, so
    // it is off at the library's root and in the favourites view but on in a subfolder.
    buttons.deleteButton.setEnabled (list.getSelectedRow() >= 0
                                     || (model.getFolder() != manager.getPresetsFolder() && ! model.isFavouritesView()));
}

void MPresetManager::showListSelection()
{
    // Goes from the manager to the list, the reverse of selectedRowsChanged(). The rows have to be
    // current before one is selected by index.
    list.updateContent();
    const auto row = manager.getSelectedRow();
    if (row >= 0)
        list.selectRow (row);
    else
        list.deselectAllRows();
    list.repaint();
}

void MPresetManager::refreshPresetBar() { bar.refresh(); }

//==============================================================================
bool MPresetManager::loadPreset (const juce::File& file)
{
    // On failure onPresetLoaded is not called and the caller gets false.
    if (! manager.loadPresetFile (file))
        return false;
    if (onPresetLoaded != nullptr)
        onPresetLoaded();
    return true;
}

void MPresetManager::stepPreset (int delta)
{
    const auto selected = list.getSelectedRow();
    // With row 3 selected, +1 gives 4 and 0 loads row 3 again. With none selected, +1 gives 0, the
    // first row, while 0 and -1 give -1 and -2 and stop below. There is no wrapping at either end.
    const auto r = selected >= 0 ? selected + delta : delta - 1;
    if (r < 0 || r >= model.getNumRows())
        return;

    const auto file = model.getFile (r);
    if (! loadPreset (file))
        return;
    // Listing the folder again also leaves the favourites view, so the old index may no longer fit
    // and the file is looked up by its path.
    model.setFolder (manager.getListFolder());
    list.updateContent();
    const auto row = model.indexOf (file);
    if (row >= 0)
        list.selectRow (row);
    refreshPresetBar();
    repaint();
}

void MPresetManager::stepWithArrow (int delta)
{
    // The bar's arrows step from the loaded preset, not from whatever the browser happens to show,
    // so its folder is listed and its row selected first.
    const auto current = juce::File (manager.getCurrentPresetFile());
    rebuildTree (current.getParentDirectory());
    model.setFolder (current.getParentDirectory());
    list.updateContent();
    const auto row = model.indexOf (current);
    if (row >= 0)
        list.selectRow (row);
    else
        list.deselectAllRows();
    stepPreset (delta);
    resized();
}

void MPresetManager::openAtCurrentPreset()
{
    const auto current = manager.getCurrentPresetFile();
    refreshPresetBar();

    const auto& root = manager.getPresetsFolder();
    // isAChildOf() is false for the folder itself, hence the separate comparison with the root.
    const bool inLibrary = current == root || current.isAChildOf (root);
    // The tree is moved only when the browser is about to open; a click that closes it, or a
    // preset outside the library, leaves the tree as it was.
    if (! isBrowserOpen() && current.exists() && inLibrary)
    {
        if (current.isDirectory())
        {
            rebuildTree (current);
        }
        else if (current.getParentDirectory().isDirectory())
        {
            rebuildTree (current.getParentDirectory());
            // Found only if the list already holds that folder's rows; with -1 the selection is
            // left alone.
            const auto row = model.indexOf (current);
            if (row >= 0)
            {
                list.selectRow (row);
                list.scrollToEnsureRowIsOnscreen (row);
            }
        }
    }

    setBrowserVisible (! isBrowserOpen());
    panels.remove.setVisible (false);
    panels.renameNotice.setVisible (false);
    updateDeleteEnablement();
    resized();
    // Only after opening: with the focus on the list, key presses reach BrowserKeys at once.
    if (list.isVisible())
        list.grabKeyboardFocus();
}

//==============================================================================
void MPresetManager::buttonClicked (juce::Button* b)
{
    if (b == &bar.previousButton)
        stepWithArrow (-1);
    else if (b == &bar.nextButton)
        stepWithArrow (1);
    else if (b == &bar.presetNameButton)
        openAtCurrentPreset();
    else if (b == &buttons.newFolderButton)
        operations.newFolder();
    else if (b == &buttons.saveButton)
        operations.save();
    else if (b == &buttons.saveAsButton)
        operations.toggleSaveAs();
    else if (b == &buttons.renameButton)
        operations.toggleRename();
    else if (b == &buttons.deleteButton)
        operations.askDelete();
    else if (b == &buttons.closeButton)
        setBrowserVisible (false);
}

//==============================================================================
void MPresetManager::afterDrop (const OperationResult& result, const juce::File& folder)
{
    // The list shows the folder dropped on at once; the drop runs inside the tree's own drag handling,
    // so its nodes are rebuilt afterwards.
    if (folder.isDirectory())
        folderSelected (folder);
    // Results of other kinds show nothing here, but the tree refresh is queued for each result.
    if (result.kind == OperationResult::Kind::messageBox)
        operations.showMessage (result);
    tree.refreshEntireTreeAsyncSelect (folder);
}

//==============================================================================
bool MPresetManager::keyPressed (const juce::KeyPress& key)
{
    // Command on macOS, Ctrl elsewhere, with S in either case. The tree and the list report each
    // key as used, so keys pressed there go through BrowserKeys instead of arriving here.
    const auto code = key.getKeyCode();
    if (key.getModifiers().isCommandDown() && (code == 's' || code == 'S'))
    {
        operations.overwriteNow();
        return true;
    }
    return false;
}

//==============================================================================
void MPresetManager::resized() { layout.layOut (getLocalBounds(), nodes.getRoot()); }

void MPresetManager::paint (juce::Graphics& g)
{
    const auto alpha = (juce::uint8) juce::jlimit (0, 255, juce::roundToInt (255.0f * veilAlpha));
    g.setColour (juce::Colours::black.withAlpha (alpha));
    // At a height of 600 the veil starts at 60, leaving the top tenth clear; what reaches past the
    // bottom is clipped.
    g.fillRect (0, (int) (0.1f * (float) getHeight()), getWidth(), getHeight());
}

void MPresetManager::paintOverChildren (juce::Graphics& g)
{
    const auto H = bar.getHeight();
    if (isBrowserOpen())
    {
        g.setColour (juce::Colours::lightgrey.withAlpha ((juce::uint8) 0xb2));
        // Starts below the bar and keeps the full height, so the bottom line falls outside and is
        // clipped.
        g.drawRect (0, H, getWidth(), getHeight(), 1);
    }
    // Painted last and whether or not the browser is open, so it lies above the buttons.
    bar.paintDot (g);
}

void MPresetManager::timerCallback (int timerID)
{
    if (timerID == redDotTimer)
    {
        // Said once, by the first browser that runs after a store was set aside.
        if (StoreNotices::anyPending())
            for (const auto& notice : StoreNotices::take())
                juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, notice.title, notice.text, {}, this);

        // A value comes back only when the dot changed, and then just its area is repainted.
        if (const auto changed = bar.takeDotChange (getLocalBounds()))
            repaint (*changed);
    }
}

} // namespace t318::presets
