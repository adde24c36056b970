#include "engine/CellPolynomial.h"

#include "engine/dsp/Conversions.h"
#include "engine/dsp/VectorMath.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace t318
{
namespace
{
// Measured at input levels of −21, −15 and −9 dB RMS: {k0, k1, k2, k3, k4, k5}.
constexpr double cellRows[3][6] {
    { 0.01772, 0.99449, 0.0101757, 44.9207, -305717.0, 813575000.0 },
    { 0.02494, 0.99731, 0.0375088, 10.8988, -51162.5, 75823100.0 },
    { 0.04975, 0.99063, 0.0362441, 12.7213, -8094.69, 2020330.0 },
};

constexpr double outputRows[3][6] {
    { 0.0613, 0.97515, 0.0600578, 21.617, -10511.6, 1953970.0 },
    { 0.0678, 0.9809, 0.0646101, 13.9404, -5626.71, 853693.0 },
    { 0.0775, 0.98722, 0.0678779, 6.88179, -2225.31, 269693.0 },
};

constexpr double rowSpacingDb = 6.0;

/** Geometric interpolation of k2..k5 of set A between two adjacent rows, from the logs of the magnitudes. */
struct GeometricSegment
{
    std::array<double, 4> logLo {}, logStep {}, sign {};
    std::array<bool, 4> geometric {};
};

std::array<GeometricSegment, 2> makeSegments()
{
    std::array<GeometricSegment, 2> segments;
    for (size_t s = 0; s < 2; ++s)
    {
        auto& seg = segments[s];
        for (size_t i = 0; i < 4; ++i)
        {
            const double lo = cellRows[s][i + 2], hi = cellRows[s + 1][i + 2];
            seg.geometric[i] = lo != 0.0 && hi != 0.0 && (lo > 0.0) == (hi > 0.0);
            seg.sign[i] = lo < 0.0 ? -1.0 : 1.0;
            if (seg.geometric[i])
            {
                seg.logLo[i] = std::log (std::abs (lo));
                seg.logStep[i] = std::log (std::abs (hi)) - seg.logLo[i];
            }
        }
    }
    return segments;
}

const std::array<GeometricSegment, 2> cellSegments = makeSegments();

void setFromRow (CellPolynomial& c, const double (&row)[6]) noexcept
{
    c.k0 = row[0];
    c.k1 = row[1];
    c.k2 = row[2];
    c.k3 = row[3];
    c.k4 = row[4];
    c.k5 = row[5];
    c.fade = 1.0;
}

/** Set A between two rows, given exp (logLo + t · logStep) of k2..k5 (unused where a
        coefficient is not geometric). Inlined: it runs for every level between the rows. */
T318_ALWAYS_INLINE void interpolateCellFromExps (CellPolynomial& c, size_t segment, double t, const double* exps) noexcept
{
    const auto& lo = cellRows[segment];
    const auto& hi = cellRows[segment + 1];
    const auto& seg = cellSegments[segment];
    c.k0 = lo[0] + t * (hi[0] - lo[0]);
    c.k1 = lo[1] + t * (hi[1] - lo[1]);
    c.fade = 1.0;

    // A coefficient that changes sign or touches zero between the rows (none of the measured
    // ones) is interpolated linearly instead.
    auto term = [&] (size_t i) T318_LAMBDA_ALWAYS_INLINE {
        return seg.geometric[i] ? seg.sign[i] * exps[i] : lo[i + 2] + t * (hi[i + 2] - lo[i + 2]);
    };
    c.k2 = term (0);
    c.k3 = term (1);
    c.k4 = term (2);
    c.k5 = term (3);
}

void interpolateOutput (CellPolynomial& c, size_t segment, double t) noexcept
{
    const auto& lo = outputRows[segment];
    const auto& hi = outputRows[segment + 1];
    c.k0 = lo[0] + t * (hi[0] - lo[0]);
    c.k1 = lo[1] + t * (hi[1] - lo[1]);
    c.k2 = lo[2] + t * (hi[2] - lo[2]);
    c.k3 = lo[3] + t * (hi[3] - lo[3]);
    c.k4 = lo[4] + t * (hi[4] - lo[4]);
    c.k5 = lo[5] + t * (hi[5] - lo[5]);
    c.fade = 1.0;
}

double lambdaExponent (double levelDb) noexcept { return (levelDb + 21.0) * dsp::dbToLogGain; }
double fadeExponent (double levelDb) noexcept { return (levelDb + 45.0) * dsp::dbToLogGain; }

/** Powers of λ = 10^((x + 21)/20) for the region below the −21 dB row. */
struct LowLevelPowers
{
    double l1, l2, l4, l6;

    explicit LowLevelPowers (double lambda) noexcept : l1 (lambda), l2 (l1 * l1), l4 (l2 * l2), l6 (l4 * l2) {}
};

// Below −21 dB k3..k5 shrink with λ², λ⁴ and λ⁶ (odd terms scale with level against the peak-normalised
// sample) and k1 absorbs the difference, so the fundamental of a sine keeps the gain of the −21 dB row:
// 0.75, 0.625 and 0.546875 are the shares of v³, v⁵ and v⁷ that fall on the fundamental, the small
// factors are k0², k0⁴ and k0⁶ of the row.
void lowLevelCell (CellPolynomial& c, const LowLevelPowers& p, double fade) noexcept
{
    c.k0 = 0.01772;
    c.k2 = 0.0101757 * p.l1;
    c.k3 = ((p.l2 - p.l6) * 1.3125 + (p.l4 - p.l6) * (-2.1875)) * 80.21442322192274 + 44.9207 * p.l2
           + (p.l2 - p.l4) * (-119.99331106599999);
    c.k4 = -305717.0 * p.l4 + 447057.18448999996 * (p.l4 - p.l6);
    c.k5 = 813575000.0 * p.l6;
    c.k1 = 0.99449 + 0.75 * 0.0003139984 * (44.9207 - c.k3) + 0.625 * 9.859499520255999e-8 * (-305717.0 - c.k4)
           + 0.546875 * 3.095867074161151e-11 * (813575000.0 - c.k5);
    c.fade = fade;
}

void lowLevelOutput (CellPolynomial& c, const LowLevelPowers& p) noexcept
{
    c.k0 = 0.0613;
    c.k2 = 0.0600578 * p.l1;
    c.k3 = ((p.l2 - p.l6) * 1.3125 + (p.l4 - p.l6) * (-2.1875)) * 27.59051389491532 + 21.617 * p.l2 + (p.l2 - p.l4) * (-49.374167755);
    c.k4 = -10511.6 * p.l4 + 12849.223676275 * (p.l4 - p.l6);
    c.k5 = 1953970.0 * p.l6;
    c.k1 = 0.97515 + 0.75 * 0.00375769 * (21.617 - c.k3) + 0.625 * 1.41202341361e-05 * (-10511.6 - c.k4)
           + 0.546875 * 5.305946261088161e-08 * (1953970.0 - c.k5);
    c.fade = 1.0;
}

enum class Region
{
    top,
    interpolated,
    low
};

Region regionOf (double levelDb, size_t& segment, double& t) noexcept
{
    if (levelDb >= -9.0)
        return Region::top;
    if (levelDb > -21.0)
    {
        segment = levelDb <= -15.0 ? 0 : 1;
        t = (levelDb - (segment == 0 ? -21.0 : -15.0)) / rowSpacingDb;
        return Region::interpolated;
    }
    return Region::low; // also a NaN level, which the core's state guard then clears
}
} // namespace

CellPolynomial CellPolynomial::forCell (double levelDb) noexcept
{
    CellPolynomial cell;
    forLevels (&levelDb, &cell, nullptr, 1);
    return cell;
}

CellPolynomial CellPolynomial::forOutputStage (double levelDb) noexcept
{
    CellPolynomial cell, outputStage;
    forLevels (&levelDb, &cell, &outputStage, 1);
    return outputStage;
}

void CellPolynomial::forLevel (double levelDb, CellPolynomial& cell, CellPolynomial& outputStage) noexcept
{
    forLevels (&levelDb, &cell, &outputStage, 1);
}

void CellPolynomial::forLevels (const double* levelDb, CellPolynomial* cell, CellPolynomial* outputStage, std::size_t count) noexcept
{
    // Every exponential of the span first, in vector lanes and packed: four for a level between the rows
    // (k2..k5), λ below them and the fade below -45 dB too, none above; then each level's sets from its own.
    constexpr std::size_t maxLevels = 64, perLevel = 4;
    double exps[maxLevels * perLevel];
    Region regions[maxLevels];
    std::uint8_t segments[maxLevels];
    double ts[maxLevels];

    for (std::size_t start = 0; start < count; start += maxLevels)
    {
        const std::size_t n = std::min (maxLevels, count - start);
        const double* level = levelDb + start;

        std::size_t used = 0;
        for (std::size_t i = 0; i < n; ++i)
        {
            size_t segment = 0;
            double t = 0.0;
            regions[i] = regionOf (level[i], segment, t);
            segments[i] = (std::uint8_t) segment;
            ts[i] = t;
            switch (regions[i])
            {
                case Region::top: break;
                case Region::interpolated:
                    for (size_t k = 0; k < perLevel; ++k)
                        exps[used++] = cellSegments[segment].logLo[k] + t * cellSegments[segment].logStep[k];
                    break;
                case Region::low:
                    exps[used++] = lambdaExponent (level[i]);
                    if (! (level[i] >= -45.0))
                        exps[used++] = fadeExponent (level[i]);
                    break;
            }
        }

        dsp::simd::expInPlace (exps, used);

        const double* e = exps;
        for (std::size_t i = 0; i < n; ++i)
        {
            auto& c = cell[start + i];
            const auto region = regions[i];
            const size_t segment = segments[i];
            const double t = ts[i];
            const double* own = e;
            switch (region)
            {
                case Region::top: setFromRow (c, cellRows[2]); break;
                case Region::interpolated:
                    interpolateCellFromExps (c, segment, t, own);
                    e += perLevel;
                    break;
                case Region::low:
                {
                    const bool faded = ! (level[i] >= -45.0);
                    lowLevelCell (c, LowLevelPowers (own[0]), faded ? own[1] : 1.0);
                    e += faded ? 2 : 1;
                    break;
                }
            }

            if (outputStage == nullptr)
                continue;
            auto& o = outputStage[start + i];
            switch (region)
            {
                case Region::top: setFromRow (o, outputRows[2]); break;
                case Region::interpolated: interpolateOutput (o, segment, t); break;
                case Region::low: lowLevelOutput (o, LowLevelPowers (own[0])); break;
            }
        }
    }
}
} // namespace t318
