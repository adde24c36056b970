#pragma once

namespace t318::dsp
{
/** The longest piece an oversampled stage runs at once: its oversamplers and lines hold this many samples
    of the host's rate, so their memory does not grow with the host's block. */
inline constexpr int oversampledPieceSamples = 256;
} // namespace t318::dsp
