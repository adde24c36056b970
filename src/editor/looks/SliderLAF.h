#pragma once

#include "editor/looks/Filmstrip.h"
#include "editor/looks/ScaledFrames.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>

namespace t318::LAFs
{
/** The look of an image knob (a filmstrip of knob positions) or of a click-to-step switch, with the
    knob's value read-out that fades in while the pointer is over the knob.

    The read-out is a label of the look's own, shown beside the knob in the slider's parent (the panel puts it
    where no print lies; without a place it sits under the knob). It is a display only: clicks pass through it.
    The look wires itself to its slider at the slider's first paint; give every slider its own look. */
class SliderLAF : public juce::Component, // only as the slider's mouse listener
                  public juce::LookAndFeel_V4,
                  public juce::MultiTimer,
                  public juce::KeyListener,
                  public juce::Slider::Listener
{
public:
    /** Supplies the filmstrip of a knob type; variant picks one of type 17's two strips (1 = FB, 0 = FF). */
    using StripProvider = std::function<Filmstrip (int type, int variant)>;

    enum Mode
    {
        continuous = 0,
        stepped = 1 /**< a click steps the value, a drag never moves it */
    };

    enum TimerId
    {
        fadeInTimer = 0,
        fadeOutTimer = 1,
        waitTimer = 2
    };

    static constexpr int fadeInPeriodMs = 25;
    static constexpr int waitPeriodMs = 50;
    static constexpr int fadeOutPeriodMs = 50;
    static constexpr int sidechainKnobType = 17;

    SliderLAF (int type, int mode, StripProvider strips);
    ~SliderLAF() override;

    int getType() const noexcept { return type; }
    int getMode() const noexcept { return mode; }
    int getNumSteps() const noexcept { return numSteps; }
    const Filmstrip& getFilmstrip() const noexcept { return film; }

    /** The slider this look serves, once its first paint has wired them together. */
    juce::Slider* getSlider() const noexcept { return slider.getComponent(); }

    /** Switches the value read-out on or off; the slider lays itself out again when that changes anything. */
    void setReadOut (bool shouldShow);
    bool hasReadOut() const noexcept { return readOutFlag; }

    /** Small knobs: the frame is drawn this many pixels wide, centred, its top at (anchor - 0.5) x its height. */
    void setKnobImageWidth (float width, float verticalAnchor);

    /** Type 17: picks the FB (1) or FF (0) strip; reloadFilmstrip() then takes it. */
    void setVariant (int variant) noexcept { variantFlag = variant; }
    int getVariant() const noexcept { return variantFlag; }
    void reloadFilmstrip();

    /** A stepped switch jumps to this value on a Shift-click; none by default. */
    void setShiftClickValue (std::optional<double> value) noexcept { shiftClickValue = value; }

    /** The read-out's current opacity (0 hidden .. 1 shown). */
    float getReadOutOpacity() const noexcept { return readOutOpacity; }
    juce::Label* getReadOut() noexcept { return &readOut; }
    const juce::Label* getReadOut() const noexcept { return &readOut; }

    /** Where the read-out shows, in the slider's parent's pixels; it joins that parent when it has none yet. */
    void placeReadOut (juce::Rectangle<int> areaInParent);

    /** Shows the current value for a moment, as a keyboard edit does (a change made elsewhere, such as the
        gain-match commit moving Trim Out). */
    void flashReadOut();

    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float startAngle, float endAngle,
                           juce::Slider&) override;
    juce::Slider::SliderLayout getSliderLayout (juce::Slider&) override;
    void drawLabel (juce::Graphics&, juce::Label&) override;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    using juce::Component::keyPressed;
    bool keyPressed (const juce::KeyPress&, juce::Component*) override;
    void sliderValueChanged (juce::Slider*) override;
    void timerCallback (int timerId) override;

private:
    /** Knobs by their normalised position (so skew is honoured), switches by the value's integer part; -1 for none. */
    int frameIndex (double sliderPos, double value) const;
    void attachTo (juce::Slider&);
    void updateReadOutText();
    void startFadeIn();
    void setReadOutOpacity (float);
    juce::Rectangle<float> frameArea (const juce::Slider&) const;
    juce::Font readOutFontFor (const juce::Slider&) const;
    double steppedFrom (double value, int direction) const;
    bool keyStepsKnob (const juce::KeyPress&);
    bool keyStepsSwitch (const juce::KeyPress&);

    const int type;
    const int mode;
    StripProvider strips;
    Filmstrip film;
    ScaledFrames scaledFrames; /**< the frames drawn, resampled once for the knob's size */
    int numSteps = 3;
    int variantFlag = 1;

    juce::Component::SafePointer<juce::Slider> slider;
    juce::Label readOut;
    bool readOutPlaced = false;
    bool firstPaint = true;
    bool readOutFlag = true;
    float readOutOpacity = 0.0f;
    bool disabledForClick = false;

    float knobImageWidth = 0.0f;
    float verticalAnchor = 0.0f;
    juce::Font readOutFont { 17.0f, juce::Font::plain };
    std::optional<double> shiftClickValue;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SliderLAF)
};
} // namespace t318::LAFs
