#pragma once

// The test's X server seen by a second client, as another program on the desktop would see it: the areas
// a window repaints (DAMAGE extension) and its pixels.

#include <juce_gui_basics/juce_gui_basics.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>

// Xlib's macros that clash with JUCE's names.
#undef KeyPress
#undef KeyRelease
#undef Bool
#undef Status
#undef None
#undef Always

namespace editortest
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

    /** Asks the server to expose the whole window, as it does when the window is mapped or uncovered: the
        window's client gets an Expose event after all those it has been sent before. */
    void exposeAll()
    {
        XClearArea (display, handle, 0, 0, 0, 0, True);
        XFlush (display);
    }

    /** Whether the server maps the window and all its ancestors, so that it can be seen and clicked. */
    bool isViewable()
    {
        XWindowAttributes attributes;
        return display != nullptr && XGetWindowAttributes (display, handle, &attributes) != 0 && attributes.map_state == IsViewable;
    }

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
                    image.setPixelAt (
                        px, y, juce::Colour ((juce::uint8) ((p >> 16) & 0xff), (juce::uint8) ((p >> 8) & 0xff), (juce::uint8) (p & 0xff)));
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

} // namespace editortest
