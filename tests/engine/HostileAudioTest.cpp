// Audio no host should send, and settings no user should choose: the plug-in must survive them all.
#include "processor/ParameterIDs.h"
#include "support/Processors.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

namespace ids = t318::ids;

namespace
{
// Every channel is read from the same start index, and a start at or past the end gives true
// because nothing is tested.
bool allFinite (const juce::AudioBuffer<float>& b, int start = 0)
{
    for (int ch = 0; ch < b.getNumChannels(); ++ch)
        for (int i = start; i < b.getNumSamples(); ++i)
            if (! std::isfinite (b.getSample (ch, i)))
                return false;
    return true;
}

// For float this means nonzero magnitudes below about 1.18e-38. Exact zeros are classed as FP_ZERO
// and do not count, so pure digital silence passes.
bool hasSubnormals (const juce::AudioBuffer<float>& b)
{
    for (int ch = 0; ch < b.getNumChannels(); ++ch)
        for (int i = 0; i < b.getNumSamples(); ++i)
            if (std::fpclassify (b.getSample (ch, i)) == FP_SUBNORMAL)
                return true;
    return false;
}

// Moves nine parameters together so the hostile signals meet many settings at once. A test that
// needs another value for one of these must set it after this call, or it is overwritten.
void setBusy (t318::PluginProcessor& p)
{
    support::set (p, ids::ratio, 0.0f);
    support::set (p, ids::threshold, -25.0f);
    support::set (p, ids::stockDrive, 1.0f);
    support::set (p, ids::driveAmount, 100.0f);
    support::set (p, ids::heft, 1.0f);
    support::set (p, ids::air, 1.0f);
    support::set (p, ids::noise, 2.0f);
    support::set (p, ids::dryMix, 30.0f);
    support::set (p, ids::match, 1.0f);
}
} // namespace

namespace
{
enum class Path
{
    wet,
    blend,
    dry,
    bypassed,
    bypassFading,
    hostBypass
};

/** One render of the hostile-input tests: stereo at 48 kHz in blocks of 256, busy settings without
    hiss (whose random sequence differs per instance), so that two renders can be compared bit for bit. */
struct Route
{
    Path path = Path::wet;
    int mode = 0;
    bool keyed = false;
    bool doublePrecision = false;
    bool loudest = false; /**< Linear ratio and every gain at its top */
};

/** Samples written over the burst in the host's own precision: in the left channel's burst and in one
    sample of the right channel, of the input or of the key. */
struct Burst
{
    double value;
    bool inKey = false;
};

constexpr int hostBlock = 256, totalSamples = 24000, burstStart = 9000, burstLength = 100, bypassSwitchAt = burstStart - 300;

std::unique_ptr<t318::PluginProcessor> preparedFor (const Route& s)
{
    auto p = support::makeProcessor();
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (juce::AudioChannelSet::stereo());
    layout.inputBuses.add (juce::AudioChannelSet::stereo());
    layout.outputBuses.add (juce::AudioChannelSet::stereo());
    p->setBusesLayout (layout);
    p->setProcessingPrecision (s.doublePrecision ? juce::AudioProcessor::doublePrecision : juce::AudioProcessor::singlePrecision);
    p->setRateAndBufferSizeDetails (48000.0, hostBlock);
    p->prepareToPlay (48000.0, hostBlock);
    setBusy (*p);
    support::set (*p, ids::noise, 0.0f);
    support::set (*p, ids::oversampling, (float) s.mode);
    support::set (*p, ids::sidechainExternal, s.keyed ? 1.0f : 0.0f);
    support::set (*p, ids::dryMix, s.path == Path::dry ? 100.0f : (s.path == Path::blend ? 30.0f : 0.0f));
    support::set (*p, ids::bypass, s.path == Path::bypassed ? 1.0f : 0.0f);
    if (s.loudest)
    {
        support::set (*p, ids::ratio, 5.0f);
        support::set (*p, ids::trimIn, 12.0f);
        support::set (*p, ids::trimOut, 12.0f);
        support::set (*p, ids::output, 8.0f);
    }
    return p;
}

/** in and key through a fresh processor in the route's precision, by processBlock or, on the host's
    bypass path, processBlockBypassed; the bypass fade path switches bypass on shortly before the burst. */
template <typename Sample>
juce::AudioBuffer<double> renderIn (const Route& s, const juce::AudioBuffer<float>& in, const juce::AudioBuffer<float>& key,
                                    std::optional<Burst> burst)
{
    auto p = preparedFor (s);
    juce::AudioBuffer<Sample> all (4, totalSamples);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < totalSamples; ++i)
        {
            all.setSample (ch, i, (Sample) in.getSample (ch, i));
            all.setSample (2 + ch, i, (Sample) key.getSample (ch, i));
        }
    if (burst)
    {
        const int first = burst->inKey ? 2 : 0;
        for (int i = burstStart; i < burstStart + burstLength; ++i)
            all.setSample (first, i, (Sample) burst->value);
        all.setSample (first + 1, burstStart + burstLength / 2, (Sample) burst->value);
    }

