#pragma once
// What the two location hint makers share: their flags written as "0"/"1" attributes of their own
// element under the profile's root (replaced on every save), read back as numbers (missing: false),
// and their sentences shown in the hint window.
#include <cstdlib>

#include <tinyxml.h>

#include "files/LocTable.h"
#include "hogame/THintWindow.h"

template <class T, class List>
inline void SaveHintFlags(const T& self, const List& list, const char* name, TiXmlElement* root)
{
    if (!root)
        return;
    while (TiXmlElement* old = root->FirstChildElement(name))
        root->RemoveChild(old);
    auto* e = new TiXmlElement(name);
    for (const auto& [key, member] : list)
        e->SetAttribute(key, self.*member ? 1 : 0);
    root->LinkEndChild(e);
}

template <class T, class List>
inline void LoadHintFlags(T& self, const List& list, const char* name, TiXmlElement* root)
{
    const TiXmlElement* e = root ? root->FirstChildElement(name) : nullptr;
    if (!e)
        return;
    for (const auto& [key, member] : list) {
        const char* v = e->Attribute(key);
        self.*member = v && std::strtol(v, nullptr, 10) != 0;
    }
}

inline void SayHint(const char* group, const char* text) { ShowHintWindowText(gLocTable.Get(group, text)); }
