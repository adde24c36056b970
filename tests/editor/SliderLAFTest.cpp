// Image knobs and stepped switches on a real window, driven by real mouse events.
#include "editor/looks/SliderLAF.h"
#include "EditorHarness.h"
#include "editor/controls/KnobReadOut.h"
#include "editor/controls/MSlider.h"
#include "editor/controls/MToggleButton.h"
#include "editor/controls/SliderGestures.h"
#include "processor/ParameterIDs.h"
#include "support/Processors.h"

using t318::KnobReadOut;
using t318::MSlider;
using t318::SliderGestures;
using t318::LAFs::SliderLAF;
using namespace editortest;

namespace
{
// Checks which strip frame a knob or switch draws, how clicks, drags and keys become values, and
// when the read-out appears and fades. The test strips have one solid colour per frame, so the
// harness can turn a drawn pixel back into a frame number. Control joins a slider with its look,
// read-out and gestures on a Window, and the tests then set its range or attach a real parameter.
// Mouse events go in at window positions, and the message loop is pumped wherever a timer or the
// keyboard focus has to catch up.
SliderLAF::StripProvider strips (int numFrames, int frameWidth = 54, int frameHeight = 54)
{
    return [=] (int, int) { return solidStrip (numFrames, frameWidth, frameHeight); };
}

/** A knob or switch on the window, placed and styled as the panel places its controls, with its read-out and
    gestures. */
struct Control
{
    Control (Window& window, int type, int mode, SliderLAF::StripProvider provider, juce::Rectangle<int> bounds)
        : look (type, mode, std::move (provider))
    {
        slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        slider.setLookAndFeel (&look);
        slider.setBounds (bounds);
        // A full sweep takes twice the control's width, 108 pixels for a 54 pixel knob. The drag
        // tests go further than that to show that a switch stays put.
        slider.setMouseDragSensitivity (2 * bounds.getWidth());
        window.addAndMakeVisible (slider);
        // Built once the slider has its look, bounds and parent, because the read-out's label
        // lives on the window beside the slider and not inside it.
        readOut.emplace (slider, look);
        gestures.emplace (slider, look);
        window.paintUntil ([this] { return slider.isShowing(); });
    }

    ~Control() { slider.setLookAndFeel (nullptr); }

    juce::Point<int> frameCentre() const
    {
        const auto w = slider.getWidth();
        return { w / 2, w / 2 };
    }

    // The look comes first so that it outlives the slider, and the read-out and gestures come last
    // so that they are destroyed while slider and look still exist.
    SliderLAF look;
    MSlider slider;
    std::optional<KnobReadOut> readOut;
    std::optional<SliderGestures> gestures;
};

} // namespace

TEST (SliderLAF, FramesAreResampledOnceForTheKnobsSizeAndOnlyThoseDrawn)
{
    // Art at twice the knob's size, as the panel's is at the design size.
    const juce::SharedResourcePointer<t318::ScaledFrameCache> frames; // the process's one store of resampled frames
    Window window;
    // The store is shared by the whole process and may hold frames from earlier tests, so the
    // counts below are relative to this one.
    const auto held = frames->getNumFrames();
    Control knob (window, 11, SliderLAF::continuous, strips (101, 108, 108), { 100, 100, 54, 54 });
    knob.readOut->setOn (false);
    // With 101 frames over 0 to 100 the value is also the frame number.
    knob.slider.setRange (0.0, 100.0, 1.0);
    for (const double value : { 0.0, 50.0, 0.0, 50.0, 100.0 })
    {
        knob.slider.setValue (value, juce::dontSendNotification);
        EXPECT_EQ (shownFrame (knob.slider, { 27, 27 }), (int) value);
    }
    // Five values were drawn but only 0, 50 and 100 are different, so three frames were resampled
    // and the repeats came from the store.
    EXPECT_EQ (frames->getNumFrames(), held + 3);

    knob.slider.setSize (40, 40);
    EXPECT_EQ (shownFrame (knob.slider, { 20, 20 }), 100);
    EXPECT_EQ (frames->getNumFrames(), held + 4) << "one frame more for the new size; the old size's stay as long as they fit";
}

