/*
 * Checks the preset manager on top of a real processor: writing and loading presets, names
 * relative to the library root, the modified marker and the browser's list. Round trips write with
 * the fixture's manager and load into a second processor with a manager of its own, so values left
 * in memory cannot pass for loaded ones. The marker is shared work: a load or a clear starts a
 * hold in the manager, and once that ends a timer in the processor watches for changes. The tests
 * fire that timer by hand and let only the hold run in real time.
 */
#include "presets/PresetFixture.h"
#include "support/MessageLoop.h"

#include <map>

using namespace t318::presets;

namespace
{
/** One tick of the processor's red-dot timer (its 1000 ms period, without the wait); false when it is not running. */
bool tickRedDot (t318::PluginProcessor& p) { return support::tick (p, t318::PluginProcessor::redDotTimer); }

// Jumps to the far end of the range, so the value is sure to change even for a switch: 0.5 or less
// goes to 1, anything above goes to 0.
void nudge (t318::PluginProcessor& p, const juce::String& id)
{
    auto* param = p.getTreeState().getParameter (id);
    param->setValueNotifyingHost (param->getValue() > 0.5f ? 0.0f : 1.0f);
}
} // namespace

using PresetManagerCore = PresetFixture;

TEST_F (PresetManagerCore, LoadingRestoresEveryParameter)
{
    std::map<juce::String, float> written;
    for (const auto& id : processor->getParameterIDs())
    {
        // This value is not stored in presets, so it could not come back from the file.
        if (id == t318::ids::gainReduction)
            continue;
        // Through the real range, so stepped and boolean parameters hold exactly what is stored.
        auto* param = processor->getTreeState().getParameter (id);
        // Picks a target on the other side of the default: a default of 0.3 gives 0.8, a default
        // of 0.5 gives 0.2. A switch that is off by default snaps from 0.8 to 1.
        param->setValueNotifyingHost (param->convertTo0to1 (param->convertFrom0to1 (param->getDefaultValue() < 0.5f ? 0.8f : 0.2f)));
        // The value is read back from the parameter, since snapping may have moved it away from
        // the one requested.
        written[id] = param->getValue();
    }
    const auto file = root.getChildFile ("Drums/Everything.T318Preset");
    file.getParentDirectory().createDirectory();
    ASSERT_TRUE (manager->writeNewPresetFile (file));

    auto fresh = support::makeProcessor();
    PresetManager freshManager (*fresh);
    // Guards the test itself: a parameter that already had the written value would pass below
    // without being loaded.
    for (const auto& [id, value] : written)
        ASSERT_NE (fresh->getTreeState().getParameter (id)->getValue(), value) << id << " starts equal";

    ASSERT_TRUE (freshManager.loadPresetFile (file));
    for (const auto& [id, value] : written)
        EXPECT_FLOAT_EQ (fresh->getTreeState().getParameter (id)->getValue(), value) << id;
    // A successful load also makes the file the current preset and raises the loaded flag, which a
    // failed load leaves at 0.
    EXPECT_EQ (freshManager.getCurrentPresetPath(), file.getFullPathName());
    EXPECT_EQ (freshManager.getPresetLoadedFlag(), 1);
}

TEST_F (PresetManagerCore, WrittenPresetCarriesItsOwnNameAndAClearedMarker)
{
    // Marks the state as modified before saving, so the 0 found in the file below must come from
    // the writer.
    processor->setExtraValue (1, t318::ids::redDotState, "EXTRA");
    const auto file = root.getChildFile ("Drums/Snare.T318Preset");
    file.getParentDirectory().createDirectory();
    ASSERT_TRUE (manager->writeNewPresetFile (file));

    auto xml = readPresetXml (file);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getChildByAttribute ("id", t318::ids::gainReduction), nullptr);
    ASSERT_NE (xml->getChildByAttribute ("id", t318::ids::presetName), nullptr);
    // The stored name is the path below the root, with the extension removed and a forward slash
    // between the parts.
    EXPECT_EQ (xml->getChildByAttribute ("id", t318::ids::presetName)->getStringAttribute ("value"), "Drums/Snare");
    ASSERT_NE (xml->getChildByAttribute ("id", t318::ids::redDotState), nullptr);
    EXPECT_EQ (xml->getChildByAttribute ("id", t318::ids::redDotState)->getIntAttribute ("value"), 0);
    // Writing a new preset also makes it the current one, without a load.
    EXPECT_EQ (manager->getCurrentPresetLeafName(), "Snare");
    EXPECT_EQ (manager->getCurrentPresetFile(), file);
}

