#pragma once

// Real windows on the test's X server, real mouse events through the window's peer, and filmstrips whose
// frames are solid colours that name their index, so a rendered pixel tells which frame a control shows.

#include "editor/looks/Filmstrip.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace editortest
{
/** Runs JUCE's message loop (timers, async updates, repaints) until the condition holds or the time runs
    out; the milliseconds it took, or -1. */
inline double pumpUntil (const std::function<bool()>& condition, int timeoutMs = 5000) { return support::runUntil (condition, timeoutMs); }

/** Makes a top-level component (on the desktop, not yet visible) visible and waits until the X server shows
    it and JUCE has painted all of it (FirstPaint.cpp). */
void showAndWaitForFirstPaint (juce::Component& window);

/** Waits until JUCE has handled every X event the window has been sent so far (a raise, the focus) and the
    screen shows its paint of all of it (FirstPaint.cpp). */
void waitUntilSettled (juce::Component& window);

/** Waits until the X server maps a window JUCE has shown (a menu, a message box); false if it never does. */
bool waitUntilViewable (juce::Component& window);

/** Moves the X pointer to the bottom right corner of the screen, away from the windows the tests open, so
    that the server sends them no crossing events of its own. */
inline juce::Point<int> parkingSpot()
{
    return juce::Desktop::getInstance().getDisplays().getTotalBounds (false).getBottomRight() - juce::Point<int> (10, 9);
}

inline void parkPointer() { juce::Desktop::setMousePosition (parkingSpot()); }

/** The colour of frame i of a synthetic strip: red carries the index, so up to 256 frames stay distinct. */
inline juce::Colour frameColour (int index) { return juce::Colour ((juce::uint8) index, (juce::uint8) (255 - index), (juce::uint8) 0x40); }

/** The image of a strip of solid frames of the given size. */
inline juce::Image solidStripImage (int numFrames, int frameWidth, int frameHeight)
{
    juce::Image strip (juce::Image::ARGB, frameWidth, frameHeight * numFrames, false);
    juce::Graphics g (strip);
    for (int i = 0; i < numFrames; ++i)
    {
        g.setColour (frameColour (i));
        g.fillRect (0, i * frameHeight, frameWidth, frameHeight);
    }
    return strip;
}

/** A strip of solid frames of the given size. */
inline t318::Filmstrip solidStrip (int numFrames, int frameWidth, int frameHeight)
{
    return { solidStripImage (numFrames, frameWidth, frameHeight), numFrames };
}

/** The frame index a pixel shows, or -1 when it is no frame colour (nothing drawn, or a blend). */
inline int frameAt (const juce::Image& snapshot, juce::Point<int> p)
{
    const auto c = snapshot.getPixelAt (p.x, p.y);
    return c == frameColour (c.getRed()) ? (int) c.getRed() : -1;
}

/** The frame a component shows at a point of its own, read from its rendered pixels. */
inline int shownFrame (juce::Component& c, juce::Point<int> p)
{
    return frameAt (c.createComponentSnapshot (c.getLocalBounds(), true, 1.0f), p);
}

/** A top-level window on the X display standing in for the panel. */
class Window : public juce::Component
{
public:
    explicit Window (int width = 765, int height = 562)
    {
        setOpaque (true);
        parkPointer();
        setBounds (0, 0, width, height);
        addToDesktop (juce::ComponentPeer::windowHasDropShadow);
        showAndWaitForFirstPaint (*this);
    }

    ~Window() override { removeFromDesktop(); }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff202428)); }

    void mouseDown (const juce::MouseEvent&) override { ++pressesReceived; }

    /** Lets the window paint until the condition holds (button looks wire themselves to their buttons at the first paint). */
    void paintUntil (const std::function<bool()>& condition)
    {
        ASSERT_GE (pumpUntil (condition), 0.0) << "the window never painted the control";
    }

    int pressesReceived = 0;
};

/** Drives the window's peer the way the X11 layer does: it records the buttons in the process-wide modifier
    state and hands the peer an event at a position inside the window. */
class Mouse
{
public:
    explicit Mouse (juce::Component& topLevel) : window (topLevel) { jassert (window.getPeer() != nullptr); }

    ~Mouse() { juce::ModifierKeys::currentModifiers = {}; }

    /** A point of a control, in the window's coordinates. */
    juce::Point<float> at (juce::Component& control, juce::Point<float> local) const { return window.getLocalPoint (&control, local); }

    void setShift (bool down)
    {
        auto& mods = juce::ModifierKeys::currentModifiers;
        mods = down ? mods.withFlags (juce::ModifierKeys::shiftModifier) : mods.withoutFlags (juce::ModifierKeys::shiftModifier);
    }

    void moveTo (juce::Point<float> p) { send (p); }

    void press (juce::Point<float> p, int button = juce::ModifierKeys::leftButtonModifier)
    {
        send (p);
        juce::ModifierKeys::currentModifiers = juce::ModifierKeys::currentModifiers.withFlags (button);
        send (p);
    }

    /** Moves with the button held, in small steps as a hand would. */
    void dragTo (juce::Point<float> p, int steps = 8)
    {
        const auto from = last;
        for (int i = 1; i <= steps; ++i)
            send (from + (p - from) * ((float) i / (float) steps));
    }

    void release()
    {
        juce::ModifierKeys::currentModifiers = juce::ModifierKeys::currentModifiers.withoutMouseButtons();
        send (last);
    }

    void click (juce::Point<float> p, int button = juce::ModifierKeys::leftButtonModifier)
    {
        press (p, button);
        release();
        // Keep successive clicks apart, as a hand would, so that none reads as a double click.
        pause();
    }

    /** The time a hand takes before its next click: what comes next is no double click of what came before. */
    void pause() { time += 1000; }

private:
    void send (juce::Point<float> p)
    {
        last = p;
        time += 20;
        window.getPeer()->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, p, juce::ModifierKeys::currentModifiers,
                                            juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, time);
    }

    juce::Component& window;
    juce::Point<float> last;
    juce::int64 time = juce::Time::currentTimeMillis();
};
/** Counts a parameter's gestures as a host sees them. */
struct GestureCounter : juce::AudioProcessorParameter::Listener
{
    explicit GestureCounter (juce::AudioProcessorParameter& p) : parameter (p) { parameter.addListener (this); }
    ~GestureCounter() override { parameter.removeListener (this); }
    void parameterValueChanged (int, float) override {}
    void parameterGestureChanged (int, bool starting) override { ++(starting ? begun : ended); }

    juce::AudioProcessorParameter& parameter;
    int begun = 0, ended = 0;
};
} // namespace editortest
