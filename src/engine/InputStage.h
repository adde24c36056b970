#pragma once

#include "engine/dsp/OversampledPiece.h"

#include "engine/dsp/Biquad.h"
#include "engine/dsp/HalfBandFirOversampler.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>
#include <vector>

namespace t318
{
/** The unit's input circuit, run 8x oversampled: a tanh saturator whose drive follows the
    low-frequency envelope adds high-passed harmonics, and a 3.5 kHz high shelf (its gain set by Air)
    fades in as the level rises. */
class InputStage
{
public:
    /** Allocates: sizes the channel states and the 8x oversampler for the block size. */
    void prepare (double sampleRate, int blockSize, int channels);

    /** Clears filter, follower and oversampler states; coefficients stay. */
    void reset() noexcept;

    /** Any thread, lock-free: picks the shelf gain from the Air table; applies from the next block. */
    void setAir (bool on) noexcept;

    /** In place at the base rate, on at most the prepared block size; channels beyond the prepared count
        pass untouched. Passes the block through before the first prepare. */
    void process (juce::dsp::AudioBlock<double> block) noexcept;

    /** Latency of the oversampler in base-rate samples. */
    int getLatencySamples() const noexcept;

    static constexpr double airOffShelfDb = 0.4;
    static constexpr double airOnShelfDb = 1.2;
    static constexpr double shelfHz = 3500.0;
    static constexpr double shelfSlope = 0.9;

private:
    // Read by the latency check on the message thread while prepare may run on the host's thread.
    std::atomic<int> latencySamples { 0 };
    struct ChannelState
    {
        double follower = 0.0, envelope = 0.0;
        dsp::BiquadState residueHighPass, shelf;
    };

    void updateCoefficients() noexcept;
    bool mendNonFiniteStates() noexcept;
    void runSampleLoop (double* const* channels, size_t numSamples, size_t numChannels) noexcept;
    void runPair (double* left, double* right, ChannelState& leftState, ChannelState& rightState, size_t numSamples) noexcept;
    template <typename Wide>
    void runPairKernel (double* left, double* right, ChannelState& leftState, ChannelState& rightState, size_t numSamples) noexcept;

    static constexpr int oversamplingFactor = 8;
    static constexpr int maxPiece = dsp::oversampledPieceSamples; /**< longer blocks run in pieces: the 8x lines hold one piece only */
    static constexpr int oversamplingStages = oversamplingFactor == 2 ? 1 : (oversamplingFactor == 4 ? 2 : 3);
    static constexpr double drive = 4.0; /**< +12 dB into the saturator, divided out again */
    static constexpr double residueMix = 1.4;
    static constexpr double shelfFullLevel = 0.006; /**< envelope (about −44.4 dB) at which the shelf is fully in */
    static constexpr double followerHz = 20.0;
    static constexpr double attackSeconds = 0.2, releaseSeconds = 0.25;
    static constexpr double envelopeScale = 3.056;
    static constexpr double driveSlope = 80.0, driveLimit = 4.0;
    static constexpr double driveFloor = 1.0e-6; /**< keeps tanh (u·κ) / κ clear of 0 / 0 */
    static constexpr double residueHighPassHz = 4000.0;

    double sampleRate = 44100.0, processingRate = 0.0;
    int maxBlock = 512, numPreparedChannels = 2;

    static constexpr double constructionShelfDb = 3.18; /**< until the frame sets the Air switch's gain */
    std::atomic<double> shelfGainDb { constructionShelfDb };
    std::atomic<bool> recompute { true };

    double followerPole = 0.0, attackCoeff = 0.0, releaseCoeff = 0.0;
    dsp::BiquadCoefficients residueHighPass, shelf;

    std::vector<ChannelState> states;

    /** A span's values between the kernel's passes, two channels interleaved. The kernel works on two
        spans at a time; a member, so no block clears it anew (values left from earlier blocks are
        finite and only ever fill unused lanes). */
    static constexpr size_t span = 64;
    struct Span
    {
        // Each array a cache line longer than a power of two, against false 4 KiB dependencies.
        alignas (64) double u[2 * span + 8], envelope[2 * span + 8], residue[2 * span + 8], dry[2 * span + 8], shelved[2 * span + 8];
    };
    std::array<Span, 2> spanScratch {};
    dsp::HalfBandFirOversampler oversampler { oversamplingStages };
    std::vector<double*> channelPointers; /**< one per prepared channel */
    std::vector<double> spareChannel;     /**< silence in, discarded out, for channels a block lacks */
};
} // namespace t318
