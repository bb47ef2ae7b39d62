// The pyramid played through on the sample data by mouse, from a profile that stands at the door with
// both stones, both dancing men and the sun disc in the strip: the stones laid, the first figure
// turned into its pose click by click (the game reloaded halfway), the second skipped once the skip
// has charged, the disc set and the door opened; inside, the objects found, the dust brushed, the
// badge taken, whip, hammer and key used, the eyes set in and the relic taken, the closing cut-scenes
// clicked through (the game reloaded in the waiting loop) to the next location. Both scenes' elements
// are read back from the saved profile after every stage.
#include "PyramidHarness.h"
#include "tools/FigureReader.h"

using namespace pyramidtest;

namespace {

class PyramidPlayThroughTest : public PyramidHarness {
protected:
    std::string DoorNow(const char* flag)
    {
        SaveProfile();
        return Saved("Screen_1_6B", flag);
    }
    std::string HallNow(const char* flag)
    {
        SaveProfile();
        return Saved("Screen_1_9", flag);
    }
    // The game saved, left for the menu and loaded again as Play does.
    void Reload(GameState expected)
    {
        SaveProfile();
        Big().ForgetEnds();
        Mini().ForgetEnds();
        app->SetState(STATE_MAIN_MENU, false);
        app->CreateScenes();
        ASSERT_TRUE(app->LoadGame(profile));
        ASSERT_EQ(app->m_iState, expected);
        Run(1500);
        Settle();
    }
    // A player's click on a point of the widget that nothing lies over (the figure's limbs cross), the
    // strip lowered first.
    void ClickInSceneUncovered(const std::string& name)
    {
        LowerStrip();
        ASSERT_TRUE(Visible(name)) << name;
        ASSERT_NO_FATAL_FAILURE(ClickWhereShown(name));
        Run(50);
    }
    // A usable thing of the scene taken on the cursor and used on its target.
    void UseSceneItem(const std::string& item, const std::string& target, const char* animation)
    {
        ASSERT_NO_FATAL_FAILURE(ClickInSceneUncovered(item));
        ASSERT_EQ(HeldName(), item);
        ASSERT_NO_FATAL_FAILURE(ClickInSceneUncovered(target));
        ASSERT_TRUE(Playing(animation)) << item;
        ASSERT_TRUE(RunOut(animation)) << item;
    }
};

TEST_F(PyramidPlayThroughTest, TheDoorIsOpenedAndTheHallPlayedToTheNextLocation)
{
    ASSERT_NO_FATAL_FAILURE(LoadProfile("PyramidDoor.xml", STATE_SCREEN_1_6B));
    TScreen_1_6B* door = Door();
    ASSERT_NE(door, nullptr);
    EXPECT_EQ(DoorNow("m_bStone1"), "0");
    EXPECT_FALSE(Visible("Target_Zoom1"));

    // Either stone on either spot.
    ASSERT_NO_FATAL_FAILURE(TakeFromStrip("inventory_stone2"));
    ASSERT_NO_FATAL_FAILURE(ClickInSceneUncovered("Target_stone1"));
    EXPECT_EQ(DoorNow("m_bStone1"), "1");
    ASSERT_NO_FATAL_FAILURE(TakeFromStrip("inventory_stone1"));
    ASSERT_NO_FATAL_FAILURE(ClickInSceneUncovered("Target_stone2"));
    EXPECT_EQ(DoorNow("m_bStone2"), "1");
    EXPECT_TRUE(Visible("Target_Zoom1"));
    EXPECT_TRUE(Visible("Target_Zoom2"));

    // The first figure set and turned, the game reloaded halfway.
    ASSERT_NO_FATAL_FAILURE(ClickInSceneUncovered("Target_Zoom1"));
    ASSERT_TRUE(Settle());
    ASSERT_NO_FATAL_FAILURE(TakeFromStrip("inventory_human_2"));
    ASSERT_NO_FATAL_FAILURE(ClickInSceneUncovered("zoom_1_target"));
    ASSERT_TRUE(door->m_bBodySet1);
    // The pose read off the shadow the zoom's back shows: eight clicks of it, the game reloaded, then
    // the rest.
    const Vyrn::Rgba back = figurereader::Back(1);
    ASSERT_GT(back.width, 0);
    int clicked = 0;
    const auto click = [&](const std::string& segment) {
        ClickWhereShown(segment);
        ++clicked;
    };
    figurereader::PoseByShadow(1, back, click, [&] { return clicked >= 8 || door->m_bBeam1 || HasFatalFailure(); });
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(clicked, 8);
    EXPECT_FALSE(door->m_bBeam1);
    EXPECT_EQ(DoorNow("m_bZoom1"), "1");
    EXPECT_EQ(Saved("Screen_1_6B", "Body0hand00"), "0");
    const int rotate = Int("zoom_1_hand_l1", "Rotate");
    ASSERT_NO_FATAL_FAILURE(Reload(STATE_SCREEN_1_6B));
    door = Door();
    ASSERT_TRUE(door->m_bZoom1);
    EXPECT_EQ(Int("zoom_1_hand_l1", "Rotate"), rotate);
    EXPECT_TRUE(Hints()->m_bSkipMode);
    figurereader::PoseByShadow(1, back, click, [&] { return door->m_bBeam1 || HasFatalFailure(); });
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(door->m_bBeam1);
    ASSERT_TRUE(RunUntil([&] { return !door->m_bZoom1; }, 5000));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(DoorNow("m_bBeam1"), "1");
    EXPECT_FALSE(Visible("Target_Zoom1"));
    EXPECT_TRUE(Visible("beam_1"));

    // The second figure set and skipped once the skip has charged.
    ASSERT_NO_FATAL_FAILURE(ClickInSceneUncovered("Target_Zoom2"));
    ASSERT_TRUE(Settle());
    ASSERT_NO_FATAL_FAILURE(TakeFromStrip("inventory_human_1"));
    ASSERT_NO_FATAL_FAILURE(ClickInSceneUncovered("zoom_2_target"));
    ASSERT_TRUE(Hints()->m_bSkipMode);
    EXPECT_EQ(Hints()->m_CallBackName, "s_1_6b_skip_zoom2");
    clock->AdvanceMs(180000);
    Run(100);
    ASSERT_TRUE(ClickOn("GAMEMENU_Hint"));
    EXPECT_TRUE(door->m_bBeam2);
    ASSERT_TRUE(RunUntil([&] { return !door->m_bZoom2; }, 5000));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(DoorNow("m_bBeam2"), "1");
    EXPECT_EQ(Saved("Screen_1_6B", "Body1hand01"), "0");

    // The sun disc in the door; the way into the pyramid.
    ASSERT_NO_FATAL_FAILURE(ClickInSceneUncovered("Target_pyramid"));
    ASSERT_TRUE(Settle());
    ASSERT_TRUE(door->m_bZoom3);
    ASSERT_NO_FATAL_FAILURE(TakeFromStrip("inventory_sun_disc"));
    ASSERT_NO_FATAL_FAILURE(ClickInSceneUncovered("zoom3_target_sun"));
    ASSERT_TRUE(RunUntil([&] { return !door->m_bZoom3; }, 8000));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(DoorNow("m_bDoorsOpened"), "1");
    EXPECT_FALSE(Visible("door"));
    ASSERT_NO_FATAL_FAILURE(ClickInSceneUncovered("Target_pyramid"));
    ASSERT_TRUE(RunUntilState(STATE_SCREEN_1_9, 5000));
    Run(1500);

    // The hall: every object of the list, then the badge under the dust.
    TScreen_1_9* hall = Hall();
    ASSERT_NE(hall, nullptr);
    EXPECT_EQ(HallNow("m_bDustCleared"), "0");
    for (const HiddenObject& record : std::vector<HiddenObject>(hall->m_HiddenObjects))
        for (int i = 0; i < record.count; ++i) {
            const std::string name = record.Widget[i]->GetName();
            if (name == "zoom1_badge")
                continue;
            ASSERT_NO_FATAL_FAILURE(ClickInSceneUncovered(name));
            Run(600);
        }
    ASSERT_NO_FATAL_FAILURE(ClickInSceneUncovered("Target_Zoom1"));
    ASSERT_TRUE(Settle());
    ASSERT_NO_FATAL_FAILURE(UseSceneItem("zoom1_brush_1", "zoom1_target", "screen\\screen_1_9\\zoom_1\\brush.xml"));
    EXPECT_EQ(HallNow("m_bDustCleared"), "1");
    ASSERT_NO_FATAL_FAILURE(ClickInSceneUncovered("zoom1_badge"));
    ASSERT_TRUE(RunUntil([&] { return !hall->m_bZoom1; }, 5000));
    EXPECT_EQ(HallNow("m_bBadgePicked"), "1");
    ASSERT_NO_FATAL_FAILURE(ClickThroughTrailer("Trailer_1_end1"));
    ASSERT_TRUE(Settle());

    // Whip, hammer and key; the eyes from the case into the strip.
    ASSERT_NO_FATAL_FAILURE(UseSceneItem("item_use_whip", "item_use_key_target", "screen\\screen_1_9\\key_fall.xml"));
    EXPECT_EQ(HallNow("m_bKeyDown"), "1");
    ASSERT_NO_FATAL_FAILURE(UseSceneItem("item_use_hammer", "item_use_hammer_stencil", "screen\\screen_1_9\\hammer.xml"));
    EXPECT_EQ(HallNow("m_bHammerDown"), "1");
    ASSERT_NO_FATAL_FAILURE(UseSceneItem("item_use_key", "key_target", "screen\\screen_1_9\\case_open.xml"));
    EXPECT_EQ(HallNow("m_bCaseOpened"), "1");
    ASSERT_NO_FATAL_FAILURE(ClickInSceneUncovered("item_monkey_eyes"));
    ASSERT_TRUE(RunUntil([&] { return app->m_Inventory.HasItem("inventory_monkey_eyes"); }, 5000));
    Run(1500);

    // The eyes set in, the relic taken; the closing cut-scene waits in its loop.
    ASSERT_NO_FATAL_FAILURE(ClickInSceneUncovered("Target_Zoom2"));
    ASSERT_TRUE(Settle());
    ASSERT_NO_FATAL_FAILURE(TakeFromStrip("inventory_monkey_eyes"));
    ASSERT_NO_FATAL_FAILURE(ClickInSceneUncovered("zoom2_target"));
    Run(600);
    ASSERT_NO_FATAL_FAILURE(ClickInSceneUncovered("zoom2_scull"));
    ASSERT_TRUE(RunUntil([&] { return Playing("Screen\\Trailer0109A\\loop1.xml"); }, 8000));
    EXPECT_EQ(HallNow("m_bTrailer1Finnished"), "1");
    EXPECT_TRUE(app->m_Inventory.m_vItems.empty());

    // Loaded again in the loop: the sequence starts over while the loop runs; a click moves on.
    ASSERT_NO_FATAL_FAILURE(Reload(STATE_SCREEN_1_9));
    hall = Hall();
    EXPECT_EQ(hall->m_iCurState, 1);
    ASSERT_TRUE(Playing("Screen\\Trailer0109A\\loop1.xml"));
    ClickAt(512, 300);
    Run(50);
    EXPECT_TRUE(Playing("Screen\\Trailer0109A\\fadeout.xml"));
    ASSERT_NO_FATAL_FAILURE(ClickThroughTrailer("Trailer_1_end2"));
    ASSERT_NO_FATAL_FAILURE(ClickThroughTrailer("Trailer_1_end3"));
    ASSERT_TRUE(RunUntilState(STATE_SCREEN_4_1, 5000));
    EXPECT_TRUE(app->m_Inventory.m_vItems.empty());
}

} // namespace
