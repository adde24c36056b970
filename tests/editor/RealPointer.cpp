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

void RealPointer::press (int button)
{
    const int before = downs;
    heldButton = button;
    XTestFakeButtonEvent (x (display), (unsigned) button, True, CurrentTime);
    buttonDown = true;
    settle ([&] { return downs > before; });
}

void RealPointer::release()
{
    const int before = ups;
    XTestFakeButtonEvent (x (display), (unsigned) heldButton, False, CurrentTime);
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

void RealPointer::sendKey (const char* keySymbol)
{
    const auto code = XKeysymToKeycode (x (display), XStringToKeysym (keySymbol));
    XTestFakeKeyEvent (x (display), code, True, CurrentTime);
    XTestFakeKeyEvent (x (display), code, False, CurrentTime);
}

void RealPointer::tap (const char* keySymbol)
{
    sendKey (keySymbol);
    settleKeys();
}

void RealPointer::type (const juce::String& text)
{
    for (auto c : text)
    {
        const char name[] { (char) c, 0 };
        sendKey (c == '-' ? "minus" : c == '.' ? "period" : c == ' ' ? "space" : c == ',' ? "comma" : c == ';' ? "semicolon" : name);
    }
    settleKeys();
}

void RealPointer::settleKeys()
{
    // Keys reach the window with the X focus. JUCE's windows share one connection to the server, so an
    // exposure of any of them asked for after the keys reaches JUCE after the keys.
    XSync (x (display), False);
    auto& desktop = juce::Desktop::getInstance();
    auto* window = juce::Component::getCurrentlyFocusedComponent() != nullptr
                       ? juce::Component::getCurrentlyFocusedComponent()->getTopLevelComponent()
                       : (desktop.getNumComponents() > 0 ? desktop.getComponent (0) : nullptr);
    if (window != nullptr && window->getPeer() != nullptr)
        waitUntilSettled (*window);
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
