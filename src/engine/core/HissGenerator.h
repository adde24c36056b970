#pragma once

#include "engine/dsp/Biquad.h"
#include "engine/dsp/VectorMath.h"

#include <array>
#include <cstdint>

namespace t318
{
/** The unit's hiss: a 64-bit xorshift generator per channel through a +10 dB low shelf at 1500 Hz, at
    Full or Half (−20 dB) level or off; and the DC blocker at the very end of the core, which removes the
    DC that the cell's even terms make. */
class HissGenerator
{
public:
    enum class Mode : int
    {
        off = 0,
        half = 1,
        full = 2
    };

    static constexpr double level = 0.00039089981331693377;                // generator peak before the shelf
    static constexpr double halfFactor = 0.1;                              // −20 dB
    static constexpr double shelfHz = 1500.0, shelfA = 1.7782794100389228; // +10 dB
    static constexpr double dcBlockHz = 5.0;                               // far below the audio band
    static constexpr std::uint64_t defaultSeed = 0x9e3779b97f4a7c15ULL;
    static constexpr std::uint64_t rightSeedMask = 0xa5a5a5a5a5a5a5a5ULL;

    HissGenerator() noexcept;

    /** The shelf at the base rate (it runs at the core rate, so oversampling moves its corner up by the
        factor, as in the modelled unit's processing), the DC blocker at the core rate; states cleared;
        the generators seeded anew from the system's random source. */
    void prepare (double baseRate, double coreRate) noexcept;

    /** New core rate after an oversampling change: the DC blocker only. */
    void setRate (double coreRate) noexcept;

    void setMode (Mode newMode) noexcept { mode = newMode; }
    Mode getMode() const noexcept { return mode; }

    void seed (std::uint64_t value) noexcept;
    void reset() noexcept;
    bool isFinite() const noexcept;

    struct Run
    {
        using Pair = dsp::simd::Pair;
        using LaneBiquad = dsp::BiquadStateOf<Pair>;

        dsp::BiquadCoefficients shelf, dcBlocker;
        LaneBiquad shelfState, dcState;
        std::uint64_t state[2];
        double scale;
        bool on;

        /** One sample of hiss per channel (zero and no step of the generator when off). */
        template <bool stereo>
        T318_ALWAYS_INLINE Pair next() noexcept
        {
            if (! on)
                return Pair {};
            double raw[2];
            for (int c = 0; c < (stereo ? 2 : 1); ++c)
            {
                auto& s = state[c];
                s ^= s << 13;
                s ^= s >> 7;
                s ^= s << 17;
                raw[c] = (double) static_cast<std::int64_t> (s) * scale;
            }
            if constexpr (! stereo)
                raw[1] = raw[0];
            return shelfState.process (shelf, Pair { raw[0], raw[1] });
        }

        T318_ALWAYS_INLINE Pair blockDc (Pair x) noexcept { return dcState.process (dcBlocker, x); }
    };

    template <bool stereo>
    Run begin() const noexcept
    {
        using Pair = dsp::simd::Pair;
        constexpr double twoToMinus63 = 1.0842021724855044e-19; // a signed 64-bit value to −1..1
        const double modeFactor = mode == Mode::full ? 1.0 : (mode == Mode::half ? halfFactor : 0.0);
        const int second = stereo ? 1 : 0;
        return { shelf,
                 dcBlocker,
                 dsp::lanesOf<Pair> (shelfStates[0], shelfStates[(size_t) second]),
                 dsp::lanesOf<Pair> (dcStates[0], dcStates[(size_t) second]),
                 { generators[0], generators[1] },
                 twoToMinus63 * (level * modeFactor),
                 mode != Mode::off };
    }

    template <bool stereo>
    void end (const Run& run) noexcept
    {
        for (int lane = 0; lane < (stereo ? 2 : 1); ++lane)
        {
            shelfStates[(size_t) lane] = dsp::laneOf (run.shelfState, lane);
            dcStates[(size_t) lane] = dsp::laneOf (run.dcState, lane);
            generators[(size_t) lane] = run.state[lane];
        }
    }

private:
    Mode mode = Mode::off;
    dsp::BiquadCoefficients shelf, dcBlocker;
    std::array<dsp::BiquadState, 2> shelfStates {}, dcStates {};
    std::array<std::uint64_t, 2> generators { defaultSeed, defaultSeed };
};
} // namespace t318
