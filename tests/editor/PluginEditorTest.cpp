// The whole editor on a real X window over a real processor, driven by real mouse and key events.
#include "editor/PluginEditor.h"
#include "EditorHarness.h"
#include "OpenEditor.h"
#include "RealPointer.h"
#include "editor/DesktopOpener.h"
#include "editor/WindowSizing.h"
#include "editor/controls/KnobReadOut.h"
#include "editor/controls/MSlider.h"
#include "editor/looks/AlertLookAndFeel.h"
#include "presets/PresetLibrary.h"
#include "processor/Locations.h"
#include "processor/ParameterIDs.h"
#include "processor/StateTree.h"
#include "processor/UserSettings.h"
#include "support/Processors.h"
#include "support/Signals.h"
#include "support/TestHome.h"

#include <atomic>
#include <thread>
#include <unistd.h>

using namespace editortest;
using t318::PluginEditor;

namespace
{
namespace ids = t318::ids;

/** Counts the host notices of state changes outside the parameters. */
struct HostListener : juce::AudioProcessorListener
{
    // Parameter changes may be reported on the thread that made them, so the index list takes a
    // lock instead of being a plain array.
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override { parameterChanges.add (index); }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
    {
        // ChangeDetails also carries flags for latency, programs and parameter info. A notice that
        // sets none but those leaves the count alone.
        if (details.nonParameterStateChanged)
            ++stateNotices;
    }
    // Atomic because the notice may arrive on a different thread from the one that polls it in
    // pumpUntil.
    std::atomic<int> stateNotices { 0 };
    juce::Array<int, juce::CriticalSection> parameterChanges;
};

// Reads one EXTRA entry back from the preset file on disk, not from the processor. An unreadable
// file and an absent entry both give "missing", so a failed comparison prints something clearer
// than an empty string.
juce::String extraOf (const juce::File& preset, const juce::String& id)
{
    if (auto xml = t318::presets::readPresetXml (preset))
        for (auto* child : xml->getChildIterator())
            if (child->hasTagName ("EXTRA") && child->getStringAttribute ("id") == id)
                return child->getStringAttribute ("value");
    return "missing";
}

// Writes the smallest useful preset: one parameter plus whatever EXTRA markup is passed. The
// extras are spliced in as raw XML and must be well formed, because the parse result is
// dereferenced directly. A failed ASSERT leaves this helper but not the test that called it.
void writePreset (const juce::File& file, const juce::String& extras = {})
{
    file.getParentDirectory().createDirectory();
    auto xml = juce::parseXML ("<T318><PARAM id=\"cv_t318_rls_s\" value=\"220\"/>" + extras + "</T318>");
    juce::MemoryBlock block;
    // Presets hold the same binary wrapping that JUCE uses for host state, not bare XML text, so
    // the XML is converted before it is written.
    juce::AudioProcessor::copyXmlToBinary (*xml, block);
    ASSERT_TRUE (t318::presets::writePresetData (file, block));
}
/** Children of this process, all of them or those that have ended and were never reaped. */
int childrenOfThisProcess (bool defunctOnly)
{
    // Walks /proc one level deep and compares each process's parent id with our own. Directories
    // without a readable stat file, such as /proc/sys or a process that ended during the walk,
    // give an empty string, hence no fields, and are passed over.
    int count = 0;
    const auto self = juce::String ((int) ::getpid());
    for (const auto& entry : juce::RangedDirectoryIterator (juce::File ("/proc"), false, "*", juce::File::findDirectories))
    {
        // /proc/PID/stat: "pid (name) state ppid ...", the name in parentheses may hold spaces.
        const auto stat = entry.getFile().getChildFile ("stat").loadFileAsString();
        // Cutting after the last ")" copes with names that contain parentheses themselves: "4242
        // (my (odd) app) Z 4200 ..." becomes "Z 4200 ...", so field 0 is the state and field 1 the
        // parent id.
        const auto fields = juce::StringArray::fromTokens (stat.fromLastOccurrenceOf (")", false, false).trim(), " ", "");
        // State Z marks a process that has ended but has not been waited for. The size check comes
        // first, so that fields[1] exists when it is compared.
        if (fields.size() > 1 && (! defunctOnly || fields[0] == "Z") && fields[1] == self)
            ++count;
    }
    return count;
}

// The defunct children are also part of the childProcesses() count, so that count returning to its
// old value covers both kinds.
int defunctChildren() { return childrenOfThisProcess (true); }
int childProcesses() { return childrenOfThisProcess (false); }

/** The editor opens documents and web pages with xdg-open: while this lives, a stand-in first on PATH
    notes what it was given instead of starting a viewer. */
struct StandInOpener
{
    // The old PATH is saved before the body changes it. The log member is initialised before the
    // body runs too, which matters because its path is written into the script.
    StandInOpener() : path (juce::SystemStats::getEnvironmentVariable ("PATH", {}))
    {
        const auto bin = support::home().getChildFile ("bin");
        bin.createDirectory();
        // The script carries the opener's own name, so a lookup along PATH finds it before an
        // installed one.
        const auto script = bin.getChildFile ("xdg-open");
        // Each call appends one line with its arguments joined by spaces. The file is written
        // without a byte order mark and with plain newlines, since either extra would spoil the
        // "#!" line.
        script.replaceWithText ("#!/bin/sh\nprintf '%s\\n' \"$*\" >> '" + log.getFullPathName() + "'\n", false, false, "\n");
        // Without the execute permission the PATH lookup would pass over the script and go on to a
        // real opener.
        script.setExecutePermission (true);
        ::setenv ("PATH", (bin.getFullPathName() + ":" + path).toRawUTF8(), 1);
    }
    ~StandInOpener() { ::setenv ("PATH", path.toRawUTF8(), 1); }

    // Empty until the first call, because the log is created by the script's own redirection.
    juce::String everything() const { return log.loadFileAsString(); }

    /** The last thing opened, once something containing the expected text was (or after 3 s). */
    juce::String last (const juce::String& expected) const
    {
        // The opener is a process of its own, so its line turns up some time after the menu
        // choice. A timeout is not reported here: the caller's comparison then shows what was
        // opened instead. An older line containing the text ends the wait at once, so opening the
        // same target twice has to be told apart by counting lines.
        pumpUntil ([&] { return everything().contains (expected); }, 3000);
        juce::StringArray lines;
        lines.addLines (everything().trim());
        return lines.isEmpty() ? juce::String() : lines[lines.size() - 1];
    }

    const juce::String path;
    const juce::File log = support::home().getChildFile ("opened.txt");
};
} // namespace