TEST (SliderLAF, KnobShowsTheFrameOfItsNormalisedPosition)
{
    struct Case
    {
        const char* name;
        int frames;
        juce::NormalisableRange<double> range;
        double value;
        int expectedFrame;
    };
    // The frame is the skewed proportion times the last frame index. For -12 dB that is (12 / 36)
    // ^ 1.7 = 0.1545, times 100 = 15.45, so frame 15; for +6 dB it is (30 / 36) ^ 1.7 = 0.7335, so
    // frame 73.
    const Case cases[] {
        { "11 frames, minimum", 11, { -12.0, 8.0, 2.0 }, -12.0, 0 },
        { "11 frames, middle", 11, { -12.0, 8.0, 2.0 }, -2.0, 5 },
        { "11 frames, maximum", 11, { -12.0, 8.0, 2.0 }, 8.0, 10 },
        { "release, minimum", 161, { 40.0, 400.0, 0.1 }, 40.0, 0 },
        { "release, maximum", 161, { 40.0, 400.0, 0.1 }, 400.0, 160 },
        // Skew 1.7 puts 0 dB at 0.502 of the travel: frame 50, where a linear mapping would show frame 67.
        { "trim, 0 dB", 101, { -24.0, 12.0, 0.01, 1.7 }, 0.0, 50 },
        { "trim, -12 dB", 101, { -24.0, 12.0, 0.01, 1.7 }, -12.0, 15 },
        { "trim, +6 dB", 101, { -24.0, 12.0, 0.01, 1.7 }, 6.0, 73 },
        { "trim, maximum", 101, { -24.0, 12.0, 0.01, 1.7 }, 12.0, 100 },
    };

    Window window;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A new control for each case, since the number of frames is fixed by the strip it is
        // built with.
        Control knob (window, 11, SliderLAF::continuous, strips (c.frames), { 100, 100, 54, 50 });
        knob.readOut->setOn (false);
        knob.slider.setNormalisableRange (c.range);
        knob.slider.setValue (c.value, juce::dontSendNotification);
        EXPECT_EQ (shownFrame (knob.slider, { 27, 20 }), c.expectedFrame);
    }
}

TEST (SliderLAF, SmallKnobImageIsCentredAtItsAnchor)
{
    Window window;
    Control knob (window, 9, SliderLAF::continuous, strips (81, 38, 38), { 100, 100, 38, 45 });
    // Half of the 38 pixel width left over on each side puts the image at x 9.5 to 28.5 and y 0 to
    // 19, which is why the probes at x 5 and y 25 find nothing.
    knob.look.setKnobImageWidth (19.0f, 0.5f);
    knob.slider.setRange (0.0, 100.0, 0.1);
    knob.slider.setValue (100.0, juce::dontSendNotification);

    const auto image = knob.slider.createComponentSnapshot (knob.slider.getLocalBounds(), true, 1.0f);
    EXPECT_EQ (frameAt (image, { 19, 9 }), 80);  // inside the 19 x 19 image, centred at the top
    EXPECT_EQ (frameAt (image, { 5, 9 }), -1);   // left of it nothing is drawn
    EXPECT_EQ (frameAt (image, { 19, 25 }), -1); // nor below it
}

TEST (SliderLAF, SteppedSwitchStepsOnClicksAndNeverOnDrags)
{
    auto processor = support::makeProcessor();
    auto& parameter = *processor->getTreeState().getParameter (t318::ids::oversampling);
    GestureCounter gestures (parameter);

    Window window;
    Control osSwitch (window, 13, SliderLAF::stepped, strips (4, 47, 38), { 200, 200, 47, 38 });
    juce::SliderParameterAttachment attachment (parameter, osSwitch.slider);
    Mouse mouse (window);
    const auto centre = mouse.at (osSwitch.slider, { 23.0f, 19.0f });
    const auto plain = [&] { return parameter.convertFrom0to1 (parameter.getValue()); };

    // Starts on the last step. The synchronous notification lets the attachment pass the value to
    // the parameter before the first click.
    osSwitch.slider.setValue (3.0, juce::sendNotificationSync);
    EXPECT_EQ (shownFrame (osSwitch.slider, { 23, 19 }), 3);

    mouse.click (centre);
    EXPECT_EQ (plain(), 0.0f) << "a left click past the last step wraps to the first";
    EXPECT_EQ (shownFrame (osSwitch.slider, { 23, 19 }), 0);

    mouse.click (centre, juce::ModifierKeys::rightButtonModifier);
    EXPECT_EQ (plain(), 3.0f) << "a right click before the first step wraps to the last";

    mouse.click (centre, juce::ModifierKeys::rightButtonModifier);
    EXPECT_EQ (plain(), 2.0f);

    // A press steps once; dragging far in every direction afterwards moves nothing.
    mouse.press (centre);
    // Checked before the release: the step from 2 to 3 happens on the press.
    EXPECT_EQ (plain(), 3.0f);
    // A sweep of this 47 pixel wide control is 94 pixels, so 150 pixels either way would carry an
    // ordinary slider across its whole range.
    mouse.dragTo (centre + juce::Point<float> (150.0f, -150.0f));
    mouse.dragTo (centre + juce::Point<float> (-150.0f, 150.0f));
    mouse.release();
    EXPECT_EQ (plain(), 3.0f);

    EXPECT_TRUE (osSwitch.slider.isEnabled()) << "the switch takes clicks, keys and host automation after the release";
    // Two right clicks, one left click and the press with its drags make four. Setting the value
    // at the start opens no gesture.
    EXPECT_EQ (gestures.begun, 4);
    EXPECT_EQ (gestures.ended, 4) << "every click is one closed gesture";
}

