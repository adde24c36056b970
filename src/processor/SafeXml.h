#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <memory>

/** Reading XML that comes from outside (host states, preset files, settings files) without the
    failures of JUCE 7.0.5's own readers:
    - its parser loops forever on a processing instruction followed by text inside an element;
    - fromUTF8 keeps invalid UTF-8 as it is, and later String copies that size by decoded characters
      but copy bytes write past their buffer;
    - getXmlFromBinary may read past a block that ends inside a UTF-8 sequence. */
namespace t318::safeXml
{
/** The first four bytes of a state block, as JUCE's copyXmlToBinary writes them. */
constexpr juce::uint32 stateBlockMagic = 0x21324356;

/** False for text that JUCE's parser would never finish: a document with a "<?" after its declaration. */
bool isParsable (const juce::String& text);

/** The XML of a state block (copyXmlToBinary's form), or null. Reads nothing outside the block;
    invalid UTF-8 reads as U+FFFD. Text content is dropped: a state tree holds none, and JUCE's
    single-line writer (copyXmlToBinary) crashes on an element that follows text. */
std::unique_ptr<juce::XmlElement> fromStateBlock (const void* data, size_t sizeInBytes);

/** True when JUCE can open and later save the properties file: missing, or XML in valid UTF-8 that
    isParsable accepts. JUCE's binary forms are refused: the product writes XML only. */
bool canOpenPropertiesFile (const juce::File& file);

/** Moves a properties file JUCE cannot open to its name + ".unreadable", so a new one can be written. */
void setAsideIfUnopenable (const juce::File& file);

/** Drops values JUCE would hand to its parser on the next save (it stores XML-like values as XML). */
void removeUnparsableValues (juce::PropertiesFile& properties);
} // namespace t318::safeXml
