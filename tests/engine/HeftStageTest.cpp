#include "engine/HeftStage.h"

#include "support/Rbj.h"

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

// A -60 dBFS tone leaves the band envelope far below threshold: the switch's peak alone shapes it, a 180 Hz
// peak of Q 0.7 at +1.7 dB (Heft) or +0.3 dB (Norm). Measured from 20 ms on, so a peak that faded in from
// 0 dB after prepare would show too.
TEST (HeftStage, StaticPeakGain)
{
    constexpr double amplitude = 0.001;
    for (const bool heft : { true, false })
        for (const double hz : { 60.0, 120.0, 180.0, 360.0, 1000.0, 5000.0 })
        {
            SCOPED_TRACE (testing::Message() << (heft ? "Heft " : "Norm ") << hz << " Hz");
            t318::HeftStage stage;
            stage.setHeft (heft);
            stage.prepare (fs, 512, 1);
            auto y = sine (6720, hz, amplitude);
            run (stage, y, 0, y.size());
            EXPECT_NEAR (toDb (amplitudeAt (y, 960, 4800, hz) / amplitude),
                         rbj::peaking (180.0, 0.7, heft ? 1.7 : 0.3, fs).magnitudeDb (hz, fs), 0.002);
        }
}

/** The mean of S = smoothstep (envelope / threshold) for a steady 180 Hz sine, which the band passes at unit
    gain: the envelope follows |band| with 0.2 s attack and 0.25 s release against a −33 dB threshold. */
double meanBandShare (double amplitude)
{
    const double attack = std::exp (-1.0 / (0.2 * fs)), release = std::exp (-1.0 / (0.25 * fs)), threshold = std::pow (10.0, -33.0 / 20.0);
    double envelope = 0.0, sum = 0.0;
    const size_t n = 96000;
    for (size_t i = 0; i < n; ++i)
    {
        const double level = std::abs (amplitude * std::sin (twoPi * 180.0 * (double) i / fs));
        const double k = level <= envelope ? release : attack;
        envelope = envelope * k + (1.0 - k) * level;
        if (i >= n / 2)
        {
            const double m = std::clamp (envelope / threshold, 0.0, 1.0);
            sum += m * m * (3.0 - 2.0 * m);
        }
    }
    return sum / (double) (n - n / 2);
}

// The 180 Hz band's level adds up to 0.3 dB to the peak: 0.3·S, S the smoothstep of the band's envelope over
// −33 dB, so a rising band lifts the peak gradually and fully once its envelope passes the threshold.
TEST (HeftStage, BandLevelAddsDynamicDepth)
{
    struct Case
    {
        double amplitude, toleranceDb;
    };
    // Up to 0.022 the saturator's own share of the fundamental stays below 0.01 dB; at −28 dBFS it is about 0.03.
    for (const auto& c : { Case { 0.008, 0.005 }, Case { 0.015, 0.008 }, Case { 0.022, 0.012 }, Case { 0.0398, 0.05 } })
        for (const bool heft : { true, false })
        {
            SCOPED_TRACE (testing::Message() << (heft ? "Heft" : "Norm") << ", amplitude " << c.amplitude);
            t318::HeftStage stage;
            stage.setHeft (heft);
            stage.prepare (fs, 512, 1);
            auto y = sine (96000, 180.0, c.amplitude);
            run (stage, y, 0, y.size());
            const double expectedDb = (heft ? 1.7 : 0.3) + 0.3 * meanBandShare (c.amplitude);
            EXPECT_NEAR (toDb (amplitudeAt (y, 48000, 48000, 180.0) / c.amplitude), expectedDb, c.toleranceDb);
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
