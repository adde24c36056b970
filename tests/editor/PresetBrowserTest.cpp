// The preset bar and browser on a real X server, driven by real mouse and key events through the window's
// peer (drags with the X server's own pointer), against a real preset library in the test's temporary HOME;
// each test checks the files on disk, and after each the library and the favourites store still hold
// everything the user did not delete or move.
#include "EditorHarness.h"
#include "RealPointer.h"
#include "editor/PluginEditor.h"
#include "editor/looks/Typefaces.h"
#include "presets/Favourites.h"
#include "presets/PresetLibrary.h"
#include "editor/browser/MPresetManager.h"
#include "processor/Locations.h"
#include "processor/ParameterIDs.h"
#include "support/MessageLoop.h"
#include "support/Processors.h"
#include "support/TestHome.h"

#include <utility>
#include <vector>

using namespace editortest;
using t318::presets::MPresetManager;

namespace
{
// Includes the dot, so it is appended straight to a bare preset name.
const juce::String ext { ".T318Preset" };

// An unset variable gives an invalid File, which the screenshot test takes as the sign to skip. A
// relative path is resolved against the working directory.
juce::File reviewFolder()
{
    const auto path = juce::SystemStats::getEnvironmentVariable ("T318_REVIEW_DIR", {});
    return path.isEmpty() ? juce::File() : juce::File::getCurrentWorkingDirectory().getChildFile (path);
}

// Lists one level only, without following links, and sorts regardless of case, because the order
// findChildFiles returns is not defined.
juce::StringArray namesIn (const juce::File& folder, int what = juce::File::findFiles)
{
    juce::StringArray names;
    for (const auto& f : folder.findChildFiles (what, false, "*", juce::File::FollowSymlinks::no))
        names.add (f.getFileName());
    names.sort (true);
    return names;
}

/** Every file and folder below the root, as paths relative to it. */
juce::StringArray listing (const juce::File& root)
{
    juce::StringArray paths;
    for (const auto& f : root.findChildFiles (juce::File::findFilesAndDirectories, true, "*", juce::File::FollowSymlinks::no))
        paths.add (f.getRelativePathFrom (root) + (f.isDirectory() ? "/" : ""));
    paths.sort (false);
    return paths;
}

juce::AlertWindow* openAlert()
{
    for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
        if (auto* alert = dynamic_cast<juce::AlertWindow*> (juce::Desktop::getInstance().getComponent (i)))
            return alert;
    return nullptr;
}

/** What the library and the favourites store held when a test began. Afterwards every entry must still be
    there (a folder a folder, a preset still a loadable preset), at its new place when the user moved or
    renamed it; only what the user deleted may be gone. */
class LibraryWatch
{
public:
    void take (const juce::File& libraryRoot)
    {
        entries.clear();
        for (const auto& f : libraryRoot.findChildFiles (juce::File::findFilesAndDirectories, true, "*", juce::File::FollowSymlinks::no))
            entries.push_back ({ f, f.isDirectory() });
        favourites = t318::presets::Favourites().getPaths();
    }

    void userDeleted (const juce::File& f) { deleted.add (f); }
    /** The store was damaged outside the browser: the stars it held are in the file set aside. */
    void forgetFavourites() { favourites.clear(); }
    /** In the order the user did them: a preset renamed, then its folder moved. */
    void userMoved (const juce::File& from, const juce::File& to) { moves.push_back ({ from, to }); }

    void check() const
    {
        for (const auto& entry : entries)
        {
            const auto now = whereNow (entry.file);
            if (now == juce::File())
                continue;
            if (entry.isFolder)
                EXPECT_TRUE (now.isDirectory()) << "folder lost: " << now.getFullPathName();
            else if (entry.file.hasFileExtension (ext))
                EXPECT_NE (t318::presets::readPresetXml (now), nullptr) << "preset lost or broken: " << now.getFullPathName();
            else
                EXPECT_TRUE (now.existsAsFile()) << "file lost: " << now.getFullPathName();
        }

        const auto stored = t318::presets::Favourites().getPaths();
        for (const auto& path : favourites)
        {
            const auto now = whereNow (juce::File (path));
            EXPECT_TRUE (now == juce::File() || stored.contains (now.getFullPathName())) << "favourite lost: " << now.getFullPathName();
        }
    }

private:
    struct Entry
    {
        juce::File file;
        bool isFolder;
    };

    /** Where an entry should be now; a default File when the user deleted it. */
    juce::File whereNow (juce::File f) const
    {
        for (const auto& [from, to] : moves)
            if (f == from || f.isAChildOf (from))
                f = f == from ? to : to.getChildFile (f.getRelativePathFrom (from));
        for (const auto& gone : deleted)
            if (f == gone || f.isAChildOf (gone))
                return {};
        return f;
    }

    std::vector<Entry> entries;
    juce::StringArray favourites;
    juce::Array<juce::File> deleted;
    std::vector<std::pair<juce::File, juce::File>> moves;
};
} // namespace

class PresetBrowser : public testing::Test
{
protected:
    void SetUp() override
    {
        support::wipeHome();
        // The editor makes the embedded Inter the default sans-serif; the browser here stands alone.
        t318::Typefaces::installAsDefaultSans (juce::LookAndFeel::getDefaultLookAndFeel());
        processor = support::makeProcessor();
        root = processor->getPresetsFolder();
        for (auto folder : { "Drums", "Vocals", "Bus 10", "Bus 2", ".cache" })
            root.getChildFile (folder).createDirectory();
        makePreset (root, "Lead");
        for (auto name : { "Kick", "Snare", "Toms" })
            makePreset (root.getChildFile ("Drums"), name);
        makePreset (root.getChildFile ("Vocals"), "Airy");
        {
            t318::presets::Favourites favourites;
            favourites.add (root.getChildFile ("Drums/Snare" + ext));
            favourites.add (root.getChildFile ("Vocals/Airy" + ext));
            favourites.flush();
        }
        watch.take (root);

        window = std::make_unique<Window> (765, 562);
        ownBrowser = std::make_unique<MPresetManager> (*processor, [] (int) { return solidStrip (2, 30, 20); });
        browser = ownBrowser.get();
        browser->setBounds (window->getLocalBounds());
        window->addAndMakeVisible (*browser);
        top = window.get();
        mouse = std::make_unique<Mouse> (*top);
        support::runPosted();
    }

    void TearDown() override
    {
        if (auto* alert = openAlert())
            alert->exitModalState (0);
        pumpUntil ([] { return openAlert() == nullptr; });
        mouse.reset();
        editor.reset();
        ownBrowser.reset(); // the favourites store saves what is still waiting
        window.reset();
        processor.reset();
        watch.check();
    }

    // Saves the processor's current parameters under the given name, so presets made before a test
    // changes anything all carry the same values. EXPECT is used because ASSERT cannot appear in a
    // function that returns a file.
    juce::File makePreset (const juce::File& folder, const juce::String& name)
    {
        const auto file = folder.getChildFile (name + ext);
        juce::MemoryBlock block;
        processor->getPresetState (block);
        EXPECT_TRUE (t318::presets::writePresetData (file, block));
        return file;
    }

