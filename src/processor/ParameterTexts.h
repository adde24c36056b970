#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace t318::texts
{
using ValueToText = std::function<juce::String (float, int)>;
using TextToValue = std::function<float (const juce::String&)>;

/** Shortest general notation with at most six significant digits ("100", "0.5"). */
juce::String plainNumber (float value);

/** Fixed notation with the given decimals; values in (-0.00001, 0.000001) print as 0, never "-0.00". */
juce::String cleanedFixed (float value, int decimals);

/** The leading decimal number of a text ("-3.5 dB" gives -3.5, "Limit" gives 0). */
float numericReading (const juce::String& text);

/** "on", "yes" and "true" read as 1, "off", "no" and "false" as 0 (any case), anything else numerically. */
float switchReading (const juce::String& text);

/** A reading that first recognises the parameter's own value texts (any letter case, surrounding spaces
    ignored) over its steps from min to max, then falls back to the given reading. Ranges of more than
    maxRecognisedSteps steps print numbers, which the fallback reads. */
TextToValue ownTextsFirst (ValueToText valueToText, float min, float max, float step, TextToValue fallback = numericReading);
inline constexpr int maxRecognisedSteps = 256;

ValueToText blank();
ValueToText onOff();
ValueToText noiseNames();
ValueToText oversamplingNames();
ValueToText programWindowNames();
ValueToText ratioNames();
ValueToText percentDry();
ValueToText decibels();
ValueToText milliseconds();
ValueToText twoDecimals();
ValueToText plain();
ValueToText oneDecimalPercent();
ValueToText plainPercent();
ValueToText feedForwardOrBack();
ValueToText internalOrExternal();
ValueToText stockOrDrive();
ValueToText transientOrSustained();
} // namespace t318::texts
