#pragma once

#include "editor/PanelLayout.h"

namespace t318::meters
{
/** VU value -> position 0..1 along the printed VU scale (the same table the artwork prints its marks with). */
inline float vuPos (float vu) noexcept { return layout::meter::vuPos (vu); }

/** dBFS -> position on the PEAK face: -60..0 dBFS with -12 dBFS at the middle. */
inline float peakPos (float dbfs) noexcept { return layout::meter::peakPos (dbfs); }
} // namespace t318::meters
