#include "Generator.h"

#include "editor/PanelLayout.h"

namespace art
{
namespace
{
namespace lay = t318::layout;

/** Shading of the static parts of a knob: the shadow it throws, the machined aluminium skirt and the
    black anodised top of the cap. The knurled rim of the cap turns with the knob and is shaded per frame. */
Image knobBase (int w, int h, Point<float> c, const KnobLook& look)
{
    auto image = newImage (w, h);
    const auto R = look.skirt ? look.skirtRadius : look.capRadius;
    const auto rc = look.capRadius;
    const auto rt = rc - look.knurlWidth;

    {
        Graphics g (image);
        Path body;
        body.addEllipse (c.x - R, c.y - R, 2 * R, 2 * R);
        const auto depth = jmax (1.5f, R * 0.07f);
        dropShadow (g, body, Colours::black.withAlpha (0.75f), (int) (R * 0.22f) + 2, { roundToInt (depth * 0.8f), roundToInt (depth) });
        dropShadow (g, body, Colours::black.withAlpha (0.5f), jmax (2, (int) (R * 0.05f)), { 0, 1 });
    }

    const auto capShadow = Point<float> (rc * 0.07f, rc * 0.09f);
    const auto area = Rectangle<float> (c.x - R - 2, c.y - R - 2, 2 * R + 4, 2 * R + 4).getSmallestIntegerContainer();

    shadePixels (image, area, [&] (float x, float y) -> Rgba {
        const auto dx = x - c.x, dy = y - c.y;
        const auto d = std::sqrt (dx * dx + dy * dy);
        if (d > R + 1)
            return { 0, 0, 0, 0 };
        const auto ux = d > 0 ? dx / d : 0.0f, uy = d > 0 ? dy / d : 0.0f;
        const auto towardLight = ux * Light::px + uy * Light::py; // +1 on the lit side

        if (d > rc - 0.5f)
        {
            // Skirt: a shallow cone of circularly machined aluminium.
            const auto slope = 0.42f;
            const auto diffuse = clamp01 (slope * towardLight * 0.77f + (1 - slope * 0.5f) * Light::z);
            const auto wedge = std::pow (std::abs (towardLight), 10.0f);
            const auto sheen = wedge * (towardLight > 0 ? 0.34f : 0.16f);
            const auto rings = (hash01 ((uint32) (d * 2.3f), 7, 11) - 0.5f) * 0.05f + (valueNoise (d * 7.0f, 3, 1.0f, 5) - 0.5f) * 0.04f;
            float v = 0.20f + 0.52f * diffuse + sheen + rings;

            const auto edge = R - d; // rolled outer edge
            if (edge < 2.5f)
                v += 0.22f * towardLight * (1 - edge / 2.5f);
            const auto nearCap = d - rc; // step up to the cap
            if (nearCap < 2.0f)
                v -= 0.08f * (1 - nearCap / 2.0f);

            // The cap's shadow on the skirt, thrown down and right.
            const auto sx = x - (c.x + capShadow.x), sy = y - (c.y + capShadow.y);
            const auto ds = std::sqrt (sx * sx + sy * sy);
            v *= 1 - 0.5f * smoothstep (rc + rc * 0.16f, rc - 1, ds);

            auto col = Rgba { 0.93f * v, 0.94f * v, 0.97f * v, coverage (R - d) };
            if (edge < 1.2f) // a dark line where the skirt meets the panel
                col = Rgba::mix (col, Rgba { 0.05f, 0.05f, 0.06f, col.a }, 0.5f * (1 - edge / 1.2f));
            return col;
        }

        if (d > rt)
            return { 0, 0, 0, 0 }; // knurled rim: per frame

        // Top of the cap: black anodised, a faint dome, concentric machining and a soft top-left sheen.
        const auto base = Rgba::of (look.capColour);
        const auto dome = (d / rt) * towardLight * 0.10f;
        const auto wedge = std::pow (std::abs (towardLight), 8.0f) * (d / rt) * 0.09f;
        const auto rings = (hash01 ((uint32) (d * 3.1f), 3, 17) - 0.5f) * 0.018f;
        const auto hx = x - (c.x - rt * 0.38f), hy = y - (c.y - rt * 0.45f);
        const auto blob = std::exp (-(hx * hx + hy * hy) / (rt * rt * 0.22f)) * 0.10f;
        float lift = dome + wedge + rings + blob;
        const auto chamfer = rt - d; // bright chamfer at the top face's edge
        if (chamfer < 1.6f)
            lift += 0.25f * jmax (0.0f, towardLight) * (1 - chamfer / 1.6f) - 0.05f;
        auto col = base.lifted (0.0f);
        col.r += lift;
        col.g += lift;
        col.b += lift * 1.05f;
        return col;
    });
    return image;
}

/** The knurled rim of the cap at rotation angleDegrees, supersampled 3 x 3. */
void shadeKnurl (Image& image, Rectangle<int> frameArea, Point<float> c, const KnobLook& look, float angleDegrees)
{
    const auto rc = look.capRadius;
    const auto rt = rc - look.knurlWidth;
    const auto rotation = degreesToRadians (angleDegrees);
    const auto ridges = (float) look.ridges;
    const auto base = Rgba::of (look.capColour);
    const auto area = Rectangle<float> (c.x - rc - 1, c.y - rc - 1, 2 * rc + 2, 2 * rc + 2)
                          .getSmallestIntegerContainer()
                          .translated (frameArea.getX(), frameArea.getY())
                          .getIntersection (frameArea);

    shadePixels (image, area, [&] (float px, float py) -> Rgba {
        const auto x0 = px - (float) frameArea.getX(), y0 = py - (float) frameArea.getY();
        float r = 0, g = 0, b = 0, a = 0;
        for (int sy = -1; sy <= 1; ++sy)
            for (int sx = -1; sx <= 1; ++sx)
            {
                const auto dx = x0 + sx / 3.0f - c.x, dy = y0 + sy / 3.0f - c.y;
                const auto d = std::sqrt (dx * dx + dy * dy);
                if (d > rc || d < rt)
                    continue;
                const auto ux = dx / d, uy = dy / d;
                const auto phi = std::atan2 (ux, -uy) - rotation;
                auto phase = phi * ridges / (2 * pi);
                phase -= std::floor (phase);
                // Each ridge has two flanks facing opposite ways round the rim.
                const auto flank = phase < 0.5f ? 1.0f : -1.0f;
                const auto tx = -uy * flank, ty = ux * flank;
                const auto facing = tx * Light::px + ty * Light::py;
                const auto towardLight = ux * Light::px + uy * Light::py;
                const auto crest = std::abs (phase - 0.5f) < 0.07f || phase < 0.07f || phase > 0.93f;
                auto v = 0.05f + 0.16f * jmax (0.0f, facing) + 0.10f * towardLight * (d - rt) / look.knurlWidth;
                if (crest)
                    v *= 0.55f;
                const auto outer = rc - d;
                if (outer < 1.0f)
                    v *= 0.4f + 0.6f * outer;
                r += base.r + v;
                g += base.g + v;
                b += base.b + v * 1.05f;
                a += 1;
            }
        if (a == 0)
            return { 0, 0, 0, 0 };
        return { r / a, g / a, b / a, a / 9.0f };
    });
}

/** The pointer: a cream line on the cap and an engraved line on the skirt. */
void drawPointer (Graphics& g, Point<float> c, const KnobLook& look, float angleDegrees)
{
    const auto rt = look.capRadius - look.knurlWidth;
    const auto rotation = AffineTransform::rotation (degreesToRadians (angleDegrees), c.x, c.y);
    const auto w = look.pointerWidth;

    Path capLine;
    capLine.addRoundedRectangle (c.x - w * 0.5f, c.y - rt * 0.94f, w, rt * 0.62f, w * 0.5f);
    g.setColour (Colours::black.withAlpha (0.55f));
    g.fillPath (capLine, rotation.translated (w * 0.18f, w * 0.25f));
    g.setColour (Colour (0xfff1ecdf));
    g.fillPath (capLine, rotation);

    // The engraved line on the skirt, where the skirt is wide enough for a line: on the small knobs it
    // would be a speck.
    if (const auto r0 = look.capRadius + 2.5f, r1 = look.skirtRadius - 2.5f; look.skirt && r1 - r0 >= 4.0f)
    {
        Path skirtLine;
        skirtLine.addRectangle (c.x - w * 0.32f, c.y - r1, w * 0.64f, r1 - r0);
        g.setColour (Colours::white.withAlpha (0.45f));
        g.fillPath (skirtLine, rotation.translated (0.5f, 0.7f));
        g.setColour (Colour (0xff101114));
        g.fillPath (skirtLine, rotation);
    }
}

using FrameExtra = std::function<void (Graphics&, int frame, float angle)>;

// Makes the whole strip for one knob, with frame f at firstAngle + f * step. Each frame is built
// from the bottom up: underKnob, the shared base, the rim, the pointer, then overKnob; either
// extra may be left empty. c is in frame pixels, and angles are degrees clockwise from straight
// up.
Image renderStrip (int w, int h, int frames, Point<float> c, float firstAngle, float step, const KnobLook& look,
                   const FrameExtra& underKnob = {}, const FrameExtra& overKnob = {})
{
    const auto base = knobBase (w, h, c, look);
    auto strip = newImage (w, h * frames);
    for (int f = 0; f < frames; ++f)
    {
        const auto angle = firstAngle + step * (float) f;
        const Rectangle<int> area (0, f * h, w, h);
        {
            Graphics g (strip);
            // Clip first, then move the origin: area is in strip coordinates, and after the move
            // it would be offset twice. For frame 3 at h = 328 the clip would start at 1968
            // instead of 984.
            g.reduceClipRegion (area);
            g.setOrigin (area.getPosition());
            if (underKnob)
                underKnob (g, f, angle);
            g.drawImageAt (base, 0, 0);
        }
        shadeKnurl (strip, area, c, look, angle);
        Graphics g (strip);
        g.reduceClipRegion (area);
        g.setOrigin (area.getPosition());
        drawPointer (g, c, look, angle);
        if (overKnob)
            overKnob (g, f, angle);
    }
    return strip;
}

struct LargeKnob
{
    const lay::KnobArt& art;
    lay::Box bounds;
    int frameWidth, frameHeight;
};

LargeKnob largeKnob (int type)
{
    switch (type)
    {
        case 1: return { lay::knob::release, lay::bounds::release, 276, 328 };
        case 2: return { lay::knob::output, lay::bounds::output, 278, 328 };
        case 3: return { lay::knob::programWindow, lay::bounds::programWindow, 276, 328 };
        case 4: return { lay::knob::ratio, lay::bounds::ratio, 299, 328 };
        default: return { lay::knob::threshold, lay::bounds::threshold, 278, 326 };
    }
}
} // namespace

Image largeKnobStrip (int type)
{
    const auto k = largeKnob (type);
    const auto box = k.bounds.toArt();
    // The look draws the frame box.w wide at the frame's aspect ratio: map panel pixels into the frame.
    const auto s = (float) k.frameWidth / box.w;
    // Moves the knob's centre from panel pixels into the frame, relative to the box's corner. Only
    // the width sets the scale: a box 138 wide with a 276 wide frame would give s = 2, and a point
    // 70 from the left edge would land at 140.
    const Point<float> c ((k.art.centreX - box.x) * s, (k.art.centreY - box.y) * s);
    KnobLook look { lay::knob::skirtRadius * s, 53.0f * s, 6.0f * s, 44, 5.0f * s };
    return renderStrip (k.frameWidth, k.frameHeight, k.art.frames, c, k.art.firstAngle, k.art.angleStep, look);
}

Image smallKnobStrip (int type)
{
    struct Small
    {
        int w, h, frames;
    };
    const Small s = type == 7    ? Small { 37, 37, 81 }
                    : type == 8  ? Small { 45, 45, 101 }
                    : type == 9  ? Small { 38, 38, 81 }
                    : type == 11 ? Small { 54, 54, 101 }
                                 : Small { 54, 53, 101 };
    const auto size = (float) jmin (s.w, s.h);
    const Point<float> c (s.w * 0.5f, s.h * 0.5f);
    const auto skirtR = lay::SmallKnobPlacement::skirtRadiusIn (size);
    KnobLook look { skirtR, skirtR * 0.72f, jmax (2.0f, skirtR * 0.12f), size > 44 ? 30 : 22, jmax (1.8f, skirtR * 0.11f) };
    const auto sweep = lay::knob::smallSweep;
    return renderStrip (s.w, s.h, s.frames, c, -sweep, 2 * sweep / (float) (s.frames - 1), look);
}

Image sidechainKnobStrip (bool feedback)
{
    // A slotted trimmer screw in a collar, with a lit ring that shows the filter's setting; the ring's
    // colour tells the FB strip from the FF one.
    constexpr int size = 73, frames = 81;
    const Point<float> c (36.5f, 28.0f); // where the slider takes clicks: a quarter of its height down
    const auto sweep = lay::knob::smallSweep;
    const auto lit = feedback ? Colour (0xffffa133) : Colour (0xff5fd0ff);
    const auto ringR = 21.5f, collarR = 15.5f, headR = 11.5f;

    auto track = newImage (size, size), head = newImage (size, size);
    {
        Graphics g (track);
        Path arc;
        arc.addCentredArc (c.x, c.y, ringR, ringR, 0, degreesToRadians (-sweep), degreesToRadians (sweep), true);
        g.setColour (Colours::black.withAlpha (0.75f));
        g.strokePath (arc, PathStrokeType (3.8f, PathStrokeType::curved, PathStrokeType::rounded));
        g.setColour (lit.withMultipliedBrightness (0.26f).withMultipliedSaturation (0.7f));
        g.strokePath (arc, PathStrokeType (2.0f, PathStrokeType::curved, PathStrokeType::rounded));
    }
    {
        Graphics g (head);
        // The collar: a machined ring round a hole, lit from the upper left.
        Path collar;
        collar.addEllipse (Rectangle<float> (2 * collarR, 2 * collarR).withCentre (c));
        dropShadow (g, collar, Colours::black.withAlpha (0.7f), 3, { 1, 2 });
        ColourGradient ring (Colour (0xffc9ccd1), c.x - collarR, c.y - collarR, Colour (0xff33363b), c.x + collarR, c.y + collarR, false);
        g.setGradientFill (ring);
        g.fillPath (collar);
        g.setColour (Colours::black.withAlpha (0.8f));
        g.strokePath (collar, PathStrokeType (1.0f));
        g.setColour (Colour (0xff050506));
        g.fillEllipse (Rectangle<float> (2 * headR + 2.5f, 2 * headR + 2.5f).withCentre (c));

        // The screw head: turned steel, slightly domed.
        ColourGradient steel (Colour (0xffe7e8ea), c.x - headR * 0.5f, c.y - headR * 0.6f, Colour (0xff4a4d52), c.x + headR, c.y + headR,
                              true);
        steel.addColour (0.5, Colour (0xff9a9ea4));
        g.setGradientFill (steel);
        g.fillEllipse (Rectangle<float> (2 * headR, 2 * headR).withCentre (c));
        for (float rr = 2.0f; rr < headR; rr += 1.4f)
        {
            g.setColour ((hash01 ((uint32) (rr * 9), 2, 5) > 0.5f ? Colours::white : Colours::black).withAlpha (0.06f));
            g.drawEllipse (Rectangle<float> (2 * rr, 2 * rr).withCentre (c), 0.6f);
        }
        g.setColour (Colours::black.withAlpha (0.7f));
        g.drawEllipse (Rectangle<float> (2 * headR, 2 * headR).withCentre (c), 0.8f);
    }

    auto strip = newImage (size, size * frames);
    const PathStrokeType valueStroke (2.0f, PathStrokeType::curved, PathStrokeType::rounded);
    for (int f = 0; f < frames; ++f)
    {
        Graphics g (strip);
        g.reduceClipRegion (0, f * size, size, size);
        g.setOrigin ({ 0, f * size });
        g.drawImageAt (track, 0, 0);
        const auto angle = -sweep + 2 * sweep * (float) f / (float) (frames - 1);
        if (f > 0)
        {
            Path value, outline;
            value.addCentredArc (c.x, c.y, ringR, ringR, 0, degreesToRadians (-sweep), degreesToRadians (angle), true);
            valueStroke.createStrokedPath (outline, value);
            glow (g, outline, lit, 4, 0.8f);
            g.setColour (lit);
            g.fillPath (outline);
            g.setColour (Colours::white.withAlpha (0.5f));
            g.strokePath (value, PathStrokeType (0.7f, PathStrokeType::curved, PathStrokeType::rounded));
        }
        g.setOpacity (1.0f); // images are drawn with the current colour's alpha
        g.drawImageAt (head, 0, 0);
        // The slot across the head, and a white index at the end that points at the setting.
        const auto turn = AffineTransform::rotation (degreesToRadians (angle), c.x, c.y);
        Path slot;
        slot.addRectangle (c.x - 1.3f, c.y - headR + 1.6f, 2.6f, 2 * headR - 3.2f);
        g.setColour (Colours::white.withAlpha (0.45f));
        g.fillPath (slot, turn.translated (0.5f, 0.6f));
        g.setColour (Colour (0xff0c0d0f));
        g.fillPath (slot, turn);
        g.setColour (Colour (0xfff1ecdf));
        g.fillEllipse (Rectangle<float> (3.0f, 3.0f).withCentre (polar (c, angle, collarR - 2.0f)));
    }
    return strip;
}
} // namespace art
