#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <unistd.h>

namespace support
{
/** A processor (ours, or a hosted plug-in) played on a thread of its own in blocks 10 ms apart, as a host's
    audio thread plays it at the pace of its device's clock, while the test's message thread does its work. */
class PacedAudio
{
public:
    /** Writes the main input of one block; firstSample counts the samples played before it. */
    using Fill = std::function<void (juce::AudioBuffer<float>& block, juce::int64 firstSample)>;

    PacedAudio (juce::AudioProcessor& p, int blockSize, Fill fillBlock) : processor (p), fill (std::move (fillBlock))
    {
        thread = std::thread ([this, blockSize] {
            threadId = (int) ::gettid();
            juce::AudioBuffer<float> block (juce::jmax (2, processor.getTotalNumInputChannels(), processor.getTotalNumOutputChannels()),
                                            blockSize);
            juce::MidiBuffer midi;
            auto due = std::chrono::steady_clock::now();
            for (juce::int64 played = 0; running; played += blockSize)
            {
                block.clear();
                fill (block, played);
                processor.processBlock (block, midi);
                ++blocks;
                due += std::chrono::milliseconds (10); // the device's next period
                std::this_thread::sleep_until (due);
            }
        });
        while (threadId == 0)
            std::this_thread::yield();
    }

    ~PacedAudio() { stop(); }

    void stop()
    {
        running = false;
        if (thread.joinable())
            thread.join();
    }

    /** The same signal on each of the first `channels` inputs. */
    static Fill everyChannel (int channels, std::function<float (juce::int64 sample)> signal)
    {
        return [channels, signal = std::move (signal)] (juce::AudioBuffer<float>& block, juce::int64 first) {
            for (int i = 0; i < block.getNumSamples(); ++i)
            {
                const auto v = signal (first + i);
                for (int ch = 0; ch < juce::jmin (channels, block.getNumChannels()); ++ch)
                    block.setSample (ch, i, v);
            }
        };
    }

    juce::AudioProcessor& processor;
    std::atomic<int> blocks { 0 };
    std::atomic<int> threadId { 0 };
    std::thread thread;

private:
    Fill fill;
    std::atomic<bool> running { true };
};
} // namespace support
