#include "editor/browser/MPresetManager.h"

#include "presets/PresetLibrary.h"
#include "presets/PresetOperations.h"
#include "editor/browser/BrowserLook.h"
#include "processor/PluginProcessor.h"
#include "processor/PropertiesStore.h"

namespace t318::presets
{
namespace
{
constexpr float referenceWidth = 382.5f, referenceHeight = 281.0f;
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

void setRowSizes (juce::TreeViewItem* item, int rowHeight, float width, int indent, int depth)
{
    if (auto* node = dynamic_cast<MTreeViewItem*> (item))
    {
        node->rowHeight = rowHeight;
        node->itemWidth = (int) (0.2f * width + (float) (depth * indent));
    }
    for (int i = 0; i < item->getNumSubItems(); ++i)
        setRowSizes (item->getSubItem (i), rowHeight, width, indent, depth + 1);
}
} // namespace

MPresetManager::MPresetManager (PluginProcessor& p) : MPresetManager (p, nullptr) {}

MPresetManager::MPresetManager (PluginProcessor& p, LAFs::ButtonLAF::StripProvider s)
    : processor (p),
      strips (s != nullptr ? std::move (s) : LAFs::ButtonLAF::StripProvider ([this] (int type) { return artwork.buttonStrip (type); })),
      manager (p),
      favouritesPath (manager.getFavouritesPath()),
      model (manager),
      list (&model),
      overwritePanel (strips),
      deletePanel (strips),
      renameNoticePanel (strips),
      saveAsPanel (strips, editorLook),
      renamePanel (strips, editorLook)
{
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
    model.onRowDoubleClicked = [this] (const juce::File& file) {
        loadPreset (file);
        refreshPresetBar();
        setBrowserVisible (false);
    };
    model.onFavouritesNotSaved = [this] { showMessage (OperationResult::favouritesNotSaved()); };
    model.onFavouriteToggled = [this] (const juce::File&) {
        if (! model.isFavouritesView())
            return;
        list.repaint();
        rebuildTree ({});
        if (superRoot != nullptr && superRoot->getNumSubItems() > 0)
            superRoot->getSubItem (0)->setSelected (true, true);
    };

    addChildComponent (tree);
    addChildComponent (list);
    tree.setColour (juce::TreeView::backgroundColourId, listGround);
    tree.setColour (juce::TreeView::dragAndDropIndicatorColourId, browserLook::amber);
    list.setColour (juce::ListBox::backgroundColourId, listGround);
    colourScrollBars (tree.getViewport());
    colourScrollBars (list.getViewport());
    tree.onKeyPress = [this] (const juce::KeyPress& k) { return treeKey (k); };
    list.onKeyPress = [this] (const juce::KeyPress& k) { return listKey (k); };

    auto addButton = [this] (juce::ToggleButton& b, const juce::String& text, int type, int mode, bool visible) {
        looks.push_back (std::make_unique<LAFs::ButtonLAF> (type, mode, strips));
        b.setLookAndFeel (looks.back().get());
        b.setButtonText (text);
        b.addListener (this);
        if (visible)
            addAndMakeVisible (b);
        else
            addChildComponent (b);
    };
    addButton (previousButton, {}, 21, LAFs::ButtonLAF::momentary, true);
    addButton (presetNameButton, {}, LAFs::ButtonLAF::textButtonType, LAFs::ButtonLAF::latching, true);
    addButton (nextButton, {}, 22, LAFs::ButtonLAF::momentary, true);
    addButton (newFolderButton, "New Fldr", LAFs::ButtonLAF::textButtonType, LAFs::ButtonLAF::latching, false);
    addButton (saveButton, "Save", LAFs::ButtonLAF::textButtonType, LAFs::ButtonLAF::latching, false);
    addButton (saveAsButton, "Save as", LAFs::ButtonLAF::textButtonType, LAFs::ButtonLAF::latching, false);
    addButton (renameButton, "Rename", LAFs::ButtonLAF::textButtonType, LAFs::ButtonLAF::latching, false);
    addButton (deleteButton, "Delete", LAFs::ButtonLAF::textButtonType, LAFs::ButtonLAF::latching, false);
    addButton (closeButton, "Close", LAFs::ButtonLAF::textButtonType, LAFs::ButtonLAF::latching, false);
    for (auto* b : { &presetNameButton, &previousButton, &nextButton })
        b->setName (helpKeys::preset);

    for (auto* panel : { &overwritePanel, &deletePanel, &renameNoticePanel })
        addChildComponent (*panel);
    for (auto* panel : { &saveAsPanel, &renamePanel })
        addChildComponent (*panel);

    overwritePanel.onCancel = [this] {
        overwritePanel.setVisible (false);
        manager.cancelPendingOverwrite();
        resized();
    };
    deletePanel.onCancel = [this] {
        deletePanel.setVisible (false);
        resized();
    };
    renameNoticePanel.onConfirm = renameNoticePanel.onCancel = [this] {
        renameNoticePanel.setVisible (false);
        renamePanel.setVisible (false);
    };
    saveAsPanel.onCommit = [this] (const juce::String& name) { commitSaveAs (name); };
    saveAsPanel.onCancel = [this] {
        saveAsPanel.setVisible (false);
        manager.setFolderSavePending (false);
        repaint();
    };
    renamePanel.onCommit = [this] (const juce::String& name) { commitRename (name); };
    renamePanel.onCancel = [this] {
        renamePanel.setVisible (false);
        resized();
    };

    addKeyListener (this);
    setOpaque (false);
    setInterceptsMouseClicks (false, true);
    startTimer (redDotTimer, 500);

    setBrowserVisible (false);
    refreshPresetBar();
    updateDeleteEnablement();
}

MPresetManager::~MPresetManager()
{
    removeKeyListener (this);
    tree.setRootItem (nullptr);
    tree.setLookAndFeel (nullptr);
    list.setLookAndFeel (nullptr);
    for (auto* b : { &presetNameButton, &previousButton, &nextButton, &newFolderButton, &saveButton, &saveAsButton, &renameButton,
                     &deleteButton, &closeButton })
        b->setLookAndFeel (nullptr);
}

//==============================================================================
void MPresetManager::setBrowserVisible (bool show)
{
    for (juce::Component* c : { (juce::Component*) &tree, (juce::Component*) &list, (juce::Component*) &newFolderButton,
                                (juce::Component*) &saveButton, (juce::Component*) &saveAsButton, (juce::Component*) &renameButton,
                                (juce::Component*) &deleteButton, (juce::Component*) &closeButton })
        c->setVisible (show);
    for (juce::Component* panel :
         { (juce::Component*) &overwritePanel, (juce::Component*) &deletePanel, (juce::Component*) &renameNoticePanel,
           (juce::Component*) &saveAsPanel, (juce::Component*) &renamePanel })
        panel->setVisible (false);
    veilAlpha = show ? 0.7f : 0.0f;
    repaint();
    resized();
}

void MPresetManager::rebuildTree (const juce::File& folderToSelect, bool)
{
    tree.setRootItem (nullptr);
    superRoot = std::make_unique<SuperRootItem>();

    auto callback = [this] (const juce::File& f) { folderSelected (f); };
    // The favourites node has a callback of its own: it is told apart by what it is, never by its path,
    // so a user folder named "FAV" is a folder like any other.
    auto* favouritesNode = new FavoritesTreeItem (favouritesPath.getFullPathName(), [this] (const juce::File&) { favouritesSelected(); });
    auto* libraryRoot = new MTreeViewItem (manager.getPresetsFolder().getFullPathName(), callback, this);
    libraryRoot->isLibraryRoot = true;
    superRoot->addSubItem (favouritesNode, 0);
    superRoot->addSubItem (libraryRoot, 1);

    tree.setRootItem (superRoot.get());
    tree.setRootItemVisible (false);
    superRoot->setOpen (true);
    superRoot->setSelected (true, true);
    libraryRoot->setOpen (true);

    if (folderToSelect != juce::File())
    {
        if (auto* node = superRoot->findFolderNode (folderToSelect))
        {
            node->setOpen (true);
            node->setSelected (true, true);
            tree.scrollToKeepItemVisible (node);
        }
    }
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

void MPresetManager::afterListChanged()
{
    list.updateContent();
    list.deselectAllRows();
    newFolderButton.setEnabled (! model.isFavouritesView());
    updateDeleteEnablement();
    resized();
    repaint();
}

void MPresetManager::updateDeleteEnablement()
{
    deleteButton.setEnabled (list.getSelectedRow() >= 0 || (model.getFolder() != manager.getPresetsFolder() && ! model.isFavouritesView()));
}

void MPresetManager::showListSelection()
{
    list.updateContent();
    const auto row = manager.getSelectedRow();
    if (row >= 0)
        list.selectRow (row);
    else
        list.deselectAllRows();
    list.repaint();
}

void MPresetManager::refreshPresetBar()
{
    const auto name = manager.getCurrentPresetLeafName();
    if (name.isNotEmpty() && name != presetNameButton.getButtonText())
    {
        presetNameButton.setButtonText (name);
        presetNameButton.repaint();
    }
}

//==============================================================================
bool MPresetManager::loadPreset (const juce::File& file)
{
    if (! manager.loadPresetFile (file))
        return false;
    if (onPresetLoaded != nullptr)
        onPresetLoaded();
    return true;
}

void MPresetManager::stepPreset (int delta)
{
    const auto selected = list.getSelectedRow();
    const auto r = selected >= 0 ? selected + delta : delta - 1;
    if (r < 0 || r >= model.getNumRows())
        return;

    const auto file = model.getFile (r);
    if (! loadPreset (file))
        return;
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
    const bool inLibrary = current == root || current.isAChildOf (root);
    if (! isBrowserOpen() && current.exists() && inLibrary)
    {
        if (current.isDirectory())
        {
            rebuildTree (current);
        }
        else if (current.getParentDirectory().isDirectory())
        {
            rebuildTree (current.getParentDirectory());
            const auto row = model.indexOf (current);
            if (row >= 0)
            {
                list.selectRow (row);
                list.scrollToEnsureRowIsOnscreen (row);
            }
        }
    }

    setBrowserVisible (! isBrowserOpen());
    deletePanel.setVisible (false);
    renameNoticePanel.setVisible (false);
    updateDeleteEnablement();
    resized();
    if (list.isVisible())
        list.grabKeyboardFocus();
}

//==============================================================================
void MPresetManager::buttonClicked (juce::Button* b)
{
    const auto selected = manager.getSelectedRowFile(); // checked on disk by the operation itself
    const auto folder = model.getFolder();

    if (b == &previousButton)
        stepWithArrow (-1);
    else if (b == &nextButton)
        stepWithArrow (1);
    else if (b == &presetNameButton)
        openAtCurrentPreset();
    else if (b == &newFolderButton)
        handle (newFolder (manager, folder), overwritePanel);
    else if (b == &saveButton)
        handle (savePreset (manager, selected, folder), overwritePanel);
    else if (b == &saveAsButton)
    {
        manager.setFolderSavePending (false);
        if (saveAsPanel.isVisible())
        {
            saveAsPanel.setVisible (false);
            resized();
        }
        else
        {
            const auto name = manager.getCurrentPresetLeafName();
            saveAsPanel.open (name.isEmpty() ? juce::String ("New Preset") : name, manager.getCurrentDescription());
        }
    }
    else if (b == &renameButton)
        beginRename();
    else if (b == &deleteButton)
        handle (askDelete (manager, selected, folder), deletePanel);
    else if (b == &closeButton)
        setBrowserVisible (false);
}

void MPresetManager::beginRename()
{
    if (renamePanel.isVisible())
    {
        renamePanel.setVisible (false);
        resized();
        return;
    }
    const auto result = presets::beginRename (manager, manager.getSelectedRowFile(), model.getFolder());
    if (result.refreshBrowser)
        handle (result, renameNoticePanel);
    else if (result.kind == OperationResult::Kind::notice)
        renameNoticePanel.show (result.text, true);
    else if (result.kind == OperationResult::Kind::askName)
        renamePanel.open (result.text, result.description);
    resized();
}

void MPresetManager::commitSaveAs (const juce::String& name)
{
    const auto result = saveAs (manager, model.getFolder(), name, saveAsPanel.getDescription());
    if (result.kind != OperationResult::Kind::messageBox)
        saveAsPanel.setVisible (false);
    handle (result, overwritePanel);
}

void MPresetManager::commitRename (const juce::String& name)
{
    const auto preset = manager.getSelectedRowFile();
    const auto result = preset != juce::File() ? renamePreset (manager, preset, name, renamePanel.getDescription())
                                               : renameFolder (manager, model.getFolder(), name);
    renamePanel.setVisible (false);
    handle (result, renameNoticePanel);
}

void MPresetManager::overwriteNow()
{
    overwritePanel.setVisible (false);
    if (! manager.hasPendingOverwrite() && manager.getSelectedRowFile() == juce::File())
        return;
    handle (overwriteSelected (manager, manager.getSelectedRowFile()), overwritePanel);
}

/** Shows what an operation left for the user and brings tree, list and bar up to date. */
void MPresetManager::handle (const OperationResult& result, WarningInlinePanel& panel)
{
    using Kind = OperationResult::Kind;

    if (result.refreshBrowser)
        readDiskAgain();
    if (result.folderToSelect != juce::File())
        rebuildTree (result.folderToSelect);
    showListSelection();
    refreshPresetBar();
    updateDeleteEnablement();

    switch (result.kind)
    {
        case Kind::messageBox: showMessage (result); break;
        case Kind::confirm:
        {
            auto action = result.onConfirm;
            panel.onConfirm = [this, action, &panel] {
                // Copied out first: handling the result may give the panel a new onConfirm, ending this one.
                auto* self = this;
                auto* target = &panel;
                const auto run = action;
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
            if (result.startRename)
                renamePanel.open (result.text, result.description);
            else
                saveAsPanel.open (result.text, result.description);
            break;
        case Kind::none: break;
    }

    if (result.closeBrowser)
        setBrowserVisible (false);
    resized();
    repaint();
}

void MPresetManager::readDiskAgain()
{
    // What the list or tree showed has changed on disk: the list's folder (or its nearest parent that is
    // still there) and the tree are read again, and nothing stays selected.
    if (model.isFavouritesView())
    {
        manager.showFavourites();
        list.updateContent();
        list.deselectAllRows();
        return;
    }
    rebuildTree (manager.nearestExistingListFolder());
    list.deselectAllRows();
    manager.clearSelection();
}

void MPresetManager::showMessage (const OperationResult& result)
{
    juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, result.title, result.text, {}, this);
}

//==============================================================================
bool MPresetManager::canDropOnFolder (const juce::var& description, const juce::File& folder, bool copy)
{
    juce::ignoreUnused (copy); // a folder is never dropped into its own subtree, moved or copied
    const auto kind = description.getProperty ("kind", {}).toString();
    if (kind == "files")
    {
        juce::StringArray paths;
        if (const auto* array = description.getProperty ("paths", {}).getArray())
            for (const auto& p : *array)
                paths.add (p.toString());
        return ! paths.isEmpty() && folder.isDirectory() && canDropPresets (paths, folder, manager.getPresetsFolder());
    }
    if (kind == "dir")
        return canDropFolder (juce::File (description.getProperty ("path", {}).toString()), folder, manager.getPresetsFolder());
    return false;
}

void MPresetManager::dropOnFolder (const juce::var& description, const juce::File& folder, bool copy)
{
    OperationResult result;
    if (description.getProperty ("kind", {}).toString() == "files")
    {
        juce::StringArray paths;
        if (const auto* array = description.getProperty ("paths", {}).getArray())
            for (const auto& p : *array)
                paths.add (p.toString());
        result = dropPresets (manager, paths, folder, copy);
    }
    else
    {
        result = dropFolder (manager, juce::File (description.getProperty ("path", {}).toString()), folder, copy);
    }
    afterDrop (result, folder);
}

void MPresetManager::afterDrop (const OperationResult& result, const juce::File& folder)
{
    // The list shows the folder dropped on at once; the drop runs inside the tree's own drag handling,
    // so its nodes are rebuilt afterwards.
    if (folder.isDirectory())
        folderSelected (folder);
    if (result.kind == OperationResult::Kind::messageBox)
        showMessage (result);
    tree.refreshEntireTreeAsyncSelect (folder);
}

bool MPresetManager::canImportInto (const juce::StringArray& files, const juce::File& folder)
{
    return folder.isDirectory() && canImportFiles (files, folder, manager.getPresetsFolder());
}

void MPresetManager::importInto (const juce::StringArray& files, const juce::File& folder)
{
    afterDrop (importFiles (manager, files, folder), folder);
}

//==============================================================================
bool MPresetManager::keyPressed (const juce::KeyPress& key)
{
    const auto code = key.getKeyCode();
    if (key.getModifiers().isCommandDown() && (code == 's' || code == 'S'))
    {
        overwriteNow();
        return true;
    }
    return false;
}

bool MPresetManager::listKey (const juce::KeyPress& key)
{
    const auto code = key.getKeyCode();
    const auto rows = model.getNumRows();
    const auto selected = list.getSelectedRow();

    if (code == juce::KeyPress::returnKey)
    {
        setBrowserVisible (false);
        repaint();
    }
    else if (code == juce::KeyPress::leftKey)
    {
        tree.grabKeyboardFocus();
        list.deselectAllRows();
        if (model.isFavouritesView())
            deleteButton.setEnabled (false);
    }
    else if ((code == juce::KeyPress::upKey || code == juce::KeyPress::downKey) && rows > 0)
    {
        const auto target = code == juce::KeyPress::upKey ? juce::jmax (0, selected - 1)
                                                          : juce::jmin (juce::jmax (0, selected + 1), rows - 1);
        // At either end the selection stays: reloading it would throw away the user's unsaved edits.
        if (target == selected)
            return true;
        list.selectRow (target);
        if (model.isFavouritesView())
            loadPreset (model.getFile (target));
        else
            stepPreset (0);
        refreshPresetBar();
        updateDeleteEnablement();
    }
    return true;
}

bool MPresetManager::treeKey (const juce::KeyPress& key)
{
    if (tree.getRootItem() == nullptr)
        return true;
    const auto mods = key.getModifiers();
    if (mods.isShiftDown() || mods.isCtrlDown() || mods.isAltDown() || mods.isCommandDown())
        return true;

    const auto code = key.getKeyCode();
    auto* selectedItem = tree.getSelectedItem (0);

    auto moveSelection = [this, selectedItem] (int delta) {
        const auto rows = tree.getNumRowsInTree();
        auto row = selectedItem != nullptr ? selectedItem->getRowNumberInTree() : -1;
        for (int step = 0; step < rows; ++step)
        {
            row = juce::jlimit (0, rows - 1, row + (delta > 0 ? 1 : -1));
            if (auto* item = tree.getItemOnRow (row); item != nullptr && item->canBeSelected())
            {
                if (std::abs (delta) <= 1 || step + 1 >= std::abs (delta) || row == 0 || row == rows - 1)
                {
                    item->setSelected (true, true);
                    tree.scrollToKeepItemVisible (item);
                    return;
                }
            }
        }
    };

    if (code == juce::KeyPress::returnKey)
    {
        if (selectedItem != nullptr && selectedItem->mightContainSubItems())
            selectedItem->setOpen (! selectedItem->isOpen());
    }
    else if (code == juce::KeyPress::upKey)
        moveSelection (-1);
    else if (code == juce::KeyPress::downKey)
        moveSelection (1);
    else if (code == juce::KeyPress::homeKey)
        moveSelection (-tree.getNumRowsInTree());
    else if (code == juce::KeyPress::endKey)
        moveSelection (tree.getNumRowsInTree());
    else if (code == juce::KeyPress::pageUpKey || code == juce::KeyPress::pageDownKey)
    {
        const auto rowHeight = juce::jmax (1, selectedItem != nullptr ? selectedItem->getItemHeight() : 20);
        const auto page = juce::jmax (1, tree.getViewport()->getViewHeight() / rowHeight);
        moveSelection (code == juce::KeyPress::pageUpKey ? -page : page);
    }
    else if (code == juce::KeyPress::rightKey)
    {
        if (model.getNumRows() > 0)
        {
            const auto last = list.getLastRowSelected();
            const auto row = last > 0 && list.isRowSelected (last) ? last : 0;
            list.selectRow (row);
            if (model.isFavouritesView())
            {
                loadPreset (model.getFile (row));
                deleteButton.setEnabled (true);
            }
            else
            {
                stepPreset (0);
            }
            refreshPresetBar();
        }
        list.grabKeyboardFocus();
    }
    return true;
}

//==============================================================================
void MPresetManager::resized()
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    const auto sx = w / referenceWidth, sy = h / referenceHeight;
    auto bar = [sx, sy] (float x, float width) { return juce::Rectangle<float> (x * sx, 0.0f, width * sx, 19.0f * sy).toNearestInt(); };
    previousButton.setBounds (bar (70.0f, 15.0f));
    presetNameButton.setBounds (bar (86.0f, 210.0f));
    nextButton.setBounds (bar (296.5f, 15.0f));
    const auto H = (float) presetBarHeight();

    const auto panelArea = juce::Rectangle<float> (0.1f * w, 0.3f * h, 0.8f * w, 0.4f * h).toNearestInt();
    for (juce::Component* panel :
         { (juce::Component*) &overwritePanel, (juce::Component*) &deletePanel, (juce::Component*) &renameNoticePanel,
           (juce::Component*) &saveAsPanel, (juce::Component*) &renamePanel })
        panel->setBounds (panelArea);

    tree.setBounds (juce::Rectangle<float> (0.0f, H, 0.4f * w, h - 2.5f * H).toNearestInt());
    list.setBounds (juce::Rectangle<float> (0.4f * w, H, 0.6f * w, h - 2.5f * H).toNearestInt());

    const auto indent = (int) (0.03f * w);
    if (indent != lastIndent)
    {
        lastIndent = indent;
        tree.setIndentSize (indent);
    }
    if (superRoot != nullptr)
    {
        setRowSizes (superRoot.get(), (int) (0.075f * h), w, indent < 0 ? 8 : indent, 0);
        superRoot->treeHasChanged();
    }

    const auto rowHeight = juce::jmax (1, (int) (0.075f * h));
    const auto barThickness = juce::jmax (6, (int) (0.022f * w));
    tree.getViewport()->setScrollBarThickness (barThickness);
    list.getViewport()->setScrollBarThickness (barThickness);
    list.setRowHeight (rowHeight);
    list.getViewport()->setSingleStepSizes (20, rowHeight);
    list.updateContent();

    int i = 0;
    for (auto* b : { &newFolderButton, &saveButton, &saveAsButton, &renameButton, &deleteButton, &closeButton })
    {
        b->setBounds (juce::Rectangle<float> ((float) i * w / 6.0f, h - 1.3f * H, w / 6.0f, H).toNearestInt());
        ++i;
    }
}

void MPresetManager::paint (juce::Graphics& g)
{
    const auto alpha = (juce::uint8) juce::jlimit (0, 255, juce::roundToInt (255.0f * veilAlpha));
    g.setColour (juce::Colours::black.withAlpha (alpha));
    g.fillRect (0, (int) (0.1f * (float) getHeight()), getWidth(), getHeight());
}

void MPresetManager::paintOverChildren (juce::Graphics& g)
{
    const auto H = presetBarHeight();
    if (isBrowserOpen())
    {
        g.setColour (juce::Colours::lightgrey.withAlpha ((juce::uint8) 0xb2));
        g.drawRect (0, H, getWidth(), getHeight(), 1);
    }
    if (processor.isRedDotShown())
    {
        const auto d = (float) H / 2.5f;
        g.setColour (juce::Colour (0xffff0000));
        g.fillEllipse ((float) presetNameButton.getX(), (float) presetNameButton.getY(), d, d);
    }
}

void MPresetManager::timerCallback (int timerID)
{
    if (timerID == redDotTimer)
    {
        // Said once, by the first browser that runs after a store was set aside.
        if (StoreNotices::anyPending())
            for (const auto& notice : StoreNotices::take())
                juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, notice.title, notice.text, {}, this);

        // The dot changes only with the processor's flag or the name display's place: an unchanged dot
        // costs no repaint. A change repaints the name display with it, so that the plate looks the same
        // pixel for pixel as after any other repaint of it (JUCE's gradients differ by a level or so at the
        // edges of a smaller repaint).
        const RedDot now { processor.isRedDotShown(), redDotArea() };
        if (redDotPainted == now)
            return;
        auto changed = now.area.getUnion (presetNameButton.getBounds());
        if (redDotPainted.has_value())
            changed = changed.getUnion (redDotPainted->area);
        repaint (changed);
        redDotPainted = now;
    }
}

juce::Rectangle<int> MPresetManager::redDotArea() const
{
    // The whole of the ellipse paintOverChildren draws, its soft edge included: a pixel left out would keep
    // a trace of a dot that has gone.
    const auto d = (float) presetBarHeight() / 2.5f;
    return juce::Rectangle<float> ((float) presetNameButton.getX(), (float) presetNameButton.getY(), d, d)
        .getSmallestIntegerContainer()
        .getIntersection (getLocalBounds());
}
} // namespace t318::presets
