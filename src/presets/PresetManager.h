#pragma once

#include "presets/Favourites.h"
#include "presets/OperationResult.h"

#include <juce_events/juce_events.h>

#include <optional>
#include <utility>

namespace t318
{
class PluginProcessor;
}

namespace t318::presets
{
/** The browser's file state and the operations that connect preset files with the plug-in state:
    the list's folder, rows and selection, the favourites, the current preset and the modified marker.
    Free of GUI code: the browser panel owns one and shows what the operations return. */
class PresetManager : private juce::Timer
{
public:
    explicit PresetManager (PluginProcessor& processor);
    ~PresetManager() override;

    PluginProcessor& getProcessor() noexcept { return processor; }
    const juce::File& getPresetsFolder() const noexcept { return presetsFolder; }
    juce::File getFavouritesPath() const { return presetsFolder.getChildFile ("FAV"); }
    Favourites& getFavourites() noexcept { return favourites; }

    //==============================================================================
    // The list: a folder's presets or the favourites, with at most one selected row.

    /** Leaves the favourites view and lists the folder. The favourites are read afresh with every listing,
        so the stars other instances set show. */
    void showFolder (const juce::File& folder);
    /** Lists the favourites that exist; the folder listed last is remembered. */
    void showFavourites();
    /** Lists the same folder or the favourites again, keeping the selection when its row remains. */
    void refreshList();
    /** The folder the list shows, or its nearest parent in the library that still exists (the root at least). */
    juce::File nearestExistingListFolder() const;

    bool isFavouritesView() const noexcept { return favouritesView; }
    const juce::File& getListFolder() const noexcept { return listFolder; }
    const juce::Array<juce::File>& getRows() const noexcept { return rows; }

    /** Selects the row whose path equals the file's exactly; no such row selects nothing. */
    void selectFile (const juce::File& file);
    void clearSelection() { selectedRow = -1; }
    int getSelectedRow() const noexcept { return selectedRow; }
    /** The selected row's file when it is an existing file, otherwise a default File. */
    juce::File getSelectedPreset() const;
    /** The selected row's file as the list read it, whether or not it is still there; a default File when
        no row is selected. The operations check it on disk themselves. */
    juce::File getSelectedRowFile() const;

    //==============================================================================
    // Core operations.

    /** Loads a preset into the processor; false (and nothing changes) for a missing, foreign or oversized file. */
    bool loadPresetFile (const juce::File& file);

    /** Writes the current state into the file, replacing it (the overwrite). A description, when given,
        goes into the file and, once the file is written, into the state. */
    OperationResult writePresetFile (const juce::File& file, const std::optional<juce::String>& description = std::nullopt);

    /** Writes the current state as a new preset; false when the file could not be written. */
    bool writeNewPresetFile (const juce::File& file, const std::optional<juce::String>& description = std::nullopt);

    /** Records the file as the current preset; raiseLoadedFlag tells the editor to store its size afterwards. */
    void setCurrentPresetFile (const juce::File& file, bool raiseLoadedFlag);

    /** Clears the red modified dot; parameter changes count again one second later. */
    void clearModifiedMarker();

    /** Points the current preset at its new place after a rename or move, leaving the marker alone. */
    void followMove (const juce::File& oldLocation, const juce::File& newLocation);

    /** The current preset as the state names it (may not exist). */
    juce::File getCurrentPresetFile() const;
    juce::String getCurrentPresetLeafName() const;
    juce::String getCurrentDescription() const;
    const juce::String& getCurrentPresetPath() const noexcept { return currentPresetPath; }

    /** Reads and clears the flag that setCurrentPresetFile raises. */
    bool takePresetLoadedFlag() noexcept { return std::exchange (presetLoadedFlag, 0) != 0; }
    int getPresetLoadedFlag() const noexcept { return presetLoadedFlag; }

    /** True while the one-second wait before the change watch restarts is running. */
    bool isMarkerHoldRunning() const { return isTimerRunning(); }

    //==============================================================================
    // Actions waiting for the user.

    void setPendingOverwrite (std::function<OperationResult()> action) { pendingOverwrite = std::move (action); }
    bool hasPendingOverwrite() const noexcept { return pendingOverwrite != nullptr; }
    /** Takes out the pending overwrite and runs it; none when nothing waits. */
    OperationResult runPendingOverwrite();
    void cancelPendingOverwrite() { pendingOverwrite = nullptr; }

    /** While set, the next Save-as commit becomes a folder save. */
    void setFolderSavePending (bool pending) noexcept { folderSavePending = pending; }
    bool takeFolderSavePending() noexcept { return std::exchange (folderSavePending, false); }

private:
    void timerCallback() override;
    bool writeStateInto (const juce::File& file, const std::optional<juce::String>& description);

    PluginProcessor& processor;
    juce::File presetsFolder;
    Favourites favourites;

    juce::File listFolder;
    bool favouritesView = false;
    juce::Array<juce::File> rows;
    int selectedRow = -1;

    int presetLoadedFlag = 0;
    juce::String currentPresetPath;
    std::function<OperationResult()> pendingOverwrite;
    bool folderSavePending = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetManager)
};
} // namespace t318::presets
