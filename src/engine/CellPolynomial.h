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

    /** forLevel for count levels at once, its exponentials taken together in vector lanes; set B is
        left out when outputStage is null. */
    static void forLevels (const double* levelDb, CellPolynomial* cell, CellPolynomial* outputStage, std::size_t count) noexcept;

    /** k1·v + k2·v² + k3·v³ + k4·v⁵ + k5·v⁷. */
    double shape (double v) const noexcept { return shapeOf (v, k1, k2, k3, k4, k5); }

    /** shape of two polynomials at once, a's in the first lane of V and b's in the second. */
    template <typename V>
    static V shapeLanes (const CellPolynomial& a, const CellPolynomial& b, V v) noexcept
    {
        return shapeOf (v, V { a.k1, b.k1 }, V { a.k2, b.k2 }, V { a.k3, b.k3 }, V { a.k4, b.k4 }, V { a.k5, b.k5 });
    }

private:
    template <typename T>
    static T shapeOf (T v, T c1, T c2, T c3, T c4, T c5) noexcept
    {
        const T v2 = v * v;
        return v * (c1 + c2 * v + v2 * (c3 + v2 * (c4 + v2 * c5)));
    }
};
} // namespace t318
