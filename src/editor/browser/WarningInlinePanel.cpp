/*
 * Shows a message with one or two buttons and reports the answer through callbacks. show() sets
 * the mode and the text, and paint() draws them whenever the panel is repainted. The confirm
 * button does nothing but call onConfirm, so closing the panel is left to that callback; the
 * cancel button hides the panel itself if onCancel is not set.
 */
#include "editor/browser/WarningInlinePanel.h"

namespace t318::presets
{
WarningInlinePanel::WarningInlinePanel (const LAFs::ButtonLAF::StripProvider& strips)
    : confirmLook (LAFs::ButtonLAF::textButtonType, 0, strips),
      cancelLook (LAFs::ButtonLAF::textButtonType, 0, strips)
{
    confirmButton.setButtonText (juce::CharPointer_UTF8 ("\xe2\x9c\x94"));
    confirmButton.setTooltip ("Save");
    confirmButton.setLookAndFeel (&confirmLook);
    confirmButton.onClick = [this] {
        if (onConfirm)
            onConfirm();
    };

    cancelButton.setButtonText (juce::CharPointer_UTF8 ("\xe2\x9c\x98"));
    cancelButton.setTooltip ("Cancel");
    cancelButton.setLookAndFeel (&cancelLook);
    cancelButton.onClick = [this] {
        if (onCancel)
            onCancel();
        else
            setVisible (false);
    };

    addAndMakeVisible (confirmButton);
    addAndMakeVisible (cancelButton);
    setVisible (false);
    shadow.setOwner (this);
}

void WarningInlinePanel::show (const juce::String& text, bool notice)
{
    noticeOnly = notice;
    // The mode can change while the size does not, so the buttons are laid out by hand.
    resized();
    setVisible (true);
    // A carriage return in a message means a new line.
    message = text.replace ("\r\n", "\n").replace ("\r", "\n");
    // On a panel already visible setVisible() changes nothing, and this is what brings up the new
    // text.
    repaint();
}

void WarningInlinePanel::resized()
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    cancelButton.setVisible (! noticeOnly);
    if (noticeOnly)
    {
        // The single button is centred: 80 to 120 in a width of 200, where the pair takes 60 to
        // 100 and 100 to 140.
        confirmButton.setBounds (juce::Rectangle<float> (0.4f * w, 0.7f * h, 0.2f * w, 0.25f * h).toNearestInt());
    }
    else
    {
        cancelButton.setBounds (juce::Rectangle<float> (0.3f * w, 0.7f * h, 0.2f * w, 0.25f * h).toNearestInt());
        confirmButton.setBounds (juce::Rectangle<float> (0.5f * w, 0.7f * h, 0.2f * w, 0.25f * h).toNearestInt());
    }
}

void WarningInlinePanel::paintFrame (juce::Graphics& g, juce::Rectangle<int> bounds)
{
    // Both fills cover the whole clip region; bounds serves the outline alone. Black goes first to
    // hide what lies below, then the translucent grey lightens it.
    g.fillAll (juce::Colours::black);
    g.fillAll (juce::Colours::darkgrey.withAlpha ((juce::uint8) 0x4c));
    g.setColour (juce::Colours::black);
    g.drawRect (bounds, 1);
}

void WarningInlinePanel::paint (juce::Graphics& g)
{
    paintFrame (g, getLocalBounds());
    const auto w = getWidth(), h = getHeight();
    g.setColour (juce::Colours::white);
    g.setFont ((float) h * 0.18f);
    // At most two lines, in the band from 30 to 50 percent of the height, above the buttons that
    // start at 70.
    g.drawFittedText (message, 0, (int) (0.3f * (float) h), w, (int) (0.2f * (float) h), juce::Justification::centred, 2);
    g.setColour (juce::Colours::lightgrey);
    g.drawRect (getLocalBounds(), 1);
}
} // namespace t318::presets
