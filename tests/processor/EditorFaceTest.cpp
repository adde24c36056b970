/*
 * Renders noise with gain matching on, commits the measured offset into the output trim, and
 * checks both the stored parameter and the returned amount. A second test covers the one-shot
 * changed flag and the per-knob enable table. Both reach the face through the processor, and the
 * offset is read before the commit so there is a value to compare with.
 */
#include "processor/ParameterIDs.h"
#include "processor/PluginProcessor.h"
#include "support/Processors.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

namespace ids = t318::ids;

namespace
{
float plainValue (t318::PluginProcessor& p, const juce::String& id)
{
    auto* parameter = p.getTreeState().getParameter (id);
    return parameter->convertFrom0to1 (parameter->getValue());
}
} // namespace

TEST (EditorFace, MatchCommitMovesTrimOutByTheOffsetWithinItsRange)
{
    struct Case
    {
        const char* name;
        float trimIn, output, trimOut;
        bool clamped;
    };
    const Case cases[] {
        { "Trim Out -2.5 dB", 0.0f, 0.0f, -2.5f, false },
        { "an offset past the top", -10.0f, -12.0f, 11.0f, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto p = support::prepared (48000.0, 512);
        support::set (*p, ids::trimIn, c.trimIn);
        support::set (*p, ids::output, c.output);
        support::set (*p, ids::trimOut, c.trimOut);
        support::set (*p, ids::match, 1.0f);
        const auto in = support::noise (2, 4 * 48000, 5, 0.25f);
        support::render (*p, in, 512);

        auto& face = p->getEditorFace();
        const float offset = face.getMatchOffsetDb();
        // An offset above 1 dB is what pushes the clamped case over: 11 plus more than 1 passes
        // the 12 dB top, so only 12 - 11 = 1 dB is applied.
        EXPECT_GT (std::abs (offset), 1.0f);
        const float applied = face.commitMatchToTrimOut();
        support::set (*p, ids::match, 0.0f);
        if (c.clamped)
        {
            EXPECT_FLOAT_EQ (plainValue (*p, ids::trimOut), 12.0f);
            EXPECT_NEAR (applied, 12.0f - c.trimOut, 1e-4f);
        }
        else
        {
            // The trim moves in 0.01 dB steps, so snapping can shift the sum by up to 0.005 dB;
            // 0.006 leaves room for that.
            EXPECT_NEAR (plainValue (*p, ids::trimOut), c.trimOut + offset, 0.006f);
            EXPECT_NEAR (applied, offset, 0.006f);
        }
    }
}

TEST (EditorFace, StateChangedFlagAndKnobEnableTable)
{
    auto p = support::makeProcessor();
    auto& face = p->getEditorFace();
    EXPECT_FALSE (face.takeStateChanged());
    face.raiseStateChanged();
    EXPECT_TRUE (face.takeStateChanged());
    EXPECT_FALSE (face.takeStateChanged());

    EXPECT_EQ (face.getKnobEnable (t318::Param::dryMix), 1);
    face.setKnobEnable (t318::Param::dryMix, 0);
    EXPECT_EQ (face.getKnobEnable (t318::Param::dryMix), 0);
    EXPECT_EQ (face.getKnobEnable (t318::Param::release), 1);
}
