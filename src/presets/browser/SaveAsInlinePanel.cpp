#include "presets/browser/SaveAsInlinePanel.h"

#include "presets/browser/WarningInlinePanel.h"

namespace t318::presets
{
SaveAsInlinePanel::SaveAsInlinePanel (const LAFs::ButtonLAF::StripProvider& strips, TreeEditorLAF& editorLook)
    : confirmLook (LAFs::ButtonLAF::textButtonType, 0, strips),
      cancelLook (LAFs::ButtonLAF::textButtonType, 0, strips)
{
    nameEditor.setMultiLine (false);
    nameEditor.setJustification (juce::Justification::centredLeft); // in the middle of its field, not at its top
    nameEditor.setTextToShowWhenEmpty ("Preset name", juce::Colours::grey);
    nameEditor.setLookAndFeel (&editorLook);
    nameEditor.addListener (this);

    descriptionEditor.setMultiLine (true, true);
    descriptionEditor.setReturnKeyStartsNewLine (false);
    descriptionEditor.setInputFilter (new juce::TextEditor::LengthAndCharacterRestriction (maxDescriptionLength, {}), true);
    descriptionEditor.setTextToShowWhenEmpty ("Description (optional, shows in the help bar)", juce::Colours::grey);
    descriptionEditor.setLookAndFeel (&editorLook);
    descriptionEditor.addListener (this);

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

    addAndMakeVisible (nameEditor);
    addAndMakeVisible (descriptionEditor);
    addAndMakeVisible (counter);
    addAndMakeVisible (confirmButton);
    addAndMakeVisible (cancelButton);
    updateCounter();
    setVisible (false);
    shadow.setOwner (this);
}

SaveAsInlinePanel::~SaveAsInlinePanel()
{
    nameEditor.setLookAndFeel (nullptr);
    descriptionEditor.setLookAndFeel (nullptr);
}

void SaveAsInlinePanel::open (const juce::String& name, const juce::String& description)
{
    nameEditor.setText (name, false);
    descriptionEditor.setText (description, false);
    nameEditor.selectAll();
    updateCounter();
    setVisible (true);
    nameEditor.grabKeyboardFocus();
}

void SaveAsInlinePanel::commit()
{
    if (onCommit)
        onCommit (nameEditor.getText());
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
    const auto n = descriptionEditor.getText().length();
    counter.setText (n > maxDescriptionLength ? "-" + juce::String (n - maxDescriptionLength) : juce::String (maxDescriptionLength - n),
                     juce::dontSendNotification);
}

void SaveAsInlinePanel::resized()
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    auto area = [w, h] (float x, float y, float rw, float rh) {
        return juce::Rectangle<float> (x * w, y * h, rw * w, rh * h).toNearestInt();
    };

    descriptionEditor.setVisible (showDescription);
    counter.setVisible (showDescription);
    if (showDescription)
    {
        nameEditor.setBounds (area (0.2f, 0.06f, 0.6f, 0.16f));
        nameEditor.applyFontToAllText (juce::Font (0.13f * h));
        descriptionEditor.setBounds (area (0.04f, 0.24f, 0.92f, 0.37f));
        descriptionEditor.applyFontToAllText (juce::Font (0.135f * h));
        counter.setBounds (area (0.66f, 0.62f, 0.3f, 0.1f));
        counter.setFont (juce::Font (0.1f * h));
        cancelButton.setBounds (area (0.3f, 0.74f, 0.2f, 0.22f));
        confirmButton.setBounds (area (0.5f, 0.74f, 0.2f, 0.22f));
    }
    else
    {
        nameEditor.setBounds (area (0.2f, 0.2f, 0.6f, 0.2f));
        nameEditor.applyFontToAllText (juce::Font (0.15f * h));
        cancelButton.setBounds (area (0.3f, 0.7f, 0.2f, 0.25f));
        confirmButton.setBounds (area (0.5f, 0.7f, 0.2f, 0.25f));
    }
}

void SaveAsInlinePanel::paint (juce::Graphics& g)
{
    WarningInlinePanel::paintFrame (g, getLocalBounds());
    g.setColour (juce::Colours::lightgrey);
    g.drawRect (getLocalBounds(), 1);
}
} // namespace t318::presets
