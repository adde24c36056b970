/*
 * Turns the parameter specs into JUCE parameters, each with functions that print its value and
 * read typed text. createLayout walks the specs, calls the text factory at the spec's Param index,
 * and hands the result to makeToggle or makeRange. Both give the printing function to
 * ownTextsFirst as well, so that a text the parameter prints can be typed back in.
 */
#include "processor/ParameterLayout.h"

#include "engine/ParameterTable.h"
#include "processor/ParameterTexts.h"

namespace t318::parameters
{
namespace
{
using TextsFactory = texts::ValueToText (*)();

// Holds factories, not finished functions: each createLayout call makes fresh text functions for
// its own parameters.
const TextsFactory valueTexts[] = {
#define T318_PARAMETER_TEXTS(name, id, hostName, shape, defaultValue, textsOfValue, ...) texts::textsOfValue,
    T318_PARAMETERS (T318_PARAMETER_TEXTS)
#undef T318_PARAMETER_TEXTS
};
static_assert (std::size (valueTexts) == (size_t) numParams);

std::unique_ptr<juce::RangedAudioParameter> makeToggle (const Spec& spec, texts::ValueToText valueToText)
{
    // With range 0 to 1 and step 1, exactly two texts are tried before switchReading. Whatever
    // number comes back, anything but 0 switches on, so a typed "2" means on.
    auto reading = texts::ownTextsFirst (valueToText, 0.0f, 1.0f, 1.0f, texts::switchReading);
    auto attributes = juce::AudioParameterBoolAttributes()
                          .withStringFromValueFunction (
                              [valueToText] (bool on, int maximumLength) { return valueToText (on ? 1.0f : 0.0f, maximumLength); })
                          .withValueFromStringFunction ([reading] (const juce::String& text) { return reading (text) != 0.0f; });
    return std::make_unique<juce::AudioParameterBool> (juce::ParameterID { spec.id, 1 }, spec.name, spec.defaultValue != 0.0f, attributes);
}

std::unique_ptr<juce::RangedAudioParameter> makeRange (const Spec& spec, texts::ValueToText valueToText)
{
    const auto& s = spec.shape;
    // This takes its own copy of valueToText and has to come before the attributes, which move the
    // original away.
    auto reading = texts::ownTextsFirst (valueToText, s.min, s.max, s.step, texts::numericReading);
    auto attributes = juce::AudioParameterFloatAttributes()
                          .withStringFromValueFunction (std::move (valueToText))
                          .withValueFromStringFunction (std::move (reading));
    if (spec.role == Role::hostMeter)
        attributes = attributes.withCategory (juce::AudioProcessorParameter::compressorLimiterGainReductionMeter);

    return std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { spec.id, 1 }, spec.name,
                                                        juce::NormalisableRange<float> (s.min, s.max, s.step, s.skew), spec.defaultValue,
                                                        attributes);
}
} // namespace

bool hasHostMeter (juce::AudioProcessor::WrapperType type) noexcept
{
    return type == juce::AudioProcessor::wrapperType_VST3 || type == juce::AudioProcessor::wrapperType_AudioUnit
           || type == juce::AudioProcessor::wrapperType_AudioUnitv3 || type == juce::AudioProcessor::wrapperType_AAX;
}

juce::AudioProcessorValueTreeState::ParameterLayout createLayout (bool withHostMeter, juce::StringArray& idsInHostOrder)
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    for (const auto& spec : specs)
    {
        // A skipped meter is left out of idsInHostOrder too, so the list names just the parameters
        // that exist in this layout. The text table keeps its entry, and the indices of the others
        // do not shift.
        if (spec.role == Role::hostMeter && ! withHostMeter)
            continue;
        auto valueToText = valueTexts[(size_t) spec.param]();
        // Only the chosen branch is evaluated, so valueToText is moved once.
        layout.add (spec.shape.isToggle ? makeToggle (spec, std::move (valueToText)) : makeRange (spec, std::move (valueToText)));
        idsInHostOrder.add (spec.id);
    }
    return layout;
}
} // namespace t318::parameters
