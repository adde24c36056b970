#pragma once

#include <juce_core/juce_core.h>

#include <string>

namespace support
{
/** A state block around arbitrary text (magic, length, text, zero byte), as a host would hand it back. */
inline juce::MemoryBlock blockOf (const juce::String& xmlText)
{
    juce::MemoryBlock block;
    juce::MemoryOutputStream out (block, false);
    out.writeInt (0x21324356);
    out.writeInt (static_cast<int> (xmlText.getNumBytesAsUTF8()));
    out.write (xmlText.toRawUTF8(), xmlText.getNumBytesAsUTF8());
    out.writeByte (0);
    out.flush();
    return block;
}

/** A block's bytes as they are, so that a failed comparison shows where two blocks differ. */
inline std::string bytesAsText (const juce::MemoryBlock& block) { return { static_cast<const char*> (block.getData()), block.getSize() }; }
} // namespace support
