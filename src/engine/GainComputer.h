#pragma once

#include "engine/EngineParameters.h"

#include <algorithm>
#include <cmath>

namespace t318
{
/** The static curve: measured gain (dB) against detector level for five ratio settings and eight threshold
    columns, linear between the measured levels, a linear fade-in from −35 dB and a tanh continuation above
    −9 dB. Ratio index 5 (Linear) never compresses. Inline because the core calls it per sample. */
class GainComputer
{
public:
    static constexpr int numRatios = 6;
    static constexpr int linearRatio = 5;
    static constexpr int numColumns = 8;
    /** Detector level (dB) at and below which the curve gives no reduction. */
    static constexpr double floorDb = -35.0;

    /** The gains of one ratio and threshold column at detector levels −21, −15 and −9 dB. */
    struct Row
    {
        double atMinus21 = 0.0, atMinus15 = 0.0, atMinus9 = 0.0;
    };

    /** The row for a ratio index (0 Limit .. 4 2:1; Linear and out-of-range give a flat row) and a column. */
    static constexpr Row rowFor (int ratioIndex, int column) noexcept
    {
        if (ratioIndex < 0 || ratioIndex >= linearRatio)
            return {};
        const int j = std::clamp (column, 0, numColumns - 1);
        return { table[ratioIndex][0][j], table[ratioIndex][1][j], table[ratioIndex][2][j] };
    }

    /** Threshold column: the threshold moves in 5 dB steps from −25 (column 0) to 10 (column 7). */
    static int columnForThreshold (double thresholdDb) noexcept
    {
        return std::clamp (nearestInt (static_cast<float> ((thresholdDb + 25.0) / 5.0)), 0, numColumns - 1);
    }

    /** Gain in dB (zero or negative) for a detector level in dB. In feedback the sample loop waits on it:
        multiplies by constant reciprocals rather than divisions. */
    static double gainDb (const Row& row, double levelDb) noexcept
    {
        if (levelDb <= floorDb)
            return 0.0;
        if (levelDb < -21.0)
            return row.atMinus21 * (levelDb - floorDb) * (1.0 / (-21.0 - floorDb));
        if (levelDb <= -15.0)
            return row.atMinus21 + (row.atMinus15 - row.atMinus21) * (levelDb + 21.0) * (1.0 / 6.0);
        if (levelDb <= -9.0)
            return row.atMinus15 + (row.atMinus9 - row.atMinus15) * (levelDb + 15.0) * (1.0 / 6.0);
        const double g = row.atMinus9 + 12.0 * std::tanh ((levelDb + 9.0) * (row.atMinus9 - row.atMinus15) / 72.0);
        return std::clamp (g, -48.0, 48.0);
    }

private:
    // Measured gain reduction, [ratio][level −21, −15, −9 dB][threshold column]; irregular cells are as measured.
    static constexpr double table[5][3][numColumns] {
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
};
} // namespace t318
