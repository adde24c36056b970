/*
 * Checks the static compressor curve, which turns a ratio, a threshold and a detector level into a
 * gain in dB. A threshold is first mapped to a column, ratio and column then pick a row of three
 * measured gains, and the curve is evaluated from that row alone. Expected values come from
 * literals or from the separate table in GainTable.h, so the engine is not compared with itself.
 * The remaining tests check properties of the curve's shape.
 */
#include "engine/GainComputer.h"

#include "GainTable.h"

#include <gtest/gtest.h>

using t318::GainComputer;

namespace
{
double gainAt (int ratio, double threshold, double levelDb)
{
    return GainComputer::gainDb (GainComputer::rowFor (ratio, GainComputer::columnForThreshold (threshold)), levelDb);
}
} // namespace

// Going through the threshold, not a column index, covers the column lookup too: ratio 1 at -20 dB
// picks column 1, whose -21 dB cell is -17.08.
TEST (GainComputer, MeasuredCellsAtTheirLevels)
{
    struct Case
    {
        int ratio;
        double threshold, levelDb, expectedDb;
    };
    // Cells of every ratio row across the threshold columns, the irregular ones included.
    constexpr Case cases[] {
        { 0, -25.0, -21.0, -22.82 }, { 0, -10.0, -15.0, -14.0 },  { 0, 5.0, -9.0, -5.16 },  { 0, 10.0, -21.0, -0.09 },
        { 0, 0.0, -21.0, 0.0 },      { 1, -20.0, -21.0, -17.08 }, { 1, 0.0, -15.0, -3.24 }, { 1, 10.0, -9.0, -0.27 },
        { 2, -15.0, -9.0, -20.35 },  { 2, 5.0, -21.0, -0.47 },    { 2, 5.0, -15.0, -0.47 }, { 2, 10.0, -15.0, 0.0 },
        { 3, -25.0, -9.0, -27.02 },  { 3, -5.0, -15.0, -5.39 },   { 3, 10.0, -9.0, -0.35 }, { 4, -25.0, -15.0, -18.3 },
        { 4, -5.0, -21.0, 0.0 },     { 4, 0.0, -21.0, -0.95 },    { 4, 5.0, -9.0, -0.59 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "ratio " << c.ratio << ", threshold " << c.threshold << ", level " << c.levelDb);
        EXPECT_NEAR (gainAt (c.ratio, c.threshold, c.levelDb), c.expectedDb, 1e-12);
    }
}

// Every cell of the measured table, and the curve between and beyond them, as the product describes it.
TEST (GainComputer, EveryCellAndTheCurveBetweenThem)
{
    for (int ratio = 0; ratio < 5; ++ratio)
        for (int column = 0; column < 8; ++column)
        {
            SCOPED_TRACE (testing::Message() << "ratio " << ratio << ", column " << column);
            const auto row = GainComputer::rowFor (ratio, column);
            EXPECT_EQ (row.atMinus21, gaintable::cells[ratio][0][column]);
            EXPECT_EQ (row.atMinus15, gaintable::cells[ratio][1][column]);
            EXPECT_EQ (row.atMinus9, gaintable::cells[ratio][2][column]);
            // Steps of 0.75 from -40 are exact in binary and never land on -21, -15 or -9, so this
            // loop tests the curve between the cells compared above.
            for (double level = -40.0; level <= 20.0; level += 0.75)
                ASSERT_NEAR (GainComputer::gainDb (row, level), gaintable::gainDb (ratio, column, level), 1e-12) << level;
        }
}

TEST (GainComputer, FadeInBelowTheFirstRowAndContinuity)
{
    for (int ratio = 0; ratio < GainComputer::linearRatio; ++ratio)
    {
        for (int column = 0; column < GainComputer::numColumns; ++column)
        {
            SCOPED_TRACE (testing::Message() << "ratio " << ratio << ", column " << column);
            const auto row = GainComputer::rowFor (ratio, column);
            for (double level : { -35.0, -35.5, -60.0, -300.0 })
                EXPECT_EQ (GainComputer::gainDb (row, level), 0.0) << level;
            // -28 dB is 7 of the 14 dB from -35 to -21, hence half the first cell: -22.82 gives
            // -11.41.
            EXPECT_NEAR (GainComputer::gainDb (row, -28.0), row.atMinus21 / 2.0, 1e-12);

            for (double joint : { -21.0, -15.0, -9.0 })
                EXPECT_NEAR (GainComputer::gainDb (row, joint - 1e-9), GainComputer::gainDb (row, joint + 1e-9), 1e-6) << joint;

            // Above −9 dB the curve carries on with the slope of the last segment and saturates 12 dB further down.
            const double slopeBelow = (row.atMinus9 - row.atMinus15) / 6.0;
            // A tanh is almost straight around zero, so a difference over 0.001 dB is close enough
            // to the true slope at the joint.
            const double slopeAbove = (GainComputer::gainDb (row, -8.999) - GainComputer::gainDb (row, -9.0)) / 0.001;
            EXPECT_NEAR (slopeAbove, slopeBelow, 1e-3);
            const double saturated = row.atMinus9 < row.atMinus15 ? row.atMinus9 - 12.0 : row.atMinus9;
            // The level must be this extreme because the gentlest last segment falls only 0.1 dB:
            // at 1000 dB its tanh would still be near 0.89.
            EXPECT_NEAR (GainComputer::gainDb (row, 1.0e4), saturated, 1e-9);

            for (double level = -40.0; level <= 60.0; level += 0.25)
            {
                const double g = GainComputer::gainDb (row, level);
                ASSERT_LE (g, 0.0) << level;
                // The deepest cell, -34.56, saturates at -46.56, just inside this bound.
                ASSERT_GE (g, -48.0) << level;
            }
        }
    }
}

TEST (GainComputer, LinearNeverReduces)
{
    for (int column = 0; column < GainComputer::numColumns; ++column)
        for (double level = -100.0; level <= 40.0; level += 0.5)
            ASSERT_EQ (GainComputer::gainDb (GainComputer::rowFor (GainComputer::linearRatio, column), level), 0.0) << level;
}

TEST (GainComputer, ThresholdSelectsColumnsInFiveDecibelSteps)
{
    struct Case
    {
        double threshold;
        int column;
    };
    // Thresholds beyond the table clamp to the end columns, and a midpoint rounds up: -22.5 gives
    // 0.5 and column 1, -23 gives 0.4 and column 0.
    constexpr Case cases[] { { -25.0, 0 }, { -20.0, 1 }, { -15.0, 2 }, { -10.0, 3 }, { -5.0, 4 },  { 0.0, 5 },
                             { 5.0, 6 },   { 10.0, 7 },  { -40.0, 0 }, { 30.0, 7 },  { -22.5, 1 }, { -23.0, 0 } };
    for (const auto& c : cases)
        EXPECT_EQ (GainComputer::columnForThreshold (c.threshold), c.column) << c.threshold;
}
