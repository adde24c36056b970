#include "Generator.h"

#include "editor/PanelLayout.h"

namespace art
{
namespace
{
namespace lay = t318::layout;

const Colour legend = legendPaint, dimLegend = dimLegendPaint;
constexpr float headerBottom = 46.0f, footerTop = 1018.0f;

/** Powder-coated charcoal: fine grain, a slow mottle and the light's falloff from the upper left. */
void faceplate (Image& image, Rectangle<int> area)
{
    const auto w = (float) image.getWidth(), h = (float) image.getHeight();
    shadePixels (image, area, [=] (float x, float y) -> Rgba {
        const auto falloff = 0.055f * (1.0f - (x / w * 0.55f + y / h * 0.75f));
        const auto grain = (hash01 ((uint32) x, (uint32) y, 1) - 0.5f) * 0.030f + (valueNoise (x, y, 2.2f, 2) - 0.5f) * 0.028f
                           + (valueNoise (x, y, 40.0f, 3) - 0.5f) * 0.010f;
        const auto v = 0.155f + falloff + grain;
        return { v * 0.96f, v * 0.98f, v * 1.04f, 1.0f };
    });
}

/** A dark anodised bar (header and footer). */
void bar (Image& image, Rectangle<int> area, bool bevelBelow)
{
    shadePixels (image, area, [=] (float x, float y) -> Rgba {
        const auto grain = (hash01 ((uint32) x, (uint32) y, 9) - 0.5f) * 0.016f
                           + (valueNoise (x * 0.08f, y * 3.0f, 6.0f, 10) - 0.5f) * 0.018f; // brushed along x
        const auto v = 0.070f + grain;
        return { v, v * 1.01f, v * 1.06f, 1.0f };
    });
    Graphics g (image);
    const auto r = area.toFloat();
    if (bevelBelow)
    {
        g.setColour (Colours::black);
        g.fillRect (r.getX(), r.getBottom() - 1.0f, r.getWidth(), 1.0f);
        g.setColour (Colours::white.withAlpha (0.09f));
        g.fillRect (r.getX(), r.getBottom(), r.getWidth(), 1.0f);
        ColourGradient shade (Colours::black.withAlpha (0.55f), 0, r.getBottom() + 1, Colours::transparentBlack, 0, r.getBottom() + 9,
                              false);
        g.setGradientFill (shade);
        g.fillRect (r.getX(), r.getBottom() + 1, r.getWidth(), 8.0f);
    }
    else
    {
        g.setColour (Colours::white.withAlpha (0.10f));
        g.fillRect (r.getX(), r.getY(), r.getWidth(), 1.0f);
        g.setColour (Colours::black);
        g.fillRect (r.getX(), r.getY() - 1.0f, r.getWidth(), 1.0f);
    }
}

String minusSigned (float v, bool plus)
{
    const auto i = roundToInt (v);
    if (i < 0)
        return String::fromUTF8 ("\xe2\x88\x92") + String (-i);
    return (plus && i > 0 ? "+" : "") + String (i);
}

/** Where the major ticks round a large knob end, image pixels from its centre. */
constexpr float scaleTickOuterRadius = lay::knob::skirtRadius + 18.0f;

/** Recessed ring the knob sits in, and its engraved ticks. */
void knobScale (Graphics& g, const lay::KnobArt& k, int majorEvery, int minorPerMajor)
{
    const Point<float> c (k.centreX, k.centreY);
    const auto well = lay::knob::skirtRadius + 4.0f;
    g.setColour (Colours::black.withAlpha (0.38f));
    g.fillEllipse (Rectangle<float> (2 * well, 2 * well).withCentre (c));
    ColourGradient rim (Colours::black.withAlpha (0.7f), c.x - well * 0.7f, c.y - well * 0.7f, Colours::white.withAlpha (0.16f),
                        c.x + well * 0.7f, c.y + well * 0.7f, false);
    g.setGradientFill (rim);
    g.drawEllipse (Rectangle<float> (2 * well, 2 * well).withCentre (c), 1.4f);

    const auto r0 = scaleTickOuterRadius - 10.0f;
    const auto last = k.frames - 1;
    Path arc;
    arc.addCentredArc (c.x, c.y, r0, r0, 0, degreesToRadians (k.angleOf (0)), degreesToRadians (k.angleOf (last)), true);
    g.setColour (Colours::black.withAlpha (0.8f));
    g.strokePath (arc, PathStrokeType (1.3f), AffineTransform::translation (-0.5f, -0.6f));
    g.setColour (legend.withAlpha (0.9f));
    g.strokePath (arc, PathStrokeType (1.3f));

    const auto steps = last * minorPerMajor / majorEvery;
    for (int i = 0; i <= steps; ++i)
    {
        const auto frame = (float) i * (float) majorEvery / (float) minorPerMajor;
        const auto angle = k.firstAngle + k.angleStep * frame;
        const auto major = i % minorPerMajor == 0;
        const auto p0 = polar (c, angle, r0), p1 = polar (c, angle, r0 + (major ? 10.0f : 5.5f));
        g.setColour (Colours::black.withAlpha (0.8f));
        g.drawLine (Line<float> (p0, p1).toFloat(), major ? 2.6f : 1.6f);
        g.setColour (legend);
        g.drawLine (Line<float> (p0.translated (0.4f, 0.5f), p1.translated (0.4f, 0.5f)), major ? 2.0f : 1.2f);
    }
}

/** The printed values round a large knob, each centred where its invisible button sits. A value whose
    print would touch the end of its tick is moved out along the knob's radius, never further than its
    button reaches, so the click still lands on it. */
template <size_t N>
void scaleNumbers (Graphics& g, const lay::KnobArt& k, const std::array<lay::ScaleMark, N>& marks, std::function<String (float)> text,
                   float height = 16.5f)
{
    const Point<float> c (k.centreX, k.centreY);
    const auto clearRadius = scaleTickOuterRadius + 3.0f;
    constexpr float furthestShift = 8.0f; // the button spans 50 x 40 pixels round the nominal centre
    const auto font = Fonts::sans (height, true);
    for (const auto& m : marks)
    {
        const Point<float> nominal (m.x, m.y);
        const auto outward = (nominal - c) / jmax (1.0f, nominal.getDistanceFrom (c));
        const auto printed = text (m.value);
        auto at = nominal;
        for (float shift = 0; shift <= furthestShift; shift += 0.5f)
        {
            at = nominal + outward * shift;
            const auto box = textPath (printed, font, Rectangle<float> (80, 24).withCentre (at), Justification::centred, 0.3f).getBounds();
            const Point<float> nearest (jlimit (box.getX(), box.getRight(), c.x), jlimit (box.getY(), box.getBottom(), c.y));
            if (nearest.getDistanceFrom (c) >= clearRadius)
                break;
        }
        engrave (g, printed, font, Rectangle<float> (80, 24).withCentre (at), Justification::centred, legend, 1.0f, 0.3f);
    }
}

// Print sizes in image pixels. The panel shows them at half size at its design size, where the smallest
// print still needs a cap height of about four pixels to be read.
constexpr float smallPrint = 12.0f, knobNamePrint = 13.5f, captionPrint = 14.0f;
constexpr float smallKnobNameRow = 976.0f; /**< the names of the small controls under the ratio row */

void title (Graphics& g, const String& text, Point<float> centre, float height = 16.0f, float tracking = 2.6f)
{
    engrave (g, text, Fonts::sans (height, true), Rectangle<float> (300, 30).withCentre (centre), Justification::centred, legend, 1.0f,
             tracking);
}

void small (Graphics& g, const String& text, Point<float> centre, float height = smallPrint, Colour colour = dimLegend)
{
    engrave (g, text, Fonts::sans (height, true), Rectangle<float> (120, 20).withCentre (centre), Justification::centred, colour, 0.8f,
             0.8f);
}

/** A title with its unit after it, in smaller and dimmer print on the same baseline. */
void titleWithUnit (Graphics& g, const String& text, const String& unit, Point<float> centre)
{
    title (g, text, centre);
    const auto printed = textPath (text, Fonts::sans (16.0f, true), Rectangle<float> (300, 30).withCentre (centre), Justification::centred,
                                   2.6f)
                             .getBounds();
    engrave (g, unit, Fonts::sans (smallPrint, true), { printed.getRight() + 10.0f, printed.getBottom() - 20.0f, 60.0f, 20.0f },
             Justification::bottomLeft, dimLegend, 0.8f, 0.6f);
}

/** Where a small knob's frame lands on the panel, and its centre. */
Point<float> smallKnobCentre (lay::Box slider, lay::SmallKnobPlacement place, float frameW, float frameH)
{
    const auto box = slider.toArt();
    const auto iw = place.imageWidth * lay::artScale;
    const auto ih = iw * frameH / frameW;
    return { box.x + box.w * 0.5f, box.y + (place.anchor - 0.5f) * ih + ih * 0.5f };
}

/** Dots round a small knob at its sweep, with end legends. */
void smallKnobScale (Graphics& g, Point<float> c, float radius, const String& minText, const String& maxText, const String& name,
                     float nameY, const String& midText = {})
{
    const auto sweep = lay::knob::smallSweep;
    for (int i = 0; i <= 10; ++i)
    {
        const auto a = -sweep + 2 * sweep * (float) i / 10.0f;
        const auto p = polar (c, a, radius + 4.5f);
        const auto s = (i == 0 || i == 10 || i == 5) ? 2.6f : 1.7f;
        g.setColour (Colours::black.withAlpha (0.7f));
        g.fillEllipse (Rectangle<float> (s, s).withCentre (p.translated (-0.4f, -0.5f)));
        g.setColour (legend.withAlpha (0.9f));
        g.fillEllipse (Rectangle<float> (s, s).withCentre (p));
    }
    const auto height = smallPrint;
    if (minText.isNotEmpty())
        small (g, minText, polar (c, -sweep - 10, radius + 15.0f).translated (-3, 2), height);
    if (maxText.isNotEmpty())
        small (g, maxText, polar (c, sweep + 10, radius + 15.0f).translated (3, 2), height);
    if (midText.isNotEmpty())
        small (g, midText, polar (c, 0, radius + 15.0f), height);
    engrave (g, name, Fonts::sans (knobNamePrint, true), Rectangle<float> (160, 20).withCentre ({ c.x, nameY }), Justification::centred,
             legend, 1.0f, 1.6f);
}

void rackEar (Graphics& g, float centreX)
{
    // Mounting slots.
    for (auto y : { 96.0f, 968.0f })
    {
        const Rectangle<float> slot (centreX - 48, y - 11, 34, 22);
        g.setColour (Colour (0xff030303));
        g.fillRoundedRectangle (slot, 11.0f);
        g.setColour (Colours::white.withAlpha (0.12f));
        g.drawRoundedRectangle (slot.translated (0, 1.0f), 11.0f, 1.0f);
        g.setColour (Colours::black);
        g.drawRoundedRectangle (slot, 11.0f, 1.0f);
    }
    // Handle: a polished bar on two posts, throwing its shadow to the lower right.
    const Rectangle<float> handle (centreX + 4, 150, 30, 760);
    Path handlePath;
    handlePath.addRoundedRectangle (handle, 15.0f);
    dropShadow (g, handlePath, Colours::black.withAlpha (0.8f), 18, { 12, 16 });
    dropShadow (g, handlePath, Colours::black.withAlpha (0.6f), 5, { 3, 4 });
    ColourGradient metal (Colour (0xff5d6167), handle.getX(), 0, Colour (0xff1f2125), handle.getRight(), 0, false);
    metal.addColour (0.22, Colour (0xffeef0f3));
    metal.addColour (0.40, Colour (0xffa6abb2));
    metal.addColour (0.72, Colour (0xff50545a));
    g.setGradientFill (metal);
    g.fillPath (handlePath);
    ColourGradient ends (Colours::white.withAlpha (0.25f), 0, handle.getY(), Colours::transparentWhite, 0, handle.getY() + 40, false);
    g.setGradientFill (ends);
    g.fillPath (handlePath);
    g.setColour (Colours::black.withAlpha (0.8f));
    g.strokePath (handlePath, PathStrokeType (1.2f));
    for (auto y : { handle.getY() + 15.0f, handle.getBottom() - 15.0f })
        drawScrew (g, { handle.getCentreX(), y }, 7.5f, 12.0f);
    for (auto y : { 96.0f, 968.0f })
        drawScrew (g, { centreX - 31, y }, 9.0f, 25.0f + y * 0.1f);
}

void gainReductionArea (Graphics& g, bool mono)
{
    const auto left = mono ? lay::meter::grMonoX : lay::meter::grBox.x;
    const auto right = mono ? left + 104.0f : lay::meter::grBox.x + lay::meter::grColumnGap + 104.0f;
    const Rectangle<float> recess (left - 10, lay::meter::grBox.y - 16, right - left + 20, lay::meter::grBox.h + 26);
    g.setColour (Colours::black.withAlpha (0.35f));
    g.fillRoundedRectangle (recess, 9.0f);
    g.setColour (Colours::black.withAlpha (0.7f));
    g.drawRoundedRectangle (recess.translated (-0.5f, -0.7f), 9.0f, 1.2f);
    g.setColour (Colours::white.withAlpha (0.10f));
    g.drawRoundedRectangle (recess.translated (0.5f, 0.8f), 9.0f, 1.0f);
    title (g, "GAIN REDUCTION", { recess.getCentreX(), recess.getY() - 18 }, 14.0f, 2.2f);
    if (! mono)
    {
        small (g, "L", { lay::meter::grBox.x + 52, recess.getY() + 8 }, smallPrint, legend);
        small (g, "R", { lay::meter::grBox.x + lay::meter::grColumnGap + 52, recess.getY() + 8 }, smallPrint, legend);
    }
}

void brand (Graphics& g)
{
    const auto cx = 621.0f;
    // Emblem: the arc of a meter scale over a needle.
    {
        const Point<float> c (cx, 196);
        Path arc;
        arc.addCentredArc (c.x, c.y, 46, 46, 0, degreesToRadians (-58.0f), degreesToRadians (58.0f), true);
        g.setColour (Colours::black.withAlpha (0.8f));
        g.strokePath (arc, PathStrokeType (3.0f), AffineTransform::translation (-0.6f, -0.8f));
        g.setColour (legend);
        g.strokePath (arc, PathStrokeType (3.0f));
        for (int i = 0; i <= 8; ++i)
        {
            const auto a = -58.0f + 116.0f * (float) i / 8.0f;
            g.drawLine (Line<float> (polar (c, a, 46), polar (c, a, i % 4 == 0 ? 56.0f : 52.0f)), 2.0f);
        }
        g.setColour (Colour (0xffd8402f));
        g.drawLine (Line<float> (c, polar (c, 24.0f, 52.0f)), 2.4f);
        g.fillEllipse (Rectangle<float> (9, 9).withCentre (c));
    }
    engrave (g, "T318", Fonts::heavy (46.0f), { cx - 200, 84, 400, 50 }, Justification::centred, legend, 1.2f, 3.0f);
    engrave (g, "SABLE ARC", Fonts::sans (17.0f, true), { cx - 200, 206, 400, 24 }, Justification::centred, legend, 1.0f, 9.0f);
    engrave (g, "DIODE-BRIDGE STEREO COMPRESSOR", Fonts::sans (smallPrint, true), { cx - 200, 234, 400, 18 }, Justification::centred,
             dimLegend, 0.8f, 2.8f);

    // Maker's mark and the pilot lamp on the right.
    engrave (g, "CORVANE", Fonts::heavy (22.0f), { 1080, 84, 250, 30 }, Justification::centred, legend, 1.0f, 7.0f);
    engrave (g, "AUDIO", Fonts::sans (12.5f, true), { 1080, 113, 250, 18 }, Justification::centred, dimLegend, 0.8f, 9.0f);

    const Point<float> lamp (1202, 166);
    Path jewel;
    jewel.addEllipse (Rectangle<float> (20, 20).withCentre (lamp));
    drawScrew (g, lamp, 15.0f, 0.0f); // the lamp's chrome bezel
    glow (g, jewel, Colour (0xffff3b26), 14, 1.0f);
    ColourGradient lit (Colour (0xffffd0b8), lamp.x - 4, lamp.y - 5, Colour (0xff8a0d05), lamp.x + 9, lamp.y + 9, true);
    lit.addColour (0.35, Colour (0xffff4a2a));
    g.setGradientFill (lit);
    g.fillPath (jewel);
    // Facets of the jewel.
    for (int i = 0; i < 8; ++i)
    {
        const auto a = 22.5f + 45.0f * (float) i;
        g.setColour (Colours::white.withAlpha (i % 2 ? 0.10f : 0.22f));
        g.drawLine (Line<float> (polar (lamp, a, 3.5f), polar (lamp, a, 9.5f)), 0.7f);
    }
    small (g, "POWER", { lamp.x, lamp.y + 28 });
}

void helpWindow (Graphics& g)
{
    const auto r = lay::bounds::helpBar.toArt().toRectangle();
    g.setColour (Colours::white.withAlpha (0.08f));
    g.drawRoundedRectangle (r.translated (0, 1.2f).reduced (3.0f), 6.0f, 1.2f);
    ColourGradient glass (Colour (0xff020203), 0, r.getY(), Colour (0xff0b0c0e), 0, r.getBottom(), false);
    g.setGradientFill (glass);
    g.fillRoundedRectangle (r.reduced (4.0f), 6.0f);
    g.setColour (Colours::black);
    g.drawRoundedRectangle (r.reduced (4.0f), 6.0f, 1.2f);
    ColourGradient sheen (Colours::white.withAlpha (0.05f), 0, r.getY() + 4, Colours::transparentWhite, 0, r.getCentreY(), false);
    g.setGradientFill (sheen);
    g.fillRoundedRectangle (r.reduced (6.0f), 5.0f);
    // The prompt glows faintly in the dark window: large and light enough to read at the design size,
    // and still quiet next to the panel's print.
    const auto prompt = textPath ("CLICK HERE FOR HELP ON THE CONTROL UNDER THE POINTER", Fonts::sans (19.0f, true), r,
                                  Justification::centred, 2.2f);
    glow (g, prompt, Colour (0xff8a8478), 4, 0.25f);
    g.setColour (Colour (0xffa29c8f));
    g.fillPath (prompt);
}

void panelScrews (Graphics& g)
{
    for (auto x : { 30.0f, 1500.0f })
        for (auto y : { 1046.0f, 1096.0f })
            drawScrew (g, { x, y }, 8.0f, x * 0.3f + y * 0.05f);
}
} // namespace

Image background (bool mono)
{
    auto image = Image (Image::ARGB, lay::artWidth, lay::artHeight, true, SoftwareImageType());
    faceplate (image, image.getBounds());
    bar (image, { 0, 0, lay::artWidth, (int) headerBottom }, true);
    bar (image, { 0, (int) footerTop, lay::artWidth, lay::artHeight - (int) footerTop }, false);

    Graphics g (image);
    rackEar (g, 88.0f);
    {
        Graphics::ScopedSaveState save (g);
        g.addTransform (AffineTransform::scale (-1.0f, 1.0f, lay::artWidth * 0.5f, 0));
        rackEar (g, 88.0f);
    }
    panelScrews (g);
    brand (g);
    helpWindow (g);

    // Large knobs: wells, ticks, printed values and titles.
    namespace k = lay::knob;
    knobScale (g, k::release, 16, 3); // a major tick per printed value (36 ms), minors every 12 ms
    knobScale (g, k::output, 1, 1);
    knobScale (g, k::programWindow, 1, 1);
    knobScale (g, k::ratio, 1, 1);
    knobScale (g, k::threshold, 1, 1);
    scaleNumbers (g, k::release, lay::scale::release, [] (float v) { return String (roundToInt (v)); });
    scaleNumbers (g, k::output, lay::scale::output, [] (float v) { return minusSigned (v, true); });
    scaleNumbers (g, k::programWindow, lay::scale::programWindow, [] (float v) { return String (roundToInt (v)); });
    scaleNumbers (
        g, k::ratio, lay::scale::ratio,
        [] (float v) {
            static const char* names[] { "LIMIT", "10:1", "5:1", "3:1", "2:1", "LINEAR" };
            return String (names[jlimit (0, 5, (int) v)]);
        },
        14.5f);
    scaleNumbers (g, k::threshold, lay::scale::threshold, [] (float v) { return minusSigned (v, true); });

    titleWithUnit (g, "RELEASE", "ms", { k::release.centreX, 306 });
    titleWithUnit (g, "OUTPUT", "dB", { k::output.centreX, 306 });
    title (g, "PROGRAM WINDOW", { k::programWindow.centreX, 951 }, 14.5f, 2.2f);
    title (g, "RATIO", { k::ratio.centreX, 951 });
    titleWithUnit (g, "THRESHOLD", "dB", { k::threshold.centreX, 951 });

    // Needle meter and its speed knob.
    drawMeterWindow (g);
    drawVuFace (g);
    smallKnobScale (g, smallKnobCentre (lay::bounds::vuSpeed, lay::smallKnob::vuSpeed, 45, 45), 19.0f, "SLOW", "FAST", "METER SPEED",
                    583.0f);

    // Switches and their captions.
    {
        const Point<float> toggle (lay::bounds::normHeft.toArt().x + 49.5f, lay::bounds::normHeft.toArt().y + 25.0f);
        small (g, "NORM", { lay::bounds::normCaption.toArt().toRectangle().getCentreX(), toggle.y + 1 }, captionPrint, legend);
        small (g, "HEFT", { lay::bounds::heftCaption.toArt().toRectangle().getCentreX(), toggle.y + 1 }, captionPrint, legend);
    }
    {
        const auto box = lay::bounds::stockDrive.toArt();
        const Point<float> c (box.x + 85.5f, box.y + 60.0f);
        for (auto a : { -62.0f, 62.0f })
        {
            g.setColour (legend);
            g.drawLine (Line<float> (polar (c, a, 37.0f), polar (c, a, 45.0f)), 2.0f);
        }
        small (g, "STOCK", { lay::bounds::stockCaption.toArt().toRectangle().getCentreX(), c.y - 4 }, captionPrint, legend);
        small (g, "DRIVE", { lay::bounds::driveCaption.toArt().toRectangle().getCentreX(), c.y - 4 }, captionPrint, legend);
    }

    // Small knobs.
    smallKnobScale (g, smallKnobCentre (lay::bounds::mix, lay::smallKnob::mix, 37, 37), 15.0f, "WET", "DRY", "MIX", smallKnobNameRow);
    smallKnobScale (g, smallKnobCentre (lay::bounds::driveAmount, lay::smallKnob::driveAmount, 37, 37), 15.0f, "", "", "AMOUNT", 826.0f);
    smallKnobScale (g, smallKnobCentre (lay::bounds::trimIn, lay::smallKnob::trimIn, 54, 54), 22.0f,
                    String::fromUTF8 ("\xe2\x88\x92"
                                      "24"),
                    "+12", "TRIM IN", 962.0f, "0");
    smallKnobScale (g, smallKnobCentre (lay::bounds::trimOut, lay::smallKnob::trimOut, 54, 53), 22.0f,
                    String::fromUTF8 ("\xe2\x88\x92"
                                      "24"),
                    "+12", "TRIM OUT", 962.0f, "0");
    if (! mono)
        smallKnobScale (g, smallKnobCentre (lay::bounds::stereoLink, lay::smallKnob::stereoLink, 38, 38), 15.5f, "", "", "LINK", 679.0f);
    {
        const auto box = lay::bounds::sidechainHighPass.toArt();
        const Point<float> c (box.x + 36.5f, box.y + 28.0f);
        small (g, "OFF", polar (c, -150.0f, 34.0f).translated (-2, 0));
        small (g, "200", polar (c, 150.0f, 34.0f).translated (2, 0));
        engrave (g, "SC FILTER", Fonts::sans (knobNamePrint, true), Rectangle<float> (160, 20).withCentre ({ c.x + 18, smallKnobNameRow }),
                 Justification::centred, legend, 1.0f, 1.6f);
    }
    gainReductionArea (g, mono);
    return image;
}

Image peakOverlay()
{
    auto image = newImage (762, 490);
    Graphics g (image);
    g.reduceClipRegion (lay::meter::face.toRectangle().getSmallestIntegerContainer());
    drawPeakFace (g);
    return image;
}
} // namespace art
