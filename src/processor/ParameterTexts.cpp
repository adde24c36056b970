/*
 * Makes the functions that print parameter values and those that read typed text back. Small
 * builders (named, suffixed, threshold) return closures, and the public factories at the end
 * supply their names, units and limits. Reading goes the other way through ownTextsFirst, which
 * prints the value at each step and compares it with the typed text before it tries a numeric or
 * switch reading. The printing functions ignore the maximum length they are given.
 */
#include "processor/ParameterTexts.h"

#include "engine/EngineParameters.h"
#include "processor/Utf8.h"

#include <cmath>
#include <cstdio>

namespace t318::texts
{
namespace
{
// With roundToNearest, 1.9 picks entry 2; without it the fraction is dropped and entry 1 is
// picked. Values outside the table show its first or last name.
ValueToText named (std::initializer_list<const char*> names, bool roundToNearest)
{
    juce::StringArray table (names.begin(), (int) names.size());
    return [table, roundToNearest] (float value, int) {
        const int index = roundToNearest ? nearestInt (value) : static_cast<int> (value);
        return table[juce::jlimit (0, table.size() - 1, index)];
    };
}

ValueToText suffixed (std::function<juce::String (float)> number, const char* suffix)
{
    return [number = std::move (number), suffix] (float value, int) { return number (value) + suffix; };
}

// aboveIsStrict decides only the value equal to the limit: at 0.5, onOff() still prints "OFF",
// while feedForwardOrBack() already prints "FB".
ValueToText threshold (float limit, const char* below, const char* atOrAbove, bool aboveIsStrict)
{
    return [=] (float value, int) -> juce::String {
        const bool high = aboveIsStrict ? value > limit : value >= limit;
        return high ? atOrAbove : below;
    };
}
} // namespace

juce::String plainNumber (float value)
{
    // 32 bytes hold the longest result, sign and exponent included: 1234567 prints as
    // "1.23457e+06".
    char text[32];
    std::snprintf (text, sizeof (text), "%.6g", static_cast<double> (value));
    return text;
}

juce::String cleanedFixed (float value, int decimals)
{
    if (value > -0.00001f && value < 0.000001f)
        value = 0.0f;
    return juce::String (value, decimals);
}

float numericReading (const juce::String& text)
{
    // "nan" reads as NaN, which passes a range's clamp; infinities are clamped to the range's ends.
    const auto value = text.getFloatValue();
    return std::isnan (value) ? 0.0f : value;
}

float switchReading (const juce::String& text)
{
    const auto word = text.trim();
    for (const char* on : { "on", "yes", "true" })
        if (word.equalsIgnoreCase (on))
            return 1.0f;
    for (const char* off : { "off", "no", "false" })
        if (word.equalsIgnoreCase (off))
            return 0.0f;
    // Numbers are passed on as they are, so "0.7" gives 0.7 and not 1; the caller decides what
    // counts as on.
    return numericReading (text);
}

TextToValue ownTextsFirst (ValueToText valueToText, float min, float max, float step, TextToValue fallback)
{
    // Rounding keeps a quotient such as 9.9999 from losing its last step. A step of 0 gives no
    // steps, and the text goes straight to the fallback.
    const int steps = step > 0.0f ? static_cast<int> (std::lround ((max - min) / step)) : 0;
    return [valueToText = std::move (valueToText), fallback = std::move (fallback), min, max, step, steps] (const juce::String& typed) {
        // A host's text may hold ill-formed UTF-8; it is made well-formed before anything copies it.
        const auto text = utf8::sanitised (typed);
        const auto wanted = text.trim();
        // The texts come first because many look like numbers: among the program windows "75" is
        // entry 0, but the numeric reading would return 75.
        if (steps > 0 && steps <= maxRecognisedSteps)
            for (int i = 0; i <= steps; ++i)
            {
                // The last step can overshoot when the step does not divide the range: 0 to 1 by
                // 0.35 rounds to 3 steps, and 1.05 is cut to 1.
                const float value = juce::jmin (max, min + static_cast<float> (i) * step);
                // The first match wins, so of several values that print alike the lowest is
                // returned.
                if (valueToText (value, 1024).trim().equalsIgnoreCase (wanted))
                    return value;
            }
        return fallback (text);
    };
}

ValueToText blank()
{
    return [] (float, int) { return juce::String (" "); };
}

ValueToText onOff() { return threshold (0.5f, "OFF", "ON", true); }
ValueToText noiseNames() { return named ({ "OFF", "HALF", "FULL" }, true); }
ValueToText oversamplingNames() { return named ({ "OS :Off", "OS :1", "OS :2", "OS :3" }, true); }
ValueToText programWindowNames() { return named ({ "75", "150", "350", "750", "2000", "6000" }, false); }
ValueToText ratioNames() { return named ({ "Limit", "10:1", "5:1", "3:1", "2:1", "Linear" }, false); }
ValueToText percentDry() { return suffixed (plainNumber, " % D"); }
ValueToText decibels()
{
    return suffixed ([] (float v) { return cleanedFixed (v, 2); }, " dB");
}
ValueToText milliseconds()
{
    return suffixed ([] (float v) { return cleanedFixed (v, 1); }, " ms");
}

ValueToText twoDecimals()
{
    return [] (float value, int) { return cleanedFixed (value, 2); };
}

ValueToText plain()
{
    return [] (float value, int) { return plainNumber (value); };
}

ValueToText oneDecimalPercent()
{
    return suffixed ([] (float v) { return juce::String (v, 1); }, " %");
}
ValueToText plainPercent() { return suffixed (plainNumber, " %"); }
ValueToText feedForwardOrBack() { return threshold (0.5f, "FF", "FB", false); }
ValueToText internalOrExternal() { return threshold (0.5f, "INT", "EXT", false); }
ValueToText stockOrDrive() { return threshold (0.5f, "Stock", "Drive", true); }
ValueToText transientOrSustained() { return threshold (0.5f, "Sustained", "Transient", true); }
} // namespace t318::texts
