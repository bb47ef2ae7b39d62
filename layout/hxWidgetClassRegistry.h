#pragma once
// The layout widget classes by name: layout files name a widget's class ("Screen", "Bitmap" ...) and
// the layout manager creates it through the create function registered under that name.
#include <map>
#include <string>

class hxWidget;

// What a create function hands to the widget's constructor; lives only during the call.
struct hxWidgetCreateInfo {
    const char* name = nullptr;
    hxWidget* parent = nullptr;
    const char* className = nullptr;
};

// Builds a widget of its class and returns its hxWidget part, or null.
using hxWidgetCreateFn = hxWidget* (*)(const hxWidgetCreateInfo* info);

class hxWidgetClassRegistry {
public:
    using Map = std::map<std::string, hxWidgetCreateFn>;

    // A name already registered keeps its first function.
    void Register(const std::string& className, hxWidgetCreateFn create);
    // The create function of that exact (case-sensitive) name, or null.
    hxWidgetCreateFn Find(const std::string& className) const;
    // Names in byte-wise order.
    const Map& Classes() const { return m_mapClasses; }
    // Empties the registry, for tests and a second start-up of the layer.
    void Clear() { m_mapClasses.clear(); }

private:
    Map m_mapClasses;
};

extern hxWidgetClassRegistry gWidgetClassRegistry;
