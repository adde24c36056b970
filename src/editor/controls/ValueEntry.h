#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace t318
{
/** The field a control's menu opens to type its value, on the plate of the knob's read-out. Return hands
    the text over, Escape or a click elsewhere leaves it; it closes itself either way. */
class ValueEntry : public juce::TextEditor
{
public:
    /** Gets the typed text; false keeps the field open (the text reads as no value of the control). */
    using Commit = std::function<bool (const juce::String&)>;

    ValueEntry();

    void open (const juce::String& currentText, juce::Rectangle<int> area, float fontHeight, Commit onCommit);
    void close();

    /** Called once the field has closed, on the message loop after the key or click that closed it. */
    std::function<void()> onClosed;

private:
    void commit();
    void paint (juce::Graphics&) override;

    Commit committer;
    bool refused = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ValueEntry)
};
} // namespace t318
