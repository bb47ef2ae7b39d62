// The mirror room played on the sample data by mouse from a profile holding the mirror, loaded as Play
// loads it: the lion head taken, the closet opened and its cut-scene clicked through, the chalk taken,
// the mirror set and the mirrors turned to light lamps 1 to 7 (the game reloaded while a lamp lights),
// zoom 1's button and the skull, the room's cut-scene and both trailers clicked through to the camp,
// the game reloaded at each link of the finale; a later entry goes on to the next location. The element
// is read back from the saved profile after every stage.
#include "scenes/GameHarness.h"

#include "scenes/location2/TScreen_2_8.h"

using namespace gametest;

namespace {

constexpr const char* kOpening = "Screen\\Trailer0208A\\Start.xml";
constexpr const char* kLoop = "Screen\\Trailer0208A\\loop1.xml";

class MirrorRoomPlayThroughTest : public GameHarness {
protected:
    TScreen_2_8* Room() { return ScreenOf<TScreen_2_8>(STATE_SCREEN_2_8); }
    std::string SavedRoom(const std::string& attribute)
    {
        SaveNow();
        return Saved("Screen_2_8", attribute.c_str());
    }
    static std::string TrailerLayout(const std::string& name) { return "screen\\" + name + "\\layout.xml"; }
    // The trailer shown and clicked until it has gone.
    void ClickThroughTrailer(const std::string& name)
    {
        const std::string layout = TrailerLayout(name);
        ASSERT_TRUE(RunUntil([&] { return gLayoutManager->GetLayoutWidgets(layout) != nullptr; }, 5000)) << name;
        for (int i = 0; i < 10 && gLayoutManager->GetLayoutWidgets(layout); ++i) {
            ClickShown(name + "_Back");
            RunMs(800);
        }
        ASSERT_EQ(gLayoutManager->GetLayoutWidgets(layout), nullptr) << name;
    }
    // Mirror m (2..7) turned by clicks until it stands in position p (1..3).
    void TurnTo(int mirror, int position)
    {
        for (int i = 0; i < 3 && Room()->m_mirrorPos[mirror - 2] != position - 1; ++i)
            ASSERT_NO_FATAL_FAILURE(
                ClickInScene("m" + std::to_string(mirror) + "_" + std::to_string(Room()->m_mirrorPos[mirror - 2] + 1)));
        ASSERT_EQ(Room()->m_mirrorPos[mirror - 2], position - 1) << mirror;
    }
    void AwaitLamp(int lamp)
    {
        ASSERT_TRUE(RunUntil([&] { return Room()->m_bLightEnabled[lamp - 1]; }, 5000)) << lamp;
        EXPECT_EQ(SavedRoom("m_bLightEnabled" + std::to_string(lamp - 1)), "1") << lamp;
    }
};

TEST_F(MirrorRoomPlayThroughTest, FromTheMirrorToTheCampAndOn)
{
    ASSERT_NO_FATAL_FAILURE(LoadProfile("MirrorRoomMirror.xml", STATE_SCREEN_2_8));
    ASSERT_NE(Room(), nullptr);

    ASSERT_NO_FATAL_FAILURE(ClickInScene("lion_head"));
    ASSERT_TRUE(RunUntil([&] { return app->m_pInventory->HasItem("inventory_lion_head"); }, 4000));

    ASSERT_NO_FATAL_FAILURE(ClickInScene("door"));
    ASSERT_NO_FATAL_FAILURE(ClickThroughTrailer("Trailer0208B"));
    EXPECT_EQ(SavedRoom("m_bLightEnabled7"), "1");
    ASSERT_NO_FATAL_FAILURE(ClickInScene("chalk_white"));
    ASSERT_TRUE(RunUntil([&] { return app->m_pInventory->HasItem("inventory_chalk_white"); }, 4000));
    EXPECT_TRUE(Hints()->m_bWhitePicked);

    ASSERT_NO_FATAL_FAILURE(TakeFromStrip("inventory_mirror"));
    ASSERT_NO_FATAL_FAILURE(UseOn("target_mirror"));
    EXPECT_EQ(SavedRoom("m_bMirrorPlaced"), "1");
    EXPECT_FALSE(app->m_pInventory->HasItem("inventory_mirror"));

    // Each lamp in turn: the mirrors' moves, the last of which sends the beam to it.
    struct Step {
        int lamp;
        std::vector<std::pair<int, int>> turns;
    };
    const Step steps[] = {
        {4, {{2, 3}}},
        {3, {{4, 2}, {2, 2}}},
        {6, {{3, 1}, {7, 1}, {2, 1}}},
        {1, {{4, 1}, {5, 2}, {3, 2}}},
        {2, {{5, 1}}},
        {5, {{6, 2}, {4, 3}}},
        {7, {{6, 1}}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.lamp);
        for (const auto& [mirror, position] : step.turns)
            ASSERT_NO_FATAL_FAILURE(TurnTo(mirror, position));
        EXPECT_TRUE(Room()->m_bLightPreEnabled[step.lamp - 1]);
        if (step.lamp == 1) {
            // Reloaded while the lamp lights: it goes on and counts.
            ASSERT_TRUE(Playing("screen\\screen_2_8\\l1.xml"));
            ASSERT_NO_FATAL_FAILURE(ReloadIn(STATE_SCREEN_2_8));
        }
        ASSERT_NO_FATAL_FAILURE(AwaitLamp(step.lamp));
    }
    ASSERT_TRUE(Room()->AllLampsEnabled());
    EXPECT_TRUE(Room()->m_TargetObjects.end() ==
                std::find_if(Room()->m_TargetObjects.begin(), Room()->m_TargetObjects.end(),
                             [](const TargetObject& t) { return t.Widget.rfind("m", 0) == 0; }));

    ASSERT_NO_FATAL_FAILURE(ClickInScene("target_zoom"));
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(Visible("zoom1_l8"));
    ASSERT_NO_FATAL_FAILURE(ClickInScene("zoom1_ring_2"));
    ASSERT_TRUE(RunUntil([&] { return Room()->m_bScullDoorOpened; }, 4000));
    EXPECT_EQ(SavedRoom("m_bScullDoorOpened"), "1");
    ASSERT_NO_FATAL_FAILURE(ClickInScene("zoom1_scull"));
    EXPECT_EQ(SavedRoom("m_bSkullTaken"), "1");

    // Reloaded while the zoom closes (the close action's link): the opening follows all the same.
    ASSERT_FALSE(Playing(kOpening));
    ASSERT_NO_FATAL_FAILURE(ReloadIn(STATE_SCREEN_2_8));
    ASSERT_TRUE(RunUntil([&] { return Playing(kOpening); }, 3000));
    EXPECT_TRUE(app->m_Inventory.m_vItems.empty());
    ASSERT_TRUE(RunUntil([&] { return Playing(kLoop); }, 6000));
    EXPECT_EQ(SavedRoom("m_bTrailer1Finnished"), "1");
    ClickAt(512, 300);
    ASSERT_NO_FATAL_FAILURE(ClickThroughTrailer("Trailer_208_end"));

    // The second trailer's link: a reload goes on from the first trailer.
    ASSERT_TRUE(RunUntil([&] { return gLayoutManager->GetLayoutWidgets(TrailerLayout("Trailer_208_end2")); }, 5000));
    ASSERT_NO_FATAL_FAILURE(ReloadIn(STATE_SCREEN_2_8));
    EXPECT_TRUE(app->m_Inventory.m_vItems.empty());
    ASSERT_NO_FATAL_FAILURE(ClickThroughTrailer("Trailer_208_end"));
    ASSERT_NO_FATAL_FAILURE(ClickThroughTrailer("Trailer_208_end2"));
    ASSERT_TRUE(RunUntilState(STATE_SCREEN_1_1, 5000));
    SaveNow();
    EXPECT_EQ(Saved("Screen_2_8", "m_bSwitchToScr_3_1"), "1");
    EXPECT_EQ(SavedProfileState(), STATE_SCREEN_1_1);

    app->SetState(STATE_SCREEN_2_8, false);
    EXPECT_EQ(app->m_iState, STATE_SCREEN_3_1);
}

} // namespace
