/*
 * Paints the image first and the label's text over it, and refits the font whenever the label is
 * resized.
 */
#include "editor/controls/MatchFieldLabel.h"

namespace t318
{
MatchFieldLabel::MatchFieldLabel (juce::Image backgroundImage, const juce::Font& textFont) : background (std::move (backgroundImage))
{
    setFont (textFont);
    setJustificationType (juce::Justification::centred);
}

void MatchFieldLabel::paint (juce::Graphics& g)
{
    scaledBackground.draw (g, background, getLocalBounds().toFloat());
    Label::paint (g);
}

void MatchFieldLabel::resized()
{
    Label::resized();
    // A label 38 pixels high gets text of 24.7; setFont() is skipped when the height already
    // matches.
    const auto height = 0.65f * (float) getHeight();
    if (getFont().getHeight() != height)
        setFont (getFont().withHeight (height));
    if (auto* openEditor = getCurrentTextEditor())
        openEditor->setBounds (getLocalBounds());
}
} // namespace t318
