#pragma once

#include <juce_core/juce_core.h>

namespace t318::render
{
/** One line on a terminal while a long render runs: shown only when stderr is a terminal, from a third
    of a second into the render, five times a second at most, and cleared at the end. */
class ProgressLine
{
public:
    /** wanted: the user did not say --no-progress. */
    ProgressLine (bool wanted, double sampleRate);

    /** done of total samples processed; draws at most five times a second. */
    void update (juce::int64 done, juce::int64 total);

    ~ProgressLine();

private:
    bool shown, drawn = false;
    double rate, startMs = juce::Time::getMillisecondCounterHiRes(), drawnMs = 0.0;
};
} // namespace t318::render