TEST (SliderLAF, HissSwitchWrapsOverItsThreeSteps)
{
    Window window;
    Control hiss (window, 14, SliderLAF::stepped, strips (3, 89, 38), { 50, 50, 89, 38 });
    hiss.slider.setRange (0.0, 2.0, 1.0);
    Mouse mouse (window);
    const auto centre = mouse.at (hiss.slider, { 44.0f, 19.0f });

    EXPECT_EQ (hiss.look.getNumSteps(), 3);
    // From 0 the clicks give 1 and 2, and the third wraps to 0.
    for (const auto expected : { 1.0, 2.0, 0.0 })
    {
        mouse.click (centre);
        EXPECT_EQ (hiss.slider.getValue(), expected);
    }
    mouse.press (centre);
    mouse.dragTo (centre + juce::Point<float> (0.0f, -200.0f));
    mouse.release();
    // The press stepped from 0 to 1, and the 200 pixel drag after it added nothing.
    EXPECT_EQ (hiss.slider.getValue(), 1.0);
}

TEST (SliderLAF, ClickOnALargeKnobsCornerReachesTheControlBelow)
{
    Window window;
    t318::MToggleButton below;
    below.setClickingTogglesState (true);
    // Same bounds as the knob, which is added later and so lies on top. The button changes state
    // only when a click gets through the knob.
    below.setBounds (100, 100, 138, 164);
    window.addAndMakeVisible (below);

    Control knob (window, 2, SliderLAF::continuous, strips (11, 278, 328), { 100, 100, 138, 164 });
    knob.readOut->setOn (false);
    knob.slider.setHitCircle (1.0f, 0.8f, 0.8f); // the large knobs' circle; the default rectangle at the bottom
    knob.slider.setRange (-12.0, 8.0, 2.0);
    knob.slider.setValue (0.0);
    Mouse mouse (window);

    mouse.click (mouse.at (knob.slider, { 3.0f, 3.0f }));
    EXPECT_TRUE (below.getToggleState()) << "the corner outside the circle belongs to the control beneath";

    mouse.click (mouse.at (knob.slider, { 69.0f, 66.0f }));
    EXPECT_TRUE (below.getToggleState()) << "the knob's circle takes the click";

    mouse.click (mouse.at (knob.slider, { 69.0f, 160.0f }));
    EXPECT_TRUE (below.getToggleState()) << "so does the read-out rectangle (0.2, 0.85, 0.6, 0.15)";

    // The rectangle starts at 0.2 * 138 = 27.6, so x 10 is left of it and the click switches the
    // button back off.
    mouse.click (mouse.at (knob.slider, { 10.0f, 160.0f }));
    EXPECT_FALSE (below.getToggleState());
}

