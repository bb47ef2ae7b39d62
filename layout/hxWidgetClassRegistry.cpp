/*
 * Defines the one global registry, which Register fills and Find queries without changing it.
 */
#include "layout/hxWidgetClassRegistry.h"

hxWidgetClassRegistry gWidgetClassRegistry;

void hxWidgetClassRegistry::Register(const std::string& className, hxWidgetCreateFn create)
{
    // Unlike operator[], emplace does not overwrite an existing entry.
    m_mapClasses.emplace(className, create);
}

hxWidgetCreateFn hxWidgetClassRegistry::Find(const std::string& className) const
{
    auto it = m_mapClasses.find(className);
    return it == m_mapClasses.end() ? nullptr : it->second;
}
