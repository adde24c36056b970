// What the open editor puts on the X server while music plays: the areas it repaints, as the server's
// DAMAGE extension reports them to a second client, and the window's pixels read back from the server.
// The editor's timers tick on the test's own clock, and the music plays between them, so every run sees
// the same ticks; JUCE's own painting then puts what they asked for on the screen.
#include "OpenEditor.h"
#include "XServer.h"
#include "processor/ParameterIDs.h"

#include <functional>

using namespace editortest;

namespace
{
juce::int64 pixelsIn (const juce::RectangleList<int>& areas)
{
    juce::int64 total = 0;
    for (const auto& r : areas)
        total += (juce::int64) r.getWidth() * r.getHeight();
    return total;
}

/** Everything the window has painted onto the server since the last call, once it has nothing more to paint.
    A one-pixel repaint is asked for and waited for, again and again, until one after the first arrives
    alone: JUCE paints all that waits in one go, rectangle by rectangle, and starts its next paint only once
    the server has taken the last, so by the second pixel's arrival the first paint has arrived whole, and
    whatever a paint set going (a window it had to draw afresh, say) has arrived by the quiet one. The areas
    returned leave the pixel out. */
juce::RectangleList<int> paintedSoFar (juce::Component& window, ServerView& server)
{
    const juce::Rectangle<int> marker (0, 0, 1, 1);
    juce::RectangleList<int> areas;
    for (int round = 0; round < 10; ++round)
    {
        juce::RectangleList<int> painted;
        window.repaint (marker);
        const auto arrived = pumpUntil ([&] {
            window.getPeer()->performAnyPendingRepaintsNow(); // without waiting for the next frame's tick
            for (const auto& r : server.takeDamage())
                painted.addWithoutMerging (r);
            return painted.containsPoint (marker.getPosition());
        });
        EXPECT_GE (arrived, 0.0) << "a repaint never reached the screen";
        painted.subtract (marker);
        if (painted.isEmpty() && round > 0)
            break;
        areas.add (painted);
    }
    return areas;
}

/** A tick of every running timer of the window's components and their looks (ids below 16), as each would
    come in time. */
void tickEveryTimer (juce::Component& c)
{
    for (auto* owner : { dynamic_cast<juce::MultiTimer*> (&c), dynamic_cast<juce::MultiTimer*> (&c.getLookAndFeel()) })
        if (owner != nullptr)
            for (int id = 0; id < 16; ++id)
                support::tick (*owner, id);
    for (auto* child : c.getChildren())
        tickEveryTimer (*child);
}

/** A 1 kHz sine at the given peak, beating twice a second like music, so that the meters keep moving. */
float beatingSine (juce::int64 n, float peakDbfs)
{
    const auto beat = std::exp (-6.0 * std::fmod ((double) n / 44100.0, 0.5));
    return juce::Decibels::decibelsToGain (peakDbfs) * (float) (beat * std::sin (0.1424758 * (double) n));
}
} // namespace

