#pragma once

#include "engine/CellPolynomial.h"
#include "engine/dsp/Biquad.h"
#include "engine/dsp/LinearRamp.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

namespace t318
{
/** The compressor: sidechain, RMS detector, gain computer and envelopes, the diode-bridge cell with its
    Drive/Stock colour, the output stage, the fixed tone of the circuit, hiss and output gain, optionally
    oversampled. Channels 0 and 1 only; further channels pass untouched.

    Setters may run on any thread: they store the raw parameter value and mark it pending, and the audio
    thread applies pending settings at the start of the next process call. */
class CompressorCore
{
public:
    CompressorCore();
    ~CompressorCore();

    /** Allocates and builds all six oversamplers, resolves the requested mode and clears every state. */
    void prepare (double sampleRate, int blockSize, int channels);

    /** Audio thread, at block start. Clamped to 0..3; a mode that cannot be built at this rate runs as 0. */
    void setOversamplingMode (int requestedMode);

    int getResolvedMode() const noexcept { return resolvedModeShared.load (std::memory_order_relaxed); }

    /** Latency of the active main oversampler in base-rate samples (0 in mode 0). Any thread. */
    int getLatencySamples() const noexcept { return latencySamples.load (std::memory_order_relaxed); }

    /** Called with the new resolved mode, possibly on the audio thread. Install before processing. */
    void setModeChangeCallback (std::function<void (int)> callback);

    /** Runs the core in place on a block at the base rate. key is null for the internal key; it is used only
        when the external-key flag is set and it has at least one channel and the block's sample count. */
    void process (juce::dsp::AudioBlock<double> block, const juce::dsp::AudioBlock<double>* key) noexcept;

    void setThreshold (float v) noexcept;
    void setOutput (float db) noexcept;
    void setMemory (float v) noexcept;
    void setRecovery (float ms) noexcept;
    void setRatio (float v) noexcept;
    void setSidechainHpf (float hz) noexcept;
    void setSidechainMode (float v) noexcept;
    void setExternalKey (float v) noexcept;
    void setLink (float percent) noexcept;
    void setStockDrive (float v) noexcept;
    void setDriveAmount (float percent) noexcept;
    void setHiss (float v) noexcept;

    /** Gain-reduction registers (negative dB), each consumed by its one reader. A is the editor's, B the host's. */
    void takeGainReductionA (float& left, float& right) noexcept;
    void takeGainReductionB (float& left, float& right) noexcept;

    /** Current colour values (a, b and d linear, h in dB). Audio-thread state: read only between blocks. */
    struct ColourValues
    {
        double a, b, h, d, e;
    };
    ColourValues getColourValues() const noexcept;

    /** Detector and envelope state of one channel in dB. Audio-thread state: read only between blocks. */
    struct ChannelProbe
    {
        double detectorDb, inputDb, fastDb, memoryDb, gainDb;
    };
    ChannelProbe getChannelProbe (int channel) const noexcept;

    /** The rate the per-sample loop runs at. */
    double getCoreRate() const noexcept { return coreRate; }

private:
    // In the order of the host's parameter list, which is the order pending settings are applied in.
    enum Setting : int
    {
        hissSetting,
        outputSetting,
        memorySetting,
        recoverySetting,
        ratioSetting,
        thresholdSetting,
        scHpfSetting,
        scModeSetting,
        externalKeySetting,
        linkSetting,
        driveAmountSetting,
        stockDriveSetting,
        numSettings
    };

    struct ChannelState
    {
        dsp::BiquadState scHpf, inputHighPass, bump16, shelf15k, bump240, bandLimit, hissShelf, dcBlock;
        double detectorMs = 0.0, inputMs = 0.0, fast = 0.0, memory = 0.0, feedback = 0.0;
        double peakIn = 0.0, peakFiltered = 0.0, peakCell = 0.0;
        std::uint64_t hissState = 0;

