// A part's hold on what a scene hands it empties when the thing goes, whoever holds it and in whatever
// order the holds and the thing go; a callback on an object that can be held does nothing once the
// object is gone.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "layout/hxHeld.h"
#include "layout/hxRegisterCallback.h"

namespace {

struct Listener : public virtual hxHoldable {
    int calls = 0;
    void OnEnd(void*) { ++calls; }
};
// Two interfaces a scene may fill in, each holdable: one thing to hold whichever is held.
struct Other : public virtual hxHoldable {};
struct Scene : public Listener, public Other {};

TEST(hxHeldTest, HoldsEmptyWhenTheThingGoesInEveryOrder)
{
    // (how many holds, which of them go before the thing, by index)
    struct Case {
        const char* what;
        int holds;
        std::vector<int> goFirst;
    };
    const Case cases[] = {{"one hold", 1, {}},
                          {"three holds", 3, {}},
                          {"the first of three gone first", 3, {0}},
                          {"the middle one gone first", 3, {1}},
                          {"the last one gone first", 3, {2}},
                          {"all gone first", 3, {0, 1, 2}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto thing = std::make_unique<Listener>();
        std::vector<std::optional<hxHeld<Listener>>> holds(static_cast<size_t>(c.holds));
        for (auto& hold : holds)
            hold.emplace(thing.get());
        for (int i : c.goFirst)
            holds[static_cast<size_t>(i)].reset();
        EXPECT_EQ(thing->IsHeld(), c.goFirst.size() < holds.size());
        for (auto& hold : holds)
            if (hold) {
                EXPECT_EQ(hold->Get(), thing.get());
            }
        thing.reset();
        for (auto& hold : holds)
            if (hold) {
                EXPECT_FALSE(*hold);
                EXPECT_EQ(hold->Get(), nullptr);
            }
    }
}

TEST(hxHeldTest, ARefilledCopiedOrTakenHoldLeavesItsOldThing)
{
    Scene a;
    Scene b;
    hxHeld<Listener> hold(&a);
    hold = &b;
    EXPECT_FALSE(a.IsHeld());
    EXPECT_TRUE(hold == &b);
    hxHeld<Listener> copy(hold);
    hxHeld<Other> other(&b);
    EXPECT_EQ(copy.Get(), &b);
    EXPECT_EQ(hold.Take(), &b);
    EXPECT_FALSE(hold);
    EXPECT_TRUE(b.IsHeld()) << "the copy and the other interface still hold it";
    copy = nullptr;
    other.Reset();
    EXPECT_FALSE(b.IsHeld());
    // A copy of a thing is held by nobody.
    hxHeld<Listener> onA(&a);
    Scene c(a);
    EXPECT_FALSE(c.IsHeld());
    EXPECT_TRUE(a.IsHeld());
}

TEST(hxHeldTest, ACallbackOnAHoldableObjectRunsNothingOnceTheObjectIsGone)
{
    auto scene = std::make_unique<Scene>();
    Scene* const raw = scene.get();
    std::unique_ptr<ThxFunctorBase> end = MakeCallback(static_cast<Listener*>(raw), &Listener::OnEnd);
    end->Invoke(nullptr);
    EXPECT_EQ(raw->calls, 1);
    // A part holding the callback and the callback itself outlive the scene.
    hxHeld<ThxFunctorBase> part(end.get());
    scene.reset();
    end->Invoke(nullptr);
    EXPECT_TRUE(part) << "the callback is not the scene's: the part still holds it";
    end.reset();
    EXPECT_FALSE(part);
}

} // namespace
