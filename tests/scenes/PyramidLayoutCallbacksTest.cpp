// The pyramid on the sample data answers every callback its screens' layouts name: the door with its
// HUD and its three close-ups, the hall with its two close-ups, the closing cut-scene and the three
// trailers, and each scene entered as a new player with "-screen1062" and "-screen109".
#include "PyramidHarness.h"

#include "frontend/LayoutCallbacks.h"

using namespace pyramidtest;
using fetest::ExpectAnswered;

namespace {

// Adds nothing to the harness, so every helper the tests call comes from there. TEST_F builds a
// fresh fixture object for each test, so each one enters its own scene first.
class PyramidLayoutCallbacksTest : public PyramidHarness {};

TEST_F(PyramidLayoutCallbacksTest, TheDoorAndItsThreeCloseUps)
{
    EnterScreen(STATE_SCREEN_1_6B);
    TScreen_1_6B* door = Door();
    ExpectAnswered("the door", kDoorLayout);
    ExpectAnswered("the door's HUD", "screen\\gamemenu\\layout.xml");
    // The stones are laid by setting both flags directly instead of playing them in. The refresh
    // then brings the scene's widgets in line with the flags before the targets are used.
    door->m_bStone1 = door->m_bStone2 = true;
    door->RefreshSceneVisuals();
    struct View {
        const char* target;
        const char* layout;
        bool mini;
        const char* close;
        // A pointer to member lets one loop check a different flag per row: door->*v.open reads
        // m_bZoom1 for the first row and m_bZoom3 for the last.
        bool TScreen_1_6B::*open;
    };
    const View views[] = {
        {"Target_Zoom1", kFigure1Layout, true, "S16B_ZOOM1_CLOSE", &TScreen_1_6B::m_bZoom1},
        {"Target_Zoom2", kFigure2Layout, true, "S16B_ZOOM2_CLOSE", &TScreen_1_6B::m_bZoom2},
        {"Target_pyramid", kDoorZoomLayout, false, "S16B_ZOOM3_CLOSE", &TScreen_1_6B::m_bZoom3},
    };
    for (const View& v : views) {
        door->OnTargetClick(gLayoutManager->FindWidget(v.target));
        ASSERT_TRUE(Settle());
        ASSERT_TRUE(door->*v.open) << v.target;
        ExpectAnswered(v.target, v.layout);
        ExpectAnswered("the frame", (v.mini ? Mini() : Big()).m_strFrameLayout.c_str());
        // Both figures share the mini frame, so its close field must carry the callback of the
        // close-up now open: S16B_ZOOM1_CLOSE on the first pass, S16B_ZOOM2_CLOSE on the second.
        EXPECT_EQ(Prop(v.mini ? "global_minizoom_close_field" : "global_zoom_frame_close_field", "OnClickCallback"),
                  v.close);
        // This click has to close the close-up, so that the next pass starts from the door again.
        // The flag is read only once Settle() has succeeded.
        ClickAt(20, 20);
        ASSERT_TRUE(Settle());
        EXPECT_FALSE(door->*v.open) << v.target;
    }
}

TEST_F(PyramidLayoutCallbacksTest, TheHallItsCloseUpsAndItsCutScenes)
{
    EnterScreen(STATE_SCREEN_1_9);
    TScreen_1_9* hall = Hall();
    ExpectAnswered("the hall", "screen\\Screen_1_9\\layout.xml");
    // Checked straight after entering the hall, before anything has started the cut-scene.
    ExpectAnswered("the closing cut-scene", "Screen\\Trailer0109A\\layout.xml");
    for (const char* target : {"Target_Zoom1", "Target_Zoom2"}) {
        hall->OnTargetClick(gLayoutManager->FindWidget(target));
        ASSERT_TRUE(Settle());
        // The std::string makes this compare text; two const char* would compare addresses.
        ExpectAnswered(target, target == std::string("Target_Zoom1") ? "screen\\Screen_1_9\\Zoom_1\\layout.xml"
                                                                      : "screen\\Screen_1_9\\zoom_2\\layout.xml");
        EXPECT_EQ(Prop("global_minizoom_close_field", "OnClickCallback"),
                  target == std::string("Target_Zoom1") ? "S19_ZOOM1_CLOSE" : "S19_ZOOM2_CLOSE");
        ClickAt(20, 20);
        ASSERT_TRUE(Settle());
    }
    EXPECT_FALSE(hall->m_bZoom1 || hall->m_bZoom2);
    // Called directly, so the first trailer starts without the objects being searched for.
    hall->OnAllObjectsFound();
    Run(1000);
    ExpectAnswered("the first trailer", "screen\\Trailer_1_end1\\layout.xml");
    ASSERT_NO_FATAL_FAILURE(ClickThroughTrailer("Trailer_1_end1"));
    hall->StartEndTrailer2();
    Run(1000);
    ExpectAnswered("the second trailer", "screen\\Trailer_1_end2\\layout.xml");
    ASSERT_NO_FATAL_FAILURE(ClickThroughTrailer("Trailer_1_end2"));
    // No call starts the third trailer: it has to follow from clicking through the second.
    Run(1000);
    ExpectAnswered("the third trailer", "screen\\Trailer_1_end3\\layout.xml");
}

// Every way back of location 1's scenes takes a player's click where the scene shows it, the strip
// lowered: none lies under the HUD.
TEST_F(PyramidLayoutCallbacksTest, EveryWayBackTakesAClickClearOfTheHud)
{
    struct Way {
        GameState from;
        const char* target;
        GameState to;
    };
    const Way ways[] = {
        {STATE_SCREEN_1_2, "goto_back", STATE_SCREEN_1_1},        {STATE_SCREEN_1_3, "goto_back", STATE_SCREEN_1_1},
        {STATE_SCREEN_1_4, "goto_back", STATE_SCREEN_1_3},        {STATE_SCREEN_1_5, "goto_back", STATE_SCREEN_1_1},
        {STATE_SCREEN_1_6B, "Target_Back", STATE_SCREEN_1_5},
    };
    EnterScreen(STATE_SCREEN_1_1);
    for (const Way& way : ways) {
        SCOPED_TRACE(way.target);
        // Four of the ways share the name "goto_back", so the state is traced too, to tell which
        // one failed.
        SCOPED_TRACE(way.from);
        gAnimationManager->StopAll();
        // The scene is set directly, so the rows need not form a route: after 1_2 leads back to
        // 1_1, the next row starts in 1_3.
        app->SetState(way.from, false);
        Run(1500);
        ASSERT_NO_FATAL_FAILURE(ClickInScene(way.target));
        EXPECT_TRUE(RunUntilState(way.to, 5000));
        Run(1500);
    }
}

TEST_F(PyramidLayoutCallbacksTest, ANewPlayerStartedAtTheDoor)
{
    ASSERT_NO_FATAL_FAILURE(StartAsANewPlayerWith("-screen1062", STATE_SCREEN_1_6B));
    Run(1200);
    ExpectAnswered("the door from the menu", kDoorLayout);
    // Emptied first, so that the text read below can only come from the click that follows.
    ClearComment();
    ASSERT_TRUE(ClickShown("Target_stone1"));
    Run(100);
    EXPECT_EQ(Comment(), "It seems something is missing here...");
}

TEST_F(PyramidLayoutCallbacksTest, ANewPlayerStartedInTheHall)
{
    ASSERT_NO_FATAL_FAILURE(StartAsANewPlayerWith("-screen109", STATE_SCREEN_1_9));
    Run(1200);
    ExpectAnswered("the hall from the menu", "screen\\Screen_1_9\\layout.xml");
    ClearComment();
    // Clicked without using the key on it, so the case stays shut and only the comment answers.
    ASSERT_TRUE(ClickShown("key_target"));
    Run(100);
    EXPECT_EQ(Comment(), "It is closed.");
}

} // namespace
