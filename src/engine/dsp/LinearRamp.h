#pragma once

namespace t318::dsp
{
/** Linear smoothing: the engine's one ramp (drive, output, colour, bypass fade, match levels, meter falls).
    Retargeting spreads the distance over the ramp length; a length of 0 jumps. */
class LinearRamp
{
public:
    LinearRamp() = default;
    explicit LinearRamp (double initial) noexcept : current (initial), target (initial) {}

    void setLength (int samples) noexcept { length = samples > 0 ? samples : 0; }
    int getLength() const noexcept { return length; }

    /** Starts a ramp from the current value towards newTarget over the ramp length. */
    void setTarget (double newTarget) noexcept
    {
        target = newTarget;
        restart();
    }

    /** Re-spreads the remaining distance over the (possibly new) length. */
    void restart() noexcept
    {
        if (length <= 0 || current == target)
        {
            current = target;
            remaining = 0;
            step = 0.0;
            return;
        }
        remaining = length;
        step = (target - current) / length;
    }

    void jumpTo (double value) noexcept
    {
        current = target = value;
        remaining = 0;
        step = 0.0;
    }

    /** Advances by one sample and returns the new value; the last step lands exactly on the target. */
    double next() noexcept
    {
        if (remaining > 0)
        {
            current = --remaining == 0 ? target : current + step;
        }
        return current;
    }

    /** Advances by n samples at once, landing on the target when fewer steps remain. */
    void advance (int n) noexcept
    {
        if (remaining <= 0 || n <= 0)
            return;
        if (n >= remaining)
        {
            current = target;
            remaining = 0;
        }
        else
        {
            current += step * n;
            remaining -= n;
        }
    }

    double getCurrent() const noexcept { return current; }
    double getTarget() const noexcept { return target; }
    int getRemaining() const noexcept { return remaining; }
    bool isRamping() const noexcept { return remaining > 0; }

private:
    double current = 0.0, target = 0.0, step = 0.0;
    int remaining = 0, length = 0;
};
} // namespace t318::dsp