TEST (MToggleButton, CircleHitAndIgnoredRightClicks)
{
    Window window;
    t318::MToggleButton button;
    button.setClickingTogglesState (true);
    button.setBounds (40, 40, 186, 180);
    button.setHitCircle (1.0f, 1.0f, 0.5f); // radius 45 around the centre
    window.addAndMakeVisible (button);
    Mouse mouse (window);

    // 50 pixels from the centre is outside the radius of 45, so the press lands on the window,
    // which counts it. The next click, 40 pixels out, is inside.
    mouse.click (mouse.at (button, { 93.0f + 50.0f, 90.0f }));
    EXPECT_FALSE (button.getToggleState());
    EXPECT_EQ (window.pressesReceived, 1);
    mouse.click (mouse.at (button, { 93.0f + 40.0f, 90.0f }));
    EXPECT_TRUE (button.getToggleState());

    button.setIgnoresRightClicks (true);
    mouse.click (mouse.at (button, { 93.0f, 90.0f }), juce::ModifierKeys::rightButtonModifier);
    EXPECT_TRUE (button.getToggleState());
    EXPECT_EQ (window.pressesReceived, 2) << "the right click went to the panel";
    // Left clicks still work while right clicks are ignored.
    mouse.click (mouse.at (button, { 93.0f, 90.0f }));
    EXPECT_FALSE (button.getToggleState());
}

TEST (SliderLAF, ReadOutShowsBesideTheKnobWhereItIsPlacedAndFollowsThePanel)
{
    Window window; // 765 x 562, the design size
    Control knob (window, 11, SliderLAF::continuous, strips (11), { 300, 200, 54, 50 });
    knob.slider.setRange (-24.0, 12.0, 0.01);
    knob.slider.setValue (-3.5, juce::sendNotificationSync);
    auto* readOut = &knob.readOut->getLabel();
    ASSERT_EQ (readOut->getParentComponent(), &window) << "a label of the panel, not of the knob";
    EXPECT_EQ (knob.slider.getTextBoxPosition(), juce::Slider::NoTextBox);
    // The knob's lower edge is at 200 + 50 = 250, so the label of height 22 covers the lowest part
    // of the knob's bounds, from 228 to 250.
    EXPECT_EQ (readOut->getBounds(), juce::Rectangle<int> (300, 250 - 22, 54, 22)) << "unplaced, it sits under the knob";
    EXPECT_FALSE (readOut->isVisible()) << "hidden until the pointer comes";
    // Compared with the slider's own text, so the check does not depend on how numbers are
    // formatted.
    EXPECT_EQ (readOut->getText(), knob.slider.getTextFromValue (-3.5));
    knob.slider.setValue (6.0, juce::sendNotificationSync);
    EXPECT_EQ (readOut->getText(), knob.slider.getTextFromValue (6.0)) << "it follows the value";

    // Placed beside the knob, outside its bounds; clicks on it reach what lies beneath.
    knob.readOut->place ({ 380, 212, 52, 14 });
    EXPECT_EQ (readOut->getBounds(), juce::Rectangle<int> (380, 212, 52, 14));
    bool takesClicks = true, childrenTakeClicks = true;
    readOut->getInterceptsMouseClicks (takesClicks, childrenTakeClicks);
    EXPECT_FALSE (takesClicks);
    // Capitals of seven and a half pixels at the design size, twice that at twice the size.
    EXPECT_NEAR (readOut->getFont().getHeight(), 0.024f * 562.0f, 0.01f);
    window.setSize (1530, 1124);
    // Nothing here gives the knob new bounds when the window grows, so resized is called by hand
    // to make the read-out take its font height from the new window height.
    knob.slider.resized();
    EXPECT_NEAR (readOut->getFont().getHeight(), 0.024f * 1124.0f, 0.01f);

    knob.readOut->setOn (false);
    knob.readOut->flash();
    EXPECT_FALSE (readOut->isVisible()) << "switched off, it never shows";
    knob.readOut->setOn (true);
    knob.readOut->flash();
    EXPECT_TRUE (readOut->isVisible()) << "a change made elsewhere shows for a moment";
}