//==============================================================================
TEST (EditorWindow, SizeRules)
{
    namespace ws = t318::windowSizing;
    // A stored width or height of 0 or below counts as not stored, and that side is then worked
    // out from the other one.
    struct Case
    {
        const char* name;
        int storedW, storedH;
        juce::Rectangle<int> display;
        juce::Point<int> expected;
    };
    // The shape is 765:562 and the limit 90 % of the display. Width 1000 gives 1000 x 562 / 765 =
    // 734.6, so 735. On a 1200 px display the width stops at 1080, which gives a height of 793. On
    // an 800 px high display the height stops at 720, which gives 720 x 765 / 562 = 980.
    const Case cases[] {
        { "nothing stored", 0, 0, { 0, 0, 1920, 1080 }, { 765, 562 } },
        { "width only", 1000, -1, { 0, 0, 1920, 1080 }, { 1000, 735 } },
        { "height only", 0, 735, { 0, 0, 1920, 1080 }, { 1000, 735 } },
        { "too wide for a 1200 px display", 1600, 0, { 0, 0, 1200, 1000 }, { 1080, 793 } },
        { "too tall for the display", 1400, 1029, { 0, 0, 2560, 800 }, { 980, 720 } },
        { "twice the design size", 1530, 0, { 0, 0, 1920, 1440 }, { 1530, 1124 } },
        { "twice the design height", 0, 1124, { 0, 0, 1920, 1440 }, { 1530, 1124 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Two steps in this order: storedSize fills in a missing side, then fitToDisplay shrinks
        // the complete size to the display.
        EXPECT_EQ (ws::fitToDisplay (ws::storedSize (c.storedW, c.storedH), c.display), c.expected);
    }

    // 90 % of 800 x 600 is 720 x 540, less than the design size on both sides, so the minimum has
    // to give way or the window could not fit.
    const auto small = ws::limitsFor ({ 0, 0, 800, 600 });
    EXPECT_EQ (small.minimum, juce::Point<int> (720, 540)) << "below the design size only when 90 % of the display is";
    // The maximum is 90 % of each side on its own, 1728 and 972, and does not itself have the
    // 765:562 shape.
    const auto large = ws::limitsFor ({ 0, 0, 1920, 1080 });
    EXPECT_EQ (large.minimum, juce::Point<int> (765, 562));
    EXPECT_EQ (large.maximum, juce::Point<int> (1728, 972));
}

TEST (EditorWindow, OpensAtTheStoredSizeWithinTheDisplayAndStoresItOnClose)
{
    // The test display is 1280 x 1024: 90 % is 1152 x 921.
    struct Case
    {
        const char* name;
        // "-" stands for nothing stored and is turned into 0 by the setup below.
        juce::String width, height;
        int expectedW, expectedH;
    };
    // In the last case the width stops at 1152, and the height follows from it: 1152 x 562 / 765 =
    // 846.3. The stored 1175 is not used as it stands.
    const Case cases[] { { "fresh", "-", "-", 765, 562 },
                         { "width 1000", "1000", "-", 1000, 735 },
                         { "1600 wide", "1600", "1175", 1152, 846 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The setup works on the processor before the editor opens, so the editor finds these
        // values when it chooses its first size.
        OpenEditor e (2, [&] (t318::PluginProcessor& p) {
            auto& face = p.getEditorFace();
            face.setStoredValue (ids::windowWidth, c.width == "-" ? juce::var (0) : juce::var (c.width.getIntValue()));
            face.setStoredValue (ids::windowHeight, c.height == "-" ? juce::var (0) : juce::var (c.height.getIntValue()));
        });
        EXPECT_EQ (e.editor->getWidth(), c.expectedW);
        EXPECT_EQ (e.editor->getHeight(), c.expectedH);
        // The limits come from the display and not from the stored size, so they are the same in
        // the three cases. 90 % of 1024 is 921.6, cut to 921.
        auto* constrainer = e.editor->getConstrainer();
        EXPECT_EQ (constrainer->getMinimumWidth(), 765);
        EXPECT_EQ (constrainer->getMaximumWidth(), 1152);
        EXPECT_EQ (constrainer->getMaximumHeight(), 921);

        // A size that none of the cases opens with, so the values read back below can only come
        // from this resize.
        e.editor->setSize (900, 661);
        e.close();
        // The processor outlives its editor, which is what lets a reopened window find its size.
        // Stored values are compared as text although they were set as numbers.
        EXPECT_EQ (e.processor->getEditorFace().getStoredValue (ids::windowWidth), "900");
        EXPECT_EQ (e.processor->getEditorFace().getStoredValue (ids::windowHeight), "661");
    }
}

TEST (EditorWindow, HostFrameGivesTheLargestAspectSizeInsideIt)
{
    // What a host's frame asks for, as the LV2 and VST3 wrappers pass it (setBoundsConstrained): the
    // window takes the largest 765:562 size that fits, never taller or wider than the frame, within the
    // limits of the 1280 x 1024 test display (1152 x 921 at most).
    struct Case
    {
        int frameW, frameH, expectedW, expectedH;
    };
    const Case cases[] { { 1165, 712, 969, 712 },   // wide frame: 712 x 765 / 562 = 969.2
                         { 900, 900, 900, 661 },    // tall frame: 900 x 562 / 765 = 661.2
                         { 2000, 2000, 1152, 846 }, // beyond the display: 90 % of its width
                         { 600, 400, 765, 562 } };  // below the design size: the design size, clipped by the host
    // One editor goes through all the frames, so each case starts from the size the one before
    // left. The result must depend on the frame alone.
    OpenEditor e;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.frameW) + " x " + juce::String (c.frameH));
        // This call goes through the constrainer, as a host's resize does. A plain setSize would
        // take the frame's own shape.
        e.editor->setBoundsConstrained ({ 0, 0, c.frameW, c.frameH });
        EXPECT_EQ (e.editor->getWidth(), c.expectedW);
        EXPECT_EQ (e.editor->getHeight(), c.expectedH);
        // The panel has to fill the window after each resize, with no strip left over where the
        // shape was corrected.
        EXPECT_EQ (e.editor->getPanel().getBounds(), e.editor->getLocalBounds());
        // The size is stored as soon as the window changes, with no need to close it first.
        EXPECT_EQ (e.processor->getEditorFace().getStoredValue (ids::windowWidth), juce::String (c.expectedW));
    }
}

TEST (EditorWindow, TwiceTheDesignSize)
{
    // Needs a display of 1700 x 1249 or more (the window may take 90 % of it): ctest gives this test a
    // screen of its own, EditorWindow.TwiceTheDesignSizeOnALargeDisplay.
    const auto display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    // The same integer arithmetic as the limit: 1700 x 9 / 10 = 1530 and 1249 x 9 / 10 = 1124,
    // while 1248 would give 1123. On a smaller display the test counts as skipped, not failed.
    if (display.getWidth() * 9 / 10 < 1530 || display.getHeight() * 9 / 10 < 1124)
        GTEST_SKIP() << "the display (" << display.toString() << ") is too small for 1530 x 1124";

    // Only the width is stored. The height of 0 makes the editor work out 1530 x 562 / 765 = 1124.
    OpenEditor e (2, [] (t318::PluginProcessor& p) {
        p.getEditorFace().setStoredValue (ids::windowWidth, 1530);
        p.getEditorFace().setStoredValue (ids::windowHeight, 0);
    });
    EXPECT_EQ (e.editor->getWidth(), 1530);
    EXPECT_EQ (e.editor->getHeight(), 1124);
    auto* limits = e.editor->getConstrainer();
    // Opening at twice the size must not raise the minimum: the window can still be brought back
    // to the design size.
    EXPECT_EQ (limits->getMinimumWidth(), 765);
    EXPECT_EQ (limits->getMinimumHeight(), 562);
    EXPECT_EQ (limits->getMaximumWidth(), display.getWidth() * 9 / 10);

    // Everything sits at twice its design bounds, the clickable shapes and drag lengths with it.
    auto& panel = e.editor->getPanel();
    // The cast to a reference throws if the control is not a slider, so a wrong control ends the
    // test here instead of giving odd numbers below.
    auto& release = dynamic_cast<juce::Slider&> (e.control (ids::release));
    EXPECT_EQ (release.getBounds(), juce::Rectangle<int> (191, 321, 276, 328));
    // The sensitivity is the number of pixels that covers the whole range. It has to grow with the
    // knob, here to twice its width of 276. Left at the design value, a drag would turn the
    // enlarged knob twice as fast for its size.
    EXPECT_EQ (release.getMouseDragSensitivity(), 552);
    EXPECT_EQ (dynamic_cast<juce::Slider&> (e.control (ids::trimIn)).getMouseDragSensitivity(), (int) (2.5 * 108));
    EXPECT_EQ (panel.getIOMeter().getBounds(), juce::Rectangle<int> (501, 323, 240, 152));
    EXPECT_EQ (panel.getGRMeter().getBounds(), juce::Rectangle<int> (1095, 254, 214, 371));
    EXPECT_EQ (e.editor->getSettingsButton().getBounds(), juce::Rectangle<int> (1461, 4, 62, 38));
    // The help area is kept in floating point because its design position need not fall on whole
    // pixels: 115 / 2 = 57.5.
    EXPECT_EQ (e.editor->getHelpArea(), juce::Rectangle<float> (115.0f, 1030.0f, 1300.0f, 82.0f));

    // A scale mark carries its parameter's id as its name and the printed number as its value.
    // Comparing floats with == is fine here because 400 is represented exactly. If no mark
    // matches, nothing is clicked and the wait below runs out.
    for (auto& mark : panel.getScaleButtons())
        if (mark->getName() == ids::release && mark->value == 400.0f)
            e.mouse->click (e.centreOf (*mark));
    // pumpUntil runs the message loop until the condition holds and returns the milliseconds that
    // took, or a negative number after a timeout. Comparing with 0.0 therefore means "it happened
    // in time".
    EXPECT_GE (pumpUntil ([&] { return e.plain (ids::release) == 400.0f; }, 1000), 0.0) << "the printed 400 still sets 400";
    // For a knob of 276 x 328 this is the point (138, 131) in its own coordinates. at() converts
    // it to the coordinates that the mouse calls take.
    const auto grip = e.mouse->at (release, { release.getWidth() * 0.5f, release.getHeight() * 0.4f });
    // Read after the click on 400 has arrived, so that the drag is measured from there.
    const auto before = e.plain (ids::release);
    e.mouse->press (grip);
    // Dragging down lowers the value. 60 of 552 pixels is about a ninth of the whole range, far
    // more than rounding could explain.
    e.mouse->dragTo (grip + juce::Point<float> (0.0f, 60.0f));
    e.mouse->release();
    EXPECT_GE (pumpUntil ([&] { return e.plain (ids::release) < before; }, 1000), 0.0) << "and the knob turns";
}

