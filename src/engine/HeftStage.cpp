#include "engine/HeftStage.h"

#include "engine/dsp/ChannelPairs.h"
#include "engine/dsp/Conversions.h"
#include "engine/dsp/VectorMath.h"

#include <cmath>

namespace t318
{
void HeftStage::prepare (double newSampleRate, int /*blockSize*/, int channels)
{
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 44100.0;
    states.assign ((size_t) std::max (1, channels), ChannelState {});
    updateCoefficients();
    reset();
}

void HeftStage::reset() noexcept
{
    ChannelState fresh;
    fresh.peakGainDb = switchGainDb();
    std::fill (states.begin(), states.end(), fresh);
}

void HeftStage::updateCoefficients() noexcept
{
    const double hz = bandHz < 20.0 ? 20.0 : std::min (bandHz, 0.49 * sampleRate);
    const double w = 2.0 * dsp::BiquadCoefficients::pi * hz / sampleRate;
    cosW = std::cos (w);
    alpha = std::sin (w) / (2.0 * bandQ);
    bandPass = dsp::BiquadCoefficients::bandPassFrom (cosW, alpha);

    attackCoeff = dsp::timeConstantPole (attackSeconds, sampleRate);
    releaseCoeff = dsp::timeConstantPole (releaseSeconds, sampleRate);
    threshold = dsp::dbToGain (bandThresholdDb);
    switchGlide = dsp::timeConstantPole (switchGlideSeconds, sampleRate);
    dcBlockerPole = dsp::cornerPole (dcBlockerHz, sampleRate);

    biasOffset = std::tanh (saturatorBias);
    // The bias lowers the saturator's small-signal slope to 1 - tanh^2 (bias); dividing it out keeps
    // the linear part of the band out of the residue, so the peak alone sets the gain at 180 Hz.
    residueScale = 1.0 / (saturatorDrive * (1.0 - biasOffset * biasOffset));
}

void HeftStage::process (juce::dsp::AudioBlock<double> block) noexcept
{
    const auto numChannels = std::min (block.getNumChannels(), states.size());
    const auto numSamples = block.getNumSamples();
    const double targetDb = switchGainDb();

    // A non-finite input latches every recursive state; start the channel afresh instead.
    for (size_t ch = 0; ch < numChannels; ++ch)
    {
        auto& s = states[ch];
        if (! std::isfinite (s.band.s1 + s.band.s2 + s.peak.s1 + s.peak.s2 + s.envelope + s.peakGainDb + s.previousResidue
                             + s.blockedResidue))
        {
            s = ChannelState {};
            s.peakGainDb = targetDb;
        }
    }

    dsp::forChannelPairs (
        numChannels, states.data(), [&] (size_t ch) { return block.getChannelPointer (ch); },
        [&] (double* left, double* right, ChannelState& leftState, ChannelState& rightState) {
            // Same formulas at each width; the wider builds need fewer instructions (FMAs among them).
            dsp::simd::forWidestKernel (
                [&] (auto) T318_LAMBDA_ALWAYS_INLINE { processPairKernel (left, right, numSamples, leftState, rightState, targetDb); });
        });
}

T318_ALWAYS_INLINE void HeftStage::processPairKernel (double* left, double* right, size_t numSamples, ChannelState& leftState,
                                                      ChannelState& rightState, double targetDb) noexcept
{
    // The two channels side by side in the lanes of a pair, each lane's arithmetic that of a scalar
    // channel, their values interleaved in the span's arrays. Span by span: the recurrences of the
    // band and its envelope, then every tanh and every exponential of the span at once, then each
    // sample's peak coefficients, then the recurrences of the residue and the peak filter.
    namespace simd = dsp::simd;
    using simd::Pair;
    constexpr size_t span = 64;

    auto bandState = dsp::lanesOf<Pair> (leftState.band, rightState.band);
    auto peakState = dsp::lanesOf<Pair> (leftState.peak, rightState.peak);
    Pair envelope { leftState.envelope, rightState.envelope }, peakGainDb { leftState.peakGainDb, rightState.peakGainDb };
    Pair previousResidue { leftState.previousResidue, rightState.previousResidue };
    Pair blockedResidue { leftState.blockedResidue, rightState.blockedResidue };
    Pair steadyExponent { leftState.peakExponent, rightState.peakExponent };
    dsp::BiquadCoefficientLanes<Pair> steadyPeak { { leftState.peakCoefficients.b0, rightState.peakCoefficients.b0 },
                                                   { leftState.peakCoefficients.b1, rightState.peakCoefficients.b1 },
                                                   { leftState.peakCoefficients.b2, rightState.peakCoefficients.b2 },
                                                   { leftState.peakCoefficients.a1, rightState.peakCoefficients.a1 },
                                                   { leftState.peakCoefficients.a2, rightState.peakCoefficients.a2 } };

    const Pair attack = simd::splat<Pair> (attackCoeff), release = simd::splat<Pair> (releaseCoeff);
    const Pair oneMinusAttack = 1.0 - attack, oneMinusRelease = 1.0 - release;
    const Pair zero {}, one = simd::splat<Pair> (1.0);
    const double inverseThreshold = 1.0 / threshold; // a multiply per sample instead of a division
    const auto bandTwoSteps = dsp::BiquadTwoSteps::of (bandPass);
    alignas (32) double band[2 * span], saturated[2 * span], amplitude[2 * span], full[2 * span];
    alignas (32) double b0[2 * span], b1[2 * span], b2[2 * span], a1[2 * span], a2[2 * span];

    for (size_t start = 0; start < numSamples; start += span)
    {
        const size_t n = std::min (span, numSamples - start);

        auto follow = [&] (size_t i, Pair b) T318_LAMBDA_ALWAYS_INLINE {
            // Both candidate steps, then the choice: the comparison stays off the recurrence's path.
            const Pair level = simd::abs (b);
            const Pair rising = envelope * attack + oneMinusAttack * level, falling = envelope * release + oneMinusRelease * level;
            envelope = simd::select<Pair> (level <= envelope, falling, rising);

            const Pair m = simd::limit (zero, one, envelope * inverseThreshold);
            const Pair f = m * m * (3.0 - 2.0 * m);

            peakGainDb = peakGainDb * switchGlide + (1.0 - switchGlide) * targetDb;

            simd::store<Pair> (band + 2 * i, b);
            simd::store<Pair> (full + 2 * i, f);
            simd::store<Pair> (saturated + 2 * i, saturatorDrive * b + saturatorBias);
            simd::store<Pair> (amplitude + 2 * i, (peakGainDb + dynamicDepthDb * f) * dsp::dbToLogShelfAmplitude);
        };
        // The band two samples at a time: its recurrence then takes half as many dependent steps.
        size_t k = 0;
        for (; k + 2 <= n; k += 2)
        {
            Pair first, second;
            bandState.processTwo (bandTwoSteps, simd::gather (left, right, start + k), simd::gather (left, right, start + k + 1), first,
                                  second);
            follow (k, first);
            follow (k + 1, second);
        }
        if (k < n)
            follow (k, bandState.process (bandPass, simd::gather (left, right, start + k)));

        simd::tanhInPlace (saturated, 2 * n);

        // The same exponent gives the same coefficients: a span whose every exponent is the last one's
        // (the band past its threshold, the glide settled) keeps them.
        bool steady = true;
        for (size_t i = 0; i < n && steady; ++i)
            steady = amplitude[2 * i] == steadyExponent[0] && amplitude[2 * i + 1] == steadyExponent[1];
        if (! steady)
        {
            steadyExponent = Pair { amplitude[2 * n - 2], amplitude[2 * n - 1] };
            simd::expInPlace (amplitude, 2 * n);
            for (size_t i = 0; i < 2 * n; ++i)
            {
                const auto c = dsp::BiquadCoefficients::peakingFrom (cosW, alpha, amplitude[i]);
                b0[i] = c.b0;
                b1[i] = c.b1;
                b2[i] = c.b2;
                a1[i] = c.a1;
                a2[i] = c.a2;
            }
            steadyPeak = dsp::BiquadCoefficientLanes<Pair> { simd::load<Pair> (b0 + 2 * n - 2), simd::load<Pair> (b1 + 2 * n - 2),
                                                             simd::load<Pair> (b2 + 2 * n - 2), simd::load<Pair> (a1 + 2 * n - 2),
                                                             simd::load<Pair> (a2 + 2 * n - 2) };
        }

        for (size_t i = 0; i < n; ++i)
        {
            const size_t j = 2 * i;
            const Pair residue = (simd::load<Pair> (saturated + j) - biasOffset) * residueScale - simd::load<Pair> (band + j);
            blockedResidue = blockedResidue * dcBlockerPole + (residue - previousResidue);
            previousResidue = residue;

            const auto peak = steady ? steadyPeak
                                     : dsp::BiquadCoefficientLanes<Pair> { simd::load<Pair> (b0 + j), simd::load<Pair> (b1 + j),
                                                                           simd::load<Pair> (b2 + j), simd::load<Pair> (a1 + j),
                                                                           simd::load<Pair> (a2 + j) };
            const Pair y = peakState.process (peak, simd::gather (left, right, start + i));
            const Pair f = simd::load<Pair> (full + j);
            simd::scatter (left, right, start + i, y + (1.0 - 0.5 * f * f * f) * blockedResidue);
        }
    }

    auto storeLane = [&] (ChannelState& state, int lane) {
        state.band = dsp::laneOf (bandState, lane);
        state.peak = dsp::laneOf (peakState, lane);
        state.envelope = envelope[lane];
        state.peakGainDb = peakGainDb[lane];
        state.previousResidue = previousResidue[lane];
        state.blockedResidue = blockedResidue[lane];
        state.peakExponent = steadyExponent[lane];
        state.peakCoefficients = { steadyPeak.b0[lane], steadyPeak.b1[lane], steadyPeak.b2[lane], steadyPeak.a1[lane],
                                   steadyPeak.a2[lane] };
    };
    storeLane (leftState, 0);
    storeLane (rightState, 1);
}
} // namespace t318