TEST (SliderLAF, ReadOutFadesInOnHoverAndOutAfterTheRelease)
{
    Window window;
    Control knob (window, 11, SliderLAF::continuous, strips (101), { 300, 200, 54, 50 });
    knob.slider.setRange (-24.0, 12.0, 0.01);
    Mouse mouse (window);
    auto& readOut = *knob.readOut;

    // Follows the read-out through the message loop: the opacities it passes and when it is seen.
    struct Trace
    {
        // Holds a value only when it differs from the one before, since the loop polls more often
        // than the fade timer ticks.
        juce::Array<float> opacities;
        bool visibleWhileZero = false, hiddenWhileShowing = false;
    };
    const auto follow = [&] (Trace& trace, const std::function<bool()>& done) {
        return pumpUntil (
            [&] {
                const auto a = readOut.getOpacity();
                if (trace.opacities.isEmpty() || trace.opacities.getLast() != a)
                    trace.opacities.add (a);
                const auto visible = readOut.getLabel().isVisible();
                // Both flags stay set once raised, so a mismatch between visibility and opacity in
                // a single poll is still reported at the end.
                trace.visibleWhileZero |= visible && a < 0.01f;
                trace.hiddenWhileShowing |= ! visible && a >= 0.01f;
                return done();
            },
            10000);
    };
    const auto inSteps = [] (const Trace& trace, float step) {
        for (int i = 1; i < trace.opacities.size(); ++i)
        {
            // Accepts any whole number of steps, because two ticks may pass between polls. With a
            // step of 0.2 a change of 0.4 passes as two steps, while 0.3 is one and a half and
            // fails.
            const auto change = std::abs (trace.opacities[i] - trace.opacities[i - 1]) / step;
            if (std::abs (change - std::round (change)) > 1.0e-3f)
                return false;
        }
        return true;
    };

    // The pointer comes in and keeps moving over the knob, as a hand does.
    mouse.moveTo (mouse.at (knob.slider, { 27.0f, 15.0f }));
    // The move only starts the fade; opacity rises with the timer ticks that follow.
    EXPECT_EQ (readOut.getOpacity(), 0.0f);
    Trace fadeIn;
    int step = 0;
    const auto toFull = follow (fadeIn, [&] {
        // Sweeps x from 20 to 34 and back to 20, always over the knob.
        mouse.moveTo (mouse.at (knob.slider, { 20.0f + (float) (++step % 15), 15.0f }));
        return readOut.getOpacity() >= 1.0f;
    });
    ASSERT_GE (toFull, 0.0);
    // Five 25 ms ticks of +0.2; JUCE 7's timer thread may fire a tick early, by as long as it was held up.
    EXPECT_GE (toFull, 50.0);
    EXPECT_TRUE (inSteps (fadeIn, 0.2f)) << "steps of 0.2";
    EXPECT_FALSE (fadeIn.visibleWhileZero);
    EXPECT_FALSE (fadeIn.hiddenWhileShowing);

    // Holding the button on the knob and dragging away keeps the value in sight.
    mouse.press (mouse.at (knob.slider, { 27.0f, 15.0f }));
    mouse.dragTo (mouse.at (knob.slider, { 200.0f, -100.0f }));
    for (int i = 0; i < 20; ++i) // whatever its wait and fade timers would do meanwhile
    {
        // Ticks the timers directly instead of waiting. Twenty rounds are twice what a fade in
        // steps of 0.1 would need to reach zero.
        support::tick (readOut, KnobReadOut::waitTimer);
        support::tick (readOut, KnobReadOut::fadeOutTimer);
    }
    EXPECT_EQ (readOut.getOpacity(), 1.0f);
    EXPECT_TRUE (readOut.getLabel().isVisible());

    // After the release outside the knob: 50 ms of waiting, then ten 50 ms ticks of -0.1.
    const auto released = juce::Time::getMillisecondCounterHiRes();
    mouse.release();
    Trace fadeOut;
    ASSERT_GE (follow (fadeOut, [&] { return ! readOut.getLabel().isVisible(); }), 0.0);
    // The nominal time is 50 + 10 * 50 = 550 ms; the lower bound leaves room for ticks that come
    // early.
    EXPECT_GE (juce::Time::getMillisecondCounterHiRes() - released, 250.0);
    EXPECT_TRUE (inSteps (fadeOut, 0.1f)) << "steps of 0.1";
    EXPECT_GT (fadeOut.opacities.size(), 3) << "a fade, not a cut";
    EXPECT_FALSE (fadeOut.hiddenWhileShowing);
    EXPECT_EQ (readOut.getOpacity(), 0.0f);
}