    /** The browser on the panel of a real editor of the processor, at the size its state names. */
    void openOnEditorPanel()
    {
        editor.reset (processor->createEditorIfNeeded());
        editor->setTopLeftPosition (0, 0);
        editor->addToDesktop (0);
        showAndWaitForFirstPaint (*editor);
        top = editor.get();
        browser = &dynamic_cast<t318::PluginEditor&> (*editor).getPresetBrowser();
        mouse = std::make_unique<Mouse> (*top);
    }

    void click (juce::Component& c)
    {
        mouse->click (mouse->at (c, c.getLocalBounds().toFloat().getCentre()));
        support::runPosted();
    }

    // The name button is a toggle, so this must be called with the browser closed; on an open one
    // it would close it and fail.
    void openBrowser()
    {
        click (browser->getPresetNameButton());
        ASSERT_TRUE (browser->isBrowserOpen());
    }

    /** Clicks the tree's node of the folder ("Presets" for the root, "Favorites"), on its text. */
    void clickFolder (const juce::String& name)
    {
        auto& tree = browser->getTree();
        mouse->click (mouse->at (tree, onNode (name).toFloat()));
        support::runPosted();
    }

    juce::StringArray treeRows()
    {
        juce::StringArray rows;
        auto& tree = browser->getTree();
        for (int row = 0; row < tree.getNumRowsInTree(); ++row)
        {
            auto* item = dynamic_cast<t318::presets::MTreeViewItem*> (tree.getItemOnRow (row));
            rows.add (item->getUniqueName() == "virtual:FAVORITES" ? "Favorites"
                      : item->isLibraryRoot                        ? "Presets"
                                                                   : juce::File (item->path).getFileName());
        }
        return rows;
    }

    // Read from the model and not from painted rows, so rows scrolled out of view are included.
    juce::StringArray listRows()
    {
        juce::StringArray rows;
        for (int i = 0; i < browser->getModel().getNumRows(); ++i)
            rows.add (browser->getModel().getFile (i).getFileNameWithoutExtension());
        return rows;
    }

    void clickRow (int row, bool onStar = false)
    {
        auto& list = browser->getList();
        const auto area = list.getRowPosition (row, true).toFloat();
        const auto x = onStar ? area.getX() + (float) t318::presets::MListBoxModel::starArea ((int) area.getHeight()).getCentreX()
                              : area.getCentreX();
        mouse->click (mouse->at (list, { x, area.getCentreY() }));
        support::runPosted();
    }

    /** A point on the text of a folder's node ("Presets" for the root), in the tree's coordinates. */
    juce::Point<int> onNode (const juce::String& name)
    {
        auto& tree = browser->getTree();
        for (int row = 0; row < tree.getNumRowsInTree(); ++row)
        {
            auto* item = dynamic_cast<t318::presets::MTreeViewItem*> (tree.getItemOnRow (row));
            const bool favourites = item->getUniqueName() == "virtual:FAVORITES";
            if (favourites ? name == "Favorites" : item->isLibraryRoot ? name == "Presets" : juce::File (item->path).getFileName() == name)
                // The row itself: an open node's position takes in its sub-folders too.
                return item->getItemPosition (true).getPosition() + juce::Point<int> (40, item->getItemHeight() / 2);
        }
        ADD_FAILURE() << "no node " << name;
        return {};
    }

    juce::Point<int> onRow (int row) { return browser->getList().getRowPosition (row, true).getCentre(); }

    /** Drags with the X server's pointer from a point of a component onto a point of the tree, with Shift
        held from the middle of the way; gives the tree as it looked while the pointer rested on the target. */
    juce::Image drag (juce::Component& from, juce::Point<int> start, juce::Point<int> onTree, bool shift)
    {
        auto& tree = browser->getTree();
        RealPointer pointer;
        EXPECT_TRUE (pointer.isAvailable()) << "no XTest on this X server";
        pointer.moveTo (from, start);
        pointer.press();
        pointer.dragTo (from, start + juce::Point<int> (0, 10), 4);
        pointer.setShift (shift);
        pointer.dragTo (tree, onTree);
        support::runPosted();
        auto seen = tree.createComponentSnapshot (tree.getLocalBounds(), true, 1.0f);
        pointer.release();
        pointer.setShift (false);
        pointer.park();
        // A refused drop's image glides back to where the drag began; the next drag waits for that to end.
        if (auto* container = juce::DragAndDropContainer::findParentDragContainerFor (&tree))
        {
            EXPECT_GE (pumpUntil ([container] { return ! container->isDragAndDropActive(); }), 0.0) << "the drag never ended";
        }
        support::runPosted(); // the tree is read again after the drop
        // The injected clicks that follow are stamped after the server's, a hand's pause later: an earlier
        // or a close stamp at the same place would make the next click a double click.
        mouse = std::make_unique<Mouse> (*top);
        mouse->pause();
        return seen;
    }

    /** Pixels of the tree in the drop mark's amber (nothing else in the tree is amber; the favourites'
        yellow has as much green as red). */
    static int markedPixels (const juce::Image& tree)
    {
        int n = 0;
        for (int y = 0; y < tree.getHeight(); ++y)
            for (int x = 0; x < tree.getWidth(); ++x)
            {
                const auto c = tree.getPixelAt (x, y);
                if (c.getRed() > 110 && c.getRed() - c.getGreen() > 35 && c.getGreen() - c.getBlue() > 30)
                    ++n;
            }
        return n;
    }

    void key (const juce::KeyPress& k)
    {
        top->getPeer()->handleKeyPress (k);
        support::runPosted();
    }

    void type (const juce::String& text)
    {
        // Each character is a key press of its own, so a text editor with its content selected
        // replaces it at the first one. With 10 ms per key, 175 characters take close to two
        // seconds.
        for (auto c : text)
            key (juce::KeyPress (c, {}, c));
    }

    void changeParameter()
    {
        auto* param = processor->getTreeState().getParameter (t318::ids::dryMix);
        // Picks the value on the other side of 0.5, so each call moves the parameter by at least
        // 0.3: 0.8 becomes 0.2 and the next call makes it 0.8 again. A call can never be without
        // effect.
        param->setValueNotifyingHost (param->getValue() > 0.5f ? 0.2f : 0.8f);
    }

    std::unique_ptr<t318::PluginProcessor> processor;
    juce::File root;
    std::unique_ptr<Window> window;
    std::unique_ptr<MPresetManager> ownBrowser;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    MPresetManager* browser = nullptr; // the fixture's own, or the one on an editor's panel
    juce::Component* top = nullptr;    // the window the events go to
    std::unique_ptr<Mouse> mouse;
    LibraryWatch watch;
};

