#include "layout/hxRegisterCallback.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "layout/hxWidgetClassRegistry.h"

namespace {

struct Receiver {
    void OnEvent(void* argument)
    {
        auto* info = static_cast<hxCallbackInfo*>(argument);
        calls.push_back(tag + " " + std::to_string(info->x) + "," + std::to_string(info->y));
    }
    void UnregisterSelf(void* argument)
    {
        (void)argument;
        calls.push_back(tag + " leaves");
        hxRegisterCallback::Unregister(name);
    }
    std::string tag;
    std::string name;
    std::vector<std::string> calls;
};

class CallbackRegistryTest : public ::testing::Test {
protected:
    void SetUp() override { hxRegisterCallback::GetRegistry().clear(); }
    void TearDown() override { hxRegisterCallback::GetRegistry().clear(); }
};

TEST_F(CallbackRegistryTest, RunsTheMemberFunctionRegisteredUnderTheNameWithTheEventRecord)
{
    Receiver r{"r", "OnClickCallback1", {}};
    ThxFunctor<Receiver> functor(&r, &Receiver::OnEvent);
    hxRegisterCallback::Register("MenuPlay", &functor);

    hxCallbackInfo info;
    info.x = 12;
    info.y = -3;
    hxRegisterCallback::Run("MenuPlay", &info);
    hxRegisterCallback::Run("menuplay", &info); // names differ by case
    hxRegisterCallback::Run("Unknown", &info);
    EXPECT_EQ(r.calls, std::vector<std::string>{"r 12,-3"});
}

TEST_F(CallbackRegistryTest, KeepsTheFirstRegistrationAndNeverOwnsTheCallbacks)
{
    Receiver first{"first", "", {}}, second{"second", "", {}};
    ThxFunctor<Receiver> a(&first, &Receiver::OnEvent), b(&second, &Receiver::OnEvent);
    hxRegisterCallback::Register("YN_Yes", &a);
    hxRegisterCallback::Register("YN_Yes", &b);
    hxRegisterCallback::Register("yn_yes", &b);

    hxCallbackInfo info;
    hxRegisterCallback::Run("YN_Yes", &info);
    hxRegisterCallback::Run("yn_yes", &info);
    EXPECT_EQ(first.calls, std::vector<std::string>{"first 0,0"});
    EXPECT_EQ(second.calls, std::vector<std::string>{"second 0,0"});

    // After unregistering, the name does nothing and the callback object is still the caller's.
    hxRegisterCallback::Unregister("YN_Yes");
    hxRegisterCallback::Unregister("YN_Yes");
    hxRegisterCallback::Run("YN_Yes", &info);
    EXPECT_EQ(first.calls.size(), 1u);
    a.Invoke(&info);
    EXPECT_EQ(first.calls.size(), 2u);
}

TEST_F(CallbackRegistryTest, ACallbackMayUnregisterItselfWhileItRuns)
{
    Receiver r{"r", "OnceOnly", {}};
    ThxFunctor<Receiver> functor(&r, &Receiver::UnregisterSelf);
    hxRegisterCallback::Register("OnceOnly", &functor);
    hxRegisterCallback::Run("OnceOnly", nullptr);
    hxRegisterCallback::Run("OnceOnly", nullptr);
    EXPECT_EQ(r.calls, std::vector<std::string>{"r leaves"});
    EXPECT_TRUE(hxRegisterCallback::GetRegistry().empty());
}

hxWidget* CreateA(const hxWidgetCreateInfo*) { return nullptr; }
hxWidget* CreateB(const hxWidgetCreateInfo*) { return nullptr; }

TEST(WidgetClassRegistryTest, KeepsTheFirstFunctionMatchesCaseAndListsNamesInByteOrder)
{
    hxWidgetClassRegistry registry;
    for (const char* name : {"Screen", "Bitmap", "TextLabel", "Edit", "CheckBox", "Slider", "List", "Particle Source", "Rope"})
        registry.Register(name, &CreateA);
    registry.Register("Screen", &CreateB);

    EXPECT_EQ(registry.Find("Screen"), &CreateA);
    EXPECT_EQ(registry.Find("checkbox"), nullptr);
    EXPECT_EQ(registry.Find("CheckBox"), &CreateA);

    std::vector<std::string> names;
    for (const auto& entry : registry.Classes())
        names.push_back(entry.first);
    EXPECT_EQ(names, (std::vector<std::string>{"Bitmap", "CheckBox", "Edit", "List", "Particle Source", "Rope",
                                               "Screen", "Slider", "TextLabel"}));
}

} // namespace
