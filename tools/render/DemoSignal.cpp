#include "DemoSignal.h"

#include <cmath>

namespace t318::render
{
namespace
{
constexpr double twoPi = 6.283185307179586;

void addDemo (juce::AudioBuffer<float>& out, double fs)
{
    juce::Random random (318);
    const int n = out.getNumSamples();
    const double bpm = 112.0, beat = 60.0 / bpm;
    const double bassNotes[] = { 41.2, 41.2, 49.0, 55.0, 36.7, 36.7, 49.0, 43.7 }; // E1 G1 A1 D1 F1
    const double chord[] = { 164.8, 196.0, 246.9, 329.6 };                         // E minor
    double bassPhase = 0.0, lowPass = 0.0, hatHighPass = 0.0, lastNoise = 0.0;

    for (int i = 0; i < n; ++i)
    {
        const double t = i / fs;
        const double beatPos = std::fmod (t, beat), barPos = std::fmod (t, 4.0 * beat);
        const int beatIndex = static_cast<int> (t / beat);

        // Kick on every beat: a falling sine with a fast decay.
        const double kickFreq = 50.0 + 110.0 * std::exp (-beatPos * 30.0);
        const double kick = 0.9 * std::sin (twoPi * kickFreq * beatPos) * std::exp (-beatPos * 9.0);

        // Snare on beats 2 and 4: noise plus a tone.
        const double noise = random.nextDouble() * 2.0 - 1.0;
        double snare = 0.0;
        if (beatIndex % 2 == 1)
            snare = (0.5 * noise + 0.3 * std::sin (twoPi * 190.0 * beatPos)) * std::exp (-beatPos * 18.0);

        // Hats on eighths: high-passed noise with a very short decay.
        hatHighPass = 0.6 * (hatHighPass + noise - lastNoise);
        lastNoise = noise;
        const double eighth = std::fmod (t, beat / 2.0);
        const double hat = 0.18 * hatHighPass * std::exp (-eighth * 60.0);

        // Bass line: a low-passed sawtooth, one note per beat.
        const double bassHz = bassNotes[beatIndex % 8];
        bassPhase = std::fmod (bassPhase + bassHz / fs, 1.0);
        const double saw = 2.0 * bassPhase - 1.0;
        lowPass += 0.05 * (saw - lowPass);
        const double bass = 0.35 * lowPass * (0.6 + 0.4 * std::exp (-beatPos * 4.0));

        // Sustained chord, slightly detuned between the channels.
        double padL = 0.0, padR = 0.0;
        for (double f : chord)
        {
            padL += std::sin (twoPi * f * t);
            padR += std::sin (twoPi * f * 1.002 * t + 0.3);
        }
        const double swell = 0.05 * (0.7 + 0.3 * std::sin (twoPi * barPos / (4.0 * beat)));

        const double centre = kick + snare + bass;
        out.setSample (0, i, static_cast<float> (0.35 * (centre + hat * 0.8 + padL * swell)));
        out.setSample (1, i, static_cast<float> (0.35 * (centre + hat * 1.2 + padR * swell)));
    }
}
} // namespace

juce::StringArray syntheticSignalNames() { return { "demo", "sine", "noise", "impulse", "silence" }; }

juce::AudioBuffer<float> makeSyntheticSignal (const juce::String& name, double fs, double seconds)
{
    if (! syntheticSignalNames().contains (name))
        return {};

    const int n = juce::jmax (1, static_cast<int> (std::lround (fs * seconds)));
    juce::AudioBuffer<float> out (2, n);
    out.clear();

    if (name == "demo")
    {
        addDemo (out, fs);
    }
    else if (name == "sine")
    {
        for (int i = 0; i < n; ++i)
        {
            const auto v = static_cast<float> (0.5 * std::sin (twoPi * 1000.0 * i / fs)); // 1 kHz at -6 dBFS
            out.setSample (0, i, v);
            out.setSample (1, i, v);
        }
    }
    else if (name == "noise")
    {
        juce::Random random (7);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < n; ++i)
                out.setSample (ch, i, 0.25f * (random.nextFloat() * 2.0f - 1.0f));
    }
    else if (name == "impulse")
    {
        out.setSample (0, 0, 1.0f);
        out.setSample (1, 0, 1.0f);
    }
    return out;
}
} // namespace t318::render