TEST_F (PresetManagerCore, RelativeNames)
{
    EXPECT_EQ (relativePresetName (root.getChildFile ("Drums/Snare.T318Preset"), root), "Drums/Snare");
    EXPECT_EQ (relativePresetName (root.getChildFile ("Default.T318Preset"), root), "Default");
    // A file without the preset extension has no preset name, which is reported as an empty
    // string.
    EXPECT_EQ (relativePresetName (root.getChildFile ("x"), root), "");
    EXPECT_EQ (leafOfPresetName ("Drums/Snare"), "Snare");
    // A backslash separates folders too, so a name in the Windows style still gives its last part.
    EXPECT_EQ (leafOfPresetName ("Drums\\Snare"), "Snare");
    // The reverse of relativePresetName: folder and extension are put back, so a stored name leads
    // to its file again.
    EXPECT_EQ (presetFileForName ("Drums/Snare", root), root.getChildFile ("Drums/Snare.T318Preset"));
}

TEST_F (PresetManagerCore, UnloadableFilesLeaveTheStateAlone)
{
    // copyState makes a deep copy, so later changes to the live tree cannot alter this reference.
    const auto before = processor->getTreeState().copyState();
    const auto pathBefore = manager->getCurrentPresetPath();
    const auto folder = root.getChildFile ("Junk");
    folder.createDirectory();
    const auto foreign = folder.getChildFile ("Foreign.T318Preset");
    foreign.replaceWithText ("not a preset");
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (juce::XmlElement ("OTHER"), block);
    const auto otherRoot = folder.getChildFile ("Other.T318Preset");
    otherRoot.replaceWithData (block.getData(), block.getSize());

    // The list holds a file without the header, a valid block with another root, a missing file
    // and a folder. State, path and flag are compared after each one, so a partial load would show
    // up under its own name.
    for (const auto& f : { foreign, otherRoot, folder.getChildFile ("Missing.T318Preset"), folder })
    {
        SCOPED_TRACE (f.getFileName().toStdString());
        EXPECT_FALSE (manager->loadPresetFile (f));
        EXPECT_TRUE (processor->getTreeState().copyState().isEquivalentTo (before));
        EXPECT_EQ (manager->getCurrentPresetPath(), pathBefore);
        EXPECT_EQ (manager->getPresetLoadedFlag(), 0);
    }
}

TEST_F (PresetManagerCore, OverwriteThatCannotWriteIsReported)
{
    const auto blocker = support::home().getChildFile ("blocker");
    // A regular file used as the parent folder makes the write below fail.
    blocker.replaceWithText ("a regular file");
    const auto pathBefore = manager->getCurrentPresetPath();

    const auto result = manager->writePresetFile (blocker.getChildFile ("x.T318Preset"));
    EXPECT_EQ (result.kind, OperationResult::Kind::messageBox);
    EXPECT_EQ (result.title, "Error whilst saving");
    EXPECT_EQ (result.text, "Couldn't overwrite the selected preset!");
    EXPECT_FALSE (result.closeBrowser);
    // The current preset must not point to a file that was never written.
    EXPECT_EQ (manager->getCurrentPresetPath(), pathBefore);
}

