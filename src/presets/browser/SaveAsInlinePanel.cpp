/*
 * Runs a small form: a name field, an optional description field with a counter, and confirm and
 * cancel buttons. The two text editors are made by open() when they are missing, and hiding the
 * panel queues their release for later on the message thread. Return and the confirm button end in
 * commit(), Escape and the cancel button in cancel(). The outcome leaves through callbacks, so
 * nothing is saved here.
 */
#include "presets/browser/SaveAsInlinePanel.h"

#include "presets/browser/WarningInlinePanel.h"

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

// Drops a release still queued by hiding, so that handleAsyncUpdate() can't run on a panel that is
// going.
SaveAsInlinePanel::~SaveAsInlinePanel() { cancelPendingUpdate(); }

void SaveAsInlinePanel::createTextEditors()
{
    nameEditor = std::make_unique<juce::TextEditor>();
    nameEditor->setMultiLine (false);
    nameEditor->setJustification (juce::Justification::centredLeft); // in the middle of its field, not at its top
    nameEditor->setTextToShowWhenEmpty ("Preset name", juce::Colours::grey);
    nameEditor->setLookAndFeel (&editorLook);
    nameEditor->addListener (this);

    descriptionEditor = std::make_unique<juce::TextEditor>();
    descriptionEditor->setMultiLine (true, true);
    // Return reaches the listener and commits, as in the name field, although this field wraps
    // over several lines.
    descriptionEditor->setReturnKeyStartsNewLine (false);
    // The editor owns the filter (true) and deletes it. It limits what is typed or pasted; text
    // set by open() doesn't pass through it.
    descriptionEditor->setInputFilter (new juce::TextEditor::LengthAndCharacterRestriction (maxDescriptionLength, {}), true);
    descriptionEditor->setTextToShowWhenEmpty ("Description (optional, shows in the help bar)", juce::Colours::grey);
    descriptionEditor->setLookAndFeel (&editorLook);
    descriptionEditor->addListener (this);

    addAndMakeVisible (*nameEditor);
    addAndMakeVisible (*descriptionEditor);
    // New editors have missed any earlier resized(), so they get their bounds and fonts here.
    layOutTextEditors();
}

// Keeps both texts in lastName and lastDescription before the editors go. A panel that is visible
// again keeps its editors.
void SaveAsInlinePanel::handleAsyncUpdate()
{
    if (isVisible() || nameEditor == nullptr)
        return;
    lastName = nameEditor->getText();
    lastDescription = descriptionEditor->getText();
    nameEditor.reset();
    descriptionEditor.reset();
}

// Hiding can happen inside an editor's own callback, as when Escape runs cancel(). Deleting the
// editor there would destroy it while its code still runs, so the release waits for the message
// loop.
void SaveAsInlinePanel::visibilityChanged()
{
    if (! isVisible())
        triggerAsyncUpdate();
}

void SaveAsInlinePanel::open (const juce::String& name, const juce::String& description)
{
    // After a quick hide and reopen the old editors are still there and are reused with the new
    // text.
    cancelPendingUpdate();
    if (nameEditor == nullptr)
        createTextEditors();
    // With false no change message is sent, so the counter is updated by hand below.
    nameEditor->setText (name, false);
    descriptionEditor->setText (description, false);
    nameEditor->selectAll();
    updateCounter();
    // Must come before the focus call: a component that isn't showing can't take the keyboard
    // focus.
    setVisible (true);
    nameEditor->grabKeyboardFocus();
}

// Passes the name on as typed, even when empty.
void SaveAsInlinePanel::commit()
{
    if (onCommit)
        onCommit (getName());
}

void SaveAsInlinePanel::cancel()
{
    if (onCancel)
        onCancel();
    else
        setVisible (false);
}

void SaveAsInlinePanel::updateCounter()
{
    // 100 characters show 75; 180, which open() can set, show -5.
    const auto n = getDescription().length();
    counter.setText (n > maxDescriptionLength ? "-" + juce::String (n - maxDescriptionLength) : juce::String (maxDescriptionLength - n),
                     juce::dontSendNotification);
}

namespace
{
// Turns fractions of the size into pixels: at 400 by 200, (0.2, 0.06, 0.6, 0.16) gives x 80, y 12,
// width 240, height 32. The position of whole is not added, so it must start at 0, 0 as local
// bounds do.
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
        counter.setBounds (part (all, 0.66f, 0.62f, 0.3f, 0.1f));
        counter.setFont (juce::Font (0.1f * h));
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

// Fonts scale with the panel's height and are applied to the whole text, so that what is already
// typed follows a resize too.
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
        descriptionEditor->setBounds (part (all, 0.04f, 0.24f, 0.92f, 0.37f));
        descriptionEditor->applyFontToAllText (juce::Font (0.135f * h));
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
