/*
 * Turns the bytes of a file or buffer into XML elements, one per NextElement call. OpenBuffer
 * picks the encoding and resets the state, ReadChar decodes one 16-bit unit at a time, and
 * NextElement runs a state machine over these units with the element's m_type as its state. Units
 * in m_putBack come before the source, which is how the '<' that ends a text and the end tag made
 * for "<a/>" reach the next call. m_section carries the path of open tags between calls, so that
 * end tags can be checked. Without an opened source NextElement returns false and reports no
 * error.
 */
#include "files/XmlReader.h"

#include "core/VyrnUtil.h"
#include "files/GroupFile.h"

#include <cctype>

namespace {

// The mask and cast keep the argument within 0 to 255; std::isspace is undefined for other values
// except EOF.
bool IsBlank(char16_t c) { return std::isspace(static_cast<unsigned char>(c & 0xFF)) != 0; }

char Low8(char16_t c) { return static_cast<char>(c & 0xFF); }

bool EndsWith(const std::string& text, const char* tail)
{
    // The length test must come first: for a text shorter than the tail, size() - n would wrap
    // around and compare would throw.
    const size_t n = std::char_traits<char>::length(tail);
    return text.size() >= n && text.compare(text.size() - n, n, tail) == 0;
}

} // namespace

bool XmlReader::OpenFile(const std::string& path)
{
    GroupFile* file = GroupFileOpen(path);
    if (!file)
        return false;
    std::string bytes(GroupFileSize(file), '\0');
    // Cut to the count really read, so that a short read leaves no zero bytes for the parser to
    // meet.
    bytes.resize(GroupFileRead(file, bytes.data(), static_cast<uint32_t>(bytes.size())));
    GroupFileClose(file);
    OpenBuffer(bytes, path);
    return true;
}

void XmlReader::OpenBuffer(const std::string& bytes, const std::string& fileName)
{
    // Everything left by an earlier source is reset, so one reader can open several in turn; only
    // m_returnComments is kept.
    m_bytes = bytes;
    m_fileName = fileName;
    m_position = 0;
    m_hasSource = true;
    m_encoding = Encoding::Utf8;
    m_pendingLowSurrogate = 0;
    m_undecodable = false;
    m_errorText.clear();
    m_hasFailed = false;
    m_lineNum = 1;
    m_putBack.clear();
    m_section.clear();
    // Comparing at position 0 is valid even for an empty buffer, which matches no mark and stays
    // UTF-8.
    if (m_bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        m_position = 3;
    } else if (m_bytes.compare(0, 2, "\xFF\xFE") == 0) {
        m_encoding = Encoding::Utf16LE;
        m_position = 2;
    } else if (m_bytes.compare(0, 2, "\xFE\xFF") == 0) {
        m_encoding = Encoding::Utf16BE;
        m_position = 2;
    }
}

bool XmlReader::ReadChar(char16_t& c)
{
    // m_undecodable is sticky: after a bad character each further read fails until OpenBuffer
    // clears it.
    if (!m_hasSource || m_undecodable)
        return false;
    if (m_pendingLowSurrogate) {
        c = m_pendingLowSurrogate;
        m_pendingLowSurrogate = 0;
        return true;
    }
    const size_t left = m_bytes.size() - m_position;
    if (left == 0)
        return false;
    // The cast to an unsigned byte keeps values from 0x80 up from turning negative in the shifts
    // and comparisons below.
    const auto byte = [&](size_t i) { return static_cast<uint8_t>(m_bytes[m_position + i]); };
    if (m_encoding != Encoding::Utf8) {
        // A single byte left over cannot form a UTF-16 unit, so an odd length is a decoding error
        // and no clean end.
        if (left < 2) {
            m_undecodable = true;
            return false;
        }
        // The bytes 3C 00 in little-endian order and 00 3C in big-endian order both give '<'.
        // Surrogates pass through as they are, one unit per call.
        c = m_encoding == Encoding::Utf16LE ? static_cast<char16_t>(byte(0) | (byte(1) << 8))
                                           : static_cast<char16_t>((byte(0) << 8) | byte(1));
        m_position += 2;
        return true;
    }
    // The high bits of the lead byte give the sequence length, the rest are the top bits of the
    // code. C3 A9 has length 2 and starts with 3; the loop then makes (3 << 6) | 0x29 = 0xE9.
    const uint8_t lead = byte(0);
    size_t length = 0;
    uint32_t code = 0;
    if (lead < 0x80) {
        length = 1;
        code = lead;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2;
        code = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        code = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        code = lead & 0x07;
    }
    // Length 0 means a byte that cannot start a sequence, such as 0x80. Checking the length
    // against what is left keeps the loop inside the buffer.
    if (length == 0 || length > left) {
        m_undecodable = true;
        return false;
    }
    for (size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) {
            m_undecodable = true;
            return false;
        }
        code = (code << 6) | (byte(i) & 0x3F);
    }
    // Indexed by sequence length: the smallest code that needs that many bytes. C0 80 decodes to
    // 0, below 0x80, and is refused as overlong.
    static const uint32_t kSmallest[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < kSmallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        m_undecodable = true;
        return false;
    }
    m_position += length;
    if (code >= 0x10000) {
        // U+1F600 becomes 0xF600 after the subtraction, which gives the high half D83D now and the
        // low half DE00 on the next call.
        code -= 0x10000;
        c = static_cast<char16_t>(0xD800 + (code >> 10));
        m_pendingLowSurrogate = static_cast<char16_t>(0xDC00 + (code & 0x3FF));
    } else {
        c = static_cast<char16_t>(code);
    }
    return true;
}

