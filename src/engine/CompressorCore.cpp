#include "engine/CompressorCore.h"

#include "engine/CellPolynomial.h"
#include "engine/GainComputer.h"
#include "engine/dsp/Conversions.h"
#include "engine/dsp/VectorMath.h"

#include <algorithm>
#include <cmath>

namespace t318
{
namespace
{
constexpr double levelFloor = 1e-30; // mean squares below this read as −300 dB
using dsp::dbToGain;
using dsp::powerToDb;

/** Keeps the reduction of largest magnitude since the register's reader last took it. */
void storeDeeper (std::atomic<float>& reg, float value) noexcept
{
    float current = reg.load (std::memory_order_relaxed);
    while (std::abs (value) > std::abs (current) && ! reg.compare_exchange_weak (current, value, std::memory_order_relaxed))
    {
    }
}
} // namespace

CompressorCore::CompressorCore()
{
    setRate();
    envelope.setRate (oversampling.getRate());
}

CompressorCore::~CompressorCore() = default;

void CompressorCore::prepare (double sampleRate, int blockSize, int)
{
    preparedBlock = std::max (1, blockSize);
    const bool modeChangedHere = oversampling.prepare (sampleRate, std::min (preparedBlock, oversampledPiece));
    const double rate = oversampling.getRate();
    setRate();
    envelope.prepare (rate);
    cellStage.prepare (rate);
    hiss.prepare (oversampling.getBaseRate(), rate);
    // The construction values are not the pushed settings: ramping from there to the settings pushed after
    // prepare could start playback with up to 20 dB more drive.
    startAtPushedSettings = true;

    resetStates();
    for (auto* reg : { &grPeakA[0], &grPeakA[1], &grPeakB[0], &grPeakB[1] })
        reg->store (0.0f, std::memory_order_relaxed);

    if (modeChangedHere && modeChanged)
        modeChanged (oversampling.getMode());
}

void CompressorCore::setModeChangeCallback (std::function<void (int)> callback) { modeChanged = std::move (callback); }

void CompressorCore::setOversamplingMode (int mode)
{
    const bool bandLimitWasOn = oversampling.getMode() == 1;
    if (! oversampling.request (mode))
        return;

    const bool bandLimitChanged = bandLimitWasOn || oversampling.getMode() == 1;
    const double rate = oversampling.getRate();
    setRate();
    envelope.setRate (rate);
    cellStage.setRate (rate, bandLimitChanged);
    hiss.setRate (rate);

    if (modeChanged)
        modeChanged (oversampling.getMode());
}

void CompressorCore::setRate() noexcept
{
    const double rate = oversampling.getRate();
    updateScHpfCoefficients();
    detectorAlpha = 1.0 - dsp::timeConstantPole (detectorSeconds, rate);
    drive.setLength ((int) std::floor (driveRampSeconds * rate));
    drive.restart();
    output.setLength ((int) std::floor (outputRampSeconds * rate));
    output.restart();
}

void CompressorCore::updateScHpfCoefficients() noexcept
{
    scHpf = scHpfHz > 0.0 ? dsp::BiquadCoefficients::highPass (scHpfHz, dsp::BiquadCoefficients::butterworthQ, oversampling.getRate())
                          : dsp::BiquadCoefficients::passThrough();
}

void CompressorCore::resetStates() noexcept
{
    for (auto& d : detectors)
        d = DetectorState {};
    envelope.reset();
    cellStage.reset();
    hiss.reset();
    oversampling.resetAll();
}

bool CompressorCore::statesAreFinite (bool stereo) const noexcept
{
    double sum = 0.0;
    for (int c = 0; c < (stereo ? 2 : 1); ++c)
    {
        const auto& d = detectors[(size_t) c];
        sum += d.detectorMs + d.inputMs + d.feedback + d.scHpf.s1 + d.scHpf.s2;
    }
    return std::isfinite (sum) && envelope.isFinite() && cellStage.isFinite() && hiss.isFinite();
}

//==============================================================================
void CompressorCore::applySettings() noexcept
{
    auto& s = pendingSettings;
    int i = 0;
    double v = 0.0;
    bool on = false;

    if (s.hissMode.take (i))
        hiss.setMode (static_cast<HissGenerator::Mode> (std::clamp (i, 0, 2)));
    if (s.outputDb.take (v))
    {
        if (startAtPushedSettings)
            output.jumpTo (dbToGain (v));
        else
            output.setTarget (dbToGain (v));
        envelope.openReleaseWindow();
    }
    if (s.memoryIndex.take (i))
        envelope.setMemory (i);
    if (s.recoveryMs.take (v))
        envelope.setRecovery (v);
    if (s.ratioIndex.take (i))
        ratioIndex = std::clamp (i, 0, GainComputer::linearRatio);
    if (s.thresholdDb.take (v))
    {
        thresholdDb = v;
        if (startAtPushedSettings)
            drive.jumpTo (dbToGain (driveReferenceDb - v));
        else
            drive.setTarget (dbToGain (driveReferenceDb - v));
        envelope.openReleaseWindow();
    }
    if (s.scHpfHz.take (v))
    {
        scHpfHz = std::clamp (v, 0.0, maxScHpfHz);
        updateScHpfCoefficients();
    }
    if (s.feedback.take (on))
        feedback = on;
    if (s.link.take (v))
        link = std::clamp (v, 0.0, 1.0);
    if (s.driveAmount.take (v))
        cellStage.setDriveAmount (v);
    if (s.drive.take (on))
        cellStage.setDrive (on);
}

//==============================================================================
void CompressorCore::process (juce::dsp::AudioBlock<double> block, const juce::dsp::AudioBlock<double>* key) noexcept
{
    applySettings();
    startAtPushedSettings = false;

    const auto channelsToRun = std::min<size_t> (block.getNumChannels(), 2);
    const auto numSamples = block.getNumSamples();
    if (channelsToRun == 0 || numSamples == 0)
        return;
    jassert (numSamples <= (size_t) preparedBlock);
    jassert (key == nullptr || (key->getNumChannels() >= 1 && key->getNumSamples() >= numSamples));

    auto main = block.getSubsetChannelBlock (0, channelsToRun);
    if (key != nullptr)
    {
        auto keyBlock = key->getSubsetChannelBlock (0, std::min<size_t> (key->getNumChannels(), 2)).getSubBlock (0, numSamples);
        processBlock (main, &keyBlock);
    }
    else
    {
        processBlock (main, nullptr);
    }
}

void CompressorCore::processBlock (juce::dsp::AudioBlock<double> main, const juce::dsp::AudioBlock<double>* key) noexcept
{
    const bool stereo = main.getNumChannels() > 1;
    const bool keyStereo = key != nullptr && key->getNumChannels() > 1;
    double* data[2] {};
    const double* keyData[2] {};

    auto runOn = [&] (juce::dsp::AudioBlock<double> audio, const juce::dsp::AudioBlock<double>* keyAudio, bool bandLimit) {
        data[0] = audio.getChannelPointer (0);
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

    const int mode = oversampling.getMode();
    if (mode == 0)
    {
        runOn (main, key, false);
    }
    else
    {
        // In pieces of at most oversampledPiece samples, the most the oversamplers hold.
        auto& mainOs = oversampling.main();
        const auto numSamples = main.getNumSamples();
        for (size_t start = 0; start < numSamples; start += (size_t) oversampledPiece)
        {
            const auto n = std::min ((size_t) oversampledPiece, numSamples - start);
            auto mainPiece = main.getSubBlock (start, n);
            const auto up = mainOs.processSamplesUp (mainPiece);
            if (key != nullptr)
            {
                const auto keyUp = oversampling.key().processSamplesUp (key->getSubBlock (start, n));
                runOn (up, &keyUp, mode == 1);
            }
            else
            {
                runOn (up, nullptr, mode == 1);
            }
            mainOs.processSamplesDown (mainPiece);
        }
    }

    // A non-finite sample would otherwise stay in the recursive states and silence the core for good.
    if (! statesAreFinite (stereo))
    {
        for (auto& d : detectors)
            d = DetectorState {};
        envelope.reset();
        cellStage.reset();
        hiss.reset();
        oversampling.resetActive();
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
    dsp::simd::forWidestKernel ([&] (auto) T318_LAMBDA_ALWAYS_INLINE { runLoopKernel<stereo> (data, keyData, numSamples, bandLimit); });
}

/** The detector side of one block in locals: the raw input's level for the cell, the detector's mean
    square of the key, the driven input (FF) or the previous output (FB) after the SC HPF, and the gain
    computer's targets with the stereo link. */
struct CompressorCore::DetectorRun
{
    using Pair = dsp::simd::Pair;
    static constexpr int span = CellStage::polynomialSpan;

    std::array<DetectorState, 2> det;
    GainComputer::Row row;
    dsp::BiquadCoefficients scHpf;
    double alpha, oneMinusAlpha, link;
    bool compressing, useKey, feedbackTap, scFilter;

    /** The raw input's level (dB, 10 ms RMS) over a span, ahead of the loop, with the logarithms taken in
        vector lanes. True when both channels' levels are the same (dual-mono material). */
    template <bool stereo>
    T318_ALWAYS_INLINE bool inputLevels (double* const* data, int spanStart, int spanLength, double (&levels)[2][span]) noexcept
    {
        constexpr int numCh = stereo ? 2 : 1;
        if constexpr (stereo)
        {
            // Both channels' recurrences side by side, so that the two chains overlap.
            Pair ms { det[0].inputMs, det[1].inputMs };
            const Pair floor = dsp::simd::splat<Pair> (levelFloor);
            for (int i = 0; i < spanLength; ++i)
            {
                const Pair xi = dsp::simd::gather (data[0], data[1], (size_t) (spanStart + i));
                ms = alpha * xi * xi + oneMinusAlpha * ms;
                const Pair level = dsp::simd::max (ms, floor);
                levels[0][i] = level[0];
                levels[1][i] = level[1];
            }
            det[0].inputMs = ms[0];
            det[1].inputMs = ms[1];
        }
        else
        {
            auto& d = det[0];
            for (int i = 0; i < spanLength; ++i)
            {
                const double xi = data[0][spanStart + i];
                d.inputMs = alpha * xi * xi + oneMinusAlpha * d.inputMs;
                levels[0][i] = std::max (d.inputMs, levelFloor);
            }
        }
        const bool sameLevels = stereo && std::equal (levels[0], levels[0] + spanLength, levels[1]);
        for (int c = 0; c < (sameLevels ? 1 : numCh); ++c)
        {
            dsp::simd::logInPlace (levels[c], (size_t) spanLength);
            for (int i = 0; i < spanLength; ++i)
                levels[c][i] *= powerToDb;
        }
        return sameLevels;
    }

    /** One sample: the detector's mean squares move on and the gain computer gives the targets t (dB). */
    template <bool stereo>
    T318_ALWAYS_INLINE void targets (const double x[2], const double* const* keyData, int k, double gainD, double t[2]) noexcept
    {
        namespace simd = dsp::simd;
        constexpr int numCh = stereo ? 2 : 1;
        for (int c = 0; c < numCh; ++c)
        {
            auto& d = det[(size_t) c];
            const double in = useKey ? keyData[c][k] * gainD * detectorScale : (feedbackTap ? d.feedback : x[c] * gainD * detectorScale);
            const double h = scFilter ? d.scHpf.process (scHpf, in) : in;
            d.detectorMs = alpha * h * h + oneMinusAlpha * d.detectorMs;
        }

        t[0] = t[1] = 0.0;
        if (! compressing)
            return;
        // A channel counts as no quieter than the curve's floor: a silent side may dilute the link average
        // but never cancel the other side's reduction. Above the floor nothing changes.
        const Pair levels = simd::max (
            powerToDb
                * simd::log (Pair { std::max (det[0].detectorMs, levelFloor), std::max (det[stereo ? 1 : 0].detectorMs, levelFloor) }),
            simd::splat<Pair> (GainComputer::floorDb));
        const double level[2] { levels[0], levels[1] };
        const double linked = link * (level[0] + level[1]) / 2.0;
        const double e0 = level[0] * (1.0 - link) + linked;
        t[0] = GainComputer::gainDb (row, e0);
        if constexpr (stereo)
        {
            const double e1 = level[1] * (1.0 - link) + linked; // equal to e0 at full link
            t[1] = e1 == e0 ? t[0] : GainComputer::gainDb (row, e1);
        }
    }

    /** The feedback tap: the cell's output q after the output gain, read by the next sample. */
    template <bool stereo>
    T318_ALWAYS_INLINE void feedBack (Pair q, double outputGain) noexcept
    {
        det[0].feedback = outputGain * q[0];
        if constexpr (stereo)
            det[1].feedback = outputGain * q[1];
    }
};

namespace
{
template <bool stereo>
T318_ALWAYS_INLINE void storeSample (double* const* data, int k, dsp::simd::Pair out) noexcept
{
    data[0][k] = out[0];
    if constexpr (stereo)
        data[1][k] = out[1];
}
} // namespace

template <bool stereo>
T318_ALWAYS_INLINE void CompressorCore::runLoopKernel (double* const* data, const double* const* keyData, int numSamples,
                                                       bool bandLimit) noexcept
{
    using dsp::simd::Pair;
    constexpr int second = stereo ? 1 : 0;
    constexpr int span = CellStage::polynomialSpan;

    const bool compressing = ratioIndex != GainComputer::linearRatio;
    const bool outputStageAlways = cellStage.isDriveOn();

    // Every piece's state in locals for the block, written back at its end.
    DetectorRun detector { detectors, GainComputer::rowFor (ratioIndex, GainComputer::columnForThreshold (thresholdDb)), scHpf,
                           detectorAlpha, 1.0 - detectorAlpha, link, compressing, keyData != nullptr, feedback,
                           // At 0 Hz the SC HPF is an exact pass-through; once its states have died out it can be skipped.
                           scHpfHz > 0.0 || detectors[0].scHpf.s1 != 0.0 || detectors[0].scHpf.s2 != 0.0 || detectors[1].scHpf.s1 != 0.0
                               || detectors[1].scHpf.s2 != 0.0 };
    auto driveRamp = drive, outputRamp = output;
    GainEnvelope::Run env = envelope.begin();
    CellStage::Run cell = cellStage.begin<stereo>();
    HissGenerator::Run noise = hiss.begin<stereo>();

    for (int spanStart = 0; spanStart < numSamples; spanStart += span)
    {
        // Per span, ahead of the loop: the cell's polynomials, which depend on the input's level alone.
        // Without a target the envelopes only recover towards 0 dB, so a span that starts with less than
        // 0.1 dB of reduction never reaches the output stage in Stock: its polynomials are not needed.
        const int spanLength = std::min (span, numSamples - spanStart);
        double inLevels[2][span];
        const bool sameLevels = detector.inputLevels<stereo> (data, spanStart, spanLength, inLevels);
        const bool outputStageInUse = outputStageAlways || compressing || env.reducing (0) || (stereo && env.reducing (1));
        cell.computePolynomials<stereo> (inLevels, spanLength, sameLevels, outputStageInUse);

        for (int k = spanStart; k < spanStart + spanLength; ++k)
        {
            const int i = k - spanStart;
            const double gainD = driveRamp.next(), gainO = outputRamp.next();
            const double x[2] { data[0][k], data[second][k] };

            double t[2], reduction[2];
            detector.targets<stereo> (x, keyData, k, gainD, t);
            env.step<stereo> (t, reduction);
            const Pair q = cell.cell<stereo> (Pair { x[0], x[second] } * gainD, i, reduction);
            detector.feedBack<stereo> (q, gainO);
            const Pair z = cell.colour<stereo> (q, i, reduction, outputStageAlways);
            storeSample<stereo> (data, k, noise.blockDc (cell.finish (z, noise.next<stereo>(), gainO, bandLimit)));
        }
    }

    if constexpr (! stereo)
        detector.det[1].feedback = detector.det[0].feedback;

    detectors = detector.det;
    drive = driveRamp;
    output = outputRamp;
    envelope.end (env);
    cellStage.end<stereo> (cell, numSamples);
    hiss.end<stereo> (noise);

    publishPeaks (env.deepest[0], env.deepest[stereo ? 1 : 0]);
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

CompressorCore::ChannelProbe CompressorCore::getChannelProbe (int channel) const noexcept
{
    const int c = std::clamp (channel, 0, 1);
    const auto& d = detectors[(size_t) c];
    const double fast = envelope.getFastDb (c), memory = envelope.getMemoryDb (c);
    return { powerToDb * std::log (std::max (d.detectorMs, levelFloor)), powerToDb * std::log (std::max (d.inputMs, levelFloor)), fast,
             memory, std::min (fast, memory) };
}
} // namespace t318
