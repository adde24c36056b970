/*
 * Turns bytes from outside into a tree of juce::XmlElement, or into null as soon as something does
 * not fit; a half-read tree is never handed out. parse has cleanText copy the bytes into a block
 * of its own, then a Parser made for that one text walks it with a single cursor that only moves
 * forward. Open elements wait on an explicit stack instead of in nested calls, and the parser's
 * counters add up over the whole document. fromStateBlock checks and strips a block's eight-byte
 * header, then takes the same path with the default limits.
 */
#include "processor/SafeXml.h"

#include "processor/Utf8.h"

#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

namespace t318::safeXml
{
namespace
{
bool isSpace (char c) noexcept { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

/** The characters of tag and attribute names: ASCII only, which is all the product writes, and all of it
    JUCE's own parser reads back (a name this reader took is never one an older version cannot read). */
bool isNameByte (char c) noexcept
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == ':' || c == '.';
}

/** The document's bytes, well-formed UTF-8 up to the first zero byte. */
bool cleanText (const void* data, size_t size, bool acceptIllFormed, juce::MemoryBlock& text)
{
    const auto* bytes = static_cast<const juce::uint8*> (data);
    if (size >= 3 && bytes[0] == 0xef && bytes[1] == 0xbb && bytes[2] == 0xbf) // a byte order mark
    {
        bytes += 3;
        size -= 3;
    }

    juce::MemoryOutputStream out (text, false);
    // Stops at the first zero byte, so the zero that ends a state block's text, and whatever
    // follows it, never reaches the parser.
    for (size_t i = 0; i < size && bytes[i] != 0;)
    {
        if (const auto length = utf8::sequenceLength (bytes + i, size - i))
        {
            out.write (bytes + i, length);
            i += length;
            continue;
        }
        if (! acceptIllFormed)
            return false;
        // Each ill-formed byte becomes three: 41 FF 42 comes out as 41 EF BF BD 42. The copy can
        // thus grow to three times the input, and maxBytes bounds the input, not the copy.
        out.write ("\xef\xbf\xbd", 3);
        ++i;
    }
    // The stream grows the block in larger steps than it writes; flushing trims it to the bytes
    // written, and parse takes the block's size as the text's length.
    out.flush();
    return true;
}

class Parser
{
public:
    // Keeps pointers into the text and a reference to the limits, so both must outlive the parser.
    Parser (const char* start, size_t size, const Limits& l) : p (start), end (start + size), limits (l) {}

    std::unique_ptr<juce::XmlElement> document()
    {
        if (! skipMisc())
            return nullptr;
        if (p >= end || *p != '<')
            return nullptr;
        return elements();
    }

private:
    /** An element being read, with its children in document order until it closes. */
    struct Open
    {
        std::unique_ptr<juce::XmlElement> element;
        std::string name;
        // Held here until the end tag comes, so that close can link them all in one pass.
        std::vector<std::unique_ptr<juce::XmlElement>> children;
    };

    std::unique_ptr<juce::XmlElement> elements()
    {
        std::vector<Open> open;
        for (;;)
        {
            if (p >= end)
                return nullptr; // unclosed elements

            if (*p != '<')
            {
                skipText();
                continue;
            }
            if (startsWith ("</"))
            {
                p += 2;
                const auto name = readName();
                skipSpace();
                // The end tag must name the innermost open element byte for byte: with a opened
                // and then b inside it, an end tag for a meets b and the document is refused. The
                // empty test comes first because back() on an empty vector is undefined.
                if (open.empty() || name != open.back().name || p >= end || *p != '>')
                    return nullptr;
                ++p;
                auto closed = close (open.back());
                open.pop_back();
                if (open.empty())
                    return closed;
                open.back().children.push_back (std::move (closed));
                continue;
            }
            if (startsWith ("<!--"))
            {
                // The offset steps over the four opening bytes, so their dashes cannot serve as
                // part of the terminator: an opening mark followed directly by '>' is still an
                // open comment.
                if (! skipPast ("-->", 4))
                    return nullptr;
                continue;
            }
            if (startsWith ("<![CDATA["))
            {
                if (! skipPast ("]]>", 9))
                    return nullptr;
                continue;
            }
            if (startsWith ("<?"))
            {
                if (limits.onlyWhatJuceReads || ! skipPast ("?>", 2))
                    return nullptr;
                continue;
            }
            if (startsWith ("<!"))
                return nullptr; // a declaration inside the document

            ++p;
            Open element;
            element.name = readName();
            // The stack holds the ancestors, so the new element's depth is one more than its size:
            // with maxDepth 32, an element with 31 open ancestors passes and one with 32 is
            // refused, self-closing or not. The limits are tested before the element is allocated.
            if (element.name.empty() || ! countName (element.name) || ++elementCount > limits.maxElements
                || (int) open.size() + 1 > limits.maxDepth)
                return nullptr;
            element.element = std::make_unique<juce::XmlElement> (juce::String::fromUTF8 (element.name.data(), (int) element.name.size()));

            bool selfClosing = false;
            if (! readAttributes (*element.element, selfClosing))
                return nullptr;

            if (selfClosing)
            {
                if (open.empty())
                    return std::move (element.element);
                open.back().children.push_back (std::move (element.element));
            }
            else
            {
                open.push_back (std::move (element));
            }
        }
    }

