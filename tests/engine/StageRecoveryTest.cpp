// Every stage with recursive state must shake off a non-finite block: a NaN or Inf left in a filter or
// detector state would otherwise silence that stage for good.
#include "CoreTestSupport.h"
#include "engine/CompressorCore.h"
#include "engine/HeftStage.h"
#include "engine/InputStage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

namespace
{
constexpr double fs = 48000.0;
constexpr size_t blockSize = 480;
constexpr double quietNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

double toDb (double gain) { return 20.0 * std::log10 (gain); }

/** A stage as the test drives it: in place on stereo blocks of at most 512 samples at 48 kHz. */
struct Stage
{
    std::function<void (juce::dsp::AudioBlock<double>)> process;
    std::function<void (const juce::AudioBuffer<double>& out)> expectRecovered;
};

struct Case
{
    const char* name;
    double hz, amplitude;
    std::function<Stage()> make;
};

Stage heftStage()
{
    auto stage = std::make_shared<t318::HeftStage>();
    stage->prepare (fs, 512, 2);
    return { [stage] (juce::dsp::AudioBlock<double> b) { stage->process (b); },
             [] (const juce::AudioBuffer<double>& out) {
                 for (int c = 0; c < 2; ++c)
                     EXPECT_NEAR (toDb (std::abs (coretest::tone (out.getReadPointer (c), 4800, 4800, 180.0, fs)) / 0.001), 0.3,
                                  0.02); // Norm's +0.3 dB peak
             } };
}

Stage inputStage()
{
    auto stage = std::make_shared<t318::InputStage>();
    stage->prepare (fs, 512, 2);
    return { [stage] (juce::dsp::AudioBlock<double> b) { stage->process (b); },
             [] (const juce::AudioBuffer<double>& out) {
                 for (int c = 0; c < 2; ++c)
                     EXPECT_NEAR (toDb (std::abs (coretest::tone (out.getReadPointer (c), 4800, 4800, 1000.0, fs)) / 0.01), 0.0, 0.1);
             } };
}

/** The core limiting a tone 5 dB over the threshold's −15 dB table point settles near the table's gain. */
Stage compressorCore (int mode)
{
    auto core = std::make_shared<t318::CompressorCore>();
    coretest::Settings s;
    s.ratio = 0.0f;
    s.threshold = -10.0f;
    coretest::prepare (*core, fs, 512, s, mode);
    return { [core] (juce::dsp::AudioBlock<double> b) { core->process (b, nullptr); },
             [core] (const juce::AudioBuffer<double>&) { EXPECT_NEAR (core->getChannelProbe (0).gainDb, -14.0, 0.1); } };
}
} // namespace

TEST (StageRecovery, EveryStageShakesOffANonFiniteBlock)
{
    const double coreAmplitude = coretest::amplitudeForDetectorLevel (-15.0, -10.0f);
    const Case cases[] = {
        { "Heft stage", 180.0, 0.001, heftStage },
        { "input stage", 1000.0, 0.01, inputStage },
        { "compressor core, OS off", 997.0, coreAmplitude, [] { return compressorCore (0); } },
        { "compressor core, OS 2x", 997.0, coreAmplitude, [] { return compressorCore (1); } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto stage = c.make();

        // A block of NaN on the left and Inf on the right, then a tone for 0.6 s.
        juce::AudioBuffer<double> poison (2, 512);
        juce::FloatVectorOperations::fill (poison.getWritePointer (0), quietNaN, 512);
        juce::FloatVectorOperations::fill (poison.getWritePointer (1), infinity, 512);
        stage.process (juce::dsp::AudioBlock<double> (poison));

        auto signal = coretest::sine ((int) (0.6 * fs), c.hz, fs, c.amplitude, c.amplitude);
        for (size_t start = 0; start < (size_t) signal.getNumSamples(); start += blockSize)
            stage.process (
                juce::dsp::AudioBlock<double> (signal).getSubBlock (start, std::min (blockSize, (size_t) signal.getNumSamples() - start)));

        for (int ch = 0; ch < 2; ++ch)
            for (int k = 0; k < signal.getNumSamples(); ++k)
                ASSERT_TRUE (std::isfinite (signal.getSample (ch, k))) << ch << ", " << k;
        stage.expectRecovered (signal);
    }
}
