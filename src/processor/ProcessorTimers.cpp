#include "processor/ProcessorTimers.h"

#include "processor/PluginProcessor.h"

namespace t318
{
namespace
{
constexpr auto redDotTimer = PluginProcessor::redDotTimer, meterTimer = PluginProcessor::meterTimer,
               latencyTimer = PluginProcessor::latencyTimer, gainReductionTimer = PluginProcessor::gainReductionTimer;
} // namespace

ProcessorTimers::~ProcessorTimers()
{
    for (auto id : { redDotTimer, meterTimer, latencyTimer, gainReductionTimer })
        stopTimer (id);
}

void ProcessorTimers::startLatencyWatch() { startTimer (latencyTimer, 30); }

void ProcessorTimers::startPlaybackTimers (int meterTickMs, bool withHostMeter)
{
    startTimer (meterTimer, meterTickMs);
    if (withHostMeter)
        startTimer (gainReductionTimer, 50);
}

void ProcessorTimers::startModifiedWatch() { startTimer (redDotTimer, 1000); }
void ProcessorTimers::stopModifiedWatch() { stopTimer (redDotTimer); }

void ProcessorTimers::timerCallback (int timerID) { processor.timerCallback (timerID); }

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
} // namespace t318
