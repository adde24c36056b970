/*
 * Runs a one- or two-channel compressor with level-dependent colouration, optionally oversampled.
 * Setters leave values in atomics; process applies them, splits the block into prepared lengths,
 * and processChunk resamples each piece around runLoopKernel. The kernel derives a target
 * reduction from the detector, smooths it with two envelopes, and applies it between the cell
 * polynomial and the output stage. It works on copies of the channel states and ramps and writes
 * them back at the end. Coefficients and ramp lengths depend on the core rate, so they are derived
 * again after every mode or rate change.
 */
#include "engine/CompressorCore.h"

#include "engine/CellPolynomial.h"
#include "engine/EngineParameters.h"
#include "engine/GainComputer.h"
#include "engine/dsp/VectorMath.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace t318
{
namespace
{
    constexpr double detectorScale = 0.72694;            // level of the detector tap relative to the cell input
    constexpr double dbToLog = 0.11512925464970229;      // ln(10)/20: 10^(x/20) = exp(x·dbToLog)
    constexpr double levelFloor = 1e-30;                 // mean squares below this read as −300 dB
    constexpr double powerToDb = 4.3429448190325182;     // 10/ln(10): 10·log10(x) = powerToDb·ln(x), cheaper
    constexpr double hissLevel = 0.00039089981331693377; // generator peak before the shelf
    constexpr double hissModeFactor[3] { 0.0, 0.1, 1.0 }; // Off, Half, Full
    // Scales a signed 64-bit integer to -1..1.
    constexpr double twoToMinus63 = 1.0842021724855044e-19;
    constexpr std::uint64_t defaultSeed = 0x9e3779b97f4a7c15ULL;
    constexpr std::uint64_t rightSeedMask = 0xa5a5a5a5a5a5a5a5ULL;
    constexpr double memoryTimes[6] { 0.075, 0.15, 0.35, 0.75, 2.0, 6.0 };
    // Memory position 4 takes reduction on with this shorter time although it lets go over 2 s;
    // the other positions use their own time, capped at maxMemoryAttack.
    constexpr double memoryAttackIndex4 = 0.67;
    constexpr double maxMemoryAttack = 2.0;
    constexpr double sqrtHalf = 0.70710678118654752440;
    constexpr double dcBlockHz = 5.0;                     // output DC blocker corner, far below the audio band

    // Construction and prepare values of the Drive-mode targets of b and d (+4.5 dB, −2.3 dB).
    constexpr double defaultDriveB = 1.6788040181225603;
    constexpr double defaultDriveD = 0.7674119899639935;

    double dbToGain (double db) noexcept { return std::pow (10.0, db / 20.0); }

    // Returns the number of doublings, at most three. For 192 kHz, 48 kHz needs two, while 44.1
    // kHz needs three because 176.4 kHz falls short. A 384 kHz target from 44.1 kHz stops at 352.8
    // kHz.
    int stagesToReach (double targetRate, double sampleRate) noexcept
    {
        if (sampleRate >= targetRate)
            return 0;
        if (sampleRate * 2.0 >= targetRate)
            return 1;
        if (sampleRate * 4.0 >= targetRate)
            return 2;
        return 3;
    }

    /** Keeps the reduction of largest magnitude since the register's reader last took it. */
    void storeDeeper (std::atomic<float>& reg, float value) noexcept
    {
        // A failed exchange reloads current, so the comparison is repeated against whatever is
        // there now, including the 0 left by a reader that took the value in between.
        float current = reg.load (std::memory_order_relaxed);
        while (std::abs (value) > std::abs (current)
               && ! reg.compare_exchange_weak (current, value, std::memory_order_relaxed))
        {
        }
    }

    using LaneBiquad = dsp::BiquadStateOf<dsp::simd::Pair>;

    void retarget (dsp::LinearRamp& ramp, double target) noexcept
    {
        // Repeating an unchanged drive amount leaves a ramp in progress undisturbed.
        if (ramp.getTarget() != target)
            ramp.setTarget (target);
    }
} // namespace

// The audio-side filters and peak followers of both channels, packed so that one operation serves
// the two. The sidechain filter, envelopes, feedback sample and hiss generator stay in
// ChannelState. A state added here must also appear in from, storeLane, ChannelState::clear and
// isFinite, or it is lost between blocks or escapes the non-finite check.
struct CompressorCore::AudioLanes
{
    LaneBiquad inputHighPass, bump16, shelf15k, bump240, bandLimit, hissShelf, dcBlock;
    dsp::simd::Pair peakIn, peakFiltered, peakCell;

    static AudioLanes from (const ChannelState& left, const ChannelState& right) noexcept
    {
        using dsp::simd::Pair;
        AudioLanes lanes;
        lanes.inputHighPass = dsp::lanesOf<Pair> (left.inputHighPass, right.inputHighPass);
        lanes.bump16 = dsp::lanesOf<Pair> (left.bump16, right.bump16);
        lanes.shelf15k = dsp::lanesOf<Pair> (left.shelf15k, right.shelf15k);
        lanes.bump240 = dsp::lanesOf<Pair> (left.bump240, right.bump240);
        lanes.bandLimit = dsp::lanesOf<Pair> (left.bandLimit, right.bandLimit);
        lanes.hissShelf = dsp::lanesOf<Pair> (left.hissShelf, right.hissShelf);
        lanes.dcBlock = dsp::lanesOf<Pair> (left.dcBlock, right.dcBlock);
        lanes.peakIn = Pair { left.peakIn, right.peakIn };
        lanes.peakFiltered = Pair { left.peakFiltered, right.peakFiltered };
        lanes.peakCell = Pair { left.peakCell, right.peakCell };
        return lanes;
    }

    void storeLane (int lane, ChannelState& s) const noexcept
    {
        s.inputHighPass = dsp::laneOf (inputHighPass, lane);
        s.bump16 = dsp::laneOf (bump16, lane);
        s.shelf15k = dsp::laneOf (shelf15k, lane);
        s.bump240 = dsp::laneOf (bump240, lane);
        s.bandLimit = dsp::laneOf (bandLimit, lane);
        s.hissShelf = dsp::laneOf (hissShelf, lane);
        s.dcBlock = dsp::laneOf (dcBlock, lane);
        s.peakIn = peakIn[lane];
        s.peakFiltered = peakFiltered[lane];
        s.peakCell = peakCell[lane];
    }
};

// hissState is left out on purpose of the zeroing: the xorshift generator would never leave a zero
// state.
void CompressorCore::ChannelState::clear() noexcept
{
    for (auto* s : { &scHpf, &inputHighPass, &bump16, &shelf15k, &bump240, &bandLimit, &hissShelf, &dcBlock })
        s->reset();
    detectorMs = inputMs = fast = memory = feedback = 0.0;
    peakIn = peakFiltered = peakCell = 0.0;
}

bool CompressorCore::ChannelState::isFinite() const noexcept
{
    // One infinity or NaN in any term makes the whole sum non-finite, so a single test covers all
    // the states.
    double sum = detectorMs + inputMs + fast + memory + feedback + peakIn + peakFiltered + peakCell;
    for (const auto* s : { &scHpf, &inputHighPass, &bump16, &shelf15k, &bump240, &bandLimit, &hissShelf, &dcBlock })
        sum += s->s1 + s->s2;
    return std::isfinite (sum);
}

CompressorCore::CompressorCore()
{
    constexpr float constructionValues[numSettings] { 0.0f, 0.0f, 0.0f, 40.0f, 2.0f, -10.0f,
                                                      0.0f, 1.0f, 0.0f, 100.0f, 100.0f, 0.0f };
    // Written directly instead of through store, so these values raise no pending bit and are not
    // applied by the next process call.
    for (int i = 0; i < numSettings; ++i)
        settingValues[(size_t) i].store (constructionValues[i], std::memory_order_relaxed);

    for (auto& ch : channels)
        ch.hissState = defaultSeed; // prepare gives each channel its own sequence
    // The order matters: enterMode looks up the oversamplers to find the core rate, and the
    // coefficients and ramp lengths are computed from that rate.
    buildOversamplers();
    enterMode (resolve (requestedMode));
    deriveRateCoefficients();
    setRampLengths();
    coeffs.hissShelf = dsp::BiquadCoefficients::lowShelf (1500.0, 1.7782794100389228, 1.0, baseRate);
}

CompressorCore::~CompressorCore() = default;

// Rebuilds everything that depends on rate or block size and returns the signal path to silence.
// Unusable arguments are replaced: a rate of 0 or less becomes 44100, and block size and channel
// count are at least 1. It allocates and replaces the oversamplers process uses, so the two must
// not overlap.
void CompressorCore::prepare (double sampleRate, int newBlockSize, int newChannels)
{
    baseRate = sampleRate > 0.0 ? sampleRate : 44100.0;
    blockSize = std::max (1, newBlockSize);
    numChannels = std::max (1, newChannels);

    buildOversamplers();
    const int previousMode = currentMode;
    // Resolved afresh because the rate decides which modes have an oversampler: a request for mode
    // 2 runs as mode 0 at 192 kHz and as mode 2 again at 48 kHz.
    enterMode (resolve (requestedMode));
    deriveRateCoefficients();
    setRampLengths();
    // The hiss shelf is designed at the base rate but runs at the core rate: with oversampling its corner
    // moves up by the oversampling factor, as in the modelled unit's processing.
    coeffs.hissShelf = dsp::BiquadCoefficients::lowShelf (1500.0, 1.7782794100389228, 1.0, baseRate);

    // These are the neutral colour values, the same ones applyStockDrive aims at when the drive is
    // off.
    colourA.jumpTo (0.0);
    colourB.jumpTo (1.0);
    colourH.jumpTo (0.0);
    colourD.jumpTo (1.0);
    colourE.jumpTo (0.0);
    driveModeB = defaultDriveB;
    driveModeD = defaultDriveD;
    // Makes the next applyStockDrive jump to its targets instead of gliding there from the neutral
    // values.
    firstColourSet = true;
    forceBumpUpdate = false;
    // The construction values stand for −10 dB threshold and 0 dB output: ramping from there to the
    // settings pushed after prepare would start every playback with up to 20 dB more drive.
    startAtPushedSettings = true;

    resetStates();
    for (auto* reg : { &grPeakA[0], &grPeakA[1], &grPeakB[0], &grPeakB[1] })
        reg->store (0.0f, std::memory_order_relaxed);

    // Zero means no seed was obtained. std::random_device may throw, and then the fixed default
    // seed is used.
    std::uint64_t seed = 0;
    try
    {
        std::random_device device;
        const std::uint64_t first = device(), second = device();
        seed = (first << 32) + second;
    }
    catch (...)
    {
    }
    seedHiss (seed != 0 ? seed : defaultSeed);

    // Called last, so the listener finds the new latency and mode already in place.
    if (currentMode != previousMode && modeChanged)
        modeChanged (currentMode);
}

void CompressorCore::setModeChangeCallback (std::function<void (int)> callback)
{
    modeChanged = std::move (callback);
}

// Array index i belongs to mode i + 1. Mode 1 always doubles the rate, while modes 2 and 3 aim at
// 192 and 384 kHz. A mode that needs no stages keeps null pointers, which resolve reads as mode 0.
void CompressorCore::buildOversamplers()
{
    stagesForMode[0] = 1;
    stagesForMode[1] = stagesToReach (192000.0, baseRate);
    stagesForMode[2] = stagesToReach (384000.0, baseRate);

    for (size_t i = 0; i < 3; ++i)
    {
        mainOversamplers[i].reset();
        keyOversamplers[i].reset();
        if (stagesForMode[i] == 0)
            continue;
        for (auto* os : { &mainOversamplers[i], &keyOversamplers[i] })
        {
            // The loop handles channels 0 and 1 only, so two channels whatever the bus width.
            *os = std::make_unique<Oversampler> (2, (size_t) stagesForMode[i], Oversampler::filterHalfBandPolyphaseIIR, true, true);
            (*os)->initProcessing ((size_t) blockSize);
        }
    }
}

int CompressorCore::resolve (int mode) const noexcept
{
    mode = std::clamp (mode, 0, 3);
    return mode == 0 || mainOversamplers[(size_t) mode - 1] == nullptr ? 0 : mode;
}

// Sets the core rate and publishes mode and latency for other readers. It does not touch
// coefficients or ramps, so deriveRateCoefficients and setRampLengths have to follow, as they do
// at each call here.
void CompressorCore::enterMode (int mode) noexcept
{
    currentMode = mode;
    auto* os = mode > 0 ? mainOversamplers[(size_t) mode - 1].get() : nullptr;
    coreRate = os != nullptr ? baseRate * (double) os->getOversamplingFactor() : baseRate;
    resolvedModeShared.store (mode, std::memory_order_relaxed);
    latencySamples.store (os != nullptr ? (int) std::lround (os->getLatencyInSamples()) : 0, std::memory_order_relaxed);
}

void CompressorCore::setOversamplingMode (int mode)
{
    // The wish is kept even when it resolves to the current mode, so that a later prepare at
    // another rate can honour it.
    requestedMode = std::clamp (mode, 0, 3);
    const int resolved = resolve (requestedMode);
    if (resolved == currentMode)
        return;

    if (currentMode > 0)
    {
        // Empties the filters of the mode being left; otherwise old audio would come out when it
        // is chosen again.
        mainOversamplers[(size_t) currentMode - 1]->reset();
        keyOversamplers[(size_t) currentMode - 1]->reset();
    }
    // The band limit runs in mode 1 only. Its states are cleared on the way in or out so they
    // cannot carry stale samples; envelopes and the other filters continue across the switch.
    if (currentMode == 1 || resolved == 1)
        for (auto& ch : channels)
            ch.bandLimit.reset();

    enterMode (resolved);
    deriveRateCoefficients();
    setRampLengths();

    if (modeChanged)
        modeChanged (currentMode);
}

void CompressorCore::deriveRateCoefficients() noexcept
{
    const double r = coreRate;
    updateScHpfCoefficients();
    // One-pole smoothing with a 10 ms time constant, used for both the detector and the raw input
    // level. At a core rate of 48 kHz alpha is about 0.00208.
    coeffs.detectorAlpha = 1.0 - std::exp (-1.0 / (0.01 * r));
    updateRecoveryCoefficient();
    updateMemoryCoefficients();
    // The peak followers fall with a 200 ms time constant, and the release window lasts 80 ms, or
    // 3840 samples at 48 kHz.
    coeffs.peakDecay = std::exp (-1.0 / (0.2 * r));
    coeffs.releaseWindowLength = (int) std::lround (0.08 * r);

    coeffs.inputHighPass = dsp::BiquadCoefficients::firstOrderHighPass (21.5, r);
    coeffs.bump16 = dsp::BiquadCoefficients::peaking (16.0, 0.7, 1.372460961007562, r);
    // A corner at or above Nyquist has nothing in band to shape, and the bilinear forms turn unstable there
    // (core rates below 30 kHz for the shelf, below 44074 Hz for the band limit): those run as pass-throughs.
    coeffs.shelf15k = 15000.0 < 0.5 * r ? dsp::BiquadCoefficients::highShelf (15000.0, 1.0292005271944282, sqrtHalf, r)
                                        : dsp::BiquadCoefficients::passThrough();
    // Set up at h = 0; the block start moves it to the current h.
    coeffs.bump240 = dsp::BiquadCoefficients::peaking (240.0, 1.0, 1.023292992280754, r);
    bumpH = 0.0;
    coeffs.bandLimit = 22037.0 < 0.5 * r ? dsp::BiquadCoefficients::firstOrderLowPass (22037.0, r)
                                         : dsp::BiquadCoefficients::passThrough();
    // The even terms of the cell and output-stage polynomials make DC that follows the programme's envelope;
    // a second-order high-pass well below the audio band removes it (20 Hz moves by 0.017 dB).
    coeffs.dcBlock = dsp::BiquadCoefficients::highPass (dcBlockHz, sqrtHalf, r);
}

void CompressorCore::updateMemoryCoefficients() noexcept
{
    // A rate that is not positive would divide by zero or turn the exponentials around, so the old
    // coefficients stay.
    if (coreRate <= 0.0)
        return;
    coeffs.memoryAttack = 1.0 - std::exp (-1.0 / (memoryAttackSeconds * coreRate));
    coeffs.memoryRelease = 1.0 - std::exp (-1.0 / (memorySeconds * coreRate));
}

void CompressorCore::updateRecoveryCoefficient() noexcept
{
    coeffs.recovery = 1.0 - std::exp (-1.0 / (recoverySeconds * coreRate));
}

void CompressorCore::updateScHpfCoefficients() noexcept
{
    coeffs.scHpf = scHpfHz > 0.0 ? dsp::BiquadCoefficients::highPass (scHpfHz, sqrtHalf, coreRate)
                                 : dsp::BiquadCoefficients::passThrough();
}

// Lengths count core-rate samples, since the kernel steps the ramps once per oversampled sample.
// At 44.1 kHz a colour ramp takes 837 samples and the output ramp 661, both rounded down.
void CompressorCore::setRampLengths() noexcept
{
    const int colourLength = (int) std::floor (0.019 * coreRate);
    for (auto* ramp : { &colourA, &colourB, &colourH, &colourD, &colourE })
    {
        ramp->setLength (colourLength);
        ramp->restart();
    }
    drive.setLength ((int) std::floor (0.03 * coreRate));
    drive.restart();
    output.setLength ((int) std::floor (0.015 * coreRate));
    output.restart();
}

void CompressorCore::resetStates() noexcept
{
    for (auto& ch : channels)
        ch.clear();
    releaseWindowCounter = 0;
    // All modes are cleared, not just the active one, so a later switch starts from empty filters
    // too.
    for (auto& os : mainOversamplers)
        if (os != nullptr)
            os->reset();
    for (auto& os : keyOversamplers)
        if (os != nullptr)
            os->reset();
}

void CompressorCore::seedHiss (std::uint64_t seed) noexcept
{
    // The left channel takes the seed unchecked, so the caller must not pass zero. The right one
    // becomes zero when the seed equals the mask, which is why it has a fallback.
    channels[0].hissState = seed;
    // xorshift stays at zero forever from a zero state
    const auto right = seed ^ rightSeedMask;
    channels[1].hissState = right != 0 ? right : defaultSeed;
}

//==============================================================================
void CompressorCore::store (Setting s, float value) noexcept
{
    // The value goes in before its bit, and the release pairs with the acquire in
    // applyPendingSettings: whoever sees the bit also sees this value or a newer one.
    settingValues[(size_t) s].store (value, std::memory_order_relaxed);
    pendingSettings.fetch_or (1u << s, std::memory_order_release);
}

// The setters do not touch the processing state. If one is called several times between two
// process calls, the last value wins.
void CompressorCore::setThreshold (float v) noexcept { store (thresholdSetting, v); }
void CompressorCore::setOutput (float db) noexcept { store (outputSetting, db); }
void CompressorCore::setMemory (float v) noexcept { store (memorySetting, v); }
void CompressorCore::setRecovery (float ms) noexcept { store (recoverySetting, ms); }
void CompressorCore::setRatio (float v) noexcept { store (ratioSetting, v); }
void CompressorCore::setSidechainHpf (float hz) noexcept { store (scHpfSetting, hz); }
void CompressorCore::setSidechainMode (float v) noexcept { store (scModeSetting, v); }
void CompressorCore::setExternalKey (float v) noexcept { store (externalKeySetting, v); }
void CompressorCore::setLink (float percent) noexcept { store (linkSetting, percent); }
void CompressorCore::setStockDrive (float v) noexcept { store (stockDriveSetting, v); }
void CompressorCore::setDriveAmount (float percent) noexcept { store (driveAmountSetting, percent); }
void CompressorCore::setHiss (float v) noexcept { store (hissSetting, v); }

void CompressorCore::applyPendingSettings() noexcept
{
    // Taking and clearing the bits in one step loses no change: a setter that comes in afterwards
    // raises its bit again, and at worst the same value is applied twice.
    const auto pending = pendingSettings.exchange (0, std::memory_order_acquire);
    if (pending == 0)
        return;
    for (int s = 0; s < numSettings; ++s)
        if ((pending & (1u << s)) != 0)
            apply (static_cast<Setting> (s), settingValues[(size_t) s].load (std::memory_order_relaxed));
}

void CompressorCore::apply (Setting s, float value) noexcept
{
    const double v = value;
    switch (s)
    {
        case hissSetting:
            hissMode = std::clamp (nearestInt (value), 0, 2);
            break;
        case outputSetting:
            outputDb = v;
            if (startAtPushedSettings)
                output.jumpTo (dbToGain (v));
            else
                output.setTarget (dbToGain (v));
            // A new output gain changes the level the feedback detector sees, so the memory is
            // allowed to let go quickly for the length of the window.
            releaseWindowCounter = coeffs.releaseWindowLength;
            break;
        case memorySetting:
        {
            const int index = nearestInt (value);
            memorySeconds = memoryTimes[std::clamp (index, 0, 5)];
            // Position 5 releases over 6 s but attacks over 2 s, position 4 uses 2 s and 0.67 s,
            // and position 0 uses 0.075 s for both.
            memoryAttackSeconds = index == 4 ? memoryAttackIndex4 : std::min (memorySeconds, maxMemoryAttack);
            updateMemoryCoefficients();
            break;
        }
        case recoverySetting:
            // Milliseconds become seconds, with a floor of 1 ms that keeps the exponent in
            // updateRecoveryCoefficient finite.
            recoverySeconds = std::max (v / 1000.0, 0.001);
            updateRecoveryCoefficient();
            break;
        case ratioSetting:
            ratioIndex = std::clamp (nearestInt (value), 0, GainComputer::linearRatio);
            break;
        case thresholdSetting:
            thresholdDb = v;
            // Lowering the threshold raises the gain into the detector and cell: -10 dB gives 20
            // dB, a factor of 10, and +10 dB gives a factor of 1. The threshold also picks the
            // gain curve's column in the kernel.
            if (startAtPushedSettings)
                drive.jumpTo (dbToGain (10.0 - v));
            else
                drive.setTarget (dbToGain (10.0 - v));
            releaseWindowCounter = coeffs.releaseWindowLength;
            break;
        case scHpfSetting:
            scHpfHz = std::clamp (v, 0.0, 200.0);
            updateScHpfCoefficients();
            break;
        case scModeSetting:
            feedback = nearestInt (value) > 0;
            break;
        case externalKeySetting:
            externalKey = v > 0.5;
            break;
        case linkSetting:
            link = std::clamp (v / 100.0, 0.0, 1.0);
            break;
        case driveAmountSetting:
            applyDriveAmount (value);
            break;
        case stockDriveSetting:
            applyStockDrive (value);
            break;
        case numSettings:
            break;
    }
}

// Maps the amount to the Drive-mode targets. 100 percent gives a = 0.28, b = +4.5 dB, d = -2.3 dB
// and e = 1; 0 percent still gives 0.03, +0.5 dB, -0.15 dB and 0.05. With the drive off the
// results are just stored, and applyStockDrive picks them up when it is switched on.
void CompressorCore::applyDriveAmount (float percent) noexcept
{
    const double p = std::clamp ((double) percent / 100.0, 0.0, 1.0);
    const double a = std::pow ((float) p, 1.3f); // single precision, as measured
    driveModeA = std::clamp (p * p * 0.25 + 0.03, 0.0, 0.7);
    driveModeB = dbToGain (std::clamp (4.0 * a + 0.5, 0.0, 6.0));
    driveModeD = dbToGain (std::clamp (-2.15 * a - 0.15, -12.0, 12.0));
    driveModeE = std::clamp (0.95 * a + 0.05, 0.0, 1.0);
    if (driveOn)
    {
        retarget (colourA, driveModeA);
        retarget (colourB, driveModeB);
        retarget (colourD, driveModeD);
        retarget (colourE, driveModeE);
    }
}

void CompressorCore::applyStockDrive (float v) noexcept
{
    driveOn = v > 0.5f;
    const double targets[5] { driveOn ? driveModeA : 0.0, driveOn ? driveModeB : 1.0, driveOn ? 0.3 : 0.0,
                              driveOn ? driveModeD : 1.0, driveOn ? driveModeE : 0.0 };
    // Same order as targets; the two arrays are paired by index.
    dsp::LinearRamp* ramps[5] { &colourA, &colourB, &colourH, &colourD, &colourE };
    for (size_t i = 0; i < 5; ++i)
    {
        if (firstColourSet)
            ramps[i]->jumpTo (targets[i]);
        else
            ramps[i]->setTarget (targets[i]);
    }
    if (firstColourSet)
    {
        firstColourSet = false;
        // h has jumped, so the 240 Hz bump is redesigned in the next run even if the difference is
        // below the kernel's threshold for an update.
        forceBumpUpdate = true;
    }
}

//==============================================================================
void CompressorCore::process (juce::dsp::AudioBlock<double> block, const juce::dsp::AudioBlock<double>* key) noexcept
{
    applyPendingSettings();
    // Cleared after the settings are applied, so those pushed before the first block jump into
    // place and later threshold and output changes ramp.
    startAtPushedSettings = false;

    // Channels beyond the second are left as they came.
    const auto channelsToRun = std::min<size_t> (block.getNumChannels(), 2);
    const auto numSamples = block.getNumSamples();
    if (channelsToRun == 0 || numSamples == 0)
        return;

    // A key that is missing, has no channels or is shorter than the block is ignored, and the
    // detector falls back to the main signal.
    const bool useKey = externalKey && key != nullptr && key->getNumChannels() >= 1 && key->getNumSamples() >= numSamples;
    auto main = block.getSubsetChannelBlock (0, channelsToRun);

    // Oversamplers and buffers hold the prepared block size: run longer blocks in pieces.
    for (size_t start = 0; start < numSamples; start += (size_t) blockSize)
    {
        // With a prepared size of 512, a block of 1200 samples runs as 512, 512 and 176.
        const auto length = std::min ((size_t) blockSize, numSamples - start);
        auto chunk = main.getSubBlock (start, length);
        if (useKey)
        {
            auto keyChunk = key->getSubsetChannelBlock (0, std::min<size_t> (key->getNumChannels(), 2)).getSubBlock (start, length);
            processChunk (chunk, &keyChunk);
        }
        else
        {
            processChunk (chunk, nullptr);
        }
    }
}

void CompressorCore::processChunk (juce::dsp::AudioBlock<double> main, const juce::dsp::AudioBlock<double>* key) noexcept
{
    const bool stereo = main.getNumChannels() > 1;
    const bool keyStereo = key != nullptr && key->getNumChannels() > 1;
    double* data[2] {};
    const double* keyData[2] {};

    auto runOn = [&] (juce::dsp::AudioBlock<double> audio, const juce::dsp::AudioBlock<double>* keyAudio, bool bandLimit)
    {
        data[0] = audio.getChannelPointer (0);
        // In mono both pointers refer to channel 0, and the mono kernel writes through the first
        // one.
        data[1] = stereo ? audio.getChannelPointer (1) : data[0];
        if (keyAudio != nullptr)
        {
            keyData[0] = keyAudio->getChannelPointer (0);
            keyData[1] = keyStereo ? keyAudio->getChannelPointer (1) : keyData[0]; // a mono key drives both
        }
        const auto n = (int) audio.getNumSamples();
        if (stereo)
            runLoop<true> (data, keyAudio != nullptr ? keyData : nullptr, n, bandLimit);
        else
            runLoop<false> (data, keyAudio != nullptr ? keyData : nullptr, n, bandLimit);
    };

    if (currentMode == 0)
    {
        runOn (main, key, false);
    }
    else
    {
        auto& mainOs = *mainOversamplers[(size_t) currentMode - 1];
        // The returned block lies in the oversampler's own buffer. The kernel works on it in
        // place, and processSamplesDown then filters the result back into main.
        const auto up = mainOs.processSamplesUp (main);
        if (key != nullptr)
        {
            // The key passes through an identical oversampler, which keeps it aligned with the
            // main signal. It feeds the detector alone, so it is never brought back down.
            const auto keyUp = keyOversamplers[(size_t) currentMode - 1]->processSamplesUp (*key);
            runOn (up, &keyUp, currentMode == 1);
        }
        else
        {
            runOn (up, nullptr, currentMode == 1);
        }
        mainOs.processSamplesDown (main);
    }

    // A non-finite sample would otherwise stay in the recursive states and silence the core for good.
    if (! channels[0].isFinite() || (stereo && ! channels[1].isFinite()))
    {
        // Both channels are cleared because linking lets one side's bad level reach the other. The
        // oversamplers hold the same samples and are reset too, and this chunk goes out silent.
        for (auto& ch : channels)
            ch.clear();
        if (currentMode > 0)
        {
            mainOversamplers[(size_t) currentMode - 1]->reset();
            keyOversamplers[(size_t) currentMode - 1]->reset();
        }
        main.clear();
    }
}

// Inlined into the kernels: a call from AVX code into this SSE code measurably slowed every block.
T318_ALWAYS_INLINE void CompressorCore::publishPeaks (double peakLeft, double peakRight) noexcept
{
    // There are two register sets so that two readers can take their peaks independently, without
    // clearing each other's.
    storeDeeper (grPeakA[0], (float) peakLeft);
    storeDeeper (grPeakA[1], (float) peakRight);
    storeDeeper (grPeakB[0], (float) peakLeft);
    storeDeeper (grPeakB[1], (float) peakRight);
}

template <bool stereo>
void CompressorCore::runLoop (double* const* data, const double* const* keyData, int numSamples, bool bandLimit) noexcept
{
    // Same formulas at each width; the wider builds need fewer instructions (FMAs among them).
    dsp::simd::forWidestKernel ([&] (auto) T318_LAMBDA_ALWAYS_INLINE
    {
        runLoopKernel<stereo> (data, keyData, numSamples, bandLimit);
    });
}

template <bool stereo>
T318_ALWAYS_INLINE void CompressorCore::runLoopKernel (double* const* data, const double* const* keyData, int numSamples,
                                                       bool bandLimit) noexcept
{
    using dsp::simd::Pair;
    namespace simd = dsp::simd;
    constexpr int numCh = stereo ? 2 : 1;

    // The 240 Hz bump follows h block by block.
    const double hNow = colourH.getCurrent();
    if (forceBumpUpdate || std::abs (hNow - bumpH) > 0.001)
    {
        // h adds to a fixed 0.4 dB: at h = 0 the gain term is 10^0.01 = 1.0233, the constant
        // deriveRateCoefficients starts from. Small moves under 0.001 keep the old design.
        coeffs.bump240 = dsp::BiquadCoefficients::peaking (240.0, 1.0, std::pow (10.0, (hNow + 0.4) / 40.0), coreRate);
        bumpH = hNow;
        forceBumpUpdate = false;
    }

    // Ratio and threshold change only between runs, so one row serves the whole loop.
    const auto row = GainComputer::rowFor (ratioIndex, GainComputer::columnForThreshold (thresholdDb));
    const bool compressing = ratioIndex != GainComputer::linearRatio;
    const bool useKey = keyData != nullptr;
    const bool feedbackTap = feedback;
    const bool outputStageAlways = driveOn;
    const bool hissOn = hissMode > 0;
    // At 0 Hz the SC HPF is an exact pass-through; once its states have died out it can be skipped.
    const bool scFilter = scHpfHz > 0.0 || channels[0].scHpf.s1 != 0.0 || channels[0].scHpf.s2 != 0.0
                          || channels[1].scHpf.s1 != 0.0 || channels[1].scHpf.s2 != 0.0;
    const double hissScale = twoToMinus63 * (hissLevel * hissModeFactor[hissMode]);
    const double rate = coreRate, linkAmount = link;
    const Coefficients cf = coeffs;
    const double alpha = cf.detectorAlpha, oneMinusAlpha = 1.0 - alpha, decay = cf.peakDecay;

    // From here on the loop changes local copies. Any state added to it needs a matching
    // write-back after the loop, or the next block starts again from the old value.
    auto driveRamp = drive, outputRamp = output;
    auto rampA = colourA, rampB = colourB, rampD = colourD, rampE = colourE;
    std::array<ChannelState, 2> st = channels;
    int window = releaseWindowCounter;
    double peak[2] { 0.0, 0.0 };

    // In mono both lanes start from channel 0 and stay equal.
    AudioLanes audio = AudioLanes::from (st[0], st[stereo ? 1 : 0]);

    // Per span, ahead of the loop: the raw input's level and the cell's polynomials, which depend on
    // the input alone, with their logarithms and exponentials taken in vector lanes.
    constexpr int span = polynomialSpan;
    double inLevels[2][span];
    auto& cells = cellScratch;
    auto& outputStages = outputStageScratch;

    for (int spanStart = 0; spanStart < numSamples; spanStart += span)
    {
        const int spanLength = std::min (span, numSamples - spanStart);
        for (int c = 0; c < numCh; ++c)
        {
            auto& s = st[(size_t) c];
            for (int i = 0; i < spanLength; ++i)
            {
                const double xi = data[c][spanStart + i];
                s.inputMs = alpha * xi * xi + oneMinusAlpha * s.inputMs;
                // The floor keeps silence away from log(0), which would be minus infinity.
                inLevels[c][i] = std::max (s.inputMs, levelFloor);
            }
        }
        // Without a target the envelopes only recover towards 0 dB, so a span that starts with less than
        // 0.1 dB of reduction never reaches the output stage in Stock: its polynomials are not needed.
        const auto reducing = [] (const ChannelState& c) { return std::min (c.fast, c.memory) < -0.1; };
        // This must hold for every span in which the output stage can run, because the polynomials
        // it reads are filled in under this flag.
        const bool outputStageInUse = outputStageAlways || compressing || reducing (st[0]) || (stereo && reducing (st[1]));
        const bool sameLevels = stereo && std::equal (inLevels[0], inLevels[0] + spanLength, inLevels[1]);
        for (int c = 0; c < (sameLevels ? 1 : numCh); ++c)
        {
            // Natural logs turn into dB with one multiplication: a mean square of 0.01 gives
            // -4.605, times 4.343 is -20 dB.
            simd::logInPlace (inLevels[c], (size_t) spanLength);
            for (int i = 0; i < spanLength; ++i)
                inLevels[c][i] *= powerToDb;
            CellPolynomial::forLevels (inLevels[c], cells[(size_t) c].data(), outputStageInUse ? outputStages[(size_t) c].data() : nullptr,
                                       (size_t) spanLength);
        }
        if (sameLevels) // dual-mono material: same values, half the work
        {
            std::copy_n (cells[0].begin(), spanLength, cells[1].begin());
            if (outputStageInUse)
                std::copy_n (outputStages[0].begin(), spanLength, outputStages[1].begin());
        }

        for (int k = spanStart; k < spanStart + spanLength; ++k)
        {
            const int i = k - spanStart;
            // The ramps are shared by both channels, so they are stepped once per sample, outside
            // the channel loops.
            const double gainD = driveRamp.next();
            const double gainO = outputRamp.next();

            double x[2], t[2] { 0.0, 0.0 }, g[2] { 0.0, 0.0 };
            for (int c = 0; c < numCh; ++c)
            {
                auto& s = st[(size_t) c];
                x[c] = data[c][k];

                // Detector: the key, the driven input (FF) or the previous output sample (FB), then the SC HPF.
                const double in = useKey ? keyData[c][k] * gainD * detectorScale
                                         : (feedbackTap ? s.feedback : x[c] * gainD * detectorScale);
                const double h = scFilter ? s.scHpf.process (cf.scHpf, in) : in;
                s.detectorMs = alpha * h * h + oneMinusAlpha * s.detectorMs;
            }

            if (compressing)
            {
                // A channel counts as no quieter than the curve's floor: a silent side may dilute the link
                // average but never cancel the other side's reduction. Above the floor nothing changes.
                const Pair levels = simd::max (powerToDb * simd::log (Pair { std::max (st[0].detectorMs, levelFloor),
                                                                             std::max (st[stereo ? 1 : 0].detectorMs, levelFloor) }),
                                               simd::splat<Pair> (GainComputer::floorDb));
                const double level[2] { levels[0], levels[1] };
                // Linking blends each level with the average in dB. With levels of -10 and -30 dB
                // and a link of 0.5, the curve sees -15 and -25; at full link both sides see -20.
                const double linked = linkAmount * (level[0] + level[1]) / 2.0;
                const double e0 = level[0] * (1.0 - linkAmount) + linked;
                t[0] = GainComputer::gainDb (row, e0);
                if constexpr (stereo)
                {
                    const double e1 = level[1] * (1.0 - linkAmount) + linked; // equal to e0 at full link
                    t[1] = e1 == e0 ? t[0] : GainComputer::gainDb (row, e1);
                }
            }

            // While the release window is open the memory cannot hold more reduction than the target.
            if (window > 0)
            {
                --window;
                // Gains are negative, so max picks the smaller reduction: a memory of -8 dB with a
                // target of -3 dB moves to -3 at once.
                for (int c = 0; c < numCh; ++c)
                    st[(size_t) c].memory = std::max (t[c], st[(size_t) c].memory);
            }

            // Program-dependent attack: 3 ms with no reduction, faster the deeper the target.
            const bool attacking[2] { t[0] < st[0].fast, stereo && t[1] < st[1].fast };
            Pair attackK {};
            if (attacking[0] || attacking[1])
            {
                // The time constant is 3 ms at a target of 0 dB, about 1.3 ms at -10 and 0.67 ms
                // at -20. Capping the target at 0 keeps it from going beyond 3 ms. Both lanes are
                // computed, but a channel that is not attacking uses the recovery coefficient
                // below.
                const Pair target { std::min (t[0], 0.0), std::min (t[stereo ? 1 : 0], 0.0) };
                const Pair tau = 0.0003 + 0.0027 * simd::exp (target / 10.0);
                attackK = 1.0 - simd::exp (-1.0 / (tau * rate));
            }
            for (int c = 0; c < numCh; ++c)
            {
                auto& s = st[(size_t) c];
                const double kFast = attacking[c] ? attackK[c] : cf.recovery;
                s.fast = kFast * t[c] + (1.0 - kFast) * s.fast;

                // A memory above the target needs more reduction and so uses the attack
                // coefficient. It moves slowly compared with the fast envelope, so short peaks
                // hardly charge it.
                const double kMemory = s.memory > t[c] ? cf.memoryAttack : cf.memoryRelease;
                s.memory = kMemory * t[c] + (1.0 - kMemory) * s.memory;

                // The deeper envelope wins: with fast at -1 dB and memory at -4 dB the gain is -4
                // dB, so sustained compression lets go at the memory's pace.
                g[c] = std::min (s.fast, s.memory);
                if (std::abs (g[c]) > std::abs (peak[c]))
                    peak[c] = g[c];
            }

            // Audio side, both channels in the lanes of a pair (a mono block fills both with channel 0):
            // drive into the cell, fixed input filters, peak followers.
            constexpr int second = stereo ? 1 : 0;
            const Pair u = Pair { x[0], x[second] } * gainD;
            // The followers rise at once and decay slowly, so a peak is never smaller than the
            // present sample's magnitude.
            audio.peakIn = simd::max (audio.peakIn * decay, simd::abs (u));
            const Pair y = audio.bump16.process (cf.bump16, audio.inputHighPass.process (cf.inputHighPass, u));
            audio.peakFiltered = simd::max (audio.peakFiltered * decay, simd::abs (y));

            const CellPolynomial& cell0 = cells[0][(size_t) i];
            const CellPolynomial& cell1 = cells[second][(size_t) i];
            const double reduction[2] { g[0], g[second] };
            // Without reduction on either side the gain is exactly 1 and the exponential is
            // skipped; -6 dB gives about 0.501.
            const Pair cellGains = reduction[0] == 0.0 && reduction[1] == 0.0
                                       ? simd::splat<Pair> (1.0)
                                       : simd::exp (Pair { reduction[0], reduction[1] } * dbToLog);
            // The quieter channel's fade applies to both, since the colour ramps are shared. A w
            // of 0 makes the three mixed values neutral: ew is 0, and the other two are 1.
            const double w = std::min (cell0.fade, cell1.fade);

            const double e = rampE.next(), b = rampB.next(), a = rampA.next(), d = rampD.next();
            const double ew = e * w, driveIntoCell = (b - 1.0) * w + 1.0, makeUp = (d - 1.0) * w + 1.0;

            const Pair k0 { cell0.k0, cell1.k0 };
            // Scales the signal so that its recent peak lands on the clip level k0. With e at 0,
            // k0 = 0.02494 and a peak of 0.5, p is 20.05, and a sample of 0.25 becomes 0.01247
            // before the extra drive. The 1e-6 floor prevents a division by zero in silence.
            const Pair p = simd::max (simd::splat<Pair> (1e-6), ((1.0 - ew) * audio.peakFiltered + ew * audio.peakIn) / k0);
            const Pair v = simd::limit (-k0, k0, y * driveIntoCell / p);
            // Multiplying by p undoes the scaling, so the polynomial adds colour while the level
            // is kept; the gain reduction comes after it.
            Pair q = p * CellPolynomial::shapeLanes (cell0, cell1, v) * cellGains;

            // Tapped after the gain reduction and before the output stage, for the detector's next
            // sample. It is kept up to date in feed-forward mode as well, so switching to feedback
            // starts from a current value.
            st[0].feedback = gainO * q[0];
            if constexpr (stereo)
                st[1].feedback = gainO * q[1];
            audio.peakCell = simd::max (audio.peakCell * decay, simd::abs (q));

            // Output stage: in Stock it colours in proportion to the reduction (fully at 20 dB), in Drive at least by a.
            const bool colours[2] { outputStageAlways || reduction[0] < -0.1, outputStageAlways || reduction[1] < -0.1 };
            if (colours[0] || colours[1])
            {
                jassert (outputStageInUse);
                const CellPolynomial& stage0 = outputStages[0][(size_t) i];
                const CellPolynomial& stage1 = outputStages[second][(size_t) i];
                const Pair zero {}, one = simd::splat<Pair> (1.0);
                // The share of colour grows with reduction: -10 dB gives 0.5, and -20 dB or deeper
                // gives 1.
                Pair r = simd::limit (zero, one, -Pair { reduction[0], reduction[1] } / 20.0);
                r = simd::select<Pair> (r < 1e-6, zero, r);
                const Pair blend = simd::max (simd::splat<Pair> (a), r);
                const Pair stageK0 { stage0.k0, stage1.k0 };
                // Same normalising as in the cell, here against the peak after gain reduction.
                const Pair p2 = simd::max (audio.peakCell / stageK0, simd::splat<Pair> (1e-6));
                const Pair sn = simd::limit (-stageK0, stageK0, q / p2);
                const Pair coloured = (1.0 - blend) * q + blend * p2 * CellPolynomial::shapeLanes (stage0, stage1, sn);
                // Both lanes were computed together; a channel that does not qualify takes back
                // its uncoloured sample.
                q = Pair { colours[0] ? coloured[0] : q[0], colours[1] ? coloured[1] : q[1] };
            }

            const Pair z = audio.bump240.process (cf.bump240, audio.shelf15k.process (cf.shelf15k, q));

            Pair noise {};
            if (hissOn)
            {
                double raw[2];
                for (int c = 0; c < numCh; ++c)
                {
                    auto& state = st[(size_t) c].hissState;
                    // One xorshift step per channel and sample. Read as a signed number, the state
                    // covers both polarities, and hissScale brings it down to the chosen hiss
                    // level.
                    state ^= state << 13;
                    state ^= state >> 7;
                    state ^= state << 17;
                    raw[c] = (double) static_cast<std::int64_t> (state) * hissScale;
                }
                if constexpr (! stereo)
                    raw[1] = raw[0];
                noise = audio.hissShelf.process (cf.hissShelf, Pair { raw[0], raw[1] });
            }

            // The make-up factor applies to the programme only, while the output gain raises the
            // hiss along with it.
            Pair out = (makeUp * z + noise) * gainO;
            if (bandLimit)
                out = audio.bandLimit.process (cf.bandLimit, out);
            out = audio.dcBlock.process (cf.dcBlock, out);
            // Overwriting the input is possible because the span's level pass and this sample's
            // detector read have already used it.
            data[0][k] = out[0];
            if constexpr (stereo)
                data[1][k] = out[1];
        }
    }

    audio.storeLane (0, st[0]);
    if constexpr (stereo)
        audio.storeLane (1, st[1]);

    if constexpr (! stereo)
    {
        // A mono run reports the same peak for both meter channels and gives the idle side the
        // current feedback sample.
        st[1].feedback = st[0].feedback;
        peak[1] = peak[0];
    }

    channels = st;
    releaseWindowCounter = window;
    drive = driveRamp;
    output = outputRamp;
    colourA = rampA;
    colourB = rampB;
    colourD = rampD;
    colourE = rampE;
    // h is not stepped inside the loop, so it catches up by the whole run here and stays in time
    // with the other ramps.
    colourH.advance (numSamples);

    publishPeaks (peak[0], peak[1]);
}

void CompressorCore::takeGainReductionA (float& left, float& right) noexcept
{
    // Reading and zeroing in one exchange means a peak published just afterwards waits for the
    // next call instead of being wiped out.
    left = grPeakA[0].exchange (0.0f);
    right = grPeakA[1].exchange (0.0f);
}

void CompressorCore::takeGainReductionB (float& left, float& right) noexcept
{
    left = grPeakB[0].exchange (0.0f);
    right = grPeakB[1].exchange (0.0f);
}

CompressorCore::ColourValues CompressorCore::getColourValues() const noexcept
{
    return { colourA.getCurrent(), colourB.getCurrent(), colourH.getCurrent(), colourD.getCurrent(), colourE.getCurrent() };
}

CompressorCore::ChannelProbe CompressorCore::getChannelProbe (int channel) const noexcept
{
    // Shows the state after the last completed run, since the kernel writes channels back at its
    // end. An index outside 0 and 1 is clamped, and silence reads as -300 dB.
    const auto& s = channels[(size_t) std::clamp (channel, 0, 1)];
    return { powerToDb * std::log (std::max (s.detectorMs, levelFloor)), powerToDb * std::log (std::max (s.inputMs, levelFloor)),
             s.fast, s.memory, std::min (s.fast, s.memory) };
}
} // namespace t318
