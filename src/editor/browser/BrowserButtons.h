#pragma once

#include "editor/browser/PresetBar.h"
#include "editor/looks/ButtonLAF.h"

#include <array>
#include <memory>
#include <vector>

namespace t318::presets
{
/** The browser's six buttons in a row under tree and list, and the looks of all its buttons, the bar's
    three among them: each a child of the browser, which hears its clicks. */
class BrowserButtons
{
public:
    /** Adds the bar's buttons shown and the six hidden until the browser opens. */
    void addTo (juce::Component& browser, juce::Button::Listener& listener, PresetBar& bar, const LAFs::ButtonLAF::StripProvider& strips);

    std::array<juce::ToggleButton*, 6> row() noexcept
    {
        return { &newFolderButton, &saveButton, &saveAsButton, &renameButton, &deleteButton, &closeButton };
    }

    juce::ToggleButton newFolderButton, saveButton, saveAsButton, renameButton, deleteButton, closeButton;

private:
    std::vector<std::unique_ptr<LAFs::ButtonLAF>> looks;
};
} // namespace t318::presets
