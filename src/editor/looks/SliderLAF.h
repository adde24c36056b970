#pragma once

#include "editor/looks/Filmstrip.h"
#include "editor/looks/ScaledFrames.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace t318::LAFs
{
/** The look of an image knob (a filmstrip of knob positions) or of a click-to-step switch, and of the plate of
    the knob's value read-out (a label that uses this look). Knobs pick their frame by normalised position,
    switches by the value's integer part. */
class SliderLAF : public juce::LookAndFeel_V4
{
public:
    /** Supplies the filmstrip of a knob type; variant picks one of type 17's two strips (1 = FB, 0 = FF). */
    using StripProvider = std::function<Filmstrip (int type, int variant)>;

    enum Mode
    {
        continuous = 0,
        stepped = 1 /**< a click steps the value, a drag never moves it */
    };

    static constexpr int sidechainKnobType = 17;

    SliderLAF (int type, int mode, StripProvider strips);

    int getType() const noexcept { return type; }
    int getMode() const noexcept { return mode; }
    int getNumSteps() const noexcept { return numSteps; }
    const Filmstrip& getFilmstrip() const noexcept { return film; }

    /** Small knobs: the frame is drawn this many pixels wide, centred, its top at (anchor - 0.5) x its height. */
    void setKnobImageWidth (float width, float verticalAnchor);

    /** Type 17: picks the FB (1) or FF (0) strip; reloadFilmstrip() then takes it (repaint the slider after). */
    void setVariant (int variant) noexcept { variantFlag = variant; }
    int getVariant() const noexcept { return variantFlag; }
    void reloadFilmstrip();

    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float startAngle, float endAngle,
                           juce::Slider&) override;
    juce::Slider::SliderLayout getSliderLayout (juce::Slider&) override;
    void drawLabel (juce::Graphics&, juce::Label&) override;

private:
    /** Knobs by their normalised position (so skew is honoured), switches by the value's integer part; -1 for none. */
    int frameIndex (double sliderPos, double value) const;
    juce::Rectangle<float> frameArea (const juce::Slider&) const;

    const int type;
    const int mode;
    StripProvider strips;
    Filmstrip film;
    ScaledFrames scaledFrames; /**< the frames drawn, resampled once for the knob's size */
    int numSteps = 3;
    int variantFlag = 1;

    float knobImageWidth = 0.0f;
    float verticalAnchor = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SliderLAF)
};
} // namespace t318::LAFs
