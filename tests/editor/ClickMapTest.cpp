// Every control of the panel answers exactly where the artwork draws it: real pointer events from the X
// server at the centre and near the edges of each, at the design size and at twice it, and the one
// parameter (or panel state) drawn there is the only thing that changes.
#include "OpenEditor.h"
#include "RealPointer.h"
#include "editor/PanelLayout.h"
#include "processor/ParameterIDs.h"

#include <map>

using namespace editortest;

namespace
{
namespace ids = t318::ids;
namespace lay = t318::layout;

/** Everything a click could change: every parameter's plain value, the meter face, the A/B slot. */
struct PanelState
{
    std::map<juce::String, float> values;
    int meterMode = 0, slot = 0;

    static PanelState of (OpenEditor& e)
    {
        PanelState s;
        for (auto* p : e.processor->getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p);
                ranged != nullptr && ranged->getParameterID() != ids::infoDump)
                s.values[ranged->getParameterID()] = ranged->convertFrom0to1 (ranged->getValue());
        s.meterMode = e.processor->getIoMeterMode();
        s.slot = e.processor->getEditorFace().getActiveCompareSlot();
        return s;
    }

    /** What differs from another state, by name ("meter face", "slot" or a parameter ID). */
    juce::StringArray changesFrom (const PanelState& before) const
    {
        juce::StringArray changed;
        for (const auto& [id, value] : values)
            if (std::abs (value - before.values.at (id)) > 1.0e-6f)
                changed.add (id);
        if (meterMode != before.meterMode)
            changed.add ("meter face");
        if (slot != before.slot)
            changed.add ("slot");
        return changed;
    }
};

enum class Gesture
{
    click,
    dragUp
};

/** One control as drawn: its shape on the design canvas, what a press there does and what it changes. */
struct Drawn
{
    juce::String what, changes;
    juce::Rectangle<float> area; /**< design pixels; a circle's bounding square when round */
    bool round;
    Gesture gesture;
    std::function<void (OpenEditor&)> prepare = {}; /**< sets the state the press must change */
};

juce::Rectangle<float> circle (float x, float y, float r) { return { x - r, y - r, 2.0f * r, 2.0f * r }; }

juce::Rectangle<float> part (const lay::Box& bounds, const lay::Box& fractions)
{
    return { bounds.x + fractions.x * bounds.w, bounds.y + fractions.y * bounds.h, fractions.w * bounds.w, fractions.h * bounds.h };
}

/** The panel's controls where the artwork draws them (PanelLayout's art geometry, which the generator
    draws from), each with the parameter it must move. */