TEST (EditorWindow, HostFindsTheParameterUnderTheMouse)
{
    OpenEditor e;
    auto& release = e.control (ids::release);
    // The host asks with a component and gets a position in the processor's parameter list, so the
    // expected index is taken from the parameter itself.
    EXPECT_EQ (e.editor->getControlParameterIndex (release), e.processor->getTreeState().getParameter (ids::release)->getParameterIndex());
    // -1 is JUCE's answer for a component that belongs to no parameter.
    EXPECT_EQ (e.editor->getControlParameterIndex (e.editor->getPanel()), -1);
}

//==============================================================================
TEST (HelpBar, ShowsTheHoveredControlWithin100msAndKeepsItWhileDragging)
{
    // The switch is static and shared by every editor in the process, so the test sets it before
    // opening one and puts it back at the end.
    t318::UserSettings::tooltipsOn = 0;
    OpenEditor e;
    auto& release = e.control (ids::release);
    const auto onKnob = e.mouse->at (release, { release.getWidth() * 0.5f, release.getHeight() * 0.4f });
    // The pointer itself moves on the X server (the help bar reads where it is), then the window hears of it.
    juce::Desktop::setMousePosition (e.editor->localPointToGlobal (onKnob).roundToInt());
    e.mouse->moveTo (onKnob);
    // The ticks are driven by hand so that the help timer has certainly run. Without them the
    // empty text below could just mean that no tick had come yet.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE (support::tick (*e.editor, PluginEditor::helpTimer));
    EXPECT_EQ (e.editor->getHelpText(), "") << "nothing while the switch is off";

    t318::UserSettings::tooltipsOn = 1;
    // The expected text is taken from the processor, so rewording a tooltip does not break this
    // test.
    const auto releaseText = e.processor->getTooltipForParamID (ids::release);
    const auto took = pumpUntil ([&] { return e.editor->getHelpText() == releaseText; }, 1000);
    EXPECT_GE (took, 0.0) << "hovered: " << e.editor->getHoveredName() << " at "
                          << juce::Desktop::getInstance().getMainMouseSource().getScreenPosition().toString() << " knob "
                          << release.getScreenBounds().toString();
    // The timer runs every 100 ms. The other 50 ms allow for the message loop.
    EXPECT_LE (took, 150.0) << "one 100 ms tick; hovered: " << e.editor->getHoveredName() << " at "
                            << juce::Desktop::getInstance().getMainMouseSource().getScreenPosition().toString();

    e.mouse->press (onKnob);
    // A spot on the bare panel, well away from the knob, with the button still down.
    e.mouse->dragTo ({ 20.0f, 540.0f });
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE (support::tick (*e.editor, PluginEditor::helpTimer));
    EXPECT_EQ (e.editor->getHelpText(), releaseText) << "kept while the button is held";
    // The real pointer moves to the same spot before the button goes up. Otherwise the help bar
    // would still find it over the knob after the release and keep the text.
    juce::Desktop::setMousePosition (e.editor->localPointToGlobal (juce::Point<int> (20, 540)));
    e.mouse->release();
    EXPECT_GE (pumpUntil ([&] { return e.editor->getHelpText().isEmpty(); }, 1000), 0.0) << "the panel itself has no text";
    t318::UserSettings::tooltipsOn = 0;
}

TEST (HelpBar, ClickInTheBandTogglesItAndClosesTheAboutBoxFirst)
{
    t318::UserSettings::tooltipsOn = 0;
    OpenEditor e;
    // At the design height of 562 this point lies 12 px above the bottom edge.
    const juce::Point<float> band { 30.0f, 550.0f };
    e.mouse->click (band);
    // Read without pumping: the click has been handled by the time the call returns.
    EXPECT_EQ (t318::UserSettings::tooltipsOn.load(), 1);
    e.mouse->click (band);
    EXPECT_EQ (t318::UserSettings::tooltipsOn.load(), 0);

    e.chooseMenuItem (1); // About
    // The box appears some time after the menu choice, so the test waits for it. It is an ASSERT
    // because the next click means something else when no box is open.
    ASSERT_GE (pumpUntil ([&] { return e.editor->getAboutBox().isVisible(); }), 0.0);
    // The box takes the panel's place, so the panel must be hidden now and shown again once the
    // box closes.
    EXPECT_FALSE (e.editor->getPanel().isVisible());
    EXPECT_TRUE (e.editor->getAboutBox().getText().startsWith ("T318 Sable Arc v1.0.12\n\nBuild date: "));
    // The same click that toggled the help before. With the box open it has to be used up by
    // closing it.
    e.mouse->click (band);
    EXPECT_GE (pumpUntil ([&] { return ! e.editor->getAboutBox().isVisible() && e.editor->getPanel().isVisible(); }), 0.0);
    EXPECT_EQ (t318::UserSettings::tooltipsOn.load(), 0) << "that click only closed the box";
}

TEST (HelpBar, TheBandDoesNothingWhileTheBrowserIsOpen)
{
    t318::UserSettings::tooltipsOn = 0;
    // This pointer works through the X server, so the click goes to whatever the window really has
    // at that place and is not addressed to the band directly.
    RealPointer hand;
    ASSERT_TRUE (hand.isAvailable()) << "the X server has no XTEST extension";
    OpenEditor e;
    auto& browser = e.editor->getPresetBrowser();
    const auto clickBand = [&] {
        hand.moveTo (*e.editor, { 30, 550 });
        hand.press();
        hand.release();
    };
    // moveTo takes a point in the coordinates of the component it is given: the button here, the
    // whole editor in clickBand.
    hand.moveTo (browser.getPresetNameButton(), browser.getPresetNameButton().getLocalBounds().getCentre());
    hand.press();
    hand.release();
    ASSERT_GE (pumpUntil ([&] { return browser.isBrowserOpen(); }), 0.0);
    clickBand(); // the pointer's press and release handled
    EXPECT_EQ (t318::UserSettings::tooltipsOn.load(), 0) << "the band is not the help switch while the browser is open";

    // Closing may leave work in the message queue, so the posted messages are run before the next
    // click. That click then meets a browser that is fully closed.
    browser.setBrowserVisible (false);
    support::runPosted();
    clickBand();
    EXPECT_GE (pumpUntil ([] { return t318::UserSettings::tooltipsOn.load() == 1; }, 1000), 0.0) << "and is again once it closed";
    t318::UserSettings::tooltipsOn = 0;
}

