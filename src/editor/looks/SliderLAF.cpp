/*
 * Picks one filmstrip frame for a knob or stepped switch and draws it through ScaledFrames, and
 * paints the read-out's plate. The strip is fetched at construction and again by
 * reloadFilmstrip(), so a new variant changes nothing drawn until that call.
 */
#include "editor/looks/SliderLAF.h"

#include <cmath>

namespace t318::LAFs
{
namespace
{
/** Positions of the stepped switches: the oversampling (type 13) and hiss (type 14) selectors. */
int stepsOfSwitch (int type) { return type == 13 ? 4 : type == 14 ? 3 : 0; }
} // namespace

SliderLAF::SliderLAF (int typeToUse, int modeToUse, StripProvider stripProvider)
    : type (typeToUse),
      mode (modeToUse),
      strips (std::move (stripProvider))
{
    // Types without a step count get 0 here and keep numSteps at its default of 3.
    if (const auto steps = stepsOfSwitch (type); steps > 0)
        numSteps = steps;
    reloadFilmstrip();
}

void SliderLAF::reloadFilmstrip()
{
    // Only type 17 passes on the variant flag; other types ask for variant 1 whatever setVariant()
    // stored.
    film = (type != 0 && strips) ? strips (type, type == sidechainKnobType ? variantFlag : 1) : Filmstrip {};
}

void SliderLAF::setKnobImageWidth (float width, float anchor)
{
    knobImageWidth = width;
    verticalAnchor = anchor;
}

//==============================================================================
int SliderLAF::frameIndex (double sliderPos, double value) const
{
    if (! film.isValid())
        return -1;

    // With 101 frames, position 0.126 gives 12.6 and so frame 13, while a switch at 2.9 shows
    // frame 2. An index outside the strip becomes -1, which draws nothing.
    const auto index = mode == stepped ? (int) value : (int) std::lround (sliderPos * (film.getNumFrames() - 1));
    return juce::isPositiveAndBelow (index, film.getNumFrames()) ? index : -1;
}

juce::Rectangle<float> SliderLAF::frameArea (const juce::Slider& s) const
{
    // Divides by the frame width, so drawRotarySlider() calls this only once frameIndex() has
    // accepted the strip.
    const auto aspect = (float) film.frameHeight() / (float) film.frameWidth();
    if (knobImageWidth > 0.0f)
    {
        const auto height = knobImageWidth * aspect;
        // For a height of 40, anchor 0.75 puts the top 10 pixels down and anchor 0.5 puts it at 0.
        return { 0.5f * ((float) s.getWidth() - knobImageWidth), (verticalAnchor - 0.5f) * height, knobImageWidth, height };
    }
    const auto width = (float) s.getWidth();
    return { 0.0f, 0.0f, width, width * aspect };
}

void SliderLAF::drawRotarySlider (juce::Graphics& g, int, int, int, int, float sliderPos, float, float, juce::Slider& s)
{
    const auto index = frameIndex ((double) sliderPos, s.getValue());
    if (index < 0)
        return;

    scaledFrames.draw (g, film, index, frameArea (s));
}

juce::Slider::SliderLayout SliderLAF::getSliderLayout (juce::Slider& s)
{
    juce::Slider::SliderLayout layout;
    layout.sliderBounds = s.getLocalBounds();
    return layout;
}

void SliderLAF::drawLabel (juce::Graphics& g, juce::Label& label)
{
    // A slider's own text box draws as usual; the read-out that uses this look is a plate.
    if (label.isBeingEdited() || dynamic_cast<juce::Slider*> (label.getParentComponent()) != nullptr)
    {
        LookAndFeel_V4::drawLabel (g, label);
        return;
    }

    // A small smoked-glass plate: rounded, with a hairline rim, so it reads as a display rather than a box.
    const auto area = label.getLocalBounds().toFloat();
    const auto corner = 0.18f * area.getHeight();
    g.setColour (label.findColour (juce::Label::backgroundColourId));
    g.fillRoundedRectangle (area, corner);
    g.setColour (juce::Colours::white.withAlpha (0.12f));
    // Inset by half the stroke's width, so the one-pixel rim stays inside the label.
    g.drawRoundedRectangle (area.reduced (0.5f), corner, 1.0f);

    g.setColour (label.findColour (juce::Label::textColourId));
    g.setFont (label.getFont());
    g.drawFittedText (label.getText(), label.getLocalBounds().reduced (2, 0), juce::Justification::centred, 1, 0.7f);
}
} // namespace t318::LAFs
