#pragma once

// The gain computer's measured table and static curve as the product describes them, written out for the
// tests so that no expected reduction comes from the engine's own table.

#include <algorithm>
#include <cmath>

namespace gaintable
{
/** Gain (dB) for ratio 0 "Limit", 1 "10:1", 2 "5:1", 3 "3:1", 4 "2:1" at detector levels −21, −15 and −9 dB,
    for the threshold columns of −25, −20, …, 10 dB. */
constexpr double cells[5][3][8] {
    { { -22.82, -17.846, -12.916, -8.006, -3.136, 0.0, -0.12, -0.09 },
      { -28.78, -23.84, -18.91, -14.0, -9.13, -4.36, -0.12, -0.09 },
      { -34.56, -29.61, -24.67, -19.74, -14.83, -9.96, -5.16, -0.77 } },
    { { -21.59, -17.08, -12.16, -7.28, -2.47, 0.0, 0.0, -0.17 },
      { -27.41, -22.48, -17.56, -12.68, -7.87, -3.24, 0.0, -0.17 },
      { -32.95, -28.01, -23.08, -18.18, -13.32, -8.53, -3.89, -0.27 } },
    { { -20.78, -15.73, -10.86, -6.07, -1.42, 0.0, -0.47, 0.0 },
      { -25.77, -20.53, -15.66, -10.87, -6.22, -1.83, -0.47, 0.0 },
      { -30.51, -25.19, -20.35, -15.55, -10.82, -6.38, -1.61, -0.84 } },
    { { -19.11, -14.45, -9.8, -5.39, -1.39, 0.0, 0.0, -0.1 },
      { -23.24, -18.45, -13.8, -9.39, -5.39, -2.12, 0.0, -0.1 },
      { -27.02, -22.2, -17.47, -12.92, -8.65, -4.88, -1.83, -0.35 } },
    { { -15.34, -10.85, -6.67, -2.99, 0.0, -0.95, 0.0, -0.07 },
      { -18.3, -13.85, -9.67, -5.99, -2.93, -0.95, 0.0, -0.07 },
      { -19.41, -15.08, -11.12, -7.73, -4.82, -2.39, -0.59, -0.19 } },
};

constexpr int linear = 5; /**< the ratio index that never compresses */

/** The threshold column of a Vth setting (−25 dB is column 0, 10 dB column 7). */
constexpr int column (double thresholdDb) { return (int) std::lround ((thresholdDb + 25.0) / 5.0); }

/** The static curve: 0 dB at and below −35 dB, a straight fade-in to the −21 dB cell, straight lines between
    the cells, and above −9 dB the last segment's slope bent by a tanh towards 12 dB more reduction. */
inline double gainDb (int ratio, int col, double levelDb)
{
    if (ratio == linear || levelDb <= -35.0)
        return 0.0;
    const double t0 = cells[ratio][0][col], t1 = cells[ratio][1][col], t2 = cells[ratio][2][col];
    if (levelDb < -21.0)
        return t0 * (levelDb + 35.0) / 14.0;
    if (levelDb <= -15.0)
        return t0 + (t1 - t0) * (levelDb + 21.0) / 6.0;
    if (levelDb <= -9.0)
        return t1 + (t2 - t1) * (levelDb + 15.0) / 6.0;
    return std::clamp (t2 + 12.0 * std::tanh ((levelDb + 9.0) * (t2 - t1) / 72.0), -48.0, 48.0);
}

/** The level the link gives one channel: its own level and the mean of both, each channel counting as no
    quieter than the curve's −35 dB floor. */
inline double linkedLevelDb (double ownDb, double otherDb, double link)
{
    const double own = std::max (ownDb, -35.0), other = std::max (otherDb, -35.0);
    return own * (1.0 - link) + link * (own + other) / 2.0;
}
} // namespace gaintable
