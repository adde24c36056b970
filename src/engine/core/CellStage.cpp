/*
 * Keeps the cell's settings and state between blocks; the header's begin copies them into a Run
 * for the per-sample work and end writes them back. A rate change rebuilds filters and ramp
 * lengths, while the Drive setters store values and move the colour ramps. The Drive-mode values
 * are updated in Stock too, so switching Drive on picks up the latest amount.
 */
#include "engine/core/CellStage.h"

#include "engine/EngineParameters.h"
#include "engine/dsp/Conversions.h"

#include <cmath>

namespace t318
{
namespace
{
void retarget (dsp::LinearRamp& ramp, double target) noexcept
{
    // An unchanged target is skipped, so repeating the same Drive amount leaves a running ramp
    // alone.
    if (ramp.getTarget() != target)
        ramp.setTarget (target);
}
} // namespace

CellStage::CellStage() noexcept
{
    setRate (rate, false);
    // driveOn is still false here, so this fills the stored Drive-mode values and the ramps keep
    // their Stock start.
    setDriveAmount (defaultValueOf (Param::driveAmount) / 100.0);
}

void CellStage::prepare (double coreRate) noexcept
{
    setRate (coreRate, false);
    colourA.jumpTo (0.0);
    colourB.jumpTo (1.0);
    colourH.jumpTo (0.0);
    colourD.jumpTo (1.0);
    colourE.jumpTo (0.0);
    driveModeB = defaultDriveB;
    driveModeD = defaultDriveD;
    firstColourSet = true;
    forceBumpUpdate = false;
    reset();
}

void CellStage::setRate (double coreRate, bool bandLimitChanged) noexcept
{
    rate = coreRate;
    // The band limit is bypassed while off, so its old history must not return when it is switched
    // in.
    if (bandLimitChanged)
        for (auto& ch : channels)
            ch.bandLimit.reset();

    coeffs.peakDecay = dsp::timeConstantPole (peakDecaySeconds, rate);
    coeffs.inputHighPass = dsp::BiquadCoefficients::firstOrderHighPass (inputHighPassHz, rate);
    coeffs.bump16 = dsp::BiquadCoefficients::peaking (bump16Hz, bump16Q, bump16A, rate);
    // A corner at or above Nyquist has nothing in band to shape, and the bilinear forms turn unstable there
    // (core rates below 30 kHz for the shelf, below 44074 Hz for the band limit): those run as pass-throughs.
    coeffs.shelf15k = shelf15kHz < 0.5 * rate
                          ? dsp::BiquadCoefficients::highShelf (shelf15kHz, shelf15kA, dsp::BiquadCoefficients::butterworthQ, rate)
                          : dsp::BiquadCoefficients::passThrough();
    // Set up at h = 0; the block start moves it to the current h.
    coeffs.bump240 = dsp::BiquadCoefficients::peaking (bump240Hz, bump240Q, bump240BaseA, rate);
    // Records the h these coefficients stand for. With the ramp at 0.3, begin sees the difference
    // and rebuilds the bump at 0.7 dB.
    bumpH = 0.0;
    coeffs.bandLimit = bandLimitHz < 0.5 * rate ? dsp::BiquadCoefficients::firstOrderLowPass (bandLimitHz, rate)
                                                : dsp::BiquadCoefficients::passThrough();
    setRampLengths();
}

void CellStage::setRampLengths() noexcept
{
    // Rounded down: 0.019 s at 44100 Hz is 837.9, giving 837 samples.
    const int length = (int) std::floor (colourRampSeconds * rate);
    for (auto* ramp : { &colourA, &colourB, &colourH, &colourD, &colourE })
    {
        ramp->setLength (length);
        ramp->restart();
    }
}

void CellStage::setDriveAmount (double amount) noexcept
{
    const double p = std::clamp (amount, 0.0, 1.0);
    const double a = std::pow ((float) p, 1.3f); // single precision, as measured
    // At p = 0 the four values are 0.03, +0.5 dB, -0.15 dB and 0.05; at p = 1 they are 0.28, +4.5
    // dB, -2.3 dB and 1.
    driveModeA = std::clamp (p * p * 0.25 + 0.03, 0.0, 0.7);
    driveModeB = dsp::dbToGain (std::clamp (4.0 * a + 0.5, 0.0, 6.0));
    driveModeD = dsp::dbToGain (std::clamp (-2.15 * a - 0.15, -12.0, 12.0));
    driveModeE = std::clamp (0.95 * a + 0.05, 0.0, 1.0);
    if (driveOn)
    {
        // h is absent because its Drive value does not depend on the amount.
        retarget (colourA, driveModeA);
        retarget (colourB, driveModeB);
        retarget (colourD, driveModeD);
        retarget (colourE, driveModeE);
    }
}

void CellStage::setDrive (bool on) noexcept
{
    driveOn = on;
    const double targets[5] { driveOn ? driveModeA : 0.0, driveOn ? driveModeB : 1.0, driveOn ? driveH : 0.0, driveOn ? driveModeD : 1.0,
                              driveOn ? driveModeE : 0.0 };
    // Must keep the order of targets, since the loop pairs the two arrays by index.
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
        // Makes the next begin recompute the 240 Hz bump even if h lies within its 0.001 dB step.
        forceBumpUpdate = true;
    }
}

CellStage::ColourValues CellStage::getColourValues() const noexcept
{
    return { colourA.getCurrent(), colourB.getCurrent(), colourH.getCurrent(), colourD.getCurrent(), colourE.getCurrent() };
}

// Clears filter histories and peak followers; ramps, coefficients and Drive settings stay as they
// are.
void CellStage::reset() noexcept
{
    for (auto& ch : channels)
        ch = ChannelState {};
}

bool CellStage::isFinite() const noexcept
{
    // A NaN or infinity in any state survives the additions (opposite infinities give NaN), so one
    // test covers both channels.
    double sum = 0.0;
    for (const auto& ch : channels)
    {
        sum += ch.peakIn + ch.peakFiltered + ch.peakCell;
        for (const auto* s : { &ch.inputHighPass, &ch.bump16, &ch.shelf15k, &ch.bump240, &ch.bandLimit })
            sum += s->s1 + s->s2;
    }
    return std::isfinite (sum);
}
} // namespace t318
