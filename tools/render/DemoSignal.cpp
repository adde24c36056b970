/*
 * Computes the renderer's built-in test signals one stereo sample at a time.
 * SyntheticSignal::create turns a name into one of the classes below, and the base class's
 * generate then calls sampleAt with a rising index. Demo and Noise carry filter, phase or random
 * state from one call to the next, so their samples come out right only when made in order from 0.
 * The random generators have fixed seeds, so a signal repeats from run to run at the same rate.
 */
#include "DemoSignal.h"

#include <cmath>

namespace t318::render
{
namespace
{
constexpr double twoPi = 6.283185307179586;

class Demo final : public SyntheticSignal
{
public:
    Demo (double rate, juce::int64 numSamples) : SyntheticSignal (rate, numSamples) {}

private:
    std::pair<float, float> sampleAt (juce::int64 i) override
    {
        // At 112 bpm a beat lasts 0.536 s, about 25714.3 samples at 48 kHz. Positions come from
        // time and not from a sample counter, so the fraction of a sample is never lost.
        const double bpm = 112.0, beat = 60.0 / bpm;
        constexpr double bassNotes[] = { 41.2, 41.2, 49.0, 55.0, 36.7, 36.7, 49.0, 43.7 }; // E1 G1 A1 D1 F1
        constexpr double chord[] = { 164.8, 196.0, 246.9, 329.6 };                         // E minor

        const double t = (double) i / fs;
        const double beatPos = std::fmod (t, beat), barPos = std::fmod (t, 4.0 * beat);
        const auto beatIndex = static_cast<juce::int64> (t / beat);

        // Kick on every beat: a falling sine with a fast decay.
        const double kickFreq = 50.0 + 110.0 * std::exp (-beatPos * 30.0);
        // The phase is zero at each beat, so a hit starts from silence without a click, while
        // kickFreq falls from 160 Hz towards 50 Hz.
        const double kick = 0.9 * std::sin (twoPi * kickFreq * beatPos) * std::exp (-beatPos * 9.0);

        // Snare on beats 2 and 4: noise plus a tone.
        const double noise = random.nextDouble() * 2.0 - 1.0;
        double snare = 0.0;
        if (beatIndex % 2 == 1)
            snare = (0.5 * noise + 0.3 * std::sin (twoPi * 190.0 * beatPos)) * std::exp (-beatPos * 18.0);

        // Hats on eighths: high-passed noise with a very short decay.
        hatHighPass = 0.6 * (hatHighPass + noise - lastNoise);
        // Set only after the hat filter has used the previous value. The noise is drawn on every
        // sample, also when the snare rests, because the hats need it.
        lastNoise = noise;
        const double eighth = std::fmod (t, beat / 2.0);
        const double hat = 0.18 * hatHighPass * std::exp (-eighth * 60.0);

        // Bass line: a low-passed sawtooth, one note per beat.
        const double bassHz = bassNotes[beatIndex % 8];
        // The phase is accumulated, so a new note changes the slope of the sawtooth but does not
        // make it jump.
        bassPhase = std::fmod (bassPhase + bassHz / fs, 1.0);
        const double saw = 2.0 * bassPhase - 1.0;
        // A one-pole filter with a fixed step per sample, so its cutoff follows the sample rate:
        // roughly 390 Hz at 48 kHz.
        lowPass += 0.05 * (saw - lowPass);
        const double bass = 0.35 * lowPass * (0.6 + 0.4 * std::exp (-beatPos * 4.0));

        // Sustained chord, slightly detuned between the channels.
        double padL = 0.0, padR = 0.0;
        for (double f : chord)
        {
            padL += std::sin (twoPi * f * t);
            padR += std::sin (twoPi * f * 1.002 * t + 0.3);
        }
        // Goes through one sine cycle per bar, between 0.02 and 0.05, so the four chord notes add
        // at most 0.2 per channel.
        const double swell = 0.05 * (0.7 + 0.3 * std::sin (twoPi * barPos / (4.0 * beat)));

        const double centre = kick + snare + bass;
        // Even if every part peaked at once, 0.35 * (0.9 kick + 0.8 snare + 0.35 bass + 0.26 hat +
        // 0.2 chord) is about 0.88, below full scale.
        return { static_cast<float> (0.35 * (centre + hat * 0.8 + padL * swell)),
                 static_cast<float> (0.35 * (centre + hat * 1.2 + padR * swell)) };
    }

    juce::Random random { 318 };
    double bassPhase = 0.0, lowPass = 0.0, hatHighPass = 0.0, lastNoise = 0.0;
};

class Sine final : public SyntheticSignal
{
public:
    Sine (double rate, juce::int64 numSamples) : SyntheticSignal (rate, numSamples) {}

private:
    std::pair<float, float> sampleAt (juce::int64 i) override
    {
        const auto v = static_cast<float> (0.5 * std::sin (twoPi * 1000.0 * (double) i / fs)); // 1 kHz at -6 dBFS
        return { v, v };
    }
};

/** Independent noise in each channel, each its own sequence of one generator. */
class Noise final : public SyntheticSignal
{
public:
    Noise (double rate, juce::int64 numSamples) : SyntheticSignal (rate, numSamples) {}

private:
    std::pair<float, float> sampleAt (juce::int64) override
    {
        return { 0.25f * (left.nextFloat() * 2.0f - 1.0f), 0.25f * (right.nextFloat() * 2.0f - 1.0f) };
    }

    juce::Random left { 7 }, right { 8 };
};

class Impulse final : public SyntheticSignal
{
public:
    Impulse (double rate, juce::int64 numSamples) : SyntheticSignal (rate, numSamples) {}

private:
    std::pair<float, float> sampleAt (juce::int64 i) override { return { i == 0 ? 1.0f : 0.0f, i == 0 ? 1.0f : 0.0f }; }
};

class Silence final : public SyntheticSignal
{
public:
    Silence (double rate, juce::int64 numSamples) : SyntheticSignal (rate, numSamples) {}

private:
    std::pair<float, float> sampleAt (juce::int64) override { return { 0.0f, 0.0f }; }
};
} // namespace

// render looks a name up here before it calls a signal synthetic, so this list and the branches of
// create must change together.
juce::StringArray syntheticSignalNames() { return { "demo", "sine", "noise", "impulse", "silence" }; }

std::unique_ptr<SyntheticSignal> SyntheticSignal::create (const juce::String& name, double fs, double seconds)
{
    // At least one sample, however short the time: 0.00001 s at 48 kHz is 0.48 samples, which
    // rounds to 0 and becomes 1.
    const auto n = juce::jmax ((juce::int64) 1, (juce::int64) std::llround (fs * seconds));
    if (name == "demo")
        return std::make_unique<Demo> (fs, n);
    if (name == "sine")
        return std::make_unique<Sine> (fs, n);
    if (name == "noise")
        return std::make_unique<Noise> (fs, n);
    if (name == "impulse")
        return std::make_unique<Impulse> (fs, n);
    if (name == "silence")
        return std::make_unique<Silence> (fs, n);
    return nullptr;
}
} // namespace t318::render
