#pragma once
// The widgets of a layout of the game's data where the layout puts them, read through the file layer
// as the game reads them.
#include "files/TinyXmlFile.h"

#include <tinyxml.h>

#include <cstdlib>
#include <map>
#include <string>

namespace layoutreader {

// A widget of a layout where it stands, with its picture.
struct Placed {
    int x = 0, y = 0, w = 0, h = 0;
    std::string picture;
};

// The widgets of a layout by name (read through the file layer).
inline std::map<std::string, Placed> WidgetsOf(const std::string& layout)
{
    std::map<std::string, Placed> widgets;
    TiXmlDocument doc;
    if (!LoadTinyXmlFile(doc, layout) || !doc.RootElement())
        return widgets;
    for (const TiXmlElement* w = doc.RootElement()->FirstChildElement("Widget"); w; w = w->NextSiblingElement("Widget")) {
        Placed p;
        auto value = [&](const char* prop) {
            const TiXmlElement* e = w->FirstChildElement(prop);
            return e && e->Attribute("value") ? std::string(e->Attribute("value")) : std::string();
        };
        p.x = std::atoi(value("Left").c_str());
        p.y = std::atoi(value("Top").c_str());
        p.w = std::atoi(value("Width").c_str());
        p.h = std::atoi(value("Height").c_str());
        p.picture = value("Image");
        if (w->Attribute("name"))
            widgets[w->Attribute("name")] = p;
    }
    return widgets;
}

} // namespace layoutreader
