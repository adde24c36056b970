/*
 * Reads and edits the state in its two forms, a ValueTree and its XML, and writes the XML out as a
 * block that fromBlock can read back. The lookups walk the root's direct children only and compare
 * type and id, some ignoring case and some exactly. Functions that write a child put id before
 * value, because the readers that go by attribute position depend on it.
 */
#include "processor/StateTree.h"

#include "processor/ParameterIDs.h"
#include "processor/SafeXml.h"

namespace t318::stateTree
{
std::unique_ptr<juce::XmlElement> fromBlock (const void* data, size_t sizeInBytes) { return safeXml::fromStateBlock (data, sizeInBytes); }

bool hasStateRoot (const juce::XmlElement& xml) { return xml.getTagName().equalsIgnoreCase (rootType.toString()); }

// Returns the var as the tree holds it, while the XML overload always returns a string. The "-1"
// for a missing child is a string in both, so it cannot be told from a stored "-1".
juce::var getExtra (const juce::ValueTree& state, const juce::String& id, const juce::Identifier& type)
{
    for (const auto& child : state)
        if (child.getType().toString().equalsIgnoreCase (type.toString()) && child[idProperty].toString().equalsIgnoreCase (id))
            return child[valueProperty];
    return "-1";
}

juce::var getExtra (const juce::XmlElement& xml, const juce::String& id, const juce::Identifier& type)
{
    for (const auto* child : xml.getChildIterator())
        if (child->getTagName().equalsIgnoreCase (type.toString()) && child->getStringAttribute (idProperty).equalsIgnoreCase (id))
            return child->getStringAttribute (valueProperty);
    return "-1";
}

void setExtra (juce::XmlElement& xml, const juce::var& value, const juce::String& id, const juce::Identifier& type)
{
    bool matched = false;
    // Goes on after a match so that duplicates get the same value; stopping at the first would
    // leave the others stale.
    for (auto* child : xml.getChildIterator())
    {
        if (child->getTagName().equalsIgnoreCase (type.toString()) && child->getStringAttribute (idProperty).equalsIgnoreCase (id))
        {
            child->setAttribute (valueProperty, value.toString());
            matched = true;
        }
    }
    if (! matched)
        appendExtra (xml, id, value, type);
}

// The returned child belongs to xml and lives no longer than it does there.
juce::XmlElement& appendExtra (juce::XmlElement& xml, const juce::String& id, const juce::var& value, const juce::Identifier& type)
{
    auto* child = xml.createNewChildElement (type.toString());
    child->setAttribute (idProperty, id);
    child->setAttribute (valueProperty, value.toString());
    return *child;
}

std::optional<juce::String> readSecondAttribute (const juce::XmlElement& xml, const juce::String& id, const juce::Identifier& type)
{
    // Attribute names are not looked at: a child with id="a" value="b" answers "b" for "a", but
    // with the two swapped it is not found under "a". Unlike getExtra, the id must match in case.
    for (const auto* child : xml.getChildIterator())
        if (child->getTagName().equalsIgnoreCase (type.toString()) && child->getNumAttributes() >= 2 && child->getAttributeValue (0) == id)
            return child->getAttributeValue (1);
    return std::nullopt;
}

juce::XmlElement* findFirstWithLeadingId (juce::XmlElement& xml, const juce::String& id)
{
    for (auto* child : xml.getChildIterator())
        if (child->getNumAttributes() > 0 && child->getAttributeName (0) == idProperty.toString() && child->getAttributeValue (0) == id)
            return child;
    return nullptr;
}

juce::MemoryBlock toBlock (const juce::XmlElement& xml)
{
    juce::MemoryBlock block;
    {
        juce::MemoryOutputStream out (block, false);
        out.writeInt ((int) safeXml::stateBlockMagic);
        // Holds the place of the length, which is known only once the text is written.
        out.writeInt (0);
        xml.writeTo (out, juce::XmlElement::TextFormat());
        out.writeByte (0);
    }
    // The nine bytes are the eight of the header and the final zero: a block of 509 bytes states
    // 500. The stream's scope has ended by now, so the block is trimmed to its true size.
    const auto textLength = juce::ByteOrder::swapIfBigEndian (static_cast<juce::uint32> (block.getSize() - 9));
    block.copyFrom (&textLength, 4, sizeof (textLength));
    return block;
}

juce::MemoryBlock toBlockWithoutMeter (const juce::ValueTree& state)
{
    auto xml = state.createXml();
    if (xml == nullptr)
        return {};

    for (auto* child : xml->getChildIterator())
    {
        if (child->hasAttribute (idProperty.toString()) && child->getStringAttribute (idProperty) == ids::gainReduction)
        {
            // Removing deletes the child the iterator stands on, so the loop must end here; only
            // the first match goes. The tree itself is untouched, as this edits its XML copy.
            xml->removeChildElement (child, true);
            break;
        }
    }
    return toBlock (*xml);
}

void setExtra (juce::ValueTree& state, const juce::var& value, const juce::String& id, const juce::Identifier& type,
               juce::UndoManager* undoManager)
{
    if (! type.isValid() || id.isEmpty())
        return;

    bool matched = false;
    // A ValueTree is a handle to shared data, so setting a property on this copy changes the child
    // in the state.
    for (auto child : state)
    {
        if (child.getType().toString().equalsIgnoreCase (type.toString()) && child[idProperty].toString().equalsIgnoreCase (id))
        {
            child.setProperty (valueProperty, value, undoManager);
            matched = true;
        }
    }

    if (! matched)
    {
        // The child is filled before it joins the tree, without the undo manager, so the append is
        // the one step to undo and listeners see it complete.
        juce::ValueTree child (type);
        child.setProperty (idProperty, id, nullptr);
        child.setProperty (valueProperty, value, nullptr);
        state.appendChild (child, undoManager);
    }
}
} // namespace t318::stateTree
