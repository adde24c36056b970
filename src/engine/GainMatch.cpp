#include "engine/GainMatch.h"

#include "engine/dsp/Conversions.h"

#include <algorithm>
#include <cmath>

namespace t318
{
void GainMatch::prepare (double sampleRate) noexcept
{
    const double fs = sampleRate > 0.0 ? sampleRate : 44100.0;
    recoveryLength = (int) std::floor (recoverySeconds * fs);
    for (size_t ch = 0; ch < 2; ++ch)
    {
        wetLevelDb[ch].setLength ((int) std::floor (LevelMetering::levelRampSeconds * fs));
        wetLevelDb[ch].jumpTo (LevelMetering::silenceDb);
        matchGain[ch].setLength ((int) std::floor (gainRampSeconds * fs));
        matchGain[ch].jumpTo (1.0);
        outputVuDb[ch] = LevelMetering::silenceDb;
        previousDryDb[ch] = dryDb[ch] = dryBlockDb[ch] = LevelMetering::silenceDb;
        recoveryRemaining[ch] = 0;
    }
}

void GainMatch::setDryLevels (const LevelMetering& meters, bool transient) noexcept
{
    for (int ch = 0; ch < 2; ++ch)
    {
        const auto i = (size_t) ch;
        previousDryDb[i] = dryDb[i];
        dryDb[i] = transient ? meters.getInputVuLevel (ch) : meters.getInputSlowLevel (ch);
        dryBlockDb[i] = meters.getInputBlockLevel (ch);
    }
}

void GainMatch::checkCommit (dsp::GainRamp& trimOut) noexcept
{
    if (! matchCommitPending.exchange (false, std::memory_order_acq_rel))
        return;
    for (auto& gain : matchGain)
        gain.jumpTo (1.0);
    trimOut.jumpTo (matchCommitGain.load (std::memory_order_acquire));
}

void GainMatch::requestCommit (double trimOutGain) noexcept
{
    matchCommitGain.store (trimOutGain, std::memory_order_release);
    matchCommitPending.store (true, std::memory_order_release);
}

void GainMatch::process (juce::AudioBuffer<double>& work, int numChannels, int numSamples, bool matchOn, bool transient) noexcept
{
    const int n = std::min (numSamples, work.getNumSamples());
    const int available = std::min (numChannels, work.getNumChannels());
    if (n <= 0 || available <= 0)
        return;
    const bool stereo = available >= 2;
    const size_t measured = stereo ? 2 : 1;

    std::array<double, 2> wetDb {};
    std::array<bool, 2> wetSilent {};
    std::array<bool, 2> drySilent { dryBlockDb[0] <= silenceHoldDb, dryBlockDb[stereo ? 1 : 0] <= silenceHoldDb };
    double blockLevels[4] { work.getRMSLevel (0, 0, n), stereo ? work.getRMSLevel (1, 0, n) : 0.0, 0.0, 0.0 };
    LevelMetering::levelsDb (blockLevels);
    for (size_t ch = 0; ch < measured; ++ch)
    {
        const double blockDb = blockLevels[ch];
        wetSilent[ch] = blockDb <= silenceHoldDb;
        // Neither side's silence moves the slow wet level: it would only have to be learnt again.
        auto& sustained = wetLevelDb[ch];
        if (! wetSilent[ch] && ! drySilent[ch] && blockDb != sustained.getTarget())
            sustained.setTarget (blockDb);
        sustained.advance (n);

        // Transient: the output's VU level with this gain taken out again.
        wetDb[ch] = transient ? -dsp::gainToDb (std::max (1.0e-6, matchGain[ch].getCurrent())) + outputVuDb[ch] : sustained.getCurrent();
    }

    // The output VU level is a block old: in Transient it is compared with the input VU level of that
    // same block, or every VU step on the input would show up as a passing offset (a burst of gain at
    // every onset after silence).
    std::array<double, 2> dry = transient ? previousDryDb : dryDb;
    if (! stereo)
    {
        wetDb[1] = wetDb[0];
        wetSilent[1] = wetSilent[0];
        dry[1] = dry[0];
    }

    for (size_t ch = 0; ch < 2; ++ch)
    {
        // Silence on either side holds the last offset instead of chasing the floor. After only one
        // side was silent, its VU level has sunk while the other's has not, so the hold lasts until
        // the levels have caught up again; after silence on both sides they recover alike.
        const bool silent = drySilent[ch] || wetSilent[ch] || dry[ch] <= silenceHoldDb || wetDb[ch] <= silenceHoldDb;
        if (! silent && recoveryRemaining[ch] <= 0)
            offsetDb[ch] = juce::jlimit (-offsetLimitDb, offsetLimitDb, dry[ch] - wetDb[ch]);

        if (drySilent[ch] != wetSilent[ch])
            recoveryRemaining[ch] = recoveryLength;
        else if (! silent)
            recoveryRemaining[ch] = std::max (0, recoveryRemaining[ch] - n);
    }

    matchWetLevelDb.store ((float) (stereo ? (wetDb[0] + wetDb[1]) / 2.0 : wetDb[0]), std::memory_order_relaxed);
    matchOffsetDb.store ((float) (stereo ? (offsetDb[0] + offsetDb[1]) / 2.0 : offsetDb[0]), std::memory_order_relaxed);

    for (size_t ch = 0; ch < measured; ++ch)
    {
        const double target = matchOn ? dsp::dbToGain (offsetDb[ch]) : 1.0;
        if (target != matchGain[ch].getTarget())
            matchGain[ch].setTarget (target);
    }

    for (size_t ch = 0; ch < measured; ++ch)
    {
        auto& gain = matchGain[ch];
        if (work.hasBeenCleared())
        {
            gain.advance (n);
            continue;
        }
        auto* data = work.getWritePointer ((int) ch);
        if (! gain.isRamping())
        {
            // A standing gain is one multiply per sample, and at exactly unity none at all.
            if (gain.getCurrent() != 1.0)
                juce::FloatVectorOperations::multiply (data, gain.getCurrent(), n);
            continue;
        }
        for (int k = 0; k < n; ++k)
            data[k] *= gain.next();
    }
}
} // namespace t318
