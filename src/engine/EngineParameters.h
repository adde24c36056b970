#pragma once

#include <juce_core/juce_core.h>

#include <array>

namespace t318
{
/** Every host parameter, in host order. The engine keeps one atomic copy of each. */
enum class Param : int
{
    infoDump,
    bypass,
    polarityFlip,
    noise,
    heft,
    air,
    oversampling,
    dryMix,
    output,
    programWindow,
    release,
    ratio,
    threshold,
    sidechainHpf,
    sidechainMode,
    sidechainExternal,
    link,
    driveAmount,
    stockDrive,
    trimIn,
    trimOut,
    match,
    gainMatchMode,
    gainReduction,
    count
};

constexpr int numParams = static_cast<int> (Param::count);

/** Construction values of the engine copies; the parameters take their defaults from these. */
constexpr float defaultValueOf (Param p) noexcept
{
    switch (p)
    {
        case Param::release: return 40.0f;
        case Param::ratio: return 5.0f;
        case Param::threshold: return 10.0f;
        case Param::sidechainMode: return 1.0f;
        case Param::link: return 100.0f;
        case Param::gainMatchMode: return 1.0f;
        default: return 0.0f;
    }
}

/** The engine copies: written by the parameter bridge on any thread, read once per block. */
class EngineParameterCopies
{
public:
    EngineParameterCopies() noexcept
    {
        for (int i = 0; i < numParams; ++i)
            copies[(size_t) i].set (defaultValueOf (static_cast<Param> (i)));
    }

    juce::Atomic<float>& operator[] (Param p) noexcept { return copies[(size_t) p]; }
    float get (Param p) const noexcept { return copies[(size_t) p].get(); }

private:
    std::array<juce::Atomic<float>, (size_t) numParams> copies;
};

/** A value rounded to the nearest integer, halves away from zero, in single precision. */
inline int nearestInt (float x) noexcept
{
    const float sign = x > 0.0f ? 1.0f : (x < 0.0f ? -1.0f : 0.0f);
    return static_cast<int> (x + 0.49999997f * sign);
}
} // namespace t318
