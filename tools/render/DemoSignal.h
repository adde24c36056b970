#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace t318::render
{
/** Names of the synthetic signals the renderer can make, for the usage text. */
juce::StringArray syntheticSignalNames();

/** Makes a named synthetic signal, stereo, or an empty buffer when the name is unknown.
    "demo": drum-like hits over a bass line and a sustained chord. */
juce::AudioBuffer<float> makeSyntheticSignal (const juce::String& name, double sampleRate, double seconds);
} // namespace t318::render
