/*
 * Runs one seeded signal through the project's oversampler and through JUCE's, block by block, and
 * compares the samples both after upsampling and after the way back down. The block sizes add up
 * to the length of the signal, so a run consumes it exactly. Each block goes up, is shaped in
 * place in the oversampled channels, and comes down over the input it was read from. Filter state
 * carries over from block to block, so both oversamplers must see the same blocks in the same
 * order. Further tests cover latency, clearing of state and allocation.
 */
#include "engine/dsp/HalfBandFirOversampler.h"
#include "support/AllocationCounter.h"
#include "support/KernelWidths.h"

#include <juce_dsp/juce_dsp.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <ostream>
#include <random>
#include <vector>

namespace
{
using Reference = juce::dsp::Oversampling<double>;
using Planar = std::vector<std::vector<double>>;

// Both oversamplers are prepared for this many samples, so no block may be longer. The fixed size
// 512 in blockSizes relies on it too.
constexpr int maxBlock = 512;

std::unique_ptr<Reference> makeReference (int channels, int stages)
{
    // JUCE takes the number of stages as an exponent: 3 stages give 8 times the rate. The last two
    // flags ask for its maximum quality filters and for a whole-number latency.
    auto reference = std::make_unique<Reference> ((size_t) channels, (size_t) stages, Reference::filterHalfBandFIREquiripple, true, true);
    reference->initProcessing ((size_t) maxBlock);
    return reference;
}

enum class Processing
{
    identity,
    saturate
};

// The tanh adds harmonics that the filters on the way down have to remove, which identity does
// not. It keeps the sign of a zero, so the negative zeros of the signal pass through it intact.
void process (Processing p, double* x, int n)
{
    if (p == Processing::saturate)
        for (int i = 0; i < n; ++i)
            x[i] = std::tanh (3.0 * x[i]);
}

/** 1, 7, 64 and 512 samples, then random sizes up to the prepared block. */
std::vector<int> blockSizes (unsigned seed)
{
    std::vector<int> sizes { 1, 7, 64, 512 };
    // A fixed seed repeats the sizes from run to run, but the standard leaves the distribution's
    // algorithm open, so another standard library may give other sizes.
    std::mt19937 rng (seed);
    std::uniform_int_distribution<int> size (1, maxBlock);
    for (int i = 0; i < 40; ++i)
        sizes.push_back (size (rng));
    return sizes;
}

/** Noise, then negative zeros long enough to flush every filter (the signs of the zeros out must be
    JUCE's too), then louder noise. */
Planar testSignal (int channels, size_t length, unsigned seed)
{
    std::mt19937 rng (seed);
    std::uniform_real_distribution<double> noise (-1.0, 1.0);
    Planar signal ((size_t) channels, std::vector<double> (length));
    for (auto& channel : signal)
        for (size_t i = 0; i < length; ++i)
        {
            // The fixed sizes give 584 samples and the 40 random ones about 256 each, so a typical
            // length is near 10,800: silence from about 5,400 to 7,400, then the louder noise. A
            // signal of 1024 samples is silent from 512 to its end.
            const bool silent = i >= length / 2 && i < length / 2 + 2000;
            // All channels draw from one generator and so differ, which lets swapped channels show
            // up.
            channel[i] = silent ? -0.0 : (i < length / 2 ? 0.5 : 2.0) * noise (rng);
        }
    return signal;
}

size_t totalLength (const std::vector<int>& sizes)
{
    size_t n = 0;
    for (int s : sizes)
        n += (size_t) s;
    return n;
}

/** Samples that differ in any bit, and the largest difference among them. */
struct Differences
{
    // The index is that of the first difference met in the order of the calls, and means something
    // only when the count is not zero.
    size_t count = 0, first = 0;
    double largest = 0.0;

