#include "Generator.h"

#include <algorithm>

namespace art
{
namespace
{
const Colour amber (0xffffa53d), red (0xffff4b36), green (0xff6dff8a), blue (0xff8fdcff);
const Colour printGrey (0xffc2bdb1); // an unlit legend: light enough to read on the dark cap

/** One state of an illuminated push button: its legend and the colour its lamp lights the legend in
    (transparent when dark), or an icon drawn in that colour instead of a legend. */
struct Cap
{
    String legend;
    // An empty initialiser gives a transparent colour, which is how the state lists below write an
    // unlit state.
    Colour lamp;
    // When set, it replaces the legend and gets the area inside the cap and the ink to draw with,
    // either the lamp colour or the print grey.
    std::function<void (Graphics&, Rectangle<float>, Colour)> icon = {};
};

/** The body of a header cap inside its frame, and where its legend goes. */
Rectangle<float> capBody (Rectangle<float> frame, bool lit)
{
    auto body = frame.reduced (1.0f, 1.5f).reduced (1.8f, 1.8f);
    return lit ? body.translated (0, 0.7f) : body; // latched in
}

// Every legend of the header at one height, as engraved caps are: capitals 15 pixels tall here, seven and a
// half on the panel at the design size. The panel's face keeps its round letters round (a condensed O reads
// as D), so a button takes the condensed face only when one of its legends is too wide for the cap, and a
// legend that is too wide even so is narrowed, never made smaller.
constexpr float legendCap = 15.0f, legendMargin = 2.5f, legendTracking = 0.6f, narrowestLegend = 0.7f;

Rectangle<float> legendArea (Rectangle<float> frame, bool lit) { return capBody (frame, lit).reduced (legendMargin, 0.0f); }

Font legendFont (const String& legend, bool condensed)
{
    const auto cap = legend.length() == 1 ? legendCap * 1.25f : legendCap;
    return condensed ? Fonts::narrowCaps (cap) : Fonts::sansCaps (cap);
}

float legendWidth (const String& legend, const Font& font)
{
    return textPath (legend, font, { 0, 0, 400, 40 }, Justification::centred, legendTracking).getBounds().getWidth();
}

/** The legend's outline in its cap: a lone symbol (polarity) larger than words. */
Path legendPath (const String& legend, Rectangle<float> area, bool condensed)
{
    auto font = legendFont (legend, condensed);
    if (const auto width = legendWidth (legend, font); width > area.getWidth())
        font = font.withHorizontalScale (jmax (narrowestLegend, area.getWidth() / width));
    return printedPath (legend, font, area, Justification::centred, legendTracking);
}

/** A rectangular push button of the header: a dark cap in a recessed bezel, lit from inside when on. */
void drawCapButton (Graphics& g, Rectangle<float> frame, const Cap& cap, bool condensed)
{
    const auto lit = ! cap.lamp.isTransparent();
    const auto bezel = frame.reduced (1.0f, 1.5f);
    // Recess in the panel.
    g.setColour (Colour (0xff060607));
    g.fillRoundedRectangle (bezel, 4.5f);
    g.setColour (Colours::white.withAlpha (0.09f));
    g.drawRoundedRectangle (bezel.translated (0, 0.8f), 4.5f, 0.8f);

    const auto body = capBody (frame, lit);
    Path bodyPath;
    bodyPath.addRoundedRectangle (body, 3.2f);
    dropShadow (g, bodyPath, Colours::black.withAlpha (0.8f), 2, { 0, 1 });

    ColourGradient face (Colour (0xff34363b), 0, body.getY(), Colour (0xff1b1c20), 0, body.getBottom(), false);
    if (lit)
    {
        face = ColourGradient (cap.lamp.withMultipliedBrightness (0.36f).withMultipliedSaturation (0.85f), 0, body.getY(),
                               Colour (0xff1c1b1c), 0, body.getBottom(), false);
        face.addColour (0.5, cap.lamp.withMultipliedBrightness (0.18f).withMultipliedSaturation (0.7f));
    }
    g.setGradientFill (face);
    g.fillPath (bodyPath);

    // Satin texture: faint vertical grain.
    for (float x = body.getX() + 1; x < body.getRight() - 1; x += 1.0f)
    {
        const auto v = hash01 ((uint32) (x * 7), 1, 77) - 0.5f;
        g.setColour ((v > 0 ? Colours::white : Colours::black).withAlpha (std::abs (v) * 0.035f));
        g.fillRect (x, body.getY() + 1, 1.0f, body.getHeight() - 2);
    }

    g.setColour (Colours::white.withAlpha (lit ? 0.16f : 0.22f));
    g.drawLine (body.getX() + 3, body.getY() + 0.6f, body.getRight() - 3, body.getY() + 0.6f, 0.9f);
    g.setColour (Colours::black.withAlpha (0.7f));
    g.drawRoundedRectangle (body, 3.2f, 0.9f);

    const auto ink = lit ? cap.lamp : printGrey;
    if (cap.icon)
    {
        cap.icon (g, body.reduced (2.0f, 1.0f), ink);
        return;
    }
    const auto path = legendPath (cap.legend, legendArea (frame, lit), condensed);
    if (lit)
        glow (g, path, cap.lamp, 5, 0.9f);
    g.setColour (lit ? ink.interpolatedWith (Colours::white, 0.35f) : ink);
    g.fillPath (path);
}

Image capStrip (int w, int h, const std::vector<Cap>& states)
{
    // One face for every state of a button, so its word does not change face when it lights.
    const Rectangle<float> frame (0, 0, (float) w, (float) h);
    const bool condensed = std::any_of (states.begin(), states.end(), [&] (const Cap& cap) {
        return legendWidth (cap.legend, legendFont (cap.legend, false)) > legendArea (frame, false).getWidth();
    });
    auto image = newImage (w, h * (int) states.size());
    Graphics g (image);
    for (size_t i = 0; i < states.size(); ++i)
    {
        Graphics::ScopedSaveState save (g);
        g.setOrigin ({ 0, (int) i * h });
        g.reduceClipRegion (0, 0, w, h);
        drawCapButton (g, frame, states[i], condensed);
    }
    return image;
}

/** A gear, drawn narrower by `squeeze` so that it is round once the look stretches the frame. */
void drawGear (Graphics& g, Rectangle<float> area, Colour ink, float squeeze)
{
    const auto c = area.getCentre();
    const auto r = area.getHeight() * 0.40f;
    Path gear;
    const int teeth = 8;
    for (int i = 0; i < teeth * 4; ++i)
    {
        // The outline has 32 points, 11.25 degrees apart and clockwise from the top. Each tooth
        // takes four: two on the outer radius, then two at 0.76 of it, which gives the flanks
        // their slope.
        const auto a = 2 * pi * (float) i / (float) (teeth * 4);
        const auto rr = (i % 4 == 0 || i % 4 == 1) ? r : r * 0.76f;
        const Point<float> p (c.x + rr * std::sin (a), c.y - rr * std::cos (a));
        i == 0 ? gear.startNewSubPath (p) : gear.lineTo (p);
    }
    gear.closeSubPath();
    gear.addEllipse (c.x - r * 0.34f, c.y - r * 0.34f, r * 0.68f, r * 0.68f);
    // Even-odd filling turns the inner circle into a hole, whichever way round it was added.
    gear.setUsingNonZeroWinding (false);
    gear.applyTransform (AffineTransform::scale (squeeze, 1.0f, c.x, c.y));
    if (ink != printGrey)
        glow (g, gear, ink, 5, 0.8f);
    g.setColour (ink);
    g.fillPath (gear);
}

void drawArrow (Graphics& g, Rectangle<float> area, Colour ink, bool right, float squeeze)
{
    const auto c = area.getCentre();
    const auto s = area.getHeight() * 0.30f;
    Path tri;
    // Built pointing right; the left arrow is a mirror image about the centre of the area, so the
    // pair sit alike in their frames.
    tri.addTriangle (c.x - s * 0.55f, c.y - s, c.x - s * 0.55f, c.y + s, c.x + s * 0.75f, c.y);
    if (! right)
        tri.applyTransform (AffineTransform::scale (-1.0f, 1.0f, c.x, c.y));
    tri.applyTransform (AffineTransform::scale (squeeze, 1.0f, c.x, c.y));
    if (ink != printGrey)
        glow (g, tri, ink, 4, 0.8f);
    g.setColour (ink);
    g.fillPath (tri);
}

/** The A | B selector: both letters printed, the active one lit. */
void drawAbLegend (Graphics& g, Rectangle<float> area, bool bActive)
{
    auto left = area.withWidth (area.getWidth() * 0.5f);
    auto right = left.withX (left.getRight());
    g.setColour (Colours::black.withAlpha (0.6f));
    g.fillRect (area.getCentreX() - 0.5f, area.getY() + 4, 1.0f, area.getHeight() - 8);
    g.setColour (Colours::white.withAlpha (0.10f));
    g.fillRect (area.getCentreX() + 0.5f, area.getY() + 4, 1.0f, area.getHeight() - 8);
    for (int i = 0; i < 2; ++i)
    {
        const auto active = (i == 1) == bActive;
        const auto path = printedPath (i == 0 ? "A" : "B", Fonts::sansCaps (legendCap), i == 0 ? left : right, Justification::centred, 0);
        if (active)
            glow (g, path, green, 6, 1.0f);
        g.setColour (active ? green.interpolatedWith (Colours::white, 0.35f) : printGrey.withAlpha (0.8f));
        g.fillPath (path);
    }
}

//==============================================================================
/** A bat-handle toggle seen from the front: nut and bushing, and a chrome lever that leans towards
    direction (degrees clockwise from up), foreshortened by tilt. */
void drawToggle (Graphics& g, Point<float> c, float scale, float direction, float length)
{
    const auto nutR = 11.0f * scale;
    // Panel nut: hexagonal, machined.
    Path nut;
    nut.addPolygon (c, 6, nutR, degreesToRadians (30.0f));
    dropShadow (g, nut, Colours::black.withAlpha (0.8f), (int) (4 * scale) + 1, { (int) (2 * scale), (int) (3 * scale) });
    ColourGradient nutFill (Colour (0xffd6d8dc), c.x - nutR, c.y - nutR, Colour (0xff4b4e54), c.x + nutR, c.y + nutR, false);
    nutFill.addColour (0.5, Colour (0xff8d9096));
    g.setGradientFill (nutFill);
    g.fillPath (nut);
    g.setColour (Colours::black.withAlpha (0.7f));
    g.strokePath (nut, PathStrokeType (0.9f));
    // Facet edges.
    for (int i = 0; i < 6; ++i)
    {
        const auto a = degreesToRadians (30.0f + 60.0f * (float) i);
        const auto p = Point<float> (c.x + nutR * std::sin (a), c.y - nutR * std::cos (a));
        g.setColour (Colours::white.withAlpha (0.18f));
        g.drawLine ({ c, p }, 0.6f);
    }
    const auto bushR = nutR * 0.62f;
    ColourGradient bush (Colour (0xffeceef0), c.x - bushR, c.y - bushR, Colour (0xff3a3d42), c.x + bushR * 0.8f, c.y + bushR * 0.8f, true);
    g.setGradientFill (bush);
    g.fillEllipse (c.x - bushR, c.y - bushR, 2 * bushR, 2 * bushR);
    g.setColour (Colours::black.withAlpha (0.6f));
    g.drawEllipse (c.x - bushR, c.y - bushR, 2 * bushR, 2 * bushR, 0.8f);

    // Lever: a tapered chrome rod, built pointing up and rotated.
    const auto baseW = 4.6f * scale, tipW = 7.2f * scale;
    Path lever;
    lever.startNewSubPath (c.x - baseW * 0.5f, c.y);
    lever.lineTo (c.x - tipW * 0.5f, c.y - length);
    lever.lineTo (c.x + tipW * 0.5f, c.y - length);
    lever.lineTo (c.x + baseW * 0.5f, c.y);
    lever.closeSubPath();
    lever.addEllipse (c.x - tipW * 0.62f, c.y - length - tipW * 0.62f, tipW * 1.24f, tipW * 1.24f);
    lever.applyTransform (AffineTransform::rotation (degreesToRadians (direction), c.x, c.y));
    // Its shadow falls down and to the right, further for the far end.
    dropShadow (g, lever, Colours::black.withAlpha (0.75f), (int) (3.5f * scale) + 1, { (int) (5 * scale), (int) (7 * scale) });

    const auto dir = Point<float> (std::sin (degreesToRadians (direction)), -std::cos (degreesToRadians (direction)));
    const auto across = Point<float> (-dir.y, dir.x);
    const auto mid = c + dir * (length * 0.5f);
    ColourGradient chrome (Colour (0xff2a2c30), mid.x - across.x * tipW * 0.6f, mid.y - across.y * tipW * 0.6f, Colour (0xff2a2c30),
                           mid.x + across.x * tipW * 0.6f, mid.y + across.y * tipW * 0.6f, false);
    // The side facing the light carries the bright streak.
    const auto litSide = (across.x * Light::px + across.y * Light::py) < 0 ? 0.3 : 0.7;
    chrome.addColour (litSide, Colour (0xfff7f8fa));
    chrome.addColour (0.5, Colour (0xffaeb2b8));
    chrome.addColour (1.0 - litSide, Colour (0xff5c6067));
    g.setGradientFill (chrome);
    g.fillPath (lever);

    const auto tip = c + dir * length;
    const auto tr = tipW * 0.62f;
    ColourGradient ball (Colours::white, tip.x - tr * 0.45f, tip.y - tr * 0.5f, Colour (0xff464a50), tip.x + tr, tip.y + tr, true);
    ball.addColour (0.35, Colour (0xffc4c7cc));
    g.setGradientFill (ball);
    g.fillEllipse (tip.x - tr, tip.y - tr, 2 * tr, 2 * tr);
    g.setColour (Colours::black.withAlpha (0.55f));
    g.strokePath (lever, PathStrokeType (0.7f));
}

/** A bakelite pointer knob ("chicken head") pointing at direction. */
void drawPointerKnob (Graphics& g, Point<float> c, float r, float direction)
{
    const auto rotation = AffineTransform::rotation (degreesToRadians (direction), c.x, c.y);
    Path head;
    head.startNewSubPath (c.x, c.y - r * 1.55f);
    head.cubicTo (c.x + r * 0.42f, c.y - r * 1.5f, c.x + r * 0.62f, c.y - r * 0.2f, c.x + r * 0.74f, c.y + r * 0.35f);
    head.cubicTo (c.x + r * 0.8f, c.y + r * 0.9f, c.x - r * 0.8f, c.y + r * 0.9f, c.x - r * 0.74f, c.y + r * 0.35f);
    head.cubicTo (c.x - r * 0.62f, c.y - r * 0.2f, c.x - r * 0.42f, c.y - r * 1.5f, c.x, c.y - r * 1.55f);
    head.closeSubPath();
    head.applyTransform (rotation);

    Path base;
    base.addEllipse (c.x - r, c.y - r, 2 * r, 2 * r);
    dropShadow (g, base, Colours::black.withAlpha (0.8f), (int) (r * 0.3f), { (int) (r * 0.12f) + 1, (int) (r * 0.16f) + 1 });
    ColourGradient skirt (Colour (0xff6a6e75), c.x - r, c.y - r, Colour (0xff0c0d0f), c.x + r, c.y + r, false);
    skirt.addColour (0.4, Colour (0xff2a2c30));
    g.setGradientFill (skirt);
    g.fillPath (base);
    // Fluting round the base.
    for (int i = 0; i < 36; ++i)
    {
        const auto a = degreesToRadians (10.0f * (float) i);
        const auto facing = std::sin (a) * Light::px - std::cos (a) * Light::py;
        g.setColour ((facing > 0 ? Colours::white : Colours::black).withAlpha (0.10f + 0.12f * std::abs (facing)));
        g.drawLine (c.x + (r - 3.5f) * std::sin (a), c.y - (r - 3.5f) * std::cos (a), c.x + (r - 0.8f) * std::sin (a),
                    c.y - (r - 0.8f) * std::cos (a), 1.2f);
    }
    g.setColour (Colours::black);
    g.drawEllipse (c.x - r, c.y - r, 2 * r, 2 * r, 1.0f);

    dropShadow (g, head, Colours::black.withAlpha (0.85f), (int) (r * 0.28f), { (int) (r * 0.12f) + 1, (int) (r * 0.16f) + 1 });
    ColourGradient body (Colour (0xff3c3e43), c.x - r * 0.9f, c.y - r * 1.2f, Colour (0xff0d0e10), c.x + r * 0.7f, c.y + r * 0.8f, false);
    body.addColour (0.35, Colour (0xff1e2023));
    g.setGradientFill (body);
    g.fillPath (head);
    // A glossy rim on the lit side.
    g.setColour (Colours::white.withAlpha (0.22f));
    g.strokePath (head, PathStrokeType (1.0f), AffineTransform::translation (-0.4f, -0.5f));
    g.setColour (Colours::black);
    g.strokePath (head, PathStrokeType (0.9f));

    Path line;
    line.addRoundedRectangle (c.x - 1.4f, c.y - r * 1.42f, 2.8f, r * 1.05f, 1.4f);
    g.setColour (Colour (0xfff1ecdf));
    g.fillPath (line, rotation);

    // Domed centre.
    const auto dr = r * 0.38f;
    ColourGradient dome (Colour (0xff6a6d73), c.x - dr, c.y - dr, Colour (0xff0b0c0e), c.x + dr, c.y + dr, false);
    g.setGradientFill (dome);
    g.fillEllipse (c.x - dr, c.y - dr, 2 * dr, 2 * dr);
}

/** The large round in/out push button: a machined bezel and a translucent cap lit from behind. */
void drawRoundButton (Graphics& g, Point<float> c, bool on)
{
    const auto bezelR = 44.0f, capR = 33.0f;
    const auto lamp = Colour (0xff58d84a);
    Path bezel;
    bezel.addEllipse (c.x - bezelR, c.y - bezelR, 2 * bezelR, 2 * bezelR);
    dropShadow (g, bezel, Colours::black.withAlpha (0.85f), 12, { 4, 6 });
    if (on)
        glow (g, bezel, lamp.withAlpha (0.35f), 22, 0.6f);

    ColourGradient ring (Colour (0xffe4e6ea), c.x - bezelR * 0.8f, c.y - bezelR * 0.8f, Colour (0xff2d3035), c.x + bezelR * 0.8f,
                         c.y + bezelR * 0.8f, false);
    ring.addColour (0.45, Colour (0xff9a9ea5));
    g.setGradientFill (ring);
    g.fillPath (bezel);
    // Concentric machining on the bezel.
    for (float rr = capR + 3.0f; rr < bezelR - 1.0f; rr += 1.3f)
    {
        const auto v = hash01 ((uint32) (rr * 10), 5, 3);
        g.setColour ((v > 0.5f ? Colours::white : Colours::black).withAlpha (0.05f + 0.04f * v));
        g.drawEllipse (c.x - rr, c.y - rr, 2 * rr, 2 * rr, 0.6f);
    }
    g.setColour (Colours::black.withAlpha (0.8f));
    g.drawEllipse (c.x - bezelR, c.y - bezelR, 2 * bezelR, 2 * bezelR, 1.2f);
    // Recess the cap sits in.
    g.setColour (Colour (0xff050506));
    g.fillEllipse (c.x - capR - 3, c.y - capR - 3, 2 * capR + 6, 2 * capR + 6);

    const auto press = on ? 1.0f : 0.0f;
    const auto cc = c.translated (0, press);
    Path cap;
    cap.addEllipse (cc.x - capR, cc.y - capR, 2 * capR, 2 * capR);
    if (on)
    {
        ColourGradient litCap (lamp.interpolatedWith (Colour (0xfff4ffd8), 0.45f), cc.x - capR * 0.2f, cc.y - capR * 0.25f,
                               lamp.withMultipliedBrightness (0.45f), cc.x + capR, cc.y + capR, true);
        litCap.addColour (0.55, lamp.withMultipliedBrightness (0.85f));
        g.setGradientFill (litCap);
    }
    else
    {
        ColourGradient darkCap (Colour (0xff30453a), cc.x - capR * 0.5f, cc.y - capR * 0.6f, Colour (0xff080c0a), cc.x + capR, cc.y + capR,
                                true);
        darkCap.addColour (0.5, Colour (0xff15211a));
        g.setGradientFill (darkCap);
    }
    g.fillPath (cap);
    // Frosted lens texture.
    for (int i = 0; i < 900; ++i)
    {
        const auto a = hash01 ((uint32) i, 1, 91) * 2 * pi, rr = std::sqrt (hash01 ((uint32) i, 2, 91)) * capR * 0.96f;
        g.setColour ((i % 2 ? Colours::white : Colours::black).withAlpha (0.05f));
        g.fillRect (cc.x + rr * std::sin (a), cc.y + rr * std::cos (a), 1.0f, 1.0f);
    }
    // Gloss.
    ColourGradient gloss (Colours::white.withAlpha (on ? 0.35f : 0.22f), cc.x, cc.y - capR, Colours::transparentWhite, cc.x, cc.y, false);
    g.setGradientFill (gloss);
    g.fillEllipse (cc.x - capR * 0.78f, cc.y - capR * 0.92f, capR * 1.56f, capR * 0.95f);
    g.setColour (Colours::black.withAlpha (0.85f));
    g.drawEllipse (cc.x - capR, cc.y - capR, 2 * capR, 2 * capR, 1.2f);

    const auto legend = printedPath ("IN", Fonts::sansCaps (17.0f), { cc.x - 30, cc.y - 12, 60, 24 }, Justification::centred, 1.5f);
    g.setColour (on ? Colour (0xff0f2a0c).withAlpha (0.85f) : Colour (0xff8fa597).withAlpha (0.55f));
    g.fillPath (legend);
}
} // namespace

Image buttonStrip (int type)
{
    switch (type)
    {
        case 2: return capStrip (60, 38, { { "BYPASS", {} }, { "BYPASS", red } });
        case 3: return capStrip (60, 38, { { String::fromUTF8 ("\xc3\x98"), {} }, { String::fromUTF8 ("\xc3\x98"), amber } });
        case 16:
        {
            auto draw = [] (bool b) { return [b] (Graphics& g, Rectangle<float> r, Colour) { drawAbLegend (g, r, b); }; };
            return capStrip (96, 38, { { "", {}, draw (false) }, { "", {}, draw (true) } });
        }
        case 17:
        {
            const auto aToB = String::fromUTF8 ("A\xe2\x86\x92"
                                                "B"),
                       bToA = String::fromUTF8 ("B\xe2\x86\x92"
                                                "A");
            return capStrip (64, 38, { { aToB, {} }, { aToB, amber }, { bToA, {} }, { bToA, amber } });
        }
        case 18:
        {
            // The editor stretches this 46-pixel frame over a 62-pixel button.
            const auto squeeze = 46.0f / 62.0f;
            auto gear = [squeeze] (Graphics& g, Rectangle<float> r, Colour ink) { drawGear (g, r, ink, squeeze); };
            return capStrip (46, 38, { { "", {}, gear }, { "", amber, gear } });
        }
        case 21:
        case 22:
        {
            const auto right = type == 22;
            const auto squeeze = 22.0f / 30.0f;
            auto arrow = [=] (Graphics& g, Rectangle<float> r, Colour ink) { drawArrow (g, r, ink, right, squeeze); };
            return capStrip (22, 38, { { "", {}, arrow }, { "", amber, arrow } });
        }
        case 37: return capStrip (89, 38, { { "MATCH", {} }, { "MATCH", green } });
        // Two modes, neither of them off: both lit, each in its own colour.
        case 39: return capStrip (120, 38, { { "SUSTAINED", blue }, { "TRANSIENT", amber } });
        case 40: return capStrip (65, 38, { { "AIR", {} }, { "AIR", blue } });
        case 44: return capStrip (58, 38, { { "SC INT", {} }, { "SC EXT", amber } });
        case 35:
        {
            auto image = newImage (186, 360);
            Graphics g (image);
            for (int f = 0; f < 2; ++f)
                drawRoundButton (g, { 93.0f, 90.0f + 180.0f * (float) f }, f == 1);
            return image;
        }
        case 41:
        {
            auto image = newImage (171, 322);
            Graphics g (image);
            for (int f = 0; f < 2; ++f)
                drawPointerKnob (g, { 85.5f, 60.0f + 161.0f * (float) f }, 23.0f, f == 0 ? -62.0f : 62.0f);
            return image;
        }
        case 42:
        {
            auto image = newImage (99, 200);
            Graphics g (image);
            for (int f = 0; f < 2; ++f)
                drawToggle (g, { 49.5f, 25.0f + 100.0f * (float) f }, 1.3f, f == 0 ? -66.0f : 66.0f, 31.0f);
            return image;
        }
        case 43:
        {
            auto image = newImage (62, 158);
            Graphics g (image);
            for (int f = 0; f < 2; ++f)
            {
                Graphics::ScopedSaveState save (g);
                g.setOrigin ({ 0, 79 * f });
                const auto feedback = f == 1;
                // Printed at the two ends of the lever's throw, equally bright whichever way it points.
                // Far enough right that the trimmer's "200" beside it keeps clear of the lever.
                const Point<float> pivot (47.0f, 39.5f);
                constexpr float leverLength = 13.0f, legendOffset = 28.0f;
                for (int i = 0; i < 2; ++i)
                {
                    const auto isFb = i == 0;
                    const auto centreY = pivot.y + (isFb ? -legendOffset : legendOffset);
                    engrave (g, isFb ? "FB" : "FF", Fonts::narrowCaps (15.0f), Rectangle<float> (30, 20).withCentre ({ pivot.x, centreY }),
                             Justification::centred, legendPaint, 0.8f, 0.8f);
                }
                drawToggle (g, pivot, 0.82f, feedback ? -8.0f : 188.0f, leverLength);
            }
            return image;
        }
        default: jassertfalse; return {};
    }
}

Image steppedSwitchStrip (int type)
{
    // Off is the dark cap with the bare name: "OS OFF" does not fit a 47-pixel cap at the header's size.
    if (type == 13)
        return capStrip (47, 38, { { "OS", {} }, { "OS 1", amber }, { "OS 2", amber }, { "OS 3", amber } });
    return capStrip (89, 38, { { "HISS", {} }, { "HISS HALF", amber }, { "HISS FULL", amber } });
}

Image matchLabelBackground()
{
    auto image = newImage (120, 38);
    Graphics g (image);
    const Rectangle<float> r (1.5f, 2.0f, 117.0f, 34.0f);
    g.setColour (Colours::white.withAlpha (0.10f));
    // The glass painted next covers this line except for the part that shows below the window,
    // which reads as a lit lower edge.
    g.drawRoundedRectangle (r.translated (0, 1.0f), 4.0f, 1.0f);
    ColourGradient glass (Colour (0xff0b0d0c), 0, r.getY(), Colour (0xff141816), 0, r.getBottom(), false);
    g.setGradientFill (glass);
    g.fillRoundedRectangle (r, 4.0f);
    // Inner shadow along the top and left edges of the window.
    g.setColour (Colours::black.withAlpha (0.9f));
    g.drawRoundedRectangle (r.reduced (0.5f), 4.0f, 1.2f);
    // Fades out at half height, so just the upper part of the glass shines. The label's text is
    // not drawn here.
    ColourGradient sheen (Colours::white.withAlpha (0.07f), 0, r.getY(), Colours::transparentWhite, 0, r.getCentreY(), false);
    g.setGradientFill (sheen);
    g.fillRoundedRectangle (r.reduced (2.0f), 3.0f);
    return image;
}
} // namespace art
