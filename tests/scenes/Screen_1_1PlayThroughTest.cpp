// The camp played through on the sample data as a new player plays it: the game started with
// "-screen 101", the opening cut-scene clicked through, the tent's place chosen, the search begun,
// the camp left for the menu and the game resumed from the profile without the switch, every object
// found, the tent built (a wrong order first), the panorama moved by arrow, hover and drag, the stones
// and the coins picked up, a hint asked for and the way into the tent taken. The camp's element of the
// profile file is read back at each stage.
#include "scenes/GameHarness.h"

#include <tinyxml.h>

#include "hogame/THintManager.h"

using namespace gametest;

namespace {

class CampPlayThroughTest : public GameHarness {
protected:
    // The camp's element as the profile file on disk holds it.
    struct Saved {
        TiXmlDocument doc;
        TiXmlElement* scene = nullptr;
        TiXmlElement* game = nullptr;
        std::string Attr(const char* name) const
        {
            const char* v = scene ? scene->Attribute(name) : nullptr;
            return v ? v : "<none>";
        }
        int Stage() const
        {
            int stage = -1;
            if (game)
                game->QueryIntAttribute("m_iCurState", &stage);
            return stage;
        }
    };
    std::unique_ptr<Saved> ReadSaved()
    {
        auto saved = std::make_unique<Saved>();
        std::string text;
        plat::ReadWholeFile(Menu()->GetProfileFileName(), &text);
        saved->doc.Parse(text.c_str());
        TiXmlElement* root = saved->doc.RootElement();
        TiXmlElement* state = root ? root->FirstChildElement("Screen_1_1_State") : nullptr;
        saved->scene = state ? state->FirstChildElement("Screen_1_1") : nullptr;
        saved->game = saved->scene ? saved->scene->FirstChildElement("HiddenObjectGame") : nullptr;
        return saved;
    }
    void SaveNow() { app->m_pMenu->SaveCurrentProfile(); }
};

TEST_F(CampPlayThroughTest, ANewPlayerPlaysTheCampFromArrivalToTheTent)
{
    ASSERT_NO_FATAL_FAILURE(StartAsANewPlayerInTheCamp());
    TScreen_1_1* camp = Camp();
    ASSERT_NE(camp, nullptr);

    // The opening cut-scene, clicked through phrase by phrase.
    EXPECT_EQ(camp->m_iCurState, 1);
    EXPECT_TRUE(app->m_Inventory.IsHudHidden());
    EXPECT_EQ(MusicTrack(), 4);
    ASSERT_NO_FATAL_FAILURE(ClickThroughTheCutScene());
    EXPECT_EQ(MusicTrack(), 3);
    EXPECT_FALSE(app->m_Inventory.IsHudHidden());
    SaveNow();
    EXPECT_EQ(ReadSaved()->Stage(), 1);
    EXPECT_EQ(ReadSaved()->Attr("m_iCurLianGame"), "1");

    // The place for the tent, and the first finds of the search.
    ASSERT_TRUE(ClickShown("Target_Tent"));
    EXPECT_EQ(camp->m_iCurState, 2);
    EXPECT_EQ(Comment(), "It's a good place to set the tent here!");
    const std::vector<std::string>& objects = CampObjects();
    for (size_t i = 0; i < 2; ++i) {
        ASSERT_TRUE(ClickShown(objects[i]));
        RunMs(1500);
    }
    EXPECT_EQ(camp->CountFoundSubObjects("s1_1_HO_axe"), 1);

    // Off to the main menu in the middle of the search: the pause menu's exit saves the profile.
    ASSERT_TRUE(Click("GAMEMENU_menu_target"));
    RunMs(500);
    ASSERT_TRUE(Click("FastMenu_ok"));
    WaitForTheMenu();
    {
        auto saved = ReadSaved();
        EXPECT_EQ(saved->Stage(), 2);
        EXPECT_EQ(saved->Attr("m_bTentGameSolved"), "0");
    }

    // The next run starts without the switch: Play resumes the saved camp.
    app->m_iStartScreen = 0;
    ASSERT_TRUE(Click("menu_play"));
    ASSERT_TRUE(RunUntilState(STATE_SCREEN_1_1, 5000));
    camp = Camp();
    ASSERT_NE(camp, nullptr);
    EXPECT_EQ(camp->m_iCurState, 2);
    EXPECT_EQ(gLayoutManager->GetLayoutWidgets("screen\\Trailer0101A\\layout.xml"), nullptr);
    EXPECT_EQ(camp->CountFoundSubObjects("s1_1_HO_axe"), 1);
    EXPECT_EQ(camp->CountFoundSubObjects("s1_1_HO_hat"), 0);
    EXPECT_FALSE(Visible("s1_1_HO_axe"));
    EXPECT_TRUE(Visible("s1_1_HO_hat"));
    RunMs(1500);

    // The rest of the search; the found window shows the tent's parts.
    for (size_t i = 2; i < objects.size(); ++i) {
        ASSERT_TRUE(ClickShown(objects[i])) << objects[i];
        RunMs(1500);
    }
    ASSERT_TRUE(RunUntil([&] { return app->m_FoundWindow.IsShown(); }, 5000));
    EXPECT_EQ(camp->m_iCurState, 3);
    ASSERT_TRUE(Click("sof_ok"));
    RunMs(500);
    ASSERT_TRUE(camp->m_bTentGameSolved);
    SaveNow();
    EXPECT_EQ(ReadSaved()->Attr("m_bTentGameSolved"), "1");

    // The tent: the rope too early, then the order that works, the stakes first.
    UseItemOn("inventory_s1_rope", "s1_1_tent3_stencil");
    EXPECT_EQ(Comment(), "This is not the first thing they do while setting up a tent");
    EXPECT_FALSE(camp->m_bRopesPut);
    app->m_Cursor.DetachWidget();
    RunMs(300);
    UseItemOn("inventory_stake", "s1_1_tent4_stencil");
    UseItemOn("inventory_tent", "s1_1_tent1_stencil");
    UseItemOn("inventory_sticks", "s1_1_tent2_stencil");
    EXPECT_EQ(Prop("tent_2", "Visible"), "1");
    UseItemOn("inventory_s1_rope", "s1_1_tent3_stencil");
    ASSERT_TRUE(camp->m_bRopesPut);
    EXPECT_EQ(camp->m_iCurState, 4);
    SaveNow();
    {
        auto saved = ReadSaved();
        EXPECT_EQ(saved->Stage(), 4);
        for (const char* flag : {"m_bTentPut", "m_bSticksPut", "m_bStakesPut", "m_bRopesPut"})
            EXPECT_EQ(saved->Attr(flag), "1") << flag;
    }
    EXPECT_TRUE(Visible("tent_3") && Visible("tent_4") && Visible("tent_5"));

    // The panorama swings over to the tent, then the arrow, the hover and the drag move it.
    ASSERT_TRUE(RunUntil([&] { return Settled(); }, 8000));
    EXPECT_NEAR(camp->m_Panorama.m_position, 1500.0f, 2.0f);
    ASSERT_TRUE(ClickShown("ScrollLeft"));
    ASSERT_TRUE(RunUntil([&] { return camp->m_Panorama.m_position == 0.0f; }, 20000));
    int x = 0, y = 0;
    ASSERT_TRUE(ScreenCentre("ScrollRight", x, y));
    MoveTo(x, y);
    RunMs(1500);
    MoveTo(512, 300);
    EXPECT_NEAR(camp->m_Panorama.m_target, 600.0f, 15.0f);
    RunUntil([&] { return Settled(); }, 5000);
    const float before = camp->m_Panorama.m_position;
    Feed(plat::InputEvent::Type::MouseMove, 600, 620, 0);
    Feed(plat::InputEvent::Type::ButtonDown, 600, 620, 1);
    Feed(plat::InputEvent::Type::MouseMove, 400, 620, 0);
    Feed(plat::InputEvent::Type::ButtonUp, 400, 620, 1);
    RunUntil([&] { return app->m_lstQueuedInput.empty(); }, 1000);
    EXPECT_NEAR(camp->m_Panorama.m_position, before + 200.0f, 1.0f);

    // The six stones and the five coins, wherever the panorama shows them.
    for (const char* coin : {"hint_5", "hint_1", "hint_2", "hint_3", "hint_4"}) {
        BringIntoView(coin);
        ASSERT_TRUE(ClickShown(coin)) << coin;
        RunMs(1200);
    }
    for (int i = 1; i <= 6; ++i) {
        const std::string stone = "b_" + std::to_string(i);
        BringIntoView(stone);
        ASSERT_TRUE(ClickShown(stone)) << stone;
        RunMs(1200);
        EXPECT_TRUE(app->m_Inventory.HasItem(("inventory_s1_1_lock_part" + std::to_string(i)).c_str())) << stone;
    }

    // The fifth coin gave a hint: with the stones gathered it points into the tent.
    ASSERT_GE(app->m_HintManager->m_iHintAvailable, 1);
    RunMs(1200);
    ASSERT_TRUE(Click("GAMEMENU_Hint"));
    EXPECT_TRUE(camp->m_bLockPartsSolved);
    EXPECT_EQ(Comment(), "Lets enter this tent.");
    ASSERT_TRUE(RunUntil([&] { return Settled(); }, 8000));

    // Into the tent: the camp is saved on the way and scene 1_2 comes next.
    ASSERT_TRUE(ClickShown("Target_Screen_1_2"));
    ASSERT_TRUE(RunUntilState(STATE_SCREEN_1_2, 3000));
    SaveNow();
    auto saved = ReadSaved();
    EXPECT_EQ(saved->Stage(), 4);
    EXPECT_EQ(saved->Attr("m_bLockPartsSolved"), "1");
    EXPECT_EQ(saved->Attr("m_bRopesPut"), "1");
}

} // namespace