    // Adds to the totals, so one object gathers all channels and blocks. The position is where the
    // block starts in the whole signal: sample 3 of a block at 584 is reported as 587.
    void compare (const double* expected, const double* actual, int n, size_t position)
    {
        // Comparing bytes tells 0.0 from -0.0, which == would not. Such a pair raises the count
        // but leaves the largest difference at 0.
        for (int i = 0; i < n; ++i)
            if (std::memcmp (expected + i, actual + i, sizeof (double)) != 0)
            {
                if (count++ == 0)
                    first = position + (size_t) i;
                largest = std::max (largest, std::abs (expected[i] - actual[i]));
            }
    }
};

std::ostream& operator<< (std::ostream& os, const Differences& d)
{
    return os << d.count << " samples differ, the first at " << d.first << ", by up to " << d.largest;
}

/** Runs `input` through the oversampler in blocks of the given sizes, in place, with the processing
    between up and down; returns the output. */
Planar run (t318::dsp::HalfBandFirOversampler& oversampler, const Planar& input, const std::vector<int>& sizes, Processing processing)
{
    Planar output = input;
    std::vector<double*> channels (output.size());
    size_t start = 0;
    for (int n : sizes)
    {
        for (size_t ch = 0; ch < output.size(); ++ch)
            channels[ch] = output[ch].data() + start;
        // The way down is not handed these pointers, so the processing has to change the samples
        // where they lie.
        auto* up = oversampler.processUp (channels.data(), n);
        for (size_t ch = 0; ch < output.size(); ++ch)
            process (processing, up[ch], n * oversampler.getFactor());
        oversampler.processDown (channels.data(), n);
        start += (size_t) n;
    }
    return output;
}
} // namespace

// Same design, same sums in the same order, same latency compensation: on the way up (what the caller
// processes) and on the way out, the two-lane kernels match JUCE's samples to the bit; the wider ones fuse
// each product into its sum, which moves a sample by a few ulps of the signal at most.
TEST (HalfBandFirOversampler, MatchesJuceOversampling)
{
    constexpr double fusedRoundingLimit = 2.0e-14; // ten ulps of the loudest input, 2.0
    struct Case
    {
        int stages, channels;
        Processing processing;
    };
    constexpr Case cases[] {
        { 3, 2, Processing::identity }, { 3, 2, Processing::saturate }, { 3, 1, Processing::identity }, { 3, 1, Processing::saturate },
        { 3, 3, Processing::saturate }, { 2, 2, Processing::saturate }, { 2, 1, Processing::identity }, { 1, 2, Processing::saturate },
        { 1, 1, Processing::identity }, { 4, 2, Processing::saturate },
    };

    for (const auto lanes : support::kernelWidths)
    {
        const support::ScopedKernelWidth width (lanes);
        for (const auto& c : cases)
        {
            SCOPED_TRACE (testing::Message() << lanes << " lanes, " << c.stages << " stages, " << c.channels << " channels, "
                                             << (c.processing == Processing::saturate ? "tanh" : "identity"));
            // The seeds leave out the processing, so identity and tanh get the same blocks and the
            // same signal for equal stages and channels.
            const auto sizes = blockSizes ((unsigned) (c.stages * 10 + c.channels));
            const auto input = testSignal (c.channels, totalLength (sizes), (unsigned) c.stages);

            auto reference = makeReference (c.channels, c.stages);
            t318::dsp::HalfBandFirOversampler subject (c.stages);
            subject.prepare (c.channels, maxBlock);
            ASSERT_EQ ((size_t) subject.getFactor(), reference->getOversamplingFactor());

            // Each oversampler overwrites its input, so each needs its own copy.
            auto expected = input, actual = input;
            std::vector<double*> expectedChannels ((size_t) c.channels), actualChannels ((size_t) c.channels);
            Differences up, out;
            size_t start = 0;
            for (int n : sizes)
            {
                for (size_t ch = 0; ch < (size_t) c.channels; ++ch)
                {
                    expectedChannels[ch] = expected[ch].data() + start;
                    actualChannels[ch] = actual[ch].data() + start;
                }
                // The block owns no samples, it only refers to the channels, so the way down
                // writes straight into the expected output.
                juce::dsp::AudioBlock<double> expectedBlock (expectedChannels.data(), (size_t) c.channels, (size_t) n);
                auto expectedUp = reference->processSamplesUp (expectedBlock);
                auto* actualUp = subject.processUp (actualChannels.data(), n);

                const int upLength = n * subject.getFactor();
                ASSERT_EQ (expectedUp.getNumSamples(), (size_t) upLength);
                for (size_t ch = 0; ch < (size_t) c.channels; ++ch)
                {
                    // This must come before the tanh, which overwrites both sides. Positions count
                    // oversampled samples here: a block at 584 starts at 4672 with 3 stages.
                    up.compare (expectedUp.getChannelPointer (ch), actualUp[ch], upLength, start * (size_t) subject.getFactor());
                    process (c.processing, expectedUp.getChannelPointer (ch), upLength);
                    process (c.processing, actualUp[ch], upLength);
                }

                reference->processSamplesDown (expectedBlock);
                subject.processDown (actualChannels.data(), n);
                for (size_t ch = 0; ch < (size_t) c.channels; ++ch)
                    out.compare (expectedChannels[ch], actualChannels[ch], n, start);
                start += (size_t) n;
            }

            if (t318::dsp::simd::kernelWidth() == 2)
            {
                EXPECT_EQ (up.count, 0u) << "oversampled: " << up;
                EXPECT_EQ (out.count, 0u) << "output: " << out;
            }
            else
            {
                EXPECT_LE (up.largest, fusedRoundingLimit) << "oversampled: " << up;
                EXPECT_LE (out.largest, fusedRoundingLimit) << "output: " << out;
            }
        }
    }
}

