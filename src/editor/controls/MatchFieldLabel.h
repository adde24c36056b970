#pragma once

#include "editor/looks/ScaledFrames.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace t318
{
/** A label drawn over a small background image (120 x 38 pixels, stretched over the label); its text
    height follows the label's height. */
class MatchFieldLabel : public juce::Label
{
public:
    explicit MatchFieldLabel (juce::Image background, const juce::Font& textFont = {});

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    juce::Image background;
    ScaledFrames scaledBackground;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MatchFieldLabel)
};
} // namespace t318
