#include "processor/PluginProcessor.h"

#include "processor/Locations.h"
#include "processor/ParameterIDs.h"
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

bool hasGainReductionParameter (juce::AudioProcessor::WrapperType type)
{
    return type == juce::AudioProcessor::wrapperType_VST3 || type == juce::AudioProcessor::wrapperType_AudioUnit
           || type == juce::AudioProcessor::wrapperType_AudioUnitv3 || type == juce::AudioProcessor::wrapperType_AAX;
}

struct FloatRow
{
    Param param;
    const char* name;
    float min, max, step, skew;
    texts::ValueToText (*valueToText)();
};

struct BoolRow
{
    Param param;
    const char* name;
    texts::ValueToText (*valueToText)();
};

// Every parameter in host order: a bool row or a float row each.
struct Row
{
    bool isBool;
    BoolRow boolRow;
    FloatRow floatRow;
    bool onlyWithGainReductionMeter = false; /**< exists only under wrappers that show the host's meter */
};

constexpr Row boolRow (Param p, const char* name, texts::ValueToText (*text)())
{
    return { true, { p, name, text }, { p, name, 0, 0, 0, 0, nullptr } };
}

constexpr Row floatRow (Param p, const char* name, float min, float max, float step, float skew, texts::ValueToText (*text)())
{
    return { false, { p, name, nullptr }, { p, name, min, max, step, skew, text } };
}

constexpr Row onlyWithGainReductionMeter (Row row)
{
    row.onlyWithGainReductionMeter = true;
    return row;
}

const Row parameterTable[] = {
    boolRow (Param::infoDump, "Dump Info", texts::blank),
    boolRow (Param::bypass, "Bypass", texts::onOff),
    boolRow (Param::polarityFlip, "Phase Flip", texts::onOff),
    floatRow (Param::noise, "Noise", 0.0f, 2.0f, 1.0f, 1.0f, texts::noiseNames),
    boolRow (Param::heft, "Alt Drv", texts::onOff),
    boolRow (Param::air, "Mod", texts::onOff),
    floatRow (Param::oversampling, "OS", 0.0f, 3.0f, 1.0f, 1.0f, texts::oversamplingNames),
    floatRow (Param::dryMix, "Mix", 0.0f, 100.0f, 1.0f, 1.0f, texts::percentDry),
    floatRow (Param::output, "Output", -12.0f, 8.0f, 2.0f, 1.0f, texts::decibels),
    floatRow (Param::programWindow, "Pro Win", 0.0f, 5.0f, 1.0f, 1.0f, texts::programWindowNames),
    floatRow (Param::release, "Release", 40.0f, 400.0f, 0.1f, 1.0f, texts::milliseconds),
    floatRow (Param::ratio, "Ratio", 0.0f, 5.0f, 1.0f, 1.0f, texts::ratioNames),
    floatRow (Param::threshold, "Vth", -25.0f, 10.0f, 5.0f, 1.0f, texts::twoDecimals),
    floatRow (Param::sidechainHpf, "SC", 0.0f, 200.0f, 1.0f, 1.0f, texts::plain),
    floatRow (Param::sidechainMode, "SC Mode", 0.0f, 1.0f, 1.0f, 1.0f, texts::feedForwardOrBack),
    floatRow (Param::sidechainExternal, "SC Ext", 0.0f, 1.0f, 1.0f, 1.0f, texts::internalOrExternal),
    floatRow (Param::link, "Link", 0.0f, 100.0f, 0.1f, 1.0f, texts::oneDecimalPercent),
    floatRow (Param::driveAmount, "Drive Amt", 0.0f, 100.0f, 0.01f, 1.0f, texts::plainPercent),
    floatRow (Param::stockDrive, "Stock&Drive", 0.0f, 1.0f, 1.0f, 1.0f, texts::stockOrDrive),
    floatRow (Param::trimIn, "Trim In", -24.0f, 12.0f, 0.01f, 1.7f, texts::decibels),
    floatRow (Param::trimOut, "Trim Out", -24.0f, 12.0f, 0.01f, 1.7f, texts::decibels),
    boolRow (Param::match, "Match", texts::onOff),
    boolRow (Param::gainMatchMode, "GM Mode", texts::transientOrSustained),
    onlyWithGainReductionMeter (floatRow (Param::gainReduction, "Gain Reduction", 0.0f, 1.0f, 0.001f, 1.0f, texts::plain)),
};
} // namespace

//==============================================================================
juce::AudioProcessor::BusesProperties PluginProcessor::makeBuses()
{
    return BusesProperties()
        .withInput ("Input", juce::AudioChannelSet::stereo(), true)
        .withInput ("sidechain", juce::AudioChannelSet::stereo(), true)
        .withOutput ("Output", juce::AudioChannelSet::stereo(), true);
}

PluginProcessor::PluginProcessor (ConstructionHook onConstructed)
    : juce::AudioProcessor (makeBuses()),
      presetsFolder (locations::presetLibraryRoot()),
      treeState (*this, &undoManager, stateTree::rootType, createParameterLayout()),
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

    for (const auto& id : parameterIDs)
        treeState.addParameterListener (id, this);

    if (onConstructed != nullptr && ! wrapperTypeName.equalsIgnoreCase ("AAX"))
        onConstructed (*this);

    // The latency is known before the first prepareToPlay: the stages are built for 44.1 kHz until then.
    startTimer (latencyTimer, 30);
    reportLatencyIfChanged();
}

PluginProcessor::~PluginProcessor()
{
    stopTimer (redDotTimer);
    stopTimer (meterTimer);
    stopTimer (latencyTimer);
    stopTimer (gainReductionTimer);
    for (const auto& id : parameterIDs)
        treeState.removeParameterListener (id, this);
}

