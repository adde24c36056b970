#pragma once

#include "presets/PresetManager.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace t318::presets
{
/** The preset list's rows: a view of the manager's rows (a folder's presets or the favourites) with a star
    per row. The rows, the folder and the favourites themselves live in the manager. */
class MListBoxModel : public juce::ListBoxModel
{
public:
    explicit MListBoxModel (PresetManager& manager);

    std::function<void (const juce::File&)> onRowClicked, onRowDoubleClicked, onFavouriteToggled;
    /** A star's change could not be stored: the star stays as the store has it. */
    std::function<void()> onFavouritesNotSaved;
    juce::ListBox* listBox = nullptr;

    /** Leaves the favourites view and lists the folder's presets. */
    void setFolder (const juce::File& folder);
    void setFavouritesView (bool on);
    bool isFavouritesView() const noexcept { return manager.isFavouritesView(); }
    const juce::File& getFolder() const noexcept { return manager.getListFolder(); }

    juce::File getFile (int row) const { return manager.getRows()[row]; }
    /** The first row whose path equals the file's exactly, or -1. */
    int indexOf (const juce::File& file) const;

    /** The star's square in a row of that height: (inset, inset, box, box). */
    static juce::Rectangle<int> starArea (int rowHeight);

    int getNumRows() override { return manager.getRows().size(); }
    void paintListBoxItem (int row, juce::Graphics&, int width, int height, bool selected) override;
    void listBoxItemClicked (int row, const juce::MouseEvent&) override;
    void listBoxItemDoubleClicked (int row, const juce::MouseEvent&) override;
    void selectedRowsChanged (int lastRowSelected) override;
    juce::var getDragSourceDescription (const juce::SparseSet<int>& rows) override;

private:
    PresetManager& manager;
};
} // namespace t318::presets
