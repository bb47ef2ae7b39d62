// Items played on the sample data's test scene by clicks as a player makes them: objects picked up
// fly into the strip, the strip scrolls, the knife is used on the rope, an item dropped on the
// scenery flies back into its slot, the scene is left during a flight and entered again, and the
// profile's "Inventory" and "Cursor" read back.
#include "FindTestSupport.h"
#include "PlayHarness.h"
#include "files/LocTable.h"
#include "files/XmlTestAccess.h"

namespace {

using namespace hotest;

const char* const kPickables[] = {"cross", "drum", "hook", "stake", "sticks", "stone1", "stone2", "tent", "sun_disc", "corkscrew"};

class TItemsScene : public TTestScene {
public:
    explicit TItemsScene(std::vector<std::string>* journal) : TTestScene("Screen_1_1", journal) {}
    void Enter() override
    {
        gLayoutManager->UnloadAllLayouts();
        gLayoutManager->LoadLayout("screen\\gamemenu\\layout.xml", true);
        gLayoutManager->LoadLayout("screen\\hotest\\items.xml", true);
        m_pObjectList = gGameApp->m_pHOListDummy;
        m_pCursor = gGameApp->m_pCursor;
        m_pInventory = gGameApp->m_pInventory;
        m_pPenalty = &gGameApp->m_Cursor;
        m_pFoundItems = &gGameApp->m_Inventory;
        gGameApp->m_pCursor->Init();
        gGameApp->m_pInventory->Init();
        gGameApp->m_pInventory->SetListener(this);
        ResetHiddenObjectGame(true, true, true, true);
        for (const char* item : kPickables) {
            const std::string inventoryWidget = std::string("inventory_") + item;
            // What is in the strip was taken before.
            AddPickableObject(std::string("hotest_") + item, inventoryWidget,
                              gLocTable.GetHOItem(inventoryWidget.c_str()),
                              !gGameApp->m_pInventory->HasItem(inventoryWidget.c_str()), false);
        }
        AddUsableObject("hotest_knife", "hotest_rope", !m_bKnifeUsed, 2, false);
        AddTargetObject("hotest_door", 6);
        AddStencilObject("hotest_knife", "hotest_rope_outline");
        RefreshObjectWidgets();
    }
    void Update() override
    {
        TTestScene::Update();
        UpdateStencils();
    }
    void OnUsableObjectUsed(UsableObject* record) override
    {
        m_bKnifeUsed = true;
        THiddenObjectGame::OnUsableObjectUsed(record);
    }
    void OnTargetClick(hxWidget* widget) override { targetClicks.push_back(widget->GetName()); }
    bool m_bKnifeUsed = false;
    std::vector<std::string> targetClicks;
};

class ItemsPlayThroughTest : public PlayHarness {
protected:
    void Enter()
    {
        // The item names come from the workbook's "Inventory" group.
        ASSERT_TRUE(gLocTable.ReadWorkbook(data.Root() + "/loc.xml")) << gLocTable.LastError();
        StartGame();
        auto owned = std::make_unique<TItemsScene>(&journal);
        scene = owned.get();
        app->SetScene(STATE_SCREEN_1_1, std::move(owned));
        ASSERT_TRUE(RunUntilState(STATE_MAIN_MENU, 20000));
        app->SetState(STATE_SCREEN_1_1, false);
        ASSERT_EQ(app->m_iState, STATE_SCREEN_1_1);
    }
    void TearDown() override
    {
        PlayHarness::TearDown();
        gLocTable.Clear();
    }
    bool Landed()
    {
        TInventory& inv = app->m_Inventory;
        TGameCursor& gc = app->m_Cursor;
        return RunUntil([&] { return inv.m_vPickupFlights.empty() && inv.m_vReturnFlights.empty() && gc.m_vFlights.empty(); },
                        10000);
    }
    void Wait(int ms)
    {
        RunUntil([] { return false; }, ms);
    }
    float Left(const std::string& widget) { return std::stof(Prop(widget, "Left")); }
    TItemsScene* scene = nullptr;
};

TEST_F(ItemsPlayThroughTest, PickUpScrollUseDropLeaveAndReturn)
{
    ASSERT_NO_FATAL_FAILURE(Enter());
    TInventory& inv = app->m_Inventory;
    TGameCursor& gc = app->m_Cursor;
    EXPECT_EQ(gc.GetKind(), 1);

    // Eight objects picked up, each flying into the next slot.
    for (int i = 0; i < 8; ++i) {
        const std::string object = std::string("hotest_") + kPickables[i];
        SCOPED_TRACE(object);
        ASSERT_TRUE(Click(object));
        EXPECT_EQ(Prop(object, "Visible"), "0");
        ASSERT_TRUE(Landed());
        Wait(100);
        EXPECT_FLOAT_EQ(Left(std::string("inventory_") + kPickables[i]), 195.0f + 80 * i);
        EXPECT_EQ(Prop(std::string("inventory_") + kPickables[i], "Visible"), "1");
    }
    EXPECT_EQ(inv.m_vItems[1].displayName, "Drum");
    EXPECT_EQ(Prop("GAMEMENU_RArrow", "Visible"), "0") << "eight fit the window";

    // The ninth shows in the last slot with the window moved by one; the arrows then show.
    ASSERT_TRUE(Click("hotest_sun_disc"));
    ASSERT_TRUE(Landed());
    EXPECT_EQ(inv.m_iScrollIndex, 1);
    Wait(3000);
    EXPECT_NEAR(Left("inventory_sun_disc"), 195.0f + 80 * 7, 1.0f);
    EXPECT_EQ(Prop("GAMEMENU_LArrow", "Visible"), "1");
    ASSERT_TRUE(Click("GAMEMENU_LArrow"));
    EXPECT_EQ(inv.m_iScrollIndex, 0);
    Wait(6000);
    EXPECT_NEAR(Left("inventory_cross"), 195.0f, 1.0f);

    // The knife taken from the scene shows its outline and is used on the rope: nothing flies back.
    ASSERT_TRUE(Click("hotest_knife"));
    Wait(50);
    EXPECT_EQ(gc.GetAttachedWidget(), gLayoutManager->FindWidget("hotest_knife"));
    EXPECT_EQ(Prop("hotest_rope_outline", "Visible"), "1");
    EXPECT_EQ(Prop("cursor_hand", "Visible"), "1") << "the arrow turns into the hand while an item is held";
    ASSERT_TRUE(Click("hotest_rope"));
    Wait(100);
    EXPECT_TRUE(scene->m_bKnifeUsed);
    EXPECT_EQ(gc.GetAttachedWidget(), nullptr);
    EXPECT_TRUE(gc.m_vFlights.empty());
    EXPECT_EQ(Prop("hotest_knife", "Visible"), "0");
    EXPECT_EQ(Prop("hotest_rope_outline", "Visible"), "0");

    // The cross taken from the strip and dropped on the door (no use for it there) flies back.
    ASSERT_TRUE(Click("inventory_cross"));
    Wait(50);
    ASSERT_EQ(gc.GetAttachedWidget(), gLayoutManager->FindWidget("inventory_cross"));
    ASSERT_TRUE(Click("hotest_door"));
    EXPECT_EQ(scene->targetClicks, std::vector<std::string>{"hotest_door"});
    ASSERT_TRUE(RunUntil([&] { return !inv.m_vReturnFlights.empty(); }, 200));
    EXPECT_EQ(gc.GetAttachedWidget(), nullptr);
    ASSERT_TRUE(Landed());
    Wait(100);
    EXPECT_NEAR(Left("inventory_cross"), 195.0f, 1.0f);
    EXPECT_FLOAT_EQ(std::stof(Prop("inventory_cross", "Top")), 687.0f);

    // The scene left while the corkscrew flies in, and entered again.
    ASSERT_TRUE(Click("hotest_corkscrew"));
    ASSERT_FALSE(inv.m_vPickupFlights.empty());
    app->SetState(STATE_MAIN_MENU, false);
    app->SetState(STATE_SCREEN_1_1, false);
    EXPECT_TRUE(inv.m_vPickupFlights.empty()) << "the flight cut short is forgotten";
    EXPECT_EQ(Prop("hotest_corkscrew", "Visible"), "0") << "taken before";
    Wait(6000);
    EXPECT_NEAR(Left("inventory_corkscrew"), 195.0f + 80 * 7, 1.0f);
    EXPECT_FALSE(inv.m_bPanelUp) << "entering lowers the strip";
    // The pointer at the bottom edge raises it.
    Feed(plat::InputEvent::Type::MouseMove, 500, 760, 0);
    Wait(1000);
    EXPECT_TRUE(inv.IsFullyUp());
    ASSERT_TRUE(Click("inventory_corkscrew"));
    EXPECT_EQ(gc.GetAttachedWidget(), gLayoutManager->FindWidget("inventory_corkscrew")) << "it takes clicks again";

    // What the profile keeps.
    app->SetState(STATE_MAIN_MENU, false);
    GameSaveDocument saved;
    ASSERT_TRUE(saved.LoadFromFile(profile));
    TiXmlElement* e = xmltest::Raw(saved.FindPart("Inventory"));
    ASSERT_NE(e, nullptr);
    std::vector<std::string> order;
    for (TiXmlElement* o = e->FirstChildElement("Object"); o; o = o->NextSiblingElement("Object"))
        order.push_back(std::string(o->Attribute("inventoryWidgetName")) + "=" + o->Attribute("displayName"));
    EXPECT_EQ(order, (std::vector<std::string>{"inventory_cross=Cross", "inventory_drum=Drum", "inventory_hook=Hook",
                                               "inventory_stake=Stake", "inventory_sticks=Sticks",
                                               "inventory_stone1=Stone", "inventory_stone2=Stone",
                                               "inventory_tent=Tent", "inventory_sun_disc=Sun disk",
                                               "inventory_corkscrew=Corkscrew"}));
    TiXmlElement* c = xmltest::Raw(saved.FindPart("Cursor"));
    ASSERT_NE(c, nullptr);
    EXPECT_STREQ(c->Attribute("version"), "1");
    ASSERT_NE(c->Attribute("AttachmentWidget"), nullptr) << "the corkscrew was still held when the menu saved";
    EXPECT_STREQ(c->Attribute("AttachmentWidget"), "inventory_corkscrew");
    EXPECT_STREQ(c->Attribute("AttachmentBehaviour"), "1");

    inv.m_vItems.clear();
    inv.Load(saved.GetRoot());
    ASSERT_EQ(inv.m_vItems.size(), 10u);
    EXPECT_EQ(inv.m_vItems[9].displayName, "Corkscrew");
}

} // namespace
