/*
 * Covers what a host asks of the processor outside the audio itself: its description, buses,
 * reported latency, preset folder, parameter listening and preparing on another thread. Where
 * possible the expected answer is derived rather than written down, such as the latency measured
 * from rendered audio. The folder test wipes the test home first, and the last test runs a second
 * thread that has to be joined before the final checks.
 */
#include "processor/DOVGainReductionExtension.h"
#include "processor/ParameterIDs.h"
#include "processor/PluginProcessor.h"
#include "support/Processors.h"
#include "support/Signals.h"
#include "support/TestHome.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using Set = juce::AudioChannelSet;

TEST (ProcessorLifecycle, HostFacingAnswers)
{
    auto p = support::makeProcessor (juce::AudioProcessor::wrapperType_VST3);
    EXPECT_EQ (p->getName(), "T318 Sable Arc");
    EXPECT_TRUE (p->supportsDoublePrecisionProcessing());
    EXPECT_EQ (p->getTailLengthSeconds(), 0.0);
    EXPECT_FALSE (p->acceptsMidi());
    EXPECT_FALSE (p->producesMidi());
    EXPECT_FALSE (p->supportsMPE());
    EXPECT_FALSE (p->isMidiEffect());
    EXPECT_TRUE (p->hasEditor());
    EXPECT_EQ (p->getNumPrograms(), 1);
    EXPECT_EQ (p->getCurrentProgram(), 0);
    EXPECT_EQ (p->getProgramName (0), "Default");
    // The host's bypass is our Bypass switch, found by its stored ID.
    auto* bypass = dynamic_cast<juce::RangedAudioParameter*> (p->getBypassParameter());
    // The pointer is null if there is no bypass parameter or it is of another type, and the lines
    // below dereference it.
    ASSERT_NE (bypass, nullptr);
    EXPECT_EQ (bypass->getParameterID(), "cv_t318_bypass_b");
    EXPECT_EQ (bypass->getName (64), "Bypass");
    EXPECT_TRUE (bypass->isBoolean());
    // Looks at the object's run-time type, since JUCE returns the extensions as a base pointer.
    EXPECT_NE (dynamic_cast<t318::DOVGainReductionExtension*> (p->getVST3ClientExtensions()), nullptr)
        << "the extensions are the host gain-reduction reporting";

    ASSERT_EQ (p->getBusCount (true), 2);
    ASSERT_EQ (p->getBusCount (false), 1);
    EXPECT_EQ (p->getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (p->getBus (true, 1)->getName(), "sidechain");
    EXPECT_EQ (p->getBus (false, 0)->getName(), "Output");
    // The sidechain starts enabled and stereo like the main buses, so a host that changes nothing
    // supplies a key input.
    for (auto* bus : { p->getBus (true, 0), p->getBus (true, 1), p->getBus (false, 0) })
    {
        EXPECT_TRUE (bus->isEnabled());
        EXPECT_EQ (bus->getDefaultLayout(), Set::stereo());
    }
    EXPECT_FALSE (p->canAddBus (true));
    EXPECT_FALSE (p->canRemoveBus (true));
}

TEST (ProcessorLifecycle, SupportedLayouts)
{
    auto p = support::makeProcessor();
    struct Case
    {
        Set in, sidechain, out;
        bool supported;
        const char* what;
    };
    // The rule behind the table: the main input and output must be equal, both mono or both
    // stereo, and the key may be mono or stereo whatever the main width. A disabled key is
    // refused.
    const Case cases[] = {
        { Set::stereo(), Set::stereo(), Set::stereo(), true, "stereo with stereo key" },
        { Set::stereo(), Set::mono(), Set::stereo(), true, "stereo with mono key" },
        { Set::mono(), Set::mono(), Set::mono(), true, "mono" },
        { Set::mono(), Set::stereo(), Set::mono(), true, "mono with stereo key" },
        { Set::mono(), Set::stereo(), Set::stereo(), false, "mono in, stereo out" },
        { Set::stereo(), Set::disabled(), Set::stereo(), false, "key disabled" },
        { Set::stereo(), Set::create5point1(), Set::stereo(), false, "surround key" },
        { Set::create5point1(), Set::stereo(), Set::create5point1(), false, "surround main" },
    };
    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.in);
        layout.inputBuses.add (c.sidechain);
        layout.outputBuses.add (c.out);
        EXPECT_EQ (p->checkBusesLayoutSupported (layout), c.supported) << c.what;
    }

    juce::AudioProcessor::BusesLayout noKey;
    noKey.inputBuses.add (Set::stereo());
    noKey.outputBuses.add (Set::stereo());
    // Asked directly because checkBusesLayoutSupported compares the number of buses first and
    // would refuse this layout without consulting the processor.
    EXPECT_FALSE (p->isBusesLayoutSupported (noKey));
}

