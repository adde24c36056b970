#pragma once

namespace t318
{
/** The running version, as states and presets record it (`cv_t318_version`) and the about box shows it. */
inline constexpr const char* versionString = "1.0.12";
} // namespace t318
