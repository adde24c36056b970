// The input sanitiser: what a host's hostile samples become, in the vector body and the scalar tail alike.
#include "engine/dsp/SampleSanitiser.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
constexpr double quietNaN = std::numeric_limits<double>::quiet_NaN(), infinity = std::numeric_limits<double>::infinity();

bool sameBits (double a, double b) { return a == b && std::signbit (a) == std::signbit (b); }
} // namespace

TEST (SampleSanitiser, NonFiniteIsSilenceSubnormalIsZeroAndEverythingNormalPassesUnchanged)
{
    struct Case
    {
        double in, out;
    };
    const Case doubles[] = { { 0.25, 0.25 },     { -0.999, -0.999 },   { 0.0, 0.0 },      { -0.0, -0.0 },      { 1.0e-300, 1.0e-300 },
                             { 1.0e30, 1.0e30 }, { -1.0e30, -1.0e30 }, { 1.0e-310, 0.0 }, { -1.0e-310, -0.0 }, { quietNaN, 0.0 },
                             { -quietNaN, 0.0 }, { infinity, 0.0 },    { -infinity, 0.0 } };
    for (const auto& c : doubles)
    {
        SCOPED_TRACE (c.in);
        EXPECT_TRUE (sameBits (t318::dsp::sanitisedSample (c.in), c.out)) << t318::dsp::sanitisedSample (c.in);
    }

    // A float host's subnormals are its own (below 1.2e-38), though doubles could hold them.
    const Case floats[] = { { 1.0e-37, (double) 1.0e-37f }, { 1.0e-40, 0.0 }, { -1.0e-40, -0.0 }, { -0.75, -0.75 } };
    for (const auto& c : floats)
    {
        SCOPED_TRACE (c.in);
        EXPECT_TRUE (sameBits (t318::dsp::sanitisedSample ((float) c.in), c.out)) << t318::dsp::sanitisedSample ((float) c.in);
    }
}

TEST (SampleSanitiser, MagnitudesBeyondTheLimitSaturateWithTheirSign)
{
    const double top = t318::dsp::sanitisedSample (1.0e300);
    EXPECT_GE (top, 1.0e30);                                    // 1e30 itself passes unchanged (above)
    EXPECT_LT (top * top * top * top, infinity);                // the stages' powers of it stay finite
    EXPECT_LT (top * 1.0e6, std::numeric_limits<float>::max()); // +120 dB of gain still fits a float host
    EXPECT_EQ (t318::dsp::sanitisedSample (std::numeric_limits<double>::max()), top);
    EXPECT_EQ (t318::dsp::sanitisedSample (std::numeric_limits<float>::max()), top);
    EXPECT_EQ (t318::dsp::sanitisedSample (-1.0e300), -top);
}

TEST (SampleSanitiser, EveryPositionOfABlockInPlaceAndConverted)
{
    // 37 samples: the vector loop's body and its scalar tail both meet a bad sample.
    for (int bad : { 0, 1, 17, 35, 36 })
    {
        SCOPED_TRACE (bad);
        std::vector<double> block (37), expected (37);
        std::vector<float> floats (37);
        for (int i = 0; i < 37; ++i)
            expected[(size_t) i] = block[(size_t) i] = floats[(size_t) i] = 0.5f - (float) i / 37.0f;
        block[(size_t) bad] = quietNaN;
        floats[(size_t) bad] = (float) -infinity;
        expected[(size_t) bad] = 0.0;

        std::vector<double> converted (37);
        t318::dsp::copySanitised (floats.data(), converted.data(), 37);
        t318::dsp::copySanitised (block.data(), block.data(), 37);
        EXPECT_EQ (block, expected);
        EXPECT_EQ (converted, expected);
    }
}
