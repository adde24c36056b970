#include "editor/meters/GRMeter.h"

namespace t318
{
namespace
{
// The meter's place in the double-size art, which the columns and number boxes are given against.
constexpr float designX = 1095.0f, designY = 254.0f, designW = 214.0f, designH = 371.0f;
constexpr float column2X = 1205.0f, columnY = 253.0f, columnW = 104.0f, columnH = 371.0f;
// The number fills the dark window printed under each column (28, 283, 51, 28 of its strip), so that its
// figures are seven and a half pixels tall at the design size.
constexpr float numberY = 536.0f, numberW = 51.0f, numberH = 28.0f;
constexpr float number1X = 1123.0f, number2X = 1233.0f;
constexpr int columnFrames = 17;
} // namespace

GRMeter::GRMeter (ReductionSource source, std::function<int()> channelCountSource, Images meterImages)
    : reduction (std::move (source)),
      channelCount (std::move (channelCountSource)),
      column1 (std::move (meterImages.column1)),
      column2 (std::move (meterImages.column2))
{
    setInterceptsMouseClicks (false, false);
    display.twoColumns = channelCount == nullptr || channelCount() != 1;
    startTimer (pollTimer, pollPeriodMs);
}

GRMeter::~GRMeter()
{
    stopTimer (pollTimer);
    stopTimer (hold1Timer);
    stopTimer (hold2Timer);
}

void GRMeter::timerCallback (int timerId)
{
    if (timerId == pollTimer)
    {
        poll();
        return;
    }
    // These timers repeat by themselves, so stopping makes the hold a single delay. The next poll
    // then starts lowering the peak.
    stopTimer (timerId);
    channels[timerId == hold1Timer ? 0 : 1].released = true;
}

void GRMeter::update (Channel& c, float reductionDb, int timerId)
{
    // Reduction arrives as negative dB: -6 becomes 6, and a positive reading is limited to 0.
    const float g = -reductionDb;
    c.bar = juce::jlimit (0.0f, barMaxDb, g);
    const float held = juce::jlimit (0.0f, holdMaxDb, g);
    // An equal reading also renews the hold. With 8 dB held, a reading of 5 changes nothing until
    // the timer sets released; after that the number heads for 0 until a reading reaches it again.
    if (std::abs (held) >= std::abs (c.hold.current()))
    {
        c.hold.retarget (held);
        c.hold.advance (300);
        c.released = false;
        startTimer (timerId, holdMs);
    }
    else if (c.released)
    {
        c.hold.retarget (0.0f);
        c.hold.advance (20);
    }
}

int GRMeter::frameOf (Channel& c)
{
    // The column smooths the dB of reduction itself, once per tick.
    const float b = c.smoother.stepPlain (c.bar);
    return meters::frameForPosition (juce::jlimit (0.0f, barMaxDb, b) / barMaxDb, columnFrames);
}

juce::String GRMeter::numberOf (Channel& c, const juce::String& shown)
{
    // Formatted again only when the tenths moved (at rest, never).
    const auto tenths = (int) (c.hold.current() * 10.0f);
    if (tenths == c.shownTenths && shown.isNotEmpty())
        return shown;
    c.shownTenths = tenths;
    return juce::String ((float) tenths / 10.0f, 1);
}

void GRMeter::poll()
{
    const auto now = reduction != nullptr ? reduction() : std::pair<float, float> { 0.0f, 0.0f };
    update (channels[0], now.first, hold1Timer);
    update (channels[1], now.second, hold2Timer);

    Display next;
    next.twoColumns = channelCount == nullptr || channelCount() != 1;
    next.frame1 = frameOf (channels[0]);
    next.frame2 = frameOf (channels[1]);
    next.number1 = numberOf (channels[0], display.number1);
    next.number2 = numberOf (channels[1], display.number2);
    next.lit1 = (int) (channels[0].hold.current() * 10.0f) > 0;
    next.lit2 = (int) (channels[1].hold.current() * 10.0f) > 0;
    if (! (next == display))
    {
        repaintChanges (display, next);
        display = next;
    }
}

void GRMeter::repaintChanges (const Display& before, const Display& after)
{
    if (before.twoColumns != after.twoColumns)
    {
        repaint();
        return;
    }
    repaint (column1.changedArea (before.frame1, after.frame1));
    if (before.number1 != after.number1 || before.lit1 != after.lit1)
        repaint (numberBox (number1X));
    if (after.twoColumns)
    {
        repaint (column2.changedArea (before.frame2, after.frame2));
        if (before.number2 != after.number2 || before.lit2 != after.lit2)
            repaint (numberBox (number2X));
    }
}

void GRMeter::resized()
{
    const float sx = (float) getWidth() / designW, sy = (float) getHeight() / designH;
    // Whole pixels, so that the resampled frames are copied rather than resampled again on every paint.
    column1.setArea (juce::Rectangle<float> (0.0f, (columnY - designY) * sy, columnW * sx, columnH * sy).toNearestInt());
    column2.setArea (
        juce::Rectangle<float> ((column2X - designX) * sx, (columnY - designY) * sy, columnW * sx, columnH * sy).toNearestInt());
}

juce::Rectangle<int> GRMeter::numberBox (float x) const
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    return { (int) ((x - designX) * w / designW), (int) ((numberY - designY) * h / designH), (int) (numberW * w / designW),
             (int) (numberH * h / designH) };
}

void GRMeter::drawNumber (juce::Graphics& g, const juce::String& text, bool lit, juce::Rectangle<int> box) const
{
    // Sized to its window (at 0.1 x the meter height the text would be taller than the box it had).
    g.setColour (juce::Colour (lit ? 0xffff9632 : 0xff833b1d));
    g.setFont (juce::Font (0.9f * (float) box.getHeight()).withHorizontalScale (0.9f));
    g.drawFittedText (text, box, juce::Justification::centred, 1, 0.6f);
}

void GRMeter::paint (juce::Graphics& g)
{
    g.setOpacity (1.0f);
    column1.draw (g, display.frame1);
    if (display.twoColumns)
        column2.draw (g, display.frame2);

    drawNumber (g, display.number1, display.lit1, numberBox (number1X));
    if (display.twoColumns)
        drawNumber (g, display.number2, display.lit2, numberBox (number2X));
}
} // namespace t318
