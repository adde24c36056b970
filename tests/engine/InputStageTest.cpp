#include "engine/InputStage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace
{
constexpr double twoPi = 2.0 * 3.14159265358979323846;

std::vector<double> sine (size_t n, double hz, double amplitude, double fs)
{
    std::vector<double> s (n);
    for (size_t i = 0; i < n; ++i)
        s[i] = amplitude * std::sin (twoPi * hz * (double) i / fs);
    return s;
}

/** Runs a mono signal through a stage prepared for one channel, in blocks of blockSize. */
void run (t318::InputStage& stage, std::vector<double>& signal, size_t blockSize = 512)
{
    for (size_t start = 0; start < signal.size(); start += blockSize)
    {
        double* channel = signal.data() + start;
        stage.process (juce::dsp::AudioBlock<double> (&channel, 1, std::min (blockSize, signal.size() - start)));
    }
}

/** Amplitude of the hz component over [start, start + n); n should hold whole cycles. */
double amplitudeAt (const std::vector<double>& y, size_t start, size_t n, double hz, double fs)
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
} // namespace

TEST (InputStage, LatencyMatchesImpulseDelay)
{
    for (double fs : { 44100.0, 48000.0, 96000.0 })
    {
        SCOPED_TRACE (testing::Message() << fs << " Hz");
        t318::InputStage stage;
        stage.prepare (fs, 512, 1);
        std::vector<double> y (4096, 0.0);
        y[100] = 0.01;
        run (stage, y);
        const auto peak = std::max_element (y.begin(), y.end(), [] (double a, double b) { return std::abs (a) < std::abs (b); });
        EXPECT_GT (stage.getLatencySamples(), 0);
        EXPECT_EQ (peak - y.begin() - 100, stage.getLatencySamples());
        EXPECT_NEAR (*peak, 0.01, 0.002);
    }
}

TEST (InputStage, QuietMaterialPassesAtUnity)
{
    for (double fs : { 44100.0, 48000.0, 96000.0 })
    {
        for (bool air : { false, true })
        {
            SCOPED_TRACE (testing::Message() << fs << " Hz, Air " << air);
            t318::InputStage stage;
            stage.prepare (fs, 512, 1);
            stage.setAir (air);
            auto y = sine ((size_t) fs, 1000.0, 0.01, fs); // -40 dBFS
            run (stage, y);
            const auto window = (size_t) fs / 10; // 100 cycles
            EXPECT_NEAR (toDb (amplitudeAt (y, y.size() - window, window, 1000.0, fs) / 0.01), 0.0, 0.1);
        }
    }
}

// Loud 55 Hz content lifts the envelope far above the shelf threshold, so the shelf is fully in and
// a small 3.5 kHz probe shows the shelf's gain at its centre: half its dB gain, whatever the slope.
TEST (InputStage, AirSetsTheShelfOnceFadedIn)
{
    constexpr double fs = 48000.0;
    auto render = [] (bool air, double lowAmplitude, double probeAmplitude) {
        t318::InputStage stage;
        stage.prepare (fs, 512, 1);
        stage.setAir (air);
        auto y = sine (2 * 48000, 55.0, lowAmplitude, fs);
        const auto probe = sine (y.size(), 3500.0, probeAmplitude, fs);
        for (size_t i = 0; i < y.size(); ++i)
            y[i] += probe[i];
        run (stage, y);
        return amplitudeAt (y, 48000, 48000, 3500.0, fs); // one second: whole cycles of every product
    };

    const double loudDifferenceDb = toDb (render (true, 0.5, 0.01) / render (false, 0.5, 0.01));
    EXPECT_NEAR (loudDifferenceDb, (t318::InputStage::airOnShelfDb - t318::InputStage::airOffShelfDb) / 2.0, 0.01);

    const double quietDifferenceDb = toDb (render (true, 0.0, 0.001) / render (false, 0.0, 0.001));
    EXPECT_NEAR (quietDifferenceDb, 0.0, 0.005);
}

// The saturation residue is high-passed at 4 kHz (12 dB/octave): a loud 100 Hz tone keeps its level
// and gains next to nothing at its third harmonic.
TEST (InputStage, LoudLowFrequencyResidueStaysAboveFourKilohertz)
{
    constexpr double fs = 48000.0;
    t318::InputStage stage;
    stage.prepare (fs, 512, 1);
    stage.setAir (false);
    auto y = sine (2 * 48000, 100.0, 0.5, fs);
    run (stage, y);
    const double fundamental = amplitudeAt (y, 48000, 48000, 100.0, fs);
    EXPECT_NEAR (toDb (fundamental / 0.5), 0.0, 0.05);
    EXPECT_LT (toDb (amplitudeAt (y, 48000, 48000, 300.0, fs) / fundamental), -55.0);
}

TEST (InputStage, BlockSizeAndChannelCountDoNotChangeTheResult)
{
    constexpr double fs = 48000.0;
    const auto input = sine (3000, 440.0, 0.7, fs);

    t318::InputStage reference; // prepared block size, two channels
    reference.prepare (fs, 64, 2);
    auto refLeft = input, refRight = std::vector<double> (input.size(), 0.0);
    for (size_t start = 0; start < input.size(); start += 64)
    {
        double* channels[] { refLeft.data() + start, refRight.data() + start };
        reference.process (juce::dsp::AudioBlock<double> (channels, 2, std::min<size_t> (64, input.size() - start)));
    }

    t318::InputStage longBlocks; // blocks of 1000 samples
    longBlocks.prepare (fs, 1000, 2);
    auto left = input, right = std::vector<double> (input.size(), 0.0);
    for (size_t start = 0; start < input.size(); start += 1000)
    {
        double* channels[] { left.data() + start, right.data() + start };
        longBlocks.process (juce::dsp::AudioBlock<double> (channels, 2, 1000));
    }
    EXPECT_EQ (left, refLeft);

    t318::InputStage mono; // a mono block on a stereo preparation
    mono.prepare (fs, 64, 2);
    auto monoSignal = input;
    run (mono, monoSignal, 64);
    EXPECT_EQ (monoSignal, refLeft);
}