std::vector<Drawn> drawnControls()
{
    namespace b = lay::bounds;
    namespace k = lay::knob;
    namespace sk = lay::smallKnob;
    std::vector<Drawn> all;
    const auto largeKnob = [&] (const juce::String& id, const lay::KnobArt& art) {
        all.push_back ({ id, id, circle (art.centreX / 2, art.centreY / 2, k::drawnRadius), true, Gesture::dragUp });
    };
    largeKnob (ids::release, k::release);
    largeKnob (ids::output, k::output);
    largeKnob (ids::programWindow, k::programWindow);
    largeKnob (ids::ratio, k::ratio);
    largeKnob (ids::threshold, k::threshold);
    const auto smallKnob = [&] (const juce::String& id, const lay::Box& bounds, const lay::SmallKnobPlacement& place) {
        all.push_back (
            { id, id, circle (bounds.x + 0.5f * bounds.w, bounds.y + place.centreY(), place.drawnRadius()), true, Gesture::dragUp });
    };
    smallKnob (ids::dryMix, b::mix, sk::mix);
    smallKnob (ids::link, b::stereoLink, sk::stereoLink);
    smallKnob (ids::driveAmount, b::driveAmount, sk::driveAmount);
    smallKnob (ids::trimIn, b::trimIn, sk::trimIn);
    smallKnob (ids::trimOut, b::trimOut, sk::trimOut);
    all.push_back ({ ids::sidechainHpf, ids::sidechainHpf,
                     circle (b::sidechainHighPass.x + sk::sidechainCentreX / 2, b::sidechainHighPass.y + sk::sidechainCentreY / 2,
                             sk::sidechainDrawnRadius),
                     true, Gesture::dragUp });

    const auto header = [&] (const juce::String& id, const lay::Box& bounds, const juce::String& changes) {
        all.push_back ({ id, changes, bounds.toRectangle(), false, Gesture::click });
    };
    header (ids::bypass, b::bypass, ids::bypass);
    header (ids::polarityFlip, b::polarity, ids::polarityFlip);
    header (ids::sidechainExternal, b::sidechainKey, ids::sidechainExternal);
    header (ids::oversampling, b::oversampling, ids::oversampling);
    header (ids::noise, b::hiss, ids::noise);
    header (ids::air, b::air, ids::air);
    header (ids::match, b::match, ids::match);
    header ("A/B", b::abSlot, "slot");
    all.push_back ({ ids::gainMatchMode, ids::gainMatchMode, b::gainMatchMode.toRectangle(), false, Gesture::click,
                     [] (OpenEditor& e) { e.set (ids::match, 1.0f); } });

    all.push_back ({ ids::heft, ids::heft, part (b::normHeft, lay::hitArea::normHeft), false, Gesture::click });
    all.push_back ({ ids::stockDrive, ids::stockDrive, part (b::stockDrive, lay::hitArea::stockDrive), false, Gesture::click });
    all.push_back ({ ids::sidechainMode, ids::sidechainMode, part (b::sidechainMode, lay::hitArea::sidechainMode), false, Gesture::click });
    all.push_back ({ "in/out", ids::bypass, circle (b::inOut.x + 0.5f * b::inOut.w, b::inOut.y + 0.5f * b::inOut.h, 0.25f * b::inOut.h),
                     true, Gesture::click });
    all.push_back ({ "needle meter", "meter face", b::needleMeterClick.toRectangle(), false, Gesture::click });

    // The printed captions set their switch, so the switch starts at the other side.
    const auto caption = [&] (const char* what, const lay::Box& box, const juce::String& id, float setsTo) {
        all.push_back ({ what, id, box.toRectangle().reduced (4.0f, 6.0f), false, Gesture::click,
                         [id, setsTo] (OpenEditor& e) { e.set (id, 1.0f - setsTo); } });
    };
    caption ("NORM caption", b::normCaption, ids::heft, 0.0f);
    caption ("HEFT caption", b::heftCaption, ids::heft, 1.0f);
    caption ("STOCK caption", b::stockCaption, ids::stockDrive, 0.0f);
    caption ("DRIVE caption", b::driveCaption, ids::stockDrive, 1.0f);

    // A printed value of each large knob's scale, the knob set elsewhere first.
    const auto printed = [&] (const juce::String& id, const lay::ScaleMark& mark, float elsewhere) {
        all.push_back ({ id + " " + juce::String (mark.value), id,
                         juce::Rectangle<float> (mark.x / 2, mark.y / 2, 0.0f, 0.0f).expanded (4.0f, 2.5f), false, Gesture::click,
                         [id, elsewhere] (OpenEditor& e) { e.set (id, elsewhere); } });
    };
    printed (ids::release, lay::scale::release.front(), 220.0f);
    printed (ids::release, lay::scale::release.back(), 220.0f);
    printed (ids::output, lay::scale::output.front(), 0.0f);
    printed (ids::output, lay::scale::output[6], -6.0f);
    printed (ids::programWindow, lay::scale::programWindow.back(), 2.0f);
    printed (ids::ratio, lay::scale::ratio.front(), 3.0f);
    printed (ids::ratio, lay::scale::ratio.back(), 3.0f);
    printed (ids::threshold, lay::scale::threshold.front(), 0.0f);
    printed (ids::threshold, lay::scale::threshold.back(), 0.0f);
    return all;
}

/** The centre and four points near the edge: at 80 % of the radius of a round control, 80 % of the way
    from the centre to each side of a square one. */
