#include "engine/dsp/HalfBandFirOversampler.h"
#include "engine/dsp/VectorMath.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace t318::dsp
{
namespace
{
// Channels a power-of-two apart put a load of one at the same address, modulo 4 KiB, as a store
// to the other; the processor then stalls the load on a false dependency. A cache line apart more
// they do not.
constexpr int channelPadding = 8;

/** The even branch of a half-band FIR for `count` outputs over `line`, whose first 2 * numTaps - 1
    samples are history: y[t] = 0 + (line[t] + line[t + span]) * taps[0] + (line[t + 1] +
    line[t + span - 1]) * taps[1] + …, added in this order as JUCE's stage adds them. Outputs go
    together in vector lanes, eight vectors at a time so that independent sums keep the adder busy,
    then one vector at a time, then one by one. */
template <typename V>
T318_ALWAYS_INLINE void convolveEvenBranch (const double* line, const double* taps, int numTaps, int count, double* y) noexcept
{
    constexpr int width = (int) simd::Lanes<V>::count, vectors = 8, tile = width * vectors;
    const int span = 2 * numTaps - 1;
    int t = 0;

    for (; t + tile <= count; t += tile)
    {
        V sums[vectors] {};
        for (int m = 0; m < numTaps; ++m)
        {
            const V c = simd::splat<V> (taps[m]);
            const double* older = line + t + m;
            const double* newer = line + t + span - m;
            for (int j = 0; j < vectors; ++j)
                sums[j] += (simd::load<V> (older + width * j) + simd::load<V> (newer + width * j)) * c;
        }
        for (int j = 0; j < vectors; ++j)
            simd::store<V> (y + t + width * j, sums[j]);
    }

    for (; t + width <= count; t += width)
    {
        V sum {};
        for (int m = 0; m < numTaps; ++m)
            sum += (simd::load<V> (line + t + m) + simd::load<V> (line + t + span - m)) * simd::splat<V> (taps[m]);
        simd::store<V> (y + t, sum);
    }

    for (; t < count; ++t)
    {
        double sum = 0.0;
        for (int m = 0; m < numTaps; ++m)
            sum += (line[t + m] + line[t + span - m]) * taps[m];
        y[t] = sum;
    }
}

T318_TARGET_AVX2 void convolveEvenBranchAvx2 (const double* line, const double* taps, int numTaps, int count,
                                                                double* y) noexcept
{
    convolveEvenBranch<simd::Quad> (line, taps, numTaps, count, y);
    T318_LEAVE_AVX();
}

T318_TARGET_AVX512 void convolveEvenBranchAvx512 (const double* line, const double* taps, int numTaps, int count,
                                                  double* y) noexcept
{
    convolveEvenBranch<simd::Octet> (line, taps, numTaps, count, y);
    T318_LEAVE_AVX();
}

void convolve (const double* line, const double* taps, int numTaps, int count, double* y) noexcept
{
    if (simd::hasAvx512())
        convolveEvenBranchAvx512 (line, taps, numTaps, count, y);
    else if (simd::hasAvx2Fma())
        convolveEvenBranchAvx2 (line, taps, numTaps, count, y);
    else
        convolveEvenBranch<simd::Pair> (line, taps, numTaps, count, y);
}
} // namespace

void HalfBandFirOversampler::Line::allocate (int channels, int historyLength, int maxBlockLength)
{
    history = historyLength;
    stride = historyLength + maxBlockLength + channelPadding;
    samples.assign ((size_t) channels * (size_t) stride, 0.0);
}

void HalfBandFirOversampler::Line::advance (int channels, int count) noexcept
{
    for (int ch = 0; ch < channels; ++ch)
    {
        auto* s = start (ch);
        std::copy (s + count, s + count + history, s);   // forward copy: safe though the ranges may overlap
    }
}

HalfBandFirOversampler::HalfBandFirOversampler (int numStages)
{
    jassert (numStages >= 1 && numStages <= maxStages);
    stages.resize ((size_t) juce::jlimit (1, maxStages, numStages));

    auto design = [] (float transitionWidth, float stopbandDb)
    {
        const auto fir = juce::dsp::FilterDesign<double>::designFIRLowpassHalfBandEquirippleMethod (transitionWidth, stopbandDb);
        const auto* c = fir->getRawCoefficients();
        HalfBand h;
        h.order = (int) fir->getFilterOrder();
        jassert (h.order % 4 == 2);                 // 4n + 3 taps, the shape the lines are laid out for
        const int halfLength = (h.order + 1) / 2;   // index of the centre tap, 2n + 1
        for (int k = 0; k < halfLength; k += 2)
            h.taps.push_back (c[k]);
        h.centre = c[halfLength];
        return h;
    };

    // JUCE's maximum-quality settings per stage, in float as it computes them; the first stage is the
    // steepest. A stage delays by half the sum of its two filter orders, counted at its own rate.
    size_t order = 1;
    for (size_t n = 0; n < stages.size(); ++n)
    {
        const float widthScale = n == 0 ? 0.5f : 1.0f;
        stages[n].up = design (0.10f * widthScale, -90.0f + 10.0f * (float) n);
        stages[n].down = design (0.12f * widthScale, -75.0f + 10.0f * (float) n);

        order *= 2;
        stageLatency += static_cast<double> (stages[n].up.order + stages[n].down.order) * 0.5f / static_cast<double> (order);
    }

    // JUCE's integer-latency compensation: a first-order Thiran allpass delaying by 1 - frac (latency),
    // moved into [0.618, 1.618) where that allpass is accurate.
    fractionalDelay = 1.0 - (stageLatency - std::floor (stageLatency));
    if (fractionalDelay == 1.0)
        fractionalDelay = 0.0;
    else if (fractionalDelay < 0.618)
        fractionalDelay += 1.0;

    int delayInteger = (int) std::floor (fractionalDelay);
    double delayFraction = fractionalDelay - (double) delayInteger;
    if (delayFraction < 0.618 && delayInteger >= 1)
    {
        delayFraction += 1.0;
        --delayInteger;
    }
    jassert (delayInteger == 0);   // so the allpass reads this sample and the last one
    allpassCoefficient = (1 - delayFraction) / (1 + delayFraction);
}

void HalfBandFirOversampler::prepare (int channels, int maxBlockSize)
{
    numChannels = std::max (1, channels);
    maxBlock = std::max (1, maxBlockSize);

    for (size_t n = 0; n < stages.size(); ++n)
    {
        auto& s = stages[n];
        const int stageBlock = maxBlock << n;   // input samples of the stage's way up
        s.upLine.allocate (numChannels, 2 * s.up.numTaps() - 1, stageBlock);
        s.evenLine.allocate (numChannels, 2 * s.down.numTaps() - 1, stageBlock);
        s.oddLine.allocate (numChannels, s.down.numTaps(), stageBlock);
    }

    topStride = maxBlock * getFactor() + channelPadding;
    top.assign ((size_t) numChannels * (size_t) topStride, 0.0);
    topChannels.resize ((size_t) numChannels);
    for (int ch = 0; ch < numChannels; ++ch)
        topChannels[(size_t) ch] = top.data() + (size_t) ch * (size_t) topStride;

    evenBranch.assign ((size_t) maxBlock << (stages.size() - 1), 0.0);
    delayInput.assign ((size_t) numChannels, 0.0);
    delayOutput.assign ((size_t) numChannels, 0.0);
    reset();
}

void HalfBandFirOversampler::reset() noexcept
{
    for (auto& s : stages)
        for (auto* line : { &s.upLine, &s.evenLine, &s.oddLine })
            std::fill (line->samples.begin(), line->samples.end(), 0.0);

    std::fill (top.begin(), top.end(), 0.0);
    std::fill (delayInput.begin(), delayInput.end(), 0.0);
    std::fill (delayOutput.begin(), delayOutput.end(), 0.0);
}

double* const* HalfBandFirOversampler::processUp (const double* const* input, int numSamples) noexcept
{
    jassert (numSamples <= maxBlock);
    numSamples = std::min (numSamples, maxBlock);
    if (numSamples <= 0)
        return topChannels.data();

    for (int ch = 0; ch < numChannels; ++ch)
    {
        auto* line = stages[0].upLine.block (ch);
        for (int i = 0; i < numSamples; ++i)
            line[i] = 2 * input[ch][i];
    }

    for (size_t n = 0; n < stages.size(); ++n)
        upStage (n, numSamples << n);

    return topChannels.data();
}

void HalfBandFirOversampler::upStage (size_t index, int count) noexcept
{
    auto& s = stages[index];
    const bool last = index + 1 == stages.size();
    const int numTaps = s.up.numTaps();
    const double centre = s.up.centre;

    for (int ch = 0; ch < numChannels; ++ch)
    {
        const double* line = s.upLine.start (ch);
        const double* odd = line + numTaps;   // the centre tap's input, numTaps - 1 samples back

        convolve (line, s.up.taps.data(), numTaps, count, evenBranch.data());
        const double* y = evenBranch.data();

        // The next stage takes twice this output, as JUCE's next stage doubles what it reads.
        if (last)
        {
            double* out = topChannels[(size_t) ch];
            for (int t = 0; t < count; ++t)
            {
                out[2 * t] = y[t];
                out[2 * t + 1] = odd[t] * centre;
            }
        }
        else
        {
            double* out = stages[index + 1].upLine.block (ch);
            for (int t = 0; t < count; ++t)
            {
                out[2 * t] = 2 * y[t];
                out[2 * t + 1] = 2 * (odd[t] * centre);
            }
        }
    }

    s.upLine.advance (numChannels, count);
}

void HalfBandFirOversampler::processDown (double* const* output, int numSamples) noexcept
{
    jassert (numSamples <= maxBlock);
    numSamples = std::min (numSamples, maxBlock);
    if (numSamples <= 0)
        return;

    const size_t last = stages.size() - 1;
    const int topPairs = numSamples << last;
    for (int ch = 0; ch < numChannels; ++ch)
    {
        const double* in = topChannels[(size_t) ch];
        auto* even = stages[last].evenLine.block (ch);
        auto* odd = stages[last].oddLine.block (ch);
        for (int i = 0; i < topPairs; ++i)
        {
            even[i] = in[2 * i];
            odd[i] = in[2 * i + 1];
        }
    }

    for (size_t n = stages.size(); n-- > 0;)
        downStage (n, numSamples << n, output);

    if (fractionalDelay > 0.0)
        applyFractionalDelay (output, numSamples);
}

void HalfBandFirOversampler::downStage (size_t index, int count, double* const* output) noexcept
{
    auto& s = stages[index];
    const int numTaps = s.down.numTaps();
    const double centre = s.down.centre;

    for (int ch = 0; ch < numChannels; ++ch)
    {
        const double* line = s.evenLine.start (ch);
        const double* odd = s.oddLine.start (ch);   // numTaps samples back: the centre tap's input

        convolve (line, s.down.taps.data(), numTaps, count, evenBranch.data());
        const double* y = evenBranch.data();

        // The centre tap comes last, as in JUCE's sum. Stages above the first split their output
        // into the even and odd lines of the stage below.
        if (index == 0)
        {
            double* out = output[ch];
            for (int t = 0; t < count; ++t)
                out[t] = y[t] + odd[t] * centre;
        }
        else
        {
            double* outEven = stages[index - 1].evenLine.block (ch);
            double* outOdd = stages[index - 1].oddLine.block (ch);
            for (int t = 0; t + 1 < count; t += 2)
            {
                outEven[t >> 1] = y[t] + odd[t] * centre;
                outOdd[t >> 1] = y[t + 1] + odd[t + 1] * centre;
            }
        }
    }

    s.evenLine.advance (numChannels, count);
    s.oddLine.advance (numChannels, count);
}

void HalfBandFirOversampler::applyFractionalDelay (double* const* output, int numSamples) noexcept
{
    const double a = allpassCoefficient;
    for (int ch = 0; ch < numChannels; ++ch)
    {
        double* x = output[ch];
        double previousIn = delayInput[(size_t) ch], previousOut = delayOutput[(size_t) ch];
        for (int i = 0; i < numSamples; ++i)
        {
            const double in = x[i];
            previousOut = previousIn + a * (in - previousOut);
            previousIn = in;
            x[i] = previousOut;
        }
        delayInput[(size_t) ch] = previousIn;
        delayOutput[(size_t) ch] = previousOut;
    }
}
} // namespace t318::dsp
