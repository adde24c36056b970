/*
 * Times two engine stages and two oversamplers on the same stereo block of 512 samples. The two
 * stages go through one shared loop that restores the input before each pass, because they work in
 * place. The oversamplers have loops of their own, which read the noise directly and write the
 * result to a separate buffer. Each benchmark prepares its object before the timed loop and
 * reports sample frames per second.
 */
#include "engine/HeftStage.h"
#include "engine/InputStage.h"
#include "engine/dsp/HalfBandFirOversampler.h"

#include <benchmark/benchmark.h>

#include <random>

namespace
{
constexpr double benchRate = 48000.0;
constexpr int benchBlock = 512, benchChannels = 2;

/** Stereo block of seeded noise at -12 dBFS peak, loud enough to open the level-dependent paths. */
juce::AudioBuffer<double> noiseBlock()
{
    // The fixed seed gives every benchmark identical input. One generator fills the channels in
    // turn, so left and right carry different noise.
    juce::AudioBuffer<double> buffer (benchChannels, benchBlock);
    std::mt19937 rng (7);
    std::uniform_real_distribution<double> dist (-0.25, 0.25);
    for (int ch = 0; ch < benchChannels; ++ch)
        for (int i = 0; i < benchBlock; ++i)
            buffer.setSample (ch, i, dist (rng));
    return buffer;
}

// Works with any type whose process takes an AudioBlock of doubles. The caller must have prepared
// the stage for benchRate, benchBlock and benchChannels, since nothing here does so.
template <typename Stage>
void runStage (benchmark::State& state, Stage& stage)
{
    const auto source = noiseBlock();
    juce::AudioBuffer<double> work (benchChannels, benchBlock);
    for (auto _ : state)
    {
        // A fresh copy each time keeps the input steady; it costs far less than either stage.
        work.makeCopyOf (source, true);
        // The block points into work, so the stage overwrites it; without the copy above, each
        // pass would process the previous pass's output.
        stage.process (juce::dsp::AudioBlock<double> (work));
        benchmark::DoNotOptimize (work.getReadPointer (0));
    }
    // Both channels count as one item per frame, so dividing the rate by 48000 gives the multiple
    // of real time.
    state.SetItemsProcessed (state.iterations() * benchBlock);
}

void InputStageStereo512 (benchmark::State& state)
{
    t318::InputStage stage;
    stage.prepare (benchRate, benchBlock, benchChannels);
    stage.setAir (true);
    runStage (state, stage);
}

void HeftStageStereo512 (benchmark::State& state)
{
    t318::HeftStage stage;
    stage.setHeft (true);
    stage.prepare (benchRate, benchBlock, benchChannels);
    runStage (state, stage);
}
/** The input stage's 8x oversampler alone, up and straight down again. */
void HalfBandFirOversamplerStereo512 (benchmark::State& state)
{
    // The argument counts doublings: 3 gives 2 x 2 x 2 = 8 times the rate.
    t318::dsp::HalfBandFirOversampler oversampler (3);
    oversampler.prepare (benchChannels, benchBlock);
    const auto source = noiseBlock();
    juce::AudioBuffer<double> work (benchChannels, benchBlock);
    for (auto _ : state)
    {
        // The source is only read here and the result goes to work, so this loop needs no fresh
        // copy.
        oversampler.processUp (source.getArrayOfReadPointers(), benchBlock);
        oversampler.processDown (work.getArrayOfWritePointers(), benchBlock);
        benchmark::DoNotOptimize (work.getReadPointer (0));
    }
    state.SetItemsProcessed (state.iterations() * benchBlock);
}

/** JUCE's oversampler that HalfBandFirOversampler reproduces, for comparison. */
void JuceOversamplingStereo512 (benchmark::State& state)
{
    // The factor is again an exponent, 3 for 8x. The two flags ask for the maximum quality filters
    // and for a latency of whole samples.
    juce::dsp::Oversampling<double> oversampler (benchChannels, 3, juce::dsp::Oversampling<double>::filterHalfBandFIREquiripple, true,
                                                 true);
    // Allocates the oversampler's internal buffers, so it has to come before the first
    // processSamplesUp, with the largest block that will be passed.
    oversampler.initProcessing (benchBlock);
    const auto source = noiseBlock();
    juce::AudioBuffer<double> work (benchChannels, benchBlock);
    for (auto _ : state)
    {
        oversampler.processSamplesUp (juce::dsp::AudioBlock<const double> (source));
        juce::dsp::AudioBlock<double> out (work);
        oversampler.processSamplesDown (out);
        benchmark::DoNotOptimize (work.getReadPointer (0));
    }
    state.SetItemsProcessed (state.iterations() * benchBlock);
}
} // namespace

BENCHMARK (InputStageStereo512);
BENCHMARK (HeftStageStereo512);
BENCHMARK (HalfBandFirOversamplerStereo512);
BENCHMARK (JuceOversamplingStereo512);
