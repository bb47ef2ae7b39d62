// The plane in the snow played on the sample data by mouse from fixture profiles loaded as Play loads
// them: the opening cut-scene clicked through, the search over the scene and the zoom (the game
// reloaded halfway), the second cut-scene on to the cross-bow; the element read back at each stage.
// "PlaneBowBuilt.xml" and "PlaneCutter.xml" are profiles the game saved on a played route: back in
// the plane once the search has ended and the cross-bow is built with its rope (the bow in the strip),
// and back in the plane from the gong room after the rope was shot (the cutter in the strip). The door
// is cut along the line the screen shows on it.
#include "scenes/GameHarness.h"
#include "scenes/ScreenShot.h"
#include "tools/Location2Reader.h"

#include "scenes/location2/TDrawArea.h"
#include "scenes/location2/TScreen_2_2.h"

using namespace gametest;

namespace {

class PlanePlayThroughTest : public GameHarness {
protected:
    TScreen_2_2* Plane() { return ScreenOf<TScreen_2_2>(STATE_SCREEN_2_2); }
    int Found()
    {
        int found = 0;
        for (const HiddenObject& o : Plane()->m_HiddenObjects)
            found += o.bFound[0] ? 1 : 0;
        return found;
    }
};

TEST_F(PlanePlayThroughTest, FromTheCutSceneThroughTheSearchToTheCrossBow)
{
    ASSERT_NO_FATAL_FAILURE(LoadProfile("PlaneFresh.xml", STATE_SCREEN_2_2));
    ASSERT_NE(Plane(), nullptr);
    ASSERT_NO_FATAL_FAILURE(ClickThrough("Trailer0202A"));
    for (const char* bow : {"HO_bow_1", "HO_bow_2", "HO_bow_3"})
        ASSERT_NO_FATAL_FAILURE(ClickInScene(bow));
    ASSERT_TRUE(RunUntil([&] { return Found() == 3; }, 5000));
    SaveNow();
    EXPECT_EQ(Saved("Screen_2_2", "m_bGameFinnished"), "0");
    // Reloaded mid-search: the finds and the quiet entry stay.
    ASSERT_TRUE(app->LoadGame(ProfileFile()));
    Run(1500);
    EXPECT_EQ(Found(), 3);
    EXPECT_FALSE(TrailerRunning("Trailer0202A"));
    for (const char* bow : {"HO_bow_4", "HO_bow_5"})
        ASSERT_NO_FATAL_FAILURE(ClickInScene(bow));
    ASSERT_NO_FATAL_FAILURE(ClickInScene("Target_Zoom1"));
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(Plane()->m_bZoom1);
    for (const char* find : {"HO_arrow_1", "HO_arrow_2", "HO_arrow_3", "HO_rope_1", "HO_rope_2", "HO_rope_3"})
        ASSERT_NO_FATAL_FAILURE(ClickInScene(find));
    ASSERT_TRUE(RunUntil([&] { return Plane()->m_bGameFinnished; }, 5000));
    ASSERT_TRUE(Settle());
    EXPECT_FALSE(Plane()->m_bZoom1);
    ASSERT_NO_FATAL_FAILURE(ClickThrough("Trailer0202B"));
    ASSERT_TRUE(RunUntilState(STATE_SCREEN_2_7, 5000));
    Run(1200);
    SaveNow();
    EXPECT_EQ(Saved("Screen_2_2", "m_bGameFinnished"), "1");
    EXPECT_EQ(Saved("Screen_2_2", "m_bZoom1"), "0");
    EXPECT_EQ(SavedProfileState(), STATE_SCREEN_2_7);
}

constexpr const char* kSceneFinds[] = {"HO_bow_1", "HO_bow_2", "HO_bow_3", "HO_bow_4", "HO_bow_5"};
constexpr const char* kZoomFinds[] = {"HO_arrow_1", "HO_arrow_2", "HO_arrow_3", "HO_rope_1", "HO_rope_2", "HO_rope_3"};

// What the player found stays gone: as the zoom shuts on the last find, on the next entry, in the zoom
// opened again, and after the profile is loaded again.
TEST_F(PlanePlayThroughTest, TheFoundObjectsStayGoneOnceTheSearchIsOver)
{
    ASSERT_NO_FATAL_FAILURE(LoadProfile("PlaneFresh.xml", STATE_SCREEN_2_2));
    ASSERT_NO_FATAL_FAILURE(ClickThrough("Trailer0202A"));
    // Each find flown out before the next click, as a player waits for it.
    for (const char* find : kSceneFinds) {
        const int before = Found();
        ASSERT_NO_FATAL_FAILURE(ClickInScene(find));
        ASSERT_TRUE(RunUntil([&] { return Found() == before + 1; }, 5000)) << find;
    }
    ASSERT_NO_FATAL_FAILURE(ClickInScene("Target_Zoom1"));
    ASSERT_TRUE(Settle());
    for (const char* find : kZoomFinds)
        ASSERT_NO_FATAL_FAILURE(ClickInScene(find));
    ASSERT_TRUE(RunUntil([&] { return Plane()->m_bGameFinnished; }, 10000)) << Found();
    ASSERT_TRUE(Settle());
    const auto gone = [&](const char* when, bool zoomOpen) {
        SCOPED_TRACE(when);
        for (const char* find : kSceneFinds)
            EXPECT_FALSE(Visible(find)) << find;
        if (!zoomOpen)
            return;
        for (const char* find : kZoomFinds)
            EXPECT_FALSE(Visible(find)) << find;
    };
    gone("the zoom shut on the last find", false);
    ASSERT_NO_FATAL_FAILURE(ClickThrough("Trailer0202B"));
    ASSERT_TRUE(RunUntilState(STATE_SCREEN_2_7, 5000));
    Run(1200);

    app->SetState(STATE_SCREEN_2_2, false);
    Run(1500);
    gone("entered again", false);
    ASSERT_NO_FATAL_FAILURE(ClickInScene("Target_Zoom1"));
    ASSERT_TRUE(Settle());
    ASSERT_TRUE(Visible("zoom1_back"));
    gone("the zoom opened again", true);

    ASSERT_NO_FATAL_FAILURE(ReloadIn(STATE_SCREEN_2_2, 1500));
    ASSERT_TRUE(Plane()->m_bZoom1);
    gone("the profile loaded again", true);
}

// The way into the plane from the open zoom: the zoom stays up under the fade and shuts at its end,
// by the door in the zoom and by the plane's own way in alike.
TEST_F(PlanePlayThroughTest, TheZoomShutsWhenTheFadeIntoThePlaneEndsNotAtTheClick)
{
    for (const char* way : {"zoom1_target_screen23", "Target_Zoom1"}) {
        SCOPED_TRACE(way);
        ASSERT_NO_FATAL_FAILURE(LoadPlayer("PlaneCutter.xml", STATE_SCREEN_2_2));
        ASSERT_NO_FATAL_FAILURE(ClickInScene("Target_Zoom1"));
        ASSERT_TRUE(Settle());
        // The door opened as the trace's end opens it.
        Plane()->OnFireGameFinished();
        ASSERT_TRUE(RunUntil([&] { return TargetCursorOf(*Plane(), "zoom1_target_screen23") != 0; }, 5000));
        ASSERT_NO_FATAL_FAILURE(ClickTargetOf(*Plane(), way));
        Run(100);
        ASSERT_TRUE(Playing(kFadeOut));
        EXPECT_TRUE(Plane()->m_bZoom1);
        EXPECT_TRUE(Visible("zoom1_back"));
        ASSERT_TRUE(RunUntilState(STATE_SCREEN_2_3, 5000));
        Run(1200);
        EXPECT_FALSE(Plane()->m_bZoom1);
        EXPECT_EQ(SavedNow("Screen_2_2", "m_bZoom1"), "0");
    }
}

TEST_F(PlanePlayThroughTest, TheDoorCutByDraggingIntoThePlaneAndTheRopeShotToTheCrossroads)
{
    ASSERT_NO_FATAL_FAILURE(LoadProfile("PlaneCutter.xml", STATE_SCREEN_2_2));
    ASSERT_NO_FATAL_FAILURE(screenshot::GiveDisplay(*app));
    Run(500);
    ASSERT_FALSE(TrailerRunning("Trailer0202A"));
    ASSERT_FALSE(TrailerRunning("Trailer0202B"));
    ASSERT_NO_FATAL_FAILURE(ClickInScene("Target_Zoom1"));
    ASSERT_TRUE(Settle());
    // The line to cut along, as the door on the screen shows it.
    MoveTo(1000, 20);
    Run(100);
    const Vyrn::Rgba shot = screenshot::Shot(*app, "plane_door");
    const std::vector<std::pair<int, int>> path = location2reader::CutLineTrace(
        shot, std::stoi(Prop("zoom1_door_target", "Left")), std::stoi(Prop("zoom1_door_target", "Top")),
        std::stoi(Prop("zoom1_door_target", "Width")), std::stoi(Prop("zoom1_door_target", "Height")));
    ASSERT_GE(path.size(), 2u) << "no cut line on the door";
    ASSERT_NO_FATAL_FAILURE(TakeFromStrip("inventory_autogen"));
    ASSERT_NO_FATAL_FAILURE(UseOn("zoom1_autogen_target"));
    ASSERT_TRUE(Plane()->m_bFireInstalled);
    ASSERT_NE(Plane()->m_drawArea, nullptr);
    // Half the line dragged, then the game saved and reloaded: the spots come back.
    const size_t half = path.size() / 2;
    Press(path[0].first, path[0].second);
    for (size_t i = 1; i < half; ++i)
        DragTo(path[i].first, path[i].second);
    Release(path[half - 1].first, path[half - 1].second);
    const size_t spots = Plane()->m_drawArea->m_vPoints.size();
    ASSERT_GT(spots, 0u);
    EXPECT_FALSE(Plane()->m_bDoorOpened);
    SaveNow();
    ASSERT_TRUE(app->LoadGame(ProfileFile()));
    Run(1500);
    ASSERT_NE(Plane()->m_drawArea, nullptr);
    EXPECT_EQ(Plane()->m_drawArea->m_vPoints.size(), spots);
    EXPECT_TRUE(Plane()->m_bZoom1);
    EXPECT_TRUE(Plane()->m_bFireInstalled);
    Press(path[half - 1].first, path[half - 1].second);
    for (size_t i = half; i < path.size(); ++i)
        DragTo(path[i].first, path[i].second);
    Release(path.back().first, path.back().second);
    ASSERT_TRUE(RunUntil([&] { return Plane()->m_bDoorOpened; }, 3000));
    Run(2000);
    SaveNow();
    EXPECT_EQ(Saved("Screen_2_2", "m_bDoorOpened"), "1");
    ASSERT_NO_FATAL_FAILURE(ClickInScene("zoom1_target_screen23"));
    ASSERT_TRUE(RunUntilState(STATE_SCREEN_2_3, 5000));
    Run(1200);
    SaveNow();
    EXPECT_EQ(Saved("Screen_2_2", "m_bBeenToScr_2_3"), "1");
    EXPECT_EQ(SavedProfileState(), STATE_SCREEN_2_3);

    // The rope is shot before the gong room gives the cutter: the player who has just built the bow.
    ASSERT_NO_FATAL_FAILURE(LoadPlayer("PlaneBowBuilt.xml", STATE_SCREEN_2_2));
    EXPECT_FALSE(Plane()->m_bZoom1);
    ASSERT_NO_FATAL_FAILURE(TakeFromStrip("inventory_arbalet"));
    ASSERT_NO_FATAL_FAILURE(UseOn("arrow_shoot_target"));
    ASSERT_TRUE(RunUntil([&] { return Plane()->m_bArbaletUsed; }, 5000));
    Run(500);
    ASSERT_NO_FATAL_FAILURE(ClickInScene("Target_Screen_2_9"));
    ASSERT_TRUE(RunUntilState(STATE_SCREEN_2_9, 5000));
    Run(1200);
    SaveNow();
    EXPECT_EQ(Saved("Screen_2_2", "m_bArbaletUsed"), "1");
    EXPECT_EQ(Saved("Screen_2_2", "m_bBeenToScr_2_9"), "1");
    EXPECT_EQ(SavedProfileState(), STATE_SCREEN_2_9);
}

} // namespace
