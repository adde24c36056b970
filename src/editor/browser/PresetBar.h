#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

namespace t318
{
class PluginProcessor;
}

namespace t318::presets
{
class PresetManager;

/** The preset bar: the current preset's name between two arrows, and the red dot at the name's corner
    that marks the preset modified. Its buttons are children of the browser, which hears their clicks. */
class PresetBar
{
public:
    PresetBar (PluginProcessor& owner, PresetManager& presetManager) noexcept : processor (owner), manager (presetManager) {}

    /** The name display follows the current preset (a preset without a name leaves it as it is). */
    void refresh();

    /** Lays the buttons out for the browser's scale against its design size. */
    void setBounds (float scaleX, float scaleY);
    int getHeight() const noexcept { return presetNameButton.getHeight(); }

    void paintDot (juce::Graphics&) const;

    /** The dot's timer: what to repaint when the dot or its place changed since the last call, in the
        browser's pixels; nothing when neither did. */
    std::optional<juce::Rectangle<int>> takeDotChange (juce::Rectangle<int> browserBounds);

    juce::ToggleButton presetNameButton, previousButton, nextButton;

private:
    /** The square the dot fills, its soft edge included, at the name display's top-left corner. */
    juce::Rectangle<int> dotArea (juce::Rectangle<int> browserBounds) const;

    PluginProcessor& processor;
    PresetManager& manager;

    struct RedDot
    {
        bool shown = false;
        juce::Rectangle<int> area;
        bool operator== (const RedDot& other) const { return shown == other.shown && area == other.area; }
    };
    std::optional<RedDot> dotPainted; /**< what the last call had repainted; none before the first */
};
} // namespace t318::presets
