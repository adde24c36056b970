#pragma once

#include <juce_data_structures/juce_data_structures.h>

/** The state tree's block form and its EXTRA children, shared by the processor and the preset library,
    so host states, compare slots and every preset file are written the same way. */
namespace t318::stateTree
{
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
