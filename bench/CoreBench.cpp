// The compressor core on stereo 512-sample blocks at 48 kHz, compressing, per oversampling mode.
#include "engine/CompressorCore.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
// The core is built and set up outside the timed loop, so only the copy and process() are
// measured. process() works in place on the buffer, hence the fresh input each time.
void compressorCoreProcess (benchmark::State& state)
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 512;
    const int mode = (int) state.range (0);

    t318::CompressorCore core;
    core.setOversamplingMode (mode);
    core.prepare (rate, blockSize, 2);
    core.setHiss (1.0f);
    core.setOutput (0.0f);
    core.setMemory (2.0f);
    core.setRecovery (100.0f);
    core.setRatio (2.0f);
    core.setThreshold (-10.0f);
    core.setSidechainHpf (60.0f);
    core.setSidechainMode (0.0f);
    core.setExternalKey (0.0f);
    core.setLink (100.0f);
    core.setDriveAmount (50.0f);
    core.setStockDrive (1.0f);

    // A second of a two-tone signal around −12 dBFS, cycled, so the detector and cell levels keep moving.
    juce::AudioBuffer<double> source (2, (int) rate);
    for (int c = 0; c < 2; ++c)
        for (int k = 0; k < source.getNumSamples(); ++k)
            source.setSample (c, k, 0.2 * std::sin (2.0 * 3.141592653589793 * 220.0 * k / rate)
                                        + 0.05 * std::sin (2.0 * 3.141592653589793 * (3000.0 + 500.0 * c) * k / rate));
    juce::AudioBuffer<double> work (2, blockSize);
    int position = 0;

    for (auto _ : state)
    {
        for (int c = 0; c < 2; ++c)
            work.copyFrom (c, 0, source, c, position, blockSize);
        // The modulus leaves room for a full block: the start stays below 48000 - 512 = 47488, so
        // a copy ends at 47999 at most. After 92 steps the start is 47104, and the next gives
        // 47616 % 47488 = 128, so later passes cut the signal at other points.
        position = (position + blockSize) % (source.getNumSamples() - blockSize);
        core.process (juce::dsp::AudioBlock<double> (work), nullptr);
        benchmark::DoNotOptimize (work.getReadPointer (0));
    }
    // An item is one stereo sample frame, so items per second divided by 48000 gives the real-time
    // factor.
    state.SetItemsProcessed (state.iterations() * blockSize);
}
} // namespace

BENCHMARK (compressorCoreProcess)->DenseRange (0, 3)->ArgName ("mode")->Unit (benchmark::kMicrosecond);
