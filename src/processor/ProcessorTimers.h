#pragma once

#include <juce_events/juce_events.h>

namespace t318
{
class PluginProcessor;

/** The processor's message-thread timers: the meters' fall, the latency report, the host's gain-reduction
    meter and the preset-modified watch, by PluginProcessor::TimerId. Each tick is the processor's
    timerCallback (defined in ProcessorTimers.cpp, beside them). */
class ProcessorTimers : private juce::MultiTimer
{
public:
    explicit ProcessorTimers (PluginProcessor& owner) noexcept : processor (owner) {}
    ~ProcessorTimers() override;

    /** From construction on: a changed latency is reported within 30 ms. */
    void startLatencyWatch();
    /** From the first prepareToPlay on: the meters' fall, and the host meter where the wrapper has one. */
    void startPlaybackTimers (int meterTickMs, bool withHostMeter);
    /** The red dot's once-a-second check while a preset is loaded. */
    void startModifiedWatch();
    void stopModifiedWatch();

private:
    void timerCallback (int timerID) override;

    PluginProcessor& processor;
};
} // namespace t318
