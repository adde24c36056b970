#pragma once

#include <atomic>

namespace t318::dsp
{
/** One setting handed from any thread to the audio thread without a lock: the latest value and a
    pending flag. The writer stores the value before it raises the flag; the reader lowers the flag
    before it loads the value, so a value written meanwhile is taken now or at the next block. */
template <typename T>
class Handover
{
public:
    explicit Handover (T initial) noexcept : value (initial) {}

    void set (T newValue) noexcept
    {
        value.store (newValue, std::memory_order_relaxed);
        pending.store (true, std::memory_order_release);
    }

    /** Audio thread: true, with the value, when it was set since the last take. */
    bool take (T& out) noexcept
    {
        if (! pending.load (std::memory_order_relaxed) || ! pending.exchange (false, std::memory_order_acquire))
            return false;
        out = value.load (std::memory_order_relaxed);
        return true;
    }

private:
    std::atomic<T> value;
    std::atomic<bool> pending { false };
};
} // namespace t318::dsp
