#include "engine/dsp/AlignmentDelay.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace
{
// Every output sample is the input `delay` samples earlier (silence before the start), whatever the
// block sizes, delay changes and wraps of the ring; blocks longer than the ring's free room included.
TEST (AlignmentDelay, OutputIsTheInputDelayedAcrossBlocksAndWraps)
{
    t318::dsp::AlignmentDelay delay;
    delay.prepare (100);
    const int capacity = 100 + t318::dsp::AlignmentDelay::copyRoom; // delays up to capacity - 1
    ASSERT_EQ (delay.getCapacity(), capacity);

    std::mt19937 rng (5);
    std::vector<double> history[2];
    long time = 0;
    // Blocks longer than the room between delay and capacity (down to one sample) and longer than the ring.
    const int sizes[] { 1, 7, 64, 33, 300, capacity, 5, 3 * capacity + 11, 64, 17 };
    const int delays[] { 0, 3, 65, 65, 1, capacity - 1, 12, capacity - 40, 0, 99 };

    for (int round = 0; round < 4; ++round)
        for (size_t b = 0; b < std::size (sizes); ++b)
        {
            const int n = sizes[b];
            delay.setDelay (delays[(b + (size_t) round) % std::size (delays)]);
            juce::AudioBuffer<double> block (2, n);
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < n; ++i)
                {
                    const double x = std::uniform_real_distribution<double> (-1.0, 1.0) (rng);
                    block.setSample (ch, i, x);
                    history[ch].push_back (x);
                }

            delay.process (block, n);

            const int d = delay.getDelay();
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < n; ++i)
                {
                    const long source = time + i - d;
                    const double expected = source >= 0 ? history[ch][(size_t) source] : 0.0;
                    ASSERT_EQ (block.getSample (ch, i), expected) << "block " << b << ", round " << round << ", delay " << d;
                }
            time += n;
        }
}
} // namespace
