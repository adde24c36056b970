#pragma once

#include "engine/dsp/VectorMath.h"

#include <array>
#include <cstddef>

namespace support
{
/** Runs the kernels of at most `lanes` doubles while it lives, then the widest again. */
struct ScopedKernelWidth
{
    explicit ScopedKernelWidth (std::size_t lanes) noexcept { t318::dsp::simd::limitKernelWidth (lanes); }
    ~ScopedKernelWidth() { t318::dsp::simd::limitKernelWidth (8); }
    ScopedKernelWidth (const ScopedKernelWidth&) = delete;
    ScopedKernelWidth& operator= (const ScopedKernelWidth&) = delete;
};

/** Every kernel width; on a processor without the wider ones, those runs repeat the widest it has. */
inline constexpr std::array<std::size_t, 3> kernelWidths { 2, 4, 8 };
} // namespace support
