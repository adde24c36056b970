#pragma once

#include <cmath>
#include <limits>

namespace t318::dsp
{
/** The largest magnitude a host sample enters the engine with: +600 dBFS, beyond any real signal, yet
    far inside double's range, where the stages' squares and polynomials overflow only above 1e150, and
    low enough that the output, after every gain of the wet path, stays inside a float host's range. */
inline constexpr double maxInputMagnitude = 1.0e30;

/** One host sample (of the host's type) made safe for the engine: NaN and ±inf become silence, a
    subnormal of the host's type the signed zero that the engine's denormals-are-zero arithmetic makes of
    it anyway, and a magnitude above maxInputMagnitude that limit with its sign. Every other value
    passes unchanged, so normal audio is processed bit for bit as before. Selects only, no branches, so
    that the loop below vectorises. */
template <typename Sample>
inline double sanitisedSample (Sample hostSample) noexcept
{
    const double x = static_cast<double> (hostSample);
    const double magnitude = std::abs (x);
    const double kept = magnitude < static_cast<double> (std::numeric_limits<Sample>::min()) ? std::copysign (0.0, x) : x;
    const double limited = magnitude > maxInputMagnitude ? std::copysign (maxInputMagnitude, x) : kept;
    return magnitude <= std::numeric_limits<double>::max() ? limited : 0.0;
}

/** Host samples into the engine's doubles through sanitisedSample; in and out may be the same array. */
template <typename Sample>
inline void copySanitised (const Sample* in, double* out, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
        out[i] = sanitisedSample (in[i]);
}
} // namespace t318::dsp
