#pragma once
// The XML documents the game keeps its data in, seen through types of ours: the profile and the
// scenes' state elements in it, the layout and animation files. A document owns its elements; an
// XmlElementRef names one of them (or none) and is what the game's Save and Load operations pass
// around. The parser and printer behind them stay in the file layer.
#include <cstddef>
#include <memory>
#include <string>

#include "files/TinyXmlFile.h"

class TiXmlDocument;
class TiXmlElement;

// One element of a document, or none: every read of none gives nothing (no attribute, no child) and
// every write to none does nothing. Copies name the same element; it lives as long as its document
// holds it.
class XmlElementRef {
public:
    XmlElementRef() = default;
    // None, as a null element pointer is.
    XmlElementRef(std::nullptr_t) {}

    explicit operator bool() const { return m_pElement != nullptr; }
    bool operator==(const XmlElementRef& other) const = default;

    // The element's name; "" for none.
    const char* Name() const;
    // The line of the document it began on (for messages); 0 for none.
    int Row() const;
    // The attribute's text, or null when it (or the element) is missing.
    const char* Attribute(const std::string& name) const;
    // The attribute read as a decimal number the way the parser reads one (leading blanks, a sign,
    // the digits up to the first other character); false, with *value untouched, when it is missing
    // or does not begin with a number.
    bool ReadInt(const std::string& name, int* value) const;

    // The first child element (of that name), and the next sibling element (of that name).
    XmlElementRef FirstChildElement() const;
    XmlElementRef FirstChildElement(const std::string& name) const;
    XmlElementRef NextSiblingElement() const;
    XmlElementRef NextSiblingElement(const std::string& name) const;
    // True when the element has any child node at all.
    bool HasChildren() const;
    // The element this one is in; none at the top of the document.
    XmlElementRef Parent() const;

    // A new empty element appended as the last child; none when this is none.
    XmlElementRef AppendChild(const std::string& name);
    // Adds the attribute, or replaces its value where it stands. Numbers are written as the parser's
    // own writer writes them ("%d", and "%g" for SetDoubleAttribute).
    void SetAttribute(const std::string& name, const char* value);
    void SetAttribute(const std::string& name, const std::string& value) { SetAttribute(name, value.c_str()); }
    void SetAttribute(const std::string& name, int value);
    void SetDoubleAttribute(const std::string& name, double value);
    // Removes the child element with everything below it; a child of another element is left alone.
    void RemoveChild(XmlElementRef child);
    // Removes every child node.
    void Clear();

private:
    friend class XmlDocument;
    friend struct XmlElementAccess; // the tests' bridge to the parser's own element
    explicit XmlElementRef(TiXmlElement* element) : m_pElement(element) {}

    TiXmlElement* m_pElement = nullptr;
};

class XmlDocument {
public:
    XmlDocument();
    ~XmlDocument();
    XmlDocument(const XmlDocument&) = delete;
    XmlDocument& operator=(const XmlDocument&) = delete;

    // Drops every node.
    void Clear();
    // Appends the declaration the game writes, <?xml version="1.0" ?>.
    void AppendDeclaration();
    // A new empty element appended at the top level.
    XmlElementRef AppendElement(const std::string& name);
    // The first top-level element (of that name), or none.
    XmlElementRef FirstElement() const;
    XmlElementRef FirstElement(const std::string& name) const;
    // True when the document holds any node.
    bool HasChildren() const;

    // As LoadTinyXmlFile and ParseTinyXml: the document is empty after a failure, with the reason in
    // *error.
    bool LoadFile(const std::string& path, std::string* error = nullptr, size_t maxSize = kMaxXmlFileSize);
    bool Parse(const std::string& bytes, const std::string& name, std::string* error = nullptr);
    // The text as the game writes it (PrintTinyXml).
    std::string Print(const std::string& prologue = {}) const;

private:
    friend struct XmlElementAccess;
    std::unique_ptr<TiXmlDocument> m_pDocument;
};
