#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace t318
{
/** Stands in the preset browser's place: shows the current preset's name in the preset bar and nothing else.
    Only the bar takes the mouse, so the controls under the browser's closed area stay reachable. */
class PresetNameDisplay : public juce::Component
{
public:
    PresetNameDisplay();

    void setPresetName (const juce::String& relativeName);
    const juce::String& getShownName() const noexcept { return shownName; }

    /** The bar, as fractions of this component's bounds. */
    void setBarArea (juce::Rectangle<float> fractions);

    bool hitTest (int x, int y) override;
    void paint (juce::Graphics&) override;

private:
    juce::Rectangle<int> barBounds() const;

    juce::String shownName;
    juce::Rectangle<float> bar { 0.0f, 0.0f, 1.0f, 0.07f };
};
} // namespace t318
