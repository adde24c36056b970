/*
 * Shows the last part of a preset path in a bar stored as fractions of the component, so painting,
 * hit testing and name repaints share one pixel rectangle worked out from the current size.
 */
#include "editor/PresetNameDisplay.h"

namespace t318
{
PresetNameDisplay::PresetNameDisplay()
{
    setName ("tt_preset");
    setPaintingIsUnclipped (false);
}

void PresetNameDisplay::setPresetName (const juce::String& relativeName)
{
    // A stored name is a path below the library root; the bar shows its leaf.
    const auto leaf = relativeName.fromLastOccurrenceOf ("/", false, false).fromLastOccurrenceOf ("\\", false, false);
    // The exact name "-1" blanks the bar, "Bass/Warm" shows "Warm", and a name without separators
    // stays whole.
    const auto name = relativeName == "-1" ? juce::String() : leaf;
    if (name != shownName)
    {
        shownName = name;
        repaint (barBounds());
    }
}

void PresetNameDisplay::setBarArea (juce::Rectangle<float> fractions)
{
    bar = fractions;
    // Repaints everything, since the old bar area needs clearing too.
    repaint();
}

juce::Rectangle<int> PresetNameDisplay::barBounds() const
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    return juce::Rectangle<float> (bar.getX() * w, bar.getY() * h, bar.getWidth() * w, bar.getHeight() * h).toNearestInt();
}

bool PresetNameDisplay::hitTest (int x, int y)
{
    return barBounds().contains (x, y);
}

void PresetNameDisplay::paint (juce::Graphics& g)
{
    const auto area = barBounds().toFloat();
    g.setColour (juce::Colour (0xffe8e2d0));
    g.setFont (juce::Font (area.getHeight() * 0.62f));
    g.drawFittedText (shownName, area.reduced (area.getHeight() * 0.4f, 0.0f).toNearestInt(), juce::Justification::centred, 1, 0.8f);
}
} // namespace t318
