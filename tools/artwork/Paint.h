#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cmath>

/** Drawing helpers shared by every piece of the artwork: materials, light, shadows and legends.
    Light comes from the upper left; every shading routine uses the same direction. */
namespace art
{
using namespace juce;

constexpr float pi = MathConstants<float>::pi;

/** Direction towards the light: up and to the left, and well in front of the panel. */
struct Light
{
    static constexpr float x = -0.48f, y = -0.60f, z = 0.64f;
    /** The light's direction in the panel plane, normalised. */
    static constexpr float px = -0.6247f, py = -0.7809f;
};

/** The cream paint of the legends printed on the metal, and the shade of its secondary print. */
inline const Colour legendPaint { 0xffe8e1cf }, dimLegendPaint { 0xffb9b2a2 };

/** Linear RGB with alpha, 0..1, for per-pixel shading. */
struct Rgba
{
    float r = 0, g = 0, b = 0, a = 1;

    static Rgba of (Colour c) { return { c.getFloatRed(), c.getFloatGreen(), c.getFloatBlue(), c.getFloatAlpha() }; }
    Rgba scaled (float k) const { return { r * k, g * k, b * k, a }; }
    Rgba withAlpha (float alpha) const { return { r, g, b, alpha }; }
    Rgba lifted (float amount) const /**< towards white (amount > 0) or black (< 0) */
    {
        if (amount >= 0)
            return { r + (1 - r) * amount, g + (1 - g) * amount, b + (1 - b) * amount, a };
        return scaled (1 + amount);
    }
    static Rgba mix (Rgba p, Rgba q, float t)
    {
        return { p.r + (q.r - p.r) * t, p.g + (q.g - p.g) * t, p.b + (q.b - p.b) * t, p.a + (q.a - p.a) * t };
    }
};

inline float clamp01 (float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
inline float smoothstep (float e0, float e1, float x)
{
    const auto t = clamp01 ((x - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}
/** Coverage of a pixel by the inside of an edge at signed distance d (positive inside). */
inline float coverage (float d) { return clamp01 (d + 0.5f); }

/** Deterministic integer hash -> 0..1 (no global random state, so every build draws the same art). */
inline float hash01 (uint32 x, uint32 y, uint32 seed)
{
    uint32 h = x * 0x8da6b343u ^ y * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return (float) (h & 0xffffffu) / (float) 0xffffffu;
}

/** Smooth value noise, about one feature per `scale` pixels. */
float valueNoise (float x, float y, float scale, uint32 seed);

/** An empty transparent ARGB image. */
Image newImage (int w, int h);

/** Composites fn (px, py) -> Rgba (straight alpha) over every pixel of area, px/py at pixel centres. */
template <typename Fn>
void shadePixels (Image& image, Rectangle<int> area, Fn&& fn)
{
    area = area.getIntersection (image.getBounds());
    if (area.isEmpty())
        return;
    Image::BitmapData data (image, area.getX(), area.getY(), area.getWidth(), area.getHeight(), Image::BitmapData::readWrite);
    for (int y = 0; y < area.getHeight(); ++y)
    {
        auto* p = reinterpret_cast<PixelARGB*> (data.getLinePointer (y));
        for (int x = 0; x < area.getWidth(); ++x, ++p)
        {
            const Rgba c = fn ((float) (area.getX() + x) + 0.5f, (float) (area.getY() + y) + 0.5f);
            const float a = clamp01 (c.a);
            if (a <= 0.0f)
                continue;
            const float keep = 1.0f - a;
            const float dr = p->getRed() / 255.0f, dg = p->getGreen() / 255.0f, db = p->getBlue() / 255.0f, da = p->getAlpha() / 255.0f;
            auto byte = [] (float v) { return (uint8) jlimit (0, 255, (int) std::lround (v * 255.0f)); };
            p->setARGB (byte (a + da * keep), byte (clamp01 (c.r) * a + dr * keep), byte (clamp01 (c.g) * a + dg * keep),
                        byte (clamp01 (c.b) * a + db * keep));
        }
    }
}

/** A soft shadow of path, blurred by radius and offset, in colour. */
void dropShadow (Graphics& g, const Path& path, Colour colour, int radius, Point<int> offset);

/** Fonts of the artwork, read from the Debian font files given on the command line. */
struct Fonts
{
    Typeface::Ptr regular, mediumWeight, semiBold, bold, condensed, condensedBold;

    static Fonts& get();
    static Font sans (float height, bool bold = false);
    static Font mediumFont (float height);
    static Font heavy (float height); /**< bold, for the brand */
    static Font narrow (float height, bool bold = false);

    /** The same faces sized by the height of their capitals, in pixels: how print is specified here. */
    static Font sansCaps (float capHeight, bool bold = true);
    static Font narrowCaps (float capHeight, bool bold = true);
    static Font withCapHeight (const Font& font, float capHeight);
};

/** Text engraved into a panel and filled with paint: the cut's shadow sits above-left, a faint lit lip
    below-right, so the legend reads as cut into the metal under light from the upper left. */
void engrave (Graphics& g, const String& text, const Font& font, Rectangle<float> area, Justification just, Colour paint,
              float depth = 1.0f, float tracking = 0.0f);

/** The smallest print the panel may carry: every legend with a letter or a digit in it is at least this
    tall in the images (twice the design size, so seven pixels on the panel at 765 x 562). textPath notes
    every legend that is not, and the generator fails on them. */
struct PrintCheck
{
    static constexpr float smallestInkHeight = 14.5f;

    /** While one lives, print is measured against another height: images drawn at another scale (the
        about box's logo), or none (0) for images the panel never shows. */
    struct Scope
    {
        explicit Scope (float inkHeight);
        ~Scope();
        float previous;
    };

    static float& current();
    static StringArray& failures();
    static void note (const String& text, float inkHeight);

    /** Every legend drawn, with its bounds in the image (in its frame, for strips), for the tests that
        measure the print in the images: "file<TAB>frames<TAB>x<TAB>y<TAB>w<TAB>h<TAB>text" lines. */
    static StringArray& layout();
    static String& currentImage();
};

/** Text with letter spacing (tracking in pixels between glyphs). */
void drawTracked (Graphics& g, const String& text, const Font& font, Rectangle<float> area, Justification just, float tracking);

/** A path of text with letter spacing, laid out to area (for measuring). */
Path textPath (const String& text, const Font& font, Rectangle<float> area, Justification just, float tracking);

/** The same for print that is drawn: its height goes through PrintCheck. */
Path printedPath (const String& text, const Font& font, Rectangle<float> area, Justification just, float tracking);

/** A machined screw head (Phillips/Pozi-less hex socket) of radius r at c. */
void drawScrew (Graphics& g, Point<float> c, float r, float slotAngle);

/** A gaussian-ish glow: radial falloff of colour around a path's area, for lamps and LEDs. */
void glow (Graphics& g, const Path& shape, Colour colour, int radius, float strength = 1.0f);

/** Point at angle (degrees clockwise from up) and radius around c. */
inline Point<float> polar (Point<float> c, float angleDegrees, float radius)
{
    const auto a = degreesToRadians (angleDegrees);
    return { c.x + radius * std::sin (a), c.y - radius * std::cos (a) };
}
} // namespace art
