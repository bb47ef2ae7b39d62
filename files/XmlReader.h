#pragma once
// The framework's own small XML reader (the resource lists): hands out one element at a time (start
// tag with attributes, end tag, text, processing instruction or comment) and keeps the path of open
// elements and the line number for messages. It accepts a practical subset of XML: text comes back
// with its white space folded to single spaces, attribute values may go unquoted, single quotes mean
// nothing, and "<a/>" gives a start and an end element.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct XmlElement {
    enum Type : int32_t {
        TYPE_NONE = 0,
        TYPE_START = 1,
        TYPE_END = 2,
        TYPE_TEXT = 3,
        TYPE_INSTRUCTION = 4,
        TYPE_COMMENT = 5,
    };

    int32_t m_type = TYPE_NONE;
    // The "/"-separated names of the start tags open when the element began (an end tag's includes
    // the element it closes).
    std::string m_section;
    // Tag name, text, instruction name, or "!--" for a comment.
    std::string m_value;
    // The text of an instruction after its name, or of a comment.
    std::string m_instruction;
    std::map<std::string, std::string> m_attributes;
};

class XmlReader {
public:
    XmlReader() = default;
    XmlReader(const XmlReader&) = delete;
    XmlReader& operator=(const XmlReader&) = delete;

    // Reads a whole data file through the file layer; false when it does not open. The file is UTF-8
    // (a byte-order mark is skipped) or UTF-16 with its byte-order mark.
    bool OpenFile(const std::string& path);
    // Reads from bytes in memory, encoded as a file would be; the name is used in messages.
    void OpenBuffer(const std::string& bytes, const std::string& fileName = std::string());

    // The next element; false at the clean end of the input or on an error (then HasFailed and the
    // error text say which).
    bool NextElement(XmlElement& element);
    // Inserts the attribute; when the name is there already its value is replaced and the result is
    // false.
    bool AddAttribute(XmlElement& element, const std::string& name, const std::string& value);

    std::string GetFileName() const { return m_fileName; }
    const std::string& GetErrorText() const { return m_errorText; }
    int32_t GetCurrentLineNum() const { return m_lineNum; }
    bool HasFailed() const { return m_hasFailed; }
    // Comments are read and skipped unless asked for.
    void SetReturnComments(bool on) { m_returnComments = on; }

    std::string m_fileName;
    std::string m_errorText;
    int32_t m_lineNum = 0;
    bool m_hasFailed = false;
    bool m_returnComments = false;
    // Read before the source, the most recently pushed first.
    std::vector<char16_t> m_putBack;
    std::string m_section;

private:
    // The read routine: the next 16-bit character of the source; false at its end and for a
    // character that cannot be decoded (which sets m_undecodable).
    bool ReadChar(char16_t& c);
    bool Error(const std::string& text);

    std::string m_bytes;
    size_t m_position = 0;
    bool m_hasSource = false;
    enum class Encoding { Utf8, Utf16LE, Utf16BE } m_encoding = Encoding::Utf8;
    // The low half of a character beyond U+FFFF, read next.
    char16_t m_pendingLowSurrogate = 0;
    bool m_undecodable = false;
};
