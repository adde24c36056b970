#include "editor/browser/PresetBar.h"

#include "presets/PresetManager.h"
#include "processor/PluginProcessor.h"

namespace t318::presets
{
void PresetBar::refresh()
{
    const auto name = manager.getCurrentPresetLeafName();
    if (name.isNotEmpty() && name != presetNameButton.getButtonText())
    {
        presetNameButton.setButtonText (name);
        presetNameButton.repaint();
    }
}

void PresetBar::setBounds (float sx, float sy)
{
    auto bar = [sx, sy] (float x, float width) { return juce::Rectangle<float> (x * sx, 0.0f, width * sx, 19.0f * sy).toNearestInt(); };
    previousButton.setBounds (bar (70.0f, 15.0f));
    presetNameButton.setBounds (bar (86.0f, 210.0f));
    nextButton.setBounds (bar (296.5f, 15.0f));
}

void PresetBar::paintDot (juce::Graphics& g) const
{
    if (! processor.isRedDotShown())
        return;
    const auto d = (float) getHeight() / 2.5f;
    g.setColour (juce::Colour (0xffff0000));
    g.fillEllipse ((float) presetNameButton.getX(), (float) presetNameButton.getY(), d, d);
}

std::optional<juce::Rectangle<int>> PresetBar::takeDotChange (juce::Rectangle<int> browserBounds)
{
    // The dot changes only with the processor's flag or the name display's place: an unchanged dot
    // costs no repaint. A change repaints the name display with it, so that the plate looks the same
    // pixel for pixel as after any other repaint of it (JUCE's gradients differ by a level or so at the
    // edges of a smaller repaint).
    const RedDot now { processor.isRedDotShown(), dotArea (browserBounds) };
    if (dotPainted == now)
        return std::nullopt;
    auto changed = now.area.getUnion (presetNameButton.getBounds());
    if (dotPainted.has_value())
        changed = changed.getUnion (dotPainted->area);
    dotPainted = now;
    return changed;
}

juce::Rectangle<int> PresetBar::dotArea (juce::Rectangle<int> browserBounds) const
{
    // The whole of the ellipse paintDot draws, its soft edge included: a pixel left out would keep a trace
    // of a dot that has gone.
    const auto d = (float) getHeight() / 2.5f;
    return juce::Rectangle<float> ((float) presetNameButton.getX(), (float) presetNameButton.getY(), d, d)
        .getSmallestIntegerContainer()
        .getIntersection (browserBounds);
}
} // namespace t318::presets
