#pragma once

// Tests wait on conditions, never on a fixed time: the message loop runs until what a test waits for has
// happened (a value reached, a callback run, a frame painted), with a generous bound for a failure. A
// timer whose tick a test needs now is run at once, as the message thread runs it when it is due.

#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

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

/** Runs everything already posted to the message thread (async calls, async updates), and what those post in
    turn, `rounds` deep: the queue is first in, first out, so once a call posted now has run, so has all
    that was posted before it. Timers are not posted until they are due: wait for what they do instead. */
inline bool runPosted (int rounds = 3)
{
    for (int round = 0; round < rounds; ++round)
    {
        auto done = std::make_shared<std::atomic<bool>> (false);
        juce::MessageManager::callAsync ([done] { *done = true; });
        if (runUntil ([&] { return done->load(); }) < 0.0)
            return false;
    }
    return true;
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

/** Chosen timers taken off JUCE's clock and ticked on one of the test's own, in time order, on the calling
    thread, with the test's own work (an audio block, a look at what is shown) at given moments between
    them: every run sees the same ticks, and the timers keep still while the test runs the message loop for
    something else. */
class ManualClock
{
public:
    /** Stops the timer on JUCE's clock for good; from now on it ticks here at the period it had. */
    void take (juce::MultiTimer& owner, int timerId)
    {
        const int period = owner.getTimerInterval (timerId);
        jassert (period > 0);
        owner.stopTimer (timerId);
        timers.push_back ({ &owner, timerId, time + period, period });
    }

    /** Moves the clock on by the given milliseconds; work (if any) runs at each millisecond first. */
    void advance (int milliseconds, const std::function<void (int now)>& work = {})
    {
        for (const int end = time + milliseconds; time < end;)
        {
            ++time;
            if (work)
                work (time);
            for (auto& t : timers)
                if (time >= t.due)
                {
                    t.owner->timerCallback (t.id);
                    t.due += t.period;
                }
        }
    }

private:
    struct Timer
    {
        juce::MultiTimer* owner;
        int id;
        int due;
        int period;
    };
    std::vector<Timer> timers;
    int time = 0;
};
} // namespace support
