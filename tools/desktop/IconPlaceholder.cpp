// Draws the Standalone app's desktop icon as a PNG at build time (a stand-in until the artwork
// generator draws it): a dark metal face with a cream meter arc, needle and the model name.
#include <juce_graphics/juce_graphics.h>

#include <iostream>

// Paints the icon from shapes sized as fractions of SIZE, so one set of numbers serves each size.
// Returns 2 for bad arguments, 1 when the PNG cannot be written and 0 on success.
int main (int argc, char** argv)
{
    if (argc != 3)
    {
        std::cerr << "usage: t318-icon SIZE OUTPUT.png" << std::endl;
        return 2;
    }
    const int size = juce::String (argv[1]).getIntValue();
    // Text that does not start with a number reads as 0, so this range check refuses it too.
    if (size < 16 || size > 1024)
    {
        std::cerr << "t318-icon: SIZE must be 16 to 1024" << std::endl;
        return 2;
    }

    juce::Image image (juce::Image::ARGB, size, size, true);
    {
        // The graphics context lives in its own scope, so drawing is finished before the image is
        // encoded below.
        juce::Graphics g (image);
        const auto s = (float) size;
        const auto face = juce::Rectangle<float> (s, s).reduced (s * 0.04f);

        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff3a3c40), face.getX(), face.getY(), juce::Colour (0xff141517),
                                                 face.getX(), face.getBottom(), false));
        g.fillRoundedRectangle (face, s * 0.12f);
        g.setColour (juce::Colours::white.withAlpha (0.12f));
        g.drawRoundedRectangle (face.reduced (s * 0.01f), s * 0.11f, juce::jmax (1.0f, s * 0.008f));

        // At size 100 the face spans 4 to 96, and the meter 14 to 86 across and 14 to 60 down. The
        // pivot then sits at y 56 and the radius is 33.12.
        const auto meter = face.reduced (s * 0.1f).withTrimmedBottom (s * 0.26f);
        g.setColour (juce::Colour (0xffe9dfc4));
        g.fillRoundedRectangle (meter, s * 0.04f);

        const juce::Point<float> pivot (meter.getCentreX(), meter.getBottom() - s * 0.04f);
        const float radius = meter.getHeight() * 0.72f;
        juce::Path arc;
        // Arc angles are radians clockwise from twelve o'clock, so the scale reaches 0.9 to either
        // side of upright.
        arc.addCentredArc (pivot.x, pivot.y, radius, radius, 0.0f, -0.9f, 0.9f, true);
        g.setColour (juce::Colour (0xff2a2622));
        g.strokePath (arc, juce::PathStrokeType (juce::jmax (1.0f, s * 0.012f)));
        juce::Path red;
        red.addCentredArc (pivot.x, pivot.y, radius, radius, 0.0f, 0.45f, 0.9f, true);
        g.setColour (juce::Colour (0xffb8322a));
        g.strokePath (red, juce::PathStrokeType (juce::jmax (1.5f, s * 0.02f)));

        const float angle = -0.35f;
        g.setColour (juce::Colour (0xff1a1a1a));
        // Sine for x and minus cosine for y match the arc's angle convention; the negative angle
        // leans the needle left, and 1.05 carries its tip just past the arc.
        g.drawLine (pivot.x, pivot.y, pivot.x + radius * 1.05f * std::sin (angle), pivot.y - radius * 1.05f * std::cos (angle),
                    juce::jmax (1.0f, s * 0.012f));

        g.setColour (juce::Colour (0xffd8cfb8));
        g.setFont (juce::Font (s * 0.17f, juce::Font::bold));
        g.drawText ("T318", face.withTop (meter.getBottom() + s * 0.02f).withTrimmedBottom (s * 0.04f), juce::Justification::centred,
                    false);
    }

    const juce::File output (juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]));
    // A FileOutputStream writes at the end of an existing file, so an old icon has to go first.
    output.deleteFile();
    juce::FileOutputStream stream (output);
    if (! stream.openedOk() || ! juce::PNGImageFormat().writeImageToStream (image, stream))
    {
        std::cerr << "t318-icon: cannot write " << output.getFullPathName() << std::endl;
        return 1;
    }
    return 0;
}
