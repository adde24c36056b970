#pragma once

#include <juce_core/juce_core.h>

#include <optional>

/** Checked UTF-8 for bytes from outside (file names, files, host texts, command lines). JUCE 7.0.5's
    String(CharPointer_UTF8) sizes its copy by the characters it decodes but copies the raw bytes, so an
    ill-formed sequence (an overlong form, for one) overruns the copy: no outside bytes reach a
    juce::String before they pass through here. Well-formed is RFC 3629's: no overlong forms, surrogates
    or values past U+10FFFF. */
namespace t318::utf8
{
/** The length of the well-formed sequence at p (1 to 4), or 0 when there is none; reads at most available bytes. */
size_t sequenceLength (const juce::uint8* p, size_t available) noexcept;

/** True when the bytes are well-formed UTF-8 holding no zero byte. */
bool isValid (const void* bytes, size_t size) noexcept;

/** True when a String's own bytes are well-formed (one built from unchecked bytes may not be). */
bool isValid (const juce::String& text) noexcept;

/** The text of well-formed bytes, or nothing: nothing of ill-formed bytes is ever copied. */
std::optional<juce::String> toString (const void* bytes, size_t size);

/** The bytes up to the first zero as text, each byte of an ill-formed sequence as U+FFFD; valid (when
    given) tells whether there was none. */
juce::String toStringReplacing (const void* bytes, size_t size, bool* valid = nullptr);

/** A String whose bytes may be ill-formed, made well-formed the same way (itself when it already is). */
juce::String sanitised (const juce::String& text);

/** Appends the UTF-8 form of a Unicode scalar value; anything else (zero, a surrogate, past U+10FFFF) as U+FFFD. */
void appendCodePoint (juce::MemoryOutputStream& out, juce::uint32 codePoint);
} // namespace t318::utf8
