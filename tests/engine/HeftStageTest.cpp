#include "engine/HeftStage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace
{
constexpr double fs = 48000.0;
constexpr double twoPi = 2.0 * 3.14159265358979323846;

std::vector<double> sine (size_t n, double hz, double amplitude)
{
    std::vector<double> s (n);
    for (size_t i = 0; i < n; ++i)
        s[i] = amplitude * std::sin (twoPi * hz * (double) i / fs);
    return s;
}

/** Runs a mono signal through the stage in place, in blocks of blockSize. */
void run (t318::HeftStage& stage, std::vector<double>& signal, size_t from, size_t to, size_t blockSize = 512)
{
    for (size_t start = from; start < to; start += blockSize)
    {
        double* channel = signal.data() + start;
        stage.process (juce::dsp::AudioBlock<double> (&channel, 1, std::min (blockSize, to - start)));
    }
}

/** Amplitude of the hz component over [start, start + n); n should hold whole cycles. */
double amplitudeAt (const std::vector<double>& y, size_t start, size_t n, double hz)
{
    double re = 0.0, im = 0.0;
    for (size_t i = start; i < start + n; ++i)
    {
        re += y[i] * std::cos (twoPi * hz * (double) i / fs);
        im += y[i] * std::sin (twoPi * hz * (double) i / fs);
    }
    return 2.0 * std::hypot (re, im) / (double) n;
}

double toDb (double gain) { return 20.0 * std::log10 (gain); }

double largestStep (const std::vector<double>& y, size_t from, size_t to)
{
    double largest = 0.0;
    for (size_t i = from + 1; i < to; ++i)
        largest = std::max (largest, std::abs (y[i] - y[i - 1]));
    return largest;
}
} // namespace

// A -60 dBFS tone leaves the band envelope far below threshold: the switch's peak alone shapes it.
// Measured from 20 ms on, so a peak that faded in from 0 dB after prepare would show too.
TEST (HeftStage, StaticPeakGain)
{
    struct Case
    {
        bool heft;
        double hz, expectedDb;
    };
    constexpr Case cases[] {
        { true, 180.0, 1.7 },   { false, 180.0, 0.3 }, { true, 5000.0, 0.0 },
        { false, 5000.0, 0.0 }, { true, 60.0, 0.38 },  { false, 60.0, 0.067 }, // skirt of the Q 0.7 peak
    };
    constexpr double amplitude = 0.001;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << (c.heft ? "Heft " : "Norm ") << c.hz << " Hz");
        t318::HeftStage stage;
        stage.setHeft (c.heft);
        stage.prepare (fs, 512, 1);
        auto y = sine (6720, c.hz, amplitude);
        run (stage, y, 0, y.size());
        EXPECT_NEAR (toDb (amplitudeAt (y, 960, 4800, c.hz) / amplitude), c.expectedDb, 0.02);
    }
}

TEST (HeftStage, FullBandLevelAddsDynamicDepth)
{
    // -28 dBFS at 180 Hz holds the band envelope above the -33 dB threshold once it has risen.
    for (bool heft : { true, false })
    {
        SCOPED_TRACE (heft ? "Heft" : "Norm");
        t318::HeftStage stage;
        stage.setHeft (heft);
        stage.prepare (fs, 512, 1);
        const double amplitude = std::pow (10.0, -28.0 / 20.0);
        auto y = sine (96000, 180.0, amplitude);
        run (stage, y, 0, y.size());
        const double expectedDb = (heft ? t318::HeftStage::heftPeakDb : t318::HeftStage::normPeakDb) + t318::HeftStage::dynamicDepthDb;
        EXPECT_NEAR (toDb (amplitudeAt (y, 48000, 48000, 180.0) / amplitude), expectedDb, 0.05);
    }
}

TEST (HeftStage, BiasedSaturatorLeavesNoDcAtTheOutput)
{
    t318::HeftStage stage;
    stage.setHeft (true);
    stage.prepare (fs, 512, 1);
    auto y = sine (3 * 48000, 180.0, 1.0);
    run (stage, y, 0, y.size());

    double mean = 0.0; // last second: 180 whole cycles
    for (size_t i = 2 * 48000; i < y.size(); ++i)
        mean += y[i];
    mean /= 48000.0;
    EXPECT_NEAR (mean, 0.0, 1.0e-5);

    // The saturator did work hard: even harmonics of the bias are in the output.
    EXPECT_GT (amplitudeAt (y, 2 * 48000, 48000, 360.0), 1.0e-3);
}

TEST (HeftStage, SwitchingGlidesWithoutClick)
{
    constexpr double amplitude = 0.001;
    constexpr size_t switchAt = 24000 + 67, total = 48000; // the switch lands on a crest of the sine
    auto render = [] (bool from, bool to) {
        t318::HeftStage stage;
        stage.setHeft (from);
        stage.prepare (fs, 512, 1);
        auto y = sine (total, 180.0, amplitude);
        run (stage, y, 0, switchAt);
        stage.setHeft (to);
        run (stage, y, switchAt, total);
        return y;
    };
    const auto norm = render (false, false), heft = render (true, true);

    for (bool from : { false, true })
    {
        SCOPED_TRACE (from ? "Heft to Norm" : "Norm to Heft");
        const auto y = render (from, ! from);

        const double ownStep = std::max (largestStep (y, switchAt - 4800, switchAt), largestStep (y, total - 4800, total));
        EXPECT_LE (largestStep (y, switchAt - 1, switchAt + 2400), 1.01 * ownStep);

        // Share of the change still to come 15..32 ms after the switch: a 15 ms glide leaves about a quarter.
        const auto& target = from ? norm : heft;
        const auto& origin = from ? heft : norm;
        std::vector<double> remaining (total), whole (total);
        for (size_t i = 0; i < total; ++i)
        {
            remaining[i] = y[i] - target[i];
            whole[i] = origin[i] - target[i];
        }
        const auto share = [&] (size_t at) { return amplitudeAt (remaining, at, 800, 180.0) / amplitudeAt (whole, at, 800, 180.0); };
        EXPECT_NEAR (share (switchAt + 720), 0.24, 0.04);
        EXPECT_LT (share (switchAt + 9600), 1.0e-3);
        EXPECT_NEAR (toDb (amplitudeAt (y, total - 4800, 4800, 180.0) / amplitudeAt (y, switchAt - 4800, 4800, 180.0)), from ? -1.4 : 1.4,
                     0.02);
    }
}
