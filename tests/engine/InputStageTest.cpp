#include "engine/InputStage.h"

#include "support/Rbj.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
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
    // The last block is cut to what remains: 3000 samples in blocks of 64 make 46 full blocks and
    // one of 56. The stage keeps its state from block to block, so the signal is processed as one
    // stream.
    for (size_t start = 0; start < signal.size(); start += blockSize)
    {
        double* channel = signal.data() + start;
        stage.process (juce::dsp::AudioBlock<double> (&channel, 1, std::min (blockSize, signal.size() - start)));
    }
}

/** Amplitude of the hz component over [start, start + n); n should hold whole cycles. */
double amplitudeAt (const std::vector<double>& y, size_t start, size_t n, double hz, double fs)
{
    // Correlates with a cosine and a sine, so the phase, and with it the stage's delay, does not
    // matter. A sine of amplitude 0.01 over 4800 samples gives a hypotenuse of 24, and 2 * 24 /
    // 4800 is 0.01 again.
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
        // The impulse is as small as the tone in the unity gain test, to stay with quiet material.
        // Its offset of 100 is subtracted again below.
        y[100] = 0.01;
        run (stage, y);
        // Compares magnitudes, so a peak of either sign is found.
        const auto peak = std::max_element (y.begin(), y.end(), [] (double a, double b) { return std::abs (a) < std::abs (b); });
        EXPECT_GT (stage.getLatencySamples(), 0);
        EXPECT_EQ (peak - y.begin() - 100, stage.getLatencySamples());
        // Uses the signed sample, so an inverted impulse would fail even at the right height.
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

// The stage's own numbers: 8x oversampling, drive 4, a 20 Hz follower, envelope scale 3.056 with 0.2 s attack
// and 0.25 s release, the shelf fully in at 0.006, a 3.5 kHz high shelf of slope 0.9 at 0.4 dB (Air off) or
// 1.2 dB (Air on), the residue high-passed at 4 kHz (Q 1/√2) and mixed in at 1.4.
constexpr double processingRate (double fs) { return 8.0 * fs; }

/** Renders a low tone plus a small probe through a fresh stage; the probe's complex gain is read at its
    frequency over the second second. */
std::complex<double> probeGain (bool air, double lowHz, double lowAmplitude, double probeHz, double probeAmplitude, double fs)
{
    t318::InputStage stage;
    stage.prepare (fs, 512, 1);
    stage.setAir (air);
    auto y = sine ((size_t) (2 * fs), lowHz, lowAmplitude, fs);
    const auto probe = sine (y.size(), probeHz, probeAmplitude, fs);
    for (size_t i = 0; i < y.size(); ++i)
        y[i] += probe[i];
    run (stage, y);
    std::complex<double> sum;
    for (size_t i = (size_t) fs; i < y.size(); ++i)
        sum += y[i] * std::polar (1.0, -twoPi * probeHz * (double) i / fs);
    return sum * (2.0 / fs) / std::complex<double> (0.0, -probeAmplitude); // a sine's phasor is −j·amplitude
}

/** The shelf's mean share S (smoothstep of the envelope over 0.006) for a steady low tone, from the stage's
    formulas at the processing rate: the drive of 4, the 20 Hz follower, the envelope of |3.056·m|. */
double meanShelfShare (double hz, double amplitude, double fs)
{
    const double r = processingRate (fs);
    const double follower = std::exp (-twoPi * 20.0 / r), attack = std::exp (-1.0 / (0.2 * r)), release = std::exp (-1.0 / (0.25 * r));
    double m = 0.0, t = 0.0, sum = 0.0;
    const size_t n = (size_t) (2 * r);
    for (size_t i = 0; i < n; ++i)
    {
        const double u = 4.0 * amplitude * std::sin (twoPi * hz * (double) i / r);
        m = m * follower + (1.0 - follower) * u;
        const double e = std::abs (3.056 * m);
        const double k = e > t ? attack : release;
        t = t * k + (1.0 - k) * e;
        if (i >= n / 2)
        {
            const double share = std::clamp (t / 0.006, 0.0, 1.0);
            sum += share * share * (3.0 - 2.0 * share);
        }
    }
    return sum / (double) (n - n / 2);
}

// Loud 55 Hz content lifts the envelope far above 0.006, so the shelf is fully in: Air on against off is the
// ratio of the two shelves at every frequency (half the 0.8 dB difference at the corner).
TEST (InputStage, AirSetsTheShelfOnceFadedIn)
{
    constexpr double fs = 48000.0;
    const double r = processingRate (fs);
    for (const double hz : { 1000.0, 3500.0, 7000.0, 12000.0, 15000.0 })
    {
        SCOPED_TRACE (testing::Message() << hz << " Hz");
        const double measured = toDb (std::abs (probeGain (true, 55.0, 0.5, hz, 0.01, fs))
                                      / std::abs (probeGain (false, 55.0, 0.5, hz, 0.01, fs)));
        const double expected = rbj::highShelf (3500.0, 1.2, 0.9, r).magnitudeDb (hz, r)
                                - rbj::highShelf (3500.0, 0.4, 0.9, r).magnitudeDb (hz, r);
        EXPECT_NEAR (measured, expected, 0.005);
    }
    EXPECT_NEAR (
        toDb (std::abs (probeGain (true, 55.0, 0.0, 3500.0, 0.001, fs)) / std::abs (probeGain (false, 55.0, 0.0, 3500.0, 0.001, fs))), 0.0,
        0.005); // quiet: the shelf is out either way
}

// Between silence and a loud low tone the shelf fades in: a probe sees (1 − S) + S·shelf, S the smoothstep of the
// envelope over 0.006, so the low tone's level sets how much of the Air shelf a quiet top end gets.
TEST (InputStage, TheShelfFadesInWithTheLowFrequencyEnvelope)
{
    constexpr double fs = 48000.0, probeHz = 12000.0;
    const double r = processingRate (fs);
    const auto shelf = rbj::highShelf (3500.0, 1.2, 0.9, r).response (probeHz, r);
    const auto quiet = probeGain (true, 55.0, 0.0, probeHz, 0.0001, fs);
    for (const double amplitude : { 0.0006, 0.0012, 0.0018, 0.004 })
    {
        SCOPED_TRACE (testing::Message() << "55 Hz at " << amplitude);
        const double share = meanShelfShare (55.0, amplitude, fs);
        const double measured = toDb (std::abs (probeGain (true, 55.0, amplitude, probeHz, 0.0001, fs) / quiet));
        EXPECT_NEAR (measured, toDb (std::abs ((1.0 - share) + share * shelf)), 0.005) << "shelf share " << share;
    }
}

// A loud 1 kHz tone drives the saturator to its limit of 4: the residue tanh(4u)/4 − u (u = 4x) is high-passed
// at 4 kHz, mixed in at 1.4 and divided by the drive again, then passes the fully faded-in shelf (Air off).
TEST (InputStage, TheResidueOfALoudToneIsTheSaturatorsHighPassedAtFourKilohertz)
{
    constexpr double fs = 48000.0, hz = 1000.0, amplitude = 0.5;
    const double r = processingRate (fs);
    t318::InputStage stage;
    stage.prepare (fs, 512, 1);
    stage.setAir (false);
    auto y = sine ((size_t) (2 * fs), hz, amplitude, fs);
    run (stage, y);

    // The residue's harmonics over one period, u = 4·0.5·sin θ and a drive of 4.
    constexpr int points = 8192;
    auto residueHarmonic = [&] (int harmonic) {
        std::complex<double> sum;
        for (int k = 0; k < points; ++k)
        {
            const double theta = twoPi * k / points, u = 4.0 * amplitude * std::sin (theta);
            sum += (std::tanh (4.0 * u) / 4.0 - u) * std::polar (1.0, -harmonic * theta);
        }
        return sum * (2.0 / points);
    };
    const auto highPass = rbj::highPass (4000.0, rbj::butterworthQ, r);
    const auto shelf = rbj::highShelf (3500.0, 0.4, 0.9, r);
    for (const int harmonic : { 3, 5, 7, 9 })
    {
        SCOPED_TRACE (testing::Message() << "harmonic " << harmonic);
        const double f = harmonic * hz;
        const double expected = std::abs (1.4 / 4.0 * highPass.response (f, r) * residueHarmonic (harmonic) * shelf.response (f, r));
        EXPECT_NEAR (toDb (amplitudeAt (y, (size_t) fs, (size_t) fs, f, fs)), toDb (expected), 0.02);
    }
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
    // 300 Hz lies about 3.7 octaves below 4 kHz, so a 12 dB/octave slope alone takes off roughly
    // 45 dB. The limit is relative to the fundamental: about 0.0009 for a tone of 0.5.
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