    juce::MidiBuffer midi;
    for (int start = 0; start < totalSamples; start += hostBlock)
    {
        if (s.path == Path::bypassFading && start <= bypassSwitchAt && bypassSwitchAt < start + hostBlock)
            support::set (*p, ids::bypass, 1.0f);
        juce::AudioBuffer<Sample> block (all.getArrayOfWritePointers(), 4, start, juce::jmin (hostBlock, totalSamples - start));
        if (s.path == Path::hostBypass)
            p->processBlockBypassed (block, midi);
        else
            p->processBlock (block, midi);
    }
    juce::AudioBuffer<double> out (2, totalSamples);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < totalSamples; ++i)
            out.setSample (ch, i, (double) all.getSample (ch, i));
    return out;
}

juce::AudioBuffer<double> render (const Route& s, const juce::AudioBuffer<float>& in, const juce::AudioBuffer<float>& key,
                                  std::optional<Burst> burst = {})
{
    return s.doublePrecision ? renderIn<double> (s, in, key, burst) : renderIn<float> (s, in, key, burst);
}

/** The first sample (over both channels, below end) where a and b differ, or -1. By value: -0 equals +0. */
int firstDifference (const juce::AudioBuffer<double>& a, const juce::AudioBuffer<double>& b, int end = totalSamples)
{
    int first = -1;
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < end; ++i)
            if (! (a.getSample (ch, i) == b.getSample (ch, i)) && (first < 0 || i < first))
                first = i;
    return first;
}

template <typename Test>
int countIf (const juce::AudioBuffer<double>& b, Test&& test)
{
    int count = 0;
    for (int ch = 0; ch < b.getNumChannels(); ++ch)
        for (int i = 0; i < b.getNumSamples(); ++i)
            count += test (b.getSample (ch, i)) ? 1 : 0;
    return count;
}

bool nonFinite (double x) { return ! std::isfinite (x); }

/** Subnormal in the host's precision (a float host's output is a float stored in a double). */
auto subnormalIn (bool doublePrecision)
{
    return [doublePrecision] (double x) { return std::fpclassify (doublePrecision ? x : (float) x) == FP_SUBNORMAL; };
}

juce::String describe (double value, const Route& s)
{
    const char* paths[] = { "wet", "30 % dry", "100 % dry", "bypassed", "bypass fading in over the burst", "host bypass" };
    return juce::String (value) + (s.keyed ? " in the key, " : " in the input, ") + paths[(int) s.path] + ", OS " + juce::String (s.mode)
           + (s.doublePrecision ? ", double" : ", float");
}
} // namespace

TEST (HostileAudio, NonFiniteSamplesAreSilenceAtTheInput)
{
    // A NaN or an infinity from the host is a silent sample and nothing more: the render equals the one
    // with zeros in its place, sample for sample, before, during and after the burst, on every path.
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    struct Case
    {
        double bad;
        Route route;
    };
    const Case cases[] = {
        { nan, { Path::wet, 0 } },         { inf, { Path::wet, 1 } },        { -inf, { Path::wet, 2 } },
        { nan, { Path::wet, 3 } },         { nan, { Path::blend, 0 } },      { inf, { Path::dry, 3 } },
        { nan, { Path::dry, 0 } },         { nan, { Path::bypassed, 1 } },   { -inf, { Path::bypassFading, 0 } },
        { nan, { Path::hostBypass, 2 } },  { inf, { Path::hostBypass, 0 } }, { nan, { Path::wet, 0, true } },
        { inf, { Path::blend, 3, true } }, { -inf, { Path::wet, 1, true } }, { nan, { Path::bypassFading, 2, true } },
    };
    const auto in = support::noise (2, totalSamples, 3, 0.3f), key = support::noise (2, totalSamples, 4, 0.6f);
    for (const auto& c : cases)
        for (bool doublePrecision : { false, true })
        {
            auto route = c.route;
            route.doublePrecision = doublePrecision;
            SCOPED_TRACE (describe (c.bad, route));
            const auto out = render (route, in, key, Burst { c.bad, route.keyed });
            ASSERT_EQ (countIf (out, nonFinite), 0);
            EXPECT_EQ (firstDifference (out, render (route, in, key, Burst { 0.0, route.keyed })), -1);
            EXPECT_GT (out.getRMSLevel (0, 12000, 12000), 1.0e-3); // not a comparison of silences
        }
}

