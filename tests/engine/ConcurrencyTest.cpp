// A host's threads at once: audio, automation, and state work. Run under ThreadSanitizer by make test-tsan.
#include "presets/PresetLibrary.h"
#include "support/Processors.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

// Three threads hammer one shared processor while the main thread waits for enough audio blocks,
// then stops and joins them. They share only the processor, three atomics and a preset block that
// is filled before they start and only read afterwards.
TEST (Concurrency, AudioAutomationAndStateWorkAtOnce)
{
    auto p = support::prepared (48000.0, 128);
    juce::MemoryBlock presetBlock;
    p->getPresetState (presetBlock);

    std::atomic<bool> stop { false };
    std::atomic<bool> nonFinite { false };
    std::atomic<int> blocks { 0 };

    std::thread audio ([&] {
        juce::AudioBuffer<float> block (4, 128);
        juce::MidiBuffer midi;
        juce::Random random (1);
        while (! stop)
        {
            // Refilled every round because processBlock overwrites the buffer in place; otherwise
            // each output would become the next input.
            for (int ch = 0; ch < 4; ++ch)
                for (int i = 0; i < 128; ++i)
                    block.setSample (ch, i, random.nextFloat() - 0.5f);
            p->processBlock (block, midi);
            for (int i = 0; i < 128; ++i)
                if (! std::isfinite (block.getSample (0, i)))
                    nonFinite = true;
            ++blocks;
        }
    });

    std::thread automation ([&] {
        juce::Random random (2);
        const auto& parameters = p->getParameters();
        while (! stop)
            parameters[random.nextInt (parameters.size())]->setValueNotifyingHost (random.nextFloat());
    });

    std::thread state ([&] {
        int step = 0;
        while (! stop)
        {
            juce::MemoryBlock saved;
            p->getStateInformation (saved);
            p->setStateInformation (saved.getData(), (int) saved.getSize());
            // The pattern repeats every six steps: copies fall on steps 0 and 3, so one follows a
            // switch to slot 0 and one a switch to slot 1.
            p->switchCompareSlot (step % 2);
            if (step % 3 == 0)
                p->copyToOtherCompareSlot();
            p->setStateInformation (presetBlock.getData(), (int) presetBlock.getSize());
            ++step;
        }
    });

    // Give every thread time to meet the others many times over (a stalled audio thread fails, not hangs).
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (60);
    // 3000 blocks of 128 samples are 8 seconds of audio at 48 kHz.
    while (blocks < 3000 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for (std::chrono::milliseconds (5));
    // EXPECT rather than ASSERT: an early return would destroy joinable threads, which terminates
    // the program.
    EXPECT_GE (blocks.load(), 3000) << "the audio thread stalled";
    stop = true;
    audio.join();
    automation.join();
    state.join();
    // Read after the joins, so the last block counts too.
    EXPECT_FALSE (nonFinite.load());
}
