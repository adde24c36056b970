// Image toggle buttons on a real window: momentary release, pulse, the copy button's frame pairs.
#include "editor/looks/ButtonLAF.h"
#include "EditorHarness.h"
#include "editor/controls/MToggleButton.h"

using t318::LAFs::ButtonLAF;
using namespace editortest;

namespace
{
// Puts one toggle button with its own look into a test window and reads back the frame it shows.
// look is declared before button, so the button is destroyed first; the tests declare the window
// earlier still, so it outlives both.
struct Button
{
    // Asks for frames at twice the button's size: bounds of 32 x 19 with 4 frames give solidStrip
    // (4, 64, 38). The lambda captures by value, so it holds no reference to the constructor's
    // arguments once they are gone.
    Button (Window& window, int type, int mode, int frames, juce::Rectangle<int> bounds)
        : Button (window, type, mode, bounds, [=] (int) { return solidStrip (frames, 2 * bounds.getWidth(), 2 * bounds.getHeight()); })
    {
    }

    Button (Window& window, int type, int mode, juce::Rectangle<int> bounds, ButtonLAF::StripProvider strips)
        : look (type, mode, std::move (strips))
    {
        button.setClickingTogglesState (true);
        button.setLookAndFeel (&look);
        button.setBounds (bounds);
        window.addAndMakeVisible (button);
        // Keeps painting until the look reports this button, so the tests start with the two
        // already tied together.
        window.paintUntil ([this] { return look.getButton() == &button; });
    }

    ~Button() { button.setLookAndFeel (nullptr); }

    int shown() { return shownFrame (button, button.getLocalBounds().getCentre()); }

    ButtonLAF look;
    t318::MToggleButton button;
};
} // namespace

TEST (ButtonLAF, MomentaryButtonLetsGo300msAfterTheRelease)
{
    Window window;
    Button copy (window, 17, ButtonLAF::momentary, 4, { 100, 10, 32, 19 });
    int clicks = 0;
    copy.button.onClick = [&] { ++clicks; };
    Mouse mouse (window);

    mouse.click (mouse.at (copy.button, { 16.0f, 9.0f }));
    // Read after click() has returned, so slightly later than the release itself; the 1 ms of
    // slack in the 299.0 bound below allows for that.
    const auto released = juce::Time::getMillisecondCounterHiRes();
    EXPECT_EQ (clicks, 1);
    EXPECT_TRUE (copy.button.getToggleState());
    EXPECT_EQ (copy.shown(), 1);

    // It lets go on its own, 300 ms after the release (load can only delay when the test sees it).
    EXPECT_GE (pumpUntil ([&] { return ! copy.button.getToggleState(); }, 10000), 0.0);
    EXPECT_GE (juce::Time::getMillisecondCounterHiRes() - released, 299.0);
    EXPECT_EQ (copy.shown(), 0);
    EXPECT_EQ (clicks, 1) << "letting go is silent: the owner acts on the click only";
}

TEST (ButtonLAF, LatchingButtonStaysOn)
{
    Window window;
    Button bypass (window, 2, ButtonLAF::latching, 2, { 10, 10, 30, 19 });
    Mouse mouse (window);
    mouse.click (mouse.at (bypass.button, { 15.0f, 9.0f }));
    EXPECT_FALSE (bypass.look.isTimerRunning (ButtonLAF::releaseTimer)) << "nothing lets it go";
    EXPECT_TRUE (bypass.button.getToggleState());
    EXPECT_EQ (bypass.shown(), 1);
}

TEST (ButtonLAF, CopyButtonShowsTheSecondPairForSlotB)
{
    Window window;
    Button copy (window, 17, ButtonLAF::momentary, 4, { 100, 10, 32, 19 });

    struct Case
    {
        bool second, on;
        int frame;
    };
    // The frame is 2 * second + on: the second pair gives 2 while off and 3 while on.
    for (const auto c : { Case { false, false, 0 }, Case { false, true, 1 }, Case { true, false, 2 }, Case { true, true, 3 } })
    {
        SCOPED_TRACE (testing::Message() << "second pair " << c.second << ", on " << c.on);
        copy.look.selectPair (c.second);
        copy.button.setToggleState (c.on, juce::dontSendNotification);
        EXPECT_EQ (copy.shown(), c.frame);
    }
}

