#include "engine/CompressorCore.h"

#include "CoreTestSupport.h"
#include "support/Rbj.h"

#include <gtest/gtest.h>

using namespace coretest;
using t318::CompressorCore;

namespace
{
constexpr double rate = 48000.0;

double toDb (double gain) { return 20.0 * std::log10 (gain); }

/** Output over input at hz in dB for a steady sine through a freshly prepared core. */
double toneGainDb (const Settings& s, int mode, double sampleRate, double hz, double amp = 0.05, double seconds = 0.5)
{
    CompressorCore core;
    prepare (core, sampleRate, 512, s, mode);
    const int n = (int) std::lround (seconds * sampleRate);
    auto b = sine (n, hz, sampleRate, amp, amp);
    run (core, b, 512);
    const int window = (int) std::lround (0.25 * sampleRate); // whole periods of every tone used here
    return toDb (std::abs (tone (b.getReadPointer (0), n - window, window, hz, sampleRate)) / amp);
}
} // namespace

TEST (CompressorColour, ColourValuesOfStockAndDrive)
{
    struct Case
    {
        float stockDrive, driveAmount;
        double a, bDb, h, dDb, e;
    };
    constexpr Case cases[] {
        { 0.0f, 100.0f, 0.0, 0.0, 0.0, 0.0, 0.0 },
        { 1.0f, 0.0f, 0.03, 0.5, 0.3, -0.15, 0.05 },
        { 1.0f, 100.0f, 0.28, 4.5, 0.3, -2.3, 1.0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << (c.stockDrive > 0.5f ? "Drive " : "Stock ") << c.driveAmount << " %");
        CompressorCore core;
        Settings s;
        s.stockDrive = c.stockDrive;
        s.driveAmount = c.driveAmount;
        prepare (core, rate, 512, s);
        auto b = sine (64, 1000.0, rate, 0.1, 0.1);
        run (core, b, 64); // the first Drive/Stock setting after prepare jumps
        const auto v = core.getColourValues();
        EXPECT_NEAR (v.a, c.a, 1e-12);
        EXPECT_NEAR (toDb (v.b), c.bDb, 1e-9);
        EXPECT_NEAR (v.h, c.h, 1e-12);
        EXPECT_NEAR (toDb (v.d), c.dDb, 1e-9);
        EXPECT_NEAR (v.e, c.e, 1e-12);
    }
}

TEST (CompressorColour, StockToDriveRampsOver19Milliseconds)
{
    CompressorCore core;
    Settings s;
    s.driveAmount = 100.0f;
    prepare (core, rate, 512, s);
    auto b = sine (2048, 1000.0, rate, 0.1, 0.1);
    run (core, b, 64, nullptr, 0, 64);

    coretest::setStockDrive (core, 1.0f);
    const int length = (int) std::floor (0.019 * rate); // 912 samples
    const int blocks = 8;
    for (int j = 1; j <= blocks; ++j)
    {
        SCOPED_TRACE (testing::Message() << "after block " << j);
        run (core, b, length / blocks, nullptr, 64 + (j - 1) * (length / blocks), length / blocks);
        const double x = (double) j / blocks;
        const auto v = core.getColourValues();
        EXPECT_NEAR (v.a, 0.28 * x, 1e-12);
        EXPECT_NEAR (v.b, 1.0 + (std::pow (10.0, 4.5 / 20.0) - 1.0) * x, 1e-12);
        EXPECT_NEAR (v.h, 0.3 * x, 1e-12); // moves once per block
        EXPECT_NEAR (v.d, 1.0 + (std::pow (10.0, -2.3 / 20.0) - 1.0) * x, 1e-12);
        EXPECT_NEAR (v.e, x, 1e-12);
    }
    run (core, b, 64, nullptr, 64 + length, 64);
    EXPECT_EQ (core.getColourValues().e, 1.0);
}

TEST (CompressorColour, The240HzBumpFollowsTheColour)
{
    // The bump sits after the cell, so its gain shows in the ratio of the tone gains at 240 Hz and 2 kHz, next
    // to the small share of the other fixed filters. At −80 dBFS the Drive colour has faded and the cell's odd
    // terms have shrunk, so the cell is near-linear at both frequencies.
    auto fixedToneDb = [] (double hz, double bumpDb) {
        return rbj::firstOrderHighPass (21.5, rate).magnitudeDb (hz, rate) + rbj::peaking (16.0, 0.7, 5.5, rate).magnitudeDb (hz, rate)
               + rbj::highShelf (15000.0, 0.5, 1.0, rate).magnitudeDb (hz, rate)
               + rbj::peaking (240.0, 1.0, bumpDb, rate).magnitudeDb (hz, rate);
    };
    struct Case
    {
        float stockDrive;
        double bumpDb;
    };
    for (const auto& c : { Case { 0.0f, 0.4 }, Case { 1.0f, 0.7 } })
    {
        SCOPED_TRACE (c.stockDrive > 0.5f ? "Drive" : "Stock");
        Settings s;
        s.stockDrive = c.stockDrive;
        s.driveAmount = 100.0f;
        const double measured = toneGainDb (s, 0, rate, 240.0, 1e-4) - toneGainDb (s, 0, rate, 2000.0, 1e-4);
        EXPECT_NEAR (measured, fixedToneDb (240.0, c.bumpDb) - fixedToneDb (2000.0, c.bumpDb), 0.01);
    }
}

