/*
 * Checks and repairs UTF-8 before it becomes a juce::String. sequenceLength judges one sequence at
 * a time, and the checks build on it: isValid walks the bytes with it, toString refuses the whole
 * input at the first bad sequence, and toStringReplacing keeps the good sequences and puts U+FFFD
 * for bad bytes. appendCodePoint works the other way and encodes one number into a stream. A zero
 * byte fails isValid but merely ends the text for toStringReplacing.
 */
#include "processor/Utf8.h"

namespace t318::utf8
{
namespace
{
constexpr const char* replacementCharacter = "\xef\xbf\xbd";
}

size_t sequenceLength (const juce::uint8* p, size_t available) noexcept
{
    if (available == 0)
        return 0;

    const auto lead = p[0];
    if (lead < 0x80)
        return 1;

    // 0xc0 and 0xc1 could only begin overlong forms, and 0xf5 upwards only values past U+10FFFF,
    // so these give 0, as a stray continuation byte does.
    const size_t length = lead >= 0xc2 && lead <= 0xdf ? 2 : lead >= 0xe0 && lead <= 0xef ? 3 : lead >= 0xf0 && lead <= 0xf4 ? 4 : 0;
    if (length == 0 || length > available)
        return 0;

    // The second byte's range rules out the overlong, surrogate and too large forms.
    const juce::uint8 low = lead == 0xe0 ? 0xa0 : lead == 0xf0 ? 0x90 : 0x80;
    // The surrogate U+D800 would be ed a0 80: after 0xed the second byte may reach 0x9f only, so
    // it is refused here.
    const juce::uint8 high = lead == 0xed ? 0x9f : lead == 0xf4 ? 0x8f : 0xbf;
    if (p[1] < low || p[1] > high)
        return 0;
    for (size_t i = 2; i < length; ++i)
        if (p[i] < 0x80 || p[i] > 0xbf)
            return 0;
    return length;
}

bool isValid (const void* bytes, size_t size) noexcept
{
    const auto* p = static_cast<const juce::uint8*> (bytes);
    for (size_t i = 0; i < size;)
    {
        if (p[i] == 0)
            return false;
        const auto length = sequenceLength (p + i, size - i);
        if (length == 0)
            return false;
        i += length;
    }
    return true;
}

bool isValid (const juce::String& text) noexcept
{
    const auto* raw = text.toRawUTF8();
    return isValid (raw, std::strlen (raw));
}

std::optional<juce::String> toString (const void* bytes, size_t size)
{
    // fromUTF8 takes an int and reads a negative one as "up to the terminator", so the size is
    // checked before the cast below. Empty input is valid and gives an empty string.
    if (size > (size_t) std::numeric_limits<int>::max() || ! isValid (bytes, size))
        return std::nullopt;
    return juce::String::fromUTF8 (static_cast<const char*> (bytes), (int) size);
}

juce::String toStringReplacing (const void* bytes, size_t size, bool* valid)
{
    const auto* p = static_cast<const juce::uint8*> (bytes);
    juce::MemoryOutputStream out;
    bool allValid = true;
    for (size_t i = 0; i < size && p[i] != 0;)
    {
        if (const auto length = sequenceLength (p + i, size - i))
        {
            out.write (p + i, length);
            i += length;
        }
        else
        {
            out.write (replacementCharacter, 3);
            allValid = false;
            // One byte is skipped, not the length the lead promised: e2 82 41 becomes two U+FFFD
            // and the "A" survives.
            ++i;
        }
    }
    if (valid != nullptr)
        *valid = allValid;
    // Well-formed by construction, so the bounded copy below re-encodes exactly what it sized.
    return juce::String::fromUTF8 (static_cast<const char*> (out.getData()), (int) out.getDataSize());
}

juce::String sanitised (const juce::String& text)
{
    const auto* raw = text.toRawUTF8();
    const auto size = std::strlen (raw);
    return isValid (raw, size) ? text : toStringReplacing (raw, size);
}

void appendCodePoint (juce::MemoryOutputStream& out, juce::uint32 c)
{
    if (c == 0 || (c >= 0xd800 && c <= 0xdfff) || c > 0x10ffff)
    {
        out.write (replacementCharacter, 3);
        return;
    }
    char bytes[4];
    size_t n = 0;
    if (c < 0x80)
        bytes[n++] = (char) c;
    else if (c < 0x800)
    {
        bytes[n++] = (char) (0xc0 | (c >> 6));
        bytes[n++] = (char) (0x80 | (c & 0x3f));
    }
    else if (c < 0x10000)
    {
        bytes[n++] = (char) (0xe0 | (c >> 12));
        bytes[n++] = (char) (0x80 | ((c >> 6) & 0x3f));
        bytes[n++] = (char) (0x80 | (c & 0x3f));
    }
    else
    {
        bytes[n++] = (char) (0xf0 | (c >> 18));
        bytes[n++] = (char) (0x80 | ((c >> 12) & 0x3f));
        bytes[n++] = (char) (0x80 | ((c >> 6) & 0x3f));
        bytes[n++] = (char) (0x80 | (c & 0x3f));
    }
    out.write (bytes, n);
}
} // namespace t318::utf8
