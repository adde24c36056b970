/*
 * Builds the oversamplers for a base rate and switches between them. Allocation happens in build,
 * reached from the constructor and prepare, while request only picks among what exists. Both paths
 * go through resolve and then enter, which sets the mode and core rate and publishes mode and
 * latency through atomics for other threads.
 */
#include "engine/core/CoreOversampling.h"

#include <algorithm>
#include <cmath>

namespace t318
{
namespace
{
constexpr double mode2TargetRate = 192000.0;
constexpr double mode3TargetRate = 384000.0;

// Each stage doubles the rate, capped at three. For 192 kHz, 48000 Hz needs two stages, while
// 44100 Hz takes three because four times it is only 176400.
int stagesToReach (double targetRate, double sampleRate) noexcept
{
    if (sampleRate >= targetRate)
        return 0;
    if (sampleRate * 2.0 >= targetRate)
        return 1;
    if (sampleRate * 4.0 >= targetRate)
        return 2;
    return 3;
}
} // namespace

CoreOversampling::CoreOversampling()
{
    build();
    enter (resolve (requestedMode));
}

CoreOversampling::~CoreOversampling() = default;

bool CoreOversampling::prepare (double sampleRate, int newBlockSize)
{
    baseRate = sampleRate > 0.0 ? sampleRate : 44100.0;
    blockSize = std::max (1, newBlockSize);
    build();
    // The result compares modes only: the core rate can change with the base rate even when this
    // returns false.
    const int previousMode = currentMode;
    enter (resolve (requestedMode));
    resetAll();
    return currentMode != previousMode;
}

void CoreOversampling::build()
{
    stagesForMode[0] = 1;
    stagesForMode[1] = stagesToReach (mode2TargetRate, baseRate);
    stagesForMode[2] = stagesToReach (mode3TargetRate, baseRate);

    for (size_t i = 0; i < 3; ++i)
    {
        // A mode needing no stages stays null, which resolve turns into mode 0.
        mainOversamplers[i].reset();
        keyOversamplers[i].reset();
        if (stagesForMode[i] == 0)
            continue;
        for (auto* os : { &mainOversamplers[i], &keyOversamplers[i] })
        {
            // The loop handles channels 0 and 1 only, so two channels whatever the bus width.
            *os = std::make_unique<Oversampler> (2, (size_t) stagesForMode[i], Oversampler::filterHalfBandPolyphaseIIR, true, true);
            (*os)->initProcessing ((size_t) blockSize);
        }
    }
}

int CoreOversampling::resolve (int mode) const noexcept
{
    mode = std::clamp (mode, 0, 3);
    // Mode 0 is tested first, as it has no array slot and would index below zero.
    return mode == 0 || mainOversamplers[(size_t) mode - 1] == nullptr ? 0 : mode;
}

void CoreOversampling::enter (int mode) noexcept
{
    currentMode = mode;
    auto* os = mode > 0 ? mainOversamplers[(size_t) mode - 1].get() : nullptr;
    coreRate = os != nullptr ? baseRate * (double) os->getOversamplingFactor() : baseRate;
    resolvedModeShared.store (mode, std::memory_order_relaxed);
    latencySamples.store (os != nullptr ? (int) std::lround (os->getLatencyInSamples()) : 0, std::memory_order_relaxed);
}

int CoreOversampling::getMaxLatencySamples() const noexcept
{
    int most = 0;
    for (const auto& os : mainOversamplers)
        if (os != nullptr)
            most = std::max (most, (int) std::lround (os->getLatencyInSamples()));
    return most;
}

bool CoreOversampling::request (int mode) noexcept
{
    // The request is kept even if it resolves to 0, so a later prepare can honour it: mode 2 runs
    // as 0 at 192 kHz but oversamples at 48 kHz.
    requestedMode = std::clamp (mode, 0, 3);
    const int resolved = resolve (requestedMode);
    if (resolved == currentMode)
        return false;
    // Must come before enter, because main() and key() follow currentMode and would then reach the
    // new pair.
    resetActive();
    enter (resolved);
    return true;
}

void CoreOversampling::resetActive() noexcept
{
    // Mode 0 has no oversamplers to dereference.
    if (currentMode > 0)
    {
        main().reset();
        key().reset();
    }
}

void CoreOversampling::resetAll() noexcept
{
    for (auto* set : { &mainOversamplers, &keyOversamplers })
        for (auto& os : *set)
            if (os != nullptr)
                os->reset();
}
} // namespace t318
