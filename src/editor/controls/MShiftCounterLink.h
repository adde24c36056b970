#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <list>

namespace t318
{
/** Lets a Shift-drag on one knob move another parameter along with it: the target follows the knob's
    change times a factor (-1 moves it the opposite way), clamped to the target's range, as one gesture. */
class MShiftCounterLink
{
public:
    struct Link
    {
        juce::Slider* knob = nullptr;
        juce::RangedAudioParameter* target = nullptr;
        bool active = false;
        double knobStartValue = 0.0;
        float targetStartValue = 0.0f; /**< plain value */
        float factor = 0.0f;
    };

    /** Installs the link's drag-start, value-change and drag-end callbacks on the knob (after any it had). */
    static void wire (Link& link, juce::Slider& knob, juce::RangedAudioParameter& target, float factor);

    /** Adds a link held by this object and wires it; the knob and the target must outlive this object. */
    Link& add (juce::Slider& knob, juce::RangedAudioParameter& target, float factor);

private:
    std::list<Link> links; // stable addresses: the knobs' callbacks point at them
};
} // namespace t318