TEST (CompressorColour, DcBlockerLeavesTheAudioBandAlone)
{
    // The output's DC blocker sits far below the audio band: the tone at 20 and 40 Hz, relative to 1 kHz, is that
    // of the circuit's fixed filters alone within 0.05 dB, at the base rate and oversampled.
    auto fixedToneDb = [] (double hz, double r) {
        return rbj::firstOrderHighPass (21.5, r).magnitudeDb (hz, r) + rbj::peaking (16.0, 0.7, 5.5, r).magnitudeDb (hz, r)
               + rbj::highShelf (15000.0, 0.5, 1.0, r).magnitudeDb (hz, r) + rbj::peaking (240.0, 1.0, 0.4, r).magnitudeDb (hz, r);
    };
    for (const int mode : { 0, 1 })
        for (const double hz : { 20.0, 40.0 })
        {
            SCOPED_TRACE (testing::Message() << "mode " << mode << ", " << hz << " Hz");
            const Settings s;
            const double measured = toneGainDb (s, mode, rate, hz, 1e-4, 2.0) - toneGainDb (s, mode, rate, 1000.0, 1e-4, 2.0);
            EXPECT_NEAR (measured, fixedToneDb (hz, rate) - fixedToneDb (1000.0, rate), 0.05);
        }
}

TEST (CompressorColour, OutputGain)
{
    Settings s;
    const double reference = toneGainDb (s, 0, rate, 1000.0);
    for (float outputDb : { -12.0f, 8.0f })
    {
        s.output = outputDb;
        EXPECT_NEAR (toneGainDb (s, 0, rate, 1000.0) - reference, outputDb, 1e-3) << outputDb;
    }
}

TEST (CompressorColour, HissLevelsAndChannels)
{
    // Silence in, Stock, no reduction: the output is the shelved generator alone.
    auto render = [] (CompressorCore& core, float hiss, bool prepared) {
        Settings s;
        s.hiss = hiss;
        if (prepared)
            prepare (core, rate, 512, s);
        else
            push (core, s); // construction state: both cores start from the same seeds
        juce::AudioBuffer<double> b (2, 2 * (int) rate);
        b.clear();
        run (core, b, 512);
        return b;
    };

    {
        CompressorCore core;
        const auto off = render (core, 0.0f, true);
        for (int c = 0; c < 2; ++c)
            EXPECT_EQ (off.findMinMax (c, 0, off.getNumSamples()), juce::Range<double> (0.0, 0.0)) << c;
    }

    {
        CompressorCore core;
        const auto full = render (core, 2.0f, true);
        // Uniform noise of peak 0.00039089981331693377 through the +10 dB low shelf at 1.5 kHz.
        const auto shelfCoeffs = rbj::lowShelfQ (1500.0, 10.0, 0.5, rate);
        rbj::Biquad::Runner shelf { shelfCoeffs };
        double energy = 0.0;
        for (int k = 0; k < 48000; ++k)
        {
            const double h = shelf (k == 0 ? 1.0 : 0.0);
            energy += h * h;
        }
        const double expected = 0.00039089981331693377 / std::sqrt (3.0) * std::sqrt (energy);
        const int n = full.getNumSamples();
        const double left = rms (full.getReadPointer (0), 0, n), right = rms (full.getReadPointer (1), 0, n);
        EXPECT_NEAR (left / expected, 1.0, 0.03);
        EXPECT_NEAR (right / expected, 1.0, 0.03);

        double cross = 0.0;
        for (int k = 0; k < n; ++k)
            cross += full.getSample (0, k) * full.getSample (1, k);
        EXPECT_LT (std::abs (cross / n / (left * right)), 0.03);
    }

    {
        CompressorCore fullCore, halfCore;
        const auto full = render (fullCore, 2.0f, false);
        const auto half = render (halfCore, 1.0f, false);
        const int n = full.getNumSamples();
        for (int c = 0; c < 2; ++c)
            EXPECT_NEAR (toDb (rms (half.getReadPointer (c), 0, n) / rms (full.getReadPointer (c), 0, n)), -20.0, 1e-9);
    }
}

TEST (CompressorColour, BandLimitInOversamplingModeOneOnly)
{
    // At 96 kHz modes 1 and 2 both run at 192 kHz; only mode 1 adds the 22037 Hz low-pass. At 48 kHz mode 1 runs
    // at 96 kHz with the low-pass and mode 3 at 384 kHz without it.
    struct Case
    {
        double rate;
        int otherMode;
        double coreRate, tolDb;
    };
    for (const auto& c : { Case { 96000.0, 2, 192000.0, 0.005 }, Case { 48000.0, 3, 96000.0, 0.1 } })
    {
        for (double hz : { 1000.0, 20000.0 })
        {
            SCOPED_TRACE (testing::Message() << c.rate << " Hz, tone " << hz);
            const Settings s;
            const double difference = toneGainDb (s, 1, c.rate, hz) - toneGainDb (s, c.otherMode, c.rate, hz);
            EXPECT_NEAR (difference, rbj::firstOrderLowPass (22037.0, c.coreRate).magnitudeDb (hz, c.coreRate), c.tolDb);
        }
    }
}

TEST (CompressorColour, LowSampleRatesStayStable)
{
    // The 15 kHz shelf and the 22037 Hz band limit have their corners above Nyquist here.
    struct Case
    {
        double rate;
        int mode;
    };
    constexpr Case cases[] { { 8000.0, 0 }, { 16000.0, 0 }, { 16000.0, 1 }, { 22050.0, 0 }, { 22050.0, 1 }, { 24000.0, 0 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.rate << " Hz, mode " << c.mode);
        Settings s;
        s.stockDrive = 1.0f;
        EXPECT_NEAR (toneGainDb (s, c.mode, c.rate, 500.0, 0.1), toneGainDb (s, c.mode, 48000.0, 500.0, 0.1), 0.5);
    }
}
