#pragma once

#include "editor/browser/MTreeViewItem.h"
#include "presets/OperationResult.h"
#include "presets/PresetManager.h"

#include <functional>

namespace t318::presets
{
/** What the tree's folders accept and do with a drop: presets and folders dragged inside the browser
    (moved, or copied with Shift) and files dragged in from the desktop (imported). The preset operations
    hold every file rule; afterDrop shows the result. */
class FolderDrops : public FolderDropTarget
{
public:
    using AfterDrop = std::function<void (const OperationResult& result, const juce::File& folder)>;

    FolderDrops (PresetManager& presetManager, AfterDrop whenDropped) : manager (presetManager), afterDrop (std::move (whenDropped)) {}

    bool canDropOnFolder (const juce::var& description, const juce::File& folder, bool copy) override;
    void dropOnFolder (const juce::var& description, const juce::File& folder, bool copy) override;
    bool canImportInto (const juce::StringArray& files, const juce::File& folder) override;
    void importInto (const juce::StringArray& files, const juce::File& folder) override;

private:
    PresetManager& manager;
    AfterDrop afterDrop;
};
} // namespace t318::presets
