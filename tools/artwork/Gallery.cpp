#include "Generator.h"

#include "editor/PanelLayout.h"

#include <iostream>
#include <map>

namespace art
{
namespace
{
namespace lay = t318::layout;

// A film strip: equal frames stacked from top to bottom in one image. The frame count must be at
// least 1, since the frame height is the image height divided by it.
struct Strip
{
    Image image;
    int frames = 1;

    int frameHeight() const { return image.getHeight() / frames; }
    // An index outside the strip is clamped, so asking a 3-frame strip for frame 5 gives frame 2.
    // The result is a view on the strip's own pixels and not a copy, so it should only be read.
    Image frame (int i) const
    {
        return image.getClippedImage ({ 0, jlimit (0, frames - 1, i) * frameHeight(), image.getWidth(), frameHeight() });
    }
};

class Library
{
public:
    explicit Library (const File& folder)
    {
        // A file that fails to load still gets an entry, holding a null image, and its name goes
        // into the missing list. The caller must check that list before drawing.
        for (const auto& item : catalogue())
        {
            auto image = ImageFileFormat::loadFrom (folder.getChildFile (item.fileName));
            if (! image.isValid())
                missing.add (item.fileName);
            strips[item.fileName] = { image, item.frames };
        }
    }

    // Throws std::out_of_range for a name that is not in the catalogue, so a misspelt file name
    // stops the run instead of quietly drawing nothing.
    const Strip& operator[] (const String& name) const { return strips.at (name); }
    StringArray missing;

private:
    std::map<String, Strip> strips;
};

bool save (const Image& image, const File& file)
{
    // FileOutputStream writes at the end of an existing file, so the old picture has to go first
    // or the new PNG would be appended to it.
    file.deleteFile();
    FileOutputStream out (file);
    PNGImageFormat png;
    // The stream is tested first, so no encoding is tried on a file that could not be opened.
    const auto ok = out.openedOk() && png.writeImageToStream (image, out);
    std::cout << "  " << file.getFileName() << (ok ? "" : "  (FAILED)") << "\n";
    return ok;
}

/** Which frame each control shows in a preview of the panel, and where it goes. */
struct Placement
{
    String file;
    lay::Box bounds; // design canvas
    int frame;
    float imageWidth = 0, anchor = 0; // small knobs
};

void drawPlaced (Graphics& g, const Strip& strip, const Placement& p)
{
    const auto box = p.bounds.toArt();
    const auto frame = strip.frame (p.frame);
    Rectangle<float> target;
    // This test must come before the file name test, because the small knobs' names also start
    // with "knob". The image is centred across the box and keeps its proportions, while the anchor
    // shifts it by a share of its own height: 0.5 puts its top on the box's top, and 0.25 raises
    // an image 48 high by 12. Other knobs fill the box's width and may run past its bottom;
    // everything else is stretched to the box.
    if (p.imageWidth > 0)
    {
        const auto iw = p.imageWidth * lay::artScale;
        const auto ih = iw * (float) frame.getHeight() / (float) frame.getWidth();
        target = { box.x + (box.w - iw) * 0.5f, box.y + (p.anchor - 0.5f) * ih, iw, ih };
    }
    else if (p.file.startsWith ("knob"))
        target = { box.x, box.y, box.w, box.w * (float) frame.getHeight() / (float) frame.getWidth() };
    else
        target = box.toRectangle();
    g.drawImage (frame, target, RectanglePlacement::stretchToFit);
}

/** The panel with every control, as the editor will composite it. */
Image panelPreview (const Library& lib, bool mono, bool peak, int level)
{
    auto image = lib[mono ? "background_mono.png" : "background_main.png"].image.createCopy();
    Graphics g (image);
    g.setImageResamplingQuality (Graphics::highResamplingQuality);
    g.setOpacity (1.0f);
    if (peak)
        g.drawImageAt (lib["face_peak.png"].image, 0, 0);

    namespace b = lay::bounds;
    namespace s = lay::smallKnob;
    const auto on = level > 0 ? 1 : 0;
    const std::vector<Placement> controls {
        { "button02_bypass.png", b::bypass, 0 },
        { "button03_polarity.png", b::polarity, on },
        { "button44_sidechain_key.png", b::sidechainKey, 0 },
        { "switch13_oversampling.png", b::oversampling, level > 0 ? 2 : 0 },
        { "switch14_hiss.png", b::hiss, level > 0 ? 1 : 0 },
        { "button21_previous.png", { 187.5f, 2.0f, 15.0f, 19.0f }, 0 },
        { "button22_next.png", { 414.0f, 2.0f, 15.0f, 19.0f }, on },
        { "button16_ab.png", b::abSlot, on },
        { "button17_copy.png", b::abCopy, level > 0 ? 2 : 0 },
        { "button40_air.png", b::air, on },
        { "button37_match.png", b::match, on },
        { "button39_match_mode.png", b::gainMatchMode, on },
        { "button18_settings.png", b::settings, 0 },
        { "knob01_release.png", b::release, level > 0 ? 120 : 0 },
        { "knob02_output.png", b::output, level > 0 ? 8 : 6 },
        { "knob03_program_window.png", b::programWindow, level > 0 ? 3 : 0 },
        { "knob04_ratio.png", b::ratio, level > 0 ? 2 : 5 },
        { "knob05_threshold.png", b::threshold, level > 0 ? 3 : 7 },
        { "knob08_vu_speed.png", b::vuSpeed, 50, s::vuSpeed.imageWidth, s::vuSpeed.anchor },
        { "button42_norm_heft.png", b::normHeft, on },
        { on ? "knob17_sidechain_fb.png" : "knob17_sidechain_ff.png", b::sidechainHighPass, level > 0 ? 50 : 0 },
        { "button43_sidechain_mode.png", b::sidechainMode, on },
        { "knob07_small.png", b::mix, level > 0 ? 30 : 0, s::mix.imageWidth, s::mix.anchor },
        { "button41_stock_drive.png", b::stockDrive, on },
        { "button35_in_out.png", b::inOut, on },
        { "knob07_small.png", b::driveAmount, level > 0 ? 60 : 0, s::driveAmount.imageWidth, s::driveAmount.anchor },
        { "knob11_trim_in.png", b::trimIn, level > 0 ? 70 : 50, s::trimIn.imageWidth, s::trimIn.anchor },
        { "knob12_trim_out.png", b::trimOut, level > 0 ? 35 : 50, s::trimOut.imageWidth, s::trimOut.anchor },
    };
    for (const auto& c : controls)
        drawPlaced (g, lib[c.file], c);
    if (! mono)
        drawPlaced (g, lib["knob09_link.png"],
                    { "knob09_link.png", b::stereoLink, level > 0 ? 40 : 80, s::stereoLink.imageWidth, s::stereoLink.anchor });

    // Meters, as the meter components draw them.
    const auto box = lay::meter::box.toRectangle();
    const auto arc = lay::meter::arcRect.toRectangle();
    const auto inPos = peak ? lay::meter::peakPos (level > 0 ? -9.0f : -60.0f) : lay::meter::vuPos (level > 0 ? -1.0f : -20.0f);
    const auto outPos = peak ? lay::meter::peakPos (level > 0 ? -14.0f : -60.0f) : lay::meter::vuPos (level > 0 ? -4.0f : -20.0f);
    g.drawImage (lib[peak ? "arc_peak.png" : "arc_vu.png"].frame (roundToInt (inPos * 110)), arc);
    g.drawImage (lib["needle_red.png"].frame (roundToInt (outPos * 148)), box);
    g.drawImage (lib["needle_black.png"].frame (roundToInt (inPos * 148)), box);
    g.setColour (Colours::black);
    g.setFont (Font (Fonts::get().regular).withHeight (14.0f).withHorizontalScale (0.7f).withHeight (0.15f * box.getHeight()));
    g.drawText (level > 0 ? "-4.21" : "-60.00", Rectangle<float> (490, 445, 65, 30), Justification::centred);
    g.drawText (level > 0 ? "-7.80" : "-60.00", Rectangle<float> (682, 445, 65, 30), Justification::centred);

    g.setOpacity (1.0f);
    const auto grX = mono ? lay::meter::grMonoX : lay::meter::grBox.x;
    const auto grY = lay::meter::grBox.y - 1;
    g.drawImageAt (lib["gr_column_1.png"].frame (level > 0 ? 9 : 0), (int) grX, (int) grY);
    if (! mono)
        g.drawImageAt (lib["gr_column_2.png"].frame (level > 0 ? 7 : 0), (int) grX + (int) lay::meter::grColumnGap, (int) grY);
    // The editor's number font: sized to its 20 px box, so "11.2" fits.
    g.setFont (Font (Fonts::get().regular).withHeight (0.85f * 20.0f).withHorizontalScale (0.9f));
    g.setColour (Colour (level > 0 ? 0xffff9632 : 0xff833b1d));
    g.drawText (level > 0 ? "11.2" : "0.0", Rectangle<float> (grX + 28, 536, 51, 28), Justification::centred);
    if (! mono)
        g.drawText (level > 0 ? "8.7" : "0.0", Rectangle<float> (grX + 138, 536, 51, 28), Justification::centred);
    return image;
}

/** A sheet of a strip's frames side by side on a neutral ground, each labelled with its index. */
Image frameSheet (const Strip& strip, const std::vector<int>& frames, float zoom, Colour ground)
{
    const auto fw = roundToInt ((float) strip.image.getWidth() * zoom), fh = roundToInt ((float) strip.frameHeight() * zoom);
    const int gap = 16, label = 18;
    auto sheet = Image (Image::ARGB, gap + (int) frames.size() * (fw + gap), gap + fh + label + gap, true);
    Graphics g (sheet);
    g.fillAll (ground);
    g.setImageResamplingQuality (Graphics::lowResamplingQuality); // pixels as they are at zoom > 1
    for (size_t i = 0; i < frames.size(); ++i)
    {
        const auto x = gap + (int) i * (fw + gap);
        g.setOpacity (1.0f); // JUCE draws images with the current colour's alpha
        g.drawImage (strip.frame (frames[i]), Rectangle<float> ((float) x, (float) gap, (float) fw, (float) fh));
        g.setColour (ground.contrasting().withAlpha (0.6f));
        g.setFont (Font (Fonts::get().regular).withHeight (12.0f));
        g.drawText ("frame " + String (frames[i]), x, gap + fh + 2, fw, label, Justification::centred);
    }
    return sheet;
}

Image stack (const std::vector<Image>& images, Colour ground)
{
    // The first pass finds the widest image and the total height, and the second places the images
    // from the top down. Narrower ones stay at the left with the ground showing beside them.
    int w = 0, h = 0;
    for (const auto& i : images)
    {
        w = jmax (w, i.getWidth());
        h += i.getHeight();
    }
    auto out = Image (Image::ARGB, w, h, true);
    Graphics g (out);
    g.fillAll (ground);
    int y = 0;
    for (const auto& i : images)
    {
        g.drawImageAt (i, 0, y);
        y += i.getHeight();
    }
    return out;
}
} // namespace

int writeGallery (const File& artworkFolder, const File& galleryFolder)
{
    Library lib (artworkFolder);
    if (! lib.missing.isEmpty())
    {
        std::cerr << "t318-artwork: missing in " << artworkFolder.getFullPathName() << ": " << lib.missing.joinIntoString (", ") << "\n";
        return 1;
    }
    galleryFolder.createDirectory();
    std::cout << "Gallery in " << galleryFolder.getFullPathName() << ":\n";
    bool ok = true;
    const auto ground = Colour (0xff26282c);

    ok &= save (lib["background_main.png"].image, galleryFolder.getChildFile ("background_main.png"));
    ok &= save (lib["background_mono.png"].image, galleryFolder.getChildFile ("background_mono.png"));
    ok &= save (panelPreview (lib, false, false, 0), galleryFolder.getChildFile ("panel_vu_rest.png"));
    const auto active = panelPreview (lib, false, false, 1);
    ok &= save (active, galleryFolder.getChildFile ("panel_vu_active.png"));
    // What the design size (765 x 562) shows: the same panel drawn at half size.
    ok &= save (active.rescaled (active.getWidth() / 2, active.getHeight() / 2, Graphics::highResamplingQuality),
                galleryFolder.getChildFile ("panel_vu_active_1x.png"));
    ok &= save (panelPreview (lib, false, true, 1), galleryFolder.getChildFile ("panel_peak_active.png"));
    ok &= save (panelPreview (lib, true, false, 1), galleryFolder.getChildFile ("panel_mono_active.png"));

    auto firstMiddleLast = [] (const Strip& s) { return std::vector<int> { 0, (s.frames - 1) / 2, s.frames - 1 }; };
    auto all = [] (const Strip& s) {
        std::vector<int> v;
        for (int i = 0; i < s.frames; ++i)
            v.push_back (i);
        return v;
    };

    std::vector<Image> knobs;
    for (auto name : { "knob01_release.png", "knob02_output.png", "knob03_program_window.png", "knob04_ratio.png", "knob05_threshold.png" })
        knobs.push_back (frameSheet (lib[name], firstMiddleLast (lib[name]), 1.0f, ground));
    ok &= save (stack (knobs, ground), galleryFolder.getChildFile ("knobs_large.png"));

    std::vector<Image> smallKnobs;
    for (auto name : { "knob07_small.png", "knob08_vu_speed.png", "knob09_link.png", "knob11_trim_in.png", "knob12_trim_out.png",
                       "knob17_sidechain_fb.png", "knob17_sidechain_ff.png" })
        smallKnobs.push_back (frameSheet (lib[name], firstMiddleLast (lib[name]), 3.0f, ground));
    ok &= save (stack (smallKnobs, ground), galleryFolder.getChildFile ("knobs_small_3x.png"));

    std::vector<Image> buttons;
    for (auto name :
         { "button02_bypass.png", "button03_polarity.png", "button44_sidechain_key.png", "switch13_oversampling.png", "switch14_hiss.png",
           "button16_ab.png", "button17_copy.png", "button40_air.png", "button37_match.png", "button39_match_mode.png",
           "button18_settings.png", "button21_previous.png", "button22_next.png", "match_label.png" })
        buttons.push_back (frameSheet (lib[name], all (lib[name]), 3.0f, Colour (0xff111214)));
    ok &= save (stack (buttons, ground), galleryFolder.getChildFile ("buttons_header_3x.png"));

    // The Match button's pulse: the on frame over the off frame at the look's opacities.
    {
        const auto& match = lib["button37_match.png"];
        std::vector<int> dummy { 0, 0, 0, 0 };
        auto sheet = frameSheet (match, dummy, 3.0f, Colour (0xff111214));
        Graphics g (sheet);
        const auto fw = match.image.getWidth() * 3, fh = match.frameHeight() * 3;
        const float alphas[] { 0.2f, 0.45f, 0.7f, 1.0f };
        for (int i = 0; i < 4; ++i)
        {
            const Rectangle<float> r ((float) (16 + i * (fw + 16)), 16.0f, (float) fw, (float) fh);
            g.setOpacity (alphas[i]);
            g.drawImage (match.frame (1), r);
            g.setOpacity (1.0f);
            g.setColour (Colour (0xff111214));
            g.fillRect (r.getX(), r.getBottom() + 1, r.getWidth(), 18.0f);
            g.setColour (Colours::white.withAlpha (0.6f));
            g.drawText ("pulse " + String (alphas[i], 2), r.withY (r.getBottom() + 2).withHeight (18), Justification::centred);
        }
        ok &= save (sheet, galleryFolder.getChildFile ("button_match_pulse_3x.png"));
    }

    std::vector<Image> switches;
    for (auto name : { "button35_in_out.png", "button41_stock_drive.png", "button42_norm_heft.png", "button43_sidechain_mode.png" })
        switches.push_back (frameSheet (lib[name], all (lib[name]), String (name) == "button43_sidechain_mode.png" ? 2.0f : 1.5f, ground));
    ok &= save (stack (switches, ground), galleryFolder.getChildFile ("switches.png"));

    std::vector<Image> meters;
    for (auto name : { "needle_black.png", "needle_red.png" })
        meters.push_back (frameSheet (lib[name], { 0, 4, 74, 97, 148 }, 1.0f, Colour (0xfff2e8cf)));
    for (auto name : { "arc_vu.png", "arc_peak.png" })
        meters.push_back (frameSheet (lib[name], { 0, 3, 55, 73, 110 }, 2.0f, Colour (0xfff2e8cf)));
    ok &= save (stack (meters, ground), galleryFolder.getChildFile ("meters_needles_arcs.png"));
    ok &= save (frameSheet (lib["gr_column_1.png"], { 0, 1, 4, 8, 12, 16 }, 1.0f, ground),
                galleryFolder.getChildFile ("meters_gain_reduction.png"));

    {
        auto extras = Image (Image::ARGB, 348 + 256 + 48, 400 + 32, true);
        Graphics g (extras);
        g.fillAll (Colour (0xff3a3c40));
        g.setColour (Colours::black.withAlpha (0.8f));
        g.fillRect (16, 16, 348, 400);
        g.setOpacity (1.0f);
        g.drawImageAt (lib["about_logo.png"].image, 16, 16);
        g.drawImageAt (lib["app_icon.png"].image, 348 + 32, 16);
        ok &= save (extras, galleryFolder.getChildFile ("about_logo_and_icon.png"));
    }
    return ok ? 0 : 1;
}
} // namespace art
