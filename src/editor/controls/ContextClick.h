#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <utility>

namespace t318
{
/** A control's right-click. Once a menu is set, a press that asks for a menu (the right button, or Ctrl with
    the left on a Mac) opens it instead of reaching the control, and the drag and release that follow belong
    to the menu as well: a right-drag never moves a knob, a right-click never flips a switch. */
struct ContextClick
{
    std::function<void (const juce::MouseEvent&)> onContextMenu;

    /** True when the press is the menu's: the control leaves it, and the rest of the gesture, alone. */
    bool takePress (const juce::MouseEvent& e)
    {
        menuGesture = onContextMenu != nullptr && e.mods.isPopupMenu();
        if (menuGesture)
            onContextMenu (e);
        return menuGesture;
    }

    bool isMenuGesture() const noexcept { return menuGesture; }
    bool takeRelease() noexcept { return std::exchange (menuGesture, false); }

private:
    bool menuGesture = false;
};
} // namespace t318
