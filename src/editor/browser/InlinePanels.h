#pragma once

#include "editor/browser/SaveAsInlinePanel.h"
#include "editor/browser/WarningInlinePanel.h"

namespace t318::presets
{
/** The browser's inline panels, each over the middle of the browser when shown: the three warnings
    (overwrite, delete and the rename notice) and the two name panels (save as, rename). */
struct InlinePanels
{
    InlinePanels (const LAFs::ButtonLAF::StripProvider& strips, TreeEditorLAF& editorLook)
        : overwrite (strips),
          remove (strips),
          renameNotice (strips),
          saveAs (strips, editorLook),
          rename (strips, editorLook)
    {
    }

    /** Adds them hidden to the browser, above what it already holds. */
    void addTo (juce::Component& browser)
    {
        for (auto* panel : all())
            browser.addChildComponent (*panel);
    }

    void hideAll()
    {
        for (auto* panel : all())
            panel->setVisible (false);
    }

    void setBounds (juce::Rectangle<int> area)
    {
        for (auto* panel : all())
            panel->setBounds (area);
    }

    WarningInlinePanel overwrite, remove, renameNotice;
    SaveAsInlinePanel saveAs, rename;

private:
    std::array<juce::Component*, 5> all() noexcept { return { &overwrite, &remove, &renameNotice, &saveAs, &rename }; }
};
} // namespace t318::presets
