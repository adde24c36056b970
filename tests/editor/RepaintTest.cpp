// What the open editor puts on the X server while music plays: the areas it repaints, as the server's
// DAMAGE extension reports them to a second client, and the window's pixels read back from the server.
#include "OpenEditor.h"
#include "processor/ParameterIDs.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>

using namespace editortest;

namespace
{
/** A second client of the test's X server, watching one window. */
class ServerView
{
public:
    explicit ServerView (juce::Component& window) : display (XOpenDisplay (nullptr))
    {
        handle = (::Window) (juce::pointer_sized_uint) window.getPeer()->getNativeHandle();
        int error = 0;
        if (display != nullptr && XDamageQueryExtension (display, &eventBase, &error))
            damage = XDamageCreate (display, handle, XDamageReportRawRectangles);
        XSync (display, False);
    }

    ~ServerView()
    {
        if (damage != 0)
            XDamageDestroy (display, damage);
        if (display != nullptr)
            XCloseDisplay (display);
    }

    bool canWatch() const { return damage != 0; }

    /** The rectangles the window's content changed in since the last call, in window pixels. */
    juce::RectangleList<int> takeDamage()
    {
        juce::RectangleList<int> areas;
        XSync (display, False);
        while (XPending (display) > 0)
        {
            XEvent event;
            XNextEvent (display, &event);
            if (event.type == eventBase + XDamageNotify)
            {
                const auto& notify = reinterpret_cast<const XDamageNotifyEvent&> (event);
                areas.addWithoutMerging ({ notify.area.x, notify.area.y, notify.area.width, notify.area.height });
            }
        }
        return areas;
    }

    /** The window's pixels as the server holds them. */
    juce::Image grab (int width, int height)
    {
        XSync (display, False);
        juce::Image image (juce::Image::RGB, width, height, true);
        if (auto* x = XGetImage (display, handle, 0, 0, (unsigned) width, (unsigned) height, AllPlanes, ZPixmap))
        {
            for (int y = 0; y < height; ++y)
                for (int px = 0; px < width; ++px)
                {
                    const auto p = XGetPixel (x, px, y);
                    image.setPixelAt (px, y, juce::Colour ((juce::uint8) ((p >> 16) & 0xff), (juce::uint8) ((p >> 8) & 0xff), (juce::uint8) (p & 0xff)));
                }
            XDestroyImage (x);
        }
        return image;
    }

private:
    Display* display = nullptr;
    ::Window handle = 0;
    int eventBase = 0;
    Damage damage = 0;
};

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

TEST (Repaint, MusicRepaintsOnlyTheMetersMovingPartsAndTheScreenMatchesAFullPaint)
{
    OpenEditor e (2, [] (t318::PluginProcessor& p) { support::set (p, t318::ids::threshold, -25.0f); });
    ServerView server (*e.editor);
    ASSERT_TRUE (server.canWatch()) << "the X server has no DAMAGE extension";
    auto& panel = e.editor->getPanel();
    const auto io = panel.getIOMeter().getBoundsInParent(), gr = panel.getGRMeter().getBoundsInParent();
    pump (300);
    server.takeDamage();

    juce::int64 damaged = 0;
    juce::RectangleList<int> outsideMeters;
    int ticksWithDamage = 0;
    {
        AudioThread audio (*e.processor, -16.0f, true);
        for (int i = 0; i < 100; ++i)   // 3 s
        {
            pump (30);
            const auto areas = server.takeDamage();
            damaged += pixelsIn (areas);
            ticksWithDamage += areas.isEmpty() ? 0 : 1;
            for (const auto& r : areas)
                if (! io.contains (r) && ! gr.contains (r))
                    outsideMeters.add (r);
        }
    }
    EXPECT_GT (ticksWithDamage, 50) << "the meters moved with the music";
    // Whole-meter repaints would put both meters' areas on the screen at every tick that moved them.
    const auto wholeMeters = (double) ticksWithDamage * (double) (io.getWidth() * io.getHeight() + gr.getWidth() * gr.getHeight());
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
            const int d = juce::jmax (std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()), std::abs (a.getBlue() - b.getBlue()));
            if (d > worst)
            {
                worst = d;
                where = { x, y };
            }
        }
    EXPECT_LE (worst, 4) << "stale pixels at " << where.toString();
}
