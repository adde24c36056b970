#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace t318::presets
{
/** The preset list: juce::ListBox with the browser's look; every key press goes to the browser. */
class MListBox : public juce::ListBox
{
public:
    explicit MListBox (juce::ListBoxModel* rows);

    std::function<bool (const juce::KeyPress&)> onKeyPress;

    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
};
} // namespace t318::presets
