#include "engine/InputStage.h"

#include <cmath>

namespace t318
{
namespace
{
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
    channelPointers.assign ((size_t) numPreparedChannels, nullptr);
    spareChannel.assign ((size_t) maxBlock, 0.0);

    if constexpr (oversamplingOn)
    {
        oversampler.prepare (numPreparedChannels, maxBlock);
        processingRate = sampleRate * (double) oversampler.getFactor();
    }
    else
    {
        processingRate = sampleRate;
    }

    latencySamples.store (oversamplingOn ? (int) std::lround (oversampler.getLatencyInSamples()) : 0, std::memory_order_relaxed);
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

int InputStage::getLatencySamples() const noexcept
{
    return latencySamples.load (std::memory_order_relaxed);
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
    if (mendNonFiniteStates())
        oversampler.reset();

    for (size_t start = 0; start < numSamples; start += (size_t) maxBlock)
        processChunk (block.getSubBlock (start, std::min ((size_t) maxBlock, numSamples - start)));
}

void InputStage::processChunk (juce::dsp::AudioBlock<double> chunk) noexcept
{
    const auto numChannels = std::min (chunk.getNumChannels(), states.size());
    const auto numSamples = chunk.getNumSamples();

    // The oversampler runs every prepared channel: those this block lacks run on silence, so their
    // filter states move on as a silent channel's would.
    if (numChannels < channelPointers.size())
        std::fill_n (spareChannel.begin(), numSamples, 0.0);
    for (size_t ch = 0; ch < channelPointers.size(); ++ch)
        channelPointers[ch] = ch < numChannels ? chunk.getChannelPointer (ch) : spareChannel.data();

    if constexpr (! oversamplingOn)
    {
        runSampleLoop (channelPointers.data(), numSamples, numChannels);
        return;
    }

    auto* up = oversampler.processUp (channelPointers.data(), (int) numSamples);
    runSampleLoop (up, numSamples * (size_t) oversampler.getFactor(), numChannels);
    oversampler.processDown (channelPointers.data(), (int) numSamples);
}

template <size_t N>
void InputStage::runChannels (double* const* x, ChannelState* channelStates, size_t numSamples) noexcept
{
    // Three passes over short spans, each sample's arithmetic unchanged: the recurrences that set the
    // drive, then every tanh, then the filters and the blend. The tanh calls, independent of each
    // other, overlap there; inside the recurrences each one held the loop up.
    constexpr size_t span = 64;
    const double h = std::max (drive, 1.0e-6);
    const double v = followerPole, attack = attackCoeff, release = releaseCoeff, threshold = shelfThreshold;
    const auto highPass = residueHighPass, shelving = shelf;   // local: stores to x cannot alias them

    ChannelState s[N];
    std::copy_n (channelStates, N, s);
    double u[span][N], kappa[span][N], envelope[span][N], saturated[span][N];

    for (size_t start = 0; start < numSamples; start += span)
    {
        const size_t n = std::min (span, numSamples - start);

        for (size_t i = 0; i < n; ++i)
        {
            for (size_t c = 0; c < N; ++c)
            {
                u[i][c] = x[c][start + i] * h;
                s[c].follower = s[c].follower * v + (1.0 - v) * u[i][c];

                const double e = std::abs (envelopeScale * s[c].follower);
                const double k = e > s[c].envelope ? attack : release;
                s[c].envelope = s[c].envelope * k + (1.0 - k) * e;

                envelope[i][c] = s[c].envelope;
                kappa[i][c] = std::max (1.0e-6, std::min (driveLimit, driveSlope * s[c].envelope));
                saturated[i][c] = u[i][c] * kappa[i][c];
            }
        }

        for (auto* t = &saturated[0][0]; t < &saturated[0][0] + n * N; ++t)
            *t = std::tanh (*t);

        for (size_t i = 0; i < n; ++i)
        {
            for (size_t c = 0; c < N; ++c)
            {
                const double residue = saturated[i][c] / kappa[i][c] - u[i][c];
                const double y = (u[i][c] + residueMix * s[c].residueHighPass.process (highPass, residue)) / h;
                const double z = s[c].shelf.process (shelving, y);   // the shelf runs even while faded out

                if constexpr (blendOn)
                {
                    const double m = juce::jlimit (0.0, 1.0, envelope[i][c] / threshold);
                    const double fade = m * m * (3.0 - 2.0 * m);
                    x[c][start + i] = (1.0 - fade) * y + fade * z;
                }
                else
                {
                    x[c][start + i] = y;
                }
            }
        }
    }

    std::copy_n (s, N, channelStates);
}

void InputStage::runSampleLoop (double* const* channels, size_t numSamples, size_t numChannels) noexcept
{
    // Channels in pairs: the two sets of recurrences are independent and overlap in one loop.
    size_t ch = 0;
    for (; ch + 2 <= numChannels; ch += 2)
        runChannels<2> (channels + ch, states.data() + ch, numSamples);
    if (ch < numChannels)
        runChannels<1> (channels + ch, states.data() + ch, numSamples);
}
} // namespace t318
