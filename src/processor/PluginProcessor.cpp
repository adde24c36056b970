/*
 * Connects the host to the engine: it builds the parameter tree, passes parameter values on,
 * reports latency and runs audio blocks. Edits arrive in parameterChanged and go through
 * pushToEngine; prepareToPlay sends all current values the same way after it has prepared the
 * engine. Float and double blocks share one template, which checks the channel counts and then
 * gives the engine the main bus and, if present, the sidechain.
 */
#include "processor/PluginProcessor.h"

#include "engine/SubProcessor.h"
#include "processor/Locations.h"
#include "processor/ParameterIDs.h"
#include "processor/ParameterLayout.h"
#include "processor/StateTree.h"
#include "processor/UserSettings.h"

namespace t318
{
namespace
{
bool isMonoOrStereo (const juce::AudioChannelSet& set)
{
    return set == juce::AudioChannelSet::mono() || set == juce::AudioChannelSet::stereo();
}

} // namespace

//==============================================================================
juce::AudioProcessor::BusesProperties PluginProcessor::makeBuses()
{
    // The order counts: the layout check and the audio code address the sidechain as input bus 1.
    return BusesProperties()
        .withInput ("Input", juce::AudioChannelSet::stereo(), true)
        .withInput ("sidechain", juce::AudioChannelSet::stereo(), true)
        .withOutput ("Output", juce::AudioChannelSet::stereo(), true);
}

// Members are built in the order of their declaration, which this list relies on: createLayout
// fills parameterIDs while treeState is being built, and bypassParameter is looked up in the
// finished treeState.
PluginProcessor::PluginProcessor (ConstructionHook onConstructed)
    : juce::AudioProcessor (makeBuses()),
      engine (std::make_unique<SubProcessor>()),
      presetsFolder (locations::presetLibraryRoot()),
      treeState (*this, &undoManager, stateTree::rootType, parameters::createLayout (parameters::hasHostMeter (wrapperType), parameterIDs)),
      bypassParameter (treeState.getParameter (ids::bypass))
{
    if (! presetsFolder.isDirectory())
        presetsFolder.createDirectory(); // a failure is ignored: the library then stays empty

    systemDescription = juce::SystemStats::getOperatingSystemName();
    wrapperTypeName = getWrapperTypeDescription (wrapperType);

    for (auto& enabled : knobEnable)
        enabled = 1;

    UserSettings::readOncePerProcess();
    ioMeterMode = UserSettings::ioMeterModeDefault.load();

    // Listening starts before the hook runs, so parameter changes made by the hook reach the
    // engine through parameterChanged.
    for (const auto& id : parameterIDs)
        treeState.addParameterListener (id, this);

    if (onConstructed != nullptr && ! wrapperTypeName.equalsIgnoreCase ("AAX"))
        onConstructed (*this);

    // The latency is known before the first prepareToPlay: the stages are built for 44.1 kHz until then.
    startLatencyWatch();
    reportLatencyIfChanged();
}

PluginProcessor::~PluginProcessor()
{
    // Timers stop first, so that no tick meets members that are already destroyed.
    stopAllTimers();
    for (const auto& id : parameterIDs)
        treeState.removeParameterListener (id, this);
}

//==============================================================================
const juce::String PluginProcessor::getProgramName (int)
{
    // An empty name fails VST3 validation ("has no name") and shows as a blank preset in LV2 hosts.
    return "Default";
}

juce::AudioProcessorParameter* PluginProcessor::getBypassParameter() const { return bypassParameter; }

// Main input and output must both be mono or both stereo, and the sidechain may be either. Mono in
// with stereo out is refused, and so is a disabled sidechain, whose channel set is empty.
bool PluginProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto& mainOut = layouts.getMainOutputChannelSet();
    if (! isMonoOrStereo (mainOut))
        return false;
    if (layouts.inputBuses.size() < 2 || ! isMonoOrStereo (layouts.getChannelSet (true, 1)))
        return false;
    return layouts.getMainInputChannelSet() == mainOut;
}

