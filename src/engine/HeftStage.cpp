#include "engine/HeftStage.h"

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
    constexpr double dbToA = 2.302585092994046 / 40.0;   // A = 10^(dB/40) = exp (dB * ln 10 / 40)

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

        auto* x = block.getChannelPointer (ch);
        for (size_t i = 0; i < numSamples; ++i)
        {
            const double in = x[i];
            const double band = s.band.process (bandPass, in);

            const double level = std::abs (band);
            const double kk = level <= s.envelope ? releaseCoeff : attackCoeff;
            s.envelope = s.envelope * kk + (1.0 - kk) * level;

            const double m = juce::jlimit (0.0, 1.0, s.envelope / threshold);
            const double full = m * m * (3.0 - 2.0 * m);

            const double residue = (std::tanh (saturatorDrive * band + saturatorBias) - biasOffset) * residueScale - band;

            s.peakGainDb = s.peakGainDb * switchGlide + (1.0 - switchGlide) * targetDb;

            s.blockedResidue = s.blockedResidue * dcBlockerPole + (residue - s.previousResidue);
            s.previousResidue = residue;

            const double a = std::exp ((s.peakGainDb + dynamicDepthDb * full) * dbToA);
            const double y = s.peak.process (dsp::BiquadCoefficients::peakingFrom (cosW, alpha, a), in);

            x[i] = y + (1.0 - 0.5 * full * full * full) * s.blockedResidue;
        }
    }
}
} // namespace t318
