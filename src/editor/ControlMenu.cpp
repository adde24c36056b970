/*
 * Shows a context menu for a control, with any entries the host offers first, then a reset to the
 * default and an item for typing a value. show() returns while the menu is open; the chosen item
 * later calls setToDefault() or openEntry(), and typed text comes back through takeTypedValue(). A
 * target's parameter takes precedence over its slider and is changed inside a gesture, so the host
 * sees one complete edit.
 */
#include "editor/ControlMenu.h"

namespace t318
{
namespace
{
float fontHeightFor (const juce::Component& panel) { return 0.024f * (float) panel.getHeight(); }

/** A typed text is taken only when it names a value: it holds a figure, or it is one of the control's own
    texts ("Limit", "FB", "on"); anything else would land on a value nobody asked for. */
bool namesAValue (juce::RangedAudioParameter& p, const juce::String& text)
{
    const auto typed = text.trim();
    if (typed.containsAnyOf ("0123456789"))
        return true;
    // Without a figure, the text is converted to a value and back and must come out the same apart
    // from case, because the conversion alone also returns a value for nonsense.
    return typed.isNotEmpty() && p.getText (p.getValueForText (typed), 1024).trim().equalsIgnoreCase (typed);
}
} // namespace

ControlMenu::ControlMenu (juce::Component& panelToUse, juce::UndoManager& undoManager) : panel (panelToUse), undo (undoManager) {}

// The box's callbacks refer to this object, so it goes first, while the other members still exist.
ControlMenu::~ControlMenu() { entry.reset(); }

void ControlMenu::show (juce::Component& control, const Target& target, juce::Point<int> screenPosition)
{
    juce::PopupMenu menu;
    if (target.parameter != nullptr)
        if (auto* editor = panel.findParentComponentOfClass<juce::AudioProcessorEditor>())
            if (auto* host = editor->getHostContext())
                if (auto hostMenu = host->getContextMenuForParameter (target.parameter))
                    menu = hostMenu->getEquivalentPopupMenu();
    if (menu.getNumItems() > 0)
        menu.addSeparator();

    // The panel may be deleted while the menu is open; the pointer then turns null and the choice
    // is ignored. This object must live as long as the panel.
    juce::Component::SafePointer<juce::Component> safePanel (&panel);
    const auto defaultText = target.parameter != nullptr ? target.parameter->getText (target.parameter->getDefaultValue(), 1024)
                             : target.slider != nullptr  ? target.slider->getTextFromValue (target.slider->getDoubleClickReturnValue())
                                                         : juce::String();
    menu.addItem (juce::String (defaultItem) + (defaultText.trim().isNotEmpty() ? " (" + defaultText.trim() + ")" : juce::String()),
                  [this, safePanel, target] {
                      if (safePanel != nullptr)
                          setToDefault (target);
                  });
    menu.addItem (typeItem, [this, safePanel, target] {
        if (safePanel != nullptr)
            openEntry (target);
    });

    // The look is a member because the menu still uses it after this function returns.
    look.setItemFontHeight (0.025f * (float) panel.getHeight());
    menu.setLookAndFeel (&look);
    menu.showMenuAsync (
        juce::PopupMenu::Options().withTargetComponent (&control).withTargetScreenArea ({ screenPosition.x, screenPosition.y, 1, 1 }));
}

void ControlMenu::setToDefault (const Target& target)
{
    // Makes the reset an undo step of its own, apart from earlier changes.
    undo.beginNewTransaction();
    if (auto* p = target.parameter)
    {
        p->beginChangeGesture();
        p->setValueNotifyingHost (p->getDefaultValue());
        p->endChangeGesture();
    }
    else if (auto* s = target.slider)
    {
        s->setValue (s->getDoubleClickReturnValue(), juce::sendNotificationSync);
    }
}

void ControlMenu::openEntry (const Target& target)
{
    if (entry == nullptr)
    {
        entry = std::make_unique<ValueEntry>();
        panel.addChildComponent (*entry);
        // The visibility check keeps a box that has already been opened again.
        entry->onClosed = [this] {
            if (entry != nullptr && ! entry->isVisible())
                entry.reset();
        };
    }
    const auto current = target.parameter != nullptr ? target.parameter->getCurrentValueAsText()
                         : target.slider != nullptr  ? target.slider->getTextFromValue (target.slider->getValue())
                                                     : juce::String();
    entry->open (current.trim(), target.entryArea, fontHeightFor (panel),
                 [this, target] (const juce::String& text) { return takeTypedValue (target, text); });
}

bool ControlMenu::takeTypedValue (const Target& target, const juce::String& text)
{
    if (auto* p = target.parameter)
    {
        // Tested before the transaction and gesture begin, so a refused text leaves no trace.
        if (! namesAValue (*p, text))
            return false;
        undo.beginNewTransaction();
        p->beginChangeGesture();
        p->setValueNotifyingHost (p->getValueForText (text.trim()));
        p->endChangeGesture();
        return true;
    }
    if (auto* s = target.slider)
    {
        // A slider has no check against its own texts, so a figure is required.
        if (! text.containsAnyOf ("0123456789"))
            return false;
        s->setValue (s->getValueFromText (text), juce::sendNotificationSync);
        return true;
    }
    return false;
}
} // namespace t318