    /** Gives the element its children: inserted at the front from the last, as appending walks the whole list. */
    static std::unique_ptr<juce::XmlElement> close (Open& element)
    {
        // For children a, b, c the insertions run c, b, a, which leaves them in document order.
        // release() hands each one to the parent, which deletes it from then on.
        for (auto it = element.children.rbegin(); it != element.children.rend(); ++it)
            element.element->insertChildElement (it->release(), 0);
        return std::move (element.element);
    }

    // Starts just after the tag's name and leaves p past the closing '>'. On false the element may
    // already hold some attributes, and elements() drops the whole tree.
    bool readAttributes (juce::XmlElement& element, bool& selfClosing)
    {
        int count = 0;
        for (;;)
        {
            skipSpace();
            if (p >= end)
                return false;
            if (*p == '>')
            {
                ++p;
                return true;
            }
            if (*p == '/')
            {
                if (p + 1 >= end || p[1] != '>')
                    return false;
                p += 2;
                selfClosing = true;
                return true;
            }

            const auto name = readName();
            // An empty name means a byte that cannot start an attribute, and refusing it also
            // guarantees that every turn of the loop moves forward. Repeated attributes count
            // towards both limits, even though their values are dropped below.
            if (name.empty() || ! countName (name) || ++count > limits.maxAttributesPerElement || ++attributeCount > limits.maxAttributes)
                return false;
            skipSpace();
            if (p >= end || *p != '=')
                return false;
            ++p;
            skipSpace();
            if (p >= end || (*p != '"' && *p != '\''))
                return false;
            const char quote = *p++;
            juce::MemoryOutputStream value;
            // Only the quote that opened the value closes it, so the other kind may stand inside
            // unescaped.
            while (p < end && *p != quote)
            {
                if (*p == '&')
                    readEntity (value);
                else
                    value.writeByte (*p++);
            }
            if (p >= end)
                return false;
            ++p;

            const juce::Identifier id (juce::String::fromUTF8 (name.data(), (int) name.size()));
            // The test is what keeps the first of two equal names, since setAttribute would
            // overwrite: a="1" a="2" leaves 1.
            if (! element.hasAttribute (id.toString()))
                element.setAttribute (id, juce::String::fromUTF8 (static_cast<const char*> (value.getData()), (int) value.getDataSize()));
        }
    }

