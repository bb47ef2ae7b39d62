#pragma once
// A scene's element as a saved profile holds it: its attributes and children in their order, and one
// attribute read from the profile file on disk.
#include <string>
#include <vector>

#include <tinyxml.h>

namespace scenetest {

// "name=value" for each attribute, in the order written.
inline std::vector<std::string> AttributesOf(const TiXmlElement* e)
{
    std::vector<std::string> all;
    for (const TiXmlAttribute* a = e ? e->FirstAttribute() : nullptr; a; a = a->Next())
        all.push_back(std::string(a->Name()) + "=" + a->Value());
    return all;
}

inline std::vector<std::string> ChildrenOf(const TiXmlElement* e)
{
    std::vector<std::string> names;
    for (const TiXmlElement* c = e ? e->FirstChildElement() : nullptr; c; c = c->NextSiblingElement())
        names.push_back(c->Value());
    return names;
}

// An attribute of "<scene>" in "<scene>_State" of the profile file (of its "HiddenObjectGame" when
// asked); "" when it is missing, "<no profile>" when the file cannot be read.
inline std::string SavedAttribute(const std::string& profile, const std::string& scene, const char* name,
                                  bool hiddenObjectGame = false)
{
    TiXmlDocument doc;
    if (!doc.LoadFile(profile.c_str()))
        return "<no profile>";
    TiXmlElement* e = doc.RootElement();
    e = e ? e->FirstChildElement((scene + "_State").c_str()) : nullptr;
    e = e ? e->FirstChildElement(scene.c_str()) : nullptr;
    if (e && hiddenObjectGame)
        e = e->FirstChildElement("HiddenObjectGame");
    const char* v = e ? e->Attribute(name) : nullptr;
    return v ? v : "";
}

} // namespace scenetest