TEST_F (PresetManagerCore, RedDotFollowsChangesOnlyAfterTheFirstSecond)
{
    const auto file = makePreset (root, "Snare");
    ASSERT_TRUE (manager->loadPresetFile (file));
    EXPECT_FALSE (processor->isRedDotShown());
    ASSERT_TRUE (manager->isMarkerHoldRunning());
    // A false result means that the processor's timer is stopped, so changes cannot be noticed
    // yet.
    EXPECT_FALSE (tickRedDot (*processor)) << "no change watch during the hold";

    nudge (*processor, t318::ids::ratio); // within the hold: part of the load, never marked
    // Lets the message loop run until the manager's hold is over. The lower limit of 900 ms leaves
    // some room below the full second for timer tolerance.
    const auto held = support::runUntil ([&] { return ! manager->isMarkerHoldRunning(); });
    EXPECT_GE (held, 900.0) << "the hold lasts its second";
    // This first tick must not count the earlier nudge: the watch starts from the values as they
    // stand when the hold ends.
    ASSERT_TRUE (tickRedDot (*processor)) << "the change watch runs after the hold";
    EXPECT_EQ (processor->getTimerInterval (t318::PluginProcessor::redDotTimer), 1000);
    EXPECT_FALSE (processor->isRedDotShown());

    nudge (*processor, t318::ids::bypass); // bypass never counts
    tickRedDot (*processor);
    EXPECT_FALSE (processor->isRedDotShown());

    nudge (*processor, t318::ids::ratio);
    EXPECT_FALSE (processor->isRedDotShown()); // the timer marks it, not the change itself
    tickRedDot (*processor);
    EXPECT_TRUE (processor->isRedDotShown());

    // Clearing also begins a new hold, so the changes right after a save or load are not marked.
    manager->clearModifiedMarker(); // a save or load clears it at once
    EXPECT_FALSE (processor->isRedDotShown());
    EXPECT_TRUE (manager->isMarkerHoldRunning());
}

TEST_F (PresetManagerCore, ClosingTheBrowserDuringTheHoldKeepsTheWatchAlive)
{
    const auto file = makePreset (root, "Snare");
    ASSERT_TRUE (manager->loadPresetFile (file));
    ASSERT_TRUE (manager->isMarkerHoldRunning());
    // The hold goes away with the manager. Without a handover at this point the processor's watch
    // would stay stopped and later edits would go unmarked.
    manager.reset();

    // Unlike a change within the hold, this one comes after the handover, so a single tick has to
    // mark it.
    nudge (*processor, t318::ids::ratio);
    ASSERT_TRUE (tickRedDot (*processor)) << "the watch runs at once";
    EXPECT_TRUE (processor->isRedDotShown());
}

TEST_F (PresetManagerCore, ListFollowsFolderFavouritesAndSelection)
{
    const auto a = makePreset (root.getChildFile ("Sub"), "A");
    const auto b = makePreset (root.getChildFile ("Sub"), "b");
    manager->showFolder (a.getParentDirectory());
    EXPECT_EQ (namesOf (manager->getRows()), juce::StringArray ({ "A.T318Preset", "b.T318Preset" }));

    manager->selectFile (b);
    EXPECT_EQ (manager->getSelectedPreset(), b);
    // The same path in capitals is another file where names are case-sensitive. It matches no row,
    // and the earlier selection is dropped, not kept.
    manager->selectFile (juce::File (b.getFullPathName().toUpperCase()));
    EXPECT_EQ (manager->getSelectedRow(), -1);

    manager->getFavourites().add (b);
    manager->showFavourites();
    // The favourites view shows the marked file alone, although its folder holds two presets.
    EXPECT_EQ (manager->getRows(), juce::Array<juce::File> ({ b }));
    EXPECT_EQ (manager->getListFolder(), a.getParentDirectory()); // remembered for Save as

    manager->selectFile (b);
    // The file disappears behind the list's back, while its row is still the selected one.
    b.deleteFile();
    EXPECT_EQ (manager->getSelectedPreset(), juce::File()); // a row whose file has gone is no target
}
