#pragma once

#include <atomic>
#include <csignal>

namespace t318::standalone
{
/** SIGTERM and SIGINT as a request to quit: the handler only raises a lock-free flag (all a signal
    handler may safely do); the message thread polls it and quits as the close button does. */
class QuitSignals
{
public:
    /** Installs the handlers for SIGTERM and SIGINT (replacing JUCE's SIGINT handler). */
    static void install() noexcept
    {
        static_assert (std::atomic<bool>::is_always_lock_free, "the flag is set inside a signal handler");
        struct sigaction action = {};
        action.sa_handler = [] (int) { requested().store (true, std::memory_order_relaxed); };
        sigemptyset (&action.sa_mask);
        action.sa_flags = SA_RESTART;
        sigaction (SIGTERM, &action, nullptr);
        sigaction (SIGINT, &action, nullptr);
    }

    /** True once after a signal arrived. */
    static bool takeRequest() noexcept { return requested().exchange (false, std::memory_order_relaxed); }

private:
    static std::atomic<bool>& requested() noexcept
    {
        static std::atomic<bool> flag { false };
        return flag;
    }
};
} // namespace t318::standalone
