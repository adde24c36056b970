// What the open editor puts on the X server while music plays: the areas it repaints, as the server's
// DAMAGE extension reports them to a second client, and the window's pixels read back from the server.
#include "OpenEditor.h"
#include "XServer.h"
#include "processor/ParameterIDs.h"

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

/** Pumps until the meters have shown the same thing for half a second. */
void waitForRestingMeters (t318::PluginGUI& panel)
{
    auto io = panel.getIOMeter().getDisplay();
    auto gr = panel.getGRMeter().getDisplay();
    for (int still = 0, ticks = 0; still < 17 && ticks < 400; ++ticks)
    {
        pump (30);
        const bool same = io == panel.getIOMeter().getDisplay() && gr == panel.getGRMeter().getDisplay();
        still = same ? still + 1 : 0;
        io = panel.getIOMeter().getDisplay();
        gr = panel.getGRMeter().getDisplay();
    }
}
} // namespace

TEST (Repaint, NothingAtRestOnlyTheMetersMovingPartsWithMusicAndTheScreenMatchesAFullPaint)
{
    OpenEditor e (2, [] (t318::PluginProcessor& p) { support::set (p, t318::ids::threshold, -25.0f); });
    ServerView server (*e.editor);
    ASSERT_TRUE (server.canWatch()) << "the X server has no DAMAGE extension";
    auto& panel = e.editor->getPanel();
    const auto io = panel.getIOMeter().getBoundsInParent(), gr = panel.getGRMeter().getBoundsInParent();
    const auto gainMatch = panel.getGainMatchDisplayBounds(); // a meter of its own: it follows the music too
    // The preset bar's modified dot shows; then the panel rests.
    e.processor->setRedDotShown (true);
    pump (700);
    server.takeDamage();
    pump (1500);
    const auto atRest = server.takeDamage();
    EXPECT_TRUE (atRest.isEmpty()) << "a resting panel repaints nothing, yet " << atRest.getBounds().toString() << " was repainted";

    // When the dot goes, the name display under it is repainted (and only that), and no trace of the dot stays.
    auto& name = e.editor->getPresetBrowser().getPresetNameButton();
    const auto plate = e.editor->getLocalArea (&name, name.getLocalBounds()).expanded (1);
    e.processor->setRedDotShown (false);
    pump (700);
    const auto dotGone = server.takeDamage();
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

    juce::int64 damaged = 0;
    juce::RectangleList<int> outsideMeters;
    int ticksWithDamage = 0;
    {
        AudioThread audio (*e.processor, -16.0f, true);
        for (int i = 0; i < 100; ++i) // 3 s
        {
            pump (30);
            const auto areas = server.takeDamage();
            damaged += pixelsIn (areas);
            ticksWithDamage += areas.isEmpty() ? 0 : 1;
            for (const auto& r : areas)
                if (! io.contains (r) && ! gr.contains (r) && ! gainMatch.contains (r))
                    outsideMeters.add (r);
        }
    }
    EXPECT_GT (ticksWithDamage, 50) << "the meters moved with the music";
    // Whole-meter repaints would put both meters' areas on the screen at every tick that moved them.
    const auto wholeMeters = (double) ticksWithDamage
                             * (double) (io.getWidth() * io.getHeight() + gr.getWidth() * gr.getHeight()
                                         + gainMatch.getWidth() * gainMatch.getHeight());
    EXPECT_LT ((double) damaged, 0.2 * wholeMeters) << "repainted " << damaged << " pixels in " << ticksWithDamage << " ticks";
    EXPECT_LT (pixelsIn (outsideMeters), 2000) << "only the meters move: " << outsideMeters.getBounds().toString();

    // Painting only the changes left nothing stale behind: the window shows what a full paint shows.
    waitForRestingMeters (panel);
    pump (200);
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
