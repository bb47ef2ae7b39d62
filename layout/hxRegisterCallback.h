#pragma once
// Named callbacks: layouts name a handler in a widget property ("OnClickCallback" ...), the game
// registers member functions under those names, and widgets run them by name with an hxCallbackInfo.
// The same callback objects serve as plain completion callbacks handed over directly.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "layout/hxHeld.h"

// A bound callback. Animations own their end callbacks and delete them through this type, so the
// destructor is virtual. A long-lived part that only runs a callback someone else owns holds it with
// an hxHeld, which empties when the owner drops it.
class ThxFunctorBase : public virtual hxHoldable {
public:
    virtual ~ThxFunctorBase() = default;
    virtual void Invoke(void* argument) = 0;

protected:
    ThxFunctorBase() = default;
};

// One member function of one object of T, taking the one pointer argument. When T is an hxHoldable
// (every scene is), the callback holds its object and does nothing once the object is gone: an end
// that an animation or a window owns cannot run on a scene made anew.
template <class T>
class ThxFunctor : public ThxFunctorBase {
public:
    using MemberFn = void (T::*)(void*);

    ThxFunctor(T* object, MemberFn function) : m_pObject(object), m_pfnFunction(function)
    {
        if constexpr (std::is_base_of_v<hxHoldable, T>)
            m_object = object;
    }

    void Invoke(void* argument) override
    {
        if constexpr (std::is_base_of_v<hxHoldable, T>) {
            if (!m_object)
                return;
        }
        (m_pObject->*m_pfnFunction)(argument);
    }

    T* m_pObject;
    MemberFn m_pfnFunction;

private:
    hxHeld<hxHoldable> m_object;
};

// The member function of the object as a callback of its own, for one owner to hold: an animation's
// end callback, a cut-scene's, a dialog's answer.
template <class T>
std::unique_ptr<ThxFunctorBase> MakeCallback(T* object, typename ThxFunctor<T>::MemberFn function)
{
    return std::make_unique<ThxFunctor<T>>(object, function);
}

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

// One registration: it owns the callback object and, while it lives, the registry's entry of its name
// when that entry is its callback. When it goes (or is reset) it removes that entry and nothing else:
// a name someone else registered first, or again after a reset, stays theirs. Moving it keeps the
// entry (the callback object does not move).
class hxCallbackRegistration {
public:
    hxCallbackRegistration() = default;
    hxCallbackRegistration(hxCallbackRegistration&& other) noexcept = default;
    hxCallbackRegistration& operator=(hxCallbackRegistration&& other) noexcept;
    hxCallbackRegistration(const hxCallbackRegistration&) = delete;
    hxCallbackRegistration& operator=(const hxCallbackRegistration&) = delete;
    ~hxCallbackRegistration() { Reset(); }

    // Removes the name when its entry is still this callback, then deletes the callback.
    void Reset();
    const std::string& GetName() const { return m_strName; }
    // The callback object, also handed over directly by its owner; null when empty.
    ThxFunctorBase* GetCallback() const { return m_pCallback.get(); }
    // True while the registry's entry of the name is this callback.
    bool IsRegistered() const;

private:
    friend class hxRegisterCallback;
    hxCallbackRegistration(std::string name, std::unique_ptr<ThxFunctorBase> callback)
        : m_strName(std::move(name)), m_pCallback(std::move(callback))
    {
    }

    std::string m_strName;
    std::unique_ptr<ThxFunctorBase> m_pCallback;
};

// The registry itself: names compared with case, one entry each. Only registrations add and remove
// entries.
class hxRegisterCallback {
public:
    // Enters the callback under the name and hands back its registration. A name already registered
    // keeps its first callback; the registration then owns its callback without an entry. So a holder
    // that registers a name again resets its old registration first.
    [[nodiscard]] static hxCallbackRegistration Register(const std::string& name,
                                                         std::unique_ptr<ThxFunctorBase> callback);
    // The member function of the object under the name.
    template <class T>
    [[nodiscard]] static hxCallbackRegistration Register(const std::string& name, T* object,
                                                         typename ThxFunctor<T>::MemberFn function)
    {
        return Register(name, std::make_unique<ThxFunctor<T>>(object, function));
    }

    // Each name of the table under the member function at its place, in the table's order.
    template <class T, class Name, size_t N>
    [[nodiscard]] static std::vector<hxCallbackRegistration> Register(
        T* object, const Name (&names)[N], const typename ThxFunctor<T>::MemberFn (&functions)[N])
    {
        std::vector<hxCallbackRegistration> registrations;
        registrations.reserve(N);
        for (size_t i = 0; i < N; ++i)
            registrations.push_back(Register(names[i], object, functions[i]));
        return registrations;
    }

    // Calls the callback of that name with the argument. An unregistered name does nothing (a debug
    // build reports each such name once to the debugger output). The callback may change the registry,
    // its own registration included.
    static void Run(const std::string& name, void* argument);

    static bool IsRegistered(const std::string& name);
    // How many names are registered.
    static size_t Count();
    // Forgets every entry without touching the callbacks: the test fixtures start from an empty
    // registry. A registration that outlives this removes nothing.
    static void Clear();

private:
    friend class hxCallbackRegistration;
    // Removes the name's entry when it is that callback.
    static void Unregister(const std::string& name, const ThxFunctorBase* callback);
};
