#pragma once
// Named callbacks: layouts name a handler in a widget property ("OnClickCallback" ...), the game
// registers member functions under those names, and widgets run them by name with an hxCallbackInfo.
// The same callback objects serve as plain completion callbacks handed over directly.
#include <cstdint>
#include <map>
#include <string>

// A bound callback. Animations own their end callbacks and delete them through this type, so the
// destructor is virtual.
class ThxFunctorBase {
public:
    virtual ~ThxFunctorBase() = default;
    virtual void Invoke(void* argument) = 0;

protected:
    ThxFunctorBase() = default;
};

// One member function of one object of T, taking the one pointer argument.
template <class T>
class ThxFunctor : public ThxFunctorBase {
public:
    using MemberFn = void (T::*)(void*);

    ThxFunctor(T* object, MemberFn function) : m_pObject(object), m_pfnFunction(function) {}

    void Invoke(void* argument) override { (m_pObject->*m_pfnFunction)(argument); }

    T* m_pObject;
    MemberFn m_pfnFunction;
};

// What a widget callback receives. Each event fills only some fields (see the widgets); the record
// lives on the sender's stack during the call.
struct hxCallbackInfo {
    void* sender = nullptr; // the widget's hxWidget, or the animation for its end callback
    int32_t x = 0;
    int32_t y = 0;
    int32_t button = 0;
    int32_t clickCount = 0;
};

class hxWidget;

// The widget that ran a widget callback, or null.
inline hxWidget* hxCallbackSender(void* info)
{
    return info ? static_cast<hxWidget*>(static_cast<hxCallbackInfo*>(info)->sender) : nullptr;
}

class hxRegisterCallback {
public:
    using Registry = std::map<std::string, ThxFunctorBase*>;

    // Built empty on first use. The registry never owns the callback objects.
    static Registry& GetRegistry();
    // A name already registered keeps its first callback; the new one is neither stored nor deleted.
    static void Register(const std::string& name, ThxFunctorBase* callback);
    static void Unregister(const std::string& name);
    // Calls the callback of that name with the argument; an unregistered name does nothing. The
    // callback may change the registry, itself included.
    static void Run(const std::string& name, void* argument);
};
