#pragma once
// A long-lived part's hold on what a scene hands it: an end to run, a callback, a listener. The part
// keeps an hxHeld<T>; what is handed in is an hxHoldable. When the held thing goes (its scene is made
// anew, or the scene drops it), every hold on it empties, so the part finds nothing to run instead of
// a freed object; when a hold goes first, the thing forgets it. One thread: the game's.
#include <type_traits>

class hxHoldBase;

// What a hold may rest on. Copies start unheld: a hold is on one object, not on its value.
class hxHoldable {
public:
    hxHoldable() = default;
    hxHoldable(const hxHoldable&) {}
    hxHoldable& operator=(const hxHoldable&) { return *this; }
    ~hxHoldable() { DropHolds(); }

    // Every hold on it empties.
    void DropHolds();
    // Some hold rests on it.
    bool IsHeld() const { return m_pFirstHold != nullptr; }

private:
    friend class hxHoldBase;
    hxHoldBase* m_pFirstHold = nullptr;
};

class hxHoldBase {
protected:
    hxHoldBase() = default;
    ~hxHoldBase() { Unlink(); }
    hxHoldBase(const hxHoldBase&) = delete;
    hxHoldBase& operator=(const hxHoldBase&) = delete;

    void Link(hxHoldable* target, void* object);
    void Unlink();

    void* m_pObject = nullptr;

private:
    friend class hxHoldable;
    hxHoldable* m_pTarget = nullptr;
    hxHoldBase* m_pPrev = nullptr;
    hxHoldBase* m_pNext = nullptr;
};

// A pointer that empties itself when what it points at goes.
template <class T>
class hxHeld : private hxHoldBase {
public:
    hxHeld() = default;
    hxHeld(T* object) { Reset(object); }
    hxHeld(const hxHeld& other) : hxHoldBase() { Reset(other.Get()); }
    hxHeld& operator=(const hxHeld& other)
    {
        Reset(other.Get());
        return *this;
    }
    hxHeld& operator=(T* object)
    {
        Reset(object);
        return *this;
    }

    void Reset(T* object = nullptr)
    {
        static_assert(std::is_base_of_v<hxHoldable, T>, "only an hxHoldable can be held");
        Unlink();
        if (object)
            Link(object, object);
    }
    T* Get() const { return static_cast<T*>(m_pObject); }
    T* operator->() const { return Get(); }
    explicit operator bool() const { return m_pObject != nullptr; }
    bool operator==(const T* object) const { return Get() == object; }
    // Empties the hold and hands back what it held: an end that runs once.
    T* Take()
    {
        T* object = Get();
        Reset();
        return object;
    }
};
