#pragma once

#include "editor/looks/ButtonLAF.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace t318::presets
{
/** A question (✔ and ✘) or a notice (✔ only) shown over the browser. */
class WarningInlinePanel : public juce::Component
{
public:
    explicit WarningInlinePanel (const LAFs::ButtonLAF::StripProvider& strips);

    std::function<void()> onConfirm, onCancel;

    /** Shows the message; noticeOnly hides ✘. */
    void show (const juce::String& message, bool noticeOnly);
    const juce::String& getMessage() const noexcept { return message; }
    bool isNoticeOnly() const noexcept { return noticeOnly; }

    juce::ToggleButton& getConfirmButton() noexcept { return confirmButton; }
    juce::ToggleButton& getCancelButton() noexcept { return cancelButton; }

    void paint (juce::Graphics&) override;
    void resized() override;

    /** The panels' ground and outlines, shared with the name panel. */
    static void paintFrame (juce::Graphics&, juce::Rectangle<int> bounds);
    /** The shadow that lifts a panel off the list and tree below it. */
    static juce::DropShadow panelShadow() { return { juce::Colours::black.withAlpha (0.75f), 14, { 0, 4 } }; }

private:
    juce::String message;
    bool noticeOnly = false;
    juce::ToggleButton confirmButton, cancelButton;
    LAFs::ButtonLAF confirmLook, cancelLook;
    juce::DropShadower shadow { panelShadow() };
};
} // namespace t318::presets
