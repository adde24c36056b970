#include "processor/ParameterIDs.h"
#include "processor/PluginProcessor.h"
#include "support/Processors.h"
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
    ASSERT_NE (p->getBypassParameter(), nullptr);
    EXPECT_EQ (p->getBypassParameter(), p->getTreeState().getParameter (t318::ids::bypass));
    EXPECT_NE (p->getVST3ClientExtensions(), nullptr);
    EXPECT_NE (dynamic_cast<juce::VST3ClientExtensions*> (p.get()), nullptr);

    ASSERT_EQ (p->getBusCount (true), 2);
    ASSERT_EQ (p->getBusCount (false), 1);
    EXPECT_EQ (p->getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (p->getBus (true, 1)->getName(), "sidechain");
    EXPECT_EQ (p->getBus (false, 0)->getName(), "Output");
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
    EXPECT_FALSE (p->isBusesLayoutSupported (noKey));
}

TEST (ProcessorLifecycle, LatencyIsReportedDuringConstruction)
{
    auto p = support::makeProcessor();
    EXPECT_EQ (p->getLatencySamples(), p->computeLatencySamples());
}

TEST (ProcessorLifecycle, PresetFolderIsCreatedWithItsParents)
{
    support::wipeHome();
    const auto root =
        juce::File::getSpecialLocation (juce::File::userDocumentsDirectory).getChildFile ("Corvane Audio/T318 Sable Arc/Presets");
    ASSERT_FALSE (root.exists());
    auto p = support::makeProcessor();
    EXPECT_TRUE (root.isDirectory());
    EXPECT_EQ (p->getPresetsFolder(), root);

    const auto marker = root.getChildFile ("keep.txt");
    ASSERT_TRUE (marker.replaceWithText ("x"));
    auto second = support::makeProcessor();
    EXPECT_TRUE (marker.existsAsFile()); // an existing folder is left alone
}

TEST (ProcessorLifecycle, ListensToEveryParameter)
{
    auto p = support::makeProcessor (juce::AudioProcessor::wrapperType_VST3);
    struct Case
    {
        juce::String id;
        t318::Param param;
        float value;
    };
    const Case cases[] = { { t318::ids::bypass, t318::Param::bypass, 1.0f },
                           { t318::ids::trimIn, t318::Param::trimIn, -6.0f },
                           { t318::ids::match, t318::Param::match, 1.0f },
                           { t318::ids::gainMatchMode, t318::Param::gainMatchMode, 0.0f },
                           { t318::ids::sidechainHpf, t318::Param::sidechainHpf, 120.0f } };
    for (const auto& c : cases)
    {
        auto* parameter = p->getTreeState().getParameter (c.id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (c.value));
        EXPECT_FLOAT_EQ (p->getEngine().copies().get (c.param), c.value) << c.id;
    }
}

TEST (ProcessorLifecycle, PrepareOnAHostThreadWhileTheMeterTimerRuns)
{
    // Hosts may prepare on a thread of their own while the message thread runs the meter timer, which reads
    // the sample rate prepareToPlay writes (ThreadSanitizer, make test-tsan, sees any plain value shared so).
    // The timer's callback is called here as JUCE's timer would: each prepare starts the timer afresh.
    auto p = support::prepared (48000.0, 512);
    std::atomic<bool> done { false };
    std::thread host ([&p, &done] {
        for (int round = 0; round < 200; ++round)
            p->prepareToPlay (round % 2 == 0 ? 44100.0 : 96000.0, 256);
        done = true;
    });
    int ticks = 0;
    for (; ! done.load() || ticks == 0; ++ticks)
        p->timerCallback (t318::PluginProcessor::meterTimer);
    host.join();
    EXPECT_GT (ticks, 0);
    EXPECT_EQ (p->getLatencySamples(), p->computeLatencySamples());
}
