#pragma once

// Tests wait on conditions, never on a fixed time: the message loop runs until what a test waits for has
// happened (a value reached, a callback run, a frame painted), with a generous bound for a failure. A
// timer whose tick a test needs now is run at once, as the message thread runs it when it is due.

#include <juce_events/juce_events.h>

#include <functional>

namespace support
{
/** Runs JUCE's message loop (timers, async calls, repaints) until the condition holds or timeoutMs pass;
    the milliseconds it took, or -1 when it never held. */
inline double runUntil (const std::function<bool()>& condition, int timeoutMs = 5000)
{
    const auto start = juce::Time::getMillisecondCounterHiRes();
    while (! condition())
    {
        if (juce::Time::getMillisecondCounterHiRes() - start >= timeoutMs)
            return condition() ? juce::Time::getMillisecondCounterHiRes() - start : -1.0;
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    }
    return juce::Time::getMillisecondCounterHiRes() - start;
}

/** One tick of a running timer, now on the calling (message) thread; false, and no tick, when it is not
    running. */
inline bool tick (juce::MultiTimer& owner, int timerId)
{
    if (! owner.isTimerRunning (timerId))
        return false;
    owner.timerCallback (timerId);
    return true;
}
} // namespace support
