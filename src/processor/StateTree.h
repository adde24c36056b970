#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <optional>

/** The state tree's block form and its EXTRA children, shared by the processor and the preset library,
    so host states, compare slots and every preset file are written the same way. */
namespace t318::stateTree
{
/** The state tree's root type, its children's types (parameters and stored non-parameter values) and
    the two properties every child has, in this order. */
inline const juce::Identifier rootType { "T318" };
inline const juce::Identifier paramType { "PARAM" };
inline const juce::Identifier extraType { "EXTRA" };
inline const juce::Identifier idProperty { "id" };
inline const juce::Identifier valueProperty { "value" };

/** The one reader of state blocks: the XML of a block in the writer's form (or copyXmlToBinary's), or null.
    Reads nothing outside the block. */
std::unique_ptr<juce::XmlElement> fromBlock (const void* data, size_t sizeInBytes);

/** True when the XML's root is the state's root type (ignoring case). */
bool hasStateRoot (const juce::XmlElement& xml);

/** The value of the first child of that type and id (both ignoring case), or "-1" when there is none. */
juce::var getExtra (const juce::ValueTree& state, const juce::String& id, const juce::Identifier& type = extraType);

/** The same for a state's XML form. */
juce::var getExtra (const juce::XmlElement& xml, const juce::String& id, const juce::Identifier& type = extraType);

/** Sets the value in the state's XML form as setExtra does in the tree. */
void setExtra (juce::XmlElement& xml, const juce::var& value, const juce::String& id, const juce::Identifier& type = extraType);

/** Appends a child of that type with id, then value, as the tree's writer orders them. */
juce::XmlElement& appendExtra (juce::XmlElement& xml, const juce::String& id, const juce::var& value,
                               const juce::Identifier& type = extraType);

/** Readings by attribute position, for stored files that other writers may have left: the second
    attribute of the first child whose tag is the type (ignoring case) and whose first attribute holds
    exactly id (nothing when none does); and the first child of any tag whose first attribute is an id
    property holding exactly id. */
std::optional<juce::String> readSecondAttribute (const juce::XmlElement& xml, const juce::String& id, const juce::Identifier& type);
juce::XmlElement* findFirstWithLeadingId (juce::XmlElement& xml, const juce::String& id);

/** The one writer of state blocks: magic 0x21324356, the text's length, the XML in JUCE's default
    text format (header line, CR LF line ends, lines wrapped at 60 columns) and a zero byte.
    copyXmlToBinary is not used: in JUCE 7.0.5 it writes everything on one line. */
juce::MemoryBlock toBlock (const juce::XmlElement& xml);

/** The tree as a block without the gain-reduction meter's child (an output, never a setting);
    empty when the tree has no XML form. */
juce::MemoryBlock toBlockWithoutMeter (const juce::ValueTree& state);

/** Sets the value of every child of that type and id (both ignoring case); appends a child with id,
    then value, when none matched (readers of the XML rely on that attribute order). */
void setExtra (juce::ValueTree& state, const juce::var& value, const juce::String& id, const juce::Identifier& type,
               juce::UndoManager* undoManager);
} // namespace t318::stateTree