// Returns false so that a caller can record the error and leave in one statement. A later error
// replaces the text of an earlier one.
bool XmlReader::Error(const std::string& text)
{
    m_hasFailed = true;
    m_errorText = text;
    return false;
}

bool XmlReader::AddAttribute(XmlElement& element, const std::string& name, const std::string& value)
{
    auto [it, inserted] = element.m_attributes.emplace(name, value);
    if (!inserted)
        it->second = value;
    return inserted;
}

bool XmlReader::NextElement(XmlElement& element)
{
    // Goes round again only when a finished comment is to be skipped; each round starts with an
    // emptied element.
    for (;;) {
        element.m_type = XmlElement::TYPE_NONE;
        // Copied before this tag changes the path: in "<a><b>" the start of b gets "a".
        element.m_section = m_section;
        element.m_value.clear();
        element.m_instruction.clear();
        element.m_attributes.clear();

        bool inQuotes = false;
        bool pendingBlank = false;
        bool nameComplete = false;
        bool equalsSeen = false;
        bool quotedValue = false;
        std::u16string key;
        std::u16string value;
        std::string lastKey;

        auto store = [&]() {
            // Entities are decoded while the text is still 16 bits wide; narrowing comes after.
            AddAttribute(element, WideToNarrow(DecodeXmlEntitiesW(key)), WideToNarrow(DecodeXmlEntitiesW(value)));
            key.clear();
            value.clear();
        };

        bool complete = false;
        while (!complete) {
            char16_t c = 0;
            if (!m_putBack.empty()) {
                c = m_putBack.back();
                m_putBack.pop_back();
            } else if (!ReadChar(c)) {
                // An end of input is clean only while the type is still TYPE_NONE, that is, when
                // nothing but blanks followed the last element.
                if (m_undecodable)
                    Error("Illegal Character");
                if (element.m_type != XmlElement::TYPE_NONE)
                    Error("Unexpected End of File");
                return false;
            }
            if (c == u'\n')
                ++m_lineNum;
            int32_t& type = element.m_type;

            if (type == XmlElement::TYPE_COMMENT) {
                // Collects until "-->" and then cuts these three characters off; quotes and '<'
                // have no meaning here.
                element.m_instruction += Low8(c);
                if (c == u'>' && EndsWith(element.m_instruction, "-->")) {
                    element.m_instruction.resize(element.m_instruction.size() - 3);
                    complete = true;
                }
                continue;
            }
            if (type == XmlElement::TYPE_INSTRUCTION) {
                // The name runs up to the first blank. That blank goes into m_instruction, which
                // is then no longer empty and takes all that follows: "<?xml a?>" gives "xml" and
                // " a". In "<?xml?>" the closing "?>" is cut from the name instead.
                std::string& target = (element.m_instruction.empty() && !IsBlank(c)) ? element.m_value : element.m_instruction;
                target += Low8(c);
                if (c == u'>' && EndsWith(target, "?>")) {
                    target.resize(target.size() - 2);
                    complete = true;
                }
                continue;
            }

            bool ordinary = false;
            if (c == u'"') {
                // In text the quote itself is kept, in a tag it is dropped. Between quotes blanks
                // are ordinary characters, so they are neither folded nor taken as separators.
                inQuotes = !inQuotes;
                if (type == XmlElement::TYPE_TEXT || type == XmlElement::TYPE_NONE) {
                    ordinary = true;
                } else {
                    if (!inQuotes)
                        quotedValue = true;
                    continue;
                }
            } else if (inQuotes) {
                ordinary = true;
            } else if (c == u'<') {
                if (type == XmlElement::TYPE_TEXT) {
                    // The '<' belongs to the next element, so it goes back for the next call to
                    // start with.
                    m_putBack.push_back(c);
                    complete = true;
                } else if (type == XmlElement::TYPE_NONE) {
                    type = XmlElement::TYPE_START;
                } else {
                    return Error("Unexpected '<'");
                }
                continue;
            } else if (c == u'>') {
                if (type == XmlElement::TYPE_START) {
                    bool selfClosing = false;
                    // A lone "/" as key comes from a slash after a blank, as in "<a />" or "<a b=1
                    // />"; it is no attribute.
                    if (key == u"/") {
                        selfClosing = true;
                        key.clear();
                    } else {
                        if (!key.empty()) {
                            lastKey = WideToNarrow(DecodeXmlEntitiesW(key));
                            store();
                        }
                        if (!lastKey.empty()) {
                            // In "<a b="1"/>" the slash joined the value, so b was stored as "1/";
                            // it is stored again as "1" and the tag counts as closed.
                            const auto it = element.m_attributes.find(lastKey);
                            if (it != element.m_attributes.end() && EndsWith(it->second, "/")) {
                                const std::string cut = it->second.substr(0, it->second.size() - 1);
                                AddAttribute(element, lastKey, DecodeXmlEntities(cut));
                                selfClosing = true;
                            }
                        } else if (EndsWith(element.m_value, "/")) {
                            // In "<a/>" the slash was read as part of the name "a/".
                            element.m_value.pop_back();
                            selfClosing = true;
                        }
                    }
                    if (selfClosing) {
                        // m_putBack is read from its back, so the end tag is pushed in reverse:
                        // for "a" the order is '>', 'a', '/', '<', and the next call reads "</a>".
                        const std::string closing = "</" + element.m_value + ">";
                        for (auto it = closing.rbegin(); it != closing.rend(); ++it)
                            m_putBack.push_back(static_cast<char16_t>(static_cast<unsigned char>(*it)));
                    }
                    if (!m_section.empty())
                        m_section += '/';
                    // The name goes in before its entities are decoded. The end tag is compared in
                    // the same raw form, so both sides match.
                    m_section += element.m_value;
                    complete = true;
                } else if (type == XmlElement::TYPE_END) {
                    if (m_section.empty())
                        return Error("Unexpected End");
                    // For the path "a/b" only "b" may be closed now, and the path shrinks to "a";
                    // a path without a slash becomes empty.
                    const size_t slash = m_section.rfind('/');
                    const std::string last = slash == std::string::npos ? m_section : m_section.substr(slash + 1);
                    if (last != element.m_value)
                        return Error("End '" + element.m_value + "' Doesn't Match Start '" + last + "'");
                    m_section.resize(slash == std::string::npos ? 0 : slash);
                    complete = true;
                } else {
                    return Error("Unexpected '>'");
                }
                continue;
            } else if (c == u'/' && type == XmlElement::TYPE_START && element.m_value.empty()) {
                // Only a slash straight after '<' makes an end tag; once the name has begun it is
                // an ordinary character.
                type = XmlElement::TYPE_END;
                continue;
            } else if (c == u'?' && type == XmlElement::TYPE_START && element.m_value.empty()) {
                type = XmlElement::TYPE_INSTRUCTION;
                continue;
            } else if (IsBlank(c)) {
                // A blank is only remembered and written when another character follows, so
                // leading and trailing blanks vanish and a run of them becomes one.
                if (!element.m_value.empty())
                    pendingBlank = true;
                if (type == XmlElement::TYPE_START && element.m_value == "!--")
                    type = XmlElement::TYPE_COMMENT;
                continue;
            } else if (c <= 32) {
                // Blanks were dealt with above, so this stops the other control characters, such
                // as U+0001, outside quotes.
                return Error("Illegal Character");
            } else {
                ordinary = true;
            }
            if (!ordinary)
                continue;

            // An ordinary character.
            if (type == XmlElement::TYPE_NONE)
                type = XmlElement::TYPE_TEXT;
            if (type == XmlElement::TYPE_TEXT || type == XmlElement::TYPE_END) {
                if (pendingBlank) {
                    element.m_value += ' ';
                    pendingBlank = false;
                }
                element.m_value += Low8(c);
                continue;
            }
            // In a start tag.
            if (pendingBlank) {
                pendingBlank = false;
                if (!nameComplete) {
                    // The first character after the blank ends the tag name; from here on
                    // characters go to keys and values.
                    nameComplete = true;
                } else if (!key.empty() && ((!equalsSeen && c != u'=') || (equalsSeen && (!value.empty() || quotedValue)))) {
                    // The previous attribute is finished when a new key starts. In "b = 1 c=2" the
                    // blanks around '=' store nothing, as the value is still missing; the one
                    // before c stores b as "1". quotedValue lets an empty "" count as a value too.
                    store();
                    equalsSeen = false;
                    lastKey.clear();
                }
            }
            if (!nameComplete)
                element.m_value += Low8(c);
            else if (c == u'=' ) {
                equalsSeen = true;
                quotedValue = false;
            } else if (equalsSeen)
                value += c;
            else
                key += c;
        }

        if (!key.empty())
            store();
        // Decoded only once the element is complete, so that an entity such as "&lt;" in text is
        // never taken for markup.
        element.m_value = DecodeXmlEntities(element.m_value);
        if (element.m_type == XmlElement::TYPE_COMMENT && !m_returnComments)
            continue;
        return true;
    }
}
