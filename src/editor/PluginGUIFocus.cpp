#include "editor/PluginGUI.h"

// The panel's keyboard focus: the reading order over the controls and the ring that marks the focused one.
namespace t318
{
namespace
{
namespace b = layout::bounds;
using Box = layout::Box;
} // namespace

void PluginGUI::noteKeyboardUse()
{
    focusMark.setKeyboardInUse (true);
    followFocus();
}

void PluginGUI::noteMouseUse() { focusMark.setKeyboardInUse (false); }

void PluginGUI::globalFocusChanged (juce::Component*) { followFocus(); }

std::pair<juce::Rectangle<float>, bool> PluginGUI::focusRingFor (const juce::Component& control) const
{
    // Where a lit ring reads as part of the control and covers none of the print round it: close round a knob's
    // body inside its ticks or dots, round a lever's nut, round a button's bezel or cap.
    namespace kn = layout::knob;
    namespace sk = layout::smallKnob;
    const auto circle = [] (float x, float y, float radius) {
        return juce::Rectangle<float> (2 * radius, 2 * radius).withCentre ({ x, y });
    };
    const auto skirt = 0.5f * kn::skirtRadius / layout::artScale + 0.5f;
    for (const auto& p : knobPlaces())
    {
        if (&control != &(this->*p.knob).slider)
            continue;
        if (p.art != nullptr)
            return { circle (p.art->centreX / layout::artScale, p.art->centreY / layout::artScale, 2.0f * skirt), true };
        if (p.image != nullptr)
            return { circle (p.bounds.x + 0.5f * p.bounds.w, p.bounds.y + p.image->centreY(), p.image->bodyRadius() + 0.3f), true };
    }
    if (&control == &sidechainHighPass.slider)
        return { circle (b::sidechainHighPass.x + sk::sidechainCentreX / layout::artScale,
                         b::sidechainHighPass.y + sk::sidechainCentreY / layout::artScale, sk::sidechainDrawnRadius),
                 true };
    if (&control == &inOut.button)
        return { circle (b::inOut.x + 0.5f * b::inOut.w, b::inOut.y + 0.5f * b::inOut.h, 23.0f), true };
    if (&control == &normHeft.button)
        return { circle (b::normHeft.x + 24.75f, b::normHeft.y + 12.5f, 8.5f), true };
    if (&control == &stockDrive.button)
        return { circle (b::stockDrive.x + 42.75f, b::stockDrive.y + 30.0f, 12.5f), true };
    if (&control == &sidechainMode.button)
        return { circle (b::sidechainMode.x + 23.5f, b::sidechainMode.y + 19.75f, 6.0f), true };
    // The header's caps: their bezel.
    const auto bounds = control.getBounds().toFloat();
    const float sx = (float) getWidth() / layout::canvasWidth, sy = (float) getHeight() / layout::canvasHeight;
    return {
        juce::Rectangle<float> (bounds.getX() / sx, bounds.getY() / sy, bounds.getWidth() / sx, bounds.getHeight() / sy).reduced (1.0f),
        false
    };
}

void PluginGUI::followFocus()
{
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    if (focused == nullptr || focused->getParentComponent() != this || ! focused->isVisible()
        || (dynamic_cast<MSlider*> (focused) == nullptr && dynamic_cast<MToggleButton*> (focused) == nullptr))
    {
        focusMark.follow ({}, false);
        return;
    }
    const auto [ring, round] = focusRingFor (*focused);
    const float sx = (float) getWidth() / layout::canvasWidth, sy = (float) getHeight() / layout::canvasHeight;
    focusMark.follow ({ ring.getX() * sx, ring.getY() * sy, ring.getWidth() * sx, ring.getHeight() * sy }, round);
}

void PluginGUI::setupFocusOrder()
{
    // Reading order over the panel: top row, large knobs, then the small controls left to right.
    // clang-format off
    juce::Component* order[] { &bypass.button, &polarity.button, &sidechainKey.button, &oversampling.slider, &hiss.slider,
                               &abSlot.button, &abCopy.button, &air.button, &match.button, &gainMatchMode.button,
                               &release.slider, &vuSpeed.slider, &output.slider, &normHeft.button, &programWindow.slider,
                               &ratio.slider, &threshold.slider, &link.slider, &stockDrive.button, &driveAmount.slider,
                               &inOut.button, &sidechainHighPass.slider, &sidechainMode.button, &mix.slider,
                               &trimIn.slider, &trimOut.slider };
    // clang-format on
    int index = 1;
    for (auto* c : order)
    {
        c->setWantsKeyboardFocus (true);
        c->setExplicitFocusOrder (index++);
    }
    for (auto* s : { &normCaption, &heftCaption, &stockCaption, &driveCaption, &infoDump })
        s->button.setWantsKeyboardFocus (false);
}
} // namespace t318
