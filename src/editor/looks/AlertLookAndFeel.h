#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace t318
{
/** The editor's look for what its controls do not draw themselves, chiefly message boxes: a dark plate
    with a fine rim and a small warning mark beside the text, instead of a large translucent icon
    behind it. Everything else is LookAndFeel_V4's dark scheme, as before. */
class AlertLookAndFeel : public juce::LookAndFeel_V4
{
public:
    AlertLookAndFeel();

    /** Message boxes are windows of their own: they take this look rather than the default one, and the
        scale of the editor they belong to, so their text and buttons grow with the panel. */
    juce::AlertWindow* createAlertWindow (const juce::String& title, const juce::String& message, const juce::String& button1,
                                          const juce::String& button2, const juce::String& button3, juce::MessageBoxIconType iconType,
                                          int numButtons, juce::Component* associatedComponent) override;
    void drawAlertBox (juce::Graphics&, juce::AlertWindow&, const juce::Rectangle<int>& textArea, juce::TextLayout&) override;
    juce::Font getAlertWindowTitleFont() override;
    juce::Font getAlertWindowMessageFont() override;
    int getAlertWindowButtonHeight() override { return 30; }

    /** How much larger than at the design size a box for this component is drawn: the width of the
        editor it lies in over the design width, 1 outside an editor. */
    static float scaleFor (const juce::Component* associatedComponent);

    static constexpr int markSize = 22; /**< the warning mark's height at the design size, px */
};
} // namespace t318
