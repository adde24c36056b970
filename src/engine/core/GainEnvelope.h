#pragma once

#include "engine/EngineParameters.h"
#include "engine/dsp/VectorMath.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace t318
{
/** The core's two-speed gain envelope, in dB per channel: a fast envelope with the program-dependent
    attack and the recovery time, a memory envelope with the six-step memory times, and the release
    window that lets held memory go at once after a threshold or output change. The gain is the deeper
    of the two envelopes. */
class GainEnvelope
{
public:
    static constexpr double memorySeconds[6] { 0.075, 0.15, 0.35, 0.75, 2.0, 6.0 };
    static constexpr double memoryIndex4AttackSeconds = 0.67;
    static constexpr double maxMemoryAttackSeconds = 2.0;
    static constexpr double minRecoverySeconds = 0.001;
    static constexpr double defaultRecoverySeconds = defaultValueOf (Param::release) / 1000.0; /**< the Release parameter's default */
    static constexpr double releaseWindowSeconds = 0.08;
    // Program-dependent attack: 0.3 ms + 2.7 ms · e^(target/10 dB), so 3 ms with no reduction, 1.29 ms at −10 dB.
    static constexpr double attackFloorSeconds = 0.0003;
    static constexpr double attackRangeSeconds = 0.0027;
    static constexpr double attackDbPerEFold = 10.0;
    /** The gain (dB) below which a channel counts as reducing. */
    static constexpr double reducingDb = -0.1;

    /** Coefficients at the core rate; clears envelopes and window. */
    void prepare (double coreRate) noexcept;

    /** New core rate after an oversampling change: coefficients only, the envelopes run on. */
    void setRate (double coreRate) noexcept;

    void setMemory (int index) noexcept;
    void setRecovery (double ms) noexcept;

    /** After a threshold or output change: for 80 ms the memory cannot hold more than the target. */
    void openReleaseWindow() noexcept { windowRemaining = releaseWindowLength; }

    void reset() noexcept;
    bool isFinite() const noexcept;

    double getFastDb (int channel) const noexcept { return fast[(size_t) channel]; }
    double getMemoryDb (int channel) const noexcept { return memory[(size_t) channel]; }

    /** The envelopes of one block, in locals the kernel keeps in registers. */
    struct Run
    {
        double fast[2], memory[2];
        double recovery, memoryAttack, memoryRelease, rate;
        int window;
        double deepest[2] { 0.0, 0.0 }; /**< the gain of largest magnitude in the block so far, dB */

        bool reducing (int c) const noexcept { return std::min (fast[c], memory[c]) < reducingDb; }

        /** One sample: targets t (dB) in, gains g (dB) out (a mono run gives channel 0's gain twice). */
        template <bool stereo>
        T318_ALWAYS_INLINE void step (const double t[2], double g[2]) noexcept
        {
            using dsp::simd::Pair;
            namespace simd = dsp::simd;
            constexpr int numCh = stereo ? 2 : 1;

            if (window > 0)
            {
                --window;
                for (int c = 0; c < numCh; ++c)
                    memory[c] = std::max (t[c], memory[c]);
            }

            const bool attacking[2] { t[0] < fast[0], stereo && t[1] < fast[1] };
            Pair attackK {};
            if (attacking[0] || attacking[1])
            {
                const Pair target { std::min (t[0], 0.0), std::min (t[stereo ? 1 : 0], 0.0) };
                const Pair tau = attackFloorSeconds + attackRangeSeconds * simd::exp (target * (1.0 / attackDbPerEFold));
                attackK = 1.0 - simd::exp (-1.0 / (tau * rate));
            }
            for (int c = 0; c < numCh; ++c)
            {
                const double kFast = attacking[c] ? attackK[c] : recovery;
                fast[c] = kFast * t[c] + (1.0 - kFast) * fast[c];

                const double kMemory = memory[c] > t[c] ? memoryAttack : memoryRelease;
                memory[c] = kMemory * t[c] + (1.0 - kMemory) * memory[c];

                g[c] = std::min (fast[c], memory[c]);
                if (std::abs (g[c]) > std::abs (deepest[c]))
                    deepest[c] = g[c];
            }
            if constexpr (! stereo)
                g[1] = g[0];
        }
    };

    Run begin() const noexcept
    {
        return { { fast[0], fast[1] }, { memory[0], memory[1] }, recovery, memoryAttack, memoryRelease, rate, windowRemaining };
    }

    void end (const Run& run) noexcept
    {
        fast = { run.fast[0], run.fast[1] };
        memory = { run.memory[0], run.memory[1] };
        windowRemaining = run.window;
    }

private:
    void updateMemoryCoefficients() noexcept;
    void updateRecoveryCoefficient() noexcept;

    double rate = 44100.0;
    double memoryTimeSeconds = memorySeconds[0], memoryAttackTimeSeconds = memorySeconds[0], recoverySeconds = defaultRecoverySeconds;
    double recovery = 0.0, memoryAttack = 0.0, memoryRelease = 0.0;
    int releaseWindowLength = 0, windowRemaining = 0;
    std::array<double, 2> fast {}, memory {};
};
} // namespace t318
