#include "engine/HeftStage.h"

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

    attackCoeff = std::exp (-1.0 / (std::max (attackSeconds, 1.0e-5) * sampleRate));
    releaseCoeff = std::exp (-1.0 / (std::max (releaseSeconds, 1.0e-5) * sampleRate));
    threshold = std::max (1.0e-6, std::pow (10.0, bandThresholdDb / 20.0));
    switchGlide = std::exp (-1.0 / (switchGlideSeconds * sampleRate));
    dcBlockerPole = std::exp (-2.0 * dsp::BiquadCoefficients::pi * dcBlockerHz / sampleRate);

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

    for (size_t ch = 0; ch < numChannels; ++ch)
    {
        auto& s = states[ch];

        // A non-finite input latches every recursive state; start the channel afresh instead.
        if (! std::isfinite (s.band.s1 + s.band.s2 + s.peak.s1 + s.peak.s2 + s.envelope + s.peakGainDb
                             + s.previousResidue + s.blockedResidue))
        {
            s = ChannelState {};
            s.peakGainDb = targetDb;
        }

        // Same formulas either way; the AVX2 build needs fewer instructions (FMAs among them).
        if (dsp::simd::hasAvx2Fma())
            processChannelAvx2 (block.getChannelPointer (ch), numSamples, s, targetDb);
        else
            processChannelKernel (block.getChannelPointer (ch), numSamples, s, targetDb);
    }
}

T318_TARGET_AVX2_FMA void HeftStage::processChannelAvx2 (double* x, size_t numSamples, ChannelState& s,
                                                                      double targetDb) noexcept
{
    processChannelKernel (x, numSamples, s, targetDb);
    T318_LEAVE_AVX();
}

T318_ALWAYS_INLINE void HeftStage::processChannelKernel (double* x, size_t numSamples, ChannelState& state, double targetDb) noexcept
{
    // A local copy: with the states behind a reference the output stores could alias, every
    // recurrence would go through memory.
    ChannelState s = state;

    // Span by span: the recurrences of the band and its envelope, then every tanh and every
    // exponential of the span at once in vector lanes, then each sample's peak coefficients, then
    // the recurrences of the residue and the peak filter.
    constexpr size_t span = 64;
    constexpr double dbToA = 2.302585092994046 / 40.0;   // A = 10^(dB/40) = exp (dB * ln 10 / 40)
    double band[span], saturated[span], amplitude[span], full[span];
    double b0[span], b1[span], b2[span], a1[span], a2[span];   // the peak's coefficients per sample, in lanes

    for (size_t start = 0; start < numSamples; start += span)
    {
        const size_t n = std::min (span, numSamples - start);
        const double* in = x + start;

        for (size_t i = 0; i < n; ++i)
        {
            band[i] = s.band.process (bandPass, in[i]);

            const double level = std::abs (band[i]);
            const double kk = level <= s.envelope ? releaseCoeff : attackCoeff;
            s.envelope = s.envelope * kk + (1.0 - kk) * level;

            const double m = juce::jlimit (0.0, 1.0, s.envelope / threshold);
            full[i] = m * m * (3.0 - 2.0 * m);

            saturated[i] = saturatorDrive * band[i] + saturatorBias;

            s.peakGainDb = s.peakGainDb * switchGlide + (1.0 - switchGlide) * targetDb;
            amplitude[i] = (s.peakGainDb + dynamicDepthDb * full[i]) * dbToA;
        }

        dsp::simd::tanhInPlace (saturated, n);
        dsp::simd::expInPlace (amplitude, n);
        for (size_t i = 0; i < n; ++i)
        {
            const auto c = dsp::BiquadCoefficients::peakingFrom (cosW, alpha, amplitude[i]);
            b0[i] = c.b0;
            b1[i] = c.b1;
            b2[i] = c.b2;
            a1[i] = c.a1;
            a2[i] = c.a2;
        }

        double* out = x + start;
        for (size_t i = 0; i < n; ++i)
        {
            const double residue = (saturated[i] - biasOffset) * residueScale - band[i];
            s.blockedResidue = s.blockedResidue * dcBlockerPole + (residue - s.previousResidue);
            s.previousResidue = residue;

            const double y = s.peak.process ({ b0[i], b1[i], b2[i], a1[i], a2[i] }, in[i]);
            out[i] = y + (1.0 - 0.5 * full[i] * full[i] * full[i]) * s.blockedResidue;
        }
    }
    state = s;
}
} // namespace t318
