#include "layout/hxRegisterCallback.h"

hxRegisterCallback::Registry& hxRegisterCallback::GetRegistry()
{
    static Registry gCallbackRegistry;
    return gCallbackRegistry;
}

void hxRegisterCallback::Register(const std::string& name, ThxFunctorBase* callback)
{
    GetRegistry().emplace(name, callback);
}

void hxRegisterCallback::Unregister(const std::string& name) { GetRegistry().erase(name); }

void hxRegisterCallback::Run(const std::string& name, void* argument)
{
    Registry& registry = GetRegistry();
    auto it = registry.find(name);
    if (it == registry.end() || !it->second)
        return;
    // Nothing of the registry is touched after the call: the handler may unregister itself.
    it->second->Invoke(argument);
}
