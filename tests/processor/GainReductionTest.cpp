/*
 * Checks how gain reduction reaches a host by two routes: a normalised parameter and an extension
 * object that answers in decibels. reportGainReduction takes a gain for each channel, picks the
 * deeper reduction and updates both routes, while reportGainReductionToHost first fetches the
 * values from the audio engine. The processor tests cover limits, bypass and a format without the
 * parameter. The extension tests query the interface as a host would, first on a bare object and
 * then through the processor.
 */
#include "processor/DOVGainReductionExtension.h"
#include "processor/ParameterIDs.h"
#include "processor/PluginProcessor.h"
#include "support/Processors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using t318::DOVGainReductionExtension;
using t318::PluginProcessor;
namespace ids = t318::ids;

namespace
{
// Interface identifiers as the host sends them (bytes in stored order).
const Steinberg::TUID gainReductionInfoId = { '\x8E', '\x3C', '\x29', '\x2C', '\x95', '\x92', '\x4F', '\x9D',
                                              '\xB2', '\x59', '\x0B', '\x1E', '\x10', '\x0E', '\x41', '\x98' };
// This is the identifier of the VST3 base interface FUnknown. queryInterface accepts it, while
// queryIAudioProcessor turns it down.
const Steinberg::TUID unknownId = { 0, 0, 0, 0, 0, 0, 0, 0, '\xC0', 0, 0, 0, 0, 0, 0, '\x46' };
// Stands for an interface the extension does not offer; both queries that get it must refuse it.
const Steinberg::TUID otherId = { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16 };

// The cast result is dereferenced at once, so the processor's client extensions must be of this
// type.
DOVGainReductionExtension& extensionOf (PluginProcessor& p)
{
    return *dynamic_cast<DOVGainReductionExtension*> (p.getVST3ClientExtensions());
}

// Returns the normalised 0 to 1 value, not decibels. It needs a processor that has the parameter,
// so the LV2 test cannot use it.
float parameterValue (PluginProcessor& p) { return p.getTreeState().getParameter (ids::gainReduction)->getValue(); }

void setBypass (PluginProcessor& p, bool on) { p.getTreeState().getParameter (ids::bypass)->setValueNotifyingHost (on ? 1.0f : 0.0f); }
} // namespace

TEST (GainReductionReporting, ParameterValueCurves)
{
    struct Case
    {
        float db;
        bool vst3;
        float expected;
    };
    // The VST3 values follow 1 - 10^(-dB/20): 6 dB gives 1 - 0.5012 = 0.4988. Other formats use a
    // curve that reaches exactly 1 at 35 dB. On both curves 50 dB gives the same value as 35 dB.
    const Case cases[] = {
        { 6.0f, true, 0.4988f },  { 6.0f, false, 0.4684f }, { 35.0f, true, 0.9822f }, { 35.0f, false, 1.0f },
        { 50.0f, true, 0.9822f }, { 50.0f, false, 1.0f },   { 0.0f, true, 0.0f },     { 0.0f, false, 0.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.db << " dB, " << (c.vst3 ? "VST3" : "other"));
        EXPECT_NEAR (PluginProcessor::gainReductionParameterValue (c.db, c.vst3), c.expected, 1.0e-4f);
    }
}

TEST (GainReductionReporting, ReportsTheDeeperChannelLimitedTo35Db)
{
    struct Case
    {
        // The inputs are signed gains, so a reduction is negative; the expected report is a
        // positive amount.
        float left, right, reportedDb;
    };
    // The larger reduction wins on either side, and the result stays within 0 to 35. A NaN channel
    // does not count, so NaN with -4 reports 4, and minus infinity ends at the limit.
    const Case cases[] = {
        { -6.0f, -2.0f, 6.0f },
        { -1.0f, -6.0f, 6.0f },
        { -50.0f, -3.0f, 35.0f },
        { 0.0f, 0.0f, 0.0f },
        { 3.0f, 1.0f, 0.0f }, // gain is no reduction
        { std::nanf (""), -4.0f, 4.0f },
        { -std::numeric_limits<float>::infinity(), 0.0f, 35.0f },
    };
    for (auto type : { juce::AudioProcessor::wrapperType_VST3, juce::AudioProcessor::wrapperType_AudioUnit })
    {
        // One processor runs through all cases of a format, so each report must replace the last:
        // after 35 dB the next case has to read 0 again.
        auto p = support::makeProcessor (type);
        const bool vst3 = type == juce::AudioProcessor::wrapperType_VST3;
        for (const auto& c : cases)
        {
            SCOPED_TRACE (testing::Message() << p->getWrapperTypeName() << " " << c.left << " / " << c.right);
            p->reportGainReduction (c.left, c.right);
            EXPECT_FLOAT_EQ (extensionOf (*p).getReportedGainReduction(), c.reportedDb);
            EXPECT_DOUBLE_EQ (extensionOf (*p).getGainReductionValueInDb(), -c.reportedDb);
            // The parameter's 0.001 step quantises the curve value.
            EXPECT_NEAR (parameterValue (*p), PluginProcessor::gainReductionParameterValue (c.reportedDb, vst3), 0.0006f);
        }
    }
}

