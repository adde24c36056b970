// The compressor core on stereo 512-sample blocks at 48 kHz, compressing, per oversampling mode.
#include "engine/CompressorCore.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
// Runs once per oversampling mode; everything before the loop is untimed setup.
void compressorCoreProcess (benchmark::State& state)
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 512;
    const int mode = (int) state.range (0);

    t318::CompressorCore core;
    core.setOversamplingMode (mode);
    core.prepare (rate, blockSize, 2);
    auto& settings = core.settings();
    settings.hissMode.set (1);
    settings.outputDb.set (0.0);
    settings.memoryIndex.set (2);
    settings.recoveryMs.set (100.0);
    settings.ratioIndex.set (2);
    settings.thresholdDb.set (-10.0);
    settings.scHpfHz.set (60.0);
    settings.feedback.set (false);
    settings.link.set (1.0);
    settings.driveAmount.set (0.5);
    settings.drive.set (true);

    // A second of a two-tone signal around −12 dBFS, cycled, so the detector and cell levels keep moving.
    juce::AudioBuffer<double> source (2, (int) rate);
    // The low tone is the same in both channels, while the high one is 3000 Hz on the left and
    // 3500 Hz on the right, so the sides differ.
    for (int c = 0; c < 2; ++c)
        for (int k = 0; k < source.getNumSamples(); ++k)
            source.setSample (c, k,
                              0.2 * std::sin (2.0 * 3.141592653589793 * 220.0 * k / rate)
                                  + 0.05 * std::sin (2.0 * 3.141592653589793 * (3000.0 + 500.0 * c) * k / rate));
    juce::AudioBuffer<double> work (2, blockSize);
    int position = 0;

    for (auto _ : state)
    {
        // The AudioBlock below refers to work's own samples, so work is refilled on each pass and
        // the source stays as generated.
        for (int c = 0; c < 2; ++c)
            work.copyFrom (c, 0, source, c, position, blockSize);
        // The modulus is 48000 - 512 = 47488, which keeps position + 512 inside the source. After
        // 47104 comes 47616 % 47488 = 128, so the next lap reads differently aligned blocks.
        position = (position + blockSize) % (source.getNumSamples() - blockSize);
        core.process (juce::dsp::AudioBlock<double> (work), nullptr);
        benchmark::DoNotOptimize (work.getReadPointer (0));
    }
    // Items are sample frames, not samples per channel: 48000 items per second is real time.
    state.SetItemsProcessed (state.iterations() * blockSize);
}
} // namespace

BENCHMARK (compressorCoreProcess)->DenseRange (0, 3)->ArgName ("mode")->Unit (benchmark::kMicrosecond);
