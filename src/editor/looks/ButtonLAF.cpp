/*
 * Draws a toggle button from filmstrip frames or as a text key, and runs the timers for its pulse
 * and its delayed release. The first paint registers the look as a listener on the button, so
 * clicks and mouse releases reach it only from then on. In momentary mode these start a timer that
 * switches the toggle state back off. The pulse timer advances a phase, which the next paint turns
 * into the opacity of the on frame. The button is held by a weak pointer, so it may be deleted
 * before the look.
 */
#include "editor/looks/ButtonLAF.h"

namespace t318::LAFs
{
namespace
{
// 2 pi * 30 / 2000, so it has to change together with pulsePeriodMs.
constexpr float pulsePhaseStep = 0.09424778f; // one pulse per 2 s at 30 ms ticks
constexpr float twoPi = 6.2831855f;
} // namespace

ButtonLAF::ButtonLAF (int typeToUse, int modeToUse, StripProvider stripProvider)
    : type (typeToUse),
      mode (modeToUse),
      strips (std::move (stripProvider))
{
    loadFrames();
}

ButtonLAF::~ButtonLAF()
{
    // Null if the button was never painted or is already gone; otherwise the button must not keep
    // pointers to this look. Its look is reset only if it is still this one, so a replacement set
    // meanwhile survives.
    if (auto* b = button.getComponent())
    {
        b->removeMouseListener (this);
        b->removeListener (this);
        if (&b->getLookAndFeel() == this)
            b->setLookAndFeel (nullptr);
    }
}

void ButtonLAF::loadFrames()
{
    film = {};
    if (type != 0 && type != textButtonType && strips)
        film = strips (type);

    // A copy strip with fewer than four frames stays on frames 0 and 1, even with the second pair
    // selected.
    const bool alternate = secondPair && type == copyButtonType && film.getNumFrames() >= 4;
    offFrame = alternate ? 2 : 0;
    onFrame = alternate ? 3 : 1;
}

void ButtonLAF::selectPair (bool second)
{
    if (type != copyButtonType)
        return;
    secondPair = second;
    loadFrames();
    if (auto* b = button.getComponent())
        b->repaint();
}

void ButtonLAF::setPulsing (bool shouldPulse)
{
    pulsing = shouldPulse;
    // Stopping leaves pulsePhase where it is, so the next pulse carries on from there.
    if (pulsing)
        startTimer (pulseTimer, pulsePeriodMs);
    else
        stopTimer (pulseTimer);

    // Needed when the pulse stops too: no further tick would replace the half-faded frame last
    // painted.
    if (auto* b = button.getComponent())
        b->repaint();
}

// The sine gives 0.2 to 1.2 and the clamp cuts it at 1. The on frame therefore rests at full
// strength while the sine is above 0.6, and never fades below 0.2; phase 0 gives 0.7.
float ButtonLAF::getPulseOpacity() const noexcept { return juce::jlimit (0.0f, 1.0f, 0.5f * std::sin (pulsePhase) + 0.7f); }

// Clears firstPaint so that repeated paints don't register again. A second button painted with the
// same look would be drawn but not listened to.
void ButtonLAF::attachTo (juce::Button& b)
{
    button = &b;
    b.addMouseListener (this, true);
    b.addListener (this);
    firstPaint = false;
}

void ButtonLAF::drawToggleButton (juce::Graphics& g, juce::ToggleButton& b, bool, bool)
{
    if (firstPaint)
        attachTo (b);

    if (type == textButtonType)
        drawText (g, b);

    // Types 0 and 33 load no strip and end here, the text key already drawn.
    if (! film.isValid())
        return;

    const auto area = b.getLocalBounds().toFloat();
    if (! b.getToggleState())
    {
        scaledFrames.draw (g, film, offFrame, area);
        return;
    }

    if (pulsing)
    {
        // The off frame lies beneath at full strength, so the fading on frame blends towards it
        // and not towards the panel behind.
        scaledFrames.draw (g, film, offFrame, area);
        g.setOpacity (getPulseOpacity());
        scaledFrames.draw (g, film, onFrame, area);
        g.setOpacity (1.0f);
        return;
    }

    scaledFrames.draw (g, film, onFrame, area);
}

namespace
{
const juce::String tick { juce::CharPointer_UTF8 ("\xe2\x9c\x94") }, cross { juce::CharPointer_UTF8 ("\xe2\x9c\x98") };

/** ✔ and ✘ as strokes: the panel's typeface has no dingbats, and a missing glyph draws as a box. */
bool drawMark (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area)
{
    if (text != tick && text != cross)
        return false;
    // The mark is sized by the shorter side: a 40 x 20 button gives an area of 38 x 20, a box of
    // 12.4 and a stroke about 2 wide.
    const auto side = 0.62f * juce::jmin (area.getWidth(), area.getHeight());
    const auto box = area.withSizeKeepingCentre (side, side);
    auto at = [box] (float fx, float fy) {
        return juce::Point<float> (box.getX() + fx * box.getWidth(), box.getY() + fy * box.getHeight());
    };
    juce::Path mark;
    if (text == tick)
    {
        mark.startNewSubPath (at (0.08f, 0.55f));
        mark.lineTo (at (0.38f, 0.86f));
        mark.lineTo (at (0.94f, 0.14f));
    }
    else
    {
        mark.startNewSubPath (at (0.16f, 0.16f));
        mark.lineTo (at (0.84f, 0.84f));
        mark.startNewSubPath (at (0.84f, 0.16f));
        mark.lineTo (at (0.16f, 0.84f));
    }
    g.strokePath (mark, juce::PathStrokeType (0.16f * side, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    return true;
}
} // namespace

void ButtonLAF::drawText (juce::Graphics& g, juce::Button& b) const
{
    const auto w = (float) b.getWidth();
    const auto h = (float) b.getHeight();
    const auto body = b.getLocalBounds().toFloat();
    const auto corner = 0.3f * h;
    const auto inner = body.reduced (1.0f);
    // The inset of 1 is taken off the radius as well, which keeps both outlines parallel: a height
    // of 20 gives 6 outside and 5 inside.
    const auto innerCorner = juce::jmax (0.0f, corner - 1.0f);

    g.setColour (juce::Colour (0xffd3d3d3).withAlpha ((juce::uint8) 0xe6));
    g.fillRoundedRectangle (body, corner);

    // A key cap lit from above like the panel: sheen on the upper half, shade towards the foot, a white lip
    // under the top edge, a dark line over the bottom one and a dark rim that parts neighbouring keys.
    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.42f), 0.0f, 0.0f, juce::Colours::white.withAlpha (0.0f),
                                             0.0f, 0.52f * h, false));
    g.fillRoundedRectangle (inner, innerCorner);
    g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.0f), 0.0f, 0.5f * h, juce::Colours::black.withAlpha (0.2f),
                                             0.0f, h, false));
    g.fillRoundedRectangle (inner, innerCorner);
    g.setColour (juce::Colours::white.withAlpha (0.7f));
    // Spans only the straight part of the edge between the corners; the width is held at 0 when
    // the button is narrower than two corner radii.
    g.fillRect (juce::Rectangle<float> (body.getX() + corner, 1.0f, juce::jmax (0.0f, w - 2.0f * corner), 1.0f));
    g.setColour (juce::Colours::black.withAlpha (0.18f));
    g.fillRect (juce::Rectangle<float> (body.getX() + corner, h - 2.0f, juce::jmax (0.0f, w - 2.0f * corner), 1.0f));
    g.setColour (juce::Colour (0xff101214).withAlpha (0.8f));
    g.drawRoundedRectangle (body.reduced (0.5f), corner, 1.0f);

    // Set before drawMark, which strokes in the current colour, so marks and text dim alike on a
    // disabled button.
    g.setColour (juce::Colours::black.withAlpha (b.isEnabled() ? (juce::uint8) 0xff : (juce::uint8) 0x66));
    const auto textArea = juce::Rectangle<float> (0.025f * w, 0.0f, 0.95f * w, h);
    if (drawMark (g, b.getButtonText(), textArea))
        return;
    g.setFont (textFont.withHeight (0.8f * h));
    g.drawFittedText (b.getButtonText(), textArea.toNearestInt(), juce::Justification::centred, 1);
}