TEST (SliderLAF, ArrowKeysMoveAKnobOneFrameAsOneGesture)
{
    auto processor = support::makeProcessor();
    auto& parameter = *processor->getTreeState().getParameter (t318::ids::release);
    GestureCounter gestures (parameter);

    Window window;
    Control knob (window, 1, SliderLAF::continuous, strips (161, 276, 328), { 100, 80, 138, 164 });
    juce::SliderParameterAttachment attachment (parameter, knob.slider);
    // The focus is requested again on each pass, since a single request may come before the window
    // is able to take it.
    ASSERT_GE (pumpUntil ([&] {
                   knob.slider.grabKeyboardFocus();
                   return knob.slider.hasKeyboardFocus (false);
               }),
               0.0);

    auto* peer = window.getPeer();
    peer->handleKeyPress (juce::KeyPress (juce::KeyPress::upKey));
    // One frame of 161 over 40 to 400 is 360 / 160 = 2.25, giving 42.25. That lies between two
    // steps of 0.1, so the tolerance is just over half a step.
    EXPECT_NEAR (parameter.convertFrom0to1 (parameter.getValue()), 40.0f + 360.0f / 160.0f, 0.051f);
    peer->handleKeyPress (juce::KeyPress (juce::KeyPress::endKey));
    EXPECT_EQ (parameter.convertFrom0to1 (parameter.getValue()), 400.0f);
    // One gesture for each of the two keys, the arrow and End.
    EXPECT_EQ (gestures.begun, 2);
    EXPECT_EQ (gestures.ended, 2);
    EXPECT_TRUE (knob.readOut->getLabel().isVisible()) << "a keyboard edit shows the value";
}

TEST (SliderLAF, LookAndGesturesCanGoBeforeTheirSlider)
{
    Window window;
    t318::MSlider slider;
    slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    slider.setRange (0.0, 3.0, 1.0);
    slider.setBounds (50, 50, 47, 38);
    auto look = std::make_unique<SliderLAF> (13, SliderLAF::stepped, strips (4, 47, 38));
    // The gestures refer to the look, so they are reset first below. The slider still has the look
    // set when that is destroyed.
    auto gestures = std::make_unique<SliderGestures> (slider, *look);
    slider.setLookAndFeel (look.get());
    window.addAndMakeVisible (slider);
    window.paintUntil ([&] { return slider.isShowing(); });

    gestures.reset();
    look.reset();
    // The gestures leave no drag callback behind on the slider, where it would point at a deleted
    // object.
    EXPECT_EQ (slider.onDragStart, nullptr);
    Mouse mouse (window);
    mouse.press (mouse.at (slider, { 23.0f, 19.0f }));
    mouse.dragTo (mouse.at (slider, { 23.0f, -200.0f }));
    mouse.release();
    // A stepped switch ignores drags, so reaching 3 by dragging shows that its click handling is
    // gone.
    EXPECT_GE (pumpUntil ([&] { return slider.getValue() == 3.0; }), 0.0) << "a plain slider again: it follows the drag";
    EXPECT_TRUE (slider.isEnabled());
}

TEST (SliderLAF, SidechainKnobTakesTheStripOfItsVariant)
{
    // The FB strip's frames count up from colour 0, the FF strip's from colour 100.
    const SliderLAF::StripProvider twoStrips = [] (int type, int variant) {
        EXPECT_EQ (type, 17);
        const auto image = solidStripImage (181, 73, 73);
        // Both strips are cut from one image of 181 frames: variant 0 gets colours 100 to 180,
        // another variant gets 0 to 80. The colour drawn therefore tells which strip is in use.
        return t318::Filmstrip (image.getClippedImage ({ 0, (variant == 0 ? 100 : 0) * 73, 73, 81 * 73 }), 81);
    };
    Window window;
    Control knob (window, 17, SliderLAF::continuous, twoStrips, { 100, 100, 73, 110 });
    knob.readOut->setOn (false);
    knob.slider.setRange (0.0, 200.0, 1.0);
    knob.slider.setValue (200.0, juce::dontSendNotification);
    // The top value shows the last of 81 frames. Colour 80 and not 180 means the look did not
    // start with variant 0.
    EXPECT_EQ (shownFrame (knob.slider, { 36, 36 }), 80);

    knob.look.setVariant (0);
    // Asks the provider again with the new variant. The value is untouched, so it is still frame
    // 80, now of the strip that starts at 100.
    knob.look.reloadFilmstrip();
    EXPECT_EQ (shownFrame (knob.slider, { 36, 36 }), 180);
}
