/*
 * Turns the envelope's times into per-sample coefficients and clears or checks its state. Times
 * are stored in seconds, so setRate can derive the coefficients again at a new core rate without
 * the settings being sent again; it leaves the running state alone, which prepare then clears.
 */
#include "engine/core/GainEnvelope.h"

#include "engine/dsp/Conversions.h"

#include <cmath>

namespace t318
{
void GainEnvelope::prepare (double coreRate) noexcept
{
    setRate (coreRate);
    reset();
}

void GainEnvelope::setRate (double coreRate) noexcept
{
    rate = coreRate;
    updateRecoveryCoefficient();
    updateMemoryCoefficients();
    releaseWindowLength = (int) std::lround (releaseWindowSeconds * rate);
}

void GainEnvelope::setMemory (int index) noexcept
{
    memoryTimeSeconds = memorySeconds[std::clamp (index, 0, 5)];
    // The attack follows the memory time up to a cap, except at index 4, which has its own.
    memoryAttackTimeSeconds = index == 4 ? memoryIndex4AttackSeconds : std::min (memoryTimeSeconds, maxMemoryAttackSeconds);
    updateMemoryCoefficients();
}

void GainEnvelope::setRecovery (double ms) noexcept
{
    // The floor keeps a zero or negative setting from reaching the pole calculation.
    recoverySeconds = std::max (ms / 1000.0, minRecoverySeconds);
    updateRecoveryCoefficient();
}

void GainEnvelope::updateMemoryCoefficients() noexcept
{
    if (rate <= 0.0)
        return;
    memoryAttack = 1.0 - dsp::timeConstantPole (memoryAttackTimeSeconds, rate);
    memoryRelease = 1.0 - dsp::timeConstantPole (memoryTimeSeconds, rate);
}

void GainEnvelope::updateRecoveryCoefficient() noexcept { recovery = 1.0 - dsp::timeConstantPole (recoverySeconds, rate); }

void GainEnvelope::reset() noexcept
{
    fast = {};
    memory = {};
    windowRemaining = 0;
}

bool GainEnvelope::isFinite() const noexcept { return std::isfinite (fast[0] + fast[1] + memory[0] + memory[1]); }
} // namespace t318
