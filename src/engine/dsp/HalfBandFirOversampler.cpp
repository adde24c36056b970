#include "engine/dsp/HalfBandFirOversampler.h"
#include "engine/dsp/VectorMath.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>
#include <utility>

namespace t318::dsp
{
namespace
{
// Channels a power-of-two apart put a load of one at the same address, modulo 4 KiB, as a store
// to the other; the processor then stalls the load on a false dependency. A cache line apart more
// they do not.
constexpr int channelPadding = 8;

/** Calls body (std::integral_constant<int, k> {}) for k = 0 … 7, each with its own constant. */
template <typename Body, int... shifts>
T318_ALWAYS_INLINE void forEachShift (Body&& body, std::integer_sequence<int, shifts...>) noexcept
{
    (body (std::integral_constant<int, shifts> {}), ...);
}

template <typename Body>
T318_ALWAYS_INLINE void forEachShift (Body&& body) noexcept
{
    forEachShift (body, std::make_integer_sequence<int, 8> {});
}

/** The even branch of a half-band FIR for `count` outputs over `line`, whose first 2 * numTaps - 1
    samples are history: y[t] = 0 + (line[t] + line[t + span]) * taps[0] + (line[t + 1] +
    line[t + span - 1]) * taps[1] + …, added in this order as JUCE's stage adds them (the AVX2 and
    AVX-512 kernels fuse each product into its sum). Outputs go together in vector lanes, eight vectors
    at a time so that independent sums keep the adder busy, then one vector at a time, then one by one;
    each goes to emit (t, y), y the vector of the outputs from t on, or a double. */
template <typename V, typename Emit>
T318_ALWAYS_INLINE void convolveEvenBranch (const double* line, const double* taps, int numTaps, int count, Emit&& emit) noexcept
{
    constexpr int width = (int) simd::Lanes<V>::count, vectors = 8, tile = width * vectors;
    const int span = 2 * numTaps - 1;
    int t = 0;

    if constexpr (width == 8)
    {
        // Two loads per vector and tap would keep the load ports busier than the arithmetic. The older
        // samples of eight taps in a row come instead from nine aligned loads (the line starts on a cache
        // line and t moves by whole tiles), each tap's vector shifted out of two of them.
        for (; t + tile <= count; t += tile)
        {
            V sums[vectors] {};
            const double* older = line + t;
            for (int group = 0; group < numTaps; group += 8)
            {
                V aligned[vectors + 1];
                for (int k = 0; k <= vectors; ++k)
                    aligned[k] = simd::load<V> (older + group + width * k);
                forEachShift ([&] (auto shift) T318_LAMBDA_ALWAYS_INLINE {
                    const int m = group + (int) decltype (shift)::value;
                    if (m >= numTaps)
                        return;
                    const V c = simd::splat<V> (taps[m]);
                    const double* newer = line + t + span - m;
                    for (int j = 0; j < vectors; ++j)
                    {
                        const V o = simd::shiftedBy<decltype (shift)::value> (aligned[j], aligned[j + 1]);
                        sums[j] = simd::multiplyAdd (o + simd::load<V> (newer + width * j), c, sums[j]);
                    }
                });
            }
            for (int j = 0; j < vectors; ++j)
                emit (t + width * j, sums[j]);
        }
    }
    else
    {
        for (; t + tile <= count; t += tile)
        {
            V sums[vectors] {};
            for (int m = 0; m < numTaps; ++m)
            {
                const V c = simd::splat<V> (taps[m]);
                const double* older = line + t + m;
                const double* newer = line + t + span - m;
                for (int j = 0; j < vectors; ++j)
                    sums[j] = simd::multiplyAdd (simd::load<V> (older + width * j) + simd::load<V> (newer + width * j), c, sums[j]);
            }
            for (int j = 0; j < vectors; ++j)
                emit (t + width * j, sums[j]);
        }
    }

    for (; t + width <= count; t += width)
    {
        V sum {};
        for (int m = 0; m < numTaps; ++m)
            sum = simd::multiplyAdd (simd::load<V> (line + t + m) + simd::load<V> (line + t + span - m), simd::splat<V> (taps[m]), sum);
        emit (t, sum);
    }

    // The same sums as the lanes', fused where theirs are, so that no output depends on where the
    // block's end falls.
    for (; t < count; ++t)
    {
        double sum = 0.0;
        for (int m = 0; m < numTaps; ++m)
        {
            if constexpr (width > 2)
                sum = std::fma (line[t + m] + line[t + span - m], taps[m], sum);
            else
                sum += (line[t + m] + line[t + span - m]) * taps[m];
        }
        emit (t, sum);
    }
}

template <typename T>
constexpr bool isScalar = std::is_same_v<T, double>;
} // namespace

void HalfBandFirOversampler::Line::allocate (int channels, int historyLength, int maxBlockLength)
{
    // Every channel's line starts on a cache line, which the AVX-512 kernel's aligned loads rely on.
    history = historyLength;
    stride = (historyLength + maxBlockLength + 7) / 8 * 8 + channelPadding;
    // Not assign: a shorter block frees the rest.
    samples = std::vector<double> ((size_t) channels * (size_t) stride + lineAlignment, 0.0);
    const auto address = reinterpret_cast<std::uintptr_t> (samples.data());
    offset = (std::size_t) ((lineAlignment * sizeof (double) - address % (lineAlignment * sizeof (double)))
                            % (lineAlignment * sizeof (double)))
             / sizeof (double);
}

void HalfBandFirOversampler::Line::advance (int channels, int count) noexcept
{
    for (int ch = 0; ch < channels; ++ch)
    {
        auto* s = start (ch);
        std::copy (s + count, s + count + history, s); // forward copy: safe though the ranges may overlap
    }
}

HalfBandFirOversampler::HalfBandFirOversampler (int numStages)
{
    jassert (numStages >= 1 && numStages <= maxStages);
    stages.resize ((size_t) juce::jlimit (1, maxStages, numStages));

    auto design = [] (float transitionWidth, float stopbandDb) {
        const auto fir = juce::dsp::FilterDesign<double>::designFIRLowpassHalfBandEquirippleMethod (transitionWidth, stopbandDb);
        const auto* c = fir->getRawCoefficients();
        HalfBand h;
        h.order = (int) fir->getFilterOrder();
        jassert (h.order % 4 == 2);               // 4n + 3 taps, the shape the lines are laid out for
        const int halfLength = (h.order + 1) / 2; // index of the centre tap, 2n + 1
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
    jassert (delayInteger == 0); // so the allpass reads this sample and the last one
    allpassCoefficient = (1 - delayFraction) / (1 + delayFraction);
}

void HalfBandFirOversampler::prepare (int channels, int maxBlockSize)
{
    numChannels = std::max (1, channels);
    maxBlock = std::max (1, maxBlockSize);

    for (size_t n = 0; n < stages.size(); ++n)
    {
        auto& s = stages[n];
        const int stageBlock = maxBlock << n; // input samples of the stage's way up
        s.upLine.allocate (numChannels, 2 * s.up.numTaps() - 1, stageBlock);
        s.evenLine.allocate (numChannels, 2 * s.down.numTaps() - 1, stageBlock);
        s.oddLine.allocate (numChannels, s.down.numTaps(), stageBlock);
    }

    topStride = maxBlock * getFactor() + channelPadding;
    top = std::vector<double> ((size_t) numChannels * (size_t) topStride, 0.0);
    topChannels.resize ((size_t) numChannels);
    for (int ch = 0; ch < numChannels; ++ch)
        topChannels[(size_t) ch] = top.data() + (size_t) ch * (size_t) topStride;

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

    // The next stage takes twice this output, as JUCE's next stage doubles what it reads; the last
    // stage's gain of 1 leaves its values exact.
    const double gain = last ? 1.0 : 2.0;

    simd::forWidestKernel ([&] (auto kernel) T318_LAMBDA_ALWAYS_INLINE {
        using V = typename decltype (kernel)::Vector;
        for (int ch = 0; ch < numChannels; ++ch)
        {
            const double* line = s.upLine.start (ch);
            const double* odd = line + numTaps; // the centre tap's input, numTaps - 1 samples back
            double* out = last ? topChannels[(size_t) ch] : stages[index + 1].upLine.block (ch);

            // Even outputs from the branch, odd ones from the centre tap, interleaved.
            convolveEvenBranch<V> (line, s.up.taps.data(), numTaps, count, [&] (int t, auto y) T318_LAMBDA_ALWAYS_INLINE {
                if constexpr (isScalar<decltype (y)>)
                {
                    out[2 * t] = gain * y;
                    out[2 * t + 1] = gain * (odd[t] * centre);
                }
                else
                {
                    simd::storeInterleaved<V> (out + 2 * t, gain * y, gain * (simd::load<V> (odd + t) * centre));
                }
            });
        }
    });

    s.upLine.advance (numChannels, count);
}

void HalfBandFirOversampler::processDown (double* const* output, int numSamples) noexcept
{
    jassert (numSamples <= maxBlock);
    numSamples = std::min (numSamples, maxBlock);
    if (numSamples <= 0)
        return;

    const size_t last = stages.size() - 1;
    const int topLength = numSamples << (last + 1);
    simd::forWidestKernel ([&] (auto kernel) T318_LAMBDA_ALWAYS_INLINE {
        using V = typename decltype (kernel)::Vector;
        constexpr int width = (int) simd::Lanes<V>::count;
        for (int ch = 0; ch < numChannels; ++ch)
        {
            const double* in = topChannels[(size_t) ch];
            auto* even = stages[last].evenLine.block (ch);
            auto* odd = stages[last].oddLine.block (ch);
            int i = 0;
            for (; i + width <= topLength; i += width)
                simd::storeEvensAndOdds<V> (even + i / 2, odd + i / 2, simd::load<V> (in + i));
            for (; i < topLength; i += 2)
            {
                even[i / 2] = in[i];
                odd[i / 2] = in[i + 1];
            }
        }
    });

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

    simd::forWidestKernel ([&] (auto kernel) T318_LAMBDA_ALWAYS_INLINE {
        using V = typename decltype (kernel)::Vector;
        for (int ch = 0; ch < numChannels; ++ch)
        {
            const double* line = s.evenLine.start (ch);
            const double* odd = s.oddLine.start (ch); // numTaps samples back: the centre tap's input

            // The centre tap comes last, as in JUCE's sum. Stages above the first split their output
            // into the even and odd lines of the stage below (count is even there).
            if (index == 0)
            {
                double* out = output[ch];
                convolveEvenBranch<V> (line, s.down.taps.data(), numTaps, count, [&] (int t, auto y) T318_LAMBDA_ALWAYS_INLINE {
                    if constexpr (isScalar<decltype (y)>)
                        out[t] = y + odd[t] * centre;
                    else
                        simd::store<V> (out + t, y + simd::load<V> (odd + t) * centre);
                });
            }
            else
            {
                double* outEven = stages[index - 1].evenLine.block (ch);
                double* outOdd = stages[index - 1].oddLine.block (ch);
                convolveEvenBranch<V> (line, s.down.taps.data(), numTaps, count, [&] (int t, auto y) T318_LAMBDA_ALWAYS_INLINE {
                    if constexpr (isScalar<decltype (y)>)
                    {
                        // A branch, not a choice of pointer: GCC 12 with UBSan put the choice's store
                        // at the wrong index in the AVX builds.
                        const double z = y + odd[t] * centre;
                        if ((t & 1) == 0)
                            outEven[t >> 1] = z;
                        else
                            outOdd[t >> 1] = z;
                    }
                    else
                        simd::storeEvensAndOdds<V> (outEven + t / 2, outOdd + t / 2, y + simd::load<V> (odd + t) * centre);
                });
            }
        }
    });

    s.evenLine.advance (numChannels, count);
    s.oddLine.advance (numChannels, count);
}

void HalfBandFirOversampler::applyFractionalDelay (double* const* output, int numSamples) noexcept
{
    // Channels two at a time in the lanes of a pair: the allpass is a recurrence, so the two chains
    // then overlap.
    const double a = allpassCoefficient;
    int ch = 0;
    for (; ch + 2 <= numChannels; ch += 2)
    {
        double* left = output[ch];
        double* right = output[ch + 1];
        simd::Pair previousIn { delayInput[(size_t) ch], delayInput[(size_t) ch + 1] };
        simd::Pair previousOut { delayOutput[(size_t) ch], delayOutput[(size_t) ch + 1] };
        for (int i = 0; i < numSamples; ++i)
        {
            const simd::Pair in = simd::gather (left, right, (size_t) i);
            previousOut = previousIn + a * (in - previousOut);
            previousIn = in;
            simd::scatter (left, right, (size_t) i, previousOut);
        }
        for (int lane = 0; lane < 2; ++lane)
        {
            delayInput[(size_t) (ch + lane)] = previousIn[lane];
            delayOutput[(size_t) (ch + lane)] = previousOut[lane];
        }
    }

    for (; ch < numChannels; ++ch)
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
