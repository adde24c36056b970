// A bare Xvfb server lacks the window-manager atoms that every desktop session has (WM_PROTOCOLS and
// friends), and JUCE 7.0.5 then sets a property named by atom 0, which kills the process with BadAtom.
// Announce them before JUCE connects; the connection stays open so the server keeps them.
#include <X11/Xlib.h>

#include <initializer_list>

namespace
{
struct DesktopAtoms
{
    DesktopAtoms()
    {
        display = XOpenDisplay (nullptr);
        if (display == nullptr)
            return;
        for (const auto* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_CHANGE_STATE", "WM_STATE",
                                  "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_STATE" })
            XInternAtom (display, name, False);
        XSync (display, False);
    }

    ~DesktopAtoms()
    {
        if (display != nullptr)
            XCloseDisplay (display);
    }

    Display* display = nullptr;
};

const DesktopAtoms desktopAtoms;
} // namespace
