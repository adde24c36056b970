/*
 * Gives the bar's three buttons and the six of the browser's own row a look, a text and a
 * listener, then makes them children of the browser. The bar's three start visible and the row
 * hidden. Each call appends nine more looks, so this is meant to run once per browser.
 */
#include "editor/browser/BrowserButtons.h"

namespace t318::presets
{
void BrowserButtons::addTo (juce::Component& browser, juce::Button::Listener& listener, PresetBar& bar,
                            const LAFs::ButtonLAF::StripProvider& strips)
{
    auto add = [&] (juce::ToggleButton& b, const juce::String& text, int type, int mode, bool visible) {
        // A component doesn't own its look, so looks keeps each one alive. Being on the heap, a
        // look stays at its address when the vector grows.
        looks.push_back (std::make_unique<LAFs::ButtonLAF> (type, mode, strips));
        b.setLookAndFeel (looks.back().get());
        b.setButtonText (text);
        b.addListener (&listener);
        if (visible)
            browser.addAndMakeVisible (b);
        else
            browser.addChildComponent (b);
    };
    add (bar.previousButton, {}, 21, LAFs::ButtonLAF::momentary, true);
    add (bar.presetNameButton, {}, LAFs::ButtonLAF::textButtonType, LAFs::ButtonLAF::latching, true);
    add (bar.nextButton, {}, 22, LAFs::ButtonLAF::momentary, true);
    add (newFolderButton, "New Fldr", LAFs::ButtonLAF::textButtonType, LAFs::ButtonLAF::latching, false);
    add (saveButton, "Save", LAFs::ButtonLAF::textButtonType, LAFs::ButtonLAF::latching, false);
    add (saveAsButton, "Save as", LAFs::ButtonLAF::textButtonType, LAFs::ButtonLAF::latching, false);
    add (renameButton, "Rename", LAFs::ButtonLAF::textButtonType, LAFs::ButtonLAF::latching, false);
    add (deleteButton, "Delete", LAFs::ButtonLAF::textButtonType, LAFs::ButtonLAF::latching, false);
    add (closeButton, "Close", LAFs::ButtonLAF::textButtonType, LAFs::ButtonLAF::latching, false);
}
} // namespace t318::presets
