// Every setting that changes the sound, through the engine's own parameter routing, measured against the
// product's numbers: the static curve against the measured table, memory release times from the decay of
// the gain, the trims, output and drive as level changes, the key's share per channel from a one-sided key,
// polarity from a correlation, mutes as silence, and the fixed tone at named frequencies.
#include "CoreTestSupport.h"
#include "GainTable.h"
#include "support/Engines.h"
#include "support/Rbj.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

using t318::Param;

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 480;

// The fixed staging around the stages (−6 dB in, +6 dB out) and the detector tap's level.
constexpr double stagingCut = 0.5011872336272722;
constexpr double detectorTap = 0.72694;

double toDb (double gain) { return 20.0 * std::log10 (gain); }
double fromDb (double db) { return std::pow (10.0, db / 20.0); }

/** The threshold knob is the drive into the cell: 10^((10 − Vth)/20). */
double driveFor (double thresholdDb) { return fromDb (10.0 - thresholdDb); }

/** The DC level that gives the detector this level (dB) at a threshold: through the −6 dB staging, the drive
    and the detector tap (the path of the external key). */
double dcForDetectorLevel (double levelDb, double thresholdDb)
{
    return fromDb (levelDb) / (stagingCut * driveFor (thresholdDb) * detectorTap);
}

/** The input stage's own gain on a steady input (DC at hz = 0), measured on the stage alone: the passband of
    its 8x oversampler, with the shelf faded out for quiet tones and flat at DC. */
double inputStageGain (double sampleRate, double hz, double amplitude)
{
    t318::InputStage stage;
    stage.prepare (sampleRate, blockSize, 1);
    const int n = (int) sampleRate;
    auto signal = coretest::sine (n, hz, sampleRate, amplitude, amplitude, 1);
    if (hz <= 0.0)
        juce::FloatVectorOperations::fill (signal.getWritePointer (0), amplitude, n);
    for (int start = 0; start < n; start += blockSize)
        stage.process (juce::dsp::AudioBlock<double> (signal).getSubBlock ((size_t) start, (size_t) std::min (blockSize, n - start)));
    const int window = (int) (0.5 * sampleRate); // whole periods of every tone used here
    return hz > 0.0 ? std::abs (coretest::tone (signal.getReadPointer (0), n - window, window, hz, sampleRate)) / amplitude
                    : signal.getSample (0, n - 1) / amplitude;
}

juce::AudioBuffer<double> constant (int channels, int n, double left, double right)
{
    juce::AudioBuffer<double> b (channels, n);
    for (int ch = 0; ch < channels; ++ch)
        juce::FloatVectorOperations::fill (b.getWritePointer (ch), ch == 0 ? left : right, n);
    return b;
}

/** The deepest reduction of each channel (the editor's registers) over the next block. */
std::array<float, 2> reductionOverNextBlock (t318::SubProcessor& e, juce::AudioBuffer<double>& signal, int start)
{
    std::array<float, 2> g {};
    e.takeGainReductionA (g[0], g[1]);
    support::run (e, signal, blockSize, static_cast<const juce::AudioBuffer<double>*> (nullptr), start, blockSize);
    e.takeGainReductionA (g[0], g[1]);
    return g;
}

/** Output over input (dB) of a tone at hz, over the last `window` samples. */
double toneGainDb (const juce::AudioBuffer<double>& out, int channel, double hz, double inputAmplitude, int window)
{
    const int n = out.getNumSamples();
    return toDb (std::abs (coretest::tone (out.getReadPointer (channel), n - window, window, hz, rate)) / inputAmplitude);
}

double largestDifference (const juce::AudioBuffer<double>& a, const juce::AudioBuffer<double>& b, int from)
{
    double worst = 0.0;
    for (int ch = 0; ch < a.getNumChannels(); ++ch)
        for (int i = from; i < a.getNumSamples(); ++i)
            worst = std::max (worst, std::abs (a.getSample (ch, i) - b.getSample (ch, i)));
    return worst;
}

juce::AudioBuffer<double> delayed (const juce::AudioBuffer<double>& in, int delay)
{
    juce::AudioBuffer<double> out (in.getNumChannels(), in.getNumSamples());
    out.clear();
    for (int ch = 0; ch < in.getNumChannels(); ++ch)
        out.copyFrom (ch, delay, in, ch, 0, in.getNumSamples() - delay);
    return out;
}
} // namespace

