#pragma once

#include "editor/looks/Filmstrip.h"
#include "editor/looks/ScaledFrames.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace t318::LAFs
{
/** The look of an image toggle button: an off and an on frame from a filmstrip, with an optional pulse of
    the on frame and, in momentary mode, an automatic release after the click. Type 33 is a text button
    without images, type 0 an invisible click area.

    The look wires itself to its button at the button's first paint; give every button its own look. */
class ButtonLAF : public juce::Component, // only as the button's mouse listener
                  public juce::LookAndFeel_V4,
                  public juce::MultiTimer,
                  public juce::Button::Listener
{
public:
    /** Supplies the filmstrip of a button type (the process-wide artwork, or synthetic strips in tests). */
    using StripProvider = std::function<Filmstrip (int type)>;

    enum Mode
    {
        latching = 0,
        momentary = 1 /**< released automatically releaseDelayMs after the click */
    };

    enum TimerId
    {
        releaseTimer = 3,
        pulseTimer = 5
    };

    static constexpr int releaseDelayMs = 300;
    static constexpr int pulsePeriodMs = 30;
    static constexpr int textButtonType = 33;
    static constexpr int copyButtonType = 17;

    ButtonLAF (int type, int mode, StripProvider strips);
    ~ButtonLAF() override;

    int getType() const noexcept { return type; }
    int getMode() const noexcept { return mode; }

    /** The button this look serves, once its first paint has wired them together. */
    juce::Button* getButton() const noexcept { return button.getComponent(); }

    /** Type 17 only: frames 2/3 become the off/on images when true, frames 0/1 when false. */
    void selectPair (bool second);
    bool isSecondPairSelected() const noexcept { return secondPair; }

    /** While set, the on image pulses (timer 5 every pulsePeriodMs); the off image never does. */
    void setPulsing (bool shouldPulse);
    bool isPulsing() const noexcept { return pulsing; }

    /** The on image's opacity over the off image while pulsing, from the current phase. */
    float getPulseOpacity() const noexcept;

    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool highlighted, bool down) override;
    void mouseUp (const juce::MouseEvent&) override;
    void buttonClicked (juce::Button*) override;
    void timerCallback (int timerId) override;

private:
    void loadFrames();
    void startRelease();
    void attachTo (juce::Button&);
    void drawText (juce::Graphics&, juce::Button&) const;

    const int type;
    const int mode;
    StripProvider strips;
    Filmstrip film;
    ScaledFrames scaledFrames; /**< the frames resampled once for the button's size */
    int offFrame = 0, onFrame = 1;
    bool secondPair = false;

    juce::Component::SafePointer<juce::Button> button;
    bool firstPaint = true;

    juce::uint32 releaseDueMs = 0;
    bool pulsing = false;
    float pulsePhase = 0.0f; /**< radians */
    juce::Font textFont;     /**< the type-33 text's typeface; its height follows the button */

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ButtonLAF)
};
} // namespace t318::LAFs