std::vector<juce::Point<float>> probesOf (const Drawn& d)
{
    const auto c = d.area.getCentre();
    const auto rx = 0.4f * d.area.getWidth(), ry = 0.4f * d.area.getHeight();
    return { c, c.translated (0, -ry), c.translated (0, ry), c.translated (rx, 0), c.translated (-rx, 0) };
}

void clickMap (int width)
{
    RealPointer hand;
    ASSERT_TRUE (hand.isAvailable()) << "the X server has no XTEST extension";
    OpenEditor e (2, [width] (t318::PluginProcessor& p) {
        p.getEditorFace().setStoredValue (ids::windowWidth, width);
        p.getEditorFace().setStoredValue (ids::windowHeight, 0);
    });
    ASSERT_EQ (e.editor->getWidth(), width);
    const auto scale = (float) width / lay::canvasWidth;
    auto& panel = e.editor->getPanel();

    // Every parameter away from its ends, so that a drag either way shows.
    for (auto* p : e.processor->getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p); ranged != nullptr && ranged->getParameterID() != ids::infoDump)
            ranged->setValueNotifyingHost (ranged->getParameterID() == ids::match ? 0.0f : 0.5f);
    support::runPosted(); // the controls follow their parameters
    const auto start = PanelState::of (e);
    auto& abButton = dynamic_cast<juce::Button&> (e.control ("tt_ab"));
    const auto restore = [&] {
        // Back through the panel's own paths where it keeps a copy: the A/B button, the meter face.
        if (e.processor->getEditorFace().getActiveCompareSlot() != start.slot)
            abButton.setToggleState (start.slot == 1, juce::sendNotificationSync);
        const auto now = PanelState::of (e);
        for (auto* p : e.processor->getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p);
                ranged != nullptr && start.values.count (ranged->getParameterID()) > 0
                && now.values.at (ranged->getParameterID()) != start.values.at (ranged->getParameterID()))
                ranged->setValueNotifyingHost (ranged->convertTo0to1 (start.values.at (ranged->getParameterID())));
        if (now.meterMode != start.meterMode)
        {
            e.processor->setIoMeterMode (start.meterMode);
            panel.syncState();
        }
        support::runPosted();
    };

    int probes = 0;
    for (const auto& d : drawnControls())
    {
        for (const auto& designPoint : probesOf (d))
        {
            SCOPED_TRACE (testing::Message() << d.what << " at " << designPoint.toString() << " (" << width << " wide)");
            restore();
            if (d.prepare)
            {
                d.prepare (e);
                support::runPosted();
                support::tick (panel, t318::PluginGUI::controlsTimer); // the tick that shows what depends on it
            }
            const auto before = PanelState::of (e);
            const auto at = (designPoint * scale).roundToInt();
            hand.moveTo (panel, at);
            hand.press();
            if (d.gesture == Gesture::dragUp)
            {
                hand.dragTo (panel, at.translated (0, -(int) (60.0f * scale)), 3);
                hand.dragTo (panel, at.translated (0, -(int) (70.0f * scale)), 1);
            }
            hand.release();
            support::runPosted();
            const auto changed = PanelState::of (e).changesFrom (before);
            EXPECT_EQ (changed.joinIntoString (", "), d.changes) << "the press landed on " << [&] {
                auto* c = e.editor->getComponentAt (e.editor->getLocalPoint (&panel, at));
                return c != nullptr ? c->getName() + " (" + typeid (*c).name() + ")" : juce::String ("nothing");
            }();
            ++probes;
        }
    }
    EXPECT_GT (probes, 150);
    hand.park();
}
} // namespace

TEST (ClickMap, AtTheDesignSize) { clickMap (765); }

TEST (ClickMap, AtTwiceTheDesignSize)
{
    // Needs a display of 1700 x 1249 or more: ctest runs it on a screen of its own (ClickMap.AtTwiceTheDesignSizeOnALargeDisplay).
    const auto display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    if (display.getWidth() * 9 / 10 < 1530 || display.getHeight() * 9 / 10 < 1124)
        GTEST_SKIP() << "the display (" << display.toString() << ") is too small for 1530 x 1124";
    clickMap (1530);
}
