/*
 * Checks how the plug-in processor saves, restores and edits its state, and when it marks a loaded
 * preset as changed. The tests drive a real processor through its public calls, turn the state
 * into binary blocks, feed good, old, damaged or random blocks back, and compare the result.
 * Whole-state checks compare blocks byte for byte, so child order and number text count as well as
 * values. Host blocks carry the two instance values, meter mode and VU speed, while preset blocks
 * leave them out. The last two tests drive the change watch by ticking its timer by hand instead
 * of waiting for it.
 */
#include "processor/ParameterIDs.h"
#include "processor/PluginProcessor.h"
#include "support/MessageLoop.h"
#include "support/Processors.h"
#include "support/TestHome.h"

#include "support/StateBlocks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using t318::PluginProcessor;
namespace ids = t318::ids;

namespace
{
// Type of the tree children that hold values other than parameters, such as the preset name or
// window width. It is passed with an id to setExtraValue and getExtraValue, because both together
// select the child.
const juce::Identifier extra { "EXTRA" };
constexpr int redDotTimer = PluginProcessor::redDotTimer;

juce::MemoryBlock hostState (PluginProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    return block;
}

// Differs from hostState in that the instance values are absent, so comparing two of these blocks
// says nothing about meter mode or VU speed.
juce::MemoryBlock presetState (PluginProcessor& p)
{
    juce::MemoryBlock block;
    p.getPresetState (block);
    return block;
}

// Takes host and preset blocks alike, since both go through setStateInformation.
void restore (PluginProcessor& p, const juce::MemoryBlock& block)
{
    p.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
}

using support::blockOf;

// Yields null when the header or the XML can't be read, so callers assert on the pointer before
// they use it.
std::unique_ptr<juce::XmlElement> xmlOf (const juce::MemoryBlock& block)
{
    return juce::AudioProcessor::getXmlFromBinary (block.getData(), static_cast<int> (block.getSize()));
}

// Gives the value in the parameter's own units, for example 3.0 for a ratio, not the 0 to 1 form
// that hosts use.
float valueOf (PluginProcessor& p, const juce::String& id) { return p.getTreeState().getRawParameterValue (id)->load(); }

// Takes plain units as well and normalises them first, because setValueNotifyingHost expects 0 to
// 1. Passing 3.0 straight through would be out of range.
void setValue (PluginProcessor& p, const juce::String& id, float plain)
{
    auto* parameter = p.getTreeState().getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (plain));
}

// Ignores case, so two children whose ids differ only in case count as duplicates.
int countChildrenWithId (const juce::ValueTree& tree, const juce::String& id)
{
    int count = 0;
    for (const auto& child : tree)
        count += child["id"].toString().equalsIgnoreCase (id) ? 1 : 0;
    return count;
}
} // namespace