// Steady DC keeps the detector free of ripple, so the settled reduction is the curve itself: every ratio and
// threshold column at the −15 dB row, and points on the fade-in, between the rows and on the continuation.
TEST (EngineSettings, EveryRatioAndThresholdColumnSettlesOnTheMeasuredCurve)
{
    struct Point
    {
        int ratio, column;
        double levelDb;
    };
    std::vector<Point> points;
    for (int ratio = 0; ratio < 5; ++ratio)
        for (int column = 0; column < 8; ++column)
            points.push_back ({ ratio, column, -15.0 });
    for (const auto& p : { Point { 0, 3, -28.0 }, Point { 1, 0, -21.0 }, Point { 2, 4, -12.0 }, Point { 3, 1, -9.0 }, Point { 4, 5, -21.0 },
                           Point { 0, 2, -3.0 }, Point { 2, 6, -40.0 }, Point { 5, 0, -9.0 } })
        points.push_back (p);

    for (const auto& p : points)
    {
        const double threshold = -25.0 + 5.0 * p.column;
        SCOPED_TRACE (testing::Message() << "ratio " << p.ratio << ", Vth " << threshold << ", level " << p.levelDb << " dB");
        auto e = support::engine (
            rate, blockSize,
            { { Param::ratio, (float) p.ratio }, { Param::threshold, (float) threshold }, { Param::sidechainMode, 0.0f } });
        const double dc = dcForDetectorLevel (p.levelDb, threshold);
        const double x = dc / inputStageGain (rate, 0.0, dc);
        auto signal = constant (2, (int) (0.3 * rate) + blockSize, x, x);
        support::run (*e, signal, blockSize, static_cast<const juce::AudioBuffer<double>*> (nullptr), 0, (int) (0.3 * rate));
        const auto g = reductionOverNextBlock (*e, signal, (int) (0.3 * rate));
        const double expected = gaintable::gainDb (p.ratio, p.column, p.levelDb);
        EXPECT_NEAR (g[0], expected, 0.001);
        EXPECT_NEAR (g[1], expected, 0.001);
    }
}

// From a settled reduction the ratio goes to Linear: the fast envelope recovers in 40 ms, and the gain then
// follows the memory alone, a one-pole decay whose time constant is the Pro Win time.
TEST (EngineSettings, EveryMemoryTimeIsTheTimeConstantOfTheGainsDecay)
{
    constexpr double memorySeconds[6] { 0.075, 0.15, 0.35, 0.75, 2.0, 6.0 };
    constexpr int step = 48; // the gain is read once per millisecond
    for (int index = 0; index < 6; ++index)
    {
        const double seconds = memorySeconds[index];
        SCOPED_TRACE (testing::Message() << "Pro Win " << index << " (" << seconds << " s)");
        auto e = support::engine (rate, step,
                                  { { Param::ratio, 0.0f },
                                    { Param::threshold, -10.0f },
                                    { Param::sidechainMode, 0.0f },
                                    { Param::programWindow, (float) index } });
        const double dc = dcForDetectorLevel (-15.0, -10.0), x = dc / inputStageGain (rate, 0.0, dc);
        const int settle = (int) (0.5 * rate), from = (int) (0.25 * rate) / step, span = (int) std::lround (seconds * rate / step);
        auto signal = constant (2, settle + (from + span + 1) * step, x, x);
        support::run (*e, signal, step, static_cast<const juce::AudioBuffer<double>*> (nullptr), 0, settle);

        e->setParameter (Param::ratio, 5.0f);
        std::vector<double> gains; // the deepest gain of each block: its first sample's, as the gain recovers
        support::run (*e, signal, step, static_cast<const juce::AudioBuffer<double>*> (nullptr), settle, -1, [&] (int) {
            float left = 0.0f, right = 0.0f;
            e->takeGainReductionA (left, right);
            gains.push_back (left);
        });
        const double a = gains[(size_t) from], b = gains[(size_t) (from + span)];
        ASSERT_LT (a, -0.05);
        EXPECT_NEAR (span * step / rate / std::log (a / b), seconds, 0.002 * seconds);
    }
}

