// The engine alone, from parameter values to output samples: the render of a fixed signal is repeatable,
// and matches the render of another architecture's build (make test-aarch64 writes the x86-64 render with
// T318_RENDER_REFERENCE_OUT and compares the aarch64 one against it with T318_RENDER_REFERENCE).
#include "engine/SubProcessor.h"
#include "support/Engines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <vector>

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 64;
constexpr int numSamples = 24000;

struct Setting
{
    t318::Param param;
    float value;
};

/** Noise from a fixed integer generator, so that every platform feeds the same samples. */
juce::AudioBuffer<double> fixedNoise (int channels, int length, double amplitude)
{
    juce::AudioBuffer<double> b (channels, length);
    std::uint64_t state = 0x2545f4914f6cdd1dULL;
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < length; ++i)
        {
            state = state * 6364136223846793005ULL + 1442695040888963407ULL;
            b.setSample (ch, i, amplitude * ((double) (state >> 11) * 0x1.0p-53 * 2.0 - 1.0));
        }
    return b;
}

/** Both cases of one render, one after the other, in one vector. */
std::vector<double> render()
{
    // clang-format off
    const std::vector<std::vector<Setting>> cases {
        { { t318::Param::ratio, 1.0f }, { t318::Param::threshold, -20.0f }, { t318::Param::stockDrive, 1.0f },
          { t318::Param::driveAmount, 70.0f }, { t318::Param::heft, 1.0f }, { t318::Param::oversampling, 1.0f } },
        { { t318::Param::ratio, 0.0f }, { t318::Param::threshold, -10.0f }, { t318::Param::link, 50.0f },
          { t318::Param::sidechainHpf, 100.0f }, { t318::Param::sidechainMode, 0.0f }, { t318::Param::air, 1.0f },
          { t318::Param::oversampling, 3.0f }, { t318::Param::dryMix, 20.0f }, { t318::Param::match, 1.0f } },
    };
    // clang-format on
    std::vector<double> out;
    for (const auto& settings : cases)
    {
        auto engine = support::engine (rate, blockSize);
        for (const auto& s : settings)
            engine->setParameter (s.param, s.value);

        auto signal = fixedNoise (2, numSamples, 0.4);
        support::run (*engine, signal, blockSize);
        for (int ch = 0; ch < 2; ++ch)
            out.insert (out.end(), signal.getReadPointer (ch), signal.getReadPointer (ch) + numSamples);
    }
    return out;
}
} // namespace

TEST (EngineRender, IsRepeatableAndMatchesTheReferenceRender)
{
    const auto output = render();
    ASSERT_EQ (output, render()); // nothing random or left over between engines

    if (const char* path = std::getenv ("T318_RENDER_REFERENCE_OUT"))
    {
        std::ofstream file (path, std::ios::binary);
        file.write (reinterpret_cast<const char*> (output.data()), (std::streamsize) (output.size() * sizeof (double)));
        ASSERT_TRUE (file.good()) << path;
    }

    if (const char* path = std::getenv ("T318_RENDER_REFERENCE"))
    {
        std::vector<double> reference (output.size());
        std::ifstream file (path, std::ios::binary);
        file.read (reinterpret_cast<char*> (reference.data()), (std::streamsize) (reference.size() * sizeof (double)));
        ASSERT_TRUE (file.good() && file.peek() == std::char_traits<char>::eof()) << "no reference render of this size at " << path;

        // The tolerance the kernel-width comparisons use: FMA contraction moves the last places only.
        double worst = 0.0;
        for (size_t i = 0; i < output.size(); ++i)
            worst = std::max (worst, std::abs (output[i] - reference[i]));
        std::cout << "largest difference from the reference render: " << worst << "\n";
        EXPECT_LT (worst, 1.0e-6);
    }
}

TEST (EngineRender, MeteringAndGainMatchRunInsideTheEngine)
{
    // Match on: the engine alone measures the dry level, finds the offset and makes it up, in float blocks
    // of a host size it was not prepared for. Trim Out −6 dB moves the offset by exactly 6 dB.
    constexpr double amplitude = 0.25;
    const double inputDb = juce::Decibels::gainToDecibels (amplitude);
    double offsetDb[2] {};
    for (int run = 0; run < 2; ++run)
    {
        auto enginePointer = support::engine (rate, 512,
                                              { { t318::Param::trimOut, run == 0 ? 0.0f : -6.0f }, { t318::Param::match, 1.0f } });
        auto& engine = *enginePointer;

        juce::AudioBuffer<float> block (2, 1200);
        for (int start = 0; start < 3 * (int) rate; start += block.getNumSamples())
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < block.getNumSamples(); ++i)
                    block.setSample (ch, i,
                                     (float) (amplitude * std::sin (2.0 * juce::MathConstants<double>::pi * 1000.0 * (start + i) / rate)));
            if ((start / block.getNumSamples()) % 2 == 1) // the processor's meter timer: 100 ms of fall per 50 ms
                engine.getMeters().advance ((int) (0.1 * rate));
            engine.process (block, nullptr);
        }

        EXPECT_NEAR (engine.getMeters().getInputPeak(), inputDb, 0.05);
        EXPECT_NEAR (juce::Decibels::gainToDecibels ((double) block.getMagnitude (0, 0, block.getNumSamples())), inputDb, 0.5);
        offsetDb[run] = engine.getGainMatch().getMatchOffsetDb();
    }
    EXPECT_NEAR (offsetDb[1] - offsetDb[0], 6.0, 0.1);
}