TEST_F (PresetBrowser, OpensOnTheLibraryWithHiddenFoldersLeftOutInNaturalOrder)
{
    EXPECT_FALSE (browser->getTree().isVisible());
    openBrowser();
    // Favorites and the root come first, then the folders with 2 before 10. Below, Default is
    // listed although SetUp does not make it: the library already holds it.
    EXPECT_EQ (treeRows(), juce::StringArray ({ "Favorites", "Presets", "Bus 2", "Bus 10", "Drums", "Vocals" }));
    EXPECT_EQ (listRows(), juce::StringArray ({ "Default", "Lead" }));

    clickFolder ("Drums");
    EXPECT_EQ (listRows(), juce::StringArray ({ "Kick", "Snare", "Toms" }));

    // Clicking the name display again closes it.
    click (browser->getPresetNameButton());
    EXPECT_FALSE (browser->isBrowserOpen());
}

TEST_F (PresetBrowser, OpensAtTheCurrentPresetOpeningOnlyTheFoldersOnItsWay)
{
    const auto kit = root.getChildFile ("Drums/Kit");
    kit.createDirectory();
    makePreset (kit, "Deep");
    root.getChildFile ("drums/Kit").createDirectory(); // another folder: names differ in case only
    root.getChildFile ("Vocals/Takes").createDirectory();
    // The state names the current preset, as after a host restored its project.
    processor->setExtraValue ("Drums/Kit/Deep", t318::ids::presetName, "EXTRA");

    openBrowser();
    EXPECT_EQ (browser->getPresetNameButton().getButtonText(), "Deep");
    const auto rows = treeRows();
    EXPECT_EQ (rows.indexOf ("Kit"), rows.indexOf ("Drums") + 1) << rows.joinIntoString (", ");
    EXPECT_FALSE (rows.contains ("Takes")) << "Vocals was opened on the way";
    EXPECT_EQ (rows.size(), 8) << "only Drums and its Kit opened: " << rows.joinIntoString (", ");
    auto* selected = dynamic_cast<t318::presets::MTreeViewItem*> (browser->getTree().getSelectedItem (0));
    ASSERT_NE (selected, nullptr);
    EXPECT_EQ (selected->path, kit.getFullPathName());
    EXPECT_EQ (listRows(), juce::StringArray ({ "Deep" }));
    EXPECT_EQ (browser->getList().getSelectedRow(), 0);
}

TEST_F (PresetBrowser, RowClickLoadsAndStarsMakeFavourites)
{
    openBrowser();
    clickFolder ("Drums");
    clickRow (1);
    EXPECT_EQ (browser->getPresetNameButton().getButtonText(), "Snare");
    EXPECT_EQ (processor->getExtraValue (t318::ids::presetName, "EXTRA").toString(), "Drums/Snare");

    clickRow (2, true);
    const auto toms = root.getChildFile ("Drums/Toms" + ext).getFullPathName();
    EXPECT_GE (pumpUntil ([&toms] { return t318::presets::Favourites().getPaths().contains (toms); }), 0.0) << "not in the store on disk";

    // The favourites of every folder, by name.
    clickFolder ("Favorites");
    EXPECT_EQ (listRows(), juce::StringArray ({ "Airy", "Snare", "Toms" }));
    EXPECT_FALSE (browser->getNewFolderButton().isEnabled());

    // Unmarking in the favourites view takes the row away at once; the preset itself stays.
    clickRow (2, true);
    EXPECT_EQ (listRows(), juce::StringArray ({ "Airy", "Snare" }));
    EXPECT_TRUE (root.getChildFile ("Drums/Toms" + ext).existsAsFile());
}

TEST_F (PresetBrowser, ArrowsStepInsideTheFolderAndDoNothingAtEitherEnd)
{
    openBrowser();
    clickFolder ("Drums");
    clickRow (0);
    // The arrows belong to the bar, so they have to work with the browser closed and still step
    // within the folder chosen last.
    click (browser->getCloseButton());

    // An edit after the load must survive a press of the left arrow on the first preset.
    changeParameter();
    // The edited value is at least 0.3 away from the saved one. If the arrow reloaded Kick at the
    // start of the folder, the saved value would come back and the comparison below would fail.
    const auto edited = processor->getTreeState().getParameter (t318::ids::dryMix)->getValue();
    click (browser->getPreviousButton());
    EXPECT_EQ (browser->getPresetNameButton().getButtonText(), "Kick");
    EXPECT_FLOAT_EQ (processor->getTreeState().getParameter (t318::ids::dryMix)->getValue(), edited);

    click (browser->getNextButton());
    click (browser->getNextButton());
    EXPECT_EQ (browser->getPresetNameButton().getButtonText(), "Toms");
    // A fresh edit, because the loads on the way to Toms have replaced the first one.
    changeParameter();
    const auto editedAgain = processor->getTreeState().getParameter (t318::ids::dryMix)->getValue();
    click (browser->getNextButton());
    EXPECT_EQ (browser->getPresetNameButton().getButtonText(), "Toms");
    EXPECT_FLOAT_EQ (processor->getTreeState().getParameter (t318::ids::dryMix)->getValue(), editedAgain);
    // Shows that the arrow at the end was merely without effect: the position is still Toms, so
    // one step back gives Snare.
    click (browser->getPreviousButton());
    EXPECT_EQ (browser->getPresetNameButton().getButtonText(), "Snare");
}

TEST_F (PresetBrowser, DownOnTheLastRowKeepsTheEditsAndRightInTheTreeLoadsRowZero)
{
    openBrowser();
    clickFolder ("Drums");
    // The tree has the focus after the click: Right with nothing selected in the list loads row 0.
    browser->getTree().grabKeyboardFocus();
    key (juce::KeyPress (juce::KeyPress::rightKey));
    EXPECT_EQ (browser->getPresetNameButton().getButtonText(), "Kick");
    EXPECT_EQ (browser->getList().getSelectedRow(), 0);

    // Loading row 0 has also handed the keys over to the list, so two presses of Down move on to
    // rows 1 and 2.
    key (juce::KeyPress (juce::KeyPress::downKey));
    key (juce::KeyPress (juce::KeyPress::downKey));
    EXPECT_EQ (browser->getPresetNameButton().getButtonText(), "Toms");
    changeParameter();
    const auto edited = processor->getTreeState().getParameter (t318::ids::dryMix)->getValue();
    // Row 2 is the last one. The selection cannot move, and selecting the same row again must not
    // reload it over the edit.
    key (juce::KeyPress (juce::KeyPress::downKey));
    EXPECT_EQ (browser->getList().getSelectedRow(), 2);
    EXPECT_FLOAT_EQ (processor->getTreeState().getParameter (t318::ids::dryMix)->getValue(), edited);
}

