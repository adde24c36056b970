#pragma once

#include "engine/CellPolynomial.h"
#include "engine/dsp/Biquad.h"
#include "engine/dsp/Conversions.h"
#include "engine/dsp/LinearRamp.h"
#include "engine/dsp/VectorMath.h"

#include <algorithm>
#include <array>

namespace t318
{
/** The audio side of the core: drive into the diode-bridge cell with its level-dependent polynomial, the
    Drive/Stock colour and its five ramped values, the output-stage nonlinearity, the fixed tone of the
    circuit (21.5 Hz high-pass, 16 Hz bump, 15 kHz shelf, 240 Hz bump) and the band limit of 2×
    oversampling. Both channels run side by side in the lanes of a pair. */
class CellStage
{
public:
    /** The colour values of Drive and Stock; construction values are those of the Stock default. */
    struct ColourValues
    {
        double a, b, h, d, e;
    };

    static constexpr int polynomialSpan = 64;

    // Fixed tone of the circuit.
    static constexpr double inputHighPassHz = 21.5;
    static constexpr double bump16Hz = 16.0, bump16Q = 0.7, bump16A = 1.372460961007562; // +5.5 dB
    static constexpr double shelf15kHz = 15000.0, shelf15kA = 1.0292005271944282;        // +0.5 dB
    static constexpr double bump240Hz = 240.0, bump240Q = 1.0, bump240BaseDb = 0.4;
    static constexpr double bump240BaseA = 1.023292992280754; // +0.4 dB
    static constexpr double bump240StepDb = 0.001;            // the bump follows h when it moved further than this
    static constexpr double bandLimitHz = 22037.0;
    static constexpr double peakDecaySeconds = 0.2;
    static constexpr double colourRampSeconds = 0.019;
    static constexpr double peakFloor = 1e-6; // the normalisers never divide by less

    // Drive-mode extremes: h is constant, b and d at 100 % Drive.
    static constexpr double driveH = 0.3;
    static constexpr double defaultDriveB = 1.6788040181225603; // +4.5 dB
    static constexpr double defaultDriveD = 0.7674119899639935; // −2.3 dB

    CellStage() noexcept;

    /** Coefficients at the core rate, Stock values without ramps, every state cleared. */
    void prepare (double coreRate) noexcept;

    /** New core rate after an oversampling change: coefficients and ramp lengths; states run on. The band
        limit's states are cleared when it is switched in or out. */
    void setRate (double coreRate, bool bandLimitChanged) noexcept;

    /** Drive amount 0..1: the Drive-mode values of a, b, d and e; ramps there while Drive is on. */
    void setDriveAmount (double amount) noexcept;

    /** Drive or Stock: the first call after prepare jumps, later ones ramp. */
    void setDrive (bool on) noexcept;
    bool isDriveOn() const noexcept { return driveOn; }

    ColourValues getColourValues() const noexcept;

    void reset() noexcept;
    bool isFinite() const noexcept;

    /** The cell's and output stage's polynomials of one span of input levels (dB), computed ahead. */
    using Polynomials = std::array<std::array<CellPolynomial, polynomialSpan>, 2>;

    struct Run;

    /** Block start: the 240 Hz bump follows h; the ramps, filters and followers go into locals. */
    template <bool stereo>
    T318_ALWAYS_INLINE Run begin() noexcept;

    /** Block end, after numSamples: states back, h advanced once per block. */
    template <bool stereo>
    T318_ALWAYS_INLINE void end (const Run& run, int numSamples) noexcept;

private:
    struct ChannelState
    {
        dsp::BiquadState inputHighPass, bump16, shelf15k, bump240, bandLimit;
        double peakIn = 0.0, peakFiltered = 0.0, peakCell = 0.0;
    };

    struct Coefficients
    {
        dsp::BiquadCoefficients inputHighPass, bump16, shelf15k, bump240, bandLimit;
        double peakDecay = 0.0;
    };

    void setRampLengths() noexcept;

    double rate = 44100.0;
    dsp::LinearRamp colourA { 0.0 }, colourB { 1.0 }, colourH { 0.0 }, colourD { 1.0 }, colourE { 0.0 };
    double driveModeA = 0.0, driveModeB = 1.0, driveModeD = 1.0, driveModeE = 0.0; // set from the default amount
    bool driveOn = false, firstColourSet = true, forceBumpUpdate = false;
    double bumpH = 0.0;
    Coefficients coeffs;
    std::array<ChannelState, 2> channels;
    // Each span's polynomials: members, so that no block constructs them anew.
    Polynomials cells {}, outputStages {};
    /** 1 / k0 of each span's polynomials, the two channels interleaved: taken four samples at a time in
        wide vectors, so that the per-sample loop, bound by its divisions, multiplies instead. */
    using Reciprocals = std::array<double, 2 * polynomialSpan>;
    alignas (64) Reciprocals cellReciprocals {}, outputStageReciprocals {};
};

struct CellStage::Run
{
    using Pair = dsp::simd::Pair;
    using LaneBiquad = dsp::BiquadStateOf<Pair>;