// A quiet tone keeps every stage linear: the trims, Output and the threshold knob's drive are plain level changes.
TEST (EngineSettings, TrimsOutputAndThresholdAreLevelChangesOnAQuietTone)
{
    struct Case
    {
        Param param;
        float value;
        double expectedDb;
    };
    std::vector<Case> cases { { Param::trimIn, -24.0f, -24.0 },
                              { Param::trimIn, 12.0f, 12.0 },
                              { Param::trimOut, -24.0f, -24.0 },
                              { Param::trimOut, 12.0f, 12.0 } };
    for (int step = 0; step <= 10; ++step) // Output from −12 to 8 dB in 2 dB steps
        cases.push_back ({ Param::output, -12.0f + 2.0f * (float) step, -12.0 + 2.0 * step });
    for (int column = 0; column < 8; ++column)
        cases.push_back ({ Param::threshold, -25.0f + 5.0f * (float) column, 35.0 - 5.0 * column });

    constexpr double amplitude = 0.000316; // −70 dBFS
    const int n = (int) (0.3 * rate), window = (int) (0.2 * rate);
    auto render = [&] (std::initializer_list<support::Setting> settings) {
        auto e = support::engine (rate, blockSize, settings);
        auto signal = coretest::sine (n, 1000.0, rate, amplitude, amplitude);
        support::run (*e, signal, blockSize);
        return toneGainDb (signal, 0, 1000.0, amplitude, window);
    };
    const double reference = render ({});
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "parameter " << (int) c.param << " at " << c.value);
        EXPECT_NEAR (render ({ { c.param, c.value } }) - reference, c.expectedDb, 0.002);
    }
}

// At or below −100 dB a trim mutes: nothing of a loud, compressed signal is left.
TEST (EngineSettings, ATrimAtItsMinimumMutes)
{
    for (const auto param : { Param::trimIn, Param::trimOut })
    {
        SCOPED_TRACE (param == Param::trimIn ? "Trim In" : "Trim Out");
        auto e = support::engine (rate, blockSize, { { param, -100.0f }, { Param::ratio, 0.0f }, { Param::threshold, -25.0f } });
        auto signal = support::noise<double> (2, (int) (0.2 * rate), 3, 0.5);
        support::run (*e, signal, blockSize);
        EXPECT_LT (signal.getMagnitude (0, signal.getNumSamples()), 1.0e-12);
    }
}

// Phase Flip inverts the processed signal against the dry one: fully wet the output's polarity flips
// (correlation −1), fully dry nothing changes, and half way the two renders add up to the delayed input.
TEST (EngineSettings, PhaseFlipInvertsTheProcessedSignal)
{
    const auto input = support::noise<double> (2, (int) (0.3 * rate), 11, 0.25);
    auto render = [&] (float dryPercent, bool flip, int& latency) {
        auto e = support::engine (rate, blockSize,
                                  { { Param::ratio, 0.0f },
                                    { Param::threshold, -15.0f },
                                    { Param::dryMix, dryPercent },
                                    { Param::polarityFlip, flip ? 1.0f : 0.0f } });
        latency = e->getLatencySamples();
        auto out = input;
        support::run (*e, out, blockSize);
        return out;
    };
    int latency = 0;
    const int from = (int) (0.1 * rate); // past the mixer's 50 ms ramp from its start
    {
        const auto plain = render (0.0f, false, latency), flipped = render (0.0f, true, latency);
        double cross = 0.0, energyPlain = 0.0, energyFlipped = 0.0;
        for (int ch = 0; ch < 2; ++ch)
            for (int i = from; i < plain.getNumSamples(); ++i)
            {
                cross += plain.getSample (ch, i) * flipped.getSample (ch, i);
                energyPlain += plain.getSample (ch, i) * plain.getSample (ch, i);
                energyFlipped += flipped.getSample (ch, i) * flipped.getSample (ch, i);
            }
        ASSERT_GT (energyPlain, 1.0);
        EXPECT_NEAR (cross / std::sqrt (energyPlain * energyFlipped), -1.0, 1.0e-12);
    }
    {
        const auto plain = render (100.0f, false, latency), flipped = render (100.0f, true, latency);
        EXPECT_LT (largestDifference (plain, flipped, from), 1.0e-15);
    }
    {
        auto sum = render (50.0f, false, latency);
        const auto flipped = render (50.0f, true, latency);
        for (int ch = 0; ch < 2; ++ch)
            sum.addFrom (ch, 0, flipped, ch, 0, sum.getNumSamples());
        EXPECT_LT (largestDifference (sum, delayed (input, latency), from), 1.0e-12);
    }
}

