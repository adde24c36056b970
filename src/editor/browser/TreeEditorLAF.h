#pragma once

#include "editor/browser/BrowserLook.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace t318::presets
{
/** The name and description fields of the browser's panels: the panel shows through a light black veil;
    caret, focus rim and selection in the panel's white, grey and amber instead of the toolkit's blue. */
class TreeEditorLAF : public juce::LookAndFeel_V4
{
public:
    TreeEditorLAF()
    {
        setColour (juce::TextEditor::outlineColourId, juce::Colours::white.withAlpha (0.2f));
        setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::lightgrey.withAlpha (0.75f));
        setColour (juce::TextEditor::highlightColourId, browserLook::amber.withAlpha (0.35f));
        setColour (juce::TextEditor::highlightedTextColourId, juce::Colours::white);
        setColour (juce::CaretComponent::caretColourId, juce::Colours::white);
    }

    void fillTextEditorBackground (juce::Graphics& g, int, int, juce::TextEditor&) override
    {
        g.fillAll (juce::Colours::black.withAlpha ((juce::uint8) 0x4c));
    }
};
} // namespace t318::presets