void ButtonLAF::startRelease()
{
    // The due time is stored beside the timer so that timerCallback can tell an early tick from a
    // real one.
    releaseDueMs = juce::Time::getMillisecondCounter() + (juce::uint32) releaseDelayMs;
    startTimer (releaseTimer, releaseDelayMs);
}

void ButtonLAF::mouseUp (const juce::MouseEvent&)
{
    if (mode == momentary)
        startRelease();
}

void ButtonLAF::buttonClicked (juce::Button* b)
{
    // Keyboard and accessibility presses click without a mouse release; they must let go as well.
    if (mode == momentary && b->getToggleState() && ! isTimerRunning (releaseTimer))
        startRelease();
}

void ButtonLAF::timerCallback (int timerId)
{
    if (timerId == releaseTimer)
    {
        // JUCE 7's timer thread can fire a newly started timer early (by as long as it last slept or was held up).
        const auto now = juce::Time::getMillisecondCounter();
        // Due at 1300 but called at 1250, the timer is set again for the remaining 50 ms.
        if (now < releaseDueMs)
        {
            startTimer (releaseTimer, (int) (releaseDueMs - now));
            return;
        }
        // A MultiTimer repeats until stopped, and buttonClicked takes a running timer to mean that
        // a release is already pending.
        stopTimer (releaseTimer);
        // Sent without notification, so the release does not reach the button's listeners as
        // another click.
        if (auto* b = button.getComponent())
            b->setToggleState (false, juce::dontSendNotification);
    }
    else if (timerId == pulseTimer)
    {
        pulsePhase += pulsePhaseStep;
        // Keeps the phase within one turn, so a long pulse loses no float precision.
        if (pulsePhase > twoPi)
            pulsePhase -= twoPi;

        // Only a lit button shows the pulse, so an unlit one costs no repaint.
        if (auto* b = button.getComponent(); b != nullptr && b->getToggleState())
            b->repaint();
    }
}
} // namespace t318::LAFs
