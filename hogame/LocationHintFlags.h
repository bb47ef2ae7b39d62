#pragma once
// What the two location hint makers share: their flags written as "0"/"1" attributes of their own
// element under the profile's root (replaced on every save), read back as numbers (missing: false),
// and their sentences shown in the hint window.
#include <cstdlib>

#include "files/XmlDocument.h"

#include "files/LocTable.h"
#include "hogame/THintWindow.h"

template <class T, class List>
inline void SaveHintFlags(const T& self, const List& list, const char* name, XmlElementRef root)
{
    if (!root)
        return;
    while (XmlElementRef old = root.FirstChildElement(name))
        root.RemoveChild(old);
    XmlElementRef e = root.AppendChild(name);
    for (const auto& [key, member] : list)
        e.SetAttribute(key, self.*member ? 1 : 0);
}

template <class T, class List>
inline void LoadHintFlags(T& self, const List& list, const char* name, XmlElementRef root)
{
    XmlElementRef e = root.FirstChildElement(name);
    if (!e)
        return;
    for (const auto& [key, member] : list) {
        const char* v = e.Attribute(key);
        self.*member = v && std::strtol(v, nullptr, 10) != 0;
    }
}

inline void SayHint(const char* group, const char* text) { ShowHintWindowText(gLocTable.Get(group, text)); }
