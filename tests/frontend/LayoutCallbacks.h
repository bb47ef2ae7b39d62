#pragma once
// The check that a shown screen answers every callback its layouts name: each name in the loaded
// layout files (read from the harness's data folder) and each name on the live widgets (scenes set
// some of them as they enter) must be registered while the screen is up.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "files/XmlDocument.h"
#include "layout/hxLayoutManager.h"
#include "layout/hxRegisterCallback.h"

namespace fetest {

// The widget properties that hold a callback name.
inline const char* const kCallbackProperties[] = {"OnClickCallback",     "OnMouseEnterCallback",
                                                  "OnMouseLeaveCallback", "OnMouseDragCallback",
                                                  "OnMouseMoveCallback",  "OnMouseUpCallback"};

struct LayoutCallbacks {
    // The layout files read (the loaded layouts, particle instances aside).
    std::vector<std::string> layouts;
    // How many callback names were looked at.
    int names = 0;
    // "<where>: <widget>.<property> = <name>" for each name nobody registered, and each layout that
    // could not be read.
    std::vector<std::string> missing;

    bool Shows(const std::string& layout) const
    {
        return std::find(layouts.begin(), layouts.end(), layout) != layouts.end();
    }
};

inline LayoutCallbacks CheckLayoutCallbacks()
{
    LayoutCallbacks out;
    if (!gLayoutManager)
        return out;
    const auto check = [&out](const std::string& where, const std::string& widget, const char* property,
                              const std::string& name) {
        if (name.empty())
            return;
        ++out.names;
        if (!hxRegisterCallback::IsRegistered(name))
            out.missing.push_back(where + ": " + widget + "." + property + " = " + name);
    };
    for (const auto& entry : gLayoutManager->m_mapLayouts) {
        const std::string& file = entry.first;
        if (file.rfind(HX_PARTICLE_KEY_PREFIX, 0) == 0)
            continue;
        XmlDocument doc;
        std::string error;
        if (!doc.LoadFile(file, &error)) {
            out.missing.push_back(file + ": " + error);
            continue;
        }
        out.layouts.push_back(file);
        for (XmlElementRef w = doc.FirstElement().FirstChildElement("Widget"); w; w = w.NextSiblingElement("Widget")) {
            const char* widget = w.Attribute("name");
            for (const char* property : kCallbackProperties)
                if (const char* name = w.FirstChildElement(property).Attribute("value"))
                    check(file, widget ? widget : "?", property, name);
        }
    }
    for (const auto& [name, widget] : gLayoutManager->m_mapWidgets) {
        for (const char* property : kCallbackProperties) {
            std::string value;
            widget->GetValueByName(property, value);
            check("live", name, property, value);
        }
    }
    return out;
}

// The screen shows the layout, and every callback name of the loaded layouts is registered.
inline void ExpectAnswered(const std::string& screen, const std::string& layout)
{
    const LayoutCallbacks found = CheckLayoutCallbacks();
    EXPECT_TRUE(found.Shows(layout)) << screen << " shows " << layout;
    EXPECT_GT(found.names, 0) << screen;
    EXPECT_EQ(found.missing, std::vector<std::string>{}) << screen;
}

} // namespace fetest
