// Shift-drags on the trim knobs, through the real processor's parameters and real mouse events.
#include "EditorHarness.h"
#include "editor/controls/MShiftCounterLink.h"
#include "editor/controls/MSlider.h"
#include "editor/looks/SliderLAF.h"
#include "processor/ParameterIDs.h"
#include "support/Processors.h"

using namespace editortest;

namespace
{
// Drags one of two linked trim knobs with and without Shift and checks what happens to the other
// trim. TrimKnobs ties two sliders to the real trim parameters through attachments and links each
// slider to the opposite parameter with factor -1. A test sets start values on the parameters,
// drags with the mouse and reads the parameters back in plain units, while GestureCounter tallies
// the gestures the host would see.
constexpr int dragExtent = 1000; // pixels for a full sweep: fine enough to land on exact values

struct TrimKnobs
{
    TrimKnobs()
        : in (*processor->getTreeState().getParameter (t318::ids::trimIn)),
          out (*processor->getTreeState().getParameter (t318::ids::trimOut))
    {
        for (auto* knob : { &inKnob, &outKnob })
        {
            knob->setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
            knob->setMouseDragSensitivity (dragExtent);
            window.addAndMakeVisible (knob);
        }
        inKnob.setBounds (500, 400, 54, 50);
        outKnob.setBounds (580, 400, 53, 50);
        // A link works in one direction, from a knob to a parameter, so it takes two of them to
        // cover both knobs.
        links.add (inKnob, out, -1.0f);
        links.add (outKnob, in, -1.0f);
        window.paintUntil ([this] { return inKnob.isShowing() && outKnob.isShowing(); });
    }

    static float plain (juce::RangedAudioParameter& p) { return p.convertFrom0to1 (p.getValue()); }

    static void set (juce::RangedAudioParameter& p, float value) { p.setValueNotifyingHost (p.convertTo0to1 (value)); }

    /** Drags the trim-in knob (Shift held or not) so that it moves from its value to the target value. */
    void dragTrimIn (float target, bool shift)
    {
        // The distance is worked out in slider travel, not in value, so it stays right for a
        // skewed range. A target 0.1 of the travel higher is a drag of 100 pixels to the right.
        const auto from = inKnob.valueToProportionOfLength (inKnob.getValue());
        const auto to = inKnob.valueToProportionOfLength (target);
        const auto start = mouse.at (inKnob, { 27.0f, 15.0f });
        // Shift goes down before the press and up after the release, so the whole drag carries it
        // and a later drag starts without it.
        mouse.setShift (shift);
        mouse.press (start);
        mouse.dragTo (start + juce::Point<float> ((float) ((to - from) * dragExtent), 0.0f));
        mouse.release();
        mouse.setShift (false);
    }

    // Declaration order matters: the parameter references are taken from the processor, and the
    // attachments need both parameters and knobs. Destruction runs in reverse, so the links and
    // attachments go before what they refer to.
    std::unique_ptr<t318::PluginProcessor> processor = support::makeProcessor();
    juce::RangedAudioParameter& in;
    juce::RangedAudioParameter& out;
    Window window;
    Mouse mouse { window };
    t318::MSlider inKnob, outKnob;
    juce::SliderParameterAttachment inAttachment { in, inKnob }, outAttachment { out, outKnob };
    t318::MShiftCounterLink links;
};

} // namespace

TEST (MShiftCounterLink, ShiftDragMovesTheOtherTrimTheOppositeWayWithinItsRange)
{
    struct Case
    {
        float outStart, expectedOut;
    };
    // Trim in rises from 0 to 3, so trim out falls by 3. From -22 that would be -25, which stops
    // at the lower end, -24.
    for (const auto c : { Case { 0.0f, -3.0f }, Case { 5.5f, 2.5f }, Case { -22.0f, -24.0f } })
    {
        SCOPED_TRACE (testing::Message() << "trim out from " << c.outStart);
        TrimKnobs knobs;
        TrimKnobs::set (knobs.out, c.outStart);
        GestureCounter outGestures (knobs.out);

        knobs.dragTrimIn (3.0f, true);

        EXPECT_NEAR (TrimKnobs::plain (knobs.in), 3.0f, 0.011f);
        EXPECT_NEAR (TrimKnobs::plain (knobs.out), c.expectedOut, 0.011f);
        EXPECT_NEAR (knobs.outKnob.getValue(), c.expectedOut, 0.011) << "the other knob follows its parameter";
        EXPECT_EQ (outGestures.begun, 1);
        EXPECT_EQ (outGestures.ended, 1) << "one host gesture for the whole drag";
    }
}

TEST (MShiftCounterLink, PlainDragMovesOnlyTheKnob)
{
    TrimKnobs knobs;
    TrimKnobs::set (knobs.out, -6.0f);
    GestureCounter outGestures (knobs.out);

    knobs.dragTrimIn (3.0f, false);

    EXPECT_NEAR (TrimKnobs::plain (knobs.in), 3.0f, 0.011f);
    // Compared exactly, since a drag without Shift writes nothing to this parameter.
    EXPECT_EQ (TrimKnobs::plain (knobs.out), -6.0f);
    EXPECT_EQ (outGestures.begun, 0);
}

TEST (MShiftCounterLink, LinkEndsWithTheDrag)
{
    TrimKnobs knobs;
    knobs.dragTrimIn (2.0f, true);
    EXPECT_NEAR (TrimKnobs::plain (knobs.out), -2.0f, 0.011f);

    // Later changes of the knob that are not Shift-drags (host automation here) leave the other trim alone.
    TrimKnobs::set (knobs.in, -10.0f);
    // Trim in went from 2 to -10, so a link still active would have raised trim out by 12.
    EXPECT_NEAR (TrimKnobs::plain (knobs.out), -2.0f, 0.011f);

    // The reverse link: trim out moves trim in.
    const auto from = knobs.outKnob.valueToProportionOfLength (knobs.outKnob.getValue());
    const auto to = knobs.outKnob.valueToProportionOfLength (1.0);
    const auto start = knobs.mouse.at (knobs.outKnob, { 26.0f, 15.0f });
    knobs.mouse.setShift (true);
    knobs.mouse.press (start);
    knobs.mouse.dragTo (start + juce::Point<float> ((float) ((to - from) * dragExtent), 0.0f));
    knobs.mouse.release();
    knobs.mouse.setShift (false);
    EXPECT_NEAR (TrimKnobs::plain (knobs.out), 1.0f, 0.011f);
    // Trim out rose by 3, from -2 to 1, so trim in goes from -10 to -13.
    EXPECT_NEAR (TrimKnobs::plain (knobs.in), -13.0f, 0.011f);
}
