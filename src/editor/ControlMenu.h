#pragma once

#include "editor/controls/ValueEntry.h"
#include "editor/looks/PopupMenuLookAndFeel.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace t318
{
/** What a right-click on one of the panel's controls opens: the host's own entries for its parameter
    where the host offers them (a VST3 host through IComponentHandler3), then the product's: its default
    value and a field to type a value. In the product's popup look, at the pointer. */
class ControlMenu
{
public:
    /** What the menu acts on: a parameter, or a knob of the editor's own (the meter speed). */
    struct Target
    {
        juce::RangedAudioParameter* parameter = nullptr;
        juce::Slider* slider = nullptr;
        juce::Rectangle<int> entryArea; /**< where the typing field opens, in the panel's pixels */
    };

    ControlMenu (juce::Component& panel, juce::UndoManager& undo);
    ~ControlMenu();

    void show (juce::Component& control, const Target& target, juce::Point<int> screenPosition);

    /** The typing field while it is open, or null. */
    ValueEntry* getValueEntry() noexcept { return entry.get(); }
    PopupMenuLookAndFeel& getLook() noexcept { return look; }

    static constexpr const char* defaultItem = "Default value";
    static constexpr const char* typeItem = "Type a value...";

private:
    void setToDefault (const Target&);
    void openEntry (const Target&);
    bool takeTypedValue (const Target&, const juce::String& text);

    juce::Component& panel;
    juce::UndoManager& undo;
    PopupMenuLookAndFeel look;
    std::unique_ptr<ValueEntry> entry; // made when it opens: a text field listens to the whole desktop while it lives
};
} // namespace t318
