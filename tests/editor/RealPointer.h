#pragma once

// The X server's own pointer and modifier keys, moved and pressed through the XTest extension on the test's
// Xvfb. JUCE then gets ButtonPress, MotionNotify and crossing events exactly as from a hand on a mouse,
// with the server's implicit grab and button state, which a drag needs: a drag's image is a window of its
// own, and a drag injected through the peer alone is ended by the server's crossing events.

#include "EditorHarness.h"

namespace editortest
{
class RealPointer : private juce::MouseListener
{
public:
    RealPointer();
    ~RealPointer();

    bool isAvailable() const noexcept { return display != nullptr; }

    /** Moves to a point of a component. */
    void moveTo (juce::Component& c, juce::Point<int> local) { moveToScreen (c.localPointToGlobal (local)); }
    void moveToScreen (juce::Point<int> screen);

    /** The left button, or another (1 left, 2 middle, 3 right). */
    void press (int button = 1);
    void release();

    /** Moves with the button held in small steps, as a hand would. */
    void dragTo (juce::Component& c, juce::Point<int> local, int steps = 12);

    enum class Key
    {
        shift,
        alt,
        ctrl
    };

    /** Holds a modifier key down or lets it go; the destructor lets go of any still held. */
    void setKey (Key, bool down);

    /** Presses and lets go of a key, given by its X key symbol name ("Tab", "Up", "Return", "3"), or of a
        key for each character; then waits until the window with the keyboard focus has handled them. */
    void tap (const char* keySymbol);
    void type (const juce::String& text);
    void setShift (bool down) { setKey (Key::shift, down); }

    /** Back to the bottom right corner, away from every window, as the harness's windows expect. */
    void park() { moveToScreen (parkingSpot()); }

private:
    /** Waits (up to a second, then goes on) until JUCE has handled a mouse event that the condition accepts:
        what the server sends a window reaches JUCE on its own connection, in its own time. */
    void settle (const std::function<bool()>& handled);
    void settleMove (juce::Point<int> screen);
    void sendKey (const char* keySymbol);
    void settleKeys();

    // Every mouse event JUCE hands to a component reaches a global listener too.
    void mouseMove (const juce::MouseEvent& e) override { seen (e); }
    void mouseDrag (const juce::MouseEvent& e) override { seen (e); }
    void mouseEnter (const juce::MouseEvent& e) override { seen (e); }
    void mouseDown (const juce::MouseEvent& e) override { seen (e), ++downs; }
    void mouseUp (const juce::MouseEvent& e) override { seen (e), ++ups; }
    void seen (const juce::MouseEvent& e) { lastSeen = e.getScreenPosition(); }

    void* display = nullptr; // the X connection of its own, kept out of JUCE's headers' way
    bool buttonDown = false;
    int heldButton = 1;
    bool held[3] {};
    juce::Point<int> last = parkingSpot();
    juce::Point<int> lastSeen;
    int downs = 0, ups = 0;
};
} // namespace editortest