//==============================================================================
TEST (PluginState, HostStateBlockLayout)
{
    auto p = support::makeProcessor (juce::AudioProcessor::wrapperType_VST3);
    // The live tree must have the meter parameter. Otherwise the later checks that it is missing
    // from the saved blocks would pass without proving anything.
    ASSERT_NE (p->getTreeState().getParameter (ids::gainReduction), nullptr);
    p->setIoMeterMode (2);
    p->setVuSpeed (-40);

    const auto block = hostState (*p);
    // Nine bytes are the fixed cost: four of magic, four of length and one closing zero. The
    // assertion also keeps the unsigned size - 9 below from wrapping round.
    ASSERT_GT (block.getSize(), 9u);
    const auto* bytes = static_cast<const unsigned char*> (block.getData());
    EXPECT_EQ (juce::String::fromUTF8 (reinterpret_cast<const char*> (bytes), 4), "VC2!");
    // The same four characters read as a little-endian number: V is 0x56, C 0x43, 2 is 0x32 and !
    // is 0x21, which gives 0x21324356.
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes), 0x21324356u);
    // The stored length covers the XML text alone, without the eight header bytes or the closing
    // zero.
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 4), block.getSize() - 9);
    EXPECT_EQ (bytes[block.getSize() - 1], 0);

    const auto text = juce::String::fromUTF8 (reinterpret_cast<const char*> (bytes + 8), static_cast<int> (block.getSize() - 9));
    EXPECT_TRUE (text.startsWith ("<?xml")) << text.substring (0, 40);
    EXPECT_TRUE (text.contains ("\r\n"));
    // With each CR LF pair taken out, any line feed left over would be a bare one.
    EXPECT_FALSE (text.replace ("\r\n", "").containsChar ('\n'));

    auto xml = xmlOf (block);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "T318");
    EXPECT_EQ (xml->getIntAttribute (ids::ioMeterModeInst), 2);
    EXPECT_EQ (xml->getIntAttribute (ids::vuSpeedInst), -40);
    EXPECT_EQ (xml->getChildByAttribute ("id", ids::gainReduction), nullptr);
    EXPECT_NE (xml->getChildByAttribute ("id", ids::ratio), nullptr);

    // The properties went onto a copy only; the preset block carries neither them nor the meter.
    const auto live = p->getTreeState().copyState();
    EXPECT_FALSE (live.hasProperty (ids::ioMeterModeInst));
    EXPECT_FALSE (live.hasProperty (ids::vuSpeedInst));
    EXPECT_TRUE (live.getChildWithProperty ("id", ids::gainReduction).isValid());

    auto preset = xmlOf (presetState (*p));
    ASSERT_NE (preset, nullptr);
    EXPECT_EQ (preset->getNumAttributes(), 0);
    EXPECT_EQ (preset->getChildByAttribute ("id", ids::gainReduction), nullptr);
}

TEST (PluginState, HostStateRoundTrip)
{
    auto source = support::makeProcessor (juce::AudioProcessor::wrapperType_VST3);
    // Ratio and link are set away from their defaults of 5 and 100, so a restore that did nothing
    // could not match them.
    setValue (*source, ids::ratio, 3.0f);
    setValue (*source, ids::noise, 1.0f);
    setValue (*source, ids::link, 42.5f);
    setValue (*source, ids::trimIn, -6.5f);
    setValue (*source, ids::air, 1.0f);
    source->setExtraValue ("Drums/Kick", ids::presetName, extra);
    source->setExtraValue (1200, ids::windowWidth, extra);
    source->setIoMeterMode (2);
    source->setVuSpeed (-37);
    const auto saved = hostState (*source);

    auto target = support::makeProcessor (juce::AudioProcessor::wrapperType_VST3);
    restore (*target, saved);
    for (const auto& id : { ids::ratio, ids::noise, ids::link, ids::trimIn, ids::air })
    {
        SCOPED_TRACE (id);
        EXPECT_FLOAT_EQ (valueOf (*target, id), valueOf (*source, id));
    }
    EXPECT_EQ (target->getExtraValue (ids::presetName, extra).toString(), "Drums/Kick");
    EXPECT_EQ (static_cast<int> (target->getExtraValue (ids::windowWidth, extra)), 1200);
    EXPECT_EQ (target->getIoMeterMode(), 2);
    EXPECT_EQ (target->getVuSpeed(), -37);
    // The meter mode arrives as a root attribute but must be moved out of the tree into the
    // processor, or it would leak into preset blocks.
    EXPECT_FALSE (target->getTreeState().state.hasProperty (ids::ioMeterModeInst));
    EXPECT_EQ (target->getTreeState().state.getType().toString(), "T318");

    // The engine follows the restored parameters.
    EXPECT_FLOAT_EQ (target->getEngine().copies().get (t318::Param::ratio), 3.0f);
    // Saving the restored state again must give identical bytes. This also catches differences the
    // single checks miss, such as an added child or a changed order.
    EXPECT_EQ (hostState (*target), saved);
}

