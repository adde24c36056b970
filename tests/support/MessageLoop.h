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

/** Chosen timers ticked on a clock of the test's own instead of the wall clock, in time order, on the calling
    thread; the test's own work (an audio block, a look at what is shown) runs at given moments between them.
    drive() follows a timer's own starts and stops: from the moment the clock first sees it running it ticks
    once per period (a restart while it runs keeps its first phase), and JUCE's own ticks of it wait as long
    as the message loop does not run. take() stops a timer on JUCE's clock for good and ticks it here at the
    period it had, so that it keeps still while the test runs the message loop for something else. */
class ManualClock
{
public:
    void drive (juce::MultiTimer& owner, int timerId) { timers.push_back ({ &owner, timerId, -1, 0 }); }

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
            {
                if (t.takenPeriod > 0)
                {
                    if (time >= t.due)
                    {
                        t.owner->timerCallback (t.id);
                        t.due += t.takenPeriod;
                    }
                }
                else if (! t.owner->isTimerRunning (t.id))
                    t.due = -1;
                else if (t.due < 0)
                    t.due = time + t.owner->getTimerInterval (t.id);
                else if (time >= t.due)
                {
                    t.owner->timerCallback (t.id);
                    t.due = t.owner->isTimerRunning (t.id) ? time + t.owner->getTimerInterval (t.id) : -1;
                }
            }
        }
    }

    int now() const noexcept { return time; }

private:
    struct Timer
    {
        juce::MultiTimer* owner;
        int id;
        int due;
        int takenPeriod; /**< 0 for a driven timer */
    };
    std::vector<Timer> timers;
    int time = 0;
};
} // namespace support
