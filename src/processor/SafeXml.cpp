#include "processor/SafeXml.h"

namespace t318::safeXml
{
namespace
{
/** The length of the UTF-8 sequence at p, or 0 when it is not one (RFC 3629: no overlong forms,
        surrogates or values past U+10FFFF, which JUCE's decoder counts differently from their bytes). */
size_t sequenceLength (const juce::uint8* p, size_t available)
{
    const auto lead = p[0];
    if (lead < 0x80)
        return 1;

    const size_t length = lead >= 0xc2 && lead <= 0xdf ? 2 : lead >= 0xe0 && lead <= 0xef ? 3 : lead >= 0xf0 && lead <= 0xf4 ? 4 : 0;
    if (length == 0 || length > available)
        return 0;

    // The second byte's range rules out the overlong, surrogate and too large forms.
    const juce::uint8 low = lead == 0xe0 ? 0xa0 : lead == 0xf0 ? 0x90 : 0x80;
    const juce::uint8 high = lead == 0xed ? 0x9f : lead == 0xf4 ? 0x8f : 0xbf;
    if (p[1] < low || p[1] > high)
        return 0;
    for (size_t i = 2; i < length; ++i)
        if (p[i] < 0x80 || p[i] > 0xbf)
            return 0;
    return length;
}

/** The bytes as text up to the first zero, each invalid byte as U+FFFD; valid tells whether there was none. */
juce::String textOf (const void* data, size_t size, bool& valid)
{
    const auto* bytes = static_cast<const juce::uint8*> (data);
    juce::MemoryOutputStream out;
    valid = true;
    for (size_t i = 0; i < size && bytes[i] != 0;)
    {
        if (const auto length = sequenceLength (bytes + i, size - i))
        {
            out.write (bytes + i, length);
            i += length;
        }
        else
        {
            out.write ("\xef\xbf\xbd", 3);
            valid = false;
            ++i;
        }
    }
    return out.toUTF8();
}

void removeTextElements (juce::XmlElement& xml)
{
    xml.deleteAllTextElements();
    for (auto* child : xml.getChildIterator())
        removeTextElements (*child);
}
} // namespace

bool isParsable (const juce::String& text)
{
    // The parser gives up at once on text that does not start with markup.
    auto body = text.trimStart();
    if (! body.startsWithChar ('<'))
        return true;

    if (body.startsWith ("<?"))
        body = body.fromFirstOccurrenceOf ("?>", false, false);
    return ! body.contains ("<?");
}

std::unique_ptr<juce::XmlElement> fromStateBlock (const void* data, size_t sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 8 || juce::ByteOrder::littleEndianInt (data) != stateBlockMagic)
        return nullptr;

    const auto statedLength = static_cast<size_t> (juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4)));
    bool valid = true;
    const auto text = textOf (juce::addBytesToPointer (data, 8), juce::jmin (sizeInBytes - 8, statedLength), valid);
    auto xml = text.isNotEmpty() && isParsable (text) ? juce::parseXML (text) : nullptr;
    if (xml != nullptr)
        removeTextElements (*xml);
    return xml;
}

bool canOpenPropertiesFile (const juce::File& file)
{
    juce::MemoryBlock bytes;
    if (! file.existsAsFile() || ! file.loadFileAsData (bytes) || bytes.isEmpty())
        return true;

    const auto* start = static_cast<const char*> (bytes.getData());
    auto size = bytes.getSize();
    if (size >= 3 && juce::CharPointer_UTF8::isByteOrderMark (start)) // JUCE skips it
    {
        start += 3;
        size -= 3;
    }

    bool valid = true;
    const auto text = textOf (start, size, valid);
    return valid && text.getNumBytesAsUTF8() == size && isParsable (text);
}

void setAsideIfUnopenable (const juce::File& file)
{
    if (! canOpenPropertiesFile (file))
        file.moveFileTo (file.getSiblingFile (file.getFileName() + ".unreadable"));
}

void removeUnparsableValues (juce::PropertiesFile& properties)
{
    auto& values = properties.getAllProperties();
    for (int i = values.size(); --i >= 0;)
        if (! isParsable (values.getAllValues()[i]))
            values.remove (i);
}
} // namespace t318::safeXml
