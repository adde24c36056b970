/*
 * Draws a throttled status line on stderr by rewriting it in place, and wipes it on destruction if
 * it was ever drawn.
 */
#include "ProgressLine.h"

#include <cstdio>
#include <unistd.h>

namespace t318::render
{
ProgressLine::ProgressLine (bool wanted, double sampleRate) : shown (wanted && ::isatty (STDERR_FILENO) == 1), rate (sampleRate) {}

void ProgressLine::update (juce::int64 done, juce::int64 total)
{
    if (! shown)
        return;
    const double now = juce::Time::getMillisecondCounterHiRes();
    if (now - startMs < 300.0 || now - drawnMs < 200.0)
        return;
    drawnMs = now;
    const auto clock = [] (double seconds) {
        // Whole seconds, rounded down: 125.9 becomes "2:05".
        const auto whole = (juce::int64) seconds;
        return juce::String (whole / 60) + ":" + juce::String (whole % 60).paddedLeft ('0', 2);
    };
    const double doneSeconds = (double) done / rate;
    // Multiplying by 100 before the integer division keeps the percentage from being 0 until the
    // end. The closing escape erases what a longer earlier line left behind.
    std::fprintf (stderr, "\rt318-render: %3d%%  %s of %s  %.0fx real time \033[K",
                  (int) (100 * done / juce::jmax ((juce::int64) 1, total)), clock (doneSeconds).toRawUTF8(),
                  clock ((double) total / rate).toRawUTF8(), doneSeconds / ((now - startMs) / 1000.0));
    std::fflush (stderr);
    drawn = true;
}

ProgressLine::~ProgressLine()
{
    if (drawn)
        std::fprintf (stderr, "\r\033[K");
}
} // namespace t318::render