TEST_F (PresetBrowser, SaveAsWritesTheNamedPresetWithItsDescription)
{
    openBrowser();
    clickFolder ("Vocals");
    click (browser->getSaveAsButton());
    auto& panel = browser->getSaveAsPanel();
    ASSERT_TRUE (panel.isVisible());
    EXPECT_TRUE (panel.getNameEditor().hasKeyboardFocus (false));

    type ("Breathy"); // replaces the selected name
    click (panel.getDescriptionEditor());
    type ("Soft top end");
    EXPECT_EQ (panel.getCounter().getText(), juce::String (175 - 12));
    click (panel.getConfirmButton());

    const auto file = root.getChildFile ("Vocals/Breathy" + ext);
    ASSERT_TRUE (file.existsAsFile());
    EXPECT_EQ (t318::presets::readPresetDescription (file), "Soft top end");
    EXPECT_FALSE (browser->isBrowserOpen());
    EXPECT_EQ (namesIn (root.getChildFile ("Vocals")), juce::StringArray ("Airy.T318Preset", "Breathy.T318Preset"));
}

TEST_F (PresetBrowser, DescriptionRefusesThe176thCharacter)
{
    openBrowser();
    click (browser->getSaveAsButton());
    auto& panel = browser->getSaveAsPanel();
    // The panel opens with the focus in the name field, so the description has to be clicked
    // before typing.
    click (panel.getDescriptionEditor());
    type (juce::String::repeatedString ("a", 175));
    // All 175 characters must be accepted for the counter to reach 0; the next one is then refused
    // rather than pushing out an earlier one.
    EXPECT_EQ (panel.getCounter().getText(), "0");
    type ("b");
    EXPECT_EQ (panel.getDescription().length(), 175);
    EXPECT_FALSE (panel.getDescription().containsChar ('b'));

    // "Save as" again closes the panel and nothing was written.
    click (browser->getSaveAsButton());
    EXPECT_FALSE (panel.isVisible());
    EXPECT_EQ (namesIn (root), juce::StringArray ("Default.T318Preset", "Lead.T318Preset"));
}

TEST_F (PresetBrowser, DescriptionKeepsTheCaretAndItsLineInSightWhileTyping)
{
    // On the panel of a real editor at the design size, where the field shows three lines of its five, and
    // typed on the X server's keyboard.
    mouse.reset();
    ownBrowser.reset();
    window.reset();
    openOnEditorPanel();
    RealPointer hand;
    ASSERT_TRUE (hand.isAvailable());
    hand.moveTo (*top, { 10, 300 }); // keys go to the window under the pointer
    waitUntilSettled (*top);         // and it has taken them

    openBrowser();
    click (browser->getSaveAsButton());
    auto& panel = browser->getSaveAsPanel();
    auto& field = panel.getDescriptionEditor();
    hand.moveTo (field, field.getLocalBounds().getCentre());
    hand.press();
    hand.release();
    ASSERT_TRUE (field.hasKeyboardFocus (false));
    // Words, as a user writes them: they wrap onto more lines than the field shows.
    const juce::String words = "tight glue for a drum bus with slow attack and fast release, heft on, mix at thirty percent dry; keep "
                               "trim out at minus two for the master chain and leave the link fully on at all times";
    ASSERT_EQ (words.length(), 185) << "ten more than the field takes";
    const auto lineHeight = field.getFont().getHeight();
    int caretOutside = 0, newestOutside = 0, linesCut = 0;
    for (int i = 0; i < words.length(); ++i)
    {
        hand.type (juce::String::charToString (words[i]));
        const auto caret = field.getCaretRectangle();
        caretOutside += (caret.getY() < 0 || caret.getBottom() > field.getHeight()) ? 1 : 0;
        // The newest character is drawn inside the field, and the first line in sight is a whole one.
        const auto n = juce::jmin (i, 174);
        const auto newest = field.getTextBounds ({ n, n + 1 }).getBounds();
        newestOutside += field.getLocalBounds().contains (newest) ? 0 : 1;
        // A line that reaches above the field's inside is cut by its rim: none may be, once a whole line is.
        bool cut = false;
        for (const auto& r : field.getTextBounds ({ 0, juce::jmin (i + 1, 175) }))
            cut = cut || (r.getY() < 1 && r.getBottom() > 2 && r.getY() > 1 - (int) lineHeight);
        linesCut += cut ? 1 : 0;
    }
    EXPECT_EQ (panel.getDescription(), words.substring (0, 175)) << "the field takes 175 characters";
    EXPECT_EQ (caretOutside, 0) << "keystrokes that left the caret out of the field";
    EXPECT_EQ (newestOutside, 0) << "keystrokes whose character could not be seen";
    EXPECT_EQ (linesCut, 0) << "keystrokes after which the top line was cut by the field's rim";
    click (browser->getSaveAsButton());
}

TEST_F (PresetBrowser, SaveAsksBeforeOverwritingAndCtrlSOverwritesAtOnce)
{
    const auto kick = root.getChildFile ("Drums/Kick" + ext);
    openBrowser();
    clickFolder ("Drums");
    clickRow (0);
    // Changed after the load, so the processor differs from the file and a write would show in the
    // file's bytes.
    changeParameter();
    juce::MemoryBlock before;
    kick.loadFileAsData (before);

    click (browser->getSaveButton());
    auto& panel = browser->getOverwritePanel();
    ASSERT_TRUE (panel.isVisible());
    EXPECT_EQ (panel.getMessage(), "Overwrite the preset 'Kick'?");
    click (panel.getCancelButton());
    juce::MemoryBlock afterCancel;
    kick.loadFileAsData (afterCancel);
    // Opening the question and cancelling it must both leave the file exactly as it was.
    EXPECT_EQ (afterCancel, before);

    click (browser->getSaveButton());
    click (panel.getConfirmButton());
    juce::MemoryBlock afterConfirm;
    kick.loadFileAsData (afterConfirm);
    EXPECT_NE (afterConfirm, before);
    EXPECT_FALSE (browser->isBrowserOpen());

    // Ctrl+S with the focus on a browser button overwrites without asking; in the list it does nothing.
    openBrowser();
    // Another change, so the state again differs from what was just saved. Without it a wrong save
    // from the list could write the same bytes and go unnoticed.
    changeParameter();
    browser->getList().grabKeyboardFocus();
    key (juce::KeyPress ('s', juce::ModifierKeys::ctrlModifier, 's'));
    juce::MemoryBlock afterListCtrlS;
    kick.loadFileAsData (afterListCtrlS);
    EXPECT_EQ (afterListCtrlS, afterConfirm);

    browser->getSaveButton().grabKeyboardFocus();
    key (juce::KeyPress ('s', juce::ModifierKeys::ctrlModifier, 's'));
    juce::MemoryBlock afterCtrlS;
    kick.loadFileAsData (afterCtrlS);
    // Compared with the confirmed save and not the first version, because the parameter has moved
    // again since then.
    EXPECT_NE (afterCtrlS, afterConfirm);
    EXPECT_FALSE (browser->getOverwritePanel().isVisible());
}