// The dry share of Mix is the time-aligned input: out = (1 − d)·processed + d·input delayed by the latency.
TEST (EngineSettings, MixBlendsTheDelayedInputIntoTheProcessedSignal)
{
    const auto input = support::noise<double> (2, (int) (0.3 * rate), 5, 0.25);
    auto render = [&] (float dryPercent, int& latency) {
        auto e = support::engine (rate, blockSize, { { Param::ratio, 0.0f }, { Param::threshold, -15.0f }, { Param::dryMix, dryPercent } });
        latency = e->getLatencySamples();
        auto out = input;
        support::run (*e, out, blockSize);
        return out;
    };
    int latency = 0;
    const auto wet = render (0.0f, latency);
    const auto dry = delayed (input, latency);
    ASSERT_GT (latency, 0);
    for (const float dryPercent : { 25.0f, 50.0f, 100.0f })
    {
        SCOPED_TRACE (testing::Message() << dryPercent << " % dry");
        const auto out = render (dryPercent, latency);
        const double d = dryPercent / 100.0;
        auto expected = wet;
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < expected.getNumSamples(); ++i)
                expected.setSample (ch, i, (1.0 - d) * wet.getSample (ch, i) + d * dry.getSample (ch, i));
        EXPECT_LT (largestDifference (out, expected, (int) (0.1 * rate)), 1.0e-12);
    }
}

// Bypass fades linearly from the processed signal to the input delayed by the latency over 15 ms, then
// passes exactly that input.
TEST (EngineSettings, BypassFadesToTheDelayedInputIn15Milliseconds)
{
    const auto input = support::noise<double> (2, (int) (0.2 * rate), 7, 0.25);
    const int switchAt = 20 * blockSize, fadeLength = (int) std::floor (0.015 * rate);
    const std::initializer_list<support::Setting> settings { { Param::ratio, 0.0f }, { Param::threshold, -15.0f } };

    auto wetEngine = support::engine (rate, blockSize, settings);
    auto wet = input;
    support::run (*wetEngine, wet, blockSize);
    const auto dry = delayed (input, wetEngine->getLatencySamples());

    auto e = support::engine (rate, blockSize, settings);
    auto out = input;
    support::run (*e, out, blockSize, static_cast<const juce::AudioBuffer<double>*> (nullptr), 0, -1, [&] (int position) {
        if (position == switchAt)
            e->setParameter (Param::bypass, 1.0f);
    });
    double worst = 0.0;
    for (int ch = 0; ch < 2; ++ch)
        for (int i = switchAt; i < out.getNumSamples(); ++i)
        {
            const double b = std::min (1.0, (i - switchAt + 1.0) / fadeLength);
            worst = std::max (worst, std::abs (out.getSample (ch, i) - ((1.0 - b) * wet.getSample (ch, i) + b * dry.getSample (ch, i))));
        }
    EXPECT_LT (worst, 1.0e-12);
}

