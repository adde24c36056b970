#pragma once

#include <atomic>

namespace t318
{
/** The per-user settings file (meter face and help-bar tooltips), mirrored in two process-wide atomics. */
struct UserSettings
{
    static inline std::atomic<int> ioMeterModeDefault { 1 };
    static inline std::atomic<int> tooltipsOn { 0 };

    /** Reads the file into the atomics, once per process; later calls do nothing. Message thread. */
    static void readOncePerProcess();

    /** Reads the file into the atomics now (what the once-only read runs). */
    static void read();

    /** Stores the meter face (1 or 2) in the process-wide default and in the file. */
    static void writeIoMeterMode (int mode);

    /** Negates the tooltips switch and stores the new value in the file. */
    static void toggleTooltips();
};
} // namespace t318