TEST (GainReductionReporting, BypassReportsNothing)
{
    auto p = support::makeProcessor (juce::AudioProcessor::wrapperType_VST3);
    p->reportGainReduction (-10.0f, -10.0f);
    // Makes sure there is a value to clear; otherwise the zeros expected under bypass would prove
    // nothing.
    ASSERT_GT (parameterValue (*p), 0.0f);

    setBypass (*p, true);
    p->reportGainReduction (-10.0f, -10.0f);
    EXPECT_EQ (extensionOf (*p).getGainReductionValueInDb(), 0.0);
    EXPECT_EQ (parameterValue (*p), 0.0f);

    setBypass (*p, false);
    // Reporting works again once bypass is off, and the deeper left channel gives the 6 dB point
    // of the VST3 curve.
    p->reportGainReduction (-6.0f, 0.0f);
    EXPECT_NEAR (parameterValue (*p), 0.4988f, 0.0006f);

    // The timer tick takes the engine's registers, which hold nothing before audio runs.
    p->reportGainReductionToHost();
    EXPECT_EQ (extensionOf (*p).getGainReductionValueInDb(), 0.0);
    EXPECT_EQ (parameterValue (*p), 0.0f);
}

TEST (GainReductionReporting, TimerTakesTheEngineRegistersEvenWhileBypassed)
{
    auto p = support::makeProcessor (juce::AudioProcessor::wrapperType_VST3);
    p->getTreeState().getParameter (ids::ratio)->setValueNotifyingHost (0.0f); // Limit
    auto* threshold = p->getTreeState().getParameter (ids::threshold);
    // The host-side setter expects a normalised value, so the -10 dB threshold is converted
    // through the parameter's own range.
    threshold->setValueNotifyingHost (threshold->convertTo0to1 (-10.0f));
    p->prepareToPlay (48000.0, 512);
    juce::AudioBuffer<float> buffer (4, 512);
    juce::MidiBuffer midi;
    const auto processLoudBlocks = [&] {
        // Forty blocks of 512 samples are about 0.43 s at 48 kHz. The 0.9 peak lies near -0.9
        // dBFS, well above the threshold.
        for (int block = 0; block < 40; ++block)
        {
            // processBlock works in place, so the input is written anew for every block. Using
            // block * 512 + i keeps the sine continuous across block borders.
            for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
                for (int i = 0; i < buffer.getNumSamples(); ++i)
                    buffer.setSample (ch, i, 0.9f * std::sin (0.05f * static_cast<float> (block * 512 + i)));
            p->processBlock (buffer, midi);
        }
    };

    processLoudBlocks();
    p->reportGainReductionToHost();
    const auto reported = extensionOf (*p).getReportedGainReduction();
    // The exact depth depends on the engine, so only a clear reduction within the reporting limit
    // is required.
    EXPECT_GT (reported, 1.0f);
    EXPECT_LE (reported, 35.0f);
    EXPECT_GT (parameterValue (*p), 0.0f);

    p->reportGainReductionToHost(); // the previous tick took the peak
    EXPECT_EQ (extensionOf (*p).getReportedGainReduction(), 0.0f);

    // The order matters: the audio runs with bypass off, so the registers hold a peak when bypass
    // is switched on. The tick must report 0 and still empty them, or that old peak would show up
    // once bypass ends.
    processLoudBlocks();
    setBypass (*p, true);
    p->reportGainReductionToHost();
    EXPECT_EQ (extensionOf (*p).getReportedGainReduction(), 0.0f);
    setBypass (*p, false);
    p->reportGainReductionToHost(); // the bypassed tick cleared the registers too
    EXPECT_EQ (extensionOf (*p).getReportedGainReduction(), 0.0f);
    p->releaseResources();
}

