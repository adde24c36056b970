#pragma once

#include "engine/dsp/OversampledPiece.h"

#include "engine/EngineParameters.h"
#include "engine/GainComputer.h"
#include "engine/core/CellStage.h"
#include "engine/core/CoreOversampling.h"
#include "engine/core/GainEnvelope.h"
#include "engine/core/HissGenerator.h"
#include "engine/dsp/Biquad.h"
#include "engine/dsp/Handover.h"
#include "engine/dsp/LinearRamp.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>

namespace t318
{
/** The compressor: sidechain, RMS detector, gain computer and stereo link around four pieces that own
    their state: the oversampling (CoreOversampling), the gain envelope (GainEnvelope), the cell with its
    colour and output chain (CellStage) and the hiss (HissGenerator). Channels 0 and 1 only; further
    channels pass untouched. */
class CompressorCore
{
public:
    /** The core's settings in plain units. Any thread sets them; the audio thread takes what changed at
        the start of the next block, in this order. Initial values are the parameters' defaults. */
    struct Settings
    {
        dsp::Handover<int> hissMode { nearestInt (defaultValueOf (Param::noise)) }; /**< 0 off, 1 Half, 2 Full */
        dsp::Handover<double> outputDb { defaultValueOf (Param::output) };
        dsp::Handover<int> memoryIndex { nearestInt (defaultValueOf (Param::programWindow)) }; /**< 0..5 */
        dsp::Handover<double> recoveryMs { defaultValueOf (Param::release) };
        dsp::Handover<int> ratioIndex { nearestInt (defaultValueOf (Param::ratio)) }; /**< 0 Limit .. 4 2:1, 5 Linear */
        dsp::Handover<double> thresholdDb { defaultValueOf (Param::threshold) };
        dsp::Handover<double> scHpfHz { defaultValueOf (Param::sidechainHpf) }; /**< 0 (off) .. 200 */
        dsp::Handover<bool> feedback { defaultValueOf (Param::sidechainMode) > 0.5f };
        dsp::Handover<double> link { defaultValueOf (Param::link) / 100.0 };               /**< 0..1 */
        dsp::Handover<double> driveAmount { defaultValueOf (Param::driveAmount) / 100.0 }; /**< 0..1 */
        dsp::Handover<bool> drive { defaultValueOf (Param::stockDrive) > 0.5f };
    };

    static constexpr double detectorScale = 0.72694; // level of the detector tap relative to the cell input
    static constexpr double detectorSeconds = 0.01;  // RMS detector and input level time constant
    static constexpr double driveRampSeconds = 0.03;
    static constexpr double outputRampSeconds = 0.015;
    static constexpr double driveReferenceDb = 10.0; // drive gain = 10^((10 − threshold)/20)
    static constexpr double maxScHpfHz = 200.0;
    /** Longer blocks run oversampled in pieces of this length: each of the six oversamplers holds its
        buffers for one piece only. */
    static constexpr int oversampledPiece = dsp::oversampledPieceSamples;

    CompressorCore();
    ~CompressorCore();

    Settings& settings() noexcept { return pendingSettings; }

    /** Allocates and builds all six oversamplers, resolves the requested mode and clears every state. */
    void prepare (double sampleRate, int blockSize, int channels);

    /** Audio thread, at block start. Clamped to 0..3; a mode that cannot be built at this rate runs as 0. */
    void setOversamplingMode (int requestedMode);

    int getResolvedMode() const noexcept { return oversampling.getSharedMode(); }

    /** Latency of the active main oversampler in base-rate samples (0 in mode 0). Any thread. */
    int getLatencySamples() const noexcept { return oversampling.getLatencySamples(); }
    /** The largest latency any oversampling mode has at the prepared rate. */
    int getMaxLatencySamples() const noexcept { return oversampling.getMaxLatencySamples(); }

    /** Called with the new resolved mode, possibly on the audio thread. Install before processing. */
    void setModeChangeCallback (std::function<void (int)> callback);

    /** Runs the core in place on a block of at most the prepared size, at the base rate. key is the
        external key with at least one channel and the block's sample count, or null for the internal key
        (the engine decides which, once per block). */
    void process (juce::dsp::AudioBlock<double> block, const juce::dsp::AudioBlock<double>* key) noexcept;

    /** Gain-reduction registers (negative dB), each consumed by its one reader. A is the editor's, B the host's. */
    void takeGainReductionA (float& left, float& right) noexcept;
    void takeGainReductionB (float& left, float& right) noexcept;

    /** Seeds the hiss generators with a fixed value instead of the system's random one (prepare draws a
        new seed), so that a render with hiss repeats sample for sample: reference renders and tests. */
    void seedHiss (std::uint64_t seed) noexcept { hiss.seed (seed); }

    /** Current colour values (a, b and d linear, h in dB). Audio-thread state: read only between blocks. */
    using ColourValues = CellStage::ColourValues;
    ColourValues getColourValues() const noexcept { return cellStage.getColourValues(); }

    /** Detector and envelope state of one channel in dB. Audio-thread state: read only between blocks. */
    struct ChannelProbe
    {
        double detectorDb, inputDb, fastDb, memoryDb, gainDb;
    };
    ChannelProbe getChannelProbe (int channel) const noexcept;

    /** The rate the per-sample loop runs at. */
    double getCoreRate() const noexcept { return oversampling.getRate(); }

private:
    struct DetectorState
    {
        dsp::BiquadState scHpf;
        double detectorMs = 0.0, inputMs = 0.0, feedback = 0.0;
    };

    struct DetectorRun;

    void applySettings() noexcept;
    void setRate() noexcept;
    void updateScHpfCoefficients() noexcept;
    void resetStates() noexcept;
    bool statesAreFinite (bool stereo) const noexcept;

    void processBlock (juce::dsp::AudioBlock<double> main, const juce::dsp::AudioBlock<double>* key) noexcept;
    template <bool stereo>
    void runLoop (double* const* data, const double* const* keyData, int numSamples, bool bandLimit) noexcept;
    template <bool stereo>
    void runLoopKernel (double* const* data, const double* const* keyData, int numSamples, bool bandLimit) noexcept;
    void publishPeaks (double peakLeft, double peakRight) noexcept;

    Settings pendingSettings;

    CoreOversampling oversampling;
    GainEnvelope envelope;
    CellStage cellStage;
    HissGenerator hiss;
    std::function<void (int)> modeChanged;

    int preparedBlock = 512;

    // Applied settings (audio thread)
    double thresholdDb = defaultValueOf (Param::threshold), scHpfHz = 0.0, link = 1.0;
    int ratioIndex = GainComputer::linearRatio;
    bool feedback = true;
    bool startAtPushedSettings = false;

    // Detector
    dsp::LinearRamp drive { 1.0 }, output { 1.0 };
    dsp::BiquadCoefficients scHpf;
    double detectorAlpha = 0.0;
    std::array<DetectorState, 2> detectors;

    std::array<std::atomic<float>, 2> grPeakA {}, grPeakB {};

    JUCE_DECLARE_NON_COPYABLE (CompressorCore)
};
} // namespace t318