// Each juce::TextEditor holds a global mouse listener for its life, which makes JUCE poll the X pointer
// every 100 ms: the text fields exist only while a panel asks for text.
TEST_F (PresetBrowser, TextFieldsExistOnlyWhileAPanelAsksForText)
{
    const auto textEditors = [this] {
        int n = 0;
        std::function<void (juce::Component&)> count = [&] (juce::Component& c) {
            n += dynamic_cast<juce::TextEditor*> (&c) != nullptr ? 1 : 0;
            for (auto* child : c.getChildren())
                count (*child);
        };
        count (*browser);
        return n;
    };
    EXPECT_EQ (textEditors(), 0);
    openBrowser();
    EXPECT_EQ (textEditors(), 0);

    click (browser->getSaveAsButton());
    EXPECT_EQ (textEditors(), 2);
    click (browser->getSaveAsButton()); // closes it again
    EXPECT_EQ (textEditors(), 0);

    // Return in the field commits and closes the panel: the field goes once its own key handling is over.
    clickFolder ("Drums");
    clickRow (0); // Kick
    click (browser->getRenameButton());
    ASSERT_TRUE (browser->getRenamePanel().isVisible());
    EXPECT_EQ (textEditors(), 2);
    type ("Bass drum");
    key (juce::KeyPress (juce::KeyPress::returnKey));
    EXPECT_TRUE (root.getChildFile ("Drums/Bass drum" + ext).existsAsFile());
    EXPECT_EQ (textEditors(), 0);
    watch.userMoved (root.getChildFile ("Drums/Kick" + ext), root.getChildFile ("Drums/Bass drum" + ext));
}

TEST_F (PresetBrowser, RenameAPresetAndAFolderAndTheFavouritesFollow)
{
    openBrowser();
    clickFolder ("Drums");
    clickRow (1); // Snare, a favourite
    click (browser->getRenameButton());
    auto& panel = browser->getRenamePanel();
    ASSERT_TRUE (panel.isVisible());
    EXPECT_EQ (panel.getName(), "Snare");
    type ("Rim");
    key (juce::KeyPress (juce::KeyPress::returnKey));

    const auto rim = root.getChildFile ("Drums/Rim" + ext);
    EXPECT_TRUE (rim.existsAsFile());
    EXPECT_FALSE (root.getChildFile ("Drums/Snare" + ext).exists());
    EXPECT_TRUE (browser->getPresetManager().getFavourites().contains (rim));
    watch.userMoved (root.getChildFile ("Drums/Snare" + ext), rim);

    // With no preset selected, Rename acts on the folder.
    clickFolder ("Drums");
    click (browser->getRenameButton());
    EXPECT_EQ (panel.getName(), "Drums");
    type ("Kit");
    click (panel.getConfirmButton());
    EXPECT_TRUE (root.getChildFile ("Kit/Rim" + ext).existsAsFile());
    EXPECT_FALSE (root.getChildFile ("Drums").exists());
    EXPECT_TRUE (browser->getPresetManager().getFavourites().contains (root.getChildFile ("Kit/Rim" + ext)));
    EXPECT_TRUE (treeRows().contains ("Kit"));
    watch.userMoved (root.getChildFile ("Drums"), root.getChildFile ("Kit"));
}

TEST_F (PresetBrowser, DeleteMovesThePresetToTheTrashWithItsInfo)
{
    const auto snare = root.getChildFile ("Drums/Snare" + ext);
    watch.userDeleted (snare);
    openBrowser();
    clickFolder ("Drums");
    clickRow (1);
    click (browser->getDeleteButton());
    auto& panel = browser->getDeletePanel();
    ASSERT_TRUE (panel.isVisible());
    EXPECT_EQ (panel.getMessage(), "Delete preset 'Snare'?");
    click (panel.getConfirmButton());

    const auto trash = support::home().getChildFile (".local/share/Trash");
    EXPECT_FALSE (root.getChildFile ("Drums/Snare" + ext).exists());
    EXPECT_TRUE (trash.getChildFile ("files/Snare" + ext).existsAsFile());
    EXPECT_TRUE (trash.getChildFile ("info/Snare" + ext + ".trashinfo").existsAsFile());
    EXPECT_EQ (listRows(), juce::StringArray ({ "Kick", "Toms" }));
    EXPECT_FALSE (browser->getPresetManager().getFavourites().contains (snare)); // a deleted favourite goes
}

TEST_F (PresetBrowser, WithNoTrashDeleteAsksAgainBeforeDeletingPermanently)
{
    const auto snare = root.getChildFile ("Drums/Snare" + ext);
    const auto trash = support::home().getChildFile (".local/share/Trash");
    trash.getParentDirectory().createDirectory();
    ASSERT_TRUE (trash.replaceWithText ("a file where the trash belongs"));
    openBrowser();
    clickFolder ("Drums");
    clickRow (1);
    click (browser->getDeleteButton());
    auto& panel = browser->getDeletePanel();
    click (panel.getConfirmButton());
    ASSERT_TRUE (panel.isVisible()) << "asked again";
    EXPECT_EQ (panel.getMessage(), "Delete preset 'Snare' permanently? \n It cannot go to the trash.");
    EXPECT_TRUE (snare.existsAsFile()) << "nothing goes before the second answer";

    watch.userDeleted (snare);
    click (panel.getConfirmButton());
    EXPECT_FALSE (snare.exists());
    EXPECT_EQ (listRows(), juce::StringArray ({ "Kick", "Toms" }));
    EXPECT_EQ (trash.loadFileAsString(), "a file where the trash belongs");
}

TEST_F (PresetBrowser, DeleteOfAPresetRemovedFromOutsideOnlyReadsTheDiskAgain)
{
    const auto snare = root.getChildFile ("Drums/Snare" + ext);
    openBrowser();
    clickFolder ("Drums");
    clickRow (1);
    ASSERT_TRUE (snare.deleteFile()); // by another instance or a file manager, while the row stays selected
    watch.userDeleted (snare);

    click (browser->getDeleteButton());
    EXPECT_FALSE (browser->getDeletePanel().isVisible()) << browser->getDeletePanel().getMessage();
    EXPECT_TRUE (root.getChildFile ("Drums").isDirectory()) << "never the folder in the preset's place";
    EXPECT_EQ (listRows(), juce::StringArray ({ "Kick", "Toms" }));
    EXPECT_EQ (browser->getList().getSelectedRow(), -1);

    // The same for the folder itself when it goes meanwhile: the list falls back to what is still there.
    ASSERT_TRUE (root.getChildFile ("Drums").deleteRecursively());
    watch.userDeleted (root.getChildFile ("Drums"));
    click (browser->getDeleteButton());
    EXPECT_FALSE (browser->getDeletePanel().isVisible());
    EXPECT_EQ (listRows(), juce::StringArray ({ "Default", "Lead" }));
    EXPECT_FALSE (treeRows().contains ("Drums"));
}

TEST_F (PresetBrowser, AUserFolderNamedFAVIsAFolderAndFavoritesStaysTheFavourites)
{
    const auto fav = root.getChildFile ("FAV");
    ASSERT_TRUE (fav.createDirectory());
    makePreset (fav, "Inside");
    openBrowser();
    EXPECT_TRUE (treeRows().contains ("FAV"));

    clickFolder ("FAV");
    EXPECT_EQ (listRows(), juce::StringArray ({ "Inside" }));
    EXPECT_TRUE (browser->getNewFolderButton().isEnabled());

    clickFolder ("Favorites");
    EXPECT_EQ (listRows(), juce::StringArray ({ "Airy", "Snare" }));
    EXPECT_FALSE (browser->getNewFolderButton().isEnabled());

    browser->rebuildTree (fav); // as after an operation in it: its own node is selected, not the favourites
    EXPECT_EQ (listRows(), juce::StringArray ({ "Inside" }));
}

