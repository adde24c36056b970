#pragma once

#include <cstddef>

namespace t318
{
/** Level-dependent odd/even polynomial of the diode-bridge gain cell (set A) and of the output stage
    (set B). k0 is the clip level of the peak-normalised sample v; k1..k5 multiply v, v², v³, v⁵ and v⁷.
    fade scales the Drive colour down at very low levels (set A only; always 1 for set B). */
struct CellPolynomial
{
    double k0 = 0.0, k1 = 1.0, k2 = 0.0, k3 = 0.0, k4 = 0.0, k5 = 0.0, fade = 1.0;

    /** Set A (the cell) for an input level in dB (10 ms RMS of the raw input). */
    static CellPolynomial forCell (double levelDb) noexcept;

    /** Set B (the output stage) for an input level in dB. */
    static CellPolynomial forOutputStage (double levelDb) noexcept;

    /** Both sets at once: they share the level's segment and, below −21 dB, its λ. */
    static void forLevel (double levelDb, CellPolynomial& cell, CellPolynomial& outputStage) noexcept;

    /** forLevel for count levels at once, its exponentials taken together in vector lanes. */
    static void forLevels (const double* levelDb, CellPolynomial* cell, CellPolynomial* outputStage, std::size_t count) noexcept;

    /** k1·v + k2·v² + k3·v³ + k4·v⁵ + k5·v⁷. */
    double shape (double v) const noexcept
    {
        const double v2 = v * v;
        return v * (k1 + k2 * v + v2 * (k3 + v2 * (k4 + v2 * k5)));
    }
};
} // namespace t318
