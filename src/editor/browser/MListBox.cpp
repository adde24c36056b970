/*
 * Paints the preset list's dark ground and frame itself and passes its keys to the browser's
 * handler.
 */
#include "editor/browser/MListBox.h"

#include "editor/browser/BrowserLook.h"

namespace t318::presets
{
MListBox::MListBox (juce::ListBoxModel* rows) : juce::ListBox ("File List", rows) {}

void MListBox::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);
    g.fillAll (juce::Colours::darkgrey.withAlpha ((juce::uint8) 0x4c));
}

void MListBox::paintOverChildren (juce::Graphics& g)
{
    browserLook::paintRecess (g, getLocalBounds());
    g.setColour (juce::Colours::lightgrey.withAlpha ((juce::uint8) 0x80));
    // The box is 1.1 times the width: at 200 pixels its right side falls at 220 and is clipped
    // away.
    g.drawRect (juce::Rectangle<float> (0.0f, 0.0f, 1.1f * (float) getWidth(), (float) getHeight()), 1.0f);
}

bool MListBox::keyPressed (const juce::KeyPress& key)
{
    if (onKeyPress)
        onKeyPress (key);
    // True whatever the handler returned, so no parent component gets the key.
    return true;
}
} // namespace t318::presets