TEST (HostileAudio, HugeFiniteSamplesStayFiniteAndResetNothing)
{
    // Samples far above any real level, every gain at its top: the output stays finite in either
    // precision (a float host's output included), the burst comes out as the loud signal it is, and
    // nothing before it changes (a state going non-finite clears the block the burst starts in).
    struct Case
    {
        double value;
        Route route;
    };
    const Case cases[] = { { 1.0e30, { Path::wet, 0, false, false, true } },  { 1.0e30, { Path::wet, 1, false, true, true } },
                           { 1.0e30, { Path::wet, 2, false, false, false } }, { -1.0e30, { Path::wet, 3, false, true, false } },
                           { 3.0e38, { Path::wet, 0, false, false, true } },  { 3.0e38, { Path::blend, 3, false, false, true } },
                           { 1.0e300, { Path::wet, 1, false, true, true } },  { -1.0e300, { Path::wet, 2, false, true, false } },
                           { 1.0e300, { Path::hostBypass, 0, false, true } }, { 1.0e30, { Path::wet, 3, true, false, false } } };
    const auto in = support::noise (2, totalSamples, 3, 0.3f), key = support::noise (2, totalSamples, 4, 0.6f);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (describe (c.value, c.route) + (c.route.loudest ? ", loudest" : ", limiting"));
        const auto out = render (c.route, in, key, Burst { c.value, c.route.keyed });
        ASSERT_EQ (countIf (out, nonFinite), 0);
        EXPECT_LT (out.getMagnitude (0, totalSamples), 3.0e38);
        EXPECT_EQ (firstDifference (out, render (c.route, in, key), burstStart), -1);
        if (! c.route.keyed)
        {
            EXPECT_GT (out.getMagnitude (0, burstStart, 4000), 1.0e6);
        }
    }
}

TEST (HostileAudio, SubnormalSamplesAreSilence)
{
    // Subnormals in the input or the key (float's, and in double double's own) render as zeros would,
    // and none reaches the output, not even through the host's bypass.
    struct Case
    {
        double value;
        Route route;
    };
    const Case cases[] = { { 1.0e-40, { Path::wet, 0 } },
                           { -1.0e-42, { Path::dry, 1 } },
                           { 1.0e-40, { Path::hostBypass, 0 } },
                           { 4.9e-324, { Path::hostBypass, 2, false, true } },
                           { -1.0e-310, { Path::blend, 3, false, true } },
                           { 1.0e-40, { Path::wet, 0, true } } };
    // Silence around the burst, so that the subnormals are all the output could carry there.
    auto in = support::noise (2, totalSamples, 3, 0.3f), key = support::noise (2, totalSamples, 4, 0.6f);
    for (auto* b : { &in, &key })
        for (int ch = 0; ch < 2; ++ch)
            juce::FloatVectorOperations::clear (b->getWritePointer (ch, burstStart - 2000), 6000);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (describe (c.value, c.route));
        ASSERT_EQ (std::fpclassify (c.route.doublePrecision ? c.value : (double) (float) c.value) == FP_SUBNORMAL
                       || std::fpclassify ((float) c.value) == FP_SUBNORMAL,
                   true);
        const auto out = render (c.route, in, key, Burst { c.value, c.route.keyed });
        EXPECT_EQ (countIf (out, subnormalIn (c.route.doublePrecision)), 0);
        EXPECT_EQ (firstDifference (out, render (c.route, in, key, Burst { 0.0, c.route.keyed })), -1);
    }
}

TEST (HostileAudio, ExtremeLevelsStayFiniteAndBounded)
{
    struct Case
    {
        float amplitude;
        bool dc;
        const char* what;
    };
    const Case cases[] = { { 100.0f, false, "+40 dBFS noise" },
                           { 1.0f, true, "full-scale DC" },
                           { -1.0f, true, "negative DC" },
                           { 1.0e-30f, false, "far below the noise floor" } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        for (bool busy : { false, true })
        {
            auto p = support::prepared (44100.0, 512);
            if (busy)
                setBusy (*p);
            support::set (*p, ids::trimIn, 12.0f);
            support::set (*p, ids::output, 8.0f);
            auto in = c.dc ? juce::AudioBuffer<float> (2, 88200) : support::noise (2, 88200, 8, c.amplitude);
            if (c.dc)
                for (int ch = 0; ch < 2; ++ch)
                    juce::FloatVectorOperations::fill (in.getWritePointer (ch), c.amplitude, 88200);
            const auto out = support::render (*p, in, 512);
            ASSERT_TRUE (allFinite (out));
            EXPECT_LT (out.getMagnitude (0, out.getNumSamples()), 1.0e4f);
        }
    }
}

