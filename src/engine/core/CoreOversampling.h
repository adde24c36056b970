#pragma once

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>
#include <memory>

namespace t318
{
/** The compressor core's oversampling: a main and a key oversampler for each of modes 1 to 3, the
    resolution of a requested mode to one that exists at the base rate, the core's rate and latency.
    Mode 1 is always 2×; modes 2 and 3 take as many stages (0 to 3) as reach 192 or 384 kHz. */
class CoreOversampling
{
public:
    using Oversampler = juce::dsp::Oversampling<double>;

    CoreOversampling();
    ~CoreOversampling();

    /** Allocates the six oversamplers for the rate and block size (two channels each), then enters the
        requested mode again. Returns true when the resolved mode changed. */
    bool prepare (double sampleRate, int blockSize);

    /** Audio thread. Clamped to 0..3; a mode that cannot be built at this rate runs as 0. Resets the
        oversamplers of the mode being left. Returns true when the resolved mode changed. */
    bool request (int mode) noexcept;

    int getMode() const noexcept { return currentMode; }
    double getBaseRate() const noexcept { return baseRate; }
    double getRate() const noexcept { return coreRate; }
    int getBlockSize() const noexcept { return blockSize; }

    /** Any thread: the resolved mode and the active main oversampler's latency in base-rate samples. */
    int getSharedMode() const noexcept { return resolvedModeShared.load (std::memory_order_relaxed); }
    int getLatencySamples() const noexcept { return latencySamples.load (std::memory_order_relaxed); }

    /** The largest latency any mode has at this rate (0 when none oversamples), in base-rate samples. */
    int getMaxLatencySamples() const noexcept;

    /** The active mode's oversamplers; only in modes 1 to 3. */
    Oversampler& main() noexcept { return *mainOversamplers[(size_t) currentMode - 1]; }
    Oversampler& key() noexcept { return *keyOversamplers[(size_t) currentMode - 1]; }

    /** Clears the active mode's oversamplers (after a non-finite block) or all of them (prepare). */
    void resetActive() noexcept;
    void resetAll() noexcept;

private:
    void build();
    int resolve (int mode) const noexcept;
    void enter (int mode) noexcept;

    double baseRate = 44100.0, coreRate = 44100.0;
    int blockSize = 512;
    int currentMode = 0, requestedMode = 0;
    int stagesForMode[3] { 1, 0, 0 };
    std::array<std::unique_ptr<Oversampler>, 3> mainOversamplers, keyOversamplers;
    std::atomic<int> resolvedModeShared { 0 }, latencySamples { 0 };

    JUCE_DECLARE_NON_COPYABLE (CoreOversampling)
};
} // namespace t318
