#pragma once
// The tests' bridge between TinyXML's own elements and the game's XmlElementRef: a test builds or
// reads an element with the parser and hands it to the game's Save and Load, or looks at what the
// game wrote with the parser's full interface.
#include <tinyxml.h>

#include "files/XmlDocument.h"

struct XmlElementAccess {
    static XmlElementRef Of(TiXmlElement* element) { return XmlElementRef(element); }
    static TiXmlElement* Raw(XmlElementRef element) { return element.m_pElement; }
    static TiXmlDocument& Raw(XmlDocument& document) { return *document.m_pDocument; }
};

namespace xmltest {

inline XmlElementRef Ref(TiXmlElement* element) { return XmlElementAccess::Of(element); }
inline XmlElementRef Ref(TiXmlElement& element) { return XmlElementAccess::Of(&element); }
inline TiXmlElement* Raw(XmlElementRef element) { return XmlElementAccess::Raw(element); }
inline TiXmlDocument& Raw(XmlDocument& document) { return XmlElementAccess::Raw(document); }

} // namespace xmltest
