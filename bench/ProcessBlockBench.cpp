// Real-time factor of the whole processBlock: seconds of audio per second of one core's CPU.
#include "processor/ParameterIDs.h"
#include "processor/PluginProcessor.h"

#include <benchmark/benchmark.h>

namespace
{
void processBlock (benchmark::State& state)
{
    const int mode = (int) state.range (0);
    const double rate = (double) state.range (1);
    const int block = (int) state.range (2);

    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    t318::PluginProcessor processor;
    auto set = [&] (const juce::String& id, float v)
    {
        auto* p = processor.getTreeState().getParameter (id);
        p->setValueNotifyingHost (p->convertTo0to1 (v));
    };
    set (t318::ids::oversampling, (float) mode);
    set (t318::ids::ratio, 3.0f);          // 3:1, compressing: the realistic case
    set (t318::ids::threshold, -10.0f);
    processor.prepareToPlay (rate, block);

    // Noise at -12 dBFS, refreshed each block by a copy (negligible next to the processing).
    juce::AudioBuffer<float> source (4, block), buffer (4, block);
    juce::Random random (1);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < block; ++i)
            source.setSample (ch, i, 0.5f * (random.nextFloat() - 0.5f));
    source.clear (2, 0, block);
    source.clear (3, 0, block);
    juce::MidiBuffer midi;
    for (auto _ : state)
    {
        buffer.makeCopyOf (source, true);
        processor.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
    const double audioSeconds = (double) state.iterations() * block / rate;
    state.counters["realtime_x"] = benchmark::Counter (audioSeconds, benchmark::Counter::kIsRate);
    state.SetLabel ("OS " + std::to_string (mode) + ", " + std::to_string ((int) rate) + " Hz, block " + std::to_string (block));
}
} // namespace

BENCHMARK (processBlock)
    ->ArgsProduct ({ { 0, 1, 2, 3 }, { 44100, 48000, 96000 }, { 64, 512 } })
    ->Unit (benchmark::kMicrosecond)
    ->MinTime (0.3);

BENCHMARK_MAIN();
