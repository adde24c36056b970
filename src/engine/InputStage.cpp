#include "engine/InputStage.h"

#include <cmath>

namespace t318
{
namespace
{
constexpr size_t stagesForFactor (int factor) noexcept
{
    return factor == 2 ? 1 : (factor == 4 ? 2 : 3);
}

double clampedFilterHz (double hz, double rate) noexcept
{
    return hz < 10.0 ? 10.0 : std::min (hz, 0.49 * rate);
}
} // namespace

void InputStage::prepare (double newSampleRate, int blockSize, int channels)
{
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 44100.0;
    maxBlock = std::max (1, blockSize);
    numPreparedChannels = std::max (1, channels);

    states.assign ((size_t) numPreparedChannels, ChannelState {});
    scratch.setSize (numPreparedChannels, maxBlock);

    if constexpr (oversamplingOn)
    {
        oversampler = std::make_unique<juce::dsp::Oversampling<double>> (
            (size_t) numPreparedChannels, stagesForFactor (oversamplingFactor),
            juce::dsp::Oversampling<double>::filterHalfBandFIREquiripple, true, true);
        oversampler->initProcessing ((size_t) maxBlock);
        processingRate = sampleRate * (double) oversampler->getOversamplingFactor();
    }
    else
    {
        processingRate = sampleRate;
    }

    updateCoefficients();
    reset();
}

void InputStage::reset() noexcept
{
    std::fill (states.begin(), states.end(), ChannelState {});
    if (oversampler != nullptr)
        oversampler->reset();
}

void InputStage::setAir (bool on) noexcept
{
    shelfGainDb.store (on ? airOnShelfDb : airOffShelfDb, std::memory_order_relaxed);
    recompute.store (true, std::memory_order_release);
}

int InputStage::getLatencySamples() const noexcept
{
    if (! oversamplingOn || oversampler == nullptr)
        return 0;
    return (int) std::lround (oversampler->getLatencyInSamples());
}

void InputStage::updateCoefficients() noexcept
{
    const double rate = processingRate;
    constexpr double twoPi = 2.0 * dsp::BiquadCoefficients::pi;

    followerPole = std::exp (-twoPi * followerHz / rate);
    attackCoeff = std::exp (-1.0 / (std::max (attackSeconds, 1.0e-5) * rate));
    releaseCoeff = std::exp (-1.0 / (std::max (releaseSeconds, 1.0e-5) * rate));

    residueHighPass = dsp::BiquadCoefficients::highPass (clampedFilterHz (residueHighPassHz, rate), std::sqrt (0.5), rate);

    // Shelf slope S enters the RBJ alpha as (1/S - 1); the literal keeps the double the slope gives.
    constexpr double inverseSlopeMinusOne = 0.11111111111111116;
    const double a = std::pow (10.0, shelfGainDb.load (std::memory_order_relaxed) / 40.0);
    const double alphaOverSinW = 0.5 * std::sqrt ((a + 1.0 / a) * inverseSlopeMinusOne + 2.0);
    shelf = dsp::BiquadCoefficients::highShelf (clampedFilterHz (shelfHz, rate), a, alphaOverSinW, rate);

    shelfThreshold = std::max (1.0e-6, 0.006 * std::pow (10.0, (levelOffsetDb + 18.0) / 20.0));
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

    if (recompute.exchange (false, std::memory_order_acquire))
        updateCoefficients();

    // A non-finite input poisons every state it reaches, the oversampler's filters included;
    // clearing them here keeps one bad block from silencing the engine for good.
    if (mendNonFiniteStates() && oversampler != nullptr)
        oversampler->reset();

    for (size_t start = 0; start < numSamples; start += (size_t) maxBlock)
        processChunk (block.getSubBlock (start, std::min ((size_t) maxBlock, numSamples - start)));
}

void InputStage::processChunk (juce::dsp::AudioBlock<double> chunk) noexcept
{
    const auto numChannels = std::min (chunk.getNumChannels(), states.size());
    auto active = chunk.getSubsetChannelBlock (0, numChannels);

    if (! oversamplingOn || oversampler == nullptr)
    {
        runSampleLoop (active, numChannels);
        return;
    }

    if (numChannels == (size_t) numPreparedChannels)
    {
        auto up = oversampler->processSamplesUp (active);
        runSampleLoop (up, numChannels);
        oversampler->processSamplesDown (active);
        return;
    }

    // The oversampler's delay line expects all its channels: run the missing ones on silence.
    juce::dsp::AudioBlock<double> full (scratch);
    full = full.getSubBlock (0, chunk.getNumSamples());
    full.clear();
    full.getSubsetChannelBlock (0, numChannels).copyFrom (active);
    auto up = oversampler->processSamplesUp (full);
    runSampleLoop (up, numChannels);
    oversampler->processSamplesDown (full);
    active.copyFrom (full.getSubsetChannelBlock (0, numChannels));
}

void InputStage::runSampleLoop (juce::dsp::AudioBlock<double> block, size_t numChannels) noexcept
{
    const auto numSamples = block.getNumSamples();
    const double h = std::max (drive, 1.0e-6);
    const double v = followerPole;

    for (size_t ch = 0; ch < numChannels; ++ch)
    {
        auto& s = states[ch];
        auto* x = block.getChannelPointer (ch);

        for (size_t i = 0; i < numSamples; ++i)
        {
            const double u = x[i] * h;
            s.follower = s.follower * v + (1.0 - v) * u;

            const double e = std::abs (envelopeScale * s.follower);
            const double k = e > s.envelope ? attackCoeff : releaseCoeff;
            s.envelope = s.envelope * k + (1.0 - k) * e;

            const double kappa = std::max (1.0e-6, std::min (driveLimit, driveSlope * s.envelope));
            const double residue = std::tanh (u * kappa) / kappa - u;
            const double y = (u + residueMix * s.residueHighPass.process (residueHighPass, residue)) / h;
            const double z = s.shelf.process (shelf, y);   // the shelf runs even while faded out

            if constexpr (blendOn)
            {
                const double m = juce::jlimit (0.0, 1.0, s.envelope / shelfThreshold);
                const double fade = m * m * (3.0 - 2.0 * m);
                x[i] = (1.0 - fade) * y + fade * z;
            }
            else
            {
                x[i] = y;
            }
        }
    }
}
} // namespace t318
