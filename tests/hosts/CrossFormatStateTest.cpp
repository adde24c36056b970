// A state saved by a VST3 host restores in an LV2 host and in the renderer.
#include "hosts/HostedPlugins.h"

namespace
{
/** The plug-in's own state block inside JUCE's VST3 host state (its IComponent chunk). */
juce::MemoryBlock componentState (juce::AudioPluginInstance& vst3)
{
    juce::MemoryBlock hostState;
    vst3.getStateInformation (hostState);
    // getXmlFromBinary gives null when the data is not JUCE's binary XML. In that case, or without
    // an IComponent child, the block stays empty and the caller's size assertion fails.
    auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
    juce::MemoryBlock block;
    if (xml != nullptr)
        if (auto* component = xml->getChildByName ("IComponent"))
            block.fromBase64Encoding (component->getAllSubText());
    return block;
}

/** An LV2 host state carrying the given plug-in state block: JUCE's LV2 plug-ins keep their block,
    base64-encoded, in one state property ("StateString"). */
juce::MemoryBlock lv2HostStateWith (juce::AudioPluginInstance& lv2, const juce::MemoryBlock& block)
{
    juce::MemoryBlock hostState;
    lv2.getStateInformation (hostState);
    const auto text = hostState.toString();
    const int property = text.indexOf ("StateString");
    // The search starts at the property name, so the first quote after it opens the value and the
    // next one closes it.
    const int open = text.indexOfChar (property, '"');
    const int close = text.indexOfChar (open + 1, '"');
    // One missing mark gives an empty block instead of a state cut at the wrong place; the test
    // asserts that the size is above zero.
    if (property < 0 || open < 0 || close < 0)
        return {};
    // Both quotes survive and only the text between them changes. With x "ab" y, open is 2 and
    // close is 5, so the parts kept are x " and " y.
    const auto replaced = text.substring (0, open + 1) + block.toBase64Encoding() + text.substring (close);
    return juce::MemoryBlock (replaced.toRawUTF8(), replaced.getNumBytesAsUTF8());
}

} // namespace

TEST (CrossFormatState, Vst3StateRestoresInLv2AndInTheRenderer)
{
    auto vst3 = hosts::load (true);
    ASSERT_NE (vst3, nullptr);
    struct Change
    {
        const char* name;
        float normalised;
        const char* vst3Text;
        const char* lv2Text;
    };
    // The values are normalised positions from 0 to 1. Trim Out has no fixed texts: its row is
    // skipped in the LV2 loop and checked in the renderer against the text the VST3 host shows.
    const Change changes[] = { { "Ratio", 0.6f, "3:1", "3" },
                               { "Vth", 0.0f, "-25.00", "-25" },
                               { "Trim Out", 0.25f, nullptr, nullptr },
                               { "Alt Drv", 1.0f, "ON", "On" } }; // JUCE's LV2 host prints numbers, and On/Off for a boolean range
    for (const auto& c : changes)
    {
        auto* p = hosts::find (*vst3, c.name);
        ASSERT_NE (p, nullptr) << c.name;
        p->setValueNotifyingHost (c.normalised);
    }
    // A VST3 component receives parameter changes through process(), so a block has to run before
    // its state is read.
    hosts::runOneBlock (*vst3);

    const auto block = componentState (*vst3);
    ASSERT_GT (block.getSize(), 9u);
    // This is the tag JUCE writes in front of XML stored as binary, so the chunk is the plug-in's
    // own block without a host wrapper.
    EXPECT_EQ (juce::String ((const char*) block.getData(), 4), "VC2!");

    auto lv2 = hosts::load (false);
    ASSERT_NE (lv2, nullptr);
    hosts::runOneBlock (*lv2);
    // The fresh LV2 instance supplies a valid host state around the block; only the plug-in's part
    // comes from VST3.
    const auto lv2State = lv2HostStateWith (*lv2, block);
    ASSERT_GT (lv2State.getSize(), 0u);
    lv2->setStateInformation (lv2State.getData(), (int) lv2State.getSize());
    hosts::runOneBlock (*lv2);
    for (const auto& c : changes)
    {
        if (c.lv2Text != nullptr)
        {
            auto* p = hosts::find (*lv2, c.name);
            ASSERT_NE (p, nullptr) << c.name;
            EXPECT_EQ (p->getCurrentValueAsText(), c.lv2Text) << c.name;
        }
    }

    const auto trimOutText = hosts::find (*vst3, "Trim Out")->getCurrentValueAsText();
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("t318-state", "");
    ASSERT_TRUE (folder.createDirectory());
    const auto presetFile = folder.getChildFile ("FromVst3.T318Preset");
    // The preset file holds the very bytes of the state block, so the renderer reads what the VST3
    // plug-in saved.
    ASSERT_TRUE (presetFile.replaceWithData (block.getData(), block.getSize()));
    juce::ChildProcess render;
    ASSERT_TRUE (render.start (juce::StringArray { T318_RENDER_EXE, "silence", folder.getChildFile ("out.wav").getFullPathName(),
                                                   "--seconds", "0.1", "--no-progress", "--preset", presetFile.getFullPathName() }));
    // This waits until the renderer's output ends, so the folder can be deleted before the report
    // is checked.
    const auto report = render.readAllProcessOutput();
    folder.deleteRecursively();
    EXPECT_TRUE (report.contains ("cv_t318_ratio_s (Ratio) = 3:1")) << report;
    EXPECT_TRUE (report.contains ("cv_t318_vth_s (Vth) = -25.00")) << report;
    EXPECT_TRUE (report.contains ("cv_t318_alt_s (Alt Drv) = ON")) << report;
    EXPECT_TRUE (report.contains ("cv_t318_trimout_s (Trim Out) = " + trimOutText)) << report;
}
