/*
 * Turns polled levels into needle, arc and number states and repaints what differs. Each poll
 * reads the source, clamps the levels, updates the peak holds and then lets computeDisplay() step
 * the needle smoothers and build a Display. paint() draws only from that stored Display, so it
 * never advances the ballistics.
 */
#include "editor/meters/IOMeter.h"

#include "editor/meters/MeterScale.h"

namespace t318
{
namespace
{
// The meter's place in the double-size art, which the number boxes are given against.
constexpr float designX = 501.0f, designY = 323.0f, designW = 240.0f, designH = 152.0f;
constexpr float numberY = 445.0f, numberW = 65.0f, numberH = 30.0f;
// At a width of 240 the input box spans -11 to 54 and the output box 181 to 246, so numberBox()
// trims both.
constexpr float inputNumberX = 490.0f, outputNumberX = 682.0f;
constexpr int needleFrames = 149, arcFrames = 111;

juce::String numberText (float v) { return juce::String (v, 2); }
} // namespace

IOMeter::IOMeter (LevelSource levelSource, std::function<float()> trimIn, Images meterImages)
    : levels (std::move (levelSource)),
      trimInDb (std::move (trimIn)),
      blackNeedle (std::move (meterImages.blackNeedle)),
      redNeedle (std::move (meterImages.redNeedle)),
      vuArc (std::move (meterImages.vuArc)),
      peakArc (std::move (meterImages.peakArc))
{
    setInterceptsMouseClicks (false, false); // the panel takes the click that switches faces
    setPaintingIsUnclipped (false);
    // Fills the display before the first paint. The shown values start as NaN, which equals
    // nothing, so both numbers are formatted here.
    display = computeDisplay();
    startTimer (pollTimer, pollPeriodMs);
}

IOMeter::~IOMeter()
{
    stopTimer (pollTimer);
    stopTimer (inputHoldTimer);
    stopTimer (outputHoldTimer);
}

float IOMeter::vuPos (float vu) noexcept { return meters::vuPos (vu); }
float IOMeter::peakPos (float dbfs) noexcept { return meters::peakPos (dbfs); }

void IOMeter::setMode (int newMode)
{
    // Any value other than 2 selects the VU face.
    mode = newMode == peakFace ? peakFace : vuFace;
    inputHold.jumpTo (numberFloorDb);
    outputHold.jumpTo (numberFloorDb);
    display.inputNumber = display.outputNumber = numberText (numberFloorDb);
    display.inputRed = display.outputRed = false;
    // Kept in step with the texts set above, since computeDisplay() reuses a text whenever its
    // hold equals the shown value.
    shownInput = shownOutput = numberFloorDb;
    repaint();
}

void IOMeter::setVuSpeed (int speed)
{
    // Speed -100 gives d = 0 and times 0.9 and 1.1; speed 0 gives 0.4 and the default 0.5 and 0.7;
    // speed 100 gives 0.8 and 0.1 and 0.3.
    const double d = 0.8 * (juce::jlimit (-100, 100, speed) + 100) / 200.0;
    attackTime = (float) (1.0 - (0.1 + d));
    releaseTime = (float) (1.4 - (0.3 + d));
    inputSmoother.setTimes (attackTime, releaseTime);
    outputSmoother.setTimes (attackTime, releaseTime);
}

void IOMeter::timerCallback (int timerId)
{
    if (timerId == pollTimer)
    {
        poll();
        return;
    }
    // JUCE timers repeat, so stopping it makes the hold a single shot. The flag then lets
    // updateHold() lower the number on later polls.
    stopTimer (timerId);
    (timerId == inputHoldTimer ? inputReleased : outputReleased) = true;
}

void IOMeter::poll()
{
    const auto now = levels != nullptr ? levels() : Levels { -100.0f, -100.0f, -100.0f, -100.0f };
    const bool peak = mode == peakFace;
    // The VU face reads RMS raised by 3 dB: -21 becomes -18, which position() maps to 0 VU.
    // Without a source, -100 is clamped to -60.
    inputLevel = juce::jlimit (-60.0f, 12.0f, peak ? now.inputPeakDb : now.inputRmsDb + 3.0f);
    outputLevel = juce::jlimit (-60.0f, 12.0f, peak ? now.outputPeakDb : now.outputRmsDb + 3.0f);
    // Both holds must be updated before computeDisplay(), which takes the numbers and their colour
    // from them.
    updateHold (inputHold, inputReleased, inputLevel, inputHoldTimer, inputHoldMs);
    updateHold (outputHold, outputReleased, outputLevel, outputHoldTimer, outputHoldMs);

    const auto next = computeDisplay();
    if (! (next == display))
    {
        repaintChanges (display, next);
        display = next;
    }
}

void IOMeter::repaintChanges (const Display& before, const Display& after)
{
    // Both frames belong to the current face's arc, because setMode() repaints the whole meter
    // itself when the face changes.
    repaint (arc().changedArea (before.arc, after.arc));
    repaint (redNeedle.changedArea (before.redNeedle, after.redNeedle));
    repaint (blackNeedle.changedArea (before.blackNeedle, after.blackNeedle));
    if (before.inputNumber != after.inputNumber || before.inputRed != after.inputRed)
        repaint (numberBox (inputNumberX));
    if (before.outputNumber != after.outputNumber || before.outputRed != after.outputRed)
        repaint (numberBox (outputNumberX));
}

void IOMeter::updateHold (meters::HoldReadout& hold, bool& released, float level, int timerId, int holdMs)
{
    // An equal level counts as a new peak and restarts the hold time, so a steady signal keeps its
    // number. A lower level leaves the number standing until the timer has set released.
    if (level >= hold.current())
    {
        hold.retarget (level);
        hold.advance (300);
        released = false;
        startTimer (timerId, holdMs);
    }
    else if (released)
    {
        // Falls towards the present level, not the floor; once the level reaches the number again,
        // the branch above takes over.
        hold.retarget (level);
        hold.advance (20);
    }
}

float IOMeter::position (float levelDb) const noexcept { return mode == peakFace ? peakPos (levelDb) : vuPos (levelDb + 18.0f); }

IOMeter::Display IOMeter::computeDisplay()
{
    // The needles advance once per tick, the rate their coefficients are tuned for.
    const float in = inputSmoother.stepDb (inputLevel);
    const float out = outputSmoother.stepDb (outputLevel);
    // The arc follows the smoothed input, so it needs no smoother of its own. An input of -10 with
    // a trim of +4 gives -6, while +15 is capped at 0. A missing trim source counts as 0 dB.
    const float afterTrim = juce::jlimit (-60.0f, 0.0f, in + (trimInDb != nullptr ? trimInDb() : 0.0f));

    Display d;
    d.arc = meters::frameForPosition (position (afterTrim), arcFrames);
    d.redNeedle = meters::frameForPosition (position (out), needleFrames);
    d.blackNeedle = meters::frameForPosition (position (in), needleFrames);
    // A number is formatted again only when its value moved (at rest, never).
    d.inputNumber = inputHold.current() == shownInput ? display.inputNumber : numberText (inputHold.current());
    d.outputNumber = outputHold.current() == shownOutput ? display.outputNumber : numberText (outputHold.current());
    shownInput = inputHold.current();
    shownOutput = outputHold.current();
    // Judged on the held value, not the needle, so red lasts as long as the number stays at -3 or
    // above.
    d.inputRed = inputHold.current() >= redFromDb;
    d.outputRed = outputHold.current() >= redFromDb;
    return d;
}

void IOMeter::resized()
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    // Whole pixels, so that the resampled frames are copied rather than resampled again on every paint.
    blackNeedle.setArea (getLocalBounds());
    redNeedle.setArea (getLocalBounds());
    const auto arcArea = juce::Rectangle<float> (0.17f * w, 0.31f * h, 0.66f * w, 0.24f * h).toNearestInt();
    // Both arcs share one area, so switching faces needs no new layout.
    vuArc.setArea (arcArea);
    peakArc.setArea (arcArea);
}

