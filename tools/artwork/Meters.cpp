#include "Generator.h"

#include "editor/PanelLayout.h"

namespace art
{
namespace
{
namespace lay = t318::layout;
namespace m = t318::layout::meter;

const Point<float> pivot (m::pivotX, m::pivotY);
const Colour ink (0xff1b1a17), faceRed (0xffc9261b), paper (0xfff2e8cf);

constexpr float scaleRadius = 131.0f; /**< the scale's base line */
constexpr float tickOuter = 140.0f, majorOuter = 144.0f, numberRadius = 156.0f;
constexpr float outerNumberRadius = 172.0f; /**< the PEAK face's crowded low marks alternate onto this ring */
constexpr float faceCap = 15.0f;            /**< the face's figures and legends: 7.5 pixels at the design size */
constexpr float needleTip = 146.0f, shroudRadius = 27.0f;

// Position 0 is the left end of the scale, 0.5 straight up and 1 the right end, in degrees
// clockwise from up. Values aren't clamped, and the faces rely on that: they put the minus and
// plus signs at -0.07 and 1.07, just beyond the ends.
float angleAt (float position) { return -m::sweepDegrees + 2 * m::sweepDegrees * position; }

Path arcPath (float radius, float fromPosition, float toPosition)
{
    Path p;
    p.addCentredArc (pivot.x, pivot.y, radius, radius, 0, degreesToRadians (angleAt (fromPosition)),
                     degreesToRadians (angleAt (toPosition)), true);
    return p;
}

void tick (Graphics& g, float position, float r0, float r1, float width, Colour colour)
{
    g.setColour (colour);
    const auto a = angleAt (position);
    g.drawLine ({ polar (pivot, a, r0), polar (pivot, a, r1) }, width);
}

/** Text centred on a point of the scale, upright. */
void scaleText (Graphics& g, const String& text, float position, float radius, const Font& font, Colour colour)
{
    const auto p = polar (pivot, angleAt (position), radius);
    g.setColour (colour);
    drawTracked (g, text, font, Rectangle<float> (60, 30).withCentre (p), Justification::centred, 0);
}

void paperFace (Graphics& g)
{
    const auto face = m::face.toRectangle();
    // Warm backlit paper: brighter in the middle, a little darker towards the bezel.
    ColourGradient light (paper.brighter (0.06f), pivot.x, face.getY() + face.getHeight() * 0.45f, paper.darker (0.16f), face.getX(),
                          face.getY(), true);
    g.setGradientFill (light);
    g.fillRect (face);
    Image grain = newImage ((int) face.getWidth(), (int) face.getHeight());
    shadePixels (grain, grain.getBounds(), [] (float x, float y) -> Rgba {
        const auto n = valueNoise (x, y, 2.0f, 41) * 0.6f + hash01 ((uint32) x, (uint32) y, 43) * 0.4f;
        return { 0.4f, 0.33f, 0.2f, (n - 0.3f) * 0.07f };
    });
    g.drawImageAt (grain, (int) face.getX(), (int) face.getY());
}

void pivotShroud (Graphics& g)
{
    Path shroud;
    shroud.addCentredArc (pivot.x, pivot.y, shroudRadius, shroudRadius, 0, -pi * 0.5f, pi * 0.5f, true);
    shroud.closeSubPath();
    dropShadow (g, shroud, Colours::black.withAlpha (0.45f), 5, { 1, -1 });
    ColourGradient fill (Colour (0xff3d3f44), pivot.x - 10, pivot.y - shroudRadius, Colour (0xff0a0a0b), pivot.x + 14, pivot.y, false);
    g.setGradientFill (fill);
    g.fillPath (shroud);
    g.setColour (Colours::white.withAlpha (0.18f));
    Path rim;
    rim.addCentredArc (pivot.x, pivot.y, shroudRadius - 0.8f, shroudRadius - 0.8f, 0, -pi * 0.5f, -pi * 0.05f, true);
    g.strokePath (rim, PathStrokeType (1.0f));
}

/** The cover glass: a faint reflection of the light, brightest at the upper left. */
void glassSheen (Graphics& g)
{
    const auto face = m::face.toRectangle();
    // Restores the caller's clip on return; without it, whatever is drawn after the glass would be
    // cut to the face.
    Graphics::ScopedSaveState save (g);
    g.reduceClipRegion (face.toNearestInt());
    Path band;
    band.startNewSubPath (face.getX(), face.getY());
    band.lineTo (face.getX() + face.getWidth() * 0.62f, face.getY());
    band.lineTo (face.getX(), face.getY() + face.getHeight() * 0.85f);
    band.closeSubPath();
    ColourGradient sheen (Colours::white.withAlpha (0.13f), face.getX(), face.getY(), Colours::white.withAlpha (0.0f),
                          face.getX() + face.getWidth() * 0.3f, face.getY() + face.getHeight() * 0.4f, false);
    g.setGradientFill (sheen);
    g.fillPath (band);
    // The bezel's lip shades the top of the face.
    ColourGradient lip (Colours::black.withAlpha (0.28f), 0, face.getY(), Colours::transparentBlack, 0, face.getY() + 12, false);
    g.setGradientFill (lip);
    g.fillRect (face.withHeight (12.0f));
}

void faceBrand (Graphics& g, const String& unit, const String& left, const String& right)
{
    const auto face = m::face.toRectangle();
    g.setColour (ink);
    drawTracked (g, unit, Fonts::sansCaps (unit.length() > 2 ? 15.0f : 17.0f), { pivot.x - 60, 383, 120, 30 }, Justification::centred,
                 1.0f);
    g.setColour (ink.withAlpha (0.85f));
    // Over the peak-hold numbers the meter prints in its corners.
    drawTracked (g, left, Fonts::narrowCaps (faceCap), { face.getX() + 7, 424, 110, 18 }, Justification::left, 0.9f);
    drawTracked (g, right, Fonts::narrowCaps (faceCap), { face.getRight() - 117, 424, 110, 18 }, Justification::right, 0.9f);
}
} // namespace

void drawMeterWindow (Graphics& g)
{
    const auto face = m::face.toRectangle();
    const auto bezel = face.expanded (9.0f, 9.0f);
    Path outer;
    outer.addRoundedRectangle (bezel, 7.0f);
    dropShadow (g, outer, Colours::black.withAlpha (0.8f), 10, { 3, 5 });
    ColourGradient frame (Colour (0xff2f3135), bezel.getX(), bezel.getY(), Colour (0xff0b0b0d), bezel.getRight(), bezel.getBottom(), false);
    g.setGradientFill (frame);
    g.fillPath (outer);
    g.setColour (Colours::white.withAlpha (0.16f));
    g.drawRoundedRectangle (bezel.reduced (0.7f), 7.0f, 1.0f);
    g.setColour (Colours::black);
    g.drawRoundedRectangle (bezel, 7.0f, 1.0f);
    g.setColour (Colours::black);
    g.fillRoundedRectangle (face.expanded (1.5f), 2.5f);
}

void drawVuFace (Graphics& g)
{
    paperFace (g);
    const auto vu = [] (float v) { return m::vuPos (v); };
    const auto zero = vu (0.0f);

    // Red zone: a band above the base line from 0 to +3.
    {
        Path band;
        band.addCentredArc (pivot.x, pivot.y, scaleRadius + 3.5f, scaleRadius + 3.5f, 0, degreesToRadians (angleAt (zero)),
                            degreesToRadians (angleAt (1.0f)), true);
        g.setColour (faceRed);
        g.strokePath (band, PathStrokeType (7.0f, PathStrokeType::curved, PathStrokeType::butt));
    }
    g.setColour (ink);
    g.strokePath (arcPath (scaleRadius, 0.0f, zero), PathStrokeType (1.6f));
    g.setColour (faceRed);
    g.strokePath (arcPath (scaleRadius, zero, 1.0f), PathStrokeType (1.6f));

    for (const auto& row : m::vuTable)
    {
        const auto positive = row.vu > 0;
        const auto colour = row.vu >= 0 && row.vu > 0 ? faceRed : ink;
        tick (g, row.position, scaleRadius, majorOuter, 1.8f, positive ? faceRed : ink);
        // -4 keeps its tick: its figure would crowd -5 and -3 at this size, as on most VU faces.
        if (row.vu != -4.0f)
            scaleText (g, String ((int) std::abs (row.vu)), row.position, numberRadius,
                       Fonts::narrowCaps (row.vu == 0 ? 17.0f : faceCap).withHorizontalScale (0.9f), colour);
    }
    for (auto v : { -15.0f, -9.0f, -8.0f, -6.0f, -0.5f, 0.5f, 1.5f, 2.5f })
        tick (g, vu (v), scaleRadius, tickOuter, 1.1f, v > 0 ? faceRed : ink);
    scaleText (g, String::fromUTF8 ("\xe2\x88\x92"), -0.07f, numberRadius - 9, Fonts::sans (22.0f, true), ink);
    scaleText (g, "+", 1.07f, numberRadius - 9, Fonts::sans (22.0f, true), faceRed);

    // Percentage of the 0 VU voltage, under the base line: a tick every 10 %, longer at 50 and 100. Figures
    // readable on a face this size would crowd the input arc beneath.
    for (int pct = 10; pct <= 100; pct += 10)
    {
        const auto p = vu (20.0f * std::log10 ((float) pct / 100.0f));
        tick (g, p, scaleRadius - (pct % 50 == 0 ? 8.0f : 5.0f), scaleRadius, pct % 50 == 0 ? 1.4f : 0.9f, ink.withAlpha (0.85f));
    }

    faceBrand (g, "VU", "RMS IN", "RMS OUT");
    pivotShroud (g);
    glassSheen (g);
}

void drawPeakFace (Graphics& g)
{
    // The scale crowds towards its low end: a minor tick closer to a numbered mark than this would read
    // as a doubled line, so it is left out.
    constexpr float minimumGap = 4.5f; // pixels along the scale's base line
    const auto clearOfMarks = [] (float position) {
        for (auto mark : m::peakMarks)
            if (std::abs (position - m::peakPos (mark)) * degreesToRadians (2 * m::sweepDegrees) * scaleRadius < minimumGap)
                return false;
        return true;
    };
    paperFace (g);
    const auto middle = m::peakPos (-12.0f);
    g.setColour (ink);
    g.strokePath (arcPath (scaleRadius, m::peakPos (-40.0f), middle), PathStrokeType (1.6f));
    g.setColour (faceRed);
    g.strokePath (arcPath (scaleRadius, middle, 1.0f), PathStrokeType (1.6f));
    {
        Path band;
        band.addCentredArc (pivot.x, pivot.y, scaleRadius + 2.5f, scaleRadius + 2.5f, 0, degreesToRadians (angleAt (m::peakPos (-2.0f))),
                            degreesToRadians (angleAt (1.0f)), true);
        g.setColour (faceRed);
        g.strokePath (band, PathStrokeType (5.0f, PathStrokeType::curved, PathStrokeType::butt));
    }
    for (int db = -40; db <= 0; ++db)
    {
        const auto isMark = std::find (m::peakMarks.begin(), m::peakMarks.end(), (float) db) != m::peakMarks.end();
        const auto p = m::peakPos ((float) db);
        const auto colour = db > -12 ? faceRed : ink;
        if (isMark)
        {
            // -29 and -19 sit between marks too close for their figures side by side: they go one ring out,
            // their ticks reaching up to them.
            const auto outer = db == -29 || db == -19;
            tick (g, p, scaleRadius, outer ? outerNumberRadius - 11.0f : majorOuter, 1.8f, colour);
            scaleText (g, String (-db), p, outer ? outerNumberRadius : numberRadius, Fonts::narrowCaps (db == -12 ? 17.0f : faceCap),
                       colour);
        }
        else if ((db >= -20 || db % 5 == 0) && clearOfMarks (p))
            tick (g, p, scaleRadius, tickOuter, 1.0f, colour);
    }
    scaleText (g, String::fromUTF8 ("\xe2\x88\x92"), -0.07f, numberRadius - 9, Fonts::sans (22.0f, true), ink);
    faceBrand (g, "dBFS", "PEAK IN", "PEAK OUT");
    pivotShroud (g);
    glassSheen (g);
}

Image needleStrip (bool red)
{
    constexpr int w = 240, h = 152, frames = 149;
    const auto origin = Point<float> (m::box.x, m::box.y);
    const auto p = pivot - origin;
    auto strip = newImage (w, h * frames);
    const auto colour = red ? Colour (0xffc3231a) : Colour (0xff101012);

    Path needle; // pointing up, from behind the shroud to the tip
    needle.startNewSubPath (p.x - 1.6f, p.y - 14.0f);
    needle.lineTo (p.x - 0.55f, p.y - needleTip);
    needle.lineTo (p.x + 0.55f, p.y - needleTip);
    needle.lineTo (p.x + 1.6f, p.y - 14.0f);
    needle.closeSubPath();

    for (int f = 0; f < frames; ++f)
    {
        Graphics g (strip);
        g.reduceClipRegion (0, f * h, w, h);
        g.setOrigin ({ 0, f * h });
        const auto angle = angleAt ((float) f / (float) (frames - 1));
        const auto shape = needle.createPathWithRoundedCorners (0.4f);
        const auto turn = AffineTransform::rotation (degreesToRadians (angle), p.x, p.y);
        Path turned (shape);
        turned.applyTransform (turn);
        // Shadow on the face, down and right: the needle floats a few millimetres above the paper.
        dropShadow (g, turned, Colours::black.withAlpha (0.34f), 3, { 3, 4 });
        g.setColour (colour);
        g.fillPath (turned);
        g.setColour (Colours::white.withAlpha (red ? 0.25f : 0.12f));
        g.strokePath (turned, PathStrokeType (0.4f), AffineTransform::translation (-0.3f, -0.2f));
        g.setOrigin ((-origin).toInt());
        pivotShroud (g);
    }
    return strip;
}

Image arcStrip (bool peak)
{
    constexpr int w = 155, h = 38, frames = 111;
    const auto rect = m::arcRect.toRectangle();
    // The meter stretches each frame over the arc rectangle: draw in panel pixels through that map.
    const auto toFrame =
        AffineTransform::translation (-rect.getX(), -rect.getY()).scaled ((float) w / rect.getWidth(), (float) h / rect.getHeight());
    const auto redFrom = peak ? m::peakPos (-12.0f) : m::vuPos (0.0f);
    auto strip = newImage (w, h * frames);
    const PathStrokeType stroke (m::arcWidth, PathStrokeType::curved, PathStrokeType::butt);

    for (int f = 0; f < frames; ++f)
    {
        Graphics g (strip);
        g.reduceClipRegion (0, f * h, w, h);
        g.setOrigin ({ 0, f * h });
        g.addTransform (toFrame);
        g.setColour (ink.withAlpha (0.12f));
        g.strokePath (arcPath (m::arcRadius, 0.0f, 1.0f), stroke);
        const auto fill = (float) f / (float) (frames - 1);
        if (fill > 0)
        {
            g.setColour (Colour (0xff26272b));
            g.strokePath (arcPath (m::arcRadius, 0.0f, jmin (fill, redFrom)), stroke);
            if (fill > redFrom)
            {
                g.setColour (faceRed);
                g.strokePath (arcPath (m::arcRadius, redFrom, fill), stroke);
            }
        }
        if (peak)
        {
            // The face's one red dot, the sweet spot at -12 dBFS: a bead on the arc, half as wide again as
            // the arc (as large as the top of the arc rectangle allows) with a darker rim, so it reads as
            // print whether the arc has reached it or not.
            const auto bead = Rectangle<float> (6.6f, 6.6f).withCentre (polar (pivot, angleAt (redFrom), m::arcRadius));
            g.setColour (faceRed);
            g.fillEllipse (bead);
            g.setColour (faceRed.darker (0.5f));
            g.drawEllipse (bead.reduced (0.35f), 0.7f);
        }
    }
    return strip;
}

Image gainReductionStrip (int channel)
{
    ignoreUnused (channel);
    constexpr int w = 104, h = 371, frames = 17, segments = 16;
    const Colour lamp (0xffff9632);
    auto housing = newImage (w, h);
    const Rectangle<float> window (27.0f, 14.0f, 53.0f, 266.0f);
    const Rectangle<float> numberWindow (28.0f, 283.0f, 51.0f, 28.0f);
    auto segment = [&] (int i) {
        const auto pitch = (window.getHeight() - 8.0f) / (float) segments;
        return Rectangle<float> (window.getX() + 7.0f, window.getY() + 4.0f + pitch * (float) i + 1.5f, window.getWidth() - 14.0f,
                                 pitch - 3.5f);
    };
    {
        Graphics g (housing);
        const Rectangle<float> body (3.0f, 3.0f, 98.0f, 363.0f);
        Path bodyPath;
        bodyPath.addRoundedRectangle (body, 6.0f);
        dropShadow (g, bodyPath, Colours::black.withAlpha (0.8f), 8, { 2, 4 });
        ColourGradient metal (Colour (0xff2b2d31), 0, body.getY(), Colour (0xff141518), 0, body.getBottom(), false);
        g.setGradientFill (metal);
        g.fillPath (bodyPath);
        g.setColour (Colours::white.withAlpha (0.14f));
        g.drawRoundedRectangle (body.reduced (0.8f), 6.0f, 0.9f);
        g.setColour (Colours::black);
        g.drawRoundedRectangle (body, 6.0f, 1.0f);

        for (auto r : { window, numberWindow })
        {
            g.setColour (Colours::white.withAlpha (0.12f));
            g.drawRoundedRectangle (r.expanded (1.5f).translated (0, 1.0f), 3.0f, 1.0f);
            g.setColour (Colour (0xff050505));
            g.fillRoundedRectangle (r.expanded (1.5f), 3.0f);
            ColourGradient glass (Colour (0xff150c08), 0, r.getY(), Colour (0xff0b0605), 0, r.getBottom(), false);
            g.setGradientFill (glass);
            g.fillRoundedRectangle (r, 2.5f);
        }

        // Segment k lights at 1.25 k dB of reduction: a short tick beside every second one, figures every 5 dB
        // (those of 2.5, 7.5 ... would not fit the margin at a readable size).
        for (int i = 1; i < segments; i += 2)
        {
            const auto db = 1.25f * (float) (i + 1);
            const auto s = segment (i);
            if (std::fmod (db, 5.0f) == 0.0f)
                engrave (g, String ((int) db), Fonts::narrowCaps (15.0f), { 0.0f, s.getCentreY() - 10, 25.0f, 20 }, Justification::right,
                         Colour (0xffd8d2c2), 0.8f);
            g.setColour (Colour (0xffd8d2c2).withAlpha (0.6f));
            g.fillRect (window.getRight() + 3.0f, s.getCentreY() - 0.5f, std::fmod (db, 5.0f) == 0.0f ? 8.0f : 5.0f, 1.0f);
        }
        engrave (g, "dB", Fonts::narrowCaps (15.0f), { 0.0f, numberWindow.getCentreY() - 10, 26.0f, 20 }, Justification::right,
                 Colour (0xffd8d2c2), 0.8f);
    }

    auto strip = newImage (w, h * frames);
    for (int f = 0; f < frames; ++f)
    {
        Graphics g (strip);
        g.reduceClipRegion (0, f * h, w, h);
        g.setOrigin ({ 0, f * h });
        g.drawImageAt (housing, 0, 0);
        for (int i = 0; i < segments; ++i)
        {
            const auto s = segment (i);
            const auto on = i < f;
            Path lens;
            lens.addRoundedRectangle (s, 1.5f);
            if (on)
            {
                glow (g, lens, lamp, 7, 0.75f);
                ColourGradient hot (lamp.interpolatedWith (Colour (0xffffe2a8), 0.45f), s.getCentreX(), s.getCentreY(),
                                    lamp.withMultipliedBrightness (0.82f), s.getX(), s.getY(), true);
                g.setGradientFill (hot);
            }
            else
            {
                ColourGradient dark (Colour (0xff3a1d10), s.getCentreX(), s.getY(), Colour (0xff1d0e08), s.getCentreX(), s.getBottom(),
                                     false);
                g.setGradientFill (dark);
            }
            g.fillPath (lens);
            g.setColour (Colours::white.withAlpha (on ? 0.30f : 0.10f));
            g.fillRect (s.getX() + 1.5f, s.getY() + 0.8f, s.getWidth() - 3.0f, 1.0f);
        }
        // Glass over the column: a faint diagonal reflection.
        ColourGradient sheen (Colours::white.withAlpha (0.07f), window.getX(), window.getY(), Colours::transparentWhite, window.getRight(),
                              window.getY() + 90.0f, false);
        g.setGradientFill (sheen);
        g.fillRect (window);
    }
    return strip;
}
} // namespace art
