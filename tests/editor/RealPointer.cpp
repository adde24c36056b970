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
}

RealPointer::~RealPointer()
{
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
    settle();
}

void RealPointer::press (int button)
{
    heldButton = button;
    XTestFakeButtonEvent (x (display), (unsigned) button, True, CurrentTime);
    buttonDown = true;
    settle();
}

void RealPointer::release()
{
    XTestFakeButtonEvent (x (display), (unsigned) heldButton, False, CurrentTime);
    buttonDown = false;
    settle (releasePaceMs);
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
    settle();
}

void RealPointer::tap (const char* keySymbol)
{
    const auto code = XKeysymToKeycode (x (display), XStringToKeysym (keySymbol));
    XTestFakeKeyEvent (x (display), code, True, CurrentTime);
    XTestFakeKeyEvent (x (display), code, False, CurrentTime);
    settle();
}

void RealPointer::type (const juce::String& text)
{
    for (auto c : text)
    {
        const char name[] { (char) c, 0 };
        tap (c == '-' ? "minus" : c == '.' ? "period" : c == ' ' ? "space" : c == ',' ? "comma" : c == ';' ? "semicolon" : name);
    }
}

void RealPointer::settle (int milliseconds)
{
    XSync (x (display), False);
    pump (milliseconds < 0 ? paceMs : milliseconds);
}
} // namespace editortest
