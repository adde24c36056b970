#pragma once

#include "engine/ParameterTable.h"

#include <juce_core/juce_core.h>

#include <array>

namespace t318
{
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
