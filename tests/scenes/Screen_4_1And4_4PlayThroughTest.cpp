// The hall and the door played through on the built data by a player's clicks, from a profile that
// arrives in the hall with nothing: the statues' chain with the hall scrolled by its arrow, by resting
// on it and by dragging, the door's paper and eye, the mask's key and the way to the library; then the
// library's handle from a saved player fitted to the door and the way to the street. Both scenes'
// elements of the saved profile are read back at each stage, and the game is reloaded while the knight's
// head rises and with the cabinet's close-up open.
#include "scenes/GameHarness.h"

#include <cmath>
#include <string>

#include "scenes/location34/TScreen_4_1.h"
#include "scenes/location34/TScreen_4_4.h"

using namespace gametest;

namespace {

constexpr const char* kHeadUp = "screen\\screen_4_1\\zoom_2\\head_up.xml";
constexpr float kRange = 500.0f;

class HallAndDoorPlayThroughTest : public GameHarness {
protected:
    TScreen_4_1* Hall() { return ScreenOf<TScreen_4_1>(STATE_SCREEN_4_1); }
    TScreen_4_4* Door() { return ScreenOf<TScreen_4_4>(STATE_SCREEN_4_4); }
    std::string SavedHall(const char* attribute) { return SavedNow("Screen_4_1", attribute); }
    std::string SavedDoor(const char* attribute) { return SavedNow("Screen_4_4", attribute); }
    float Scroll() { return Hall()->m_ScrollSpring.m_position; }
    // The glide has come to rest at that place (a spring this soft ends a hair short of its target).
    bool ScrolledTo(float position) { return std::abs(Scroll() - position) < 0.01f; }

