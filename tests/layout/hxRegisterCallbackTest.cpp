/*
 * Exercises a table that maps names to callbacks and is shared by the whole process, then a
 * smaller table that maps widget class names to creation functions. In the first, registering
 * hands back a movable registration object that owns the callback; running a name reaches
 * whichever callback holds it, and resetting or destroying the registration frees the name. The
 * tests follow that ownership through lost names, moves, table registration and removal from
 * inside a running callback. Receivers log their calls as text and counted callbacks report
 * through outside integers, so results can still be read after a callback is gone.
 */
#include "layout/hxRegisterCallback.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "layout/hxWidgetClassRegistry.h"
#include "platform/DebugOutput.h"

namespace {

struct Receiver {
    void OnEvent(void* argument)
    {
        auto* info = static_cast<hxCallbackInfo*>(argument);
        // A null argument is logged as "0,0", so a handler run without a record still leaves a
        // readable entry.
        calls.push_back(tag + " " + std::to_string(info ? info->x : 0) + "," + std::to_string(info ? info->y : 0));
    }
    void LeaveWhileRunning(void*)
    {
        calls.push_back(tag + " leaves");
        own->Reset();
    }
    std::string tag;
    std::vector<std::string> calls;
    // Not owned. It can only be set after registering, since the registration is made from this
    // receiver, and it must be set before LeaveWhileRunning runs, which dereferences it unchecked.
    hxCallbackRegistration* own = nullptr;
};

// A callback that counts its runs and says when it is deleted.
class CountedCallback : public ThxFunctorBase {
public:
    // Both counters belong to the test and must outlive the callback, because the destructor still
    // writes to one of them.
    CountedCallback(int* runs, int* deleted) : m_runs(runs), m_deleted(deleted) {}
    ~CountedCallback() override { ++*m_deleted; }
    void Invoke(void*) override { ++*m_runs; }

private:
    int* m_runs;
    int* m_deleted;
};

class CallbackRegistryTest : public ::testing::Test {
protected:
    // The table is static and the first registration of a name wins, so an entry left by another
    // test would make a later one lose its name. Clearing on both sides keeps the tests
    // independent of their order.
    void SetUp() override { hxRegisterCallback::Clear(); }
    void TearDown() override { hxRegisterCallback::Clear(); }

