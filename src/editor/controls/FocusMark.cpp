/*
 * Outlines the focused control with a glowing line. follow() and setKeyboardInUse() each store
 * their part of the state and end in update(), which sizes and shows the component; paint() then
 * strokes the stored area. That area is in the parent's pixels, so after the panel is resized
 * follow() has to be called again with the new one.
 */
#include "editor/controls/FocusMark.h"

#include "editor/PanelLayout.h"
#include "editor/looks/Palette.h"

namespace t318
{
FocusMark::FocusMark()
{
    setInterceptsMouseClicks (false, false);
    setVisible (false);
}

void FocusMark::follow (juce::Rectangle<float> drawnArea, bool isRound)
{
    marked = drawnArea;
    round = isRound;
    update();
}

void FocusMark::setKeyboardInUse (bool inUse)
{
    if (keyboardInUse == inUse)
        return;
    keyboardInUse = inUse;
    update();
}

float FocusMark::panelScale() const
{
    return getParentComponent() != nullptr ? (float) getParentComponent()->getWidth() / layout::canvasWidth : 1.0f;
}

void FocusMark::update()
{
    const bool show = keyboardInUse && ! marked.isEmpty();
    if (show)
    {
        const auto scale = panelScale();
        // Room for the glow: at scale 1 each side grows by 5.5 pixels, while the widest stroke
        // (4.3) reaches 2.15 beyond the centre line.
        setBounds (marked.expanded ((ringWidth + glowMargin) * scale).getSmallestIntegerContainer());
        repaint();
    }
    setVisible (show);
}

void FocusMark::paint (juce::Graphics& g)
{
    const auto scale = panelScale();
    const auto ring = marked.translated ((float) -getX(), (float) -getY());
    juce::Path outline;
    if (round)
        outline.addEllipse (ring);
    else
        outline.addRoundedRectangle (ring, 3.0f * scale);

    // A soft glow under a fine lit line, in the amber of the panel's lamps.
    for (int i = 2; i >= 1; --i)
    {
        g.setColour (palette::amber.withAlpha (0.14f));
        g.strokePath (outline, juce::PathStrokeType ((ringWidth + 1.4f * (float) i) * scale));
    }
    g.setColour (palette::amber.brighter (0.25f));
    g.strokePath (outline, juce::PathStrokeType (ringWidth * scale));
}
} // namespace t318