TEST (ProcessorLifecycle, LatencyIsReportedDuringConstruction)
{
    // Before any prepareToPlay the stages are built for 44.1 kHz: the latency reported then is the delay a
    // processor prepared at 44.1 kHz gives the bypassed signal, measured.
    const int reported = support::makeProcessor()->getLatencySamples();
    auto p = support::prepared (44100.0, 512);
    // In bypass the output is the input delayed, which lets the two be lined up to find the delay.
    support::set (*p, t318::ids::bypass, 1.0f);
    const auto in = support::noise (2, 44100, 7, 0.25f);
    const auto out = support::render (*p, in, 512);
    // Without this, a processor that reports 0 and delays by 0 would pass the next check.
    EXPECT_GT (reported, 0);
    EXPECT_EQ (support::delayOf (in, out, 22050), reported);
}

TEST (ProcessorLifecycle, PresetFolderIsCreatedWithItsParents)
{
    // The folder has to be absent at first, or its creation would prove nothing.
    support::wipeHome();
    const auto root =
        juce::File::getSpecialLocation (juce::File::userDocumentsDirectory).getChildFile ("Corvane Audio/T318 Sable Arc/Presets");
    ASSERT_FALSE (root.exists());
    auto p = support::makeProcessor();
    EXPECT_TRUE (root.isDirectory());
    EXPECT_EQ (p->getPresetsFolder(), root);

    // Would be lost if a second processor deleted and recreated the folder instead of keeping it.
    const auto marker = root.getChildFile ("keep.txt");
    ASSERT_TRUE (marker.replaceWithText ("x"));
    auto second = support::makeProcessor();
    EXPECT_TRUE (marker.existsAsFile()); // an existing folder is left alone
}

TEST (ProcessorLifecycle, ListensToEveryParameter)
{
    // Every parameter that reaches the engine, each moved away from its default: its engine copy follows.
    auto p = support::makeProcessor (juce::AudioProcessor::wrapperType_VST3);
    int checked = 0;
    for (const auto& id : p->getParameterIDs())
    {
        const auto param = t318::ids::find (id);
        if (param == t318::Param::infoDump || param == t318::Param::gainReduction)
            continue; // these reach no stage
        SCOPED_TRACE (id);
        auto* parameter = p->getTreeState().getParameter (id);
        ASSERT_NE (parameter, nullptr);
        // Goes to the end of the range farther from the default. Ratio defaults to 5, or 1.0 as a
        // host value, and moves to 0; Trim In defaults to about 0.502 and moves to -24 dB.
        const float moved = parameter->convertFrom0to1 (parameter->getDefaultValue() < 0.5f ? 1.0f : 0.0f);
        // If the copy already held the target value, the check after the change would pass with no
        // listener at all.
        ASSERT_NE (p->getEngine().copies().get (param), moved) << "starts away from the value it is set to";
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (moved));
        EXPECT_FLOAT_EQ (p->getEngine().copies().get (param), moved);
        ++checked;
    }
    // Guards the loop itself: IDs that were skipped or missing would otherwise go unnoticed.
    EXPECT_EQ (checked, 22) << "24 parameters under VST3, two of which reach no stage";
}

TEST (ProcessorLifecycle, PrepareOnAHostThreadWhileTheMeterTimerRuns)
{
    // Hosts may prepare on a thread of their own while the message thread runs the meter timer, which reads
    // the sample rate prepareToPlay writes (ThreadSanitizer, make test-tsan, sees any plain value shared so).
    // The timer's callback is called here as JUCE's timer would: each prepare starts the timer afresh.
    auto p = support::prepared (48000.0, 512);
    std::atomic<bool> done { false };
    std::thread host ([&p, &done] {
        // The rate alternates, so each round writes a value different from the one before while
        // the timer may be reading it.
        for (int round = 0; round < 200; ++round)
            p->prepareToPlay (round % 2 == 0 ? 44100.0 : 96000.0, 256);
        done = true;
    });
    int ticks = 0;
    // Runs at least one tick even if the other thread has finished before the loop begins.
    for (; ! done.load() || ticks == 0; ++ticks)
        p->timerCallback (t318::PluginProcessor::meterTimer);
    // After the join nothing else touches the processor, so the latency below belongs to the last
    // prepare, at 96 kHz. A std::thread must also be joined before it is destroyed.
    host.join();
    EXPECT_GT (ticks, 0);
    EXPECT_EQ (p->getLatencySamples(), p->computeLatencySamples());
}