    // Runs the name with a record at (x, 0).
    static void RunAt(const std::string& name, int x)
    {
        hxCallbackInfo info;
        info.x = x;
        hxRegisterCallback::Run(name, &info);
    }
};

TEST_F(CallbackRegistryTest, RunsTheMemberFunctionRegisteredUnderTheNameWithTheEventRecord)
{
    Receiver r{"r", {}};
    // The result has to be kept: destroying it takes the entry out again. The receiver is declared
    // first, so it is destroyed after the registration that points to it.
    const hxCallbackRegistration registration = hxRegisterCallback::Register("MenuPlay", &r, &Receiver::OnEvent);

    hxCallbackInfo info;
    info.x = 12;
    info.y = -3;
    hxRegisterCallback::Run("MenuPlay", &info);
    hxRegisterCallback::Run("menuplay", &info); // names differ by case
    hxRegisterCallback::Run("Unknown", &info);
    EXPECT_EQ(r.calls, std::vector<std::string>{"r 12,-3"});
    EXPECT_EQ(registration.GetName(), "MenuPlay");
}

TEST_F(CallbackRegistryTest, KeepsTheFirstRegistrationAndALaterOneNeverTakesTheName)
{
    Receiver first{"first", {}}, second{"second", {}};
    hxCallbackRegistration a = hxRegisterCallback::Register("YN_Yes", &first, &Receiver::OnEvent);
    hxCallbackRegistration b = hxRegisterCallback::Register("YN_Yes", &second, &Receiver::OnEvent);
    const hxCallbackRegistration c = hxRegisterCallback::Register("yn_yes", &second, &Receiver::OnEvent);
    EXPECT_TRUE(a.IsRegistered());
    EXPECT_FALSE(b.IsRegistered());
    EXPECT_TRUE(c.IsRegistered());

    RunAt("YN_Yes", 1);
    RunAt("yn_yes", 2);
    EXPECT_EQ(first.calls, std::vector<std::string>{"first 1,0"});
    EXPECT_EQ(second.calls, std::vector<std::string>{"second 2,0"});

    // The loser going leaves the first entry; the first going frees the name, which the loser does
    // not take over.
    b.Reset();
    RunAt("YN_Yes", 3);
    EXPECT_EQ(first.calls.size(), 2u);
    // The first registration still holds the name here, so this attempt loses too. Resetting the
    // first then leaves the name free, and the run at 4 reaches nobody: the counts stay at 2 and
    // 1, the latter from "yn_yes".
    b = hxRegisterCallback::Register("YN_Yes", &second, &Receiver::OnEvent);
    a.Reset();
    EXPECT_FALSE(hxRegisterCallback::IsRegistered("YN_Yes"));
    RunAt("YN_Yes", 4);
    EXPECT_EQ(first.calls.size(), 2u);
    EXPECT_EQ(second.calls.size(), 1u);
    EXPECT_NE(b.GetCallback(), nullptr) << "still owned by its registration";
}

TEST_F(CallbackRegistryTest, ARegistrationRemovesOnlyItsOwnEntryAndDeletesItsCallback)
{
    int runs = 0, deleted = 0;
    // Held through a pointer so that the test can destroy the registration midway, at a chosen
    // point.
    auto mine = std::make_unique<hxCallbackRegistration>(
        hxRegisterCallback::Register("OnClose", std::make_unique<CountedCallback>(&runs, &deleted)));
    hxRegisterCallback::Run("OnClose", nullptr);
    EXPECT_EQ(runs, 1);

    // The registry forgot the name and someone else registered it since: that entry stays theirs.
    hxRegisterCallback::Clear();
    int otherRuns = 0, otherDeleted = 0;
    const hxCallbackRegistration other =
        hxRegisterCallback::Register("OnClose", std::make_unique<CountedCallback>(&otherRuns, &otherDeleted));
    EXPECT_FALSE(mine->IsRegistered());
    mine.reset();
    EXPECT_EQ(deleted, 1);
    EXPECT_TRUE(other.IsRegistered());
    hxRegisterCallback::Run("OnClose", nullptr);
    EXPECT_EQ(otherRuns, 1);
    EXPECT_EQ(runs, 1);

    // A registration reset by hand removes its entry once; going later changes nothing more.
    hxCallbackRegistration again =
        hxRegisterCallback::Register("OnOpen", std::make_unique<CountedCallback>(&runs, &deleted));
    again.Reset();
    // Both callbacks share this counter: one deletion came from the earlier registration and one
    // from this reset.
    EXPECT_EQ(deleted, 2);
    EXPECT_FALSE(hxRegisterCallback::IsRegistered("OnOpen"));
    EXPECT_EQ(again.GetCallback(), nullptr);
    EXPECT_EQ(otherDeleted, 0);
}

TEST_F(CallbackRegistryTest, MovingARegistrationKeepsTheEntryAndAssigningOverOneRemovesTheOldEntry)
{
    int runs = 0, deleted = 0;
    hxCallbackRegistration first =
        hxRegisterCallback::Register("A", std::make_unique<CountedCallback>(&runs, &deleted));
    hxCallbackRegistration moved(std::move(first));
    EXPECT_TRUE(moved.IsRegistered());
    // Reading the moved-from object is deliberate: it must be left empty, so that resetting or
    // destroying it cannot remove the entry that has moved on.
    EXPECT_FALSE(first.IsRegistered());
    first.Reset();
    EXPECT_TRUE(hxRegisterCallback::IsRegistered("A")) << "the empty one removes nothing";
    hxRegisterCallback::Run("A", nullptr);
    EXPECT_EQ(runs, 1);

    hxCallbackRegistration other =
        hxRegisterCallback::Register("B", std::make_unique<CountedCallback>(&runs, &deleted));
    // Assignment first gives up what the target held, so "B" goes and its callback is deleted,
    // then takes over "A". The count stays at 1 because the callback of "A" changes owner without
    // being deleted.
    other = std::move(moved);
    EXPECT_FALSE(hxRegisterCallback::IsRegistered("B")) << "the overwritten registration went";
    EXPECT_EQ(deleted, 1);
    EXPECT_TRUE(other.IsRegistered());
    EXPECT_EQ(other.GetName(), "A");
    EXPECT_EQ(deleted, 1);
}

TEST_F(CallbackRegistryTest, ManyRegistrationsEachTakeTheirOwnNameBack)
{
    Receiver r{"r", {}};
    std::vector<hxCallbackRegistration> all;
    for (int i = 0; i < 200; ++i) // the vector grows and moves them on the way
        all.push_back(hxRegisterCallback::Register("Name" + std::to_string(i), &r, &Receiver::OnEvent));
    EXPECT_EQ(hxRegisterCallback::Count(), 200u);
    // Resets the even places, leaving the 100 odd ones. The names checked next sit at both ends,
    // where an entry mixed up by the moves would show.
    for (size_t i = 0; i < all.size(); i += 2)
        all[i].Reset();
    EXPECT_EQ(hxRegisterCallback::Count(), 100u);
    EXPECT_FALSE(hxRegisterCallback::IsRegistered("Name0"));
    EXPECT_TRUE(hxRegisterCallback::IsRegistered("Name1"));
    EXPECT_FALSE(hxRegisterCallback::IsRegistered("Name198"));
    EXPECT_TRUE(hxRegisterCallback::IsRegistered("Name199"));
    RunAt("Name199", 199);
    EXPECT_EQ(r.calls, std::vector<std::string>{"r 199,0"});
    all.clear();
    EXPECT_EQ(hxRegisterCallback::Count(), 0u);
}

TEST_F(CallbackRegistryTest, ATableRegistersEachNameWithTheHandlerAtItsPlace)
{
    struct Two {
        void OnA(void*) { log += "a"; }
        void OnB(void*) { log += "b"; }
        std::string log;
    } two;
    static const char* const kNames[] = {"TableA", "TableB"};
    const ThxFunctor<Two>::MemberFn handlers[] = {&Two::OnA, &Two::OnB};
    const std::vector<hxCallbackRegistration> registrations = hxRegisterCallback::Register(&two, kNames, handlers);
    ASSERT_EQ(registrations.size(), 2u);
    EXPECT_EQ(registrations[1].GetName(), "TableB");
    hxRegisterCallback::Run("TableB", nullptr);
    // Run in the reverse of table order, so "ba" shows that the name picks the handler, not the
    // order of registration.
    hxRegisterCallback::Run("TableA", nullptr);
    EXPECT_EQ(two.log, "ba");
}

TEST_F(CallbackRegistryTest, ACallbackMayRemoveItsOwnRegistrationWhileItRuns)
{
    Receiver r{"r", {}};
    hxCallbackRegistration registration = hxRegisterCallback::Register("OnceOnly", &r, &Receiver::LeaveWhileRunning);
    r.own = &registration;
    hxRegisterCallback::Run("OnceOnly", nullptr);
    // The first run removed the entry, so this one finds nothing and the log keeps a single line.
    hxRegisterCallback::Run("OnceOnly", nullptr);
    EXPECT_EQ(r.calls, std::vector<std::string>{"r leaves"});
    EXPECT_EQ(hxRegisterCallback::Count(), 0u);
}

TEST_F(CallbackRegistryTest, ADebugBuildReportsANameNobodyRegisteredOnce)
{
    plat::DebugOutputCapture capture;
    hxRegisterCallback::Run("NobodysCallback", nullptr);
    // The repeated name adds no second message, and the empty name below adds none at all.
    hxRegisterCallback::Run("NobodysCallback", nullptr);
    hxRegisterCallback::Run("", nullptr);
#ifdef NDEBUG
    EXPECT_EQ(capture.Text(), "") << "a release build stays quiet";
#else
    EXPECT_EQ(capture.Text(), "hxRegisterCallback::Run: no callback registered as \"NobodysCallback\"\n");
#endif
}

// These two are only compared by address and never called, so returning null is enough.
hxWidget* CreateA(const hxWidgetCreateInfo*) { return nullptr; }
hxWidget* CreateB(const hxWidgetCreateInfo*) { return nullptr; }

// Needs no fixture, since the registry is a local object and starts empty.
TEST(WidgetClassRegistryTest, KeepsTheFirstFunctionMatchesCaseAndListsNamesInByteOrder)
{
    hxWidgetClassRegistry registry;
    for (const char* name : {"Screen", "Bitmap", "TextLabel", "Edit", "CheckBox", "Slider", "List", "Particle Source", "Rope"})
        registry.Register(name, &CreateA);
    // A second function for a known name is ignored: the lookup still gives CreateA and the name
    // is listed once.
    registry.Register("Screen", &CreateB);

    EXPECT_EQ(registry.Find("Screen"), &CreateA);
    EXPECT_EQ(registry.Find("checkbox"), nullptr);
    EXPECT_EQ(registry.Find("CheckBox"), &CreateA);

    std::vector<std::string> names;
    for (const auto& entry : registry.Classes())
        names.push_back(entry.first);
    // Sorted, not in order of registration: "Screen" comes before "Slider" because 'c' is a lower
    // byte than 'l'.
    EXPECT_EQ(names, (std::vector<std::string>{"Bitmap", "CheckBox", "Edit", "List", "Particle Source", "Rope",
                                               "Screen", "Slider", "TextLabel"}));
}

} // namespace