TEST_F (PresetBrowser, ADamagedFavouritesStoreIsSetAsideAndTheUserIsToldOnce)
{
    const auto store = t318::locations::favouritesFile();
    ASSERT_TRUE (store.replaceWithText ("<PROPERTIES><VALUE name=\"favoritePresets\" val=\"")); // cut off by a crash
    const auto damaged = store.loadFileAsString();
    watch.forgetFavourites(); // the stars the test began with are in the damaged file now
    openBrowser();
    clickFolder ("Vocals");
    clickRow (0, true); // star Airy

    ASSERT_GE (pumpUntil ([] { return openAlert() != nullptr; }), 0.0) << "the user is told";
    auto* alert = openAlert();
    EXPECT_EQ (alert->getName(), "Favorites");
    EXPECT_EQ (alert->getAlertType(), juce::MessageBoxIconType::WarningIcon);
    alert->exitModalState (0);
    pumpUntil ([] { return openAlert() == nullptr; });

    EXPECT_EQ (store.getSiblingFile (store.getFileName() + ".unreadable").loadFileAsString(), damaged) << "set aside whole";
    EXPECT_EQ (t318::presets::Favourites().getPaths(), juce::StringArray (root.getChildFile ("Vocals/Airy" + ext).getFullPathName()));

    clickRow (0, true);                                                  // and unstar: the store is fine now, nothing more to say
    ASSERT_TRUE (support::tick (*browser, MPresetManager::redDotTimer)); // the check that would tell the user
    ASSERT_TRUE (support::runPosted());
    EXPECT_EQ (openAlert(), nullptr);
    EXPECT_TRUE (t318::presets::Favourites().getPaths().isEmpty());
}

TEST_F (PresetBrowser, DeletingAFolderThatIsNotEmptyAsksOnTwoLines)
{
    openBrowser();
    clickFolder ("Drums");
    click (browser->getDeleteButton());
    auto& panel = browser->getDeletePanel();
    ASSERT_TRUE (panel.isVisible());
    watch.userDeleted (root.getChildFile ("Drums"));
    EXPECT_FALSE (panel.getMessage().containsChar ('\r'));
    EXPECT_TRUE (panel.getMessage().contains ("\n It is not empty"));
    click (panel.getConfirmButton());
    EXPECT_FALSE (root.getChildFile ("Drums").exists());
    EXPECT_TRUE (support::home().getChildFile (".local/share/Trash/files/Drums/Kick" + ext).existsAsFile());
    EXPECT_FALSE (treeRows().contains ("Drums"));
}

TEST_F (PresetBrowser, NewFolderIsMadeAndOpensItsNameForEditing)
{
    openBrowser();
    clickFolder ("Vocals");
    click (browser->getNewFolderButton());
    // The folder is on disk before a name is typed. The rename panel then works on a real folder,
    // and confirming it is an ordinary rename.
    EXPECT_TRUE (root.getChildFile ("Vocals/New Folder").isDirectory());
    auto& panel = browser->getRenamePanel();
    ASSERT_TRUE (panel.isVisible());
    type ("Doubles");
    key (juce::KeyPress (juce::KeyPress::returnKey));
    EXPECT_TRUE (root.getChildFile ("Vocals/Doubles").isDirectory());
    EXPECT_FALSE (root.getChildFile ("Vocals/New Folder").exists());
    EXPECT_TRUE (treeRows().contains ("Doubles"));
}

TEST_F (PresetBrowser, AFailureShowsAWarningMessageBox)
{
    root.getChildFile ("Drums/Rim" + ext).create();
    openBrowser();
    clickFolder ("Drums");
    clickRow (1);
    click (browser->getRenameButton());
    type ("Toms");
    key (juce::KeyPress (juce::KeyPress::returnKey));
    pumpUntil ([] { return openAlert() != nullptr; });
    auto* alert = openAlert();
    ASSERT_NE (alert, nullptr);
    EXPECT_EQ (alert->getName(), "Rename Preset");
    EXPECT_EQ (alert->getAlertType(), juce::MessageBoxIconType::WarningIcon);
    EXPECT_TRUE (root.getChildFile ("Drums/Snare" + ext).existsAsFile());
    EXPECT_TRUE (root.getChildFile ("Drums/Toms" + ext).existsAsFile());
}

TEST_F (PresetBrowser, RedDotAfterAnEditAndGoneAfterASave)
{
    auto& presetState = browser->getPresetManager();
    // What the editor's paint does with the loaded flag.
    auto editorPaint = [&presetState] {
        if (presetState.takePresetLoadedFlag())
            presetState.clearModifiedMarker();
    };
    auto dotShown = [this] {
        const auto corner = browser->getPresetNameButton().getPosition() + juce::Point<int> (3, 3);
        const auto pixel = browser->createComponentSnapshot (browser->getLocalBounds(), true, 1.0f).getPixelAt (corner.x, corner.y);
        return pixel.getRed() > 200 && pixel.getGreen() < 60 && pixel.getBlue() < 60;
    };

    // The bar's dot follows the processor's marker on the browser's timer, ticked here.
    const auto barTick = [this] { ASSERT_TRUE (support::tick (*browser, MPresetManager::redDotTimer)); };

    openBrowser();
    clickFolder ("Drums");
    clickRow (0);
    editorPaint();
    // The change watch starts again one second after a load.
    ASSERT_GE (pumpUntil ([&] { return ! presetState.isMarkerHoldRunning(); }), 0.0);
    barTick();
    EXPECT_FALSE (dotShown());

    changeParameter();
    ASSERT_TRUE (support::tick (*processor, t318::PluginProcessor::redDotTimer));
    ASSERT_TRUE (processor->isRedDotShown());
    barTick();
    EXPECT_TRUE (dotShown());

    click (browser->getSaveButton());
    click (browser->getOverwritePanel().getConfirmButton());
    editorPaint();
    EXPECT_FALSE (processor->isRedDotShown());
    barTick();
    EXPECT_FALSE (dotShown());
}