TEST (AboutBox, OverTheBlurredWindowWithItsSettingsButtonADateWithoutPaddingAndTheSavedWithVersion)
{
    // The compiler's __DATE__ pads a day below 10 with a second space, which must not reach the
    // text. The two-digit day on the next line has to come through unchanged.
    EXPECT_EQ (t318::VersionWindowGui::formatBuildDate ("Aug  9 2026"), "Aug 9 2026");
    EXPECT_EQ (t318::VersionWindowGui::formatBuildDate ("Dec 25 2025"), "Dec 25 2025");

    // A state written by a newer version, with a setting, a stored value and a root property this one does not know.
    juce::MemoryBlock newer;
    {
        // A separate processor writes the state, so nothing but the block carries settings over to
        // the editor's own processor.
        auto source = support::prepared (44100.0, 441);
        // A value known to this version. Finding it again after loading shows that the unknown
        // entries beside it did not stop the rest from being read.
        support::set (*source, ids::ratio, 1.0f);
        source->getStateInformation (newer);
        auto xml = t318::stateTree::fromBlock (newer.getData(), newer.getSize());
        ASSERT_NE (xml, nullptr);
        // setExtra replaces the version entry the state already has, while appendExtra adds a new
        // one. 1.0.14 is above the 1.0.12 that the About box names for this version.
        t318::stateTree::setExtra (*xml, "1.0.14", ids::version);
        t318::stateTree::appendExtra (*xml, "cv_t318_futurenote", "kept");
        // Three kinds of unknown data are planted: an EXTRA entry, a PARAM element and an
        // attribute on the root. Each sits in a different place in the XML, so keeping one does
        // not imply keeping the others.
        auto* future = xml->createNewChildElement ("PARAM");
        future->setAttribute ("id", "cv_t318_future_s");
        future->setAttribute ("value", 3.25);
        xml->setAttribute ("cv_t318_future_inst", 7);
        newer = t318::stateTree::toBlock (*xml);
    }
    OpenEditor e (2, [&] (t318::PluginProcessor& p) { p.setStateInformation (newer.getData(), (int) newer.getSize()); });
    EXPECT_EQ (e.plain (ids::ratio), 1.0f);

    const auto region = e.editor->getSettingsButton().getBounds();
    // Averages the brightness, from 0 to 1, over the pixels of the area. The area must not be
    // empty, since the sum is divided by its width and height.
    const auto meanBrightness = [] (const juce::Image& image, juce::Rectangle<int> area) {
        float sum = 0.0f;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                sum += image.getPixelAt (x, y).getBrightness();
        return sum / (float) area.getWidth() / (float) area.getHeight();
    };
    // The editor's snapshot contains the settings button, the panel's own snapshot does not. Both
    // use the same region because the panel fills the editor.
    const auto withButton = meanBrightness (e.editor->createComponentSnapshot (e.editor->getLocalBounds()), region);
    const auto panelOnly = meanBrightness (e.editor->getPanel().createComponentSnapshot (e.editor->getLocalBounds()), region);
    // The comparison further down asks which of the two the backdrop resembles, and means nothing
    // if they look alike.
    ASSERT_GT (std::abs (withButton - panelOnly), 0.03f) << "the button must be told apart from the header behind it";

    e.chooseMenuItem (1); // About
    ASSERT_GE (pumpUntil ([&] { return e.editor->getAboutBox().isVisible(); }), 0.0);
    // With the real button hidden, any trace of it in that region must come from the blurred
    // backdrop.
    EXPECT_FALSE (e.editor->getSettingsButton().isVisible());
    const auto backdrop = meanBrightness (e.editor->createComponentSnapshot (e.editor->getLocalBounds()), region);
    // A 20 % veil leaves 0.8 of the brightness. If the region measured 0.40 with the button and
    // 0.30 without, the candidates would be 0.32 and 0.24, and the backdrop has to lie nearer to
    // 0.32. Nearness is tested, not equality, because the blur mixes in the surroundings.
    EXPECT_LT (std::abs (backdrop - withButton * 0.8f), std::abs (backdrop - panelOnly * 0.8f))
        << "the backdrop shows the settings button (blurred, under the 20 % veil), not the bare header";

    const auto text = e.editor->getAboutBox().getText();
    EXPECT_FALSE (text.contains ("  ")) << text;
    EXPECT_TRUE (text.contains ("Build date: " + t318::VersionWindowGui::formatBuildDate (__DATE__))) << text;
    // "(newer)" depends on comparing the saved version with the running one, not just on printing
    // it.
    EXPECT_TRUE (text.contains ("Settings saved with v1.0.14 (newer)")) << text;

    // Nothing of the newer state is lost when this version saves it again.
    juce::MemoryBlock saved;
    // This save goes through the processor that loaded the newer state, with its editor open and
    // the About box showing.
    e.processor->getStateInformation (saved);
    auto xml = t318::stateTree::fromBlock (saved.getData(), saved.getSize());
    ASSERT_NE (xml, nullptr);
    // The three planted entries are looked up where they were put, followed by the known ratio,
    // which must still be written as a normal parameter.
    EXPECT_EQ (t318::stateTree::getExtra (*xml, "cv_t318_futurenote").toString(), "kept");
    auto* future = xml->getChildByAttribute ("id", "cv_t318_future_s");
    ASSERT_NE (future, nullptr);
    EXPECT_EQ (future->getDoubleAttribute ("value"), 3.25);
    EXPECT_EQ (xml->getIntAttribute ("cv_t318_future_inst"), 7);
    EXPECT_EQ (xml->getChildByAttribute ("id", ids::ratio)->getDoubleAttribute ("value"), 1.0);
    EXPECT_EQ (e.processor->getEditorFace().getSavedWithVersion(), "1.0.14") << "the editor's own stamp does not hide it";
}

//==============================================================================
TEST (Panel, ScaleValuesAndCaptionsSetTheirKnobs)
{
    OpenEditor e;
    struct Case
    {
        juce::String id;
        float printed;
    };
    // Several knobs appear twice with different numbers. The second click has to move the knob
    // away from where the first left it, so a click without effect cannot pass.
    const Case cases[] { { ids::release, 400.0f },     { ids::release, 40.0f }, { ids::output, -12.0f },    { ids::output, 8.0f },
                         { ids::programWindow, 5.0f }, { ids::ratio, 3.0f },    { ids::threshold, -25.0f }, { ids::threshold, 10.0f } };
    // Guards the whole set of printed marks: one dropped from the panel would go unnoticed by the
    // eight cases below.
    EXPECT_EQ (e.editor->getPanel().getScaleButtons().size(), 42u);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id + " " + juce::String (c.printed));
        juce::Component* target = nullptr;
        // Name and value together identify a mark, as a number such as 10 may be printed beside
        // more than one knob.
        for (auto& b : e.editor->getPanel().getScaleButtons())
            if (b->getName() == c.id && b->value == c.printed)
                target = b.get();
        // Stops before the null pointer would be dereferenced by the click.
        ASSERT_NE (target, nullptr);
        e.mouse->click (e.centreOf (*target));
        EXPECT_GE (pumpUntil ([&] { return std::abs (e.plain (c.id) - c.printed) < 1e-3f; }, 1000), 0.0) << e.plain (c.id);
    }

    // The printed Drive caption sets Drive even when it already is; the switch itself toggles.
    auto& stockDrive = e.control (ids::stockDrive);
    // Ten pixels to the right of the switch's own bounds, where the caption is printed. at()
    // accepts points outside the component.
    const auto driveCaption = e.mouse->at (stockDrive, { stockDrive.getWidth() + 10.0f, stockDrive.getHeight() * 0.35f });
    // The first click turns Drive on. The second must leave it on, where a toggle would turn it
    // off again.
    for (int i = 0; i < 2; ++i)
    {
        e.mouse->click (driveCaption);
        EXPECT_GE (pumpUntil ([&] { return e.plain (ids::stockDrive) == 1.0f; }), 0.0) << "click " << i;
    }
    // The same height but in the middle of the switch. Here the click toggles, so Drive goes from
    // 1 to 0.
    e.mouse->click (e.mouse->at (stockDrive, { stockDrive.getWidth() * 0.5f, stockDrive.getHeight() * 0.35f }));
    EXPECT_GE (pumpUntil ([&] { return e.plain (ids::stockDrive) == 0.0f; }), 0.0);
}

