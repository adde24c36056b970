#pragma once

#include "engine/SubProcessor.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <utility>

namespace support
{
using Setting = std::pair<t318::Param, float>;

/** The engine alone, set up as the processor sets it up: prepared, every parameter pushed at its default,
    then the given settings. */
inline std::unique_ptr<t318::SubProcessor> engine (double rate, int blockSize, std::initializer_list<Setting> settings = {},
                                                   int channels = 2)
{
    auto e = std::make_unique<t318::SubProcessor>();
    e->prepare (rate, blockSize, channels);
    for (int i = 0; i < t318::numParams; ++i)
        e->setParameter (static_cast<t318::Param> (i), t318::defaultValueOf (static_cast<t318::Param> (i)));
    for (const auto& [param, value] : settings)
        e->setParameter (param, value);
    return e;
}

/** Runs samples [start, start + length) of a buffer (all of it by default) through the engine in place, in
    host blocks of blockSize; the key, when given, is the host's sidechain bus for the same samples. After
    each block, afterBlock (position after the block) may read or change the engine. */
template <typename Sample, typename AfterBlock>
void run (t318::SubProcessor& e, juce::AudioBuffer<Sample>& main, int blockSize, const juce::AudioBuffer<Sample>* key, int start,
          int length, AfterBlock&& afterBlock)
{
    const int end = length < 0 ? main.getNumSamples() : start + length;
    for (int pos = start; pos < end; pos += blockSize)
    {
        const int n = std::min (blockSize, end - pos);
        juce::AudioBuffer<Sample> block (main.getArrayOfWritePointers(), main.getNumChannels(), pos, n);
        if (key != nullptr)
        {
            const juce::AudioBuffer<Sample> keyBlock (const_cast<Sample* const*> (key->getArrayOfReadPointers()), key->getNumChannels(),
                                                      pos, n);
            e.process (block, &keyBlock);
        }
        else
        {
            e.process (block, nullptr);
        }
        afterBlock (pos + n);
    }
}

template <typename Sample>
void run (t318::SubProcessor& e, juce::AudioBuffer<Sample>& main, int blockSize, const juce::AudioBuffer<Sample>* key = nullptr,
          int start = 0, int length = -1)
{
    run (e, main, blockSize, key, start, length, [] (int) {});
}
} // namespace support
