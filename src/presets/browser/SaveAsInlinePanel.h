/*
 * A form for a name and a description that reports to its owner through two callbacks. The owner
 * sets the callbacks and showDescription, then calls open(); the buttons and the fields' Return
 * and Escape keys lead to commit() or cancel().
 */
#pragma once

#include "editor/looks/ButtonLAF.h"
#include "presets/browser/TreeEditorLAF.h"
#include "presets/browser/WarningInlinePanel.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace t318::presets
{
/** Asks for a preset's (or folder's) name and, when showDescription is set, its description. */
class SaveAsInlinePanel : public juce::Component,
                          private juce::TextEditor::Listener
{
public:
    // Counted in characters, not bytes.
    static constexpr int maxDescriptionLength = 175;

    SaveAsInlinePanel (const LAFs::ButtonLAF::StripProvider& strips, TreeEditorLAF& editorLook);
    ~SaveAsInlinePanel() override;

    // Gets only the name; a handler that wants the description reads getDescription(). commit()
    // leaves the panel visible, so hiding it is up to the handler.
    std::function<void (const juce::String& name)> onCommit;
    // When set, it replaces the default of hiding the panel, so the handler must hide it.
    std::function<void()> onCancel;
    // Read during layout: after a change resized() must run again, or the buttons and counter keep
    // their old arrangement.
    bool showDescription = true;

    /** Fills the fields, selects the whole name and gives it the keyboard focus. */
    void open (const juce::String& name, const juce::String& description);

    juce::String getName() const { return nameEditor.getText(); }
    juce::String getDescription() const { return descriptionEditor.getText(); }
    juce::TextEditor& getNameEditor() noexcept { return nameEditor; }
    juce::TextEditor& getDescriptionEditor() noexcept { return descriptionEditor; }
    const juce::Label& getCounter() const noexcept { return counter; }
    juce::ToggleButton& getConfirmButton() noexcept { return confirmButton; }
    juce::ToggleButton& getCancelButton() noexcept { return cancelButton; }

    void commit();
    void cancel();

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    // Runs for either field; a change of the name leaves the count as it was.
    void textEditorTextChanged (juce::TextEditor&) override { updateCounter(); }
    void textEditorReturnKeyPressed (juce::TextEditor&) override { commit(); }
    void textEditorEscapeKeyPressed (juce::TextEditor&) override { cancel(); }
    void updateCounter();

    juce::TextEditor nameEditor, descriptionEditor;
    juce::Label counter;
    juce::ToggleButton confirmButton, cancelButton;
    LAFs::ButtonLAF confirmLook, cancelLook;
    juce::DropShadower shadow { WarningInlinePanel::panelShadow() };
};
} // namespace t318::presets
