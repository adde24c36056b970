#include "RealPointer.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace editortest
{
namespace
{
Display* x (void* d) { return static_cast<Display*> (d); }
} // namespace

RealPointer::RealPointer()
{
    auto* d = XOpenDisplay (nullptr);
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    if (d != nullptr && ! XTestQueryExtension (d, &eventBase, &errorBase, &major, &minor))
    {
        XCloseDisplay (d);
        d = nullptr;
    }
    display = d;
    juce::Desktop::getInstance().addGlobalMouseListener (this);
}

RealPointer::~RealPointer()
{
    juce::Desktop::getInstance().removeGlobalMouseListener (this);
    if (display == nullptr)
        return;
    if (buttonDown)
        release();
    for (auto key : { Key::shift, Key::alt, Key::ctrl })
        setKey (key, false);
    park();
    XCloseDisplay (x (display));
}

void RealPointer::moveToScreen (juce::Point<int> screen)
{
    XTestFakeMotionEvent (x (display), -1, screen.x, screen.y, CurrentTime);
    last = screen;
    settleMove (screen);
}

void RealPointer::press()
{
    const int before = downs;
    XTestFakeButtonEvent (x (display), 1, True, CurrentTime);
    buttonDown = true;
    settle ([&] { return downs > before; });
}

void RealPointer::release()
{
    const int before = ups;
    XTestFakeButtonEvent (x (display), 1, False, CurrentTime);
    buttonDown = false;
    settle ([&] { return ups > before; });
}

void RealPointer::dragTo (juce::Component& c, juce::Point<int> local, int steps)
{
    const auto from = last.toFloat();
    const auto to = c.localPointToGlobal (local).toFloat();
    for (int i = 1; i <= steps; ++i)
        moveToScreen ((from + (to - from) * ((float) i / (float) steps)).roundToInt());
}

void RealPointer::setKey (Key key, bool down)
{
    auto& isDown = held[(int) key];
    if (down == isDown)
        return;
    const KeySym sym = key == Key::shift ? XK_Shift_L : key == Key::alt ? XK_Alt_L : XK_Control_L;
    XTestFakeKeyEvent (x (display), XKeysymToKeycode (x (display), sym), down ? True : False, CurrentTime);
    isDown = down;
    // The server has it now (JUCE's live modifier query sees it at once); the pointer's next event carries
    // it to JUCE's own state, and JUCE handles the server's events in order.
    XSync (x (display), False);
}

void RealPointer::settleMove (juce::Point<int> screen)
{
    // A point on none of JUCE's windows sends JUCE no motion, only the exit from where the pointer was; a
    // drag goes on sending motion to the window it started in.
    if (! buttonDown && juce::Desktop::getInstance().findComponentAt (screen) == nullptr)
        settle ([] { return juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse() == nullptr; });
    else
        settle ([&] { return lastSeen == screen; });
}

void RealPointer::settle (const std::function<bool()>& handled)
{
    XSync (x (display), False);
    pumpUntil (handled, 1000);
}
} // namespace editortest
