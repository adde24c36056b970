// The processor's message-thread timers: the meters' fall, the latency report, the host's gain-reduction
// meter and the preset-modified watch.
#include "engine/SubProcessor.h"
#include "processor/ParameterIDs.h"
#include "processor/ParameterLayout.h"
#include "processor/PluginProcessor.h"
#include "processor/StateTree.h"

namespace t318
{
void PluginProcessor::startLatencyWatch() { startTimer (latencyTimer, 30); }

// Meters start here; the latency timer is started separately by startLatencyWatch().
void PluginProcessor::startPlaybackTimers()
{
    // advanceMeters() lowers the meters by a fixed share per tick, worked out for fallTickMs.
    // Another interval here would change how fast they fall.
    startTimer (meterTimer, LevelMetering::fallTickMs);
    if (parameters::hasHostMeter (wrapperType))
        startTimer (gainReductionTimer, 50);
}

void PluginProcessor::stopAllTimers()
{
    for (auto id : { redDotTimer, meterTimer, latencyTimer, gainReductionTimer })
        stopTimer (id);
}

void PluginProcessor::timerCallback (int timerID)
{
    switch (timerID)
    {
        case meterTimer: advanceMeters(); break;
        case latencyTimer: reportLatencyIfChanged(); break;
        case gainReductionTimer: reportGainReductionToHost(); break;
        case redDotTimer: showModifiedIfEdited(); break;
        default: break;
    }
}

void PluginProcessor::advanceMeters() noexcept
{
    // The sample rate is loaded at each tick, so a new rate takes effect at the next one without
    // restarting the timer.
    engine->getMeters().advance (LevelMetering::fallSamplesPerTick (currentSampleRate.load()));
}

void PluginProcessor::showModifiedIfEdited()
{
    // The exchange reads and clears the flag in one step: an edit made just after it sets the flag
    // again and is seen a second later.
    if (presetModified.exchange (false))
    {
        setExtraValue (1, ids::redDotState, stateTree::extraType);
        redDotShown = true;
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
} // namespace t318
