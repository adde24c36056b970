#pragma once

#include <cstddef>

namespace t318::dsp
{
/** Runs run (left, right, leftState, rightState) over the channels two at a time, for kernels that
    put a pair of channels side by side in vector lanes. A lone last channel fills both lanes; the
    second lane's copy of its state is discarded. channel (index) gives a channel's samples. */
template <typename State, typename Channel, typename Run>
void forChannelPairs (std::size_t numChannels, State* states, Channel&& channel, Run&& run) noexcept
{
    std::size_t ch = 0;
    for (; ch + 2 <= numChannels; ch += 2)
        run (channel (ch), channel (ch + 1), states[ch], states[ch + 1]);

    if (ch < numChannels)
    {
        State discarded = states[ch];
        run (channel (ch), channel (ch), states[ch], discarded);
    }
}
} // namespace t318::dsp