// A key on one side only, link 0: that side takes the reduction of the key's level and the other none. At
// full or half link the sides share it as the link's average gives it (a silent side counting at −35 dB).
TEST (EngineSettings, EachChannelOfTheKeyDrivesItsOwnSideAsTheLinkShares)
{
    struct Case
    {
        const char* name;
        float link;
        int keyChannels;
        double keyLeftDb, keyRightDb;
    };
    constexpr double silent = -300.0;
    const Case cases[] { { "left only, unlinked", 0.0f, 2, -15.0, silent },
                         { "right only, unlinked", 0.0f, 2, silent, -15.0 },
                         { "right only, full link", 100.0f, 2, silent, -15.0 },
                         { "right only, half link", 50.0f, 2, silent, -15.0 },
                         { "both, unlinked", 0.0f, 2, -9.0, -21.0 },
                         { "mono key, unlinked", 0.0f, 1, -15.0, -15.0 } };
    const double threshold = -10.0;
    const int n = (int) (0.3 * rate);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto e = support::engine (rate, blockSize,
                                  { { Param::ratio, 0.0f },
                                    { Param::threshold, (float) threshold },
                                    { Param::sidechainExternal, 1.0f },
                                    { Param::link, c.link } });
        // The key passes the −6 dB staging but not the input stage.
        auto dcKey = [&] (double levelDb) { return levelDb <= silent ? 0.0 : dcForDetectorLevel (levelDb, threshold); };
        const auto key = constant (c.keyChannels, n + blockSize, dcKey (c.keyLeftDb), dcKey (c.keyRightDb));
        auto main = coretest::sine (n + blockSize, 1000.0, rate, 0.001, 0.001);
        support::run (*e, main, blockSize, &key, 0, n);
        std::array<float, 2> g {};
        e->takeGainReductionA (g[0], g[1]);
        support::run (*e, main, blockSize, &key, n, blockSize);
        e->takeGainReductionA (g[0], g[1]);

        const double link = c.link / 100.0;
        EXPECT_NEAR (g[0], gaintable::gainDb (0, 3, gaintable::linkedLevelDb (c.keyLeftDb, c.keyRightDb, link)), 0.005);
        EXPECT_NEAR (g[1], gaintable::gainDb (0, 3, gaintable::linkedLevelDb (c.keyRightDb, c.keyLeftDb, link)), 0.005);
    }
}

// The key is delayed by the input stage's latency, so it meets the main signal as the main signal's own
// feed-forward tap does: the same burst as key or as its own source gives the same output.
TEST (EngineSettings, TheKeyLinesUpWithTheMainSignal)
{
    const int n = (int) (0.2 * rate), onset = (int) (0.05 * rate);
    juce::AudioBuffer<double> burst (2, n);
    burst.clear();
    for (int ch = 0; ch < 2; ++ch)
        for (int i = onset; i < n; ++i)
            burst.setSample (ch, i, 0.03 * std::sin (2.0 * coretest::pi * 200.0 * (i - onset) / rate));

    auto render = [&] (bool keyed, float (&deepest)[2]) {
        auto e = support::engine (rate, blockSize,
                                  { { Param::ratio, 0.0f },
                                    { Param::threshold, -10.0f },
                                    { Param::sidechainMode, 0.0f },
                                    { Param::sidechainExternal, keyed ? 1.0f : 0.0f } });
        auto out = burst;
        support::run (*e, out, blockSize, keyed ? &burst : nullptr);
        e->takeGainReductionA (deepest[0], deepest[1]);
        return out;
    };
    float deepest[2] {};
    const auto own = render (false, deepest), keyed = render (true, deepest);
    ASSERT_LT (deepest[0], -5.0f); // compressing
    EXPECT_LT (largestDifference (own, keyed, 0) / own.getMagnitude (0, n), 0.01);
}

// Each OS mode runs the core at the rate its table gives for the host's rate, and an impulse comes out after
// exactly the latency the engine reports.
TEST (EngineSettings, EveryOversamplingModeRunsAtItsRateWithTheReportedLatency)
{
    struct Case
    {
        double rate;
        std::array<int, 4> factors;
    };
    const Case cases[] { { 44100.0, { 1, 2, 8, 8 } },
                         { 48000.0, { 1, 2, 4, 8 } },
                         { 96000.0, { 1, 2, 2, 4 } },
                         { 192000.0, { 1, 2, 1, 2 } } };
    for (const auto& c : cases)
        for (int mode = 0; mode < 4; ++mode)
        {
            SCOPED_TRACE (testing::Message() << c.rate << " Hz, OS " << mode);
            auto e = support::engine (c.rate, 512, { { Param::oversampling, (float) mode } });
            juce::AudioBuffer<double> impulse (2, 8192);
            impulse.clear();
            support::run (*e, impulse, 512); // the trims' fade-in from silence
            impulse.setSample (0, 1000, 0.25);
            impulse.setSample (1, 1000, 0.25);
            support::run (*e, impulse, 512);
            int peak = 0;
            for (int i = 0; i < impulse.getNumSamples(); ++i)
                if (std::abs (impulse.getSample (0, i)) > std::abs (impulse.getSample (0, peak)))
                    peak = i;
            EXPECT_EQ (e->getCore().getCoreRate(), c.rate * c.factors[(size_t) mode]);
            EXPECT_NEAR (peak - 1000, e->getLatencySamples(), 1);
        }
}

