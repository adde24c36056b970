#pragma once

#include <juce_events/juce_events.h>

namespace t318
{
class PluginProcessor;

/** The processor's message-thread timers: the meters' fall, the latency report, the host's gain-reduction
    meter and the preset-modified watch. Each tick calls back into its processor. */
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
    enum TimerId
    {
        redDotTimer = 0,
        meterTimer = 4,
        latencyTimer = 7,
        gainReductionTimer = 13
    };

    void timerCallback (int timerID) override;

    PluginProcessor& processor;
};
} // namespace t318
