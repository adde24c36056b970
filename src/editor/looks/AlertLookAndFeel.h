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

    /** Message boxes are windows of their own: they take this look rather than the default one. */
    juce::AlertWindow* createAlertWindow (const juce::String& title, const juce::String& message, const juce::String& button1,
                                          const juce::String& button2, const juce::String& button3, juce::MessageBoxIconType iconType,
                                          int numButtons, juce::Component* associatedComponent) override;
    void drawAlertBox (juce::Graphics&, juce::AlertWindow&, const juce::Rectangle<int>& textArea, juce::TextLayout&) override;
    juce::Font getAlertWindowTitleFont() override;
    juce::Font getAlertWindowMessageFont() override;
    int getAlertWindowButtonHeight() override { return 30; }

    static constexpr int markSize = 22;   /**< the warning mark's height, px */
};
} // namespace t318