TEST (Panel, InOutSwitchMirrorsBypassEveryWay)
{
    // The switch is the inverse of the parameter: bypass 1 shows as out (false), bypass 0 as in
    // (true).
    OpenEditor e (2, [] (t318::PluginProcessor& p) { support::set (p, ids::bypass, 1.0f); });
    auto& inOut = e.editor->getPanel().getInOutSwitch();
    // Checked without pumping, so the switch must be right as soon as the editor exists and not
    // only after the first timer tick.
    EXPECT_FALSE (inOut.getToggleState()) << "bypassed before the editor opened: the switch shows out at once";

    e.mouse->click (e.centreOf (e.control (ids::bypass)));
    EXPECT_GE (pumpUntil ([&] { return e.plain (ids::bypass) == 0.0f && inOut.getToggleState(); }), 0.0);

    // The opposite direction: now the switch is clicked and the parameter has to follow.
    e.mouse->click (e.centreOf (inOut));
    EXPECT_GE (pumpUntil ([&] { return ! inOut.getToggleState() && e.plain (ids::bypass) == 1.0f; }), 0.0)
        << "the switch turned out, bypass on";

    // Host automation on the audio thread.
    std::thread host ([&] { e.set (ids::bypass, 0.0f); });
    // The change is complete once the thread is joined. What remains to wait for is the switch,
    // which is updated on the message thread.
    host.join();
    EXPECT_GE (pumpUntil ([&] { return inOut.getToggleState(); }, 1000), 0.0);
}

TEST (Panel, MatchOffCommitsTheOffsetIntoTrimOutClampedAtItsMaximum)
{
    struct Case
    {
        const char* name;
        float output, trimOutBefore;
    };
    // The first case has room for the whole offset. The second starts 2 dB below the top, so an
    // offset of 3 dB would give 13 and is held at 12.
    for (const auto& c : { Case { "inside the range", -6.0f, 0.0f }, Case { "clamped at +12 dB", -12.0f, 10.0f } })
    {
        SCOPED_TRACE (c.name);
        OpenEditor e;
        e.set (ids::output, c.output); // the processed signal sits below the dry one: a positive offset
        e.set (ids::trimOut, c.trimOutBefore);
        // A -18 dBFS sine, played here as a host would between the editor's events: 2.8 s of it in all.
        const auto tone = support::sine (2, 441, 1000.0, 44100.0, juce::Decibels::decibelsToGain (-18.0f));
        // 441 samples at 44100 Hz make one block of 10 ms, hence 100 blocks per second: 30 blocks
        // for 0.3 s and 250 for 2.5 s. Rendering happens on this thread, so no editor event is
        // handled in between.
        const auto play = [&] (double seconds) {
            for (int b = 0; b < (int) (seconds * 100.0); ++b)
                support::render (*e.processor, tone, 441);
        };
        // Some signal is played before Match goes on, so that the click does not meet a processor
        // that has seen nothing but silence.
        play (0.3);

        auto& match = e.control (ids::match);
        e.mouse->click (e.centreOf (match));
        ASSERT_GE (pumpUntil ([&] { return e.plain (ids::match) == 1.0f; }), 0.0);
        // Gives the measured offset time to settle before it is read and committed.
        play (2.5);
        EXPECT_EQ (e.plain (ids::trimOut), c.trimOutBefore) << "turning Match on commits nothing";

        // Read before Match is turned off, and no audio is played between this line and the click,
        // so this is the value that gets committed.
        const auto offset = e.processor->getEditorFace().getMatchOffsetDb();
        // The offset must be clearly above zero. With one near zero, a click that commits nothing
        // would pass the final check too.
        EXPECT_GT (offset, 1.5f);
        EXPECT_LT (offset, 6.0f);
        e.mouse->click (e.centreOf (match));
        ASSERT_GE (pumpUntil ([&] { return e.plain (ids::match) == 0.0f; }), 0.0);
        // The expected result is the earlier trim plus the offset, capped at 12. The tolerance
        // leaves room for rounding to hundredths of a dB.
        EXPECT_NEAR (e.plain (ids::trimOut), juce::jmin (12.0f, c.trimOutBefore + offset), 0.011f);
    }
}

TEST (Panel, MeterClickSwitchesFacesAndRemembersTheChoice)
{
    OpenEditor e;
    auto& meter = e.editor->getPanel().getIOMeter();
    // An ASSERT, because the rest of the test reads the clicks as a change away from the VU face
    // and back.
    ASSERT_EQ (meter.getMode(), t318::IOMeter::vuFace);
    e.mouse->click (e.centreOf (meter));
    EXPECT_EQ (meter.getMode(), t318::IOMeter::peakFace);
    // The processor numbers the faces 1 for VU and 2 for peak. The choice is kept there and also
    // in the user settings.
    EXPECT_EQ (e.processor->getIoMeterMode(), 2);
    EXPECT_EQ (t318::UserSettings::ioMeterModeDefault.load(), 2);
    // The meter's help text follows the face, so it is looked up again after the click. Its first
    // four letters are enough to tell.
    EXPECT_EQ (e.processor->getTooltipForParamID ("tt_meter").substring (0, 4), "Peak");
    e.mouse->click (e.centreOf (meter));
    EXPECT_EQ (meter.getMode(), t318::IOMeter::vuFace);
    EXPECT_EQ (e.processor->getIoMeterMode(), 1);
}

TEST (Panel, MonoLayout)
{
    for (int channels : { 1, 2 })
    {
        SCOPED_TRACE (channels);
        OpenEditor e (channels);
        auto& panel = e.editor->getPanel();
        EXPECT_EQ (panel.isMono(), channels == 1);
        // Whether Link shows is decided in the panel's controls timer, so one tick is run by hand
        // before looking.
        ASSERT_TRUE (support::tick (panel, t318::PluginGUI::controlsTimer)); // the tick that shows or hides Link
        EXPECT_EQ (e.control (ids::link).isVisible(), channels == 2);
        // With a single channel the narrower meter sits 27 px further to the right, 575 instead of
        // 548.
        EXPECT_EQ (panel.getGRMeter().getX(), channels == 1 ? 575 : 548);
        EXPECT_EQ (panel.getGRMeter().getDisplay().twoColumns, channels == 2);
    }
}

TEST (Panel, AltCtrlOverTheMixKnobLocksItUntilBothAreReleased)
{
    // Option and Command elsewhere; on Linux Command is Ctrl, so the gesture is Alt+Ctrl. Keys and pointer
    // come from the X server, as a hand on the keyboard and the mouse would make them.
    RealPointer hand;
    ASSERT_TRUE (hand.isAvailable()) << "the X server has no XTEST extension";
    OpenEditor e;
    auto& mix = dynamic_cast<t318::MSlider&> (e.control (ids::dryMix));
    auto& face = e.processor->getEditorFace();
    // The knob is gripped at the centre of its clickable shape, which need not be the centre of
    // its bounds. The drag goes 40 px up from there.
    const auto grip = mix.getHitCentre().roundToInt(), turned = grip.translated (0, -40);
    // Returns to the grip before pressing, so the same gesture can be repeated from the same place
    // with the knob locked and unlocked.
    const auto drag = [&] {
        hand.moveTo (mix, grip);
        hand.press();
        hand.dragTo (mix, turned);
        hand.release();
    };
    auto& panel = e.editor->getPanel();
    const auto controlsTick = [&] { ASSERT_TRUE (support::tick (panel, t318::PluginGUI::controlsTimer)); };
    // The pointer rests on the knob before any key goes down, because the gesture counts only over
    // this knob.
    hand.moveTo (mix, grip);

    hand.setKey (RealPointer::Key::alt, true);
    // A tick driven by hand shows that the panel has looked at the keys and left the knob alone.
    // Waiting for nothing to happen would prove less.
    controlsTick();
    EXPECT_TRUE (mix.isEnabled()) << "Alt alone locks nothing";
    hand.setKey (RealPointer::Key::ctrl, true);
    EXPECT_GE (pumpUntil ([&] { return ! mix.isEnabled(); }, 500), 0.0) << "locked within a 100 ms tick";
    // The lock is also visible: a locked knob is drawn at half opacity.
    EXPECT_NEAR (mix.getAlpha(), 0.5f, 0.01f);
    // The processor side is told as well, with 0 for locked and 1 for free.
    EXPECT_EQ (face.getKnobEnable (t318::Param::dryMix), 0);

    const auto before = e.plain (ids::dryMix);
    drag();
    controlsTick();
    EXPECT_EQ (e.plain (ids::dryMix), before) << "a locked knob does not turn";

    // Ctrl goes up first, which leaves just the state that must not unlock the knob yet.
    hand.setKey (RealPointer::Key::ctrl, false);
    controlsTick();
    EXPECT_FALSE (mix.isEnabled()) << "still locked while Alt is held";
    // Both keys have to be up again at the end too, as the X server would keep them pressed for
    // whatever runs next.
    hand.setKey (RealPointer::Key::alt, false);
    EXPECT_GE (pumpUntil ([&] { return mix.isEnabled(); }, 500), 0.0);
    EXPECT_EQ (mix.getAlpha(), 1.0f);
    EXPECT_EQ (face.getKnobEnable (t318::Param::dryMix), 1);
    // The same drag that had no effect under the lock, now as proof that the gesture itself does
    // turn this knob.
    drag();
    EXPECT_GE (pumpUntil ([&] { return e.plain (ids::dryMix) != before; }, 1000), 0.0) << "and it turns again";
}

