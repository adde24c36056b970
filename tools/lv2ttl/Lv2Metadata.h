#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <stdexcept>

namespace t318::lv2ttl
{
/** A generated file no longer looks as this rewrite expects (another JUCE): the build must stop. */
struct UnexpectedTurtle : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

/** The metadata the plug-in's bundle states beyond what JUCE's LV2 client writes. */
struct ProductFacts
{
    juce::String licenseUri;     /**< doap:license */
    juce::String sidechainGroup; /**< label of the second input group */
    juce::String productName;    /**< doap:name, also in the manifest */
};

/** The atom type a parameter's value travels in, as its rdfs:range states: booleans for switches, integers
    for parameters that step by whole numbers (a host then offers only whole values), else floats. The LV2
    client sends its values in the same type (cmake/PatchJuce.cmake): hosts drop a patch:Set of another. */
enum class ValueType
{
    boolean,
    integer,
    decimal
};

ValueType valueTypeOf (const juce::AudioProcessorParameter& parameter);

/** A number as Turtle reads a decimal (always with a point, so never an xsd:integer). */
juce::String turtleDecimal (double value);

/** The units:unit of a parameter, or empty when its value has no unit. */
juce::String unitOf (const juce::String& parameterID);

/** The dsp.ttl that JUCE generated, made valid and complete: parameters with typed ranges, units
    and scale points from the parameter's own texts (no port properties, which only ports may carry);
    the compressor class, licence, project and mailto: maintainer; the sidechain ports flagged,
    optional and named, in a group labelled as the host shows it; the class of the UI it names, so the
    file validates on its own. Throws UnexpectedTurtle. */
juce::String rewriteDsp (const juce::String& dsp, const juce::Array<juce::AudioProcessorParameter*>& parameters, const ProductFacts& facts);

/** manifest.ttl without JUCE's program preset (an empty name whose state property nothing defines), and
    with the plug-in's doap:name, which a plug-in description needs even where it is read on its own, and
    its lv2:minorVersion and lv2:microVersion as dsp.ttl states them: LV2 requires them in the manifest,
    where hosts read them to choose the newest of two installed copies without loading either.
    Throws UnexpectedTurtle. */
juce::String rewriteManifest (const juce::String& manifest, const juce::String& dsp, const ProductFacts& facts);

/** ui.ttl without the deprecated ui:resize (the UI follows the host's window through its own X window)
    and ui:noUserResize in the extension data, and with opts:interface out of the features. */
juce::String rewriteUi (const juce::String& ui);
} // namespace t318::lv2ttl