// Heft against Norm is 1.4 dB more of the 180 Hz peak; Air lifts the input shelf by the difference of its two
// gains (at the shelf's corner, half of that in dB) once a loud low tone has faded the shelf in.
TEST (EngineSettings, HeftAndAirSwitches)
{
    {
        constexpr double amplitude = 0.000316;
        auto render = [&] (float heft) {
            auto e = support::engine (rate, blockSize, { { Param::heft, heft } });
            auto signal = coretest::sine ((int) (0.5 * rate), 180.0, rate, amplitude, amplitude);
            support::run (*e, signal, blockSize);
            return toneGainDb (signal, 0, 180.0, amplitude, (int) (0.25 * rate));
        };
        EXPECT_NEAR (render (1.0f) - render (0.0f), 1.7 - 0.3, 0.005);
    }
    {
        auto render = [&] (float air) {
            auto e = support::engine (rate, blockSize, { { Param::air, air } });
            auto signal = coretest::sine ((int) (2 * rate), 55.0, rate, 0.5, 0.5);
            const auto probe = coretest::sine (signal.getNumSamples(), 3500.0, rate, 0.01, 0.01);
            for (int ch = 0; ch < 2; ++ch)
                signal.addFrom (ch, 0, probe, ch, 0, signal.getNumSamples());
            support::run (*e, signal, blockSize);
            return toneGainDb (signal, 0, 3500.0, 0.01, (int) rate);
        };
        const double inputStageRate = 8.0 * rate;
        const double expected = rbj::highShelf (3500.0, 1.2, 0.9, inputStageRate).magnitudeDb (3500.0, inputStageRate)
                                - rbj::highShelf (3500.0, 0.4, 0.9, inputStageRate).magnitudeDb (3500.0, inputStageRate);
        EXPECT_NEAR (render (1.0f) - render (0.0f), expected, 0.01);
    }
}

// Hiss: HALF is exactly 20 dB below FULL (same generator sequence), and with Noise OFF silence stays silent.
TEST (EngineSettings, NoiseSettings)
{
    auto render = [&] (float noiseSetting) {
        auto e = support::engine (rate, blockSize, { { Param::noise, noiseSetting } });
        e->getCore().seedHiss (0x1234567887654321ULL);
        juce::AudioBuffer<double> silence (2, (int) (0.5 * rate));
        silence.clear();
        support::run (*e, silence, blockSize);
        return silence;
    };
    const auto off = render (0.0f), half = render (1.0f), full = render (2.0f);
    const int n = full.getNumSamples(), from = (int) (0.1 * rate);
    EXPECT_LT (off.getMagnitude (0, n), 1.0e-15);
    for (int ch = 0; ch < 2; ++ch)
    {
        const double fullRms = coretest::rms (full.getReadPointer (ch), from, n - from);
        EXPECT_GT (toDb (fullRms), -70.0);
        EXPECT_NEAR (toDb (coretest::rms (half.getReadPointer (ch), from, n - from) / fullRms), -20.0, 1.0e-4);
    }
}

// Drive Amt sets the colour values by its formulas, A = p^1.3 taken in single precision.
TEST (EngineSettings, DriveAmountSetsTheColourValues)
{
    for (const float amount : { 25.0f, 50.0f, 75.0f })
    {
        SCOPED_TRACE (testing::Message() << "Drive Amt " << amount << " %");
        auto e = support::engine (rate, blockSize, { { Param::stockDrive, 1.0f }, { Param::driveAmount, amount } });
        auto signal = coretest::sine (blockSize, 1000.0, rate, 0.1, 0.1);
        support::run (*e, signal, blockSize); // the first Drive setting after prepare jumps
        const double p = amount / 100.0, a = std::pow ((float) p, 1.3f);
        const auto v = e->getCore().getColourValues();
        EXPECT_NEAR (v.a, std::clamp (p * p * 0.25 + 0.03, 0.0, 0.7), 1e-12);
        EXPECT_NEAR (v.b, fromDb (std::clamp (4.0 * a + 0.5, 0.0, 6.0)), 1e-12);
        EXPECT_NEAR (v.h, 0.3, 1e-12);
        EXPECT_NEAR (v.d, fromDb (std::clamp (-2.15 * a - 0.15, -12.0, 12.0)), 1e-12);
        EXPECT_NEAR (v.e, std::clamp (0.95 * a + 0.05, 0.0, 1.0), 1e-12);
    }
}