TEST (Panel, WithLabelsOffTheReadOutsComeWithShiftAndGoWithinHalfASecondOfItsRelease)
{
    support::wipeHome();
    // Written before the editor opens, so it is there when the labels setting is first read. The
    // value 1 means labels off and 2 means on.
    writePreset (t318::locations::presetLibraryRoot().getChildFile ("Default.T318Preset"), "<EXTRA id=\"cv_t318_glbl_btn\" value=\"1\"/>");
    RealPointer hand;
    ASSERT_TRUE (hand.isAvailable()) << "the X server has no XTEST extension";
    OpenEditor e;
    auto& panel = e.editor->getPanel();
    auto& trimIn = e.control (ids::trimIn);
    auto* readOut = panel.findReadOut (ids::trimIn);
    ASSERT_NE (readOut, nullptr);
    ASSERT_GE (pumpUntil ([&] { return ! panel.areReadOutsOn(); }, 1000), 0.0) << "labels OFF";

    const auto onKnob = dynamic_cast<t318::MSlider&> (trimIn).getHitCentre().roundToInt();
    hand.moveTo (trimIn, onKnob);
    // Both timers that could bring up a read-out are run by hand, so the zero opacity below is a
    // decision of the panel and not a tick that is still to come.
    for (int i = 0; i < 8; ++i) // whatever the look's fade and the panel's label sync would do meanwhile
    {
        support::tick (*readOut, t318::KnobReadOut::fadeInTimer);
        support::tick (panel, t318::PluginGUI::syncTimer);
    }
    EXPECT_EQ (readOut->getOpacity(), 0.0f) << "hovering shows no read-out without Shift";

    hand.setShift (true);
    const auto on = pumpUntil ([&] { return panel.areReadOutsOn(); }, 1500);
    EXPECT_GE (on, 0.0);
    // The Shift key is noticed by the 500 ms sync. 100 ms more are allowed for the message loop.
    EXPECT_LE (on, 600.0) << "the 500 ms state sync";
    // The pointer already rests on the knob, so a move of 2 px gives the knob a fresh mouse event
    // now that read-outs are on.
    hand.moveTo (trimIn, onKnob.translated (2, 0));
    EXPECT_GE (pumpUntil ([&] { return readOut->getOpacity() >= 1.0f; }, 1000), 0.0) << "now hovering shows the value";

    hand.setShift (false);
    const auto off = pumpUntil ([&] { return ! panel.areReadOutsOn(); }, 1500);
    EXPECT_GE (off, 0.0);
    EXPECT_LE (off, 600.0) << "gone within 500 ms of the release";
    // Checked at once and with the pointer still over the knob: switching read-outs off hides this
    // one without waiting for a fade or for the mouse to leave.
    EXPECT_EQ (readOut->getOpacity(), 0.0f);
}

TEST (Panel, CompareSlotsKeepTheirSettingsAndPresetAndCopyGoesToTheOtherSlot)
{
    support::wipeHome();
    OpenEditor e;
    auto& face = e.processor->getEditorFace();
    auto& ratio = dynamic_cast<juce::Slider&> (e.control (ids::ratio));
    auto& browser = e.editor->getPresetBrowser();
    // These two buttons have no parameter, so they are looked up by the ids of their help texts.
    auto& ab = e.control ("tt_ab");
    auto& copy = e.control ("tt_abcopy");
    // Changes the live settings and the preset name, which belong to whichever slot is active at
    // the time.
    const auto inSlot = [&] (const juce::String& preset, float ratioValue) {
        e.set (ids::ratio, ratioValue);
        face.setStoredValue (ids::presetName, preset);
    };
    // True only when the slot, the parameter, the knob and the preset name all agree. These may
    // catch up at different moments, so waiting on one of them would be too early for the rest.
    const auto shows = [&] (int slot, const juce::String& preset, float ratioValue) {
        return face.getActiveCompareSlot() == slot && e.plain (ids::ratio) == ratioValue && ratio.getValue() == (double) ratioValue
               && browser.getPresetNameButton().getButtonText() == preset;
    };
    // A click, then the panel and the bar once they show the slot.
    const auto clickAndExpect = [&] (juce::Component& button, const char* slot, const juce::String& preset, float ratioValue) {
        SCOPED_TRACE (slot);
        e.mouse->click (e.centreOf (button));
        const int index = juce::String (slot) == "A" ? 0 : 1;
        // The result is ignored on purpose: after a timeout the separate checks below say which of
        // the four parts did not follow.
        pumpUntil ([&] { return shows (index, preset, ratioValue); });
        EXPECT_EQ (face.getActiveCompareSlot(), index);
        EXPECT_EQ (e.plain (ids::ratio), ratioValue);
        EXPECT_EQ (ratio.getValue(), (double) ratioValue) << "the knob follows";
        EXPECT_EQ (browser.getPresetNameButton().getButtonText(), preset) << "the bar names the slot's preset";
    };

    // Slot A holds Kick with ratio 1 and slot B Snare with ratio 3. Going there and back first
    // shows that the slots are independent.
    inSlot ("Kick", 1.0f);
    e.mouse->click (e.centreOf (ab)); // to B
    ASSERT_GE (pumpUntil ([&] { return face.getActiveCompareSlot() == 1; }), 0.0);
    inSlot ("Snare", 3.0f);
    clickAndExpect (ab, "A", "Kick", 1.0f); // back to A
    clickAndExpect (ab, "B", "Snare", 3.0f);
    // Copying leaves B active and unchanged. Only the next click, to A, shows the effect: Snare
    // and 3 where Kick and 1 were before.
    clickAndExpect (copy, "B", "Snare", 3.0f); // B's settings onto A
    clickAndExpect (ab, "A", "Snare", 3.0f);
}

//==============================================================================
TEST (SettingsMenu, SetDefaultSizeStoresTheCurrentSizeAndTellsTheHost)
{
    support::wipeHome();
    const auto root = t318::locations::presetLibraryRoot();
    const auto defaultPreset = root.getChildFile ("Default.T318Preset");
    OpenEditor e;
    // Without size entries in the file, the values found later must have been added by the menu
    // choice and not merely updated.
    writePreset (defaultPreset); // a Default preset without size entries
    HostListener host;
    // Added after the editor has opened, so notices from the opening are not counted.
    e.processor->addListener (&host);

    e.editor->setSize (1000, 735);
    e.chooseMenuItem (6); // Set Default Size
    EXPECT_EQ (extraOf (defaultPreset, ids::windowWidth), "1000");
    EXPECT_EQ (extraOf (defaultPreset, ids::windowHeight), "735");
    EXPECT_EQ (e.processor->getEditorFace().getStoredValue (ids::windowWidth), "1000");
    // The notice may come after the menu call has returned, so it is waited for.
    EXPECT_GE (pumpUntil ([&] { return host.stateNotices > 0; }, 1000), 0.0) << "the host marks its project modified";
    EXPECT_FALSE (host.parameterChanges.contains (e.processor->getTreeState().getParameter (ids::infoDump)->getParameterIndex()))
        << "no automation written for it";
    // The listener is declared after the editor and is destroyed before it. Left registered, the
    // processor would keep a pointer to an object that is gone.
    e.processor->removeListener (&host);
}

