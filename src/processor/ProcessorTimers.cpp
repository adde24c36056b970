#include "processor/ProcessorTimers.h"

#include "processor/PluginProcessor.h"

namespace t318
{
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

void ProcessorTimers::timerCallback (int timerID)
{
    switch (timerID)
    {
        case meterTimer: processor.advanceMeters(); break;
        case latencyTimer: processor.reportLatencyIfChanged(); break;
        case gainReductionTimer: processor.reportGainReductionToHost(); break;
        case redDotTimer: processor.showModifiedIfEdited(); break;
        default: break;
    }
}
} // namespace t318
