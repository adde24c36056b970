/*
 * Runs the panel's life from open() to the commit or cancel callback. open() makes the two editors
 * if there are none and fills them; hiding the panel posts an update that stores their texts and
 * deletes them, after which getName() and getDescription() answer from the stored copies. The two
 * editors are created and deleted together, so a check of nameEditor speaks for both.
 * showDescription is read only during layout, so a change to it shows once resized() has run.
 */
#include "editor/browser/SaveAsInlinePanel.h"

#include "editor/browser/WarningInlinePanel.h"

#include <cmath>

namespace t318::presets
{
SaveAsInlinePanel::SaveAsInlinePanel (const LAFs::ButtonLAF::StripProvider& strips, TreeEditorLAF& look)
    : editorLook (look),
      confirmLook (LAFs::ButtonLAF::textButtonType, 0, strips),
      cancelLook (LAFs::ButtonLAF::textButtonType, 0, strips)
{
    counter.setJustificationType (juce::Justification (34));
    counter.setColour (juce::Label::textColourId, juce::Colours::grey);
    counter.setInterceptsMouseClicks (false, false);

    // The bytes are not ASCII, so the string must be told that they are UTF-8.
    confirmButton.setButtonText (juce::CharPointer_UTF8 ("\xe2\x9c\x94"));
    confirmButton.setTooltip ("Save");
    confirmButton.setLookAndFeel (&confirmLook);
    confirmButton.onClick = [this] { commit(); };

    cancelButton.setButtonText (juce::CharPointer_UTF8 ("\xe2\x9c\x98"));
    cancelButton.setTooltip ("Cancel");
    cancelButton.setLookAndFeel (&cancelLook);
    cancelButton.onClick = [this] { cancel(); };

    addAndMakeVisible (counter);
    addAndMakeVisible (confirmButton);
    addAndMakeVisible (cancelButton);
    updateCounter();
    setVisible (false);
    shadow.setOwner (this);
}

// Hiding the panel may have left an update waiting, which must not run on a panel that is being
// destroyed.
SaveAsInlinePanel::~SaveAsInlinePanel() { cancelPendingUpdate(); }

void SaveAsInlinePanel::createTextEditors()
{
    nameEditor = std::make_unique<juce::TextEditor>();
    nameEditor->setMultiLine (false);
    nameEditor->setJustification (juce::Justification::centredLeft); // in the middle of its field, not at its top
    nameEditor->setTextToShowWhenEmpty ("Preset name", juce::Colours::grey);
    nameEditor->setLookAndFeel (&editorLook);
    nameEditor->addListener (this);

    descriptionEditor = std::make_unique<DescriptionField>();
    descriptionEditor->setMultiLine (true, true);
    // Return then goes to the listener and commits, as it does in the name field, instead of
    // breaking the line.
    descriptionEditor->setReturnKeyStartsNewLine (false);
    // The editor owns the filter and deletes it. The limit holds for typed and pasted text; open()
    // sets the text directly, so a longer one can still stand in the field.
    descriptionEditor->setInputFilter (new juce::TextEditor::LengthAndCharacterRestriction (maxDescriptionLength, {}), true);
    descriptionEditor->setTextToShowWhenEmpty ("Description (optional, shows in the help bar)", juce::Colours::grey);
    descriptionEditor->setLookAndFeel (&editorLook);
    descriptionEditor->addListener (this);

    addAndMakeVisible (*nameEditor);
    addAndMakeVisible (*descriptionEditor);
    // resized() skips the editors while they do not exist, so new ones are placed here; this also
    // hides the description again when showDescription is off.
    layOutTextEditors();
}

void SaveAsInlinePanel::handleAsyncUpdate()
{
    // A panel shown again in the meantime keeps its editors, and without editors the stored texts
    // must not be overwritten.
    if (isVisible() || nameEditor == nullptr)
        return;
    lastName = nameEditor->getText();
    lastDescription = descriptionEditor->getText();
    nameEditor.reset();
    descriptionEditor.reset();
}

void SaveAsInlinePanel::visibilityChanged()
{
    // Return in a field leads through commit() to onCommit, which may hide the panel while the
    // editor is still handling the key; the deletion therefore waits for the message loop.
    if (! isVisible())
        triggerAsyncUpdate();
}

void SaveAsInlinePanel::open (const juce::String& name, const juce::String& description)
{
    // When the panel is reopened before the posted update has run, the old editors are still there
    // and are used again.
    cancelPendingUpdate();
    if (nameEditor == nullptr)
        createTextEditors();
    nameEditor->setText (name, false);
    descriptionEditor->setText (description, false);
    nameEditor->selectAll();
    // The texts were set without a change message and without insertTextAtCaret(), so the counter
    // and the scroll position are brought up to date by hand.
    updateCounter();
    descriptionEditor->keepCaretLineInView();
    setVisible (true);
    // Focus can only go to a component that is showing, so this comes after setVisible().
    nameEditor->grabKeyboardFocus();
}

// Hands over the name as typed, even an empty one. The description is left for the receiver to
// fetch with getDescription(), and closing the panel is the receiver's task too.
void SaveAsInlinePanel::commit()
{
    if (onCommit)
        onCommit (getName());
}

// With onCancel set, hiding the panel is up to that callback.
void SaveAsInlinePanel::cancel()
{
    if (onCancel)
        onCancel();
    else
        setVisible (false);
}

// Turns off the editor's own scrolling to the caret, so each override below that may move the
// caret or the text has to call keepCaretLineInView() after the base class.
SaveAsInlinePanel::DescriptionField::DescriptionField() { setScrollToShowCursor (false); }

void SaveAsInlinePanel::DescriptionField::keepCaretLineInView()
{
    // The text scrolls in the field's viewport, its one child.
    auto* view = dynamic_cast<juce::Viewport*> (getChildComponent (0));
    const auto lineHeight = getFont().getHeight();
    if (view == nullptr || lineHeight <= 0.0f)
        return;
    const auto visibleLines = juce::jmax (1, (int) std::floor ((float) view->getMaximumVisibleHeight() / lineHeight));
    // The caret rectangle moves with the scrolling; adding the view position and taking off the
    // top indent gives its place in the text.
    const auto caretInText = (float) (getCaretRectangle().getY() + view->getViewPositionY() - getTopIndent());
    // Adding a half rounds to the nearest line, so a pixel of rounding in the caret's position
    // does not pick the line above.
    const auto caretLine = juce::jmax (0, (int) std::floor (caretInText / lineHeight + 0.5f));
    const auto firstShown = juce::roundToInt ((float) view->getViewPositionY() / lineHeight);
    const auto first = juce::jlimit (juce::jmax (0, caretLine - visibleLines + 1), caretLine, firstShown);
    view->setViewPosition (0, juce::roundToInt ((float) first * lineHeight));
}

bool SaveAsInlinePanel::DescriptionField::keyPressed (const juce::KeyPress& key)
{
    const auto used = TextEditor::keyPressed (key);
    keepCaretLineInView();
    return used;
}

void SaveAsInlinePanel::DescriptionField::insertTextAtCaret (const juce::String& text)
{
    // Also covers text that arrives without a key press, such as a paste from the editor's menu.
    TextEditor::insertTextAtCaret (text);
    keepCaretLineInView();
}

void SaveAsInlinePanel::DescriptionField::mouseDown (const juce::MouseEvent& e)
{
    TextEditor::mouseDown (e);
    keepCaretLineInView();
}

void SaveAsInlinePanel::DescriptionField::mouseDrag (const juce::MouseEvent& e)
{
    TextEditor::mouseDrag (e);
    keepCaretLineInView();
}

void SaveAsInlinePanel::DescriptionField::resized()
{
    TextEditor::resized();
    keepCaretLineInView();
}

void SaveAsInlinePanel::updateCounter()
{
    // Shows the characters left: 40 typed give 135, and a text of 180 gives -5.
    const auto n = getDescription().length();
    counter.setText (n > maxDescriptionLength ? "-" + juce::String (n - maxDescriptionLength) : juce::String (maxDescriptionLength - n),
                     juce::dontSendNotification);
}

namespace
{
// Turns fractions of the whole into pixels: 0.3, 0.7, 0.2, 0.25 of 200 by 100 gives x 60, y 70, 40
// wide, 25 high. The whole's own position is not added, so it has to start at 0, 0.
juce::Rectangle<int> part (juce::Rectangle<int> whole, float x, float y, float w, float h)
{
    const auto fw = (float) whole.getWidth(), fh = (float) whole.getHeight();
    return juce::Rectangle<float> (x * fw, y * fh, w * fw, h * fh).toNearestInt();
}
} // namespace

void SaveAsInlinePanel::resized()
{
    const auto all = getLocalBounds();
    const auto h = (float) getHeight();
    counter.setVisible (showDescription);
    if (showDescription)
    {
        // Figures seven pixels tall at the design size.
        counter.setBounds (part (all, 0.66f, 0.61f, 0.3f, 0.125f));
        counter.setFont (juce::Font (0.11f * h));
        cancelButton.setBounds (part (all, 0.3f, 0.74f, 0.2f, 0.22f));
        confirmButton.setBounds (part (all, 0.5f, 0.74f, 0.2f, 0.22f));
    }
    else
    {
        cancelButton.setBounds (part (all, 0.3f, 0.7f, 0.2f, 0.25f));
        confirmButton.setBounds (part (all, 0.5f, 0.7f, 0.2f, 0.25f));
    }
    layOutTextEditors();
}

void SaveAsInlinePanel::layOutTextEditors()
{
    if (nameEditor == nullptr)
        return;
    const auto all = getLocalBounds();
    const auto h = (float) getHeight();
    descriptionEditor->setVisible (showDescription);
    if (showDescription)
    {
        nameEditor->setBounds (part (all, 0.2f, 0.06f, 0.6f, 0.16f));
        nameEditor->applyFontToAllText (juce::Font (0.13f * h));
        // Exactly three lines in sight (about 150 of the 175 characters): the text is sized to fill the field's
        // inside in whole lines, so every scroll step is a line and none is ever cut at the rim.
        const auto field = part (all, 0.04f, 0.24f, 0.92f, 0.37f);
        descriptionEditor->setBounds (field);
        descriptionEditor->setIndents (4, 0);
        // A panel 100 pixels high has a field of 37 and so a font of 35 / 3, about 11.7. One font
        // for all the text is what lets keepCaretLineInView() count in equal lines.
        descriptionEditor->applyFontToAllText (juce::Font ((float) (field.getHeight() - 2) / 3.0f));
    }
    else
    {
        nameEditor->setBounds (part (all, 0.2f, 0.2f, 0.6f, 0.2f));
        nameEditor->applyFontToAllText (juce::Font (0.15f * h));
    }
}

void SaveAsInlinePanel::paint (juce::Graphics& g)
{
    WarningInlinePanel::paintFrame (g, getLocalBounds());
    g.setColour (juce::Colours::lightgrey);
    g.drawRect (getLocalBounds(), 1);
}
} // namespace t318::presets