TEST (GainReductionReporting, WithoutTheParameterOnlyTheExtensionReports)
{
    auto p = support::makeProcessor (juce::AudioProcessor::wrapperType_LV2);
    ASSERT_EQ (p->getTreeState().getParameter (ids::gainReduction), nullptr);
    // There is no parameter to write to in this format, so the call must skip it and still update
    // the extension.
    p->reportGainReduction (-6.0f, -6.0f);
    EXPECT_DOUBLE_EQ (extensionOf (*p).getGainReductionValueInDb(), -6.0);
}

TEST (GainReductionExtension, InterfaceQueries)
{
    DOVGainReductionExtension extension;
    // The interface part may lie at another address than the object itself, so the queries are
    // compared with this converted pointer.
    auto* asInterface = static_cast<Presonus::IGainReductionInfo*> (&extension);
    void* obj = &extension;

    EXPECT_EQ (extension.queryIAudioProcessor (gainReductionInfoId, &obj), 0);
    EXPECT_EQ (obj, asInterface);
    for (const auto* id : { &unknownId, &otherId })
    {
        // Starts as a valid pointer so that the refusal visibly sets it to null; the accepted
        // queries below start from null for the opposite reason.
        obj = &extension;
        EXPECT_EQ (extension.queryIAudioProcessor (*id, &obj), -1);
        EXPECT_EQ (obj, nullptr);
    }

    for (const auto* id : { &gainReductionInfoId, &unknownId })
    {
        obj = nullptr;
        EXPECT_EQ (extension.queryInterface (*id, &obj), 0);
        EXPECT_EQ (obj, asInterface);
    }
    obj = &extension;
    EXPECT_EQ (extension.queryInterface (otherId, &obj), -1);
    EXPECT_EQ (obj, nullptr);

    // The controller query refuses even the identifier that the processor query accepts.
    obj = &extension;
    EXPECT_EQ (extension.queryIEditController (gainReductionInfoId, &obj), -1);
    EXPECT_EQ (obj, nullptr);

    // The count stays at 1 whatever is called, so release does not delete the object. Here it
    // lives on the stack and is still used after two releases.
    EXPECT_EQ (extension.addRef(), 1u);
    EXPECT_EQ (extension.release(), 1u);
    EXPECT_EQ (extension.release(), 1u);
    EXPECT_TRUE (extension.getPluginHasMainInput());
}

TEST (GainReductionExtension, QueryReturnsNegativeDecibels)
{
    DOVGainReductionExtension extension;
    Presonus::IGainReductionInfo& info = extension;
    EXPECT_EQ (info.getGainReductionValueInDb(), 0.0);
    extension.setReportedGainReduction (7.5f);
    EXPECT_DOUBLE_EQ (info.getGainReductionValueInDb(), -7.5);
    // A negative amount would turn into a positive gain of 3 dB; it is reported as 0 instead.
    extension.setReportedGainReduction (-3.0f);
    EXPECT_EQ (info.getGainReductionValueInDb(), 0.0);
}

TEST (GainReductionExtension, ProcessorForwardsTheWrapperCalls)
{
    auto p = support::makeProcessor (juce::AudioProcessor::wrapperType_VST3);
    // Goes through the processor's own VST3ClientExtensions base, so the calls below test its
    // forwarding and not the extension directly.
    auto* clientExtensions = dynamic_cast<juce::VST3ClientExtensions*> (p.get());
    ASSERT_NE (clientExtensions, nullptr);

    void* obj = nullptr;
    ASSERT_EQ (clientExtensions->queryIAudioProcessor (gainReductionInfoId, &obj), 0);
    // The void pointer holds the address of the interface part, so it may only be cast back to
    // that interface type.
    auto* info = static_cast<Presonus::IGainReductionInfo*> (obj);
    // Reporting after the query shows that the pointer the host keeps reads the current value: the
    // deeper channel, -12 dB.
    p->reportGainReduction (-12.0f, -3.0f);
    EXPECT_DOUBLE_EQ (info->getGainReductionValueInDb(), -12.0);

    obj = p.get();
    EXPECT_EQ (clientExtensions->queryIEditController (gainReductionInfoId, &obj), -1);
    EXPECT_EQ (obj, nullptr);
    EXPECT_TRUE (clientExtensions->getPluginHasMainInput());
}