// With every stage neutral, a quiet tone meets only the circuit's fixed tone: the cell's 21.5 Hz high-pass,
// 16 Hz bump (+5.5 dB, Q 0.7), 15 kHz shelf (+0.5 dB, slope 1) and 240 Hz bump (+0.4 dB, Q 1), the output's
// second-order 5 Hz DC blocker, Norm's 180 Hz peak (+0.3 dB, Q 0.7) and the input stage's own passband (its
// oversampler, measured on the stage alone). Below −21 dB the cell keeps its −21 dB row's gain for a sine.
TEST (EngineSettings, TheNeutralEngineHasTheFixedToneOfTheCircuit)
{
    const double cellGain = 0.99449 + 0.75 * 0.0003139984 * 44.9207 + 0.625 * 9.859499520255999e-8 * -305717.0
                            + 0.546875 * 3.095867074161151e-11 * 813575000.0;
    for (const double sampleRate : { 44100.0, 48000.0 })
        for (const double hz : { 16.0, 30.0, 100.0, 180.0, 240.0, 300.0, 1000.0, 5000.0, 10000.0, 15000.0, 18000.0 })
        {
            SCOPED_TRACE (testing::Message() << sampleRate << " Hz, tone " << hz << " Hz");
            constexpr double amplitude = 0.0001; // −80 dBFS
            auto e = support::engine (sampleRate, blockSize);
            auto signal = coretest::sine ((int) sampleRate, hz, sampleRate, amplitude, amplitude);
            support::run (*e, signal, blockSize);
            const int window = (int) (0.5 * sampleRate); // whole periods of every tone here
            const double measured = toDb (
                std::abs (coretest::tone (signal.getReadPointer (1), signal.getNumSamples() - window, window, hz, sampleRate)) / amplitude);

            const double inputStageDb = toDb (inputStageGain (sampleRate, hz, amplitude));

            const double r = sampleRate;
            const double expected = inputStageDb + toDb (cellGain) + rbj::firstOrderHighPass (21.5, r).magnitudeDb (hz, r)
                                    + rbj::peaking (16.0, 0.7, 5.5, r).magnitudeDb (hz, r)
                                    + rbj::highShelf (15000.0, 0.5, 1.0, r).magnitudeDb (hz, r)
                                    + rbj::peaking (240.0, 1.0, 0.4, r).magnitudeDb (hz, r)
                                    + rbj::highPass (5.0, rbj::butterworthQ, r).magnitudeDb (hz, r)
                                    + rbj::peaking (180.0, 0.7, 0.3, r).magnitudeDb (hz, r);
            EXPECT_NEAR (measured, expected, 0.001);
        }
}

// Settings held steady, the host's block size changes nothing once the trims' first-block fade-in (here over
// silence) is past: not at the base rate and not in the oversampled modes, transients included.
TEST (EngineSettings, TheHostsBlockSizeChangesNothing)
{
    const int n = (int) (0.4 * rate), lead = 512;
    auto input = support::noise<double> (2, n, 21, 0.3);
    for (int ch = 0; ch < 2; ++ch)
    {
        input.clear (ch, 0, lead);
        input.setSample (ch, lead + 4800, 0.9); // an impulse on top
    }
    for (const int mode : { 0, 1, 2, 3 })
    {
        SCOPED_TRACE (testing::Message() << "OS " << mode);
        auto render = [&] (int hostBlock) {
            auto e = support::engine (rate, 512,
                                      { { Param::ratio, 1.0f }, { Param::threshold, -15.0f }, { Param::oversampling, (float) mode } });
            auto out = input;
            support::run (*e, out, hostBlock);
            return out;
        };
        const auto reference = render (512);
        const double peak = reference.getMagnitude (0, n);
        for (const int hostBlock : { 1, 64, 300, 1000 })
            EXPECT_LT (largestDifference (render (hostBlock), reference, lead) / peak, 1.0e-12) << hostBlock << "-sample blocks";
    }
}
