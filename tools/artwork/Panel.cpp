/*
 * Paints the still parts of the panel into images: background builds the whole faceplate for the
 * mono or stereo version, and peakOverlay a transparent layer for the meter. The work runs from
 * back to front, first the per-pixel materials, then hardware, scales and legends, since later
 * steps paint over earlier ones. Positions come from the layout namespace shared with the editor,
 * converted to image pixels with toArt where they are boxes. Legends drawn through engraveLegend
 * are also collected in printedLegends, and checkPrintPlacement compares them with the read-outs
 * and with one another at the end. Clashes are added to PrintCheck::failures, and drawing carries
 * on.
 */
#include "Generator.h"

#include "editor/PanelLayout.h"

#include <tuple>
#include <vector>

namespace art
{
namespace
{
namespace lay = t318::layout;

const Colour legend = legendPaint, dimLegend = dimLegendPaint;
// Image pixels. background casts both to int for the bar rectangles, so they should stay whole
// numbers.
constexpr float headerBottom = 46.0f, footerTop = 1018.0f;

/** Powder-coated charcoal: fine grain, a slow mottle and the light's falloff from the upper left. */
void faceplate (Image& image, Rectangle<int> area)
{
    // The size of the whole image, not of area, so the falloff would run on unbroken if the plate
    // were shaded in pieces.
    const auto w = (float) image.getWidth(), h = (float) image.getHeight();
    shadePixels (image, area, [=] (float x, float y) -> Rgba {
        // Runs from 0.055 in the upper left corner to about -0.017 in the lower right, where the
        // bracket reaches 1 - 1.3 = -0.3.
        const auto falloff = 0.055f * (1.0f - (x / w * 0.55f + y / h * 0.75f));
        // x and y are pixel centres, so the casts give the pixel's own index. Each layer has its
        // own seed; with a shared one the noise patterns would be related. Together the three
        // layers move the brightness by at most 0.034 either way.
        const auto grain = (hash01 ((uint32) x, (uint32) y, 1) - 0.5f) * 0.030f + (valueNoise (x, y, 2.2f, 2) - 0.5f) * 0.028f
                           + (valueNoise (x, y, 40.0f, 3) - 0.5f) * 0.010f;
        const auto v = 0.155f + falloff + grain;
        // The channel factors give the grey a slightly blue cast. Alpha 1 makes shadePixels
        // replace what was there.
        return { v * 0.96f, v * 0.98f, v * 1.04f, 1.0f };
    });
}

/** A dark anodised bar (header and footer). */
void bar (Image& image, Rectangle<int> area, bool bevelBelow)
{
    shadePixels (image, area, [=] (float x, float y) -> Rgba {
        // Squeezing x and stretching y before the lookup turns round noise into streaks: one
        // feature is 6 / 0.08 = 75 pixels long and 6 / 3 = 2 pixels high.
        const auto grain = (hash01 ((uint32) x, (uint32) y, 9) - 0.5f) * 0.016f
                           + (valueNoise (x * 0.08f, y * 3.0f, 6.0f, 10) - 0.5f) * 0.018f; // brushed along x
        const auto v = 0.070f + grain;
        return { v, v * 1.01f, v * 1.06f, 1.0f };
    });
    Graphics g (image);
    const auto r = area.toFloat();
    if (bevelBelow)
    {
        // For a bar ending at 46, row 45 is black, row 46 is the lit edge and rows 47 to 54 carry
        // the fading shadow. All but the first lie outside the bar, so the faceplate must already
        // be painted or it would cover them.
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
        // The footer's lit edge is its own first row; the black line lies one row above it, on the
        // faceplate.
        g.setColour (Colours::white.withAlpha (0.10f));
        g.fillRect (r.getX(), r.getY(), r.getWidth(), 1.0f);
        g.setColour (Colours::black);
        g.fillRect (r.getX(), r.getY() - 1.0f, r.getWidth(), 1.0f);
    }
}

String minusSigned (float v, bool plus)
{
    // The sign is chosen after rounding, so -0.4 prints as a plain 0. Negative values get the true
    // minus sign U+2212, which String needs as UTF-8, followed by the figure without its own
    // hyphen: -12 becomes the sign and 12. Zero never gets a plus.
    const auto i = roundToInt (v);
    if (i < 0)
        return String::fromUTF8 ("\xe2\x88\x92") + String (-i);
    return (plus && i > 0 ? "+" : "") + String (i);
}

/** Recessed ring the knob sits in, and its engraved ticks. */
void knobScale (Graphics& g, const lay::KnobArt& k, int majorEvery, int minorPerMajor)
{
    const Point<float> c (k.centreX, k.centreY);
    // The well reaches 4 pixels beyond the knob's skirt, so a dark ring stays visible around the
    // knob.
    const auto well = lay::knob::skirtRadius + 4.0f;
    g.setColour (Colours::black.withAlpha (0.38f));
    g.fillEllipse (Rectangle<float> (2 * well, 2 * well).withCentre (c));
    // Dark in the upper left and light in the lower right, the reverse of a raised part, which
    // makes the well look sunk.
    ColourGradient rim (Colours::black.withAlpha (0.7f), c.x - well * 0.7f, c.y - well * 0.7f, Colours::white.withAlpha (0.16f),
                        c.x + well * 0.7f, c.y + well * 0.7f, false);
    g.setGradientFill (rim);
    g.drawEllipse (Rectangle<float> (2 * well, 2 * well).withCentre (c), 1.4f);

    const auto r0 = lay::knob::tickInnerRadius;
    const auto last = k.frames - 1;
    Path arc;
    // addCentredArc measures angles clockwise from the top, as polar does, so arc and ticks line
    // up without conversion.
    arc.addCentredArc (c.x, c.y, r0, r0, 0, degreesToRadians (k.angleOf (0)), degreesToRadians (k.angleOf (last)), true);
    g.setColour (Colours::black.withAlpha (0.8f));
    g.strokePath (arc, PathStrokeType (1.3f), AffineTransform::translation (-0.5f, -0.6f));
    g.setColour (legend.withAlpha (0.9f));
    g.strokePath (arc, PathStrokeType (1.3f));

    // Integer division, so a last interval that does not fit whole gets no tick.
    const auto steps = last * minorPerMajor / majorEvery;
    for (int i = 0; i <= steps; ++i)
    {
        // Ticks are placed by knob frame, and the frame may be a fraction. With majorEvery 16 and
        // minorPerMajor 3, tick 1 sits at frame 5.33, tick 2 at 10.67 and tick 3, a major one, at
        // 16. For that reason the angle is worked out here from firstAngle and angleStep.
        const auto frame = (float) i * (float) majorEvery / (float) minorPerMajor;
        const auto angle = k.firstAngle + k.angleStep * frame;
        const auto major = i % minorPerMajor == 0;
        const auto p0 = polar (c, angle, r0), p1 = polar (c, angle, major ? lay::knob::tickOuterRadius : r0 + 4.5f);
        g.setColour (Colours::black.withAlpha (0.8f));
        g.drawLine (Line<float> (p0, p1).toFloat(), major ? 2.6f : 1.6f);
        // The narrower light line is moved right and down over the black one, leaving a dark edge
        // on the upper left as in a cut.
        g.setColour (legend);
        g.drawLine (Line<float> (p0.translated (0.4f, 0.5f), p1.translated (0.4f, 0.5f)), major ? 2.0f : 1.2f);
    }
}

// Print sizes: the height of capitals and figures in image pixels. The panel shows them at half size at
// its design size, where nothing is smaller than seven pixels (PrintCheck holds the generator to it).
constexpr float legendCap = 15.0f, titleCap = 16.5f;
constexpr float largeTitleRow = 896.0f;    /**< the titles under the lower row of large knobs */
constexpr float smallKnobNameRow = 966.0f; /**< the names of the small controls at the bottom */

/** Every legend drawn on the background, for the checks that keep print off the read-outs and buttons. */
std::vector<std::pair<String, Rectangle<float>>>& printedLegends()
{
    static std::vector<std::pair<String, Rectangle<float>>> legends;
    return legends;
}

void engraveLegend (Graphics& g, const String& text, const Font& font, Rectangle<float> area, Justification just, Colour paint, float depth,
                    float tracking)
{
    // Drawing goes through printedPath and so is height-checked; the second layout uses textPath
    // so the legend is not reported twice. The stored bounds are in the coordinates of g, so they
    // match the layout boxes only while g has no transform. They cover the paint alone, without
    // the lip and shadow around it.
    engrave (g, text, font, area, just, paint, depth, tracking);
    printedLegends().push_back ({ text, textPath (text, font, area, just, tracking).getBounds() });
}

/** The printed values round a large knob, each centred where its invisible button sits. A value whose
    print would touch the end of its tick is moved out along the knob's radius, never further than its
    button reaches, so the click still lands on it. */
template <size_t N>
void scaleNumbers (Graphics& g, const lay::KnobArt& k, const std::array<lay::ScaleMark, N>& marks, std::function<String (float)> text)
{
    const Point<float> c (k.centreX, k.centreY);
    // Print must stay 4 pixels clear of the tick ends.
    const auto clearRadius = lay::knob::tickOuterRadius + 4.0f;
    constexpr float furthestShift = 8.0f;
    const auto font = Fonts::narrowCaps (legendCap);
    for (const auto& m : marks)
    {
        const Point<float> nominal (m.x, m.y);
        // Unit vector from the knob's centre to the mark. The lower limit of 1 avoids dividing by
        // zero if a mark lay on the centre itself.
        const auto outward = (nominal - c) / jmax (1.0f, nominal.getDistanceFrom (c));
        const auto printed = text (m.value);
        auto at = nominal;
        // Up to 17 trials, from 0 to 8 pixels in half-pixel steps that floats hold exactly, so 8
        // itself is tried. The first position that clears the ticks wins; if none does, the print
        // stays at the furthest one.
        for (float shift = 0; shift <= furthestShift; shift += 0.5f)
        {
            at = nominal + outward * shift;
            const auto box = textPath (printed, font, Rectangle<float> (90, 30).withCentre (at), Justification::centred, 0.3f).getBounds();
            // Clamping the centre into the print's box gives the box's point closest to the knob.
            // For a knob at (0, 0) and a box from 60 to 90 across and -5 to 5 down, that is (60,
            // 0), at distance 60.
            const Point<float> nearest (jlimit (box.getX(), box.getRight(), c.x), jlimit (box.getY(), box.getBottom(), c.y));
            if (nearest.getDistanceFrom (c) >= clearRadius)
                break;
        }
        engraveLegend (g, printed, font, Rectangle<float> (90, 30).withCentre (at), Justification::centred, legend, 1.0f, 0.3f);
        // The whole print lies on its button, so that a click anywhere on it sets the value.
        const auto button = lay::scale::buttonFor (m).toArt().toRectangle();
        // back() is the entry the engraveLegend call just above added, so nothing may be engraved
        // between the two.
        if (! button.contains (printedLegends().back().second))
            PrintCheck::failures().add ("\"" + printed + "\" reaches past its scale button");
    }
}

void title (Graphics& g, const String& text, Point<float> centre, float cap = titleCap, float tracking = 2.2f)
{
    engraveLegend (g, text, Fonts::narrowCaps (cap), Rectangle<float> (320, 40).withCentre (centre), Justification::centred, legend, 1.0f,
                   tracking);
}

void small (Graphics& g, const String& text, Point<float> at, Colour colour = dimLegend, Justification just = Justification::centred)
{
    // The meaning of at depends on just: the middle of the text, its right edge or its left edge.
    // With right justification and at.x = 200 the area runs from 60 to 200 and the text grows to
    // the left.
    auto area = Rectangle<float> (140, 30).withCentre (at);
    if (just.testFlags (Justification::right))
        area = area.withRightX (at.x);
    else if (just.testFlags (Justification::left))
        area = area.withX (at.x);
    engraveLegend (g, text, Fonts::narrowCaps (legendCap), area, just, colour, 0.8f, 0.8f);
}

/** A title with its unit after it, in smaller and dimmer print on the same baseline; the pair is centred. */
void titleWithUnit (Graphics& g, const String& text, const String& unit, Point<float> centre)
{
    const auto titleFont = Fonts::narrowCaps (titleCap), unitFont = Fonts::narrowCaps (legendCap);
    // Measured in a throwaway area, since only the width matters. The tracking must equal that of
    // the engraving below, or the pair would sit off centre.
    const auto titleWidth = textPath (text, titleFont, { 0, 0, 400, 40 }, Justification::centredLeft, 2.2f).getBounds().getWidth();
    const auto unitWidth = textPath (unit, unitFont, { 0, 0, 200, 40 }, Justification::centredLeft, 0.6f).getBounds().getWidth();
    constexpr float gap = 9.0f;
    // With a title 100 wide and a unit 40 wide the pair takes 149, so the title starts 74.5 left
    // of the centre and the unit 34.5 right of it.
    const auto left = centre.x - 0.5f * (titleWidth + gap + unitWidth);
    engraveLegend (g, text, titleFont, { left, centre.y - 20, titleWidth + 10, 40 }, Justification::centredLeft, legend, 1.0f, 2.2f);
    // textPath puts a centred title's baseline half its cap height below the middle, here 8.25
    // pixels. The unit's area ends on that line and is bottom-justified, which makes its baseline
    // the same despite the smaller size.
    const auto baseline = centre.y + 0.5f * titleCap;
    engraveLegend (g, unit, unitFont, { left + titleWidth + gap, baseline - 30, unitWidth + 10, 30 }, Justification::bottomLeft, dimLegend,
                   0.8f, 0.6f);
}

/** Where a small knob's centre lands on the panel, image pixels. */
Point<float> smallKnobCentre (lay::Box slider, lay::SmallKnobPlacement place)
{
    // The box is converted by toArt, but the placement's centreY is relative to the slider and
    // still needs artScale before the two can be added.
    const auto box = slider.toArt();
    return { box.x + box.w * 0.5f, box.y + place.centreY() * lay::artScale };
}

/** Dots round a small knob at its sweep; the end legends flank the sweep's ends below the knob, the middle
    one sits above it. */
void smallKnobScale (Graphics& g, Point<float> c, float radius, const String& minText, const String& maxText, const String& midText = {})
{
    const auto sweep = lay::knob::smallSweep;
    for (int i = 0; i <= 10; ++i)
    {
        // Eleven dots from -sweep to +sweep, with dot 5 straight up. A sweep of 135 degrees would
        // put them 27 degrees apart. The ends and the middle get the larger dots.
        const auto a = -sweep + 2 * sweep * (float) i / 10.0f;
        const auto p = polar (c, a, radius + 4.5f);
        const auto s = (i == 0 || i == 10 || i == 5) ? 2.6f : 1.7f;
        g.setColour (Colours::black.withAlpha (0.7f));
        g.fillEllipse (Rectangle<float> (s, s).withCentre (p.translated (-0.4f, -0.5f)));
        g.setColour (legend.withAlpha (0.9f));
        g.fillEllipse (Rectangle<float> (s, s).withCentre (p));
    }
    const auto end = radius + 9.0f;
    // The lower legend is justified right and the upper one left, so longer text grows away from
    // the knob. Empty strings are skipped, and knobs without printed ends pass them.
    if (minText.isNotEmpty())
        small (g, minText, polar (c, -sweep, end).translated (6, 2), dimLegend, Justification::right);
    if (maxText.isNotEmpty())
        small (g, maxText, polar (c, sweep, end).translated (-6, 2), dimLegend, Justification::left);
    if (midText.isNotEmpty())
        small (g, midText, polar (c, 0, radius + 15.0f));
}

void knobName (Graphics& g, const String& name, Point<float> centre)
{
    engraveLegend (g, name, Fonts::narrowCaps (legendCap), Rectangle<float> (200, 30).withCentre (centre), Justification::centred, legend,
                   1.0f, 1.6f);
}

void rackEar (Graphics& g, float centreX)
{
    // Mounting slots.
    for (auto y : { 96.0f, 968.0f })
    {
        // The slot's middle is centreX - 31, the x of the mounting screws drawn at the end, so the
        // two must move together.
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
    // Two shadows: a wide soft one for the handle's height above the panel and a tight one where
    // it stands close. Both come before the metal, which covers their inner part.
    dropShadow (g, handlePath, Colours::black.withAlpha (0.8f), 18, { 12, 16 });
    dropShadow (g, handlePath, Colours::black.withAlpha (0.6f), 5, { 3, 4 });
    ColourGradient metal (Colour (0xff5d6167), handle.getX(), 0, Colour (0xff1f2125), handle.getRight(), 0, false);
    metal.addColour (0.22, Colour (0xffeef0f3));
    metal.addColour (0.40, Colour (0xffa6abb2));
    metal.addColour (0.72, Colour (0xff50545a));
    g.setGradientFill (metal);
    g.fillPath (handlePath);
    // A highlight on the upper end that fades out over 40 pixels, laid over the metal.
    ColourGradient ends (Colours::white.withAlpha (0.25f), 0, handle.getY(), Colours::transparentWhite, 0, handle.getY() + 40, false);
    g.setGradientFill (ends);
    g.fillPath (handlePath);
    g.setColour (Colours::black.withAlpha (0.8f));
    g.strokePath (handlePath, PathStrokeType (1.2f));
    // The posts' screws sit 15 pixels in from each end, in the centre of the rounded caps, whose
    // radius is also 15.
    for (auto y : { handle.getY() + 15.0f, handle.getBottom() - 15.0f })
        drawScrew (g, { handle.getCentreX(), y }, 7.5f, 12.0f);
    // Adding a share of y turns the sockets differently, 34.6 degrees above and 121.8 below, so
    // the screws do not look stamped.
    for (auto y : { 96.0f, 968.0f })
        drawScrew (g, { centreX - 31, y }, 9.0f, 25.0f + y * 0.1f);
}

void gainReductionArea (Graphics& g, bool mono)
{
    // Each column is 104 wide. Mono has one, at its own x; stereo has two, their left edges
    // grColumnGap apart, and the recess spans both.
    const auto left = mono ? lay::meter::grMonoX : lay::meter::grBox.x;
    const auto right = mono ? left + 104.0f : lay::meter::grBox.x + lay::meter::grColumnGap + 104.0f;
    // Leaves 10 pixels at the sides and below but 16 above the columns, where stereo prints its L
    // and R.
    const Rectangle<float> recess (left - 10, lay::meter::grBox.y - 16, right - left + 20, lay::meter::grBox.h + 26);
    g.setColour (Colours::black.withAlpha (0.35f));
    g.fillRoundedRectangle (recess, 9.0f);
    g.setColour (Colours::black.withAlpha (0.7f));
    g.drawRoundedRectangle (recess.translated (-0.5f, -0.7f), 9.0f, 1.2f);
    g.setColour (Colours::white.withAlpha (0.10f));
    g.drawRoundedRectangle (recess.translated (0.5f, 0.8f), 9.0f, 1.0f);
    title (g, "GAIN REDUCTION", { recess.getCentreX(), recess.getY() - 18 }, legendCap, 2.2f);
    if (! mono)
    {
        // 52 is half a column's width, which centres each letter over its column.
        small (g, "L", { lay::meter::grBox.x + 52, recess.getY() + 8.5f }, legend);
        small (g, "R", { lay::meter::grBox.x + lay::meter::grColumnGap + 52, recess.getY() + 8.5f }, legend);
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
            // Nine ticks 14.5 degrees apart from -58 to 58; those at the ends and in the middle
            // are the long ones.
            const auto a = -58.0f + 116.0f * (float) i / 8.0f;
            g.drawLine (Line<float> (polar (c, a, 46), polar (c, a, i % 4 == 0 ? 56.0f : 52.0f)), 2.0f);
        }
        g.setColour (Colour (0xffd8402f));
        g.drawLine (Line<float> (c, polar (c, 24.0f, 52.0f)), 2.4f);
        g.fillEllipse (Rectangle<float> (9, 9).withCentre (c));
    }
    // heavy takes a font height, so the 46 here is not the height of the capitals, unlike the
    // sizes of the lines below.
    engraveLegend (g, "T318", Fonts::heavy (46.0f), { cx - 200, 84, 400, 50 }, Justification::centred, legend, 1.2f, 3.0f);
    engraveLegend (g, "SABLE ARC", Fonts::sansCaps (16.0f), { cx - 200, 202, 400, 28 }, Justification::centred, legend, 1.0f, 9.0f);
    engraveLegend (g, "DIODE-BRIDGE STEREO COMPRESSOR", Fonts::narrowCaps (legendCap), { cx - 220, 232, 440, 26 }, Justification::centred,
                   dimLegend, 0.8f, 2.4f);

    // Maker's mark and the pilot lamp on the right.
    engraveLegend (g, "CORVANE", Fonts::withCapHeight (Fonts::heavy (20.0f), 16.0f), { 1080, 72, 250, 30 }, Justification::centred, legend,
                   1.0f, 7.0f);
    engraveLegend (g, "AUDIO", Fonts::sansCaps (legendCap), { 1080, 100, 250, 26 }, Justification::centred, dimLegend, 0.8f, 9.0f);

    const Point<float> lamp (1202, 150);
    Path jewel;
    jewel.addEllipse (Rectangle<float> (20, 20).withCentre (lamp));
    // The head's dome and rim serve as the ring. Its hex socket, 6.3 pixels in radius, disappears
    // under the jewel of radius 10, so the jewel must be filled afterwards.
    drawScrew (g, lamp, 15.0f, 0.0f); // the lamp's chrome bezel
    glow (g, jewel, Colour (0xffff3b26), 14, 1.0f);
    ColourGradient lit (Colour (0xffffd0b8), lamp.x - 4, lamp.y - 5, Colour (0xff8a0d05), lamp.x + 9, lamp.y + 9, true);
    lit.addColour (0.35, Colour (0xffff4a2a));
    g.setGradientFill (lit);
    g.fillPath (jewel);
    // Facets of the jewel.
    for (int i = 0; i < 8; ++i)
    {
        // Starting at 22.5 puts the eight lines between the main axes, and the alternating
        // strength suggests cut faces. They end at 9.5, just inside the jewel.
        const auto a = 22.5f + 45.0f * (float) i;
        g.setColour (Colours::white.withAlpha (i % 2 ? 0.10f : 0.22f));
        g.drawLine (Line<float> (polar (lamp, a, 3.5f), polar (lamp, a, 9.5f)), 0.7f);
    }
    small (g, "POWER", { lamp.x, lamp.y + 29 });
}

void helpWindow (Graphics& g)
{
    const auto r = lay::bounds::helpBar.toArt().toRectangle();
    // Lit lower lip of the recess: drawn first and set 1.2 lower, so the glass covers all but its
    // outer edge.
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
    const auto prompt = printedPath ("CLICK HERE FOR HELP ON THE CONTROL UNDER THE POINTER", Fonts::sansCaps (legendCap), r,
                                     Justification::centred, 2.2f);
    // The glow goes under the crisp text. The prompt comes from printedPath, so its height is
    // checked, but it is not in printedLegends and takes no part in the placement check.
    glow (g, prompt, Colour (0xff8a8478), 4, 0.25f);
    g.setColour (Colour (0xffa29c8f));
    g.fillPath (prompt);
}

/** The gain-match display: a recessed window for the two read-outs the editor lays over it, under its legend. */
void gainMatchWindow (Graphics& g)
{
    // The window is derived from the editor's two read-out boxes, with 7 pixels to spare at the
    // sides and 6 above and below, so it follows them if the layout moves.
    const auto offset = lay::gainMatch::offset.toArt().toRectangle(), level = lay::gainMatch::level.toArt().toRectangle();
    const auto window = offset.getUnion (level).expanded (7.0f, 6.0f);
    g.setColour (Colours::white.withAlpha (0.09f));
    g.drawRoundedRectangle (window.translated (0.0f, 1.2f), 7.0f, 1.2f);
    g.setColour (Colour (0xff060607));
    g.fillRoundedRectangle (window, 7.0f);
    g.setColour (Colours::black);
    g.drawRoundedRectangle (window, 7.0f, 1.2f);
    // Centred 14 above the window, capitals 15 tall end 6.5 pixels short of it.
    small (g, "GAIN MATCH", { window.getCentreX(), window.getY() - 14.0f }, legend);
}

/** Print stays off every read-out and the gain-match display, so that none of them ever covers a legend. */
void checkPrintPlacement()
{
    namespace ro = lay::readOut;
    // A read-out added to the panel needs an entry here, or print may end up under it unnoticed.
    // The same list serves mono and stereo.
    const std::pair<const char*, lay::Box> keepClear[] { { "release read-out", ro::release },
                                                         { "meter speed read-out", ro::vuSpeed },
                                                         { "SC filter read-out", ro::sidechainHighPass },
                                                         { "mix read-out", ro::mix },
                                                         { "link read-out", ro::stereoLink },
                                                         { "drive amount read-out", ro::driveAmount },
                                                         { "trim in read-out", ro::trimIn },
                                                         { "trim out read-out", ro::trimOut },
                                                         { "gain-match offset", lay::gainMatch::offset },
                                                         { "gain-match level", lay::gainMatch::level } };
    // The boxes are widened by 2 pixels, so print that only comes close to a read-out counts as
    // well.
    for (const auto& [what, box] : keepClear)
        for (const auto& [text, printed] : printedLegends())
            if (printed.intersects (box.toArt().toRectangle().expanded (2.0f)))
                PrintCheck::failures().addIfNotAlreadyThere ("\"" + text + "\" lies under the " + what);
    // j starts after i, so each pair is compared once and no legend with itself. Bounds that
    // merely share an edge do not intersect.
    for (size_t i = 0; i < printedLegends().size(); ++i)
        for (size_t j = i + 1; j < printedLegends().size(); ++j)
            if (printedLegends()[i].second.intersects (printedLegends()[j].second))
                PrintCheck::failures().addIfNotAlreadyThere ("\"" + printedLegends()[i].first + "\" touches \"" + printedLegends()[j].first
                                                             + "\"");
}

void panelScrews (Graphics& g)
{
    // The angle depends on the position, from 61.3 degrees at the first screw to 504.8 at the
    // last. A hexagon repeats every 60 degrees, so these look like 1.3 and 24.8.
    for (auto x : { 30.0f, 1500.0f })
        for (auto y : { 1046.0f, 1096.0f })
            drawScrew (g, { x, y }, 8.0f, x * 0.3f + y * 0.05f);
}
} // namespace

Image background (bool mono)
{
    // A software image, whose pixels shadePixels can write directly in memory.
    auto image = Image (Image::ARGB, lay::artWidth, lay::artHeight, true, SoftwareImageType());
    faceplate (image, image.getBounds());
    // The bars must follow the faceplate, which is opaque over the whole image and would wipe them
    // out.
    bar (image, { 0, 0, lay::artWidth, (int) headerBottom }, true);
    bar (image, { 0, (int) footerTop, lay::artWidth, lay::artHeight - (int) footerTop }, false);

    Graphics g (image);
    rackEar (g, 88.0f);
    {
        // Mirrors x about the image's middle, so the ear at 88 appears at artWidth - 88. The saved
        // state takes the transform off again at the end of the block; everything after it relies
        // on plain image coordinates.
        Graphics::ScopedSaveState save (g);
        g.addTransform (AffineTransform::scale (-1.0f, 1.0f, lay::artWidth * 0.5f, 0));
        rackEar (g, 88.0f);
    }
    panelScrews (g);
    brand (g);
    helpWindow (g);

    // Large knobs: wells, ticks, printed values and titles.
    namespace k = lay::knob;
    // Drops the legends of an earlier call, which would otherwise clash with the same print drawn
    // again. brand has already run, so its legends are left out of the placement check too.
    printedLegends().clear();
    knobScale (g, k::release, 16, 3); // a major tick per printed value (36 ms), minors every 12 ms
    knobScale (g, k::output, 1, 1);
    knobScale (g, k::programWindow, 1, 1);
    knobScale (g, k::ratio, 1, 1);
    knobScale (g, k::threshold, 1, 1);
    // Each lambda turns a mark's value into its print; the marks and their places come from the
    // layout.
    scaleNumbers (g, k::release, lay::scale::release, [] (float v) { return String (roundToInt (v)); });
    scaleNumbers (g, k::output, lay::scale::output, [] (float v) { return minusSigned (v, true); });
    scaleNumbers (g, k::programWindow, lay::scale::programWindow, [] (float v) { return String (roundToInt (v)); });
    scaleNumbers (g, k::ratio, lay::scale::ratio, [] (float v) {
        // The ratio marks hold positions 0 to 5 rather than ratios: 2 prints 5:1. The limit keeps
        // a stray value inside the table.
        static const char* names[] { "LIMIT", "10:1", "5:1", "3:1", "2:1", "LINEAR" };
        return String (names[jlimit (0, 5, (int) v)]);
    });
    scaleNumbers (g, k::threshold, lay::scale::threshold, [] (float v) { return minusSigned (v, true); });

    titleWithUnit (g, "RELEASE", "MSEC", { k::release.centreX, 306 });
    titleWithUnit (g, "OUTPUT", "dB", { k::output.centreX, 306 });
    title (g, "PROGRAM WINDOW", { k::programWindow.centreX, largeTitleRow }, legendCap, 1.4f);
    title (g, "RATIO", { k::ratio.centreX, largeTitleRow });
    titleWithUnit (g, "THRESHOLD", "dB", { k::threshold.centreX, largeTitleRow });

    // Needle meter and its speed knob.
    drawMeterWindow (g);
    drawVuFace (g);
    {
        // The knob's centre is worked out from the slider's box, so dots, end legends and name all
        // move with the control.
        const auto c = smallKnobCentre (lay::bounds::vuSpeed, lay::smallKnob::vuSpeed);
        smallKnobScale (g, c, lay::smallKnob::vuSpeed.scaleRadius, "SLOW", "FAST");
        knobName (g, "METER SPEED", { c.x, 592.0f });
    }
    gainMatchWindow (g);

    // Switches and their captions.
    {
        // The captions take their height from the lever and their x from their own boxes.
        const Point<float> toggle (lay::bounds::normHeft.toArt().x + 49.5f, lay::bounds::normHeft.toArt().y + 25.0f);
        // Each at the outer end of its caption's box, clear of the lever's ball.
        small (g, "NORM", { lay::bounds::normCaption.toArt().x + 2.0f, toggle.y + 1 }, legend, Justification::left);
        small (g, "HEFT", { lay::bounds::heftCaption.toArt().toRectangle().getRight() - 2.0f, toggle.y + 1 }, legend, Justification::right);
    }
    {
        const auto box = lay::bounds::stockDrive.toArt();
        const Point<float> c (box.x + 85.5f, box.y + 60.0f);
        // Two marks 8 pixels long, 62 degrees either side of straight up, pointing at the
        // captions.
        for (auto a : { -62.0f, 62.0f })
        {
            g.setColour (legend);
            g.drawLine (Line<float> (polar (c, a, 37.0f), polar (c, a, 45.0f)), 2.0f);
        }
        small (g, "STOCK", { lay::bounds::stockCaption.toArt().toRectangle().getCentreX(), c.y - 4 }, legend);
        small (g, "DRIVE", { lay::bounds::driveCaption.toArt().toRectangle().getCentreX(), c.y - 4 }, legend);
    }

    // Small knobs.
    namespace sk = lay::smallKnob;
    {
        const auto c = smallKnobCentre (lay::bounds::mix, sk::mix);
        smallKnobScale (g, c, sk::mix.scaleRadius, "WET", "DRY");
        knobName (g, "MIX", { c.x, smallKnobNameRow });
    }
    {
        const auto c = smallKnobCentre (lay::bounds::driveAmount, sk::driveAmount);
        // Dots alone, without end legends.
        smallKnobScale (g, c, sk::driveAmount.scaleRadius, "", "");
        knobName (g, "AMOUNT", { c.x + 5.0f, 826.0f }); // clear of the in/out button's bezel
    }
    for (const auto& [bounds, place, name] :
         { std::tuple { lay::bounds::trimIn, sk::trimIn, "TRIM IN" }, std::tuple { lay::bounds::trimOut, sk::trimOut, "TRIM OUT" } })
    {
        const auto c = smallKnobCentre (bounds, place);
        // The string is split in two because a hex escape takes in every hex digit that follows,
        // and 24 would become part of the last one. The 0 stands over the middle dot, although
        // halfway between the ends would be -6.
        smallKnobScale (g, c, place.scaleRadius,
                        String::fromUTF8 ("\xe2\x88\x92"
                                          "24"),
                        "+12", "0");
        knobName (g, name, { c.x, smallKnobNameRow });
    }
    // Mono has no second channel to link, so neither scale nor name is printed.
    if (! mono)
    {
        const auto c = smallKnobCentre (lay::bounds::stereoLink, sk::stereoLink);
        smallKnobScale (g, c, sk::stereoLink.scaleRadius, "", "");
        knobName (g, "LINK", { c.x, 679.0f });
    }
    {
        // The trimmer's own lit ring is its scale: OFF where it starts, 200 where it ends; its name heads the
        // cell of trimmer and FF/FB lever.
        const auto box = lay::bounds::sidechainHighPass.toArt();
        // Here the offsets are added to the converted box without artScale, so they must already
        // be in image pixels.
        const Point<float> c (box.x + sk::sidechainCentreX, box.y + sk::sidechainCentreY);
        const auto end = sk::sidechainRingRadius + 9.0f;
        small (g, "OFF", polar (c, -lay::knob::smallSweep, end).translated (6, 5), dimLegend, Justification::right);
        small (g, "200", polar (c, lay::knob::smallSweep, end).translated (-10, 5), dimLegend, Justification::centred);
        knobName (g, "SC FILTER", { c.x + 21.0f, 872.0f });
    }
    // This prints legends as well, so it has to come before the check.
    gainReductionArea (g, mono);
    // Must stay last: a legend engraved after it would not be compared with anything.
    checkPrintPlacement();
    return image;
}

Image peakOverlay()
{
    auto image = newImage (762, 490);
    Graphics g (image);
    // Confines the drawing to the meter face, rounded outwards to whole pixels; outside it the
    // overlay stays transparent. The face's coordinates are used as they are, so they count from
    // this image's own corner.
    g.reduceClipRegion (lay::meter::face.toRectangle().getSmallestIntegerContainer());
    drawPeakFace (g);
    return image;
}
} // namespace art