//==============================================================================
PluginProcessor::Layout PluginProcessor::createParameterLayout()
{
    Layout layout;
    auto& copies = engine.copies();

    for (const auto& row : parameterTable)
    {
        if (row.onlyWithGainReductionMeter && ! hasGainReductionParameter (wrapperType))
            continue;
        if (row.isBool)
        {
            juce::String id = ids::of (row.boolRow.param);
            addToTree (layout, id, row.boolRow.name, copies[row.boolRow.param], row.boolRow.valueToText());
        }
        else
        {
            const auto& r = row.floatRow;
            juce::String id = ids::of (r.param);
            addToTree (layout, id, r.name, copies[r.param], r.min, r.max, r.step, r.skew, false, r.valueToText());
        }
    }

    return layout;
}

void PluginProcessor::addToTree (Layout& layout, juce::String& id, juce::String name, juce::Atomic<float>& engineCopy,
                                 texts::ValueToText valueToText, texts::TextToValue textToValue)
{
    auto reading = texts::ownTextsFirst (valueToText, 0.0f, 1.0f, 1.0f, std::move (textToValue));
    auto attributes = juce::AudioParameterBoolAttributes()
                          .withStringFromValueFunction (
                              [valueToText] (bool on, int maximumLength) { return valueToText (on ? 1.0f : 0.0f, maximumLength); })
                          .withValueFromStringFunction ([reading] (const juce::String& text) { return reading (text) != 0.0f; });
    layout.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID { id, 1 }, name, engineCopy.get() != 0.0f, attributes));
    parameterIDs.add (id);
}

void PluginProcessor::addToTree (Layout& layout, juce::String& id, juce::String name, juce::Atomic<float>& engineCopy, float min, float max,
                                 float step, float skew, bool, texts::ValueToText valueToText, texts::TextToValue textToValue)
{
    auto reading = texts::ownTextsFirst (valueToText, min, max, step, std::move (textToValue));
    auto attributes = juce::AudioParameterFloatAttributes()
                          .withStringFromValueFunction (std::move (valueToText))
                          .withValueFromStringFunction (std::move (reading));
    if (id == ids::gainReduction)
        attributes = attributes.withCategory (juce::AudioProcessorParameter::compressorLimiterGainReductionMeter);

    layout.add (std::make_unique<juce::AudioParameterFloat> (
        juce::ParameterID { id, 1 }, name, juce::NormalisableRange<float> (min, max, step, skew), engineCopy.get(), attributes));
    parameterIDs.add (id);
}

//==============================================================================
const juce::String PluginProcessor::getProgramName (int)
{
    // An empty name fails VST3 validation ("has no name") and shows as a blank preset in LV2 hosts.
    return "Default";
}

juce::AudioProcessorParameter* PluginProcessor::getBypassParameter() const { return bypassParameter; }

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
    if (! pushToEngine (p, newValue))
        return;

    if (p != Param::bypass && modifiedWatchRunning.load())
        presetModified = true;
}

bool PluginProcessor::pushToEngine (Param p, float value) noexcept
{
    if (p == Param::count || p == Param::infoDump || p == Param::gainReduction)
        return false;
    engine.setParameter (p, value);
    return true;
}

void PluginProcessor::timerCallback (int timerID)
{
    switch (timerID)
    {
        case meterTimer: engine.getMeters().advance (LevelMetering::fallSamplesPerTick (currentSampleRate)); break;
        case latencyTimer: reportLatencyIfChanged(); break;
        case gainReductionTimer: reportGainReductionToHost(); break;
        case redDotTimer:
            if (presetModified.exchange (false))
            {
                setExtraValue (1, ids::redDotState, stateTree::extraType);
                redDotShown = true;
            }
            break;
        default: break;
    }
}

void PluginProcessor::startModifiedWatch()
{
    modifiedWatchRunning = true;
    startTimer (redDotTimer, 1000);
}

void PluginProcessor::stopModifiedWatch()
{
    stopTimer (redDotTimer);
    modifiedWatchRunning = false;
}

int PluginProcessor::computeLatencySamples() const noexcept { return engine.getLatencySamples(); }

void PluginProcessor::reportLatencyIfChanged()
{
    const int latency = computeLatencySamples();
    const juce::ScopedLock lock (latencyReportLock);
    if (latency != getLatencySamples())
        setLatencySamples (latency);
}

//==============================================================================
void PluginProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    currentSampleRate = sampleRate;
    maximumBlockSize = juce::jmax (1, maximumExpectedSamplesPerBlock);
    mainChannels = getBusCount (true) > 0 ? getChannelCountOfBus (true, 0) : 0;

    startTimer (meterTimer, LevelMetering::fallTickMs);
    if (hasGainReductionParameter (wrapperType))
        startTimer (gainReductionTimer, 50);

    engine.prepare (sampleRate, maximumBlockSize, mainChannels);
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

    const bool hasSidechain = getBusCount (true) > 1 && getChannelCountOfBus (true, 1) > 0
                              && getChannelIndexInProcessBlockBuffer (true, 1, 0) + getChannelCountOfBus (true, 1)
                                     <= buffer.getNumChannels();
    if (hasSidechain)
    {
        engine.process (mainBus, &views.sidechain (buffer, *this));
    }
    else
    {
        engine.process (mainBus, nullptr);
    }
}

template <typename Sample>
void PluginProcessor::processBypassedAnyPrecision (juce::AudioBuffer<Sample>& buffer)
{
    if (buffer.getNumChannels() < getChannelCountOfBus (true, 0))
        return;
    engine.processBypassed (busViews<Sample>().main (buffer, *this));
}

} // namespace t318
