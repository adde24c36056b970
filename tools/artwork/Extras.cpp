#include "Generator.h"

namespace art
{
namespace
{
const Colour legend = legendPaint, paper (0xfff2e8cf), faceRed (0xffc9261b);

/** The maker's emblem: a meter scale with its needle. */
void emblem (Graphics& g, Point<float> c, float r, Colour ink, float weight)
{
    Path arc;
    arc.addCentredArc (c.x, c.y, r, r, 0, degreesToRadians (-58.0f), degreesToRadians (58.0f), true);
    g.setColour (ink);
    g.strokePath (arc, PathStrokeType (weight));
    for (int i = 0; i <= 12; ++i)
    {
        // Steps are 116 / 12, about 9.7 degrees, so tick 9 falls at 29 degrees and starts the red
        // part. The needle below points to 26 degrees, just short of it.
        const auto a = -58.0f + 116.0f * (float) i / 12.0f;
        g.setColour (i >= 9 ? faceRed : ink);
        g.drawLine (Line<float> (polar (c, a, r), polar (c, a, r + (i % 3 == 0 ? r * 0.2f : r * 0.11f))), weight * 0.7f);
    }
    g.setColour (faceRed);
    g.drawLine (Line<float> (c, polar (c, 26.0f, r * 1.12f)), weight * 0.85f);
    g.setColour (ink);
    g.fillEllipse (Rectangle<float> (weight * 3.2f, weight * 3.2f).withCentre (c));
}
} // namespace

Image aboutLogo()
{
    // The about box draws the logo 0.287 of its size at the design size (a 115-pixel square): print here
    // must be three and a half times the panel's smallest to read as well. The maker's name is the box's link.
    const PrintCheck::Scope logoPrint (PrintCheck::smallestInkHeight * 0.5f / 0.2869f);
    auto image = newImage (348, 400);
    Graphics g (image);
    const Point<float> c (174, 190);
    // A soft halo so the mark reads on the blurred panel behind the about box.
    Path disc;
    disc.addEllipse (Rectangle<float> (250, 250).withCentre ({ 174, 180 }));
    glow (g, disc, Colour (0xff3a3f48), 40, 0.35f);

    emblem (g, c, 110, legend, 7.0f);
    g.setColour (legend);
    drawTracked (g, "T318", Fonts::heavy (78.0f), { 0, 200, 348, 80 }, Justification::centred, 4.0f);
    drawTracked (g, "SABLE ARC", Fonts::sansCaps (26.0f), { 0, 300, 348, 44 }, Justification::centred, 7.0f);
    return image;
}

Image applicationIcon()
{
    const PrintCheck::Scope desktopOnly (0.0f); // the desktop's icon, never shown on the panel
    auto image = newImage (256, 256);
    Graphics g (image);
    const Rectangle<float> body (12, 12, 232, 232);
    Path shape;
    shape.addRoundedRectangle (body, 44.0f);
    dropShadow (g, shape, Colours::black.withAlpha (0.6f), 10, { 0, 4 });
    ColourGradient metal (Colour (0xff3a3d42), body.getX(), body.getY(), Colour (0xff131417), body.getRight(), body.getBottom(), false);
    g.setGradientFill (metal);
    g.fillPath (shape);
    g.setColour (Colours::white.withAlpha (0.16f));
    g.strokePath (shape, PathStrokeType (2.0f), AffineTransform::translation (0, 1.0f));

    const Rectangle<float> face (40, 52, 176, 118);
    g.setColour (Colours::black);
    g.fillRoundedRectangle (face.expanded (6), 10.0f);
    ColourGradient light (paper.brighter (0.08f), face.getCentreX(), face.getY() + 50, paper.darker (0.2f), face.getX(), face.getY(), true);
    g.setGradientFill (light);
    g.fillRoundedRectangle (face, 6.0f);
    {
        Graphics::ScopedSaveState save (g);
        g.reduceClipRegion (face.toNearestInt());
        emblem (g, { 128, 200 }, 112, Colour (0xff1b1a17), 4.0f);
    }
    g.setColour (legend);
    drawTracked (g, "T318", Fonts::heavy (40.0f), { 12, 180, 232, 50 }, Justification::centred, 3.0f);
    return image;
}
} // namespace art
