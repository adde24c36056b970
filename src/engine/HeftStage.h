#pragma once

#include "engine/dsp/Biquad.h"

#include <juce_dsp/juce_dsp.h>

#include <atomic>
#include <limits>
#include <vector>

namespace t318
{
/** Low-mid weight after the compressor: a 180 Hz peak (Heft +1.7 dB, Norm +0.3 dB) that rises by up to
    0.3 dB with the level of the 180 Hz band, plus the harmonics of a biased soft saturator on that band. */
class HeftStage
{
public:
    /** Allocates the channel states; the peak starts at the current switch's gain (no fade in). */
    void prepare (double sampleRate, int blockSize, int channels);

    /** Clears the filter and envelope states; the peak gain jumps to the current switch's gain. */
    void reset() noexcept;

    /** Any thread, lock-free: true = Heft, false = Norm. The peak gain glides over 15 ms. */
    void setHeft (bool on) noexcept { heft.store (on, std::memory_order_relaxed); }

    /** In place at the base rate; channels beyond the prepared count pass untouched. Passes the block
        through before the first prepare. */
    void process (juce::dsp::AudioBlock<double> block) noexcept;

    static constexpr double bandHz = 180.0;
    static constexpr double bandQ = 0.7;
    static constexpr double heftPeakDb = 1.7;
    static constexpr double normPeakDb = 0.3;
    static constexpr double dynamicDepthDb = 0.3;
    static constexpr double bandThresholdDb = -33.0;

private:
    struct ChannelState
    {
        dsp::BiquadState band, peak;
        double envelope = 0.0;
        double peakGainDb = 0.0; /**< smoothed switch gain */
        double previousResidue = 0.0;
        double blockedResidue = 0.0; /**< residue after the DC blocker */
        /** The peak's last coefficients and the exponent they came from: while the exponent holds (the
            band's envelope past the threshold and the switch's glide settled), they serve again. */
        double peakExponent = std::numeric_limits<double>::quiet_NaN();
        dsp::BiquadCoefficients peakCoefficients;
    };

    void updateCoefficients() noexcept;
    void processPairKernel (double* left, double* right, size_t numSamples, ChannelState& leftState, ChannelState& rightState,
                            double targetDb) noexcept;
    double switchGainDb() const noexcept { return heft.load (std::memory_order_relaxed) ? heftPeakDb : normPeakDb; }

    static constexpr double attackSeconds = 0.2, releaseSeconds = 0.25;
    static constexpr double saturatorDrive = 4.0;
    static constexpr double saturatorBias = 0.15;
    static constexpr double switchGlideSeconds = 0.015;
    static constexpr double dcBlockerHz = 8.0;

    double sampleRate = 44100.0;

    std::atomic<bool> heft { false };

    dsp::BiquadCoefficients bandPass;
    double cosW = 1.0, alpha = 0.0;
    double attackCoeff = 0.0, releaseCoeff = 0.0, threshold = 1.0;
    double switchGlide = 0.0, dcBlockerPole = 0.0;
    double biasOffset = 0.0;   /**< tanh (bias): the saturator's output at rest */
    double residueScale = 1.0; /**< 1 / (drive * slope at the bias point) */

    std::vector<ChannelState> states;
};
} // namespace t318
