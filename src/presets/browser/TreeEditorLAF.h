#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace t318::presets
{
/** The name and description fields of the browser's panels: the panel shows through a light black veil. */
class TreeEditorLAF : public juce::LookAndFeel_V4
{
public:
    void fillTextEditorBackground (juce::Graphics& g, int, int, juce::TextEditor&) override
    {
        g.fillAll (juce::Colours::black.withAlpha ((juce::uint8) 0x4c));
    }
};
} // namespace t318::presets