    Coefficients cf;
    dsp::LinearRamp rampA, rampB, rampD, rampE;
    LaneBiquad inputHighPass, bump16, shelf15k, bump240, bandLimit;
    Pair peakIn, peakFiltered, peakCell;
    Polynomials& cells;
    Polynomials& outputStages;
    Reciprocals& cellReciprocals;
    Reciprocals& outputStageReciprocals;
    double a = 0.0, makeUp = 1.0; // this sample's output-stage blend and make-up gain

    /** The polynomials for span levels (dB) of both channels (the same levels when sameLevels); the output
        stage's only when in use. */
    template <bool stereo>
    T318_ALWAYS_INLINE void computePolynomials (const double (&levelsDb)[2][polynomialSpan], int spanLength, bool sameLevels,
                                                bool outputStageInUse) noexcept
    {
        constexpr int numCh = stereo ? 2 : 1;
        for (int c = 0; c < (sameLevels ? 1 : numCh); ++c)
            CellPolynomial::forLevels (levelsDb[c], cells[(size_t) c].data(), outputStageInUse ? outputStages[(size_t) c].data() : nullptr,
                                       (size_t) spanLength);
        if (sameLevels) // dual-mono material: same values, half the work
        {
            std::copy_n (cells[0].begin(), spanLength, cells[1].begin());
            if (outputStageInUse)
                std::copy_n (outputStages[0].begin(), spanLength, outputStages[1].begin());
        }
        reciprocalsOfK0<stereo> (cells, cellReciprocals, spanLength);
        if (outputStageInUse)
            reciprocalsOfK0<stereo> (outputStages, outputStageReciprocals, spanLength);
    }

    /** Four samples' 1 / k0 per vector; the span's length is a multiple of four, so the last vector reads
        polynomials inside the span's arrays (those past spanLength are never used). */
    template <bool stereo>
    T318_ALWAYS_INLINE static void reciprocalsOfK0 (const Polynomials& from, Reciprocals& to, int spanLength) noexcept
    {
        static_assert (polynomialSpan % 4 == 0);
        constexpr size_t second = stereo ? 1 : 0;
        for (size_t i = 0; i < (size_t) spanLength; i += 4)
        {
            const auto& a = from[0];
            const auto& b = from[second];
            const dsp::simd::Octet k0 { a[i].k0, b[i].k0, a[i + 1].k0, b[i + 1].k0, a[i + 2].k0, b[i + 2].k0, a[i + 3].k0, b[i + 3].k0 };
            dsp::simd::store<dsp::simd::Octet> (to.data() + 2 * i, 1.0 / k0);
        }
    }

    /** The driven input u through the fixed input filters and the cell at span index i, with the
        reductions g (dB): the cell's output q. */
    template <bool stereo>
    T318_ALWAYS_INLINE Pair cell (Pair u, int i, const double reduction[2]) noexcept
    {
        namespace simd = dsp::simd;
        constexpr int second = stereo ? 1 : 0;
        const double decay = cf.peakDecay;
        peakIn = simd::max (peakIn * decay, simd::abs (u));
        const Pair y = bump16.process (cf.bump16, inputHighPass.process (cf.inputHighPass, u));
        peakFiltered = simd::max (peakFiltered * decay, simd::abs (y));

        const CellPolynomial& cell0 = cells[0][(size_t) i];
        const CellPolynomial& cell1 = cells[second][(size_t) i];
        const Pair cellGains = reduction[0] == 0.0 && reduction[1] == 0.0
                                   ? simd::splat<Pair> (1.0)
                                   : simd::exp (Pair { reduction[0], reduction[1] } * dsp::dbToLogGain);
        const double w = std::min (cell0.fade, cell1.fade);

        const double e = rampE.next(), b = rampB.next();
        a = rampA.next();
        const double d = rampD.next();
        const double ew = e * w, driveIntoCell = (b - 1.0) * w + 1.0;
        makeUp = (d - 1.0) * w + 1.0;

        const Pair k0 { cell0.k0, cell1.k0 };
        const Pair inverseK0 = simd::load<Pair> (cellReciprocals.data() + 2 * i);
        const Pair p = simd::max (simd::splat<Pair> (peakFloor), ((1.0 - ew) * peakFiltered + ew * peakIn) * inverseK0);
        const Pair v = simd::limit (-k0, k0, y * driveIntoCell / p);
        return p * CellPolynomial::shapeLanes (cell0, cell1, v) * cellGains;
    }

