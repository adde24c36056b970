#include "editor/looks/AlertLookAndFeel.h"

#include "editor/PanelLayout.h"
#include "editor/looks/Palette.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace t318
{
namespace
{
const juce::Colour plate = palette::plate, rim = palette::rim, text = palette::legend, warning = palette::amber;

/** A message box drawn at a scale of its own: its peer scales what the box paints and the events it
        receives, as for a display's scale, so layout, text, mark and buttons grow together. */
class ScaledAlertWindow final : public juce::AlertWindow
{
public:
    ScaledAlertWindow (const juce::String& title, const juce::String& message, juce::MessageBoxIconType iconType, juce::Component* owner,
                       float scaleToUse)
        : AlertWindow (title, message, iconType, owner),
          scale (scaleToUse)
    {
    }

    float getDesktopScaleFactor() const override { return scale * AlertWindow::getDesktopScaleFactor(); }

private:
    const float scale;
};
} // namespace

AlertLookAndFeel::AlertLookAndFeel()
{
    setColour (juce::AlertWindow::backgroundColourId, plate);
    setColour (juce::AlertWindow::outlineColourId, rim);
    setColour (juce::AlertWindow::textColourId, text);
}

float AlertLookAndFeel::scaleFor (const juce::Component* associatedComponent)
{
    for (auto* c = associatedComponent; c != nullptr; c = c->getParentComponent())
        if (auto* editor = dynamic_cast<const juce::AudioProcessorEditor*> (c); editor != nullptr && editor->getWidth() > 0)
            return (float) editor->getWidth() / layout::canvasWidth;
    return 1.0f;
}

juce::AlertWindow* AlertLookAndFeel::createAlertWindow (const juce::String& title, const juce::String& message, const juce::String& button1,
                                                        const juce::String& button2, const juce::String& button3,
                                                        juce::MessageBoxIconType iconType, int numButtons,
                                                        juce::Component* associatedComponent)
{
    auto* window = new ScaledAlertWindow (title, message, iconType, associatedComponent, scaleFor (associatedComponent));
    // Before the buttons, which take their height and width from it. A look deleted while its box is
    // still up leaves the box on the default look (a weak reference).
    window->setLookAndFeel (this);

    // The buttons and keys of LookAndFeel_V2::createAlertWindow.
    using juce::KeyPress;
    if (numButtons == 1)
    {
        window->addButton (button1, 0, KeyPress (KeyPress::escapeKey), KeyPress (KeyPress::returnKey));
        return window;
    }
    const KeyPress shortcut1 ((int) juce::CharacterFunctions::toLowerCase (button1[0]), 0, 0);
    KeyPress shortcut2 ((int) juce::CharacterFunctions::toLowerCase (button2[0]), 0, 0);
    if (shortcut1 == shortcut2)
        shortcut2 = KeyPress();
    if (numButtons == 2)
    {
        window->addButton (button1, 1, KeyPress (KeyPress::returnKey), shortcut1);
        window->addButton (button2, 0, KeyPress (KeyPress::escapeKey), shortcut2);
    }
    else if (numButtons == 3)
    {
        window->addButton (button1, 1, shortcut1);
        window->addButton (button2, 2, shortcut2);
        window->addButton (button3, 0, KeyPress (KeyPress::escapeKey));
    }
    return window;
}

juce::Font AlertLookAndFeel::getAlertWindowTitleFont() { return { 17.0f, juce::Font::bold }; }
juce::Font AlertLookAndFeel::getAlertWindowMessageFont() { return { 15.0f }; }

void AlertLookAndFeel::drawAlertBox (juce::Graphics& g, juce::AlertWindow& alert, const juce::Rectangle<int>& textArea,
                                     juce::TextLayout& textLayout)
{
    const auto bounds = alert.getLocalBounds().toFloat();
    // Looked up through the window, so a colour set on one box overrides the look's. The warning
    // mark uses the constants directly and does not follow such a change.
    g.setColour (alert.findColour (juce::AlertWindow::backgroundColourId));
    g.fillRoundedRectangle (bounds, 3.0f);
    g.setColour (alert.findColour (juce::AlertWindow::outlineColourId));
    // Half a pixel inwards, the one pixel line lies wholly inside the window instead of being cut
    // in half at its edge.
    g.drawRoundedRectangle (bounds.reduced (0.5f), 3.0f, 1.0f);

    // The window keeps room for an icon left of the text when it has one; the mark sits in that room.
    const bool warningMark = alert.getAlertType() == juce::MessageBoxIconType::WarningIcon;
    const bool anyIcon = alert.getAlertType() != juce::MessageBoxIconType::NoIcon;
    // The mark spans x = 20 to 42, so text at 56 clears it by 14 pixels. Other icon types get the
    // same indent, though no mark is drawn for them.
    const auto textLeft = anyIcon ? 56.0f : (float) textArea.getX() + 8.0f;
    if (warningMark)
    {
        const auto size = (float) markSize;
        const juce::Rectangle<float> mark (20.0f, 30.0f, size, size);
        juce::Path triangle;
        triangle.addTriangle (mark.getCentreX(), mark.getY(), mark.getRight(), mark.getBottom(), mark.getX(), mark.getBottom());
        g.setColour (warning);
        g.fillPath (triangle.createPathWithRoundedCorners (2.0f));
        // The exclamation mark takes the plate's colour, so it looks cut out of the triangle.
        // Trimming the top quarter moves it down to where the triangle is wide enough.
        g.setColour (plate);
        g.setFont (juce::Font (size * 0.7f, juce::Font::bold));
        g.drawText ("!", mark.withTrimmedTop (size * 0.25f), juce::Justification::centred, false);
    }

    g.setColour (alert.findColour (juce::AlertWindow::textColourId));
    // Leaves 12 pixels free on the right and 40 at the bottom, 30 of them the button height: a box
    // 200 high has text from y = 30 to 160.
    textLayout.draw (g, juce::Rectangle<float> (textLeft, 30.0f, bounds.getWidth() - textLeft - 12.0f,
                                                bounds.getHeight() - (float) getAlertWindowButtonHeight() - 40.0f));
}
} // namespace t318