TEST (ButtonLAF, PulsesOnlyWhileOn)
{
    Window window;
    // A black off frame under a red on frame: the red of a pixel is the on frame's opacity.
    Button match (window, 37, ButtonLAF::latching, { 300, 10, 44, 19 }, [] (int) {
        // Two frames of 89 x 38 stacked: rows 0 to 37 are black, rows 38 to 75 red. At an opacity
        // of 0.2 over black the red channel is 51, which onOpacity turns back into 0.2.
        juce::Image strip (juce::Image::ARGB, 89, 76, true);
        juce::Graphics g (strip);
        g.fillAll (juce::Colours::black);
        g.setColour (juce::Colours::red);
        g.fillRect (0, 38, 89, 38);
        return t318::Filmstrip { strip, 2 };
    });
    match.look.setPulsing (true);
    Mouse mouse (window);
    const auto centre = match.button.getLocalBounds().getCentre();
    const auto onOpacity = [&] {
        const auto c = match.button.createComponentSnapshot (match.button.getLocalBounds(), true, 1.0f).getPixelAt (centre.x, centre.y);
        return (float) c.getRed() / 255.0f;
    };

    // The pulse timer's ticks, run here one by one: a whole pulse period is a few dozen of them.
    EXPECT_EQ (match.look.getTimerInterval (ButtonLAF::pulseTimer), ButtonLAF::pulsePeriodMs);
    for (int i = 0; i < 20; ++i)
    {
        ASSERT_TRUE (support::tick (match.look, ButtonLAF::pulseTimer));
        EXPECT_EQ (onOpacity(), 0.0f) << "off shows the off frame, steady";
    }

    mouse.click (mouse.at (match.button, centre.toFloat()));
    ASSERT_TRUE (match.button.getToggleState());
    float lowest = 1.0f, highest = 0.0f;
    // Stops as soon as both a dim and a full reading have been seen. The cap of 1000 ticks makes a
    // stuck pulse fail at the checks below instead of looping forever.
    for (int i = 0; i < 1000 && ! (lowest < 0.3f && highest > 0.97f); ++i)
    {
        ASSERT_TRUE (support::tick (match.look, ButtonLAF::pulseTimer));
        const auto a = onOpacity();
        lowest = juce::jmin (lowest, a);
        highest = juce::jmax (highest, a);
    }
    EXPECT_LT (lowest, 0.3f) << "the pulse dims to 0.2";
    // Leaves room for 8-bit rounding: 0.2 is a red of 51, and values down to 46 pass.
    EXPECT_GE (lowest, 0.18f);
    EXPECT_GT (highest, 0.97f) << "and holds at full";

    mouse.click (mouse.at (match.button, centre.toFloat()));
    EXPECT_FALSE (match.button.getToggleState());
    // The test runs no tick between the click and this reading, so the off frame must not depend
    // on one.
    EXPECT_EQ (onOpacity(), 0.0f) << "off at once, whatever the phase";
}

TEST (ButtonLAF, TextButtonDrawsItsTextAndNoImage)
{
    Window window;
    // The provider records a failure if it is ever called; the explicit return type is what lets
    // it return an empty strip with {}.
    ButtonLAF look (33, ButtonLAF::latching, [] (int) -> t318::Filmstrip {
        ADD_FAILURE() << "type 33 has no images";
        return {};
    });
    t318::MToggleButton button ("Save");
    button.setLookAndFeel (&look);
    button.setBounds (10, 10, 80, 20);
    window.addAndMakeVisible (button);
    const auto image = button.createComponentSnapshot (button.getLocalBounds(), true, 1.0f);

    // Counts dark pixels along the middle row of the 20 pixel high button, where the letters'
    // strokes cross it.
    int dark = 0;
    for (int x = 0; x < 80; ++x)
        dark += image.getPixelAt (x, 10).getBrightness() < 0.3f ? 1 : 0;
    EXPECT_GT (dark, 3) << "black text across the plate";
    EXPECT_GT (image.getPixelAt (40, 2).getBrightness(), 0.7f) << "on the light plate";
    button.setLookAndFeel (nullptr);
}
