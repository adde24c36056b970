/*
 * Hangs a second parameter on a knob's drag by chaining onto the knob's callbacks. The drag start
 * decides whether the link is active and records both start values, each value change then sets
 * the target from them, and the drag end closes the host gesture. The callbacks keep a pointer to
 * the Link, so it must stay at its address while the knob can still call them.
 */
#include "editor/controls/MShiftCounterLink.h"

namespace t318
{
namespace
{
std::function<void()> chain (std::function<void()> first, std::function<void()> then)
{
    if (first == nullptr)
        return then;
    return [first = std::move (first), then = std::move (then)] {
        first();
        then();
    };
}
} // namespace

void MShiftCounterLink::wire (Link& link, juce::Slider& knob, juce::RangedAudioParameter& target, float factor)
{
    link.knob = &knob;
    link.target = &target;
    link.factor = factor;
    link.active = false;

    auto* l = &link;
    knob.onDragStart = chain (std::move (knob.onDragStart), [l] {
        const auto mods = juce::ModifierKeys::currentModifiers;
        // Shift counts only at this moment: letting it go during the drag does not break the link.
        l->active = mods.isShiftDown() && mods.isLeftButtonDown();
        if (! l->active)
            return;
        l->knobStartValue = l->knob->getValue();
        l->targetStartValue = l->target->convertFrom0to1 (l->target->getValue());
        l->target->beginChangeGesture();
    });

    knob.onValueChange = chain (std::move (knob.onValueChange), [l] {
        if (! l->active)
            return;
        const auto& range = l->target->getNormalisableRange();
        // Measured from the start values, so clamping loses nothing. With factor -1, a knob going
        // from 2 to 5 takes a target from 1 to -2; clamped at -1, it still returns to 1 with the
        // knob.
        const auto moved = (double) l->targetStartValue + (double) l->factor * (l->knob->getValue() - l->knobStartValue);
        const auto plain = juce::jlimit (range.start, range.end, (float) moved);
        l->target->setValueNotifyingHost (l->target->convertTo0to1 (plain));
    });

    knob.onDragEnd = chain (std::move (knob.onDragEnd), [l] {
        if (! l->active)
            return;
        l->target->endChangeGesture();
        l->active = false;
    });
}

MShiftCounterLink::Link& MShiftCounterLink::add (juce::Slider& knob, juce::RangedAudioParameter& target, float factor)
{
    auto& link = links.emplace_back();
    wire (link, knob, target, factor);
    return link;
}
} // namespace t318