TEST_F (PresetBrowser, DraggingPresetsOntoAFolderMovesThemAndShiftCopies)
{
    openBrowser();
    clickFolder ("Drums");

    // Snare, a favourite, moves into Vocals and stays a favourite there; the list shows where it went.
    const auto seen = drag (browser->getList(), onRow (1), onNode ("Vocals"), false);
    EXPECT_GT (markedPixels (seen), 200) << "the folder under the pointer was not marked";
    const auto moved = root.getChildFile ("Vocals/Snare" + ext);
    EXPECT_TRUE (moved.existsAsFile());
    EXPECT_FALSE (root.getChildFile ("Drums/Snare" + ext).exists());
    EXPECT_TRUE (browser->getPresetManager().getFavourites().contains (moved));
    EXPECT_EQ (listRows(), juce::StringArray ({ "Airy", "Snare" }));
    watch.userMoved (root.getChildFile ("Drums/Snare" + ext), moved);

    // Shift held at the drop copies: Kick lands in Bus 2 and stays in Drums.
    clickFolder ("Drums");
    drag (browser->getList(), onRow (0), onNode ("Bus 2"), true);
    EXPECT_TRUE (root.getChildFile ("Bus 2/Kick" + ext).existsAsFile());
    EXPECT_EQ (namesIn (root.getChildFile ("Drums")), juce::StringArray ({ "Kick.T318Preset", "Toms.T318Preset" }));

    // Onto the folder that holds it: nothing moves, and the message says so.
    clickFolder ("Drums");
    drag (browser->getList(), onRow (1), onNode ("Drums"), false);
    pumpUntil ([] { return openAlert() != nullptr; });
    auto* alert = openAlert();
    ASSERT_NE (alert, nullptr);
    EXPECT_EQ (alert->getName(), "Move Preset");
    EXPECT_EQ (namesIn (root.getChildFile ("Drums")), juce::StringArray ({ "Kick.T318Preset", "Toms.T318Preset" }));
}

TEST_F (PresetBrowser, DraggingAFolderOntoAnotherMovesItAndShiftCopiesIt)
{
    openBrowser();
    drag (browser->getTree(), onNode ("Vocals"), onNode ("Drums"), false);
    EXPECT_TRUE (root.getChildFile ("Drums/Vocals/Airy" + ext).existsAsFile());
    EXPECT_FALSE (root.getChildFile ("Vocals").exists());
    EXPECT_TRUE (browser->getPresetManager().getFavourites().contains (root.getChildFile ("Drums/Vocals/Airy" + ext)));
    watch.userMoved (root.getChildFile ("Vocals"), root.getChildFile ("Drums/Vocals"));
    // The tree, read again, shows the folder dropped on opened.
    EXPECT_EQ (treeRows(), juce::StringArray ({ "Favorites", "Presets", "Bus 2", "Bus 10", "Drums", "Vocals" }));

    drag (browser->getTree(), onNode ("Bus 2"), onNode ("Bus 10"), true);
    EXPECT_TRUE (root.getChildFile ("Bus 10/Bus 2").isDirectory());
    EXPECT_TRUE (root.getChildFile ("Bus 2").isDirectory());
}

