#include "engine/InputStage.h"

#include "engine/dsp/ChannelPairs.h"
#include "engine/dsp/Conversions.h"
#include "engine/dsp/VectorMath.h"

#include <cmath>

namespace t318
{
namespace
{
double clampedFilterHz (double hz, double rate) noexcept { return hz < 10.0 ? 10.0 : std::min (hz, 0.49 * rate); }
} // namespace

void InputStage::prepare (double newSampleRate, int blockSize, int channels)
{
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 44100.0;
    maxBlock = std::max (1, blockSize);
    numPreparedChannels = std::max (1, channels);

    states.assign ((size_t) numPreparedChannels, ChannelState {});
    channelPointers.assign ((size_t) numPreparedChannels, nullptr);
    // A shorter block than before frees the rest.
    spareChannel = std::vector<double> ((size_t) std::min (maxBlock, maxPiece), 0.0);

    oversampler.prepare (numPreparedChannels, std::min (maxBlock, maxPiece));
    processingRate = sampleRate * (double) oversampler.getFactor();
    latencySamples.store ((int) std::lround (oversampler.getLatencyInSamples()), std::memory_order_relaxed);
    updateCoefficients();
    reset();
}

void InputStage::reset() noexcept
{
    std::fill (states.begin(), states.end(), ChannelState {});
    oversampler.reset();
}

void InputStage::setAir (bool on) noexcept
{
    shelfGainDb.store (on ? airOnShelfDb : airOffShelfDb, std::memory_order_relaxed);
    recompute.store (true, std::memory_order_release);
}

int InputStage::getLatencySamples() const noexcept { return latencySamples.load (std::memory_order_relaxed); }

void InputStage::updateCoefficients() noexcept
{
    const double rate = processingRate;
    followerPole = dsp::cornerPole (followerHz, rate);
    attackCoeff = dsp::timeConstantPole (attackSeconds, rate);
    releaseCoeff = dsp::timeConstantPole (releaseSeconds, rate);

    residueHighPass = dsp::BiquadCoefficients::highPass (clampedFilterHz (residueHighPassHz, rate), dsp::BiquadCoefficients::butterworthQ,
                                                         rate);
    // The residue's mix and the undoing of the drive ride on the high-pass's numerator: one multiply-add
    // per sample fewer in the kernel.
    const double residueGain = residueMix / drive;
    residueHighPass.b0 *= residueGain;
    residueHighPass.b1 *= residueGain;
    residueHighPass.b2 *= residueGain;

    // Shelf slope S enters the RBJ alpha as (1/S - 1); the literal keeps the double the slope gives.
    constexpr double inverseSlopeMinusOne = 0.11111111111111116;
    const double a = dsp::dbToShelfAmplitude (shelfGainDb.load (std::memory_order_relaxed));
    const double alphaOverSinW = 0.5 * std::sqrt ((a + 1.0 / a) * inverseSlopeMinusOne + 2.0);
    shelf = dsp::BiquadCoefficients::highShelf (clampedFilterHz (shelfHz, rate), a, alphaOverSinW, rate);
}

bool InputStage::mendNonFiniteStates() noexcept
{
    bool mended = false;
    for (auto& s : states)
    {
        const double sum = s.follower + s.envelope + s.residueHighPass.s1 + s.residueHighPass.s2 + s.shelf.s1 + s.shelf.s2;
        if (! std::isfinite (sum))
        {
            s = ChannelState {};
            mended = true;
        }
    }
    return mended;
}

void InputStage::process (juce::dsp::AudioBlock<double> block) noexcept
{
    const auto numSamples = block.getNumSamples();
    if (states.empty() || numSamples == 0 || block.getNumChannels() == 0)
        return;
    jassert (numSamples <= (size_t) maxBlock);

    if (recompute.exchange (false, std::memory_order_acquire))
        updateCoefficients();

    // A non-finite input poisons every state it reaches, the oversampler's filters included;
    // clearing them here keeps one bad block from silencing the engine for good.
    if (mendNonFiniteStates())
        oversampler.reset();

    const auto numChannels = std::min (block.getNumChannels(), states.size());

    // In pieces of at most maxPiece samples, the most the oversampler's lines hold; the result does not
    // depend on where a piece ends. The oversampler runs every prepared channel: those this block lacks
    // run on silence, so their filter states move on as a silent channel's would.
    for (size_t start = 0; start < numSamples; start += (size_t) maxPiece)
    {
        const auto n = std::min ((size_t) maxPiece, numSamples - start);
        if (numChannels < channelPointers.size())
            std::fill_n (spareChannel.begin(), n, 0.0);
        for (size_t ch = 0; ch < channelPointers.size(); ++ch)
            channelPointers[ch] = ch < numChannels ? block.getChannelPointer (ch) + start : spareChannel.data();

        auto* up = oversampler.processUp (channelPointers.data(), (int) n);
        runSampleLoop (up, n * (size_t) oversampler.getFactor(), numChannels);
        oversampler.processDown (channelPointers.data(), (int) n);
    }
}

template <typename Wide>
T318_ALWAYS_INLINE void InputStage::runPairKernel (double* left, double* right, ChannelState& leftState, ChannelState& rightState,
                                                   size_t numSamples) noexcept
{
    // The two channels run side by side in the lanes of a pair, each lane's arithmetic that of a
    // scalar channel; the span's values lie interleaved (left, right, left, …). Only the recurrences
    // go sample by sample: the drive's follower and envelope, and the residue's high-pass and the
    // shelf. The rest of each span (drive amount, tanh and residue, blend) runs in Wide vectors over the
    // whole span. The filters of one span share their loop with the drive of the next, so the two
    // chains of dependent operations overlap.
    namespace simd = dsp::simd;
    using simd::Pair;
    constexpr size_t width = simd::Lanes<Wide>::count;

    const Pair pole = simd::splat<Pair> (followerPole), oneMinusPole = 1.0 - pole;
    const Pair attack = simd::splat<Pair> (attackCoeff), release = simd::splat<Pair> (releaseCoeff);
    const Pair oneMinusAttack = 1.0 - attack, oneMinusRelease = 1.0 - release;
    const Wide minimumDrive = simd::splat<Wide> (driveFloor), maximumDrive = simd::splat<Wide> (driveLimit);
    const Wide zero {}, one = simd::splat<Wide> (1.0);
    const double inverseThreshold = 1.0 / shelfFullLevel; // a multiply per sample instead of a division
    constexpr double inverseDrive = 1.0 / drive;          // exact while the drive is a power of two
    const auto highPassCoefficients = dsp::BiquadTwoSteps::of (residueHighPass), shelfCoefficients = dsp::BiquadTwoSteps::of (shelf);

    Pair follower { leftState.follower, rightState.follower }, envelope { leftState.envelope, rightState.envelope };
    auto highPass = dsp::lanesOf<Pair> (leftState.residueHighPass, rightState.residueHighPass);
    auto shelving = dsp::lanesOf<Pair> (leftState.shelf, rightState.shelf);

    auto& spans = spanScratch;

    // Over the 2n interleaved values of a span, in Wide vectors; n is at most span, so the rounded-up
    // length stays inside the arrays (the extra lanes compute on stale values and are never read).
    auto forWide = [] (size_t n, auto&& body) T318_LAMBDA_ALWAYS_INLINE {
        for (size_t i = 0; i < 2 * n; i += width)
            body (i);
    };

    // The span's input, driven, into the interleaved order of the lanes.
    auto takeInput = [&] (Span& s, size_t n, size_t start) T318_LAMBDA_ALWAYS_INLINE {
        size_t i = 0;
        for (; i + width <= n; i += width)
            simd::storeInterleaved<Wide> (s.u + 2 * i, simd::load<Wide> (left + start + i) * drive,
                                          simd::load<Wide> (right + start + i) * drive);
        for (; i < n; ++i)
            simd::store<Pair> (s.u + 2 * i, simd::gather (left, right, start + i) * drive);
    };

    auto driveSample = [&] (Span& s, size_t i) T318_LAMBDA_ALWAYS_INLINE {
        const Pair u = simd::load<Pair> (s.u + 2 * i);
        follower = follower * pole + oneMinusPole * u;

        // Both candidate steps, then the choice: the comparison stays off the recurrence's path.
        const Pair e = simd::abs (envelopeScale * follower);
        const Pair rising = envelope * attack + oneMinusAttack * e, falling = envelope * release + oneMinusRelease * e;
        envelope = simd::select<Pair> (e > envelope, rising, falling);
        simd::store<Pair> (s.envelope + 2 * i, envelope);
    };

    // The drive amount, the saturator and the residue it leaves, for a whole span: two vectors at a time,
    // which share one division (the divider is what limits the loop). A span holds a whole number of
    // base-rate samples, so 2n is a multiple of 16.
    auto saturate = [&] (Span& s, size_t n) T318_LAMBDA_ALWAYS_INLINE {
        for (size_t i = 0; i < 2 * n; i += 2 * width)
        {
            const Wide u0 = simd::load<Wide> (s.u + i), u1 = simd::load<Wide> (s.u + i + width);
            const Wide kappa0 = simd::max (minimumDrive, simd::min (maximumDrive, driveSlope * simd::load<Wide> (s.envelope + i)));
            const Wide kappa1 = simd::max (minimumDrive, simd::min (maximumDrive, driveSlope * simd::load<Wide> (s.envelope + i + width)));
            const simd::TanhExpParts<Wide> t0 (u0 * kappa0), t1 (u1 * kappa1);
            const Wide d0 = t0.denominator * kappa0, d1 = t1.denominator * kappa1;
            const Wide r = 1.0 / (d0 * d1);
            simd::store<Wide> (s.residue + i, t0.numerator * d1 * r - u0);
            simd::store<Wide> (s.residue + i + width, t1.numerator * d0 * r - u1);
        }
    };

    // Two samples at a time (spans hold a whole number of base-rate samples, so an even count): the two
    // filters' recurrences then take half as many dependent steps.
    auto filterTwoSamples = [&] (Span& s, size_t i) T318_LAMBDA_ALWAYS_INLINE {
        Pair h0, h1, z0, z1;
        highPass.processTwo (highPassCoefficients, simd::load<Pair> (s.residue + 2 * i), simd::load<Pair> (s.residue + 2 * i + 2), h0, h1);
        const Pair y0 = simd::load<Pair> (s.u + 2 * i) * inverseDrive + h0;
        const Pair y1 = simd::load<Pair> (s.u + 2 * i + 2) * inverseDrive + h1;
        shelving.processTwo (shelfCoefficients, y0, y1, z0, z1); // runs even while faded out
        simd::store<Pair> (s.dry + 2 * i, y0);
        simd::store<Pair> (s.dry + 2 * i + 2, y1);
        simd::store<Pair> (s.shelved + 2 * i, z0);
        simd::store<Pair> (s.shelved + 2 * i + 2, z1);
    };

    // The shelf fades in with the level; back into the channels.
    auto blend = [&] (Span& s, size_t n, size_t start) T318_LAMBDA_ALWAYS_INLINE {
        forWide (n, [&] (size_t i) T318_LAMBDA_ALWAYS_INLINE {
            const Wide m = simd::limit (zero, one, simd::load<Wide> (s.envelope + i) * inverseThreshold);
            const Wide fade = m * m * (3.0 - 2.0 * m);
            const Wide dry = simd::load<Wide> (s.dry + i);
            simd::store<Wide> (s.dry + i, dry + fade * (simd::load<Wide> (s.shelved + i) - dry));
        });
        size_t i = 0;
        for (; i + width <= n; i += width)
            simd::storeDeinterleaved<Wide> (left + start + i, right + start + i, simd::load<Wide> (s.dry + 2 * i),
                                            simd::load<Wide> (s.dry + 2 * i + width));
        for (; i < n; ++i)
            simd::scatter (left, right, start + i, simd::load<Pair> (s.dry + 2 * i));
    };

    const size_t firstLength = std::min (span, numSamples);
    takeInput (spans[0], firstLength, 0);
    for (size_t i = 0; i < firstLength; ++i)
        driveSample (spans[0], i);
    saturate (spans[0], firstLength);

    for (size_t start = 0, current = 0; start < numSamples; start += span, current ^= 1)
    {
        const size_t length = std::min (span, numSamples - start);
        const size_t nextStart = start + span;
        const size_t nextLength = nextStart < numSamples ? std::min (span, numSamples - nextStart) : 0;
        auto& now = spans[current];
        auto& next = spans[current ^ 1];

        if (nextLength > 0)
            takeInput (next, nextLength, nextStart);

        size_t i = 0;
        for (; i < nextLength; i += 2) // only the last span is short, so nextLength <= length
        {
            driveSample (next, i);
            driveSample (next, i + 1);
            filterTwoSamples (now, i);
        }
        for (; i < length; i += 2)
            filterTwoSamples (now, i);

        blend (now, length, start);
        if (nextLength > 0)
            saturate (next, nextLength);
    }

    auto storeLane = [&] (ChannelState& state, int lane) {
        state.follower = follower[lane];
        state.envelope = envelope[lane];
        state.residueHighPass = dsp::laneOf (highPass, lane);
        state.shelf = dsp::laneOf (shelving, lane);
    };
    storeLane (leftState, 0);
    storeLane (rightState, 1);
}

void InputStage::runPair (double* left, double* right, ChannelState& leftState, ChannelState& rightState, size_t numSamples) noexcept
{
    // Same formulas at each width; the wider builds need fewer instructions (FMAs among them).
    dsp::simd::forWidestKernel ([&] (auto kernel) T318_LAMBDA_ALWAYS_INLINE {
        runPairKernel<typename decltype (kernel)::Vector> (left, right, leftState, rightState, numSamples);
    });
}

void InputStage::runSampleLoop (double* const* channels, size_t numSamples, size_t numChannels) noexcept
{
    dsp::forChannelPairs (
        numChannels, states.data(), [channels] (size_t ch) { return channels[ch]; },
        [&] (double* left, double* right, ChannelState& leftState, ChannelState& rightState) {
            runPair (left, right, leftState, rightState, numSamples);
        });
}
} // namespace t318
