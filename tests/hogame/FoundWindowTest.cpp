/*
 * Opens the window that shows newly found items and checks how it lays out its pictures and how it
 * closes. Show takes widget names and a close callback, fills up to four slots with the images of
 * those widgets and centres the row over the background. OK runs the callback, opens the inventory
 * panel and unloads the layout. The buttons reach the window through callbacks registered by name,
 * which have to go when the application goes.
 */
#include "hogame/THOFoundWindow.h"

#include <gtest/gtest.h>

#include "PlayHarness.h"
#include "hogame/NullGameParts.h"
#include "layout/hxTextLabel.h"

using namespace hotest;

namespace {

class OpenPanelInventory : public hotest::NullInventory {
public:
    void OpenPanel() override { ++opened; }
    int opened = 0;
};

class Closer {
public:
    void OnClose(void*) { ++count; }
    int count = 0;
};

class FoundWindowTest : public PlayHarness {
protected:
    void SetUp() override
    {
        PlayHarness::SetUp();
        StartGame();
        // The application's own window, which holds the OK callbacks.
        window = &app->m_FoundWindow;
        // The window belongs to the application, but its inventory is replaced by the counting one
        // of this fixture.
        window->m_pInventory = &inventory;
        // The window takes a slot's picture from the widget of the given name, so these widgets
        // must exist before Show.
        for (const char* name : {"inventory_tent", "inventory_rope", "inventory_knife"}) {
            hxWidget* w = gLayoutManager->CreateWidget("Bitmap", name, nullptr);
            w->SetValueByName("Image", std::string("items\\") + name, 0);
        }
    }
    // Makes a new callback for each Show, which takes over its ownership.
    std::unique_ptr<ThxFunctorBase> OnClose() { return MakeCallback(&closer, &Closer::OnClose); }

    THOFoundWindow* window = nullptr;
    OpenPanelInventory inventory;
    Closer closer;
};

TEST_F(FoundWindowTest, ThreePicturesAreCentredOverTheBackgroundAndTheFourthSlotHidden)
{
    window->Show({"inventory_tent", "inventory_rope", "inventory_knife"}, OnClose());
    EXPECT_TRUE(window->IsShown());
    EXPECT_EQ(Prop("sof_background", "Left").substr(0, 3), "200");
    // The slots are 112 pixels apart. Three of them start at 200 + 300 - 3 * 112 / 2 = 332, and
    // the next two follow at 444 and 556.
    const char* lefts[] = {"332", "444", "556"};
    const char* images[] = {"items\\inventory_tent", "items\\inventory_rope", "items\\inventory_knife"};
    for (int n = 1; n <= 3; ++n) {
        const std::string slot = "sof_item" + std::to_string(n);
        EXPECT_EQ(static_cast<int>(gLayoutManager->FindWidget(slot)->GetLeft()), std::atoi(lefts[n - 1])) << slot;
        EXPECT_EQ(Prop(slot, "Visible"), "1") << slot;
        EXPECT_EQ(Prop(slot, "Image"), images[n - 1]) << slot;
    }
    EXPECT_EQ(Prop("sof_item4", "Visible"), "0");

    ASSERT_TRUE(Click("sof_ok"));
    EXPECT_FALSE(window->IsShown());
    EXPECT_EQ(closer.count, 1);
    EXPECT_EQ(inventory.opened, 1);
    EXPECT_EQ(gLayoutManager->FindWidget("sof_background"), nullptr);
    // A second OK (a stale click) runs nothing more.
    window->OnOkClick(nullptr);
    EXPECT_EQ(closer.count, 1);
}

TEST_F(FoundWindowTest, UnknownNamesKeepTheirSlotAndExtraNamesAreDropped)
{
    window->Show({"inventory_tent", "nothing", "inventory_rope", "inventory_knife", "inventory_tent"}, nullptr);
    // Four of five: the row starts at 200 + 300 - 224.
    EXPECT_EQ(static_cast<int>(gLayoutManager->FindWidget("sof_item1")->GetLeft()), 276);
    // The unknown name still counts as one of the four, so slot 2 is left unplaced at 312 instead
    // of 388, and slot 3 stands at 276 + 2 * 112 = 500.
    EXPECT_EQ(static_cast<int>(gLayoutManager->FindWidget("sof_item2")->GetLeft()), 312); // as laid out
    EXPECT_EQ(Prop("sof_item2", "Image"), "");
    EXPECT_EQ(static_cast<int>(gLayoutManager->FindWidget("sof_item3")->GetLeft()), 500);
    EXPECT_EQ(static_cast<int>(gLayoutManager->FindWidget("sof_item4")->GetLeft()), 612);
    // The fourth slot holds the fourth name, so it is the fifth that was dropped.
    EXPECT_EQ(Prop("sof_item4", "Image"), "items\\inventory_knife");
    window->OnOkClick(nullptr);
    // A window shown without a close callback still opens the inventory panel.
    EXPECT_EQ(inventory.opened, 1);
}

TEST_F(FoundWindowTest, WithNoNamesAllSlotsHideAndOkStillCloses)
{
    window->Show({}, OnClose());
    for (int n = 1; n <= 4; ++n)
        EXPECT_EQ(Prop("sof_item" + std::to_string(n), "Visible"), "0") << n;
    ASSERT_TRUE(Click("sof_ok"));
    EXPECT_EQ(closer.count, 1);
    EXPECT_FALSE(window->IsShown());
}

TEST_F(FoundWindowTest, TheOkTextFollowsThePointerOverTheButton)
{
    window->Show({"inventory_tent"}, nullptr);
    auto* label = dynamic_cast<hxTextLabel*>(gLayoutManager->FindWidget("sof_oktext"));
    ASSERT_NE(label, nullptr);
    hxRegisterCallback::Run("SOF_MouseEnter", nullptr);
    EXPECT_TRUE(label->m_bMouseOver);
    hxRegisterCallback::Run("SOF_MouseLeave", nullptr);
    EXPECT_FALSE(label->m_bMouseOver);
    window->OnOkClick(nullptr);
    hxRegisterCallback::Run("SOF_MouseEnter", nullptr); // the layout is gone: nothing happens
}

TEST_F(FoundWindowTest, AWindowWithoutItsLayoutOpensAndClosesAndItsNamesGoWithIt)
{
    std::filesystem::remove_all(std::filesystem::path(data.Root()) / "screen" / "SceneryObjectsFound");
    // The missing layout files are declared as expected, and the index is rebuilt so that it no
    // longer lists the removed folder.
    AllowMissing("screen\\SceneryObjectsFound\\");
    BuildFileIndex(data.Root());
    window->Show({"inventory_tent"}, OnClose());
    EXPECT_TRUE(window->IsShown());
    // There is no button to click without a layout, so the callback is run by its name.
    hxRegisterCallback::Run("SOF_OK", nullptr);
    EXPECT_EQ(closer.count, 1);
    app.reset();
    // A name left registered would call into a window that was destroyed with the application.
    EXPECT_FALSE(hxRegisterCallback::IsRegistered("SOF_OK"));
}

} // namespace