TEST_F (PresetBrowser, RefusedDropsShowNoMarkAndChangeNothing)
{
    root.getChildFile ("Drums/Kit").createDirectory();
    openBrowser();
    clickFolder ("Drums");
    browser->getTree().grabKeyboardFocus();
    key (juce::KeyPress (juce::KeyPress::returnKey)); // opens Drums
    ASSERT_TRUE (treeRows().contains ("Kit"));
    const auto before = listing (root);

    struct Case
    {
        const char* what;
        std::function<juce::Image()> run;
    };
    auto& tree = browser->getTree();
    const Case cases[] = {
        { "a folder onto itself", [&] { return drag (tree, onNode ("Drums"), onNode ("Drums") + juce::Point<int> (30, 0), false); } },
        { "a folder into its own sub-folder", [&] { return drag (tree, onNode ("Drums"), onNode ("Kit"), false); } },
        { "a folder copied into its own sub-folder", [&] { return drag (tree, onNode ("Drums"), onNode ("Kit"), true); } },
        { "the library root", [&] { return drag (tree, onNode ("Presets"), onNode ("Bus 10"), false); } },
        { "the Default preset out of the root",
          [&] {
              clickFolder ("Presets");
              return drag (browser->getList(), onRow (0), onNode ("Bus 10"), false);
          } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_EQ (markedPixels (c.run()), 0);
        EXPECT_EQ (listing (root), before);
        EXPECT_EQ (openAlert(), nullptr);
    }
}

TEST_F (PresetBrowser, FilesFromOutsideAreImportedIntoTheFolderUnderThePointer)
{
    const auto outside = support::home().getChildFile ("Downloads");
    outside.createDirectory();
    const auto incoming = makePreset (outside, "Shared");
    const auto foreign = outside.getChildFile ("notes.txt");
    foreign.replaceWithText ("x");
    openBrowser();

    auto& tree = browser->getTree();
    const auto* node = tree.getItemOnRow (5); // Vocals
    const auto at = node->getItemPosition (true).getCentre();
    // The peer hands the files to the component under the pointer, as the X drag and drop does.
    auto dropFiles = [&] (const juce::File& file) {
        juce::ComponentPeer::DragInfo info;
        info.files = { file.getFullPathName() };
        info.position = window->getLocalPoint (&tree, at);
        window->getPeer()->handleDragMove (info);
        support::runPosted();
        window->getPeer()->handleDragDrop (info);
        support::runPosted();
    };
    dropFiles (incoming);
    EXPECT_GE (pumpUntil ([&] { return root.getChildFile ("Vocals/Shared" + ext).existsAsFile(); }), 0.0);
    EXPECT_TRUE (incoming.existsAsFile()); // always a copy

    dropFiles (foreign);
    EXPECT_FALSE (root.getChildFile ("Vocals/notes.txt").exists());
}

TEST_F (PresetBrowser, TheEditorGivesTheBrowserItsEmbeddedTypeface)
{
    // As a host process starts: no typeface of ours installed until an editor opens.
    juce::LookAndFeel::getDefaultLookAndFeel().setDefaultSansSerifTypeface (nullptr);
    ASSERT_NE (juce::Font().getTypefacePtr()->getName(), t318::Typefaces::panelSans()->getName());

    editor.reset (processor->createEditorIfNeeded());
    // Every text the browser draws asks for the default sans-serif.
    EXPECT_EQ (juce::Font().getTypefacePtr()->getName(), t318::Typefaces::panelSans()->getName());
    EXPECT_TRUE (t318::Typefaces::panelSans()->getName().startsWith ("Inter"));
}

TEST_F (PresetBrowser, ConfirmAndCancelShowTheirMarks)
{
    // The panel's typeface has no ✔ or ✘; a missing glyph would draw the same box on both buttons.
    openBrowser();
    clickFolder ("Drums");
    clickRow (0);
    click (browser->getSaveButton());
    auto& panel = browser->getOverwritePanel();
    ASSERT_TRUE (panel.isVisible());
    auto dark = [] (juce::Component& c) {
        // The middle of the key, inside its dark rim.
        const auto middle = c.getLocalBounds().reduced (c.getWidth() / 5, c.getHeight() / 6);
        const auto image = c.createComponentSnapshot (middle, true, 1.0f);
        std::vector<bool> pixels;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                pixels.push_back (image.getPixelAt (x, y).getBrightness() < 0.3f);
        return pixels;
    };
    const auto tick = dark (panel.getConfirmButton()), cross = dark (panel.getCancelButton());
    ASSERT_EQ (tick.size(), cross.size());
    int inTick = 0, inCross = 0, different = 0;
    for (size_t i = 0; i < tick.size(); ++i)
    {
        inTick += tick[i] ? 1 : 0;
        inCross += cross[i] ? 1 : 0;
        different += tick[i] != cross[i] ? 1 : 0;
    }
    EXPECT_GT (inTick, 60);
    EXPECT_GT (inCross, 60);
    EXPECT_GT (different, (inTick + inCross) / 2) << "both buttons show the same shape";
}

//==============================================================================
// The browser as the user meets it, on the panel of a real editor (its typeface, its message boxes) at the
// design size and at 150 %: open on a library of a few folders and twenty presets with favourites, each inline
// panel, a drag over a folder and a failure message, as PNGs for a look by eye:
// T318_REVIEW_DIR=out/screenshots (make screenshots).
TEST_F (PresetBrowser, Screenshots)
{
    if (reviewFolder() == juce::File())
        GTEST_SKIP() << "writes its PNGs only when T318_REVIEW_DIR names a folder (make screenshots)";
    reviewFolder().createDirectory();

    mouse.reset();
    ownBrowser.reset();
    window.reset();

    const auto drums = root.getChildFile ("Drums");
    for (auto name : { "Glue", "Gentle Bus", "Parallel Smash", "Room Crush", "Master 2 dB", "Master Warm", "Bass Even", "Piano Soft",
                       "Synth Pump", "Drum Bus 2", "Drum Bus 10", "Acoustic", "Overheads", "Snare Crack" })
        makePreset (drums, name);
    makePreset (root.getChildFile ("Vocals"), "Breathy");
    t318::presets::writePresetDescription (drums.getChildFile ("Glue" + ext), "Slow attack, auto release: holds the kit together.");
    {
        t318::presets::Favourites favourites;
        favourites.add (drums.getChildFile ("Glue" + ext));
        favourites.add (drums.getChildFile ("Master Warm" + ext));
        favourites.flush();
    }
    watch.take (root);

    for (const auto& size : { juce::Point<int> (765, 562), juce::Point<int> (1148, 843) })
    {
        const auto suffix = "-" + juce::String (size.x) + "x" + juce::String (size.y) + ".png";
        auto& face = processor->getEditorFace();
        face.setStoredValue (t318::ids::windowWidth, size.x);
        face.setStoredValue (t318::ids::windowHeight, size.y);
        juce::Desktop::setMousePosition ({ 1270, 1015 });
        openOnEditorPanel();

        // The editor with the windows of its own that stand over it (a message box, a drag's image).
        auto shoot = [this, &suffix] (const juce::String& name) {
            support::runPosted();
            auto image = top->createComponentSnapshot (top->getLocalBounds(), true, 1.0f);
            juce::Graphics g (image);
            auto& desktop = juce::Desktop::getInstance();
            for (int i = 0; i < desktop.getNumComponents(); ++i)
                if (auto* c = desktop.getComponent (i); c != top && c->isVisible())
                    g.drawImageAt (c->createComponentSnapshot (c->getLocalBounds(), true, c->getDesktopScaleFactor()),
                                   c->getScreenX() - top->getScreenX(), c->getScreenY() - top->getScreenY());
            const auto file = reviewFolder().getChildFile ("browser-" + name + suffix);
            file.deleteFile();
            juce::FileOutputStream out (file);
            ASSERT_TRUE (out.openedOk()) << file.getFullPathName();
            juce::PNGImageFormat().writeImageToStream (image, out);
        };

        openBrowser();
        clickFolder ("Drums");
        clickRow (3);
        shoot ("open");

        click (browser->getSaveAsButton());
        click (browser->getSaveAsPanel().getDescriptionEditor());
        type ("Fast attack on the room mics, 4:1, blended in under the kit.");
        shoot ("save-as");
        click (browser->getSaveAsPanel().getCancelButton());

        clickRow (browser->getModel().indexOf (drums.getChildFile ("Glue" + ext))); // with a description
        click (browser->getRenameButton());
        shoot ("rename");
        click (browser->getRenamePanel().getCancelButton());

        click (browser->getSaveButton());
        shoot ("overwrite");
        click (browser->getOverwritePanel().getCancelButton());

        clickFolder ("Drums");
        click (browser->getDeleteButton());
        shoot ("delete-folder");
        click (browser->getDeletePanel().getCancelButton());

        clickFolder ("Presets");
        clickRow (0);
        click (browser->getRenameButton());
        shoot ("rename-notice");
        click (browser->getRenameNoticePanel().getConfirmButton());

        clickFolder ("Favorites");
        shoot ("favourites");

        {
            // A preset on its way to a folder, the folder marked.
            auto& list = browser->getList();
            RealPointer pointer;
            clickFolder ("Drums");
            pointer.moveTo (list, onRow (2));
            pointer.press();
            pointer.dragTo (list, onRow (2) + juce::Point<int> (0, 10), 4);
            pointer.dragTo (browser->getTree(), onNode ("Vocals"));
            shoot ("drag");
            pointer.moveTo (list, onRow (2)); // back where it started: the drop goes nowhere
            pointer.release();
            pointer.park();
            support::runPosted();
            mouse = std::make_unique<Mouse> (*top);
            mouse->pause();
        }
        // With no window manager the window has the keyboard only while the pointer is on it: back over the
        // panel's edge, away from the browser, before typing.
        // The window takes the keyboard back when the server says so (focus in): wait for it, so that focus it
        // hands out late does not take the field's.
        juce::Desktop::setMousePosition (top->localPointToGlobal (juce::Point<int> (12, 300)));
        waitUntilSettled (*top);
        top->toFront (true);
        pumpUntil ([this] { return top->getPeer() != nullptr && top->getPeer()->isFocused(); }, 2000);
        waitUntilSettled (*top);

        // A failure: renaming onto a name that is taken.
        clickFolder ("Drums");
        clickRow (1);
        const auto fieldHasFocus = [this] {
            auto* focused = juce::Component::getCurrentlyFocusedComponent();
            return focused != nullptr && browser->getRenamePanel().isParentOf (focused);
        };
        click (browser->getRenameButton());
        // Without a window manager the server may still move the keyboard away as the field opens: open it again.
        for (int attempt = 0; attempt < 3 && pumpUntil (fieldHasFocus, 500) < 0.0; ++attempt)
        {
            click (browser->getRenameButton());
            top->toFront (true);
            pumpUntil ([this] { return top->getPeer()->isFocused(); }, 1000);
            click (browser->getRenameButton());
        }
        type ("Glue");
        key (juce::KeyPress (juce::KeyPress::returnKey));
        pumpUntil ([this] { return openAlert() != nullptr; });
        ASSERT_NE (openAlert(), nullptr);
        ASSERT_TRUE (waitUntilViewable (*openAlert()));
        shoot ("failure-message");
        openAlert()->exitModalState (0);
        pumpUntil ([] { return openAlert() == nullptr; });

        mouse.reset();
        editor->removeFromDesktop();
        editor.reset();
    }
}
