#pragma once

#include "editor/browser/TreeEditorLAF.h"
#include "editor/browser/WarningInlinePanel.h"
#include "editor/looks/ButtonLAF.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace t318::presets
{
/** Asks for a preset's (or folder's) name and, when showDescription is set, its description.

    Its two text editors exist only while the panel is open: every juce::TextEditor registers a global
    mouse listener for its whole life, and while any is registered JUCE's Desktop asks the X server for the
    pointer's position every 100 ms, for as long as the window stays open. */
class SaveAsInlinePanel : public juce::Component,
                          private juce::TextEditor::Listener,
                          private juce::AsyncUpdater
{
public:
    static constexpr int maxDescriptionLength = 175;

    SaveAsInlinePanel (const LAFs::ButtonLAF::StripProvider& strips, TreeEditorLAF& editorLook);
    ~SaveAsInlinePanel() override;

    std::function<void (const juce::String& name)> onCommit;
    std::function<void()> onCancel;
    bool showDescription = true;

    /** Fills the fields, selects the whole name and gives it the keyboard focus. */
    void open (const juce::String& name, const juce::String& description);

    /** The fields' text; after the panel has closed, what they held when it closed. */
    juce::String getName() const { return nameEditor != nullptr ? nameEditor->getText() : lastName; }
    juce::String getDescription() const { return descriptionEditor != nullptr ? descriptionEditor->getText() : lastDescription; }

    /** The fields themselves: only while the panel is open. */
    juce::TextEditor& getNameEditor() noexcept { return *nameEditor; }
    juce::TextEditor& getDescriptionEditor() noexcept { return *descriptionEditor; }
    const juce::Label& getCounter() const noexcept { return counter; }
    juce::ToggleButton& getConfirmButton() noexcept { return confirmButton; }
    juce::ToggleButton& getCancelButton() noexcept { return cancelButton; }

    void commit();
    void cancel();

    void paint (juce::Graphics&) override;
    void resized() override;
    void visibilityChanged() override;

private:
    void textEditorTextChanged (juce::TextEditor&) override { updateCounter(); }

    /** The description: it scrolls by whole lines, so that the caret's line is always in sight and no line
        above it is cut by the field's rim (JUCE's own scrolling keeps the caret, and half a line over it). */
    struct DescriptionField : juce::TextEditor
    {
        DescriptionField();
        void keepCaretLineInView();
        bool keyPressed (const juce::KeyPress&) override;
        void insertTextAtCaret (const juce::String&) override;
        void mouseDown (const juce::MouseEvent&) override;
        void mouseDrag (const juce::MouseEvent&) override;
        void resized() override;
    };
    void textEditorReturnKeyPressed (juce::TextEditor&) override { commit(); }
    void textEditorEscapeKeyPressed (juce::TextEditor&) override { cancel(); }
    void updateCounter();
    void createTextEditors();
    void layOutTextEditors();
    /** Runs after the panel has hidden, never inside a callback of the editors it deletes. */
    void handleAsyncUpdate() override;

    TreeEditorLAF& editorLook;
    std::unique_ptr<juce::TextEditor> nameEditor;
    std::unique_ptr<DescriptionField> descriptionEditor;
    juce::String lastName, lastDescription;
    juce::Label counter;
    juce::ToggleButton confirmButton, cancelButton;
    LAFs::ButtonLAF confirmLook, cancelLook;
    juce::DropShadower shadow { WarningInlinePanel::panelShadow() };
};
} // namespace t318::presets
