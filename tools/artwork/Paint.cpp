/*
 * Turns text into outlines, gives shapes light and shadow, and supplies the noise and fonts behind
 * the panel art. A legend goes from textPath, which only lays it out, to printedPath, which also
 * reports it to PrintCheck, and then to drawTracked or engrave, which fill it. Fonts and
 * PrintCheck keep their state in function statics shared by all callers, so the typefaces must be
 * set before a font is asked for, and the failure and layout lists grow from call to call.
 */
#include "Paint.h"

namespace art
{
float valueNoise (float x, float y, float scale, uint32 seed)
{
    x /= scale;
    y /= scale;
    const auto x0 = std::floor (x), y0 = std::floor (y);
    const auto fx = x - x0, fy = y - y0;
    // The cast goes through int32 because converting a negative float straight to an unsigned type
    // is undefined. Cell -1 becomes the largest uint32 and ix + 1 wraps to 0, so the lattice joins
    // up across zero.
    const auto ix = (uint32) (int32) x0, iy = (uint32) (int32) y0;
    const auto sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const auto a = hash01 (ix, iy, seed), b = hash01 (ix + 1, iy, seed);
    const auto c = hash01 (ix, iy + 1, seed), d = hash01 (ix + 1, iy + 1, seed);
    // Bilinear blend of the corners with eased weights. In the middle of a cell both weights are
    // 0.5 and the result is (a + b + c + d) / 4.
    return a + (b - a) * sx + (c - a) * sy + (a - b - c + d) * sx * sy;
}

Image newImage (int w, int h) { return Image (Image::ARGB, w, h, true, SoftwareImageType()); }

void dropShadow (Graphics& g, const Path& path, Colour colour, int radius, Point<int> offset)
{
    DropShadow (colour, radius, offset).drawForPath (g, path);
}

Fonts& Fonts::get()
{
    // Built on first use with null typeface pointers, which have to be assigned through this
    // reference before the helpers below make a Font from them.
    static Fonts fonts;
    return fonts;
}

Font Fonts::sans (float height, bool bold) { return Font (bold ? get().semiBold : get().regular).withHeight (height); }

Font Fonts::mediumFont (float height) { return Font (get().mediumWeight).withHeight (height); }

Font Fonts::heavy (float height) { return Font (get().bold).withHeight (height); }

Font Fonts::narrow (float height, bool bold) { return Font (bold ? get().condensedBold : get().condensed).withHeight (height); }

Font Fonts::withCapHeight (const Font& font, float capHeight)
{
    GlyphArrangement glyphs;
    // Measured at height 100 and scaled in proportion: if H comes out 70 tall, a cap height of 14
    // needs a font height of 20. Without an outline for H, cap is 0 and the font keeps its
    // incoming size.
    const auto probe = font.withHeight (100.0f);
    glyphs.addLineOfText (probe, "H", 0.0f, 0.0f);
    Path outline;
    glyphs.createPath (outline);
    const auto cap = outline.getBounds().getHeight();
    return cap > 0.0f ? font.withHeight (100.0f * capHeight / cap) : font;
}

Font Fonts::sansCaps (float capHeight, bool bold) { return withCapHeight (sans (20.0f, bold), capHeight); }
Font Fonts::narrowCaps (float capHeight, bool bold) { return withCapHeight (narrow (20.0f, bold), capHeight); }

float& PrintCheck::current()
{
    static float height = smallestInkHeight;
    return height;
}

StringArray& PrintCheck::failures()
{
    static StringArray list;
    return list;
}

StringArray& PrintCheck::layout()
{
    static StringArray lines;
    return lines;
}

String& PrintCheck::currentImage()
{
    static String name;
    return name;
}

// The old height is saved before the new one is set, so nested scopes unwind correctly if they end
// in reverse order.
PrintCheck::Scope::Scope (float inkHeight) : previous (current()) { current() = inkHeight; }
PrintCheck::Scope::~Scope() { current() = previous; }

void PrintCheck::note (const String& text, float inkHeight)
{
    // A lone sign (the meter's end marks) is a symbol, not print to be read.
    const bool readable = text.containsAnyOf ("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    if (readable && current() > 0.0f && inkHeight < current() - 0.01f)
        failures().addIfNotAlreadyThere ("\"" + text + "\" is " + String (inkHeight, 1) + " px tall, less than " + String (current(), 1));
}

Path textPath (const String& text, const Font& font, Rectangle<float> area, Justification just, float tracking)
{
    GlyphArrangement glyphs;
    glyphs.addLineOfText (font, text, 0.0f, 0.0f);
    // Each step moves glyph i and everything after it, so the shifts add up: with tracking 2 the
    // third glyph ends 4 further right.
    for (int i = 1; i < glyphs.getNumGlyphs(); ++i)
        glyphs.moveRangeOfGlyphs (i, -1, tracking, 0.0f);

    Path path;
    glyphs.createPath (path);
    if (path.isEmpty())
        return path;

    // Place by the font's cap height, not the glyph outlines, so numbers and letters share a baseline.
    const auto width = glyphs.getBoundingBox (0, -1, true).getWidth();
    // (A glyph's bounding box is its line box, ascent to descent: the cap height comes from the outline.)
    GlyphArrangement capGlyph;
    capGlyph.addLineOfText (font, "H", 0.0f, 0.0f);
    Path capOutline;
    capGlyph.createPath (capOutline);
    const auto capHeight = capOutline.getBounds().getHeight();
    float x = area.getX();
    if (just.testFlags (Justification::horizontallyCentred))
        x = area.getCentreX() - width * 0.5f;
    else if (just.testFlags (Justification::right))
        x = area.getRight() - width;
    // The outline was laid out with its baseline at 0, so this is the whole vertical move. In an
    // area from 0 to 40, capitals 16 tall get baseline 28 and fill 12 to 28.
    float baseline = area.getCentreY() + capHeight * 0.5f;
    if (just.testFlags (Justification::top))
        baseline = area.getY() + capHeight;
    else if (just.testFlags (Justification::bottom))
        baseline = area.getBottom();
    path.applyTransform (AffineTransform::translation (x - glyphs.getBoundingBox (0, -1, true).getX(), baseline));
    return path;
}

Path printedPath (const String& text, const Font& font, Rectangle<float> area, Justification just, float tracking)
{
    // Code that only measures calls textPath instead, so its trial layouts stay out of the
    // PrintCheck lists.
    auto path = textPath (text, font, area, just, tracking);
    PrintCheck::note (text, path.getBounds().getHeight());
    if (PrintCheck::current() > 0.0f && text.containsAnyOf ("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"))
    {
        const auto b = path.getBounds();
        PrintCheck::layout().addIfNotAlreadyThere (PrintCheck::currentImage() + "\t" + String (b.getX(), 1) + "\t" + String (b.getY(), 1)
                                                   + "\t" + String (b.getWidth(), 1) + "\t" + String (b.getHeight(), 1) + "\t" + text);
    }
    return path;
}

void drawTracked (Graphics& g, const String& text, const Font& font, Rectangle<float> area, Justification just, float tracking)
{
    g.fillPath (printedPath (text, font, area, just, tracking));
}

void engrave (Graphics& g, const String& text, const Font& font, Rectangle<float> area, Justification just, Colour paint, float depth,
              float tracking)
{
    const auto path = printedPath (text, font, area, just, tracking);
    // The paint has to be filled last: it covers the middle of both offset copies and leaves just
    // their slivers showing as lip and shadow.
    g.setColour (Colours::white.withAlpha (0.10f * depth));
    g.fillPath (path, AffineTransform::translation (0.6f * depth, 0.8f * depth));
    g.setColour (Colours::black.withAlpha (0.85f));
    g.fillPath (path, AffineTransform::translation (-0.5f * depth, -0.6f * depth));
    g.setColour (paint);
    g.fillPath (path);
}

void drawScrew (Graphics& g, Point<float> c, float r, float slotAngle)
{
    Path head;
    head.addEllipse (c.x - r, c.y - r, 2 * r, 2 * r);
    dropShadow (g, head, Colours::black.withAlpha (0.7f), (int) (r * 0.6f) + 2, { (int) (r * 0.2f) + 1, (int) (r * 0.25f) + 1 });

    // Countersink ring in the panel.
    g.setColour (Colours::black.withAlpha (0.6f));
    g.drawEllipse (c.x - r - 1.0f, c.y - r - 1.0f, 2 * r + 2.0f, 2 * r + 2.0f, 1.2f);

    // Dome of the head, lit from the upper left.
    ColourGradient dome (Colour (0xffd9dadc), c.x - r * 0.55f, c.y - r * 0.6f, Colour (0xff3a3c40), c.x + r * 0.8f, c.y + r * 0.9f, true);
    dome.addColour (0.45, Colour (0xff8e9196));
    g.setGradientFill (dome);
    g.fillPath (head);

    // Hex socket.
    Path socket;
    const auto s = r * 0.42f;
    socket.addPolygon (c, 6, s, degreesToRadians (slotAngle));
    g.setColour (Colour (0xff15161a));
    g.fillPath (socket);
    g.setColour (Colours::white.withAlpha (0.35f));
    g.strokePath (socket, PathStrokeType (0.8f), AffineTransform::translation (0.5f, 0.6f));
    g.setColour (Colours::black.withAlpha (0.8f));
    g.drawEllipse (c.x - r, c.y - r, 2 * r, 2 * r, 0.8f);
}

void glow (Graphics& g, const Path& shape, Colour colour, int radius, float strength)
{
    for (int pass = 0; pass < 2; ++pass)
    {
        // A wide pass, then a tight one for the core: radius 14 gives 14 and 4, while radius 4
        // gives 4 and 2 because of the lower limit.
        const auto r = pass == 0 ? radius : jmax (2, radius / 3);
        const auto a = pass == 0 ? 0.55f * strength : 0.6f * strength;
        DropShadow (colour.withMultipliedAlpha (jmin (1.0f, a)), r, {}).drawForPath (g, shape);
    }
}
} // namespace art
