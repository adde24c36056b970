/*
 * Turns boxes given in design-canvas units into the panel's pixel bounds, mouse areas and
 * background. Two tables pair controls with their boxes, and resized() walks them, scaling each
 * box by the panel's size over the canvas size. It then places the meters and read-outs and ends
 * by baking the background art into one image at screen resolution. The knobs' hit circles are set
 * apart from this, as proportions of each knob's bounds, so they do not depend on the panel's
 * size.
 */
#include "editor/PluginGUI.h"

#include "editor/looks/ImageResampler.h"

// The panel's layout: every control's named place, and where and how it is drawn at the current size.
namespace t318
{
namespace
{
namespace b = layout::bounds;
using Box = layout::Box;

juce::Rectangle<float> r (const Box& box) { return box.toRectangle(); }

/** Knobs turned with a small image get a longer drag for a full sweep. */
bool isSmallKnob (int type) { return type == 7 || type == 8 || type == 9 || type == 11 || type == 12; }
} // namespace

// Every control's named place on the panel, in the order they are laid out.
const std::vector<PluginGUI::SwitchPlace>& PluginGUI::switchPlaces()
{
    // Member pointers instead of references let one table, built at the first call, serve every
    // panel instance through this->*.
    static const std::vector<SwitchPlace> places {
        { &PluginGUI::bypass, b::bypass },
        { &PluginGUI::polarity, b::polarity },
        { &PluginGUI::sidechainKey, b::sidechainKey },
        { &PluginGUI::abSlot, b::abSlot },
        { &PluginGUI::abCopy, b::abCopy },
        { &PluginGUI::air, b::air },
        { &PluginGUI::match, b::match },
        { &PluginGUI::gainMatchMode, b::gainMatchMode },
        { &PluginGUI::normHeft, b::normHeft },
        { &PluginGUI::normCaption, b::normCaption },
        { &PluginGUI::heftCaption, b::heftCaption },
        { &PluginGUI::sidechainMode, b::sidechainMode },
        { &PluginGUI::stockDrive, b::stockDrive },
        { &PluginGUI::stockCaption, b::stockCaption },
        { &PluginGUI::driveCaption, b::driveCaption },
        { &PluginGUI::inOut, b::inOut },
    };
    return places;
}

const std::vector<PluginGUI::KnobPlace>& PluginGUI::knobPlaces()
{
    // The columns after the box are art, image and read-out, with null for none. No row has both
    // art and image. A knob with neither is passed over by the loops that need a centre, so
    // sidechainHighPass is handled by name in setDrawnShapes() and focusRingFor().
    static const std::vector<KnobPlace> places {
        { &PluginGUI::oversampling, b::oversampling, nullptr, nullptr, nullptr },
        { &PluginGUI::hiss, b::hiss, nullptr, nullptr, nullptr },
        { &PluginGUI::release, b::release, &layout::knob::release, nullptr, &layout::readOut::release },
        { &PluginGUI::output, b::output, &layout::knob::output, nullptr, nullptr },
        { &PluginGUI::programWindow, b::programWindow, &layout::knob::programWindow, nullptr, nullptr },
        { &PluginGUI::ratio, b::ratio, &layout::knob::ratio, nullptr, nullptr },
        { &PluginGUI::threshold, b::threshold, &layout::knob::threshold, nullptr, nullptr },
        { &PluginGUI::vuSpeed, b::vuSpeed, nullptr, &layout::smallKnob::vuSpeed, &layout::readOut::vuSpeed },
        { &PluginGUI::sidechainHighPass, b::sidechainHighPass, nullptr, nullptr, &layout::readOut::sidechainHighPass },
        { &PluginGUI::mix, b::mix, nullptr, &layout::smallKnob::mix, &layout::readOut::mix },
        { &PluginGUI::link, b::stereoLink, nullptr, &layout::smallKnob::stereoLink, &layout::readOut::stereoLink },
        { &PluginGUI::driveAmount, b::driveAmount, nullptr, &layout::smallKnob::driveAmount, &layout::readOut::driveAmount },
        { &PluginGUI::trimIn, b::trimIn, nullptr, &layout::smallKnob::trimIn, &layout::readOut::trimIn },
        { &PluginGUI::trimOut, b::trimOut, nullptr, &layout::smallKnob::trimOut, &layout::readOut::trimOut },
    };
    return places;
}

void PluginGUI::setDrawnShapes()
{
    // Each control takes the mouse where it is drawn: a knob its body with its ring of ticks or dots (not the
    // corners of its bounds, nor where a read-out would be), a switch its lever or pointer.
    namespace kn = layout::knob;
    namespace sk = layout::smallKnob;
    // Converts a circle in canvas units to multiples of the box's half size, counted from its top
    // left corner, so 1 is the middle. For a box at x 100 that is 80 wide, a centre at 140 gives
    // 40 / 40 = 1. The radius is measured against half the shorter side.
    const auto circleOn = [] (MSlider& slider, const Box& bounds, float centreX, float centreY, float radius) {
        slider.setHitCircle ((centreX - bounds.x) / (0.5f * bounds.w), (centreY - bounds.y) / (0.5f * bounds.h),
                             radius / (0.5f * juce::jmin (bounds.w, bounds.h)));
        slider.setHitRectangle ({});
        slider.setHitMode (MSlider::circleAndRectangle);
    };
    for (const auto& p : knobPlaces())
    {
        auto& slider = (this->*p.knob).slider;
        // An art centre is in artwork pixels on the whole panel, hence the division by artScale.
        // An image centre is a height below the top of its box, and its x is the middle of the
        // box.
        if (p.art != nullptr)
            circleOn (slider, p.bounds, p.art->centreX / layout::artScale, p.art->centreY / layout::artScale, kn::drawnRadius);
        else if (p.image != nullptr)
            circleOn (slider, p.bounds, p.bounds.x + 0.5f * p.bounds.w, p.bounds.y + p.image->centreY(), p.image->drawnRadius());
    }
    // The loop skipped this knob, whose row has neither art nor image. Its centre is in artwork
    // pixels from the corner of its own box.
    circleOn (sidechainHighPass.slider, b::sidechainHighPass, b::sidechainHighPass.x + sk::sidechainCentreX / layout::artScale,
              b::sidechainHighPass.y + sk::sidechainCentreY / layout::artScale, sk::sidechainDrawnRadius);

    inOut.button.setHitCircle (1.0f, 1.0f, 0.5f);
    normHeft.button.setHitRectangle (r (layout::hitArea::normHeft));
    stockDrive.button.setHitRectangle (r (layout::hitArea::stockDrive));
    sidechainMode.button.setHitRectangle (r (layout::hitArea::sidechainMode));
    match.button.setIgnoresRightClicks (true);
}

juce::Rectangle<int> PluginGUI::scaledBounds (juce::Rectangle<float> design) const
{
    // Width and height scale independently. On a panel twice the canvas size, a box at 10, 20
    // measuring 30 by 40 becomes 20, 40 measuring 60 by 80. Position and size are rounded
    // separately, so neighbouring edges can differ by a pixel.
    const float sx = (float) getWidth() / layout::canvasWidth, sy = (float) getHeight() / layout::canvasHeight;
    return juce::Rectangle<float> (design.getX() * sx, design.getY() * sy, design.getWidth() * sx, design.getHeight() * sy).toNearestInt();
}

void PluginGUI::place (juce::Component& c, juce::Rectangle<float> design) { c.setBounds (scaledBounds (design)); }

void PluginGUI::placeKnob (Knob& k, juce::Rectangle<float> design, float imageWidth, float anchor)
{
    // The bounds come first, because the drag distance below is taken from the slider's new width.
    place (k.slider, design);
    // A width of 0 marks a knob without a small image and leaves its look untouched. Otherwise the
    // width goes from canvas units to pixels.
    if (imageWidth > 0.0f)
        k.look.setKnobImageWidth (imageWidth * (float) getWidth() / layout::canvasWidth, anchor);
    const auto width = (float) k.slider.getWidth();
    // Pixels of drag for the full range: a knob 40 pixels wide needs 100 if small and 80 if large.
    // JUCE requires a value above 0, so a slider without width gets 1.
    k.slider.setMouseDragSensitivity (juce::jmax (1, (int) ((isSmallKnob (k.look.getType()) ? 2.5f : 2.0f) * width)));
}

void PluginGUI::resized()
{
    // Read anew at each layout and before anything else, since the choice of background and the
    // gain reduction meter's position depend on it.
    mono = face.getMainChannelCount() == 1;
    backgroundMono = mono ? artwork.image ("background_mono") : juce::Image();

    // The browser is owned by the editor and is null until setPresetBrowser() hands it over.
    if (presetBrowser != nullptr)
        place (*presetBrowser, r (b::presetBrowser));

    for (const auto& p : switchPlaces())
        place ((this->*p.control).button, r (p.bounds));
    for (const auto& p : knobPlaces())
        placeKnob (this->*p.knob, r (p.bounds), p.image != nullptr ? p.image->imageWidth : 0.0f,
                   p.image != nullptr ? p.image->anchor : 0.0f);

    for (auto& s : scaleButtons)
        place (*s, s->designBounds);

    // Must come after the loops above: for the header's buttons, focusRingFor() works back from
    // their current pixel bounds.
    followFocus();
    place (meterFace, r (b::needleMeterClick));
    place (ioMeter, r (b::needleMeter));
    place (matchOffsetLabel, r (layout::gainMatch::offset));
    place (matchLevelLabel, r (layout::gainMatch::level));
    for (const auto& p : knobPlaces())
        if (p.readOut != nullptr)
            (this->*p.knob).readOut.place (scaledBounds (r (*p.readOut)));
    // In mono only the x position changes; the meter keeps its height on the panel and its size.
    auto grBounds = r (b::gainReductionMeter);
    if (mono)
        grBounds.setX (b::gainReductionMeterMonoX);
    place (grMeter, grBounds);

    renderBackground();
}

void PluginGUI::renderBackground()
{
    // The backgrounds are scaled once per size; each repaint then copies pixels instead of resampling the art.
    const auto scale = juce::Component::getApproximateScaleFactorForComponent (this);
    // Size in physical pixels, so the art stays sharp on dense screens: a panel 700 wide at scale
    // 2 gets an image 1400 wide.
    const int w = juce::roundToInt ((float) getWidth() * scale), h = juce::roundToInt ((float) getHeight() * scale);
    if (w <= 0 || h <= 0)
        return;

    renderedBackground = juce::Image (juce::Image::RGB, w, h, true);
    juce::Graphics g (renderedBackground);
    g.fillAll (juce::Colours::black);
    // Area-averaged, so that the scales' print and hairlines keep their weight at sizes between the art's halves.
    const auto layer = [&g] (const juce::Image& image, juce::Rectangle<int> area) {
        // An image that is not valid, such as backgroundMono in stereo, adds nothing. The others
        // are resampled to exactly the target size, so drawing them is a plain copy.
        if (image.isValid())
            g.drawImageAt (ImageResampler::resampled (image, area.getWidth(), area.getHeight()), area.getX(), area.getY());
    };
    // Order matters, as later layers cover earlier ones: the main panel, the mono art, then the
    // peak face.
    layer (backgroundMain, { w, h });
    layer (backgroundMono, { w, h });
    // The face covers 381 by 245 canvas units from the top left corner. It becomes part of the
    // baked image, so a change of panelMeterMode shows only after this method runs again.
    if (panelMeterMode == 2)
        layer (peakFace,
               juce::Rectangle<float> (381.0f * (float) w / layout::canvasWidth, 245.0f * (float) h / layout::canvasHeight).toNearestInt());
}
} // namespace t318