TEST (PluginState, LowerCaseRootIsAcceptedAndSavedCanonically)
{
    auto p = support::makeProcessor();
    restore (*p, blockOf ("<t318><PARAM id=\"cv_t318_ratio_s\" value=\"2\"/></t318>"));
    EXPECT_FLOAT_EQ (valueOf (*p, ids::ratio), 2.0f);
    auto xml = xmlOf (hostState (*p));
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "T318");
}

TEST (PluginState, InvalidDataChangesNothing)
{
    auto p = support::makeProcessor (juce::AudioProcessor::wrapperType_VST3);
    setValue (*p, ids::ratio, 1.0f);
    p->setExtraValue ("Mine", ids::presetName, extra);
    p->setIoMeterMode (2);
    p->setVuSpeed (12);
    const auto before = hostState (*p);

    auto truncated = before;
    // The header still states the full length, but the text breaks off halfway, so the XML has no
    // closing root tag.
    truncated.setSize (before.getSize() / 2);
    auto wrongMagic = before;
    static_cast<char*> (wrongMagic.getData())[0] = 'X';
    auto zeroLength = before;
    // Clears bytes 4 to 7, the length field, and leaves the magic and the text intact.
    juce::zeromem (static_cast<char*> (zeroLength.getData()) + 4, 4);

    struct Case
    {
        const char* what;
        juce::MemoryBlock block;
    };
    // The two root cases are well-formed XML with a usable ratio, so the root name has to reject
    // them. T3180 shows that the whole name is compared, not just its first four characters.
    const Case cases[] = {
        { "foreign root", blockOf ("<OTHER cv_t318_iometermode_inst=\"1\"><PARAM id=\"cv_t318_ratio_s\" value=\"4\"/></OTHER>") },
        { "root with a longer name", blockOf ("<T3180><PARAM id=\"cv_t318_ratio_s\" value=\"4\"/></T3180>") },
        { "truncated", truncated },
        { "only the header", juce::MemoryBlock (before.getData(), 8) },
        { "empty", juce::MemoryBlock() },
        { "wrong magic", wrongMagic },
        { "zero length", zeroLength },
        { "not XML", blockOf ("T318 ratio=4") },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        restore (*p, c.block);
        EXPECT_EQ (hostState (*p), before);
    }
    // A null pointer with a non-zero size must be turned away before any header byte is read.
    p->setStateInformation (nullptr, 100);
    EXPECT_EQ (hostState (*p), before);
}

TEST (PluginState, InstanceValuesAreClamped)
{
    struct Case
    {
        const char* meter;
        const char* speed;
        int expectedMeter, expectedSpeed;
    };
    // A restored speed outside -100 to 100 becomes 0 instead of the nearest limit: 150 gives 0 and
    // -101 gives 0, while -100 and 100 are kept. Text that is no number ends as meter 1 and speed
    // 0. The setters tested below treat the same 150 differently and stop at 100.
    const Case cases[] = {
        { "7", "150", 1, 0 }, { "2", "-100", 2, -100 }, { "1", "100", 1, 100 }, { "0", "-101", 1, 0 }, { "two", "fast", 1, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.meter) + " / " + c.speed);
        auto p = support::makeProcessor();
        // Starting from 2 and 50 shows that a bad attribute resets the value and does not merely
        // leave the old one in place.
        p->setIoMeterMode (2);
        p->setVuSpeed (50);
        restore (*p,
                 blockOf (juce::String ("<T318 cv_t318_iometermode_inst=\"") + c.meter + "\" cv_t318_vuspeed_inst=\"" + c.speed + "\"/>"));
        EXPECT_EQ (p->getIoMeterMode(), c.expectedMeter);
        EXPECT_EQ (p->getVuSpeed(), c.expectedSpeed);
        // Both attributes were on the restored root, so a count of zero means they were taken off
        // before the tree went live.
        EXPECT_EQ (p->getTreeState().state.getNumProperties(), 0);
    }
}

