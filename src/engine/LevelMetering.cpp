#include "engine/LevelMetering.h"

#include "engine/dsp/Conversions.h"
#include "engine/dsp/VectorMath.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace t318
{
namespace
{
// Above any real level; keeps an overflowing block from turning the meters into infinities.
constexpr double ceilingDb = 200.0;

double magnitude (const double* samples, int n) noexcept
{
    const auto range = juce::FloatVectorOperations::findMinAndMax (samples, n);
    return std::max (-range.getStart(), range.getEnd());
}

double rms (const double* samples, int n) noexcept
{
    double sum = 0.0;
    for (int i = 0; i < n; ++i)
        sum += samples[i] * samples[i];
    return std::sqrt (sum / n);
}

/** A pending count of samples as one advance: more than an int holds is a fall long finished anyway. */
int asSamples (std::int64_t pending) noexcept { return (int) std::min<std::int64_t> (pending, std::numeric_limits<int>::max()); }
} // namespace

double LevelMetering::levelDb (double magnitude) noexcept
{
    if (! (magnitude > 0.0))
        return silenceDb;
    return juce::jlimit (silenceDb, ceilingDb, dsp::gainToDb (magnitude));
}

void LevelMetering::levelsDb (double (&magnitudes)[4]) noexcept
{
    // 20 log10 (m) as (20 / ln 10) ln (m); below 1e-300 (the vector logarithm takes no subnormals) the
    // level is far under the floor anyway.
    constexpr double smallest = 1.0e-300;
    namespace simd = dsp::simd;
    for (int half = 0; half < 2; ++half)
    {
        double* m = magnitudes + 2 * half;
        const simd::Pair x = simd::load<simd::Pair> (m);
        const simd::Pair db = 2.0 * dsp::powerToDb * simd::log (simd::max (x, simd::splat<simd::Pair> (smallest)));
        for (int lane = 0; lane < 2; ++lane)
            m[lane] = m[lane] > smallest ? juce::jlimit (silenceDb, ceilingDb, db[lane]) : silenceDb;
    }
}

void LevelMetering::prepare (double sampleRate, int maxBlock) noexcept
{
    const double fs = sampleRate > 0.0 ? sampleRate : 44100.0;
    peakFallLength = (int) std::floor (peakFallSeconds * fs);
    vuFallLength = (int) std::floor (vuFallSeconds * fs);
    slowLength = (int) std::floor (levelRampSeconds * fs);
    tickLength = std::max (1, (int) std::lround (vuTickSeconds * fs));

    vuRiseCoeff = dsp::cornerPole (vuReferenceHz / vuRiseScale, vuReferenceRate);
    vuFallCoeff = dsp::cornerPole (vuReferenceHz / vuFallScale, vuReferenceRate);

    // Fewer blocks are averaged as blocks grow; past 32768 samples the formula drops below one.
    const int blocks = (int) (2.0 * std::pow (1024.0 / (double) std::max (1, maxBlock), 0.2));
    historyLength = blocks < 1 ? maxHistory : std::min (blocks, maxHistory);

    for (auto& side : sides)
        resetSide (side);
}

void LevelMetering::resetSide (Side& side) noexcept
{
    for (size_t ch = 0; ch < 2; ++ch)
    {
        side.peak[ch].store ({ meterFloorDb, 0 });
        side.rmsHeld[ch].store (noNewRms);
        side.rmsLast[ch].store (meterFloorDb);
        side.rmsHistory[ch].fill (meterFloorDb);

        side.vuSource[ch].setLength (vuFallLength);
        side.vuSource[ch].jumpTo (vuSourceFloorDb);
        side.slowLevel[ch].setLength (slowLength);
        side.slowLevel[ch].jumpTo (silenceDb);
        side.vuState[ch] = 0.0f;
        side.vuLevel[ch] = silenceDb;
        side.blockLevel[ch] = silenceDb;
    }
    side.mono.store (false);
    side.pendingVuFall.store (0);
    side.pendingPeakFall.store (0);
    side.blockSinceTick.store (false);
    side.historyWrite = 0;
    side.tickCounter = 0;
}

void LevelMetering::measureInput (juce::dsp::AudioBlock<const double> main, int numChannels, int numSamples) noexcept
{
    measure (sides[input], main, numChannels, numSamples, true);
}

void LevelMetering::measureOutput (juce::dsp::AudioBlock<const double> main, int numChannels, int numSamples) noexcept
{
    measure (sides[output], main, numChannels, numSamples, false);
}

void LevelMetering::measure (Side& side, juce::dsp::AudioBlock<const double> block, int numChannels, int numSamples,
                             bool withSlowLevel) noexcept
{
    const int n = std::min (numSamples, (int) block.getNumSamples());
    if (n <= 0)
        return;
    const int channels = std::min (numChannels, (int) block.getNumChannels());

    // The falls timer 4 asked for since the last block, applied before this block can jump or retarget.
    const auto pending = side.pendingVuFall.exchange (0, std::memory_order_acquire);
    if (pending > 0)
        for (auto& source : side.vuSource)
            source.advance (asSamples (pending));

    const auto peakFall = side.pendingPeakFall.exchange (0, std::memory_order_acquire);
    if (peakFall > 0)
        for (auto& meter : side.peak)
            fallPeak (meter, asSamples (peakFall));

    side.mono.store (channels == 1, std::memory_order_relaxed);

    // The four levels' logarithms together, in vector lanes.
    const bool exists = channels > 0;
    double levels[4] { 0.0, 0.0, 0.0, 0.0 }; // peak left, peak right, RMS left, RMS right
    if (exists)
        for (int ch = 0; ch < 2; ++ch)
        {
            const auto* data = block.getChannelPointer ((size_t) (channels > 1 ? ch : 0));
            levels[ch] = magnitude (data, n);
            levels[2 + ch] = rms (data, n);
        }
    levelsDb (levels);

    for (int ch = 0; ch < 2; ++ch)
    {
        const auto i = (size_t) ch;
        const double peakDb = exists ? levels[ch] : (double) meterFloorDb;
        const double rmsDb = exists ? levels[2 + ch] : silenceDb;

        side.blockLevel[i] = rmsDb;
        raisePeak (side.peak[i], (float) peakDb);
        offerRms (side, ch, (float) rmsDb);

        auto& vuSource = side.vuSource[i];
        if (rmsDb >= vuSource.getCurrent())
            vuSource.jumpTo (rmsDb);
        else if (rmsDb != vuSource.getTarget())
            vuSource.setTarget (rmsDb); // a fall already heading here carries on

        if (withSlowLevel)
        {
            // Silent blocks leave the slow level alone: gain match holds its offset through silence, and
            // a level that had sunk towards the floor would re-learn it from scratch when sound returns.
            auto& slow = side.slowLevel[i];
            if (rmsDb > silenceDb && rmsDb != slow.getTarget())
                slow.setTarget (rmsDb);
            slow.advance (n);
        }
    }
    side.historyWrite = (side.historyWrite + 1) % historyLength;

    side.tickCounter += n;
    while (side.tickCounter >= tickLength)
    {
        side.tickCounter -= tickLength;
        tickVu (side, 0);
        tickVu (side, 1);
    }
    side.blockSinceTick.store (true, std::memory_order_release);
}

void LevelMetering::snap() noexcept
{
    for (auto& side : sides)
        for (auto& source : side.vuSource)
            source.jumpTo (vuSourceFloorDb);
}

void LevelMetering::advance (int samples) noexcept
{
    if (samples <= 0)
        return;
    for (auto& side : sides)
    {
        // While blocks arrive the next one applies the fall; once they stop (the host halted after a loud
        // block) the tick applies it, so the meter still drops to its floor.
        if (side.blockSinceTick.exchange (false, std::memory_order_acq_rel))
            side.pendingPeakFall.fetch_add (samples, std::memory_order_release);
        else
        {
            const auto fall = side.pendingPeakFall.exchange (0, std::memory_order_acquire) + samples;
            for (auto& meter : side.peak)
                fallPeak (meter, asSamples (fall));
        }
        side.pendingVuFall.fetch_add (samples, std::memory_order_release);
    }
}

LevelMetering::PeakState LevelMetering::startFall (float fromDb) const noexcept
{
    dsp::LinearRamp fall (fromDb);
    fall.setLength (peakFallLength);
    fall.setTarget (meterFloorDb);
    return { (float) fall.getCurrent(), (std::int32_t) fall.getRemaining() };
}

// The fall starts at the peak itself rather than at the next quieter block, so a meter still drops to
// its floor when the host stops calling after the last loud block.
void LevelMetering::raisePeak (std::atomic<PeakState>& meter, float peakDb) const noexcept
{
    auto state = meter.load (std::memory_order_relaxed);
    for (;;)
    {
        PeakState next;
        if (peakDb > state.valueDb)
            next = startFall (peakDb);
        else if (state.fallRemaining == 0 && state.valueDb > meterFloorDb)
            next = startFall (state.valueDb);
        else
            return;

        if (meter.compare_exchange_weak (state, next, std::memory_order_release, std::memory_order_relaxed))
            return;
    }
}

void LevelMetering::fallPeak (std::atomic<PeakState>& meter, int samples) noexcept
{
    auto state = meter.load (std::memory_order_relaxed);
    for (;;)
    {
        if (state.fallRemaining <= 0)
            return;

        // The remaining fall is a straight line to the floor: continue it from where it stands.
        dsp::LinearRamp fall (state.valueDb);
        fall.setLength (state.fallRemaining);
        fall.setTarget (meterFloorDb);
        fall.advance (samples);
        const PeakState next { (float) fall.getCurrent(), (std::int32_t) fall.getRemaining() };

        if (meter.compare_exchange_weak (state, next, std::memory_order_release, std::memory_order_relaxed))
            return;
    }
}

void LevelMetering::offerRms (Side& side, int channel, float rmsDb) noexcept
{
    auto& history = side.rmsHistory[(size_t) channel];
    history[(size_t) side.historyWrite] = rmsDb;

    float sum = 0.0f;
    for (int k = 0; k < historyLength; ++k)
        sum += history[(size_t) k];
    const float average = sum / (float) historyLength;

    // A taken maximum restarts from the floor; storing any value also tells the reader it is new.
    auto& held = side.rmsHeld[(size_t) channel];
    auto current = held.load (std::memory_order_relaxed);
    for (;;)
    {
        const float next = std::max (std::max (current, meterFloorDb), average);
        if (held.compare_exchange_weak (current, next, std::memory_order_release, std::memory_order_relaxed))
            return;
    }
}

void LevelMetering::tickVu (Side& side, int channel) noexcept
{
    const auto i = (size_t) channel;
    const double level = juce::jlimit (vuSourceFloorDb, vuSourceCeilingDb, side.vuSource[i].getCurrent() + vuHeadroomDb);
    const double amplitude = dsp::dbToGain (level);
    const double power = amplitude * amplitude;

    const double u = side.vuState[i];
    const double k = u < power ? vuRiseCoeff : vuFallCoeff;
    side.vuState[i] = (float) (power + (u - power) * k);

    const double stored = side.vuState[i];
    side.vuLevel[i] = levelDb (std::sqrt (stored)) - vuHeadroomDb;
}

float LevelMetering::peakReading (const Side& side) noexcept
{
    const float left = side.peak[0].load (std::memory_order_acquire).valueDb;
    if (side.mono.load (std::memory_order_relaxed))
        return left;
    return std::max (left, side.peak[1].load (std::memory_order_acquire).valueDb);
}

float LevelMetering::takeRms (Side& side, bool bypassed) noexcept
{
    if (bypassed)
        return meterFloorDb;

    std::array<float, 2> values {};
    for (size_t ch = 0; ch < 2; ++ch)
    {
        values[ch] = side.rmsHeld[ch].exchange (noNewRms, std::memory_order_acquire);
        if (values[ch] > noNewRms)
            side.rmsLast[ch].store (values[ch], std::memory_order_relaxed);
        else
            values[ch] = side.rmsLast[ch].load (std::memory_order_relaxed);
    }
    return side.mono.load (std::memory_order_relaxed) ? values[0] : (values[0] + values[1]) / 2.0f;
}
} // namespace t318