// The stages' own latency has a fraction for two stages or more, so the comparison above covers the
// allpass that JUCE adds to make it whole.
TEST (HalfBandFirOversampler, LatencyIsJucesWholeNumber)
{
    for (int stages = 1; stages <= t318::dsp::HalfBandFirOversampler::maxStages; ++stages)
    {
        SCOPED_TRACE (testing::Message() << stages << " stages");
        auto reference = makeReference (2, stages);
        // Never prepared: the latency has to be right from construction on.
        const t318::dsp::HalfBandFirOversampler subject (stages);

        EXPECT_EQ (subject.getLatencyInSamples(), reference->getLatencyInSamples());
        EXPECT_EQ (subject.getLatencyInSamples(), std::floor (subject.getLatencyInSamples()));

        // Takes JUCE's added delay out again to show the bare filters' latency. It changes the
        // reference, so it follows the comparisons.
        reference->setUsingIntegerLatency (false);
        const double stageLatency = reference->getLatencyInSamples();
        EXPECT_EQ (stageLatency != std::floor (stageLatency), stages >= 2) << stageLatency;
    }
}

// Non-zero input after the reset: zeros would not show a state left behind.
TEST (HalfBandFirOversampler, ResetOrPrepareAgainMatchesAFreshInstance)
{
    const auto sizes = blockSizes (5);
    const auto before = testSignal (2, totalLength (sizes), 11);
    const auto after = testSignal (2, totalLength (sizes), 12);

    t318::dsp::HalfBandFirOversampler fresh;
    fresh.prepare (2, maxBlock);
    const auto expected = run (fresh, after, sizes, Processing::saturate);

    for (bool prepareAgain : { false, true })
    {
        SCOPED_TRACE (prepareAgain ? "prepare again" : "reset");
        t318::dsp::HalfBandFirOversampler used;
        used.prepare (2, maxBlock);
        // The output is dropped; the run only fills the filters with other samples, from a
        // different seed.
        run (used, before, sizes, Processing::saturate);
        if (prepareAgain)
            used.prepare (2, maxBlock);
        else
            used.reset();
        // Both runs use the same kernels, so equality is exact at whatever width is in force.
        EXPECT_EQ (run (used, after, sizes, Processing::saturate), expected);
    }
}

TEST (HalfBandFirOversampler, ProcessDoesNotAllocate)
{
    if (! support::CountAllocations::available())
        GTEST_SKIP() << "the sanitizer owns operator new";

    t318::dsp::HalfBandFirOversampler oversampler;
    oversampler.prepare (2, maxBlock);
    const auto input = testSignal (2, 2 * maxBlock, 3);
    auto output = input;
    double* channels[] { output[0].data(), output[1].data() };

    // Counting starts after the constructor, prepare and the test's own vectors, which may all
    // allocate.
    support::CountAllocations allocations;
    // The pointers do not move on, so each block starts at sample 0 and works on what the one
    // before left there. The changing sizes would expose a buffer resized per block.
    for (int n : { maxBlock, 1, 7 })
    {
        oversampler.processUp (channels, n);
        oversampler.processDown (channels, n);
    }
    oversampler.reset();
    EXPECT_EQ (allocations.count(), 0u);
}
