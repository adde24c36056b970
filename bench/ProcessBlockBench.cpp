// Real-time factor of the whole processBlock: seconds of audio per second of one core's CPU.
#include "presets/ProcessorFactory.h"
#include "processor/ParameterIDs.h"
#include "processor/PluginProcessor.h"

#include "engine/dsp/VectorMath.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

namespace
{
/** Noise at -12 dBFS through the whole processor, refreshed each block by a copy (negligible next to
    the processing). With `compressing` at 3:1 and -10 dB, the realistic case; without, every parameter
    at its default, as a host first loads the plug-in. */
void runProcessBlock (benchmark::State& state, int mode, double rate, int block, bool compressing)
{
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    t318::PluginProcessor processor { t318::presets::installDefaultPreset };
    auto set = [&] (const juce::String& id, float v) {
        auto* p = processor.getTreeState().getParameter (id);
        p->setValueNotifyingHost (p->convertTo0to1 (v));
    };
    set (t318::ids::oversampling, (float) mode);
    if (compressing)
    {
        set (t318::ids::ratio, 3.0f);
        set (t318::ids::threshold, -10.0f);
    }
    processor.prepareToPlay (rate, block);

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
    state.SetLabel ("OS " + std::to_string (mode) + ", " + std::to_string ((int) rate) + " Hz, block " + std::to_string (block)
                    + (compressing ? "" : ", defaults"));
}

void processBlock (benchmark::State& state)
{
    runProcessBlock (state, (int) state.range (0), (double) state.range (1), (int) state.range (2), true);
}

void processBlockDefaults (benchmark::State& state) { runProcessBlock (state, 0, 48000.0, (int) state.range (0), false); }

/** Silent blocks after a loud burst and then the given minutes of digital silence: a denormal stall
    would make the later run slower than the first. */
void silenceAfter (benchmark::State& state)
{
    const int minutes = (int) state.range (0);
    const double rate = 48000.0;
    const int block = 512;
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    t318::PluginProcessor processor { t318::presets::installDefaultPreset };
    auto* ratio = processor.getTreeState().getParameter (t318::ids::ratio);
    ratio->setValueNotifyingHost (ratio->convertTo0to1 (0.0f));
    processor.prepareToPlay (rate, block);

    juce::AudioBuffer<float> buffer (4, block);
    juce::MidiBuffer midi;
    juce::Random random (3);
    for (int b = 0; b < 200; ++b)
    {
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < block; ++i)
                buffer.setSample (ch, i, random.nextFloat() - 0.5f);
        processor.processBlock (buffer, midi);
    }
    const long silentBlocks = (long) (minutes * 60.0 * rate / block);
    for (long b = 0; b < silentBlocks; ++b)
    {
        buffer.clear();
        processor.processBlock (buffer, midi);
    }

    for (auto _ : state)
    {
        buffer.clear();
        processor.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
    state.counters["realtime_x"] = benchmark::Counter ((double) state.iterations() * block / rate, benchmark::Counter::kIsRate);
}
} // namespace

BENCHMARK (silenceAfter)->Arg (0)->Arg (60)->Unit (benchmark::kMicrosecond)->MinTime (0.5);

BENCHMARK (processBlockDefaults)->Arg (64)->Arg (512)->Unit (benchmark::kMicrosecond)->MinTime (0.3);

BENCHMARK (processBlock)
    ->ArgsProduct ({ { 0, 1, 2, 3 }, { 44100, 48000, 96000 }, { 64, 512 } })
    ->Unit (benchmark::kMicrosecond)
    ->MinTime (0.3);

/** Google Benchmark's main, plus --kernel-width=2|4|8: the widest vector kernels the engine may pick, so that
    the narrower builds can be timed on a wider processor. */
int main (int argc, char** argv)
{
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i)
    {
        const std::string arg = argv[i];
        if (arg.rfind ("--kernel-width=", 0) == 0)
            t318::dsp::simd::limitKernelWidth ((std::size_t) std::stoul (arg.substr (15)));
        else
            args.push_back (argv[i]);
    }
    std::printf ("Vector kernels: %zu doubles wide\n", t318::dsp::simd::kernelWidth());
    int count = (int) args.size();
    benchmark::Initialize (&count, args.data());
    if (benchmark::ReportUnrecognizedArguments (count, args.data()))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