    /** The output stage (in Stock in proportion to the reduction, fully at 20 dB; in Drive at least by
        a) and the output tone filters: the stage's output before make-up, hiss and output gain. */
    template <bool stereo>
    T318_ALWAYS_INLINE Pair colour (Pair q, int i, const double reduction[2], bool outputStageAlways) noexcept
    {
        namespace simd = dsp::simd;
        constexpr int second = stereo ? 1 : 0;
        peakCell = simd::max (peakCell * cf.peakDecay, simd::abs (q));

        const bool colours[2] { outputStageAlways || reduction[0] < colourOnsetDb, outputStageAlways || reduction[1] < colourOnsetDb };
        if (colours[0] || colours[1])
        {
            const CellPolynomial& stage0 = outputStages[0][(size_t) i];
            const CellPolynomial& stage1 = outputStages[second][(size_t) i];
            const Pair zero {}, one = simd::splat<Pair> (1.0);
            Pair r = simd::limit (zero, one, Pair { reduction[0], reduction[1] } * (-1.0 / fullColourReductionDb));
            r = simd::select<Pair> (r < peakFloor, zero, r);
            const Pair blend = simd::max (simd::splat<Pair> (a), r);
            const Pair stageK0 { stage0.k0, stage1.k0 };
            const Pair p2 = simd::max (peakCell * simd::load<Pair> (outputStageReciprocals.data() + 2 * i), simd::splat<Pair> (peakFloor));
            const Pair sn = simd::limit (-stageK0, stageK0, q / p2);
            const Pair coloured = (1.0 - blend) * q + blend * p2 * CellPolynomial::shapeLanes (stage0, stage1, sn);
            q = Pair { colours[0] ? coloured[0] : q[0], colours[1] ? coloured[1] : q[1] };
        }
        return bump240.process (cf.bump240, shelf15k.process (cf.shelf15k, q));
    }

    /** Make-up, hiss and output gain, then the band limit when it is on. */
    T318_ALWAYS_INLINE Pair finish (Pair z, Pair noise, double outputGain, bool bandLimitOn) noexcept
    {
        const Pair out = (makeUp * z + noise) * outputGain;
        return bandLimitOn ? bandLimit.process (cf.bandLimit, out) : out;
    }

    static constexpr double fullColourReductionDb = 20.0;
    static constexpr double colourOnsetDb = -0.1; // in Stock, less reduction than this skips the output stage
};

template <bool stereo>
T318_ALWAYS_INLINE CellStage::Run CellStage::begin() noexcept
{
    const double hNow = colourH.getCurrent();
    if (forceBumpUpdate || std::abs (hNow - bumpH) > bump240StepDb)
    {
        coeffs.bump240 = dsp::BiquadCoefficients::peaking (bump240Hz, bump240Q, dsp::dbToShelfAmplitude (hNow + bump240BaseDb), rate);
        bumpH = hNow;
        forceBumpUpdate = false;
    }

    using Pair = dsp::simd::Pair;
    const auto& left = channels[0];
    const auto& right = channels[stereo ? 1 : 0];
    return Run { coeffs,
                 colourA,
                 colourB,
                 colourD,
                 colourE,
                 dsp::lanesOf<Pair> (left.inputHighPass, right.inputHighPass),
                 dsp::lanesOf<Pair> (left.bump16, right.bump16),
                 dsp::lanesOf<Pair> (left.shelf15k, right.shelf15k),
                 dsp::lanesOf<Pair> (left.bump240, right.bump240),
                 dsp::lanesOf<Pair> (left.bandLimit, right.bandLimit),
                 Pair { left.peakIn, right.peakIn },
                 Pair { left.peakFiltered, right.peakFiltered },
                 Pair { left.peakCell, right.peakCell },
                 cells,
                 outputStages,
                 cellReciprocals,
                 outputStageReciprocals };
}

template <bool stereo>
T318_ALWAYS_INLINE void CellStage::end (const Run& run, int numSamples) noexcept
{
    for (int lane = 0; lane < (stereo ? 2 : 1); ++lane)
    {
        auto& s = channels[(size_t) lane];
        s.inputHighPass = dsp::laneOf (run.inputHighPass, lane);
        s.bump16 = dsp::laneOf (run.bump16, lane);
        s.shelf15k = dsp::laneOf (run.shelf15k, lane);
        s.bump240 = dsp::laneOf (run.bump240, lane);
        s.bandLimit = dsp::laneOf (run.bandLimit, lane);
        s.peakIn = run.peakIn[lane];
        s.peakFiltered = run.peakFiltered[lane];
        s.peakCell = run.peakCell[lane];
    }
    colourA = run.rampA;
    colourB = run.rampB;
    colourD = run.rampD;
    colourE = run.rampE;
    colourH.advance (numSamples);
}
} // namespace t318
