/*
 * Builds the about box's text and draws it beside or below the logo. setHostInformation() composes
 * the text through makeText() and asks for a repaint; until then the text is empty. Positions and
 * the text's font size are fractions of the current size, so the box can be scaled with its
 * surroundings.
 */
#include "editor/VersionWindowGui.h"

#include "editor/DesktopOpener.h"
#include "editor/looks/Artwork.h"
#include "processor/Locations.h"
#include "processor/Version.h"

namespace t318
{
namespace
{
/** Compares dotted version numbers part by part: -1, 0 or 1. */
int compareVersions (const juce::String& a, const juce::String& b)
{
    // Parts compare as numbers, so 1.10 ranks above 1.9. Reading past the end of a StringArray
    // gives an empty string, which counts as 0, so 1.2 equals 1.2.0.
    const auto pa = juce::StringArray::fromTokens (a, ".", ""), pb = juce::StringArray::fromTokens (b, ".", "");
    for (int i = 0; i < juce::jmax (pa.size(), pb.size()); ++i)
    {
        const auto x = pa[i].getIntValue(), y = pb[i].getIntValue();
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}
} // namespace

// The link shows the address without its scheme. If the macro held no "://", the link's text would
// be empty.
VersionWindowGui::VersionWindowGui()
    // No URL of its own: JUCE's launch would leave a defunct child; the desktop's opener does not.
    : webLink (juce::String (JucePlugin_ManufacturerWebsite).fromFirstOccurrenceOf ("://", false, false), juce::URL())
{
    webLink.onClick = [] { desktop::openWithDefaultApplication (JucePlugin_ManufacturerWebsite); };
    setName ("about");
    // The Artwork is a temporary; the picture outlives it because juce::Image shares its pixels by
    // reference count.
    logo = Artwork().image ("about_logo");
    // Passing false keeps the font at 14 instead of fitting it to the button's height.
    webLink.setFont (juce::Font (14.0f, juce::Font::underlined), false, juce::Justification::centred);
    webLink.setColour (juce::HyperlinkButton::textColourId, juce::Colour (0xffd8c9a3));
    addAndMakeVisible (webLink);
    // Triggers resized(), which places the link.
    setSize (480, 250);
}

juce::String VersionWindowGui::formatBuildDate (const char* compilerDate)
{
    // __DATE__ is "Mmm dd yyyy" with the day padded by a space; the parts are taken apart, not trimmed.
    const auto parts = juce::StringArray::fromTokens (juce::String (compilerDate), " ", "");
    // The padded day in "Aug  9 2026" yields an empty token between the two spaces. Dropping it
    // leaves three words.
    juce::StringArray words;
    for (const auto& p : parts)
        if (p.isNotEmpty())
            words.add (p);
    // A date of another shape is shown as it came, only trimmed.
    if (words.size() != 3)
        return juce::String (compilerDate).trim();
    return words[0] + " " + juce::String (words[1].getIntValue()) + " " + words[2];
}

juce::String VersionWindowGui::makeText (const juce::String& wrapperTypeName, const juce::String& systemDescription,
                                         const juce::String& savedWithVersion)
{
    // __DATE__ is the day this source file was compiled. Only the first seven characters of the
    // system description are kept, so "Windows 11" becomes "Windows".
    auto about = locations::productName + " v" + versionString + "\n\n" + "Build date: " + formatBuildDate (__DATE__) + "\n\n"
                 + wrapperTypeName + " plug-in for " + systemDescription.substring (0, 7);

    // A state from another version says so: a newer one's settings this version does not know are kept as they were.
    const auto saved = savedWithVersion.trim();
    // Empty and "-1" both mean that the state names no version, and a state from this very version
    // needs no note.
    if (saved.isNotEmpty() && saved != "-1" && saved != versionString)
        about << "\n\n"
              << "Settings saved with v" << saved << (compareVersions (saved, versionString) > 0 ? " (newer)" : " (older)");
    return about;
}

void VersionWindowGui::setHostInformation (const juce::String& wrapperTypeName, const juce::String& systemDescription,
                                           const juce::String& savedWithVersion)
{
    text = makeText (wrapperTypeName, systemDescription, savedWithVersion);
    repaint();
}

void VersionWindowGui::resized()
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    // At 480 by 250 the link lies at 24, 230 and measures 432 by 15.
    webLink.setBounds (juce::Rectangle<float> (0.05f * w, 0.92f * h, 0.9f * w, 0.06f * h).toNearestInt());
}

void VersionWindowGui::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    g.setColour (juce::Colours::black.withAlpha (0.8f));
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 0.02f * w);
    g.setOpacity (1.0f);

    g.setColour (juce::Colours::white);
    // 12 units high at the initial height of 250, and 24 at 500.
    g.setFont (juce::Font (h * 12.0f / 250.0f));
    const bool landscape = h < w;
    const auto side = 0.3f * w;
    // The logo's square takes its side from the width alone. At 480 by 250 it is 144 wide around
    // 120, 125, in the left half; in portrait it moves to the top.
    const auto logoArea = juce::Rectangle<float> (side, side)
                              .withCentre (landscape ? juce::Point<float> (0.25f * w, 0.5f * h) : juce::Point<float> (0.5f * w, 0.15f * h));
    // The logo keeps its proportions and is centred in the square.
    if (logo.isValid())
        scaledLogo.draw (g, logo,
                         juce::RectanglePlacement (juce::RectanglePlacement::centred).appliedTo (logo.getBounds().toFloat(), logoArea));

    const auto textArea = landscape ? juce::Rectangle<float> (w / 2, 0, w / 2, h) : juce::Rectangle<float> (0, 0.2f * h, w, 0.8f * h);
    // A minimum horizontal scale of 1 keeps the letters from being squeezed to fit.
    g.drawFittedText (text, textArea.toNearestInt(), juce::Justification::centred, 10, 1.0f);
}
} // namespace t318