// The editor's setters keep the same ranges: any meter mode but 2 (PEAK) is 1 (VU), a VU speed within ±100.
TEST (PluginState, InstanceSettersKeepTheirRanges)
{
    struct Case
    {
        int meter, speed, expectedMeter, expectedSpeed;
    };
    const Case cases[] = { { 7, 150, 1, 100 }, { 2, -150, 2, -100 }, { 0, 37, 1, 37 }, { -2, 100, 1, 100 }, { 1, -100, 1, -100 } };
    auto p = support::makeProcessor();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.meter << " / " << c.speed);
        p->setIoMeterMode (c.meter);
        p->setVuSpeed (c.speed);
        EXPECT_EQ (p->getIoMeterMode(), c.expectedMeter);
        EXPECT_EQ (p->getVuSpeed(), c.expectedSpeed);
    }
}

TEST (PluginState, OldNoiseSwitchIsUpgraded)
{
    struct Case
    {
        const char* what;
        const char* children;
        float expected;
    };
    // The old two-way switch maps 1 to 2 and 0 to 0 on the new parameter. If a block holds both
    // children the old one wins, whichever comes first: new 1 with old 1 gives 2, and new 2 with
    // old 0 gives 0.
    const Case cases[] = {
        { "on", "<PARAM id=\"cv_t318_noise_b\" value=\"1\"/>", 2.0f },
        { "off", "<PARAM id=\"cv_t318_noise_b\" value=\"0\"/>", 0.0f },
        { "on, new child present", "<PARAM id=\"cv_t318_noise_s\" value=\"1\"/><PARAM id=\"cv_t318_noise_b\" value=\"1\"/>", 2.0f },
        { "off, new child present", "<PARAM id=\"cv_t318_noise_b\" value=\"0.0\"/><PARAM id=\"cv_t318_noise_s\" value=\"2\"/>", 0.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto p = support::makeProcessor();
        // The value 1 is none of the expected results, so each case has to change it.
        setValue (*p, ids::noise, 1.0f);
        restore (*p, blockOf (juce::String ("<T318>") + c.children + "</T318>"));
        EXPECT_FLOAT_EQ (valueOf (*p, ids::noise), c.expected);
        const auto state = p->getTreeState().copyState();
        // The upgrade must remove the old child. If it stayed in the tree, the next save and
        // restore would apply it again over a newer noise setting.
        EXPECT_EQ (countChildrenWithId (state, ids::legacyNoise), 0);
        EXPECT_EQ (countChildrenWithId (state, ids::noise), 1);
    }
}

TEST (PluginState, MissingOrNonFiniteParameterTakesItsDefault)
{
    auto p = support::makeProcessor();
    setValue (*p, ids::ratio, 1.0f);
    setValue (*p, ids::link, 20.0f);
    setValue (*p, ids::release, 200.0f);
    // Release is nan, and 1e999 is too large for a double and reads as infinity, so both fall back
    // to their defaults. Ratio and link are missing from the block and must not keep the 1 and 20
    // set above. Threshold is valid and shows that one bad child does not spoil its neighbours.
    restore (*p, blockOf ("<T318><PARAM id=\"cv_t318_rls_s\" value=\"nan\"/><PARAM id=\"cv_t318_mix_s\" value=\"1e999\"/>"
                          "<PARAM id=\"cv_t318_vth_s\" value=\"-5\"/></T318>"));
    EXPECT_FLOAT_EQ (valueOf (*p, ids::ratio), 5.0f);
    EXPECT_FLOAT_EQ (valueOf (*p, ids::link), 100.0f);
    EXPECT_FLOAT_EQ (valueOf (*p, ids::release), 40.0f);
    EXPECT_FLOAT_EQ (valueOf (*p, ids::dryMix), 0.0f);
    EXPECT_FLOAT_EQ (valueOf (*p, ids::threshold), -5.0f);
    EXPECT_FLOAT_EQ (p->getEngine().copies().get (t318::Param::ratio), 5.0f);

    // Every parameter is in the tree again, with its value.
    const auto state = p->getTreeState().copyState();
    for (const auto& id : p->getParameterIDs())
    {
        SCOPED_TRACE (id);
        EXPECT_TRUE (state.getChildWithProperty ("id", id).hasProperty ("value"));
    }
}

TEST (PluginState, ExtraValues)
{
    auto p = support::makeProcessor();
    // An extra value that was never stored reads as -1, so callers can tell it from a stored 0.
    EXPECT_EQ (p->getExtraValue (ids::presetNote, extra).toString(), "-1");

    p->setExtraValue ("first", ids::presetNote, extra);
    // Id and type are both matched without regard to case, so these three writes land in one child
    // and the last one wins.
    p->setExtraValue ("second", ids::presetNote.toUpperCase(), extra);
    p->setExtraValue ("third", ids::presetNote, "extra");
    EXPECT_EQ (countChildrenWithId (p->getTreeState().state, ids::presetNote), 1);
    EXPECT_EQ (p->getExtraValue (ids::presetNote.toUpperCase(), extra).toString(), "third");
    EXPECT_EQ (p->getExtraValue (ids::presetNote, "Extra").toString(), "third");
    // The type is part of the lookup: the same id under another type is not found.
    EXPECT_EQ (p->getExtraValue (ids::presetNote, "PARAM").toString(), "-1");
    EXPECT_EQ (p->getExtraValue ("cv_t318_neverstored", extra).toString(), "-1");

    // id is the first attribute and value the second: the Default-preset reader relies on it.
    auto xml = xmlOf (presetState (*p));
    ASSERT_NE (xml, nullptr);
    auto* child = xml->getChildByAttribute ("id", ids::presetNote);
    ASSERT_NE (child, nullptr);
    // The last write named the type in lower case, yet the child keeps the tag it was created
    // with.
    EXPECT_EQ (child->getTagName(), "EXTRA");
    EXPECT_EQ (child->getAttributeName (0), "id");
    EXPECT_EQ (child->getAttributeName (1), "value");
}

TEST (PluginState, ReadDefaultPresetExtra)
{
    auto folder = support::home().getChildFile ("DefaultPresetExtraTest");
    // Clears what an aborted earlier run may have left, since a leftover Default preset would
    // break the first check below.
    folder.deleteRecursively();
    auto sub = folder.getChildFile ("Factory").getChildFile ("Mix");
    ASSERT_TRUE (sub.createDirectory());

    auto p = support::makeProcessor();
    p->setExtraValue (2, ids::labelsSetting, extra);
    const auto preset = presetState (*p);

    // The reader is static and works from the folder on disk, without a processor. It reports a
    // miss as InvalidTree, unlike getExtraValue with its -1.
    const auto read = [&folder] (const juce::String& id) { return PluginProcessor::readDefaultPresetExtra (folder, id, extra).toString(); };
    EXPECT_EQ (read (ids::labelsSetting), "InvalidTree"); // no file yet

    // Another preset that holds the value is not the Default preset.
    ASSERT_TRUE (sub.getChildFile ("Other.T318Preset").replaceWithData (preset.getData(), preset.getSize()));
    EXPECT_EQ (read (ids::labelsSetting), "InvalidTree");

    // The file lies two folders below the one searched, so the reader has to descend into
    // subfolders. The other preset stays next to it and must not be picked.
    const auto file = sub.getChildFile ("default.t318preset");
    ASSERT_TRUE (file.replaceWithData (preset.getData(), preset.getSize()));
    EXPECT_EQ (read (ids::labelsSetting), "2");
    EXPECT_EQ (PluginProcessor::readDefaultPresetExtra (folder, ids::labelsSetting, "extra").toString(), "2");
    EXPECT_EQ (read (ids::labelsSetting.toUpperCase()), "InvalidTree"); // the id is matched exactly
    EXPECT_EQ (read (ids::presetNote), "InvalidTree");

    const auto foreign = blockOf ("<OTHER><EXTRA id=\"cv_t318_glbl_btn\" value=\"2\"/></OTHER>");
    struct Case
    {
        const char* what;
        juce::MemoryBlock content;
    };
    const Case broken[] = {
        { "garbage", juce::MemoryBlock ("not a preset at all", 19) },
        { "empty", juce::MemoryBlock() },
        { "foreign root", foreign },
    };
    for (const auto& c : broken)
    {
        SCOPED_TRACE (c.what);
        // Each case overwrites the file that was just read successfully, so a remembered 2 from
        // the earlier reads would fail here.
        ASSERT_TRUE (file.replaceWithData (c.content.getData(), c.content.getSize()));
        EXPECT_EQ (read (ids::labelsSetting), "InvalidTree");
    }

    EXPECT_TRUE (sub.getChildFile ("Other.T318Preset").existsAsFile()); // reading deletes nothing
    folder.deleteRecursively();
}

TEST (PluginState, CompareSlotsKeepTheirOwnEdits)
{
    auto p = support::makeProcessor();
    p->setIoMeterMode (2);
    p->setVuSpeed (33);
    setValue (*p, ids::ratio, 1.0f); // A

    // Slot 0 is active at the start and stands for A, slot 1 for B. From here each switch has to
    // store the slot being left before it loads the other.
    p->switchCompareSlot (1); // first visit: B starts as a copy of A
    EXPECT_EQ (p->getActiveCompareSlot(), 1);
    EXPECT_FLOAT_EQ (valueOf (*p, ids::ratio), 1.0f);
    setValue (*p, ids::ratio, 4.0f); // B

    p->switchCompareSlot (0);
    EXPECT_FLOAT_EQ (valueOf (*p, ids::ratio), 1.0f);
    setValue (*p, ids::link, 50.0f); // A, second edit

    p->switchCompareSlot (1);
    EXPECT_FLOAT_EQ (valueOf (*p, ids::ratio), 4.0f);
    // B was copied before A's link went to 50, so it still has the default 100.
    EXPECT_FLOAT_EQ (valueOf (*p, ids::link), 100.0f);

    p->switchCompareSlot (0);
    EXPECT_FLOAT_EQ (valueOf (*p, ids::ratio), 1.0f);
    EXPECT_FLOAT_EQ (valueOf (*p, ids::link), 50.0f);

    // Copy on A, then B equals A.
    setValue (*p, ids::noise, 2.0f);
    // Overwrites B's ratio of 4 but leaves A active, so the block taken next is A's and serves as
    // the reference for B.
    p->copyToOtherCompareSlot();
    const auto a = presetState (*p);
    p->switchCompareSlot (1);
    EXPECT_EQ (presetState (*p), a);

    // Slots are no host state: the instance values stay.
    EXPECT_EQ (p->getIoMeterMode(), 2);
    EXPECT_EQ (p->getVuSpeed(), 33);

    // An index other than 0 or 1 must leave both the active slot and its contents alone.
    p->switchCompareSlot (7); // not a slot
    EXPECT_EQ (p->getActiveCompareSlot(), 1);
    EXPECT_EQ (presetState (*p), a);
}

TEST (PluginState, PresetBlockLeavesInstanceValues)
{
    auto source = support::makeProcessor();
    // These differ from the target's 2 and -60, so an instance value slipping into the preset
    // block would show up after the restore.
    source->setIoMeterMode (1);
    source->setVuSpeed (0);
    setValue (*source, ids::ratio, 2.0f);
    const auto preset = presetState (*source);

    auto p = support::makeProcessor();
    p->setIoMeterMode (2);
    p->setVuSpeed (-60);
    restore (*p, preset);
    EXPECT_FLOAT_EQ (valueOf (*p, ids::ratio), 2.0f);
    EXPECT_EQ (p->getIoMeterMode(), 2);
    EXPECT_EQ (p->getVuSpeed(), -60);
}

TEST (PluginState, FuzzedInputNeverCrashesOrCorrupts)
{
    auto p = support::makeProcessor (juce::AudioProcessor::wrapperType_VST3);
    setValue (*p, ids::ratio, 3.0f);
    p->setExtraValue ("Keep", ids::presetName, extra);
    const auto before = hostState (*p);
    // The fixed seed makes each run produce the same inputs, so the index in a failure message is
    // enough to find the case again.
    std::mt19937 random (318);

    const auto restoreAndCheckUnchanged = [&] (const juce::MemoryBlock& block, const char* what, int i) {
        restore (*p, block);
        const auto after = hostState (*p);
        // Reports without stopping, then puts the reference state back so that one accepted block
        // does not make the following iterations fail too.
        if (after != before)
        {
            ADD_FAILURE() << what << " " << i << " changed the state";
            restore (*p, before);
        }
    };

    // Random bytes, half of them behind the right magic and a plausible length.
    for (int i = 0; i < 3000; ++i)
    {
        // Sizes run from 0 to 299, so empty blocks and ones shorter than the header are included.
        juce::MemoryBlock block (static_cast<size_t> (random() % 300), false);
        for (size_t b = 0; b < block.getSize(); ++b)
            block[b] = static_cast<char> (random());
        if (i % 2 == 0 && block.getSize() >= 8)
        {
            // The length is 0 to 399 while the block has at most 299 bytes, so it can claim more
            // text than is there.
            const juce::uint32 magic = 0x21324356, length = static_cast<juce::uint32> (random() % 400);
            block.copyFrom (&magic, 0, 4);
            block.copyFrom (&length, 4, 4);
        }
        restoreAndCheckUnchanged (block, "random bytes", i);
    }

    // Random XML whose root is never the state's.
    const char* tags[] = { "T318x", "t31", "PARAM", "EXTRA", "T3I8", "VALUE", "PROPERTIES", "a" };
    for (int i = 0; i < 1000; ++i)
    {
        juce::String xml = juce::String ("<") + tags[random() % 8] + " cv_t318_iometermode_inst=\"2\" cv_t318_vuspeed_inst=\"9\">";
        // Adds up to five children with real parameter ids and values from -500 to 499, many of
        // which would change the state if the root were accepted.
        for (int c = static_cast<int> (random() % 6); c > 0; --c)
            xml << "<" << tags[random() % 8] << " id=\"" << ids::of (static_cast<t318::Param> (random() % t318::numParams)) << "\" value=\""
                << static_cast<int> (random() % 1000) - 500 << "\"/>";
        // The closing tag is read back from the text, between the first < and the first space, so
        // <T318x cv_... closes with T318x and the XML stays well formed.
        xml << "</" << xml.fromFirstOccurrenceOf ("<", false, false).upToFirstOccurrenceOf (" ", false, false) << ">";
        restoreAndCheckUnchanged (blockOf (xml), "random XML", i);
    }

    // Mutations of a valid block may still be valid; then every parameter must stay finite and in range.
    for (int i = 0; i < 1000; ++i)
    {
        auto block = before;
        // Changes one to four bytes anywhere in the block, header and closing zero included. One
        // block in four is then also cut to a random shorter length.
        for (int m = 1 + static_cast<int> (random() % 4); m > 0; --m)
            block[random() % block.getSize()] = static_cast<char> (random());
        if (random() % 4 == 0)
            block.setSize (random() % block.getSize());
        restore (*p, block);
        for (auto* parameter : p->getParameters())
        {
            // This is the normalised value, so the range is 0 to 1 whatever units the parameter
            // has.
            const auto value = parameter->getValue();
            ASSERT_TRUE (std::isfinite (value) && value >= 0.0f && value <= 1.0f) << "mutation " << i;
        }
        EXPECT_TRUE (p->getIoMeterMode() == 1 || p->getIoMeterMode() == 2);
        EXPECT_TRUE (p->getVuSpeed() >= -100 && p->getVuSpeed() <= 100);
        // Undoes an accepted mutation so that the changes don't add up. The final comparison then
        // shows that a valid block fully replaces whatever the mutated ones left behind.
        restore (*p, before);
    }
    EXPECT_EQ (hostState (*p), before);
}

//==============================================================================
TEST (PresetModifiedRedDot, TimerMarksParameterChangesWhileWatching)
{
    // Three processors separate the conditions: a watched ratio change, a watched change of bypass
    // alone, and the same ratio change without a watch.
    auto watched = support::makeProcessor();
    auto bypassOnly = support::makeProcessor();
    auto unwatched = support::makeProcessor();
    watched->startModifiedWatch();
    bypassOnly->startModifiedWatch();

    setValue (*watched, ids::ratio, 2.0f);
    setValue (*bypassOnly, ids::bypass, 1.0f);
    setValue (*unwatched, ids::ratio, 2.0f);
    EXPECT_FALSE (watched->isRedDotShown()); // only the timer marks it

    // The watch is the processor's timer 0, once a second.
    for (auto* p : { watched.get(), bypassOnly.get() })
    {
        EXPECT_EQ (p->getTimerInterval (redDotTimer), 1000);
        EXPECT_TRUE (support::tick (*p, redDotTimer));
    }
    EXPECT_FALSE (support::tick (*unwatched, redDotTimer)) << "no watch, no timer";

    EXPECT_TRUE (watched->isRedDotShown());
    // The tick uses up the pending change: the flag is clear again, while the shown dot and the
    // stored 1 carry the result on.
    EXPECT_FALSE (watched->isPresetModified());
    EXPECT_EQ (static_cast<int> (watched->getExtraValue (ids::redDotState, extra)), 1);

    // Bypass does not count as an edit of the preset, so its tick leaves the dot off and stores
    // nothing.
    EXPECT_FALSE (bypassOnly->isRedDotShown());
    EXPECT_EQ (bypassOnly->getExtraValue (ids::redDotState, extra).toString(), "-1");

    EXPECT_FALSE (unwatched->isRedDotShown());
    EXPECT_FALSE (unwatched->isPresetModified());
    EXPECT_EQ (unwatched->getExtraValue (ids::redDotState, extra).toString(), "-1");

    // Stopped again (as when a preset loads): changes no longer count.
    watched->setRedDotShown (false);
    watched->stopModifiedWatch();
    setValue (*watched, ids::ratio, 4.0f);
    EXPECT_FALSE (watched->isPresetModified());
}

TEST (PresetModifiedRedDot, RePreparingIsNoEdit)
{
    // A host re-prepares on a rate or buffer change and for offline bounces: that must not mark the preset.
    auto p = support::makeProcessor();
    // The first prepare comes before the watch starts, so the loop below tests repeated
    // preparation alone.
    p->prepareToPlay (48000.0, 512);
    p->setRedDotShown (false);
    // Stores an explicit 0, so the checks below can tell an untouched value from one that was
    // never written, which would read as -1.
    p->setExtraValue (0, ids::redDotState, extra);
    p->startModifiedWatch(); // as after a preset load, past its one-second hold
    ASSERT_TRUE (support::tick (*p, redDotTimer));

    for (const double rate : { 96000.0, 44100.0 })
    {
        p->prepareToPlay (rate, 256);
        ASSERT_TRUE (support::tick (*p, redDotTimer));
        EXPECT_FALSE (p->isRedDotShown()) << rate;
        EXPECT_EQ (static_cast<int> (p->getExtraValue (ids::redDotState, extra)), 0) << rate;
    }

    // Without this last edit the test would also pass if the watch had stopped reacting to
    // anything.
    setValue (*p, ids::ratio, 2.0f); // a real edit still counts
    ASSERT_TRUE (support::tick (*p, redDotTimer));
    EXPECT_TRUE (p->isRedDotShown());
}
