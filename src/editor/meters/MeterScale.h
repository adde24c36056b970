#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <cmath>

namespace t318::meters
{
/** VU value -> position 0..1 along the printed VU scale, linear between the rows. */
inline float vuPos (float vu) noexcept
{
    struct Row
    {
        float vu, position;
    };
    static constexpr std::array<Row, 12> rows { { { -20, 0.0274f }, { -10, 0.1341f }, { -7, 0.2212f }, { -5, 0.3121f },
                                                  { -4, 0.3706f }, { -3, 0.4187f }, { -2, 0.4809f }, { -1, 0.5609f },
                                                  { 0, 0.6552f }, { 1, 0.7692f }, { 2, 0.8797f }, { 3, 1.0f } } };
    vu = juce::jlimit (-20.0f, 3.0f, vu);
    for (size_t i = 1; i < rows.size(); ++i)
        if (rows[i].vu >= vu)
            return rows[i - 1].position + (rows[i].position - rows[i - 1].position) * (vu - rows[i - 1].vu) / (rows[i].vu - rows[i - 1].vu);
    return 1.0f;
}

/** dBFS -> position on the PEAK face: -60..0 dBFS with -12 dBFS at the middle. */
inline float peakPos (float dbfs) noexcept
{
    return std::pow ((juce::jlimit (-60.0f, 0.0f, dbfs) + 60.0f) / 60.0f, 3.1f);
}
} // namespace t318::meters
