#include "layout/hxRegisterCallback.h"

#include <map>
#include <set>

#include "core/VyrnUtil.h"

namespace {

using Registry = std::map<std::string, ThxFunctorBase*>;

// Built empty on first use. The entries point at callbacks their registrations own.
Registry& CallbackRegistry()
{
    static Registry gCallbackRegistry;
    return gCallbackRegistry;
}

// A name a layout or the game runs without a registration is a missing handler or a misspelt name:
// a debug build says so, once per name.
void ReportUnknownName(const std::string& name)
{
#ifndef NDEBUG
    static std::set<std::string> reported;
    if (!name.empty() && reported.insert(name).second)
        DebugPrint("hxRegisterCallback::Run: no callback registered as \"%s\"\n", name.c_str());
#else
    (void)name;
#endif
}

} // namespace

hxCallbackRegistration& hxCallbackRegistration::operator=(hxCallbackRegistration&& other) noexcept
{
    if (this != &other) {
        Reset();
        m_strName = std::move(other.m_strName);
        m_pCallback = std::move(other.m_pCallback);
    }
    return *this;
}

void hxCallbackRegistration::Reset()
{
    if (m_pCallback)
        hxRegisterCallback::Unregister(m_strName, m_pCallback.get());
    m_pCallback.reset();
    m_strName.clear();
}

bool hxCallbackRegistration::IsRegistered() const
{
    if (!m_pCallback)
        return false;
    const Registry& registry = CallbackRegistry();
    const auto it = registry.find(m_strName);
    return it != registry.end() && it->second == m_pCallback.get();
}

hxCallbackRegistration hxRegisterCallback::Register(const std::string& name, std::unique_ptr<ThxFunctorBase> callback)
{
    if (callback)
        CallbackRegistry().emplace(name, callback.get());
    return hxCallbackRegistration(name, std::move(callback));
}

void hxRegisterCallback::Unregister(const std::string& name, const ThxFunctorBase* callback)
{
    Registry& registry = CallbackRegistry();
    const auto it = registry.find(name);
    if (it != registry.end() && it->second == callback)
        registry.erase(it);
}

void hxRegisterCallback::Run(const std::string& name, void* argument)
{
    Registry& registry = CallbackRegistry();
    auto it = registry.find(name);
    if (it == registry.end()) {
        ReportUnknownName(name);
        return;
    }
    // Nothing of the registry is touched after the call: the handler may unregister itself.
    it->second->Invoke(argument);
}

bool hxRegisterCallback::IsRegistered(const std::string& name) { return CallbackRegistry().count(name) != 0; }

size_t hxRegisterCallback::Count() { return CallbackRegistry().size(); }

void hxRegisterCallback::Clear() { CallbackRegistry().clear(); }