TEST (SettingsMenu, LabelsSwitchRewritesEveryPresetAndShowsItOnThePanel)
{
    support::wipeHome();
    const auto root = t318::locations::presetLibraryRoot();
    OpenEditor e;
    const auto defaultPreset = root.getChildFile ("Default.T318Preset");
    const auto kick = root.getChildFile ("Drums/Kick.T318Preset");
    writePreset (defaultPreset, "<EXTRA id=\"cv_t318_glbl_btn\" value=\"2\"/>");
    // This preset has no labels entry at all, so the switch has to add one here and change the
    // existing one in Default.
    writePreset (kick);
    // A file that cannot be read as a preset. It must not keep the others from being rewritten.
    root.getChildFile ("Broken.T318Preset").replaceWithText ("garbage");
    EXPECT_GE (pumpUntil ([&] { return e.editor->getPanel().areReadOutsOn(); }), 0.0);

    // Alert boxes are top-level windows, so a higher count of desktop components shows that one
    // has opened.
    const int windowsBefore = juce::Desktop::getInstance().getNumComponents();
    e.chooseMenuItem (3); // Labels are ON
    EXPECT_EQ (extraOf (defaultPreset, ids::labelsSetting), "1");
    EXPECT_EQ (extraOf (kick, ids::labelsSetting), "1") << "every preset, not only Default";
    EXPECT_EQ (e.processor->getEditorFace().getStoredValue (ids::labelsSetting), "1");
    // No pumping here: the panel follows the menu choice directly and does not wait for its next
    // sync.
    EXPECT_FALSE (e.editor->getPanel().areReadOutsOn()) << "labels OFF: read-outs only with Shift";
    EXPECT_GE (pumpUntil ([&] { return juce::Desktop::getInstance().getNumComponents() > windowsBefore; }), 0.0)
        << "the unreadable file is reported";
    bool alertShown = false;
    // Looks only at the windows added since the count was taken, from the newest back.
    for (int i = juce::Desktop::getInstance().getNumComponents(); --i >= windowsBefore;)
        alertShown = alertShown || dynamic_cast<juce::AlertWindow*> (juce::Desktop::getInstance().getComponent (i)) != nullptr;
    EXPECT_TRUE (alertShown);
    // Closes the box as if it had been dismissed. A modal box left open would block the next menu
    // choice.
    juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
    EXPECT_GE (pumpUntil ([&] { return juce::Desktop::getInstance().getNumComponents() == windowsBefore; }), 0.0) << "the box closed";

    // The same menu item again, which must now switch the labels back on, from 1 to 2.
    e.chooseMenuItem (3); // Labels are OFF
    EXPECT_EQ (extraOf (kick, ids::labelsSetting), "2");
    EXPECT_GE (pumpUntil ([&] { return e.editor->getPanel().areReadOutsOn(); }, 600), 0.0);
    // The unreadable file is still there and may be reported a second time, so any box is closed
    // before the editor goes away.
    juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
    pumpUntil ([&] { return juce::Desktop::getInstance().getNumComponents() == windowsBefore; });
}

