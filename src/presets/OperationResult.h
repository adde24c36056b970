#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace t318::presets
{
/** What a preset operation leaves for the user to see, and what the browser must show next. */
struct OperationResult
{
    enum class Kind
    {
        none,       /**< nothing to show */
        messageBox, /**< warning message box with title and text */
        confirm,    /**< inline panel with ✔ and ✘; ✔ runs onConfirm */
        notice,     /**< inline panel with ✔ only */
        askName     /**< open the name panel with text as the name and description as the description */
    };

    Kind kind = Kind::none;
    juce::String title;
    juce::String text;
    juce::String description;
    std::function<OperationResult()> onConfirm;

    bool closeBrowser = false;   /**< a save succeeded */
    bool refreshBrowser = false; /**< what the browser showed changed on disk meanwhile: list and tree read again */
    juce::File folderToSelect;   /**< when set, the tree is rebuilt with this folder selected */
    bool startRename = false;    /**< open the rename panel for folderToSelect with its name selected */

    static OperationResult messageBox (const juce::String& title, const juce::String& text)
    {
        OperationResult r;
        r.kind = Kind::messageBox;
        r.title = title;
        r.text = text;
        return r;
    }

    static OperationResult confirm (const juce::String& text, std::function<OperationResult()> action)
    {
        OperationResult r;
        r.kind = Kind::confirm;
        r.text = text;
        r.onConfirm = std::move (action);
        return r;
    }

    static OperationResult notice (const juce::String& text)
    {
        OperationResult r;
        r.kind = Kind::notice;
        r.text = text;
        return r;
    }

    /** A change of the favourites that could not be stored (the stars stay as the store has them). */
    static OperationResult favouritesNotSaved() { return messageBox ("Favorites", "Couldn't save the favorites."); }

    /** Nothing done, because the selection no longer exists: the browser reads the disk again. */
    static OperationResult refresh()
    {
        OperationResult r;
        r.refreshBrowser = true;
        return r;
    }

    static OperationResult askName (const juce::String& name, const juce::String& description)
    {
        OperationResult r;
        r.kind = Kind::askName;
        r.text = name;
        r.description = description;
        return r;
    }
};
} // namespace t318::presets