TEST (Repaint, NothingAtRestOnlyTheMetersMovingPartsWithMusicAndTheScreenMatchesAFullPaint)
{
    OpenEditor e (2, [] (t318::PluginProcessor& p) { support::set (p, t318::ids::threshold, -25.0f); });
    ServerView server (*e.editor);
    ASSERT_TRUE (server.canWatch()) << "the X server has no DAMAGE extension";
    auto& panel = e.editor->getPanel();
    auto& browser = e.editor->getPresetBrowser();
    auto& ioMeter = panel.getIOMeter();
    auto& grMeter = panel.getGRMeter();
    const auto io = ioMeter.getBoundsInParent(), gr = grMeter.getBoundsInParent();
    const auto gainMatch = panel.getGainMatchDisplayBounds(); // a meter of its own: it follows the music too
    const auto barTick = [&] { ASSERT_TRUE (support::tick (browser, t318::presets::MPresetManager::redDotTimer)); };

    // The preset bar's modified dot shows and the meters settle from where they started (half a second of
    // polls showing the same); then the panel rests: twenty ticks of every timer repaint nothing.
    e.processor->setRedDotShown (true);
    barTick();
    auto ioShown = ioMeter.getDisplay();
    auto grShown = grMeter.getDisplay();
    const auto restedAfter = [&] (const std::function<void()>& poll) {
        int still = 0;
        for (int polls = 0; still < 17 && polls < 700; ++polls)
        {
            poll();
            const bool same = ioShown == ioMeter.getDisplay() && grShown == grMeter.getDisplay();
            still = same ? still + 1 : 0;
            ioShown = ioMeter.getDisplay();
            grShown = grMeter.getDisplay();
        }
        return still >= 17;
    };
    ASSERT_TRUE (restedAfter ([&] { tickEveryTimer (*e.editor); })) << "the meters never came to rest";
    paintedSoFar (*e.editor, server);
    for (int round = 0; round < 20; ++round)
        tickEveryTimer (*e.editor);
    const auto atRest = paintedSoFar (*e.editor, server);
    EXPECT_TRUE (atRest.isEmpty()) << "a resting panel repaints nothing, yet " << atRest.getBounds().toString() << " was repainted";

    // When the dot goes, the name display under it is repainted (and only that), and no trace of the dot stays.
    auto& name = browser.getPresetNameButton();
    const auto plate = e.editor->getLocalArea (&name, name.getLocalBounds()).expanded (1);
    e.processor->setRedDotShown (false);
    barTick();
    const auto dotGone = paintedSoFar (*e.editor, server);
    EXPECT_FALSE (dotGone.isEmpty()) << "the dot's change was never repainted";
    juce::RectangleList<int> beyondPlate (dotGone);
    beyondPlate.subtract (plate);
    EXPECT_TRUE (beyondPlate.isEmpty()) << "a dot's change repainted " << beyondPlate.getBounds().toString();
    const auto dot = e.editor->getLocalArea (&name, juce::Rectangle<int> (name.getHeight() / 2, name.getHeight() / 2));
    const auto dotOnScreen = server.grab (dot.getRight(), dot.getBottom());
    const auto dotPainted = e.editor->createComponentSnapshot (e.editor->getLocalBounds(), true, 1.0f);
    for (int y = dot.getY(); y < dot.getBottom(); ++y)
        for (int x = dot.getX(); x < dot.getRight(); ++x)
            ASSERT_EQ (dotOnScreen.getPixelAt (x, y).getRed(), dotPainted.getPixelAt (x, y).getRed())
                << "a trace of the dot at " << x << ", " << y;

    // Three seconds of music in 10 ms blocks, the meters and the gain-match display polling every 30 ms and
    // the processor's meter falls every 50 ms on the test's clock; what each poll painted is read after it.
    support::ManualClock clock;
    clock.take (ioMeter, t318::IOMeter::pollTimer);
    clock.take (grMeter, t318::GRMeter::pollTimer);
    clock.take (panel, t318::PluginGUI::matchTimer);
    clock.take (*e.processor, t318::PluginProcessor::meterTimer);
    juce::AudioBuffer<float> block (4, 441);
    juce::MidiBuffer midi;
    juce::int64 played = 0;
    bool music = true;
    juce::int64 damaged = 0;
    juce::RectangleList<int> outsideMeters;
    int polls = 0, pollsWithDamage = 0;
    const auto run = [&] (int now) {
        if (now % 10 == 5 && music)
        {
            for (int i = 0; i < block.getNumSamples(); ++i, ++played)
                for (int ch = 0; ch < 2; ++ch)
                    block.setSample (ch, i, beatingSine (played, -16.0f));
            e.processor->processBlock (block, midi);
        }
    };
    for (int i = 0; i < 100; ++i)
    {
        clock.advance (30, run);
        const auto areas = paintedSoFar (*e.editor, server);
        ++polls;
        damaged += pixelsIn (areas);
        pollsWithDamage += areas.isEmpty() ? 0 : 1;
        for (const auto& r : areas)
            if (! io.contains (r) && ! gr.contains (r) && ! gainMatch.contains (r))
                outsideMeters.add (r);
    }
    EXPECT_GT (pollsWithDamage, polls / 2) << "the meters moved with the music";
    // Whole-meter repaints would put both meters' areas on the screen at every poll that moved them.
    const auto wholeMeters = (double) pollsWithDamage
                             * (double) (io.getWidth() * io.getHeight() + gr.getWidth() * gr.getHeight()
                                         + gainMatch.getWidth() * gainMatch.getHeight());
    EXPECT_LT ((double) damaged, 0.2 * wholeMeters) << "repainted " << damaged << " pixels in " << pollsWithDamage << " polls";
    EXPECT_LT (pixelsIn (outsideMeters), 2000) << "only the meters move: " << outsideMeters.getBounds().toString();

    // The music stops and the meters come to rest.
    music = false;
    ASSERT_TRUE (restedAfter ([&] { clock.advance (30, run); })) << "the meters never came to rest";

    // Painting only the changes left nothing stale behind: the window shows what a full paint shows.
    paintedSoFar (*e.editor, server);
    const auto onScreen = server.grab (e.editor->getWidth(), e.editor->getHeight());
    const auto fullPaint = e.editor->createComponentSnapshot (e.editor->getLocalBounds(), true, 1.0f);
    int worst = 0;
    juce::Point<int> where;
    for (int y = 0; y < onScreen.getHeight(); ++y)
        for (int x = 0; x < onScreen.getWidth(); ++x)
        {
            const auto a = onScreen.getPixelAt (x, y), b = fullPaint.getPixelAt (x, y);
            const int d = juce::jmax (std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                                      std::abs (a.getBlue() - b.getBlue()));
            if (d > worst)
            {
                worst = d;
                where = { x, y };
            }
        }
    EXPECT_LE (worst, 4) << "stale pixels at " << where.toString();
}
