/*
 * Adapts the manager's rows to a juce::ListBox: painting, clicks, selection and drags read the
 * rows from the manager afresh instead of keeping a copy. A click is split by the star's square,
 * the same one the painting uses, into a favourite toggle or a selection followed by the click
 * callback. Selection changes flow back to the manager.
 */
#include "editor/browser/MListBoxModel.h"

#include "editor/browser/BrowserLook.h"
#include "presets/PresetLibrary.h"

namespace t318::presets
{
MListBoxModel::MListBoxModel (PresetManager& m) : manager (m) {}

// Leaves the list box alone, so the caller follows with updateContent(), as afterListChanged() and
// stepPreset() do.
void MListBoxModel::setFolder (const juce::File& folder) { manager.showFolder (folder); }

void MListBoxModel::setFavouritesView (bool on)
{
    // Switching off lists again the folder the manager still remembers.
    if (on)
        manager.showFavourites();
    else
        manager.showFolder (manager.getListFolder());
    if (listBox != nullptr)
        listBox->updateContent();
}

int MListBoxModel::indexOf (const juce::File& file) const
{
    const auto& rows = manager.getRows();
    // Compares path strings because File's == ignores case on platforms whose file names do.
    for (int i = 0; i < rows.size(); ++i)
        if (rows.getReference (i).getFullPathName() == file.getFullPathName())
            return i;
    return -1;
}

juce::Rectangle<int> MListBoxModel::starArea (int rowHeight)
{
    // A row of 24 gives inset 3 and box 18, so (3, 3, 18, 18). The minimum of 14 wins in low rows:
    // a row of 12 gets a box from 2 to 16, past its bottom edge.
    const auto inset = juce::jmax (2, rowHeight / 8);
    const auto box = juce::jmax (14, rowHeight - 2 * inset);
    return { inset, inset, box, box };
}

void MListBoxModel::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected)
{
    if (selected)
    {
        g.fillAll (juce::Colours::darkgrey);
        // A lit edge, as a cursor on a display.
        g.setColour (browserLook::amber);
        g.fillRect (0, 0, juce::jmax (2, height / 10), height);
    }
    // Hairlines between the rows, as on a printed scale.
    g.setColour (juce::Colours::white.withAlpha (0.06f));
    g.fillRect (0, height - 1, width, 1);

    const auto& rows = manager.getRows();
    // The manager's rows can have shrunk before the list box was updated; such a row gets its
    // ground and hairline but no text.
    if (row >= rows.size())
        return;

    const auto& file = rows.getReference (row);
    const auto star = starArea (height);
    const bool favourite = manager.getFavourites().contains (file);

    g.setColour (favourite ? juce::Colour (0xffffff00) : juce::Colours::white);
    g.setFont ((float) star.getHeight() * 0.9f);
    g.drawFittedText (favourite ? juce::String (juce::CharPointer_UTF8 ("\xe2\x98\x85"))
                                : juce::String (juce::CharPointer_UTF8 ("\xe2\x98\x86")),
                      star, juce::Justification::centred, 1);

    // At height 24 the text starts at 6 + 18 + 3 = 27, and a width of 200 leaves 169 for it. Under
    // 5 pixels of room the width becomes 0, never negative.
    const auto x = juce::jmax (6, height / 6) + star.getWidth() + star.getX();
    const auto textWidth = width - x < 5 ? 0 : width - x - 4;
    g.setColour (juce::Colours::white);
    g.setFont ((float) height * 0.8f);
    g.drawText (file.getFileNameWithoutExtension(), x, 0, textWidth, height, juce::Justification::centredLeft, true);
}

void MListBoxModel::listBoxItemClicked (int row, const juce::MouseEvent& e)
{
    if (listBox == nullptr || row < 0 || row >= getNumRows())
        return;

    // A copy, so it stays valid for the callbacks even if the toggle changes the rows.
    const auto file = getFile (row);
    // Brings the click into the row's own coordinates. With rows of 24, unscrolled, a click at
    // (10, 58) on row 2 becomes (10, 10), which is inside the star.
    const auto position = e.getEventRelativeTo (listBox).getPosition() - listBox->getRowPosition (row, true).getPosition();

    if (starArea (listBox->getRowHeight()).contains (position))
    {
        const bool saved = manager.getFavourites().toggle (file);
        listBox->updateContent();
        listBox->repaintRow (row);
        if (! saved && onFavouritesNotSaved)
            onFavouritesNotSaved();
        else if (saved && onFavouriteToggled)
            onFavouriteToggled (file);
        // Ends here so that a click on the star does not also run onRowClicked, which loads the
        // preset.
        return;
    }

    // The first flag keeps the list from scrolling under the pointer, the second leaves this row
    // as the only one selected.
    listBox->selectRow (row, true, true);
    if (onRowClicked)
        onRowClicked (file);
}

void MListBoxModel::listBoxItemDoubleClicked (int row, const juce::MouseEvent&)
{
    if (row >= 0 && row < getNumRows() && onRowDoubleClicked)
        onRowDoubleClicked (getFile (row));
}

// Deselecting all rows reports -1, which ends in clearSelection().
void MListBoxModel::selectedRowsChanged (int lastRowSelected)
{
    // The manager's selection is what the file operations act on.
    if (lastRowSelected >= 0 && lastRowSelected < getNumRows())
        manager.selectFile (getFile (lastRowSelected));
    else
        manager.clearSelection();
}

juce::var MListBoxModel::getDragSourceDescription (const juce::SparseSet<int>& selectedRows)
{
    juce::Array<juce::var> paths;
    for (int i = 0; i < selectedRows.size(); ++i)
    {
        const auto file = getFile (selectedRows[i]);
        // Files that have gone are skipped, but one existing file of another type cancels the
        // whole drag: an empty var starts none.
        if (! file.exists())
            continue;
        if (! file.hasFileExtension (presetExtension))
            return {};
        paths.add (file.getFullPathName());
    }
    if (paths.isEmpty())
        return {};

    // The var returned below takes shared ownership of this object, so nothing deletes it here.
    auto* description = new juce::DynamicObject();
    description->setProperty ("kind", "files");
    description->setProperty ("paths", paths);
    return juce::var (description);
}
} // namespace t318::presets
