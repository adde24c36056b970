// What reading a state costs as it grows: the XML reader alone and a whole restore, for a real state and
// for hostile documents up to the 4 MiB cap (many children, long values, nesting far past the depth cap).
// Time per byte should stay flat as the size grows: the reading is linear in the size.
#include "presets/ProcessorFactory.h"
#include "processor/PluginProcessor.h"
#include "processor/SafeXml.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

namespace
{
/** A state block around the text. */
juce::MemoryBlock blockOf (const std::string& text)
{
    juce::MemoryOutputStream out;
    out.writeInt ((int) t318::safeXml::stateBlockMagic);
    out.writeInt ((int) text.size());
    out.write (text.data(), text.size());
    out.writeByte (0);
    return out.getMemoryBlock();
}

/** A state of that many bytes: PARAM children as a host state has them, repeated to the size. */
std::string manyChildren (size_t bytes)
{
    std::string text = "<T318>";
    while (text.size() + 64 < bytes)
        text += "<PARAM id=\"cv_t318_ratio_s\" value=\"" + std::to_string (text.size() % 6) + ".0\"/>\r\n";
    return text + "</T318>";
}

std::string longValue (size_t bytes)
{
    return "<T318><EXTRA id=\"cv_t318_presetnote\" value=\"" + std::string (bytes, 'x') + "\"/></T318>";
}

std::string nested (size_t bytes)
{
    const auto depth = bytes / 7;
    std::string text = "<T318>";
    for (size_t i = 0; i < depth; ++i)
        text += "<a>";
    for (size_t i = 0; i < depth; ++i)
        text += "</a>";
    return text + "</T318>";
}

template <std::string (*make) (size_t)>
void parse (benchmark::State& state)
{
    const auto text = make ((size_t) state.range (0));
    for (auto _ : state)
        benchmark::DoNotOptimize (t318::safeXml::parse (text.data(), text.size()));
    state.SetBytesProcessed ((int64_t) state.iterations() * (int64_t) text.size());
}

template <std::string (*make) (size_t)>
void restore (benchmark::State& state)
{
    static juce::ScopedJuceInitialiser_GUI juce;
    static auto processor = t318::presets::createProcessor();
    const auto block = blockOf (make ((size_t) state.range (0)));
    for (auto _ : state)
        processor->setStateInformation (block.getData(), (int) block.getSize());
    state.SetBytesProcessed ((int64_t) state.iterations() * (int64_t) block.getSize());
}
} // namespace

BENCHMARK (parse<manyChildren>)->Name ("parseManyChildren")->RangeMultiplier (4)->Range (4 << 10, 4 << 20)->Unit (benchmark::kMillisecond);
BENCHMARK (parse<longValue>)->Name ("parseLongValue")->RangeMultiplier (4)->Range (4 << 10, 4 << 20)->Unit (benchmark::kMillisecond);
BENCHMARK (parse<nested>)->Name ("parseNested")->RangeMultiplier (4)->Range (4 << 10, 4 << 20)->Unit (benchmark::kMillisecond);
BENCHMARK (restore<manyChildren>)
    ->Name ("restoreManyChildren")
    ->RangeMultiplier (4)
    ->Range (4 << 10, 4 << 20)
    ->Unit (benchmark::kMillisecond);