juce::Rectangle<int> IOMeter::numberBox (float x) const
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    const juce::Rectangle<int> box ((int) ((x - designX) * w / designW), (int) ((numberY - designY) * h / designH),
                                    (int) (numberW * w / designW), (int) (numberH * h / designH));
    // The boxes reach past the meter's edges; the text is fitted into the part that can be seen.
    return box.getIntersection (getLocalBounds());
}

void IOMeter::drawNumber (juce::Graphics& g, const juce::String& text, bool red, juce::Rectangle<int> box) const
{
    // At a height of 152 the font takes 25.84, below the box's limit of 27. At 30 the box is cut
    // to 5 whole pixels and its limit of 4.5 wins over 5.1.
    g.setColour (red ? juce::Colours::red : juce::Colours::black);
    // Figures seven and a half pixels tall at the design size.
    g.setFont (juce::Font (juce::jmin (0.17f * (float) getHeight(), 0.9f * (float) box.getHeight())).withHorizontalScale (0.8f));
    g.drawFittedText (text, box, juce::Justification::centred, 1, 0.7f);
}

void IOMeter::paint (juce::Graphics& g)
{
    g.setOpacity (1.0f);
    // Drawing order is stacking order: the arc lies under both needles, black covers red where
    // they cross, and the numbers come last.
    arc().draw (g, display.arc);
    redNeedle.draw (g, display.redNeedle);
    blackNeedle.draw (g, display.blackNeedle);

    drawNumber (g, display.inputNumber, display.inputRed, numberBox (inputNumberX));
    drawNumber (g, display.outputNumber, display.outputRed, numberBox (outputNumberX));
}
} // namespace t318