//==============================================================================
void PluginProcessor::parameterChanged (const juce::String& parameterID, float newValue)
{
    const auto p = ids::find (parameterID);
    // An unknown ID comes back from find as Param::count and is turned away here, before specOf
    // could be asked about it. Values the engine does not take leave too, and so do not mark the
    // preset modified.
    if (! pushToEngine (p, newValue))
        return;

    if (parameters::specOf (p).marksPresetModified() && modifiedWatchRunning.load())
        presetModified = true;
}

// Expects plain units, not the normalised 0 to 1: prepareToPlay converts before it calls, and the
// tree's listener already receives plain values.
bool PluginProcessor::pushToEngine (Param p, float value) noexcept
{
    if (p == Param::count || ! parameters::specOf (p).reachesEngine())
        return false;
    engine->setParameter (p, value);
    return true;
}

LevelMetering& PluginProcessor::getMeters() noexcept { return engine->getMeters(); }

int PluginProcessor::computeLatencySamples() const noexcept { return engine->getLatencySamples(); }

void PluginProcessor::reportLatencyIfChanged()
{
    const int latency = computeLatencySamples();
    // Comparing and setting form one step under this lock, which prepareToPlay also takes when it
    // sets the latency.
    const juce::ScopedLock lock (latencyReportLock);
    if (latency != getLatencySamples())
        setLatencySamples (latency);
}

//==============================================================================
void PluginProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    currentSampleRate = sampleRate;
    // The engine is given a block size of at least 1, even if the host announces 0.
    maximumBlockSize = juce::jmax (1, maximumExpectedSamplesPerBlock);
    mainChannels = getBusCount (true) > 0 ? getChannelCountOfBus (true, 0) : 0;

    startPlaybackTimers();

    // The engine is prepared before its latency is read, so the host is told the value for the new
    // sample rate.
    engine->prepare (sampleRate, maximumBlockSize, mainChannels);
    {
        const juce::ScopedLock lock (latencyReportLock);
        setLatencySamples (computeLatencySamples());
    }

    // Every stage setting follows the parameter tree again. A re-prepare is no edit: the preset stays unmodified.
    for (const auto& id : parameterIDs)
        if (auto* parameter = treeState.getParameter (id))
            pushToEngine (ids::find (id), parameter->convertFrom0to1 (parameter->getValue()));
}

void PluginProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) { processAnyPrecision (buffer); }
void PluginProcessor::processBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer&) { processAnyPrecision (buffer); }
void PluginProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) { processBypassedAnyPrecision (buffer); }
void PluginProcessor::processBlockBypassed (juce::AudioBuffer<double>& buffer, juce::MidiBuffer&) { processBypassedAnyPrecision (buffer); }

template <typename Sample>
void PluginProcessor::processAnyPrecision (juce::AudioBuffer<Sample>& buffer)
{
    juce::ScopedNoDenormals noDenormals;

    // A host that hands over fewer channels than its layout promises is not processed.
    if (buffer.getNumChannels() < getChannelCountOfBus (true, 0) || buffer.getNumChannels() < getChannelCountOfBus (false, 0))
        return;
    auto& views = busViews<Sample>();
    auto& mainBus = views.main (buffer, *this);

    // The sidechain's last channel must lie inside the buffer. With a stereo main input it starts
    // at channel 2, so a stereo sidechain needs 2 + 2 = 4 channels; given 3, the main bus is still
    // processed, without a sidechain.
    const bool hasSidechain = getBusCount (true) > 1 && getChannelCountOfBus (true, 1) > 0
                              && getChannelIndexInProcessBlockBuffer (true, 1, 0) + getChannelCountOfBus (true, 1)
                                     <= buffer.getNumChannels();
    if (hasSidechain)
    {
        engine->process (mainBus, &views.sidechain (buffer, *this));
    }
    else
    {
        engine->process (mainBus, nullptr);
    }
}

template <typename Sample>
void PluginProcessor::processBypassedAnyPrecision (juce::AudioBuffer<Sample>& buffer)
{
    // Checking the input is enough here: isBusesLayoutSupported accepts only layouts whose main
    // input and output have the same channels.
    if (buffer.getNumChannels() < getChannelCountOfBus (true, 0))
        return;
    engine->processBypassed (busViews<Sample>().main (buffer, *this));
}

} // namespace t318
