/*
 * Runs a pop-up text field that offers a value for editing and passes the typed text to a
 * callback. The callback given on opening decides what Return does: if it accepts the text the
 * field hides, otherwise the field stays up with a red rim. Escape and loss of focus hide it
 * without calling that callback. Each closing then reports through the message queue, after the
 * event that caused it has unwound.
 */
#include "editor/controls/ValueEntry.h"

#include "editor/looks/Palette.h"

namespace t318
{
ValueEntry::ValueEntry()
{
    setMultiLine (false);
    setJustification (juce::Justification::centred);
    setIndents (2, 0);
    setColour (juce::TextEditor::backgroundColourId, juce::Colours::black.withAlpha (0.85f));
    setColour (juce::TextEditor::textColourId, juce::Colours::white);
    setColour (juce::TextEditor::highlightColourId, palette::amber.withAlpha (0.45f));
    setColour (juce::TextEditor::highlightedTextColourId, juce::Colours::white);
    setColour (juce::TextEditor::outlineColourId, palette::amber.withAlpha (0.8f));
    setColour (juce::TextEditor::focusedOutlineColourId, palette::amber);
    setColour (juce::CaretComponent::caretColourId, palette::amber);
    onReturnKey = [this] { commit(); };
    onEscapeKey = [this] { close(); };
    onFocusLost = [this] { close(); };
    onTextChange = [this] {
        // Clears the refusal on the first edit after it; later edits find the flag already down
        // and cost no extra repaint.
        if (std::exchange (refused, false))
            repaint();
    };
    setVisible (false);
}

void ValueEntry::open (const juce::String& currentText, juce::Rectangle<int> area, float fontHeight, Commit onCommit)
{
    committer = std::move (onCommit);
    refused = false;
    setBounds (area);
    setFont (juce::Font (fontHeight));
    setText (currentText, false);
    applyFontToAllText (juce::Font (fontHeight));
    setVisible (true);
    toFront (false);
    // Comes after setVisible, since a hidden component cannot take the keyboard focus.
    grabKeyboardFocus();
    selectAll();
}

void ValueEntry::commit()
{
    // With no callback set, Return simply closes the field.
    if (committer != nullptr && ! committer (getText()))
    {
        // A text that names no value of the control: the field stays, its rim red, until it is changed.
        refused = true;
        repaint();
        return;
    }
    close();
}

void ValueEntry::close()
{
    // Hiding a focused field makes it lose focus, which calls close() again; this test ends that
    // second call, so onClosed is queued once per closing.
    if (! isVisible())
        return;
    setVisible (false);
    committer = nullptr;
    juce::MessageManager::callAsync ([safe = juce::Component::SafePointer<ValueEntry> (this)] {
        // A copy: the call may delete this field, and the function with it.
        if (auto closed = safe != nullptr ? safe->onClosed : nullptr)
            closed();
    });
}

void ValueEntry::paint (juce::Graphics& g)
{
    TextEditor::paint (g);
    if (refused)
    {
        g.setColour (juce::Colour (0xffe0412f));
        g.drawRect (getLocalBounds(), 2);
    }
}
} // namespace t318
