/*
 * Forwards element and document operations to TinyXML: XmlElementRef holds a bare pointer into the
 * tree, and XmlDocument owns that tree. The null checks let lookups be chained, since a failed
 * search gives an empty reference that can be used further without effect. Clear, LoadFile and
 * Parse delete the old nodes, so references taken before them must not be used afterwards.
 */
#include "files/XmlDocument.h"

#include <tinyxml.h>

const char* XmlElementRef::Name() const { return m_pElement ? m_pElement->Value() : ""; }

int XmlElementRef::Row() const { return m_pElement ? m_pElement->Row() : 0; }

const char* XmlElementRef::Attribute(const std::string& name) const
{
    // The text belongs to the attribute; copy it if it must outlive a change to the attribute or
    // the removal of the element.
    return m_pElement ? m_pElement->Attribute(name.c_str()) : nullptr;
}

bool XmlElementRef::ReadInt(const std::string& name, int* value) const
{
    return m_pElement && m_pElement->QueryIntAttribute(name.c_str(), value) == TIXML_SUCCESS;
}

XmlElementRef XmlElementRef::FirstChildElement() const
{
    return XmlElementRef(m_pElement ? m_pElement->FirstChildElement() : nullptr);
}

XmlElementRef XmlElementRef::FirstChildElement(const std::string& name) const
{
    return XmlElementRef(m_pElement ? m_pElement->FirstChildElement(name.c_str()) : nullptr);
}

XmlElementRef XmlElementRef::NextSiblingElement() const
{
    return XmlElementRef(m_pElement ? m_pElement->NextSiblingElement() : nullptr);
}

XmlElementRef XmlElementRef::NextSiblingElement(const std::string& name) const
{
    return XmlElementRef(m_pElement ? m_pElement->NextSiblingElement(name.c_str()) : nullptr);
}

// Text and comments count as well, so this can be true while FirstChildElement gives none.
bool XmlElementRef::HasChildren() const { return m_pElement && m_pElement->FirstChild(); }

XmlElementRef XmlElementRef::Parent() const
{
    TiXmlNode* parent = m_pElement ? m_pElement->Parent() : nullptr;
    // A top-level element's parent is the document node, for which ToElement gives null, so the
    // walk upwards ends in an empty reference.
    return XmlElementRef(parent ? parent->ToElement() : nullptr);
}

XmlElementRef XmlElementRef::AppendChild(const std::string& name)
{
    if (!m_pElement)
        return XmlElementRef();
    // LinkEndChild takes ownership of the new element and returns it as a plain node, hence the
    // conversion back.
    return XmlElementRef(m_pElement->LinkEndChild(new TiXmlElement(name.c_str()))->ToElement());
}

void XmlElementRef::SetAttribute(const std::string& name, const char* value)
{
    if (m_pElement)
        m_pElement->SetAttribute(name.c_str(), value);
}

void XmlElementRef::SetAttribute(const std::string& name, int value)
{
    if (m_pElement)
        m_pElement->SetAttribute(name.c_str(), value);
}

void XmlElementRef::SetDoubleAttribute(const std::string& name, double value)
{
    if (m_pElement)
        m_pElement->SetDoubleAttribute(name.c_str(), value);
}

void XmlElementRef::RemoveChild(XmlElementRef child)
{
    // TinyXML deletes the removed node, so the passed reference and its copies dangle afterwards.
    if (m_pElement && child.m_pElement && child.m_pElement->Parent() == m_pElement)
        m_pElement->RemoveChild(child.m_pElement);
}

void XmlElementRef::Clear()
{
    // Only the child nodes are deleted; the element keeps its attributes, but references to its
    // former children dangle.
    if (m_pElement)
        m_pElement->Clear();
}

XmlDocument::XmlDocument() : m_pDocument(std::make_unique<TiXmlDocument>()) {}

// Defined here because unique_ptr needs the complete TiXmlDocument to delete it, and the header
// only declares that type.
XmlDocument::~XmlDocument() = default;

void XmlDocument::Clear() { m_pDocument->Clear(); }

// It goes behind the nodes already present, so it must be called before the first AppendElement to
// stand at the top.
void XmlDocument::AppendDeclaration() { m_pDocument->LinkEndChild(new TiXmlDeclaration("1.0", "", "")); }

XmlElementRef XmlDocument::AppendElement(const std::string& name)
{
    return XmlElementRef(m_pDocument->LinkEndChild(new TiXmlElement(name.c_str()))->ToElement());
}

XmlElementRef XmlDocument::FirstElement() const { return XmlElementRef(m_pDocument->FirstChildElement()); }

XmlElementRef XmlDocument::FirstElement(const std::string& name) const
{
    return XmlElementRef(m_pDocument->FirstChildElement(name.c_str()));
}

bool XmlDocument::HasChildren() const { return m_pDocument->FirstChild() != nullptr; }

bool XmlDocument::LoadFile(const std::string& path, std::string* error, size_t maxSize)
{
    return LoadTinyXmlFile(*m_pDocument, path, error, maxSize);
}

bool XmlDocument::Parse(const std::string& bytes, const std::string& name, std::string* error)
{
    return ParseTinyXml(*m_pDocument, bytes, name, error);
}

std::string XmlDocument::Print(const std::string& prologue) const { return PrintTinyXml(*m_pDocument, prologue); }