TEST (HostileAudio, LongSilenceLeavesNoSubnormals)
{
    // A burst, then a minute of digital silence: nothing decays into the subnormal range.
    auto p = support::prepared (48000.0, 512);
    setBusy (*p);
    // Has to follow setBusy, which sets this parameter to 2.
    support::set (*p, ids::noise, 0.0f);
    auto in = support::noise (2, 61 * 48000, 5, 0.5f);
    // Keeps the first 48000 samples as the burst and zeroes the other 60 seconds, so the silence
    // ends exactly with the buffer.
    for (int ch = 0; ch < 2; ++ch)
        juce::FloatVectorOperations::clear (in.getWritePointer (ch, 48000), 60 * 48000);
    const auto out = support::render (*p, in, 512);
    // Needed beside the next check, because NaN and infinity are not classed as subnormal and
    // would slip through it.
    EXPECT_TRUE (allFinite (out));
    EXPECT_FALSE (hasSubnormals (out));
}

TEST (HostileAudio, BlockSizeDoesNotChangeTheSteadyOutput)
{
    // Settings held steady: single-sample, odd and large blocks give the same audio once the start-up
    // ramps (which run per block) have died away.
    const auto in = support::noise (2, 3 * 44100, 11, 0.4f);
    auto reference = support::prepared (44100.0, 512);
    support::set (*reference, ids::ratio, 2.0f);
    const auto expected = support::render (*reference, in, 512);
    // 37 shares no factor with 512, so its block edges keep shifting against those of the
    // reference. All processors are prepared for 512, which leaves the rendered block length as
    // the only difference.
    for (int block : { 1, 37 })
    {
        SCOPED_TRACE (block);
        auto p = support::prepared (44100.0, 512);
        support::set (*p, ids::ratio, 2.0f);
        const auto out = support::render (*p, in, block);
        // The largest difference over both channels in the last second, samples 88200 to 132299.
        // The limit of 1e-4 is -80 dB relative to full scale.
        double worst = 0.0;
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 2 * 44100; i < 3 * 44100; ++i)
                worst = juce::jmax (worst, (double) std::abs (out.getSample (ch, i) - expected.getSample (ch, i)));
        EXPECT_LT (worst, 1.0e-4);
    }
}

TEST (HostileAudio, PrepareAtEveryRateAndBackWhileParametersMove)
{
    auto p = support::makeProcessor();
    juce::Random random (17);
    juce::AudioBuffer<float> block (4, 700);
    juce::MidiBuffer midi;
    const double rates[] = { 22050.0,  32000.0,  44100.0,  48000.0,  88200.0, 96000.0, 176400.0,
                             192000.0, 352800.0, 384000.0, 192000.0, 44100.0, 22050.0 };
    for (double rate : rates)
    {
        SCOPED_TRACE (rate);
        const int maxBlock = 64 + random.nextInt (900);
        p->prepareToPlay (rate, maxBlock); // no releaseResources in between, as some hosts do
        EXPECT_EQ (p->getLatencySamples(), p->computeLatencySamples());
        for (int b = 0; b < 20; ++b)
        {
            for (auto* parameter : p->getParameters())
                if (random.nextInt (4) == 0)
                    parameter->setValueNotifyingHost (random.nextFloat());
            const int n = 1 + random.nextInt (maxBlock);
            block.setSize (4, n, false, false, true);
            for (int ch = 0; ch < 4; ++ch)
                for (int i = 0; i < n; ++i)
                    block.setSample (ch, i, 0.5f * (random.nextFloat() - 0.5f));
            p->processBlock (block, midi);
            ASSERT_TRUE (allFinite (block));
        }
    }
}

TEST (HostileAudio, MonoAndStereoBusesWithEitherKey)
{
    for (int mainChannels : { 1, 2 })
        for (int keyChannels : { 1, 2 })
        {
            SCOPED_TRACE (juce::String (mainChannels) + " main, " + juce::String (keyChannels) + " key");
            auto p = support::prepared (48000.0, 256, mainChannels, keyChannels);
            // Stops early if the requested layout was not taken up; one main and two key channels
            // must give 3. Otherwise the checks below would run on another layout.
            ASSERT_EQ (p->getTotalNumInputChannels(), mainChannels + keyChannels);
            setBusy (*p);
            support::set (*p, ids::sidechainExternal, 1.0f);
            const auto in = support::noise (mainChannels, 48000, 2, 0.3f);
            const auto key = support::noise (keyChannels, 48000, 3, 0.6f);
            const auto out = support::render (*p, in, 256, &key);
            EXPECT_TRUE (allFinite (out));
            // Channel 0 exists in both main layouts, and the second half of the render leaves
            // 24000 samples for start-up.
            EXPECT_GT (support::rms (out, 0, 24000, 24000), 1.0e-3);
        }
}