TEST (SettingsMenu, ManualsOpenTheGuideOrSayItIsMissingAndTheFolderOpensWhenItExists)
{
    support::wipeHome();
    // Created after the home was wiped, because the script and its log live inside it.
    StandInOpener opener;
    const auto guides = PluginEditor::manualPaths();
    ASSERT_EQ (guides.size(), 6);
    // Only the end of the path is compared, since the beginning depends on the test's home
    // directory.
    EXPECT_TRUE (guides[0].endsWith ("Corvane Audio/T318 Sable Arc/User Guides/T318 Sable Arc User Guide-EN_D.pdf")) << guides[0];
    // create() also makes the missing parent directories.
    juce::File (guides[0]).create(); // the dark English guide exists, the print one does not

    OpenEditor e;
    // Counted once the editor is open, so children that existed before any opening are not blamed
    // on it.
    const int defunctBefore = defunctChildren(), childrenBefore = childProcesses();
    e.chooseMenuPath ({ 2, 2, 1 }); // Manuals > EN > Dark
    EXPECT_EQ (opener.last (guides[0]), guides[0]);
    // The opener has run and ended; whatever started it must have been reaped: once no child of ours is
    // left, alive or ended, none can be left defunct later either.
    EXPECT_GE (pumpUntil ([&] { return childProcesses() == childrenBefore; }), 0.0)
        << "a child left after opening a manual (" << defunctChildren() << " defunct)";
    EXPECT_EQ (defunctChildren(), defunctBefore);

    auto& desktop = juce::Desktop::getInstance();
    const int windowsBefore = desktop.getNumComponents();
    e.chooseMenuPath ({ 2, 2, 2 }); // Manuals > EN > Print
    ASSERT_GE (pumpUntil ([&] { return desktop.getNumComponents() > windowsBefore; }), 0.0) << "a dialog";
    // JUCE keeps its desktop components in order from back to front, so the newest window is the
    // last one.
    auto* dialog = dynamic_cast<juce::AlertWindow*> (desktop.getComponent (desktop.getNumComponents() - 1));
    ASSERT_NE (dialog, nullptr) << "the product's message box";
    EXPECT_EQ (dialog->getName(), "WARNING");
    EXPECT_EQ (dialog->getAlertType(), juce::MessageBoxIconType::WarningIcon);
    EXPECT_NE (dynamic_cast<t318::AlertLookAndFeel*> (&dialog->getLookAndFeel()), nullptr) << "drawn in the product's look";
    // Handed to the window's peer, where a key press from the system would arrive, so the dialog's
    // own key handling is what closes it.
    dialog->getPeer()->handleKeyPress (juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_GE (pumpUntil ([&] { return desktop.getNumComponents() == windowsBefore; }), 0.0) << "Escape closes it";

    e.chooseMenuPath ({ 2, 1 }); // Manuals > Quick Guides
    EXPECT_EQ (opener.last ("quick_guide"), juce::String (JucePlugin_ManufacturerWebsite) + "/t318_sable_arc_quick_guide/");

    const auto presets = t318::locations::presetLibraryRoot();
    // The menu item opens the folder only if it exists, so it is created here and deleted again
    // for the second attempt.
    presets.createDirectory();
    e.chooseMenuItem (5); // Open Preset Folder
    EXPECT_EQ (opener.last (presets.getFileName()), presets.getFullPathName());
    presets.deleteRecursively();
    // The log so far. Whatever the next two choices add is what follows this text.
    const auto before = opener.everything();
    e.chooseMenuItem (5);
    // Whatever that opened would be noted before what the next choice opens: the quick guide, once more.
    e.chooseMenuPath ({ 2, 1 }); // Manuals > Quick Guides
    // Lines are counted because the quick guide is in the log already, and last() would be
    // satisfied by that older entry.
    const auto lines = [&] { return juce::StringArray::fromLines (opener.everything().trim()).size(); };
    const int linesBefore = juce::StringArray::fromLines (before.trim()).size();
    EXPECT_GE (pumpUntil ([&] { return lines() > linesBefore; }), 0.0) << "the quick guide opened again";
    // Exactly one new entry may follow the earlier text. Had the deleted folder been opened too,
    // its path would stand here as well.
    EXPECT_EQ (opener.everything().substring (before.length()).trim(),
               juce::String (JucePlugin_ManufacturerWebsite) + "/t318_sable_arc_quick_guide/")
        << "no folder, nothing opened";
    EXPECT_GE (pumpUntil ([&] { return childProcesses() == childrenBefore; }), 0.0) << "nor after the guide's page and the folder";
    EXPECT_EQ (defunctChildren(), defunctBefore);
}

TEST (SettingsMenu, NamesThatAShellWouldReadAreOpenedAsTheyAre)
{
    support::wipeHome();
    StandInOpener opener;
    // A file name with quotes, a command substitution and a space, as a folder on a user's disk may have.
    const auto odd = support::home().getChildFile ("Guides \"$(touch pwned)\" `touch pwned2`.pdf");
    ASSERT_TRUE (odd.create());
    // The return value says that the opener was started. What it was given is checked on the next
    // line.
    ASSERT_TRUE (t318::desktop::openWithDefaultApplication (odd.getFullPathName()));
    EXPECT_EQ (opener.last ("Guides"), odd.getFullPathName()) << "one argument, as it is";
    // A shell expanding the name would run touch in the current directory, so the absence of these
    // two files shows that neither form of substitution was carried out.
    EXPECT_FALSE (juce::File::getCurrentWorkingDirectory().getChildFile ("pwned").exists());
    EXPECT_FALSE (juce::File::getCurrentWorkingDirectory().getChildFile ("pwned2").exists());
    // A name that begins with a dash would be read as an option by the opener, so it is refused
    // and the call returns false.
    EXPECT_FALSE (t318::desktop::openWithDefaultApplication ("--version")) << "never an option of the opener";
}

TEST (Panel, PresetBrowserOpensFromTheBarAndLoadsIntoThePanel)
{
    support::wipeHome();
    const auto root = t318::locations::presetLibraryRoot();
    OpenEditor e;
    // The preset is made from the processor's own state while ratio is 0, then written to the
    // library, so it has the form that a real preset has.
    e.set (ids::ratio, 0.0f); // a preset at Limit, then back to the default
    juce::MemoryBlock block;
    e.processor->getPresetState (block);
    const auto limit = root.getChildFile ("Limit.T318Preset");
    ASSERT_TRUE (t318::presets::writePresetData (limit, block));
    // Moves ratio away from the saved value. Loading the preset must then visibly bring it back to
    // 0.
    e.set (ids::ratio, 5.0f);
    ASSERT_GE (pumpUntil ([&] { return dynamic_cast<juce::Slider&> (e.control (ids::ratio)).getValue() == 5.0; }), 0.0);

    auto& browser = e.editor->getPresetBrowser();
    EXPECT_FALSE (browser.isBrowserOpen());
    e.mouse->click (e.centreOf (browser.getPresetNameButton()));
    ASSERT_GE (pumpUntil ([&] { return browser.isBrowserOpen(); }), 0.0) << "the name plate opens the browser";

    auto& list = browser.getList();
    // The model is pointed straight at the library folder, and the list is told to recount its
    // rows before one of them is looked up.
    browser.getModel().setFolder (root);
    list.updateContent();
    const int row = browser.getModel().indexOf (limit);
    // A negative index would mean that the preset is not listed, and there would be no row to
    // click.
    ASSERT_GE (row, 0);
    // The position is asked for relative to the list component, which is also what at() expects.
    e.mouse->click (e.mouse->at (list, list.getRowPosition (row, true).getCentre().toFloat()));
    EXPECT_GE (pumpUntil ([&] { return e.plain (ids::ratio) == 0.0f; }), 0.0) << "the row loads its preset";
    EXPECT_GE (pumpUntil ([&] { return browser.getPresetNameButton().getButtonText() == "Limit"; }), 0.0);
    auto& ratioKnob = dynamic_cast<juce::Slider&> (e.control (ids::ratio));
    // Read right after the name has appeared, so the knob has to be up to date by then.
    EXPECT_EQ (ratioKnob.getValue(), 0.0) << "the panel follows the loaded preset";

    // Closed again, the browser's region passes clicks on to the panel beneath it.
    e.mouse->click (e.centreOf (browser.getPresetNameButton()));
    ASSERT_GE (pumpUntil ([&] { return ! browser.isBrowserOpen(); }), 0.0);
    auto& meterSpeed = e.control (ids::vuSpeedControl);
    // Two components with different parents can only be compared in common coordinates, so both
    // bounds are taken on the screen. The centre is converted back to the editor's coordinates
    // below.
    const auto inBrowserRegion = browser.getScreenBounds().getIntersection (meterSpeed.getScreenBounds());
    ASSERT_FALSE (inBrowserRegion.isEmpty()) << "a control under the browser's region";
    // getComponentAt follows the same hit testing as a mouse click. The closed browser must
    // decline the point for the control beneath to be found.
    EXPECT_EQ (e.editor->getComponentAt (e.editor->getLocalPoint (nullptr, inBrowserRegion.getCentre())), &meterSpeed);
}

//==============================================================================
TEST (Keyboard, UndoRedoOneGesturePerStepAndArrowKeysStepTheFocusedKnob)
{
    OpenEditor e;
    auto& release = e.control (ids::release);
    const float before = e.plain (ids::release);
    const auto grip = e.mouse->at (release, { release.getWidth() * 0.5f, release.getHeight() * 0.4f });
    e.mouse->press (grip);
    // The drag is sent in 12 steps, so the value changes several times between press and release.
    // These must end up as a single undo step.
    e.mouse->dragTo (grip + juce::Point<float> (0.0f, -60.0f), 12);
    e.mouse->release();
    const float after = e.plain (ids::release);
    // The change has to be far larger than the 0.05 used below, or undone and redone values could
    // not be told apart.
    ASSERT_GT (after, before + 10.0f);
    // The undo step holds what the value tree took, which it takes from the parameter on its own timer.
    const auto stored = [&] {
        // Reads the value from the tree and not from the parameter, which can be ahead of it for a
        // moment.
        return (float) e.processor->getTreeState().state.getChildWithProperty ("id", ids::release).getProperty ("value");
    };
    ASSERT_GE (pumpUntil ([&] { return std::abs (stored() - after) < 1.0e-3f; }), 0.0) << stored();

    const auto ctrl = juce::ModifierKeys::ctrlModifier;
    // One press has to bring back the value from before the drag. An undo step per mouse move
    // would stop short of it.
    e.key (juce::KeyPress ('z', juce::ModifierKeys (ctrl), 0));
    EXPECT_GE (pumpUntil ([&] { return std::abs (e.plain (ids::release) - before) < 0.05f; }, 1000), 0.0)
        << "the whole drag undone in one step";
    e.key (juce::KeyPress ('z', juce::ModifierKeys (ctrl | juce::ModifierKeys::shiftModifier), 0));
    EXPECT_GE (pumpUntil ([&] { return std::abs (e.plain (ids::release) - after) < 0.05f; }, 1000), 0.0) << "Ctrl+Shift+Z";
    // Undone once more so that Ctrl+Y has something to redo. The wait below has no check of its
    // own, as this undo was already tested above.
    e.key (juce::KeyPress ('z', juce::ModifierKeys (ctrl), 0));
    pumpUntil ([&] { return std::abs (e.plain (ids::release) - before) < 0.05f; }, 1000);
    e.key (juce::KeyPress ('y', juce::ModifierKeys (ctrl), 0));
    EXPECT_GE (pumpUntil ([&] { return std::abs (e.plain (ids::release) - after) < 0.05f; }, 1000), 0.0) << "Ctrl+Y";

    // The arrows step the focused knob, Tab moves on in the panel's order. (Xvfb without a window manager
    // gives the window no input focus, so the click cannot hand it to the knob: it is given here.)
    if (! release.hasKeyboardFocus (false))
        release.grabKeyboardFocus();
    // Key presses go to the focused component, so without the focus the arrow key would test
    // nothing.
    ASSERT_TRUE (release.hasKeyboardFocus (false));
    const float stepped = e.plain (ids::release);
    // One step up must raise the value. How large the step is does not matter here.
    e.key (juce::KeyPress (juce::KeyPress::upKey));
    EXPECT_GE (pumpUntil ([&] { return e.plain (ids::release) > stepped; }, 1000), 0.0);
    e.key (juce::KeyPress (juce::KeyPress::tabKey));
    // Checked without pumping, since the focus moves while the key press is being handled.
    EXPECT_TRUE (e.control (ids::vuSpeedControl).hasKeyboardFocus (false));
}