        void clear() noexcept;
        bool isFinite() const noexcept;
    };

    /** The audio side's states of both channels, side by side in the lanes of a pair. */
    struct AudioLanes;

    struct Coefficients
    {
        dsp::BiquadCoefficients scHpf, inputHighPass, bump16, shelf15k, bump240, bandLimit, hissShelf, dcBlock;
        double detectorAlpha = 0.0, recovery = 0.0, memoryAttack = 0.0, memoryRelease = 0.0, peakDecay = 0.0;
        int releaseWindowLength = 0;
    };

    using Oversampler = juce::dsp::Oversampling<double>;

    void store (Setting s, float value) noexcept;
    void applyPendingSettings() noexcept;
    void apply (Setting s, float value) noexcept;

    void buildOversamplers();
    int resolve (int mode) const noexcept;
    void enterMode (int mode) noexcept;
    void deriveRateCoefficients() noexcept;
    void updateMemoryCoefficients() noexcept;
    void updateRecoveryCoefficient() noexcept;
    void updateScHpfCoefficients() noexcept;
    void setRampLengths() noexcept;
    void resetStates() noexcept;
    void seedHiss (std::uint64_t seed) noexcept;
    void applyDriveAmount (float percent) noexcept;
    void applyStockDrive (float v) noexcept;

    void processChunk (juce::dsp::AudioBlock<double> main, const juce::dsp::AudioBlock<double>* key) noexcept;
    template <bool stereo>
    void runLoop (double* const* data, const double* const* keyData, int numSamples, bool bandLimit) noexcept;
    template <bool stereo>
    void runLoopKernel (double* const* data, const double* const* keyData, int numSamples, bool bandLimit) noexcept;
    void publishPeaks (double peakLeft, double peakRight) noexcept;

    // Rates and modes
    double baseRate = 44100.0, coreRate = 44100.0;
    int blockSize = 512, numChannels = 2;
    int currentMode = 0, requestedMode = 0;
    int stagesForMode[3] { 1, 0, 0 };
    std::array<std::unique_ptr<Oversampler>, 3> mainOversamplers, keyOversamplers;
    std::function<void (int)> modeChanged;
    std::atomic<int> resolvedModeShared { 0 }, latencySamples { 0 };

    // Settings handed over from the setters' threads
    std::array<std::atomic<float>, numSettings> settingValues;
    std::atomic<std::uint32_t> pendingSettings { 0 };

    // Applied settings (audio thread)
    double thresholdDb = -10.0, outputDb = 0.0, memorySeconds = 0.075, memoryAttackSeconds = 0.075;
    double recoverySeconds = 0.04, scHpfHz = 0.0, link = 1.0;
    int ratioIndex = 2, hissMode = 0;
    bool feedback = true, externalKey = false, driveOn = false;

    // Ramps and colour
    dsp::LinearRamp drive { 10.0 }, output { 1.0 };
    dsp::LinearRamp colourA { 0.35 }, colourB { 1.6788040181225603 }, colourH { 0.3 }, colourD { 0.7674119899639935 },
        colourE { 1.0 };
    double driveModeA = 0.35, driveModeB = 1.6788040181225603, driveModeD = 0.7674119899639935, driveModeE = 1.0;
    bool firstColourSet = true, forceBumpUpdate = false, startAtPushedSettings = false;
    double bumpH = 0.0;

    Coefficients coeffs;
    std::array<ChannelState, 2> channels;

    // The kernel's scratch for each span's cell polynomials per channel: members, so that no block
    // constructs them anew.
    static constexpr int polynomialSpan = 64;
    std::array<std::array<CellPolynomial, polynomialSpan>, 2> cellScratch {}, outputStageScratch {};
    int releaseWindowCounter = 0;

    std::array<std::atomic<float>, 2> grPeakA {}, grPeakB {};

    JUCE_DECLARE_NON_COPYABLE (CompressorCore)
};
} // namespace t318