    void Open(const std::string& target, bool* flag)
    {
        ASSERT_NO_FATAL_FAILURE(ClickInScene(target));
        ASSERT_TRUE(RunUntil([&] { return *flag; }, 1000)) << target;
        Run(1500);
    }
    void CloseMini()
    {
        ASSERT_TRUE(ClickShown("global_minizoom_close_button"));
        Run(1500);
    }
    // A pickable clicked, and its item arrived in the strip.
    void Take(const std::string& widget, const char* item)
    {
        ASSERT_NO_FATAL_FAILURE(ClickInScene(widget));
        ASSERT_TRUE(RunUntil([&] { return HasItem(item); }, 5000)) << item;
        Run(300);
    }
    void Use(const std::string& item, const std::string& place)
    {
        ASSERT_NO_FATAL_FAILURE(TakeFromStrip(item));
        ASSERT_NO_FATAL_FAILURE(UseOn(place));
    }
    void WaitFor(bool* flag, int maxMs = 8000) { ASSERT_TRUE(RunUntil([&] { return *flag; }, maxMs)); }
    void WaitClosed(bool* flag, int maxMs = 8000)
    {
        ASSERT_TRUE(RunUntil([&] { return !*flag; }, maxMs));
        Run(1500);
    }
    void LeaveBy(const std::string& target, GameState state)
    {
        ASSERT_NO_FATAL_FAILURE(ClickInScene(target));
        ASSERT_TRUE(RunUntilState(state, 5000)) << target;
        ASSERT_TRUE(RunUntil([] { return !Playing(kFadeIn); }, 3000));
        Run(300);
    }
    bool Rested() { return Hall()->m_ScrollSpring.m_position == Hall()->m_ScrollSpring.m_target; }
};

TEST_F(HallAndDoorPlayThroughTest, FromAnEmptyStripOverTheStatuesAndTheDoorToTheLibraryAndTheStreet)
{
    ASSERT_NO_FATAL_FAILURE(LoadProfile("HallArrival.xml", STATE_SCREEN_4_1));
    EXPECT_TRUE(app->m_Inventory.m_vItems.empty());
    EXPECT_FLOAT_EQ(Scroll(), 0.0f);
    EXPECT_EQ(SavedHall("m_bBichTaken"), "0");

    // The knight's scourge, the first statue's eye and wand.
    ASSERT_NO_FATAL_FAILURE(Open("Target_zoom2", &Hall()->m_bZoom2));
    ASSERT_NO_FATAL_FAILURE(Take("zoom2_bich", "inventory_bich"));
    ASSERT_NO_FATAL_FAILURE(CloseMini());
    ASSERT_NO_FATAL_FAILURE(Open("Target_zoom1", &Hall()->m_bZoom1));
    ASSERT_NO_FATAL_FAILURE(Take("zoom1_eye", "inventory_eye_l"));
    ASSERT_NO_FATAL_FAILURE(Take("zoom1_posoh", "inventory_wand"));
    ASSERT_NO_FATAL_FAILURE(WaitClosed(&Hall()->m_bZoom1));
    EXPECT_EQ(SavedHall("m_bEyeTaken"), "1");
    EXPECT_EQ(SavedHall("m_bWandTaken"), "1");
    EXPECT_EQ(SavedHall("m_bBichTaken"), "1");

    // The right arrow glides the hall to the pharaoh; scourge and wand give his sword.
    ASSERT_TRUE(ClickShown("ScrollRight"));
    MoveTo(512, 300);
    ASSERT_TRUE(RunUntil([&] { return ScrolledTo(kRange); }, 30000));
    ASSERT_NO_FATAL_FAILURE(Open("Target_zoom5", &Hall()->m_bZoom5));
    ASSERT_NO_FATAL_FAILURE(Use("inventory_bich", "zoom5_scourge_wand_target"));
    ASSERT_NO_FATAL_FAILURE(Use("inventory_wand", "zoom5_scourge_wand_target"));
    ASSERT_TRUE(RunUntil([&] { return HasPickable(STATE_SCREEN_4_1, "zoom5_sword"); }, 8000));
    Run(300);
    ASSERT_NO_FATAL_FAILURE(Take("zoom5_sword", "inventory_sword"));
    ASSERT_NO_FATAL_FAILURE(WaitClosed(&Hall()->m_bZoom5));
    EXPECT_EQ(SavedHall("m_bZoom5Complete"), "1");

    // Dragged back to the knight: the sword raises his head, and the game is reloaded while it rises.
    Feed(plat::InputEvent::Type::MouseMove, 300, 550, 0);
    Feed(plat::InputEvent::Type::ButtonDown, 300, 550, 1);
    Run(20);
    Feed(plat::InputEvent::Type::MouseMove, 500, 550, 1);
    Run(20);
    Feed(plat::InputEvent::Type::MouseMove, 700, 550, 1);
    Run(20);
    Feed(plat::InputEvent::Type::ButtonUp, 700, 550, 1);
    Run(100);
    // Dragged 400 pixels from the right end (which the glide left a hair short of).
    EXPECT_NEAR(Scroll(), 100.0f, 1.5f);
    ASSERT_NO_FATAL_FAILURE(Open("Target_zoom2", &Hall()->m_bZoom2));
    ASSERT_NO_FATAL_FAILURE(Use("inventory_sword", "zoom2_sword_target"));
    ASSERT_TRUE(Playing(kHeadUp));
    ASSERT_NO_FATAL_FAILURE(ReloadIn(STATE_SCREEN_4_1, 20));
    EXPECT_EQ(Saved("Screen_4_1", "m_bSwordInstalled"), "1");
    EXPECT_EQ(Saved("Screen_4_1", "m_bZoom2"), "1");
    ASSERT_TRUE(Hall()->m_bZoom2);
    ASSERT_TRUE(RunUntil([&] { return HasPickable(STATE_SCREEN_4_1, "zoom2_tooth"); }, 8000));
    Run(1500);
    ASSERT_NO_FATAL_FAILURE(Take("zoom2_tooth", "inventory_tooth"));
    ASSERT_NO_FATAL_FAILURE(WaitClosed(&Hall()->m_bZoom2));
    EXPECT_EQ(SavedHall("m_bZoom2Complete"), "1");

    // The awl drops the paper into the hall; the cabinet's close-up saved open is open after the load.
    ASSERT_NO_FATAL_FAILURE(Open("Target_zoom3", &Hall()->m_bZoom3));
    ASSERT_NO_FATAL_FAILURE(Take("zoom3_awl", "inventory_awl"));
    ASSERT_NO_FATAL_FAILURE(WaitClosed(&Hall()->m_bZoom3));
    ASSERT_TRUE(RunUntil([&] { return HasPickable(STATE_SCREEN_4_1, "s4_1_paper"); }, 8000));
    Run(300);
    ASSERT_NO_FATAL_FAILURE(Take("s4_1_paper", "inventory_paper"));
    ASSERT_NO_FATAL_FAILURE(Open("Target_zoom3", &Hall()->m_bZoom3));
    ASSERT_NO_FATAL_FAILURE(ReloadIn(STATE_SCREEN_4_1, 20));
    EXPECT_EQ(Saved("Screen_4_1", "m_bZoom3"), "1");
    EXPECT_EQ(Saved("Screen_4_1", "m_bAwlTaken"), "1");
    Run(1500);
    EXPECT_TRUE(Hall()->m_bZoom3);
    EXPECT_TRUE(HasItem("inventory_paper"));
    ASSERT_NO_FATAL_FAILURE(CloseMini());

    // Resting on the right arrow scrolls to the passage.
    int x = 0;
    int y = 0;
    ASSERT_TRUE(ScreenCentre("ScrollRight", x, y));
    MoveTo(x, y);
    Run(1500);
    MoveTo(512, 300);
    ASSERT_TRUE(RunUntil([&] { return ScrolledTo(kRange); }, 30000));
    ASSERT_NO_FATAL_FAILURE(LeaveBy("Target_Screen_4_4", STATE_SCREEN_4_4));

    // The door: the paper placed and pushed through, the eye pushed out onto it, pulled back, taken.
    ASSERT_NO_FATAL_FAILURE(Open("Target_Zoom_2", &Door()->m_bZoom2));
    ASSERT_NO_FATAL_FAILURE(Use("inventory_paper", "zoom2_paper_target"));
    EXPECT_TRUE(Door()->m_bPaperInstalled);
    ASSERT_NO_FATAL_FAILURE(ClickInScene("zoom2_paper_target"));
    ASSERT_NO_FATAL_FAILURE(WaitFor(&Door()->m_bPaperPushed));
    EXPECT_EQ(SavedDoor("m_bPaperPushed"), "1");
    ASSERT_NO_FATAL_FAILURE(CloseMini());
    ASSERT_NO_FATAL_FAILURE(Open("Target_Zoom_1", &Door()->m_bZoom1));
    ASSERT_NO_FATAL_FAILURE(Use("inventory_awl", "zoom1_eye_target"));
    ASSERT_NO_FATAL_FAILURE(WaitFor(&Door()->m_bEyePushed));
    ASSERT_NO_FATAL_FAILURE(WaitClosed(&Door()->m_bZoom1));
    EXPECT_EQ(SavedDoor("m_bEyePushed"), "1");
    ASSERT_NO_FATAL_FAILURE(Open("Target_Zoom_2", &Door()->m_bZoom2));
    ASSERT_NO_FATAL_FAILURE(ClickInScene("zoom2_paper_target"));
    ASSERT_TRUE(RunUntil([&] { return HasPickable(STATE_SCREEN_4_4, "zoom2_eye"); }, 8000));
    Run(300);
    ASSERT_NO_FATAL_FAILURE(Take("zoom2_eye", "inventory_eye_r"));
    ASSERT_NO_FATAL_FAILURE(WaitClosed(&Door()->m_bZoom2));
    EXPECT_EQ(SavedDoor("m_bEyePicked"), "1");
    // The way back lies above the HUD's buttons, clear of them.
    MoveTo(512, 300);
    Run(300);
    ClickAt(100, 500);
    ASSERT_TRUE(RunUntilState(STATE_SCREEN_4_1, 5000));
    ASSERT_TRUE(RunUntil([] { return !Playing(kFadeIn); }, 3000));
    Run(300);
    EXPECT_TRUE(ScrolledTo(kRange));

    // The mask takes the nose and both eyes and gives the key; the key opens the way to the library.
    ASSERT_NO_FATAL_FAILURE(Open("Target_zoom4", &Hall()->m_bZoom4));
    ASSERT_NO_FATAL_FAILURE(Use("inventory_eye_r", "zoom4_eye_target_l"));
    ASSERT_NO_FATAL_FAILURE(Use("inventory_eye_l", "zoom4_eye_target_r"));
    ASSERT_NO_FATAL_FAILURE(Use("inventory_tooth", "zoom4_tooth_target"));
    ASSERT_TRUE(RunUntil([&] { return HasPickable(STATE_SCREEN_4_1, "zoom4_key"); }, 8000));
    Run(300);
    ASSERT_NO_FATAL_FAILURE(Take("zoom4_key", "inventory_s_4_1key"));
    ASSERT_NO_FATAL_FAILURE(WaitClosed(&Hall()->m_bZoom4));
    EXPECT_EQ(SavedHall("m_bZoom4Complete"), "1");
    ASSERT_NO_FATAL_FAILURE(Open("Target_zoom3", &Hall()->m_bZoom3));
    ASSERT_NO_FATAL_FAILURE(Use("inventory_s_4_1key", "zoom3_key_target"));
    ASSERT_NO_FATAL_FAILURE(WaitFor(&Hall()->m_bZoom3Completed));
    ASSERT_NO_FATAL_FAILURE(WaitClosed(&Hall()->m_bZoom3));
    EXPECT_EQ(SavedHall("m_bZoom3Completed"), "1");
    EXPECT_EQ(hotest::Prop("d_right", "Color"), "0xffffffff");
    ASSERT_NO_FATAL_FAILURE(LeaveBy("Target_zoom3", STATE_SCREEN_4_2));
    EXPECT_TRUE(app->m_Inventory.m_vItems.empty());

    // A saved player back with the library's handle: fitted to the door, which opens onto the street.
    ASSERT_NO_FATAL_FAILURE(LoadPlayer("DoorHandleInStrip.xml", STATE_SCREEN_4_4));
    ASSERT_NO_FATAL_FAILURE(Use("inventory_s_4_1_handle", "Target_Zoom_1"));
    EXPECT_TRUE(Door()->m_bHandleInstalled);
    EXPECT_EQ(SavedDoor("m_bHandleInstalled"), "1");
    ASSERT_NO_FATAL_FAILURE(LeaveBy("Target_Zoom_1", STATE_SCREEN_4_3));
    SaveNow();
    EXPECT_EQ(SavedProfileState(), STATE_SCREEN_4_3);
    EXPECT_EQ(Saved("Screen_4_4", "m_bHandleInstalled"), "1");
    EXPECT_EQ(Saved("Screen_4_1", "m_bZoom3Completed"), "1");
}

} // namespace