    /** Decodes an entity at p ('&'); one that is not known stays as it was written. */
    void readEntity (juce::MemoryOutputStream& out)
    {
        // At most 12 bytes may stand between '&' and ';'. Without that bound a value full of
        // ampersands would be scanned to its end for each of them. The search may run past the
        // closing quote, but text containing a quote matches no form below, so then only the '&'
        // is consumed.
        const char* semicolon = p + 1;
        while (semicolon < end && semicolon - p <= 12 && *semicolon != ';')
            ++semicolon;
        if (semicolon >= end || *semicolon != ';')
        {
            out.writeByte (*p++);
            return;
        }

        const std::string entity (p + 1, semicolon);
        struct Named
        {
            const char* name;
            char value;
        };
        static constexpr Named named[] = { { "amp", '&' }, { "lt", '<' }, { "gt", '>' }, { "quot", '"' }, { "apos", '\'' } };
        for (const auto& n : named)
        {
            if (entity == n.name)
            {
                out.writeByte (n.value);
                p = semicolon + 1;
                return;
            }
        }

        if (entity.size() >= 2 && entity[0] == '#')
        {
            const bool hex = entity[1] == 'x' || entity[1] == 'X';
            juce::uint32 codePoint = 0;
            // A number needs at least one digit after its prefix, so "&#x;" stays as written.
            bool digits = entity.size() > (hex ? 2u : 1u);
            for (size_t i = hex ? 2 : 1; i < entity.size() && digits; ++i)
            {
                const auto c = entity[i];
                const int digit = (c >= '0' && c <= '9')          ? c - '0'
                                  : hex && (c >= 'a' && c <= 'f') ? c - 'a' + 10
                                  : hex && (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                                                  : -1;
                digits = digit >= 0;
                // Traced for "&#x41;": 4, then 4 * 16 + 1 = 65, an 'A'. The cap at 0x110000, one
                // past the last code point, keeps the next multiplication within 32 bits; without
                // it "&#4294967361;" would wrap round to 65 as well.
                codePoint = juce::jmin<juce::uint32> (0x110000, codePoint * (hex ? 16u : 10u) + (juce::uint32) juce::jmax (0, digit));
            }
            if (digits)
            {
                utf8::appendCodePoint (out, codePoint); // zero, surrogates and values past U+10FFFF as U+FFFD
                p = semicolon + 1;
                return;
            }
        }
        // Only the '&' is written and passed; the caller's loop then copies the rest as ordinary
        // bytes, so "&foo;" comes out unchanged.
        out.writeByte (*p++);
    }

    // A name seen before is free, even when the set is full; a new one is refused once the set
    // holds maxDistinctNames.
    bool countName (const std::string& name)
    {
        if (names.count (name) != 0)
            return true;
        if ((int) names.size() >= limits.maxDistinctNames)
            return false;
        names.insert (name);
        return true;
    }

    // Returns an empty string, with p unmoved, when no name byte stands at p; the callers treat
    // that as a refusal.
    std::string readName()
    {
        const char* start = p;
        while (p < end && isNameByte (*p))
            ++p;
        return { start, p };
    }

    /** Whitespace, comments, processing instructions and a document type before the root element. */
    bool skipMisc()
    {
        for (;;)
        {
            skipSpace();
            if (startsWith ("<?"))
            {
                if (! skipPast ("?>", 2))
                    return false;
            }
            else if (startsWith ("<!--"))
            {
                if (! skipPast ("-->", 4))
                    return false;
            }
            else if (startsWith ("<!DOCTYPE"))
            {
                // A '>' inside the square brackets belongs to an inner declaration and does not
                // end the document type. Entities declared there are not recorded, so references
                // to them stay as written.
                int brackets = 0;
                for (p += 9; p < end && (*p != '>' || brackets > 0); ++p)
                    brackets += *p == '[' ? 1 : *p == ']' ? -1 : 0;
                if (p >= end)
                    return false;
                ++p;
            }
            else
            {
                return true;
            }
        }
    }

    void skipSpace()
    {
        while (p < end && isSpace (*p))
            ++p;
    }

    void skipText()
    {
        const auto* next = static_cast<const char*> (std::memchr (p, '<', (size_t) (end - p)));
        p = next != nullptr ? next : end;
    }

    bool startsWith (const char* text) const
    {
        const auto length = std::strlen (text);
        return (size_t) (end - p) >= length && std::memcmp (p, text, length) == 0;
    }

    /** Moves past the terminator, searching from offset bytes on; false when it never comes. */
    bool skipPast (const char* terminator, size_t offset)
    {
        const auto length = std::strlen (terminator);
        // memchr jumps to the next possible start and the full comparison decides; after a
        // mismatch the search resumes one byte on, so "--->" is still found to end a comment at
        // its second dash.
        for (const char* q = p + offset; q + length <= end; ++q)
        {
            q = static_cast<const char*> (std::memchr (q, terminator[0], (size_t) (end - q)));
            if (q == nullptr || q + length > end)
                break;
            if (std::memcmp (q, terminator, length) == 0)
            {
                p = q + length;
                return true;
            }
        }
        p = end;
        return false;
    }

    const char* p;
    const char* const end;
    const Limits& limits;
    int elementCount = 0, attributeCount = 0;
    std::unordered_set<std::string> names;
};
} // namespace

std::unique_ptr<juce::XmlElement> parse (const void* data, size_t size, const Limits& limits)
{
    if (data == nullptr || size == 0 || size > limits.maxBytes)
        return nullptr;

    juce::MemoryBlock text;
    // The text is empty when the input starts with a zero byte or holds nothing but a byte order
    // mark.
    if (! cleanText (data, size, limits.acceptIllFormedUtf8, text) || text.isEmpty())
        return nullptr;
    return Parser (static_cast<const char*> (text.getData()), text.getSize(), limits).document();
}

std::unique_ptr<juce::XmlElement> fromStateBlock (const void* data, size_t sizeInBytes)
{
    // The size is tested before the magic is read, so a shorter block is never read past its end.
    if (data == nullptr || sizeInBytes <= 8 || juce::ByteOrder::littleEndianInt (data) != stateBlockMagic)
        return nullptr;

    // The stated length comes from the block itself, so the smaller of the two wins: a 100-byte
    // block claiming 5000 gives 92 bytes of text, and one claiming 0 gives null.
    const auto statedLength = static_cast<size_t> (juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4)));
    return parse (juce::addBytesToPointer (data, 8), juce::jmin (sizeInBytes - 8, statedLength));
}
} // namespace t318::safeXml
