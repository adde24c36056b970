#pragma once

#include <juce_core/juce_core.h>

#include <memory>

/** Reading XML that comes from outside (host states, preset files, settings and favourites files)
    without JUCE 7.0.5's parser, which recurses once per nesting level (a document nested some 50,000
    deep overflows the stack), loops forever on a processing instruction followed by text inside an
    element, and copies ill-formed UTF-8 unchecked. This parser keeps its own stack, takes time linear
    in the size, and refuses a document that goes past any of its limits. */
namespace t318::safeXml
{
/** The first four bytes of a state block, as JUCE's copyXmlToBinary writes them. */
constexpr juce::uint32 stateBlockMagic = 0x21324356;

/** What a document may hold. A state block holds two levels and a few dozen elements of two attributes;
    a settings file holds a handful of values. The counts also bound the work of whatever reads the
    result (a ValueTree pools every name and looks properties up one by one). */
struct Limits
{
    size_t maxBytes = 4 * 1024 * 1024;
    int maxDepth = 32;
    int maxElements = 65536;
    int maxAttributesPerElement = 256;
    int maxAttributes = 131072;
    int maxDistinctNames = 512;      /**< tag and attribute names together */
    bool acceptIllFormedUtf8 = true; /**< read such bytes as U+FFFD; false refuses the document */
    /** Refuses what JUCE's own reader could not finish either (a processing instruction inside an element,
        on which it loops for ever): for a file JUCE reads after this one has checked it. */
    bool onlyWhatJuceReads = false;
};

/** The document's root element, or null when the bytes are not a well-formed document within the
    limits. Text, comments, processing instructions and the document type are dropped (nothing the
    product stores holds text); of an attribute given twice the first is kept, as readers see it. */
std::unique_ptr<juce::XmlElement> parse (const void* data, size_t size, const Limits& limits = {});

/** The XML of a state block (copyXmlToBinary's form), or null. Reads nothing outside the block. */
std::unique_ptr<juce::XmlElement> fromStateBlock (const void* data, size_t sizeInBytes);
} // namespace t318::safeXml
