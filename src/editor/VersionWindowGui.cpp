#include "editor/VersionWindowGui.h"

#include "editor/looks/Artwork.h"
#include "processor/Locations.h"
#include "processor/PluginProcessor.h"

namespace t318
{
VersionWindowGui::VersionWindowGui()
    : webLink (juce::String (JucePlugin_ManufacturerWebsite).fromFirstOccurrenceOf ("://", false, false),
               juce::URL (JucePlugin_ManufacturerWebsite))
{
    setName ("about");
    logo = Artwork().image ("about_logo");
    webLink.setFont (juce::Font (14.0f, juce::Font::underlined), false, juce::Justification::centred);
    webLink.setColour (juce::HyperlinkButton::textColourId, juce::Colour (0xffd8c9a3));
    addAndMakeVisible (webLink);
    setSize (480, 250);
}

juce::String VersionWindowGui::makeText (const juce::String& wrapperTypeName, const juce::String& systemDescription)
{
    return locations::productName + " v" + PluginProcessor::versionString + "\n\n" + "Build date: " + juce::String (__DATE__) + "\n\n"
           + wrapperTypeName + " plug-in for " + systemDescription.substring (0, 7);
}

void VersionWindowGui::setHostInformation (const juce::String& wrapperTypeName, const juce::String& systemDescription)
{
    text = makeText (wrapperTypeName, systemDescription);
    repaint();
}

void VersionWindowGui::resized()
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    webLink.setBounds (juce::Rectangle<float> (0.05f * w, 0.92f * h, 0.9f * w, 0.06f * h).toNearestInt());
}

void VersionWindowGui::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    g.setColour (juce::Colours::black.withAlpha (0.8f));
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 0.02f * w);
    g.setOpacity (1.0f);

    g.setColour (juce::Colours::white);
    g.setFont (juce::Font (h * 12.0f / 250.0f));
    const bool landscape = h < w;
    const auto side = 0.3f * w;
    const auto logoArea = juce::Rectangle<float> (side, side)
                              .withCentre (landscape ? juce::Point<float> (0.25f * w, 0.5f * h) : juce::Point<float> (0.5f * w, 0.15f * h));
    if (logo.isValid())
        scaledLogo.draw (g, logo,
                         juce::RectanglePlacement (juce::RectanglePlacement::centred).appliedTo (logo.getBounds().toFloat(), logoArea));

    const auto textArea = landscape ? juce::Rectangle<float> (w / 2, 0, w / 2, h) : juce::Rectangle<float> (0, 0.2f * h, w, 0.8f * h);
    g.drawFittedText (text, textArea.toNearestInt(), juce::Justification::centred, 10, 1.0f);
}
} // namespace t318
