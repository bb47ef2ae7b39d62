// The pyramid door: stones on their spots, the figures set into their close-ups, the sun disc in the
// door, what a held item blocks, the silent segments, the hints and the element in the profile.
#include "PyramidHarness.h"

#include <array>
#include <vector>

#include "hogame/HogameTestSupport.h"
#include "hogame/TZoomScreenFrame.h"

using namespace pyramidtest;

namespace {

// Records where the hint glows.
class RecordingHint : public hotest::NullHintManager {
public:
    // Keeps the point and the layer of each glow. The list only grows, so a test clears it before
    // the hint it wants to look at.
    void ShowHintEffect(int x, int y, int layer) override { points.push_back({x, y, layer}); }
    std::vector<std::array<int, 3>> points;
};

class DoorTest : public EnteredDoorTest {};

TEST_F(DoorTest, EitherStoneFitsEitherSpotAndItsZoomTargetShowsUntilTheFigureIsPosed)
{
    struct Case {
        const char* spot;
        const char* stone;
        // A pointer to the member, so that one loop can check the flag belonging to each spot.
        bool TScreen_1_6B::*flag;
        const char* zoomTarget;
        const char* particle;
        const char* plate;
    };
    // Both stones are tried on both spots. What follows depends on the spot alone: the flag, the
    // zoom target, the particle and the plate are the same for either stone.
    const Case cases[] = {
        {"Target_stone1", "inventory_stone1", &TScreen_1_6B::m_bStone1, "Target_Zoom1", "Particle_zoom_1",
         "screen\\Screen_1_6B\\plate1.xml"},
        {"Target_stone1", "inventory_stone2", &TScreen_1_6B::m_bStone1, "Target_Zoom1", "Particle_zoom_1",
         "screen\\Screen_1_6B\\plate1.xml"},
        {"Target_stone2", "inventory_stone1", &TScreen_1_6B::m_bStone2, "Target_Zoom2", "Particle_zoom_2",
         "screen\\Screen_1_6B\\plate2.xml"},
        {"Target_stone2", "inventory_stone2", &TScreen_1_6B::m_bStone2, "Target_Zoom2", "Particle_zoom_2",
         "screen\\Screen_1_6B\\plate2.xml"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.spot) + " " + c.stone);
        // Each case needs a new door, because a filled spot loses its target record and the stone
        // leaves the inventory.
        EnterFreshDoor();
        EXPECT_FALSE(Visible(c.zoomTarget));
        Hold(c.stone);
        Target(c.spot);
        EXPECT_TRUE(door->*c.flag);
        EXPECT_EQ(Held(), nullptr);
        EXPECT_FALSE(app->m_Inventory.HasItem(c.stone));
        // Without its record the spot cannot take a second stone.
        EXPECT_EQ(TargetRecord(STATE_SCREEN_1_6B, c.spot), nullptr);
        EXPECT_TRUE(Playing(c.plate));
        EXPECT_TRUE(Visible(c.zoomTarget));
        EXPECT_TRUE(Visible(c.particle));
        (c.zoomTarget == std::string("Target_Zoom1") ? door->m_bBeam1 : door->m_bBeam2) = true;
        // Setting the beam's flag changes no widget by itself; this call brings the visible parts
        // in line with the flags.
        door->RefreshSceneVisuals();
        EXPECT_FALSE(Visible(c.zoomTarget));
        EXPECT_FALSE(Visible(c.particle));
    }
}

TEST_F(DoorTest, PlacesWithoutAnItemSayWhatIsMissingAndAWrongItemChangesNothing)
{
    // The first close-up is opened without its animation, so no waiting is needed before its
    // target is used.
    door->SetZoom1(kOpen, kAtOnce);
    for (const char* place : {"Target_stone1", "Target_stone2", "zoom_1_target", "zoom3_target_sun"}) {
        ClearComment();
        Target(place);
        EXPECT_EQ(Comment(), "It seems something is missing here...") << place;
    }
    // A figure that fits the other close-up is a wrong item here, as is anything else.
    for (const char* place : {"Target_stone1", "zoom_1_target", "zoom3_target_sun"}) {
        // The first close-up takes inventory_human_2, as the next test shows, so this figure is
        // refused there as well as at the stone's spot and the sun's.
        Hold("inventory_human_1");
        ClearComment();
        Target(place);
        EXPECT_EQ(HeldName(), "inventory_human_1") << place;
        EXPECT_EQ(Comment(), "") << place;
        // A refused item stays on the cursor, so it is taken off before the next place is tried.
        app->m_Cursor.DetachWidget();
    }
    EXPECT_FALSE(door->m_bStone1);
    EXPECT_FALSE(door->m_bBodySet1);
    EXPECT_FALSE(door->m_bDoorsOpened);
    // The refusal must leave the spot's record, or the right stone could no longer be set.
    EXPECT_NE(TargetRecord(STATE_SCREEN_1_6B, "Target_stone1"), nullptr);
}

TEST_F(DoorTest, TheFigureGoesIntoItsOwnZoomOnlyAndShowsItsSegments)
{
    door->SetZoom1(kOpen, kAtOnce);
    EXPECT_TRUE(Visible("zoom_1_target"));
    // The segments are hidden until a figure is set, even with the close-up open.
    EXPECT_FALSE(Visible("zoom_1_hand_l1"));
    Hold("inventory_human_2");
    Target("zoom_1_target");
    EXPECT_TRUE(door->m_bBodySet1);
    EXPECT_FALSE(door->m_bBodySet2);
    EXPECT_EQ(Held(), nullptr);
    EXPECT_FALSE(app->m_Inventory.HasItem("inventory_human_2"));
    EXPECT_FALSE(Visible("zoom_1_target"));
    for (const char* w : {"zoom_1_torso", "zoom_1_hand_l1", "zoom_1_hand_r3", "zoom_1_leg_l2", "zoom_1_leg_r3"})
        EXPECT_TRUE(Visible(w)) << w;
    // With the figure set the pose is a puzzle of its own, and the hint switches to skip mode.
    EXPECT_TRUE(Hints()->m_bSkipMode);
}

TEST_F(DoorTest, SkipModeLastsWhileTheSetFigureIsOpenAndComesBackOnReopening)
{
    // The stone is set by its flag, and the refresh then shows the target through which the
    // close-up is opened again further down.
    door->m_bStone1 = true;
    door->RefreshSceneVisuals();
    door->SetZoom1(kOpen, kAnimated);
    Settle();
    EXPECT_FALSE(Hints()->m_bSkipMode);
    Hold("inventory_human_2");
    Target("zoom_1_target");
    EXPECT_TRUE(Hints()->m_bSkipMode);
    door->OnZoom1Close();
    Settle();
    EXPECT_FALSE(door->m_bZoom1);
    // Skip mode goes with the close-up, although the figure stays set.
    EXPECT_FALSE(Hints()->m_bSkipMode);
    Target("Target_Zoom1");
    Settle();
    EXPECT_TRUE(door->m_bZoom1);
    // Nothing is placed this time: opening a close-up whose figure is already set is enough.
    EXPECT_TRUE(Hints()->m_bSkipMode);
}

TEST_F(DoorTest, TheSunDiscNeedsBothBeamsThenOpensTheDoorAndTheWayOn)
{
    struct Case {
        bool beam1, beam2;
    };
    // The three incomplete pairs, so that neither beam alone is enough for the disc.
    for (const Case& c : {Case{false, false}, Case{true, false}, Case{false, true}}) {
        door->m_bBeam1 = c.beam1;
        door->m_bBeam2 = c.beam2;
        Target("Target_pyramid");
        Settle();
        ASSERT_TRUE(door->m_bZoom3);
        Hold("inventory_sun_disc");
        ClearComment();
        Target("zoom3_target_sun");
        EXPECT_EQ(Comment(), "The sun rays necessary to set up the disc...") << c.beam1 << c.beam2;
        // The refusal is explained and the disc stays in the hand, so it is not lost by trying too
        // early.
        EXPECT_EQ(HeldName(), "inventory_sun_disc");
        EXPECT_FALSE(door->m_bDoorsOpened);
        EXPECT_FALSE(Playing(kSunDiscIn));
        app->m_Cursor.DetachWidget();
    }
    // Both beams are given to the same door that has just refused the disc three times, so those
    // refusals left nothing behind that blocks it.
    door->m_bBeam1 = door->m_bBeam2 = true;
    door->RefreshSceneVisuals();
    EXPECT_TRUE(Visible("zoom3_ray1"));
    EXPECT_TRUE(Visible("zoom3_ray2"));
    Hold("inventory_sun_disc");
    Target("zoom3_target_sun");
    EXPECT_TRUE(door->m_bDoorsOpened);
    // Setting the disc records the visit on the location too, not only on the door.
    EXPECT_TRUE(Location()->m_bBeenToPyramid);
    EXPECT_FALSE(app->m_Inventory.HasItem("inventory_sun_disc"));
    // The view stops being interactive as soon as the disc is set, while its animation still has
    // to play.
    EXPECT_FALSE(Big().m_bInteractive);
    EXPECT_FALSE(Visible("door"));
    ASSERT_TRUE(Playing(kSunDiscIn));
    // The way on gets its new cursor only when the animation has ended: 13 while it plays, 6
    // afterwards.
    EXPECT_EQ(TargetRecord(STATE_SCREEN_1_6B, "Target_pyramid")->Cursor, 13);
    ASSERT_TRUE(RunOut(kSunDiscIn));
    EXPECT_EQ(TargetRecord(STATE_SCREEN_1_6B, "Target_pyramid")->Cursor, 6);
    // The view closes by itself, with no click from the test.
    ASSERT_TRUE(RunUntil([&] { return !door->m_bZoom3; }, 5000));
    Settle();
    // The same target that opened the close-up before now leads on, because the doors are open.
    Target("Target_pyramid");
    EXPECT_TRUE(Playing(kFadeOut));
    ASSERT_TRUE(RunUntilState(STATE_SCREEN_1_9, 3000));
}

TEST_F(DoorTest, FigureSegmentsClickSilentlyAndEveryOtherTargetSoundsFour)
{
    // Only hands and legs are silent. The torso is part of the figure too, yet it sounds like the
    // other targets.
    const std::pair<const char*, int> cases[] = {
        {"zoom_1_hand_l1", 0}, {"zoom_1_leg_r3", 0},       {"zoom_2_hand_r2", 0},  {"zoom_2_leg_l1", 0},
        {"zoom_1_target", 4},  {"zoom_2_torso", 4},        {"Target_pyramid", 4},  {"Target_stone1", 4},
        {"Target_Back", 4},    {"zoom3_target_sun", 4},
    };
    for (const auto& [name, sound] : cases)
        EXPECT_EQ(door->GetTargetSound(gLayoutManager->FindWidget(name)), sound) << name;
    // No widget gives 0, the same answer as a silent segment.
    EXPECT_EQ(door->GetTargetSound(nullptr), 0);
}

TEST_F(DoorTest, AHeldItemBlocksTheWaysTheZoomsAndTheSegments)
{
    // Everything the targets need is in place, so the held item is the only thing left that can
    // stop them.
    door->m_bStone1 = door->m_bStone2 = true;
    door->m_bBodySet1 = true;
    door->RefreshSceneVisuals();
    // One value of the first figure's pose is kept, to show afterwards that the click on the
    // segment turned nothing.
    const int before = door->m_Body[0].m_iHand[0][0];
    Hold("inventory_stick_1_6");
    for (const char* target : {"Target_Back", "Target_pyramid", "Target_Zoom1", "Target_Zoom2", "zoom_1_hand_l1"}) {
        Target(target);
        Run(50);
        // All three flags are checked after each target, so a close-up opened by the wrong target
        // is noticed as well.
        EXPECT_FALSE(door->m_bZoom1 || door->m_bZoom2 || door->m_bZoom3) << target;
        EXPECT_FALSE(Playing(kFadeOut)) << target;
    }
    EXPECT_EQ(door->m_Body[0].m_iHand[0][0], before);
    EXPECT_EQ(app->m_iState, STATE_SCREEN_1_6B);
}

TEST_F(DoorTest, HintsFollowTheProgressAndHandOverAtTheEnd)
{
    struct Case {
        bool stone1, set1, beam1, stone2, set2, beam2, opened;
        const char* comment;
        int x, y;           // the glow's point, unless it is on a widget
        const char* widget; // the widget the glow is on
    };
    RecordingHint hint;
    door->m_pHint = &hint;
    // The rows follow the progress of the game, each keeping the flags of the one before. The
    // first side is finished before the second is hinted at: with beam 1 lit and no second stone,
    // the glow moves from 483,313 to 848,317. Setting the figure does not move the glow, which
    // stays on Target_Zoom1 until the beam is lit.
    const Case cases[] = {
        {false, false, false, false, false, false, false, "I need to set crystal here...", 483, 313, nullptr},
        {true, false, false, false, false, false, false, "", 0, 0, "Target_Zoom1"},
        {true, true, false, false, false, false, false, "", 0, 0, "Target_Zoom1"},
        {true, true, true, false, false, false, false, "I need to set crystal here...", 848, 317, nullptr},
        {true, true, true, true, true, false, false, "", 0, 0, "Target_Zoom2"},
        {true, true, true, true, true, true, false, "", 0, 0, "Target_pyramid"},
    };
    for (const Case& c : cases) {
        door->m_bStone1 = c.stone1;
        door->m_bBodySet1 = c.set1;
        door->m_bBeam1 = c.beam1;
        door->m_bStone2 = c.stone2;
        door->m_bBodySet2 = c.set2;
        door->m_bBeam2 = c.beam2;
        door->m_bDoorsOpened = c.opened;
        door->RefreshSceneVisuals();
        ClearComment();
        hint.points.clear();
        // Cleared for each row, so the check below proves that this very hint has set it.
        Location()->m_bBeenToPyramid = false;
        EXPECT_FALSE(door->MakeHint());
        EXPECT_EQ(Comment(), c.comment);
        EXPECT_TRUE(Location()->m_bBeenToPyramid);
        int x = c.x;
        int y = c.y;
        if (c.widget) {
            // The glow is expected at the centre of the widget on the screen, so the point is
            // taken from the layout and not written into the table.
            ASSERT_TRUE(ScreenCentre(c.widget, x, y));
        }
        // Comparing the whole list also proves that there was just one glow. Its layer is 1 on a
        // widget and 0 at a fixed point.
        EXPECT_EQ(hint.points, (std::vector<std::array<int, 3>>{{x, y, c.widget ? 1 : 0}}))
            << (c.widget ? c.widget : c.comment);
    }
    // All done: the location's own hint speaks.
    door->m_bDoorsOpened = true;
    ClearComment();
    door->MakeHint();
    // Only that something is said is checked, as the text comes from the location and not from the
    // door.
    EXPECT_NE(Comment(), "");
    // The recorder lives on this test's stack, so the door must not keep a pointer to it once the
    // test returns.
    door->m_pHint = nullptr;
}

TEST_F(DoorTest, InAnOpenZoomTheHintIsAComment)
{
    struct Case {
        int zoom;
        bool set;
        const char* comment;
    };
    const Case cases[] = {
        {1, false, "I need to set body symbol here..."},
        {1, true, "I need to set correct shape of the body..."},
        {2, false, "I need to set body symbol here..."},
        {2, true, "I need to set correct shape of the body..."},
        {3, false, "I need to set the sun symbol to open the doors..."},
    };
    for (const Case& c : cases) {
        // The flags are set without opening any view, since MakeHint goes by them alone.
        door->m_bZoom1 = c.zoom == 1;
        door->m_bZoom2 = c.zoom == 2;
        door->m_bZoom3 = c.zoom == 3;
        // Both figures get the same value, so each close-up is tested with its own figure set and
        // with it missing.
        door->m_bBodySet1 = door->m_bBodySet2 = c.set;
        ClearComment();
        EXPECT_FALSE(door->MakeHint());
        EXPECT_EQ(Comment(), c.comment) << c.zoom << c.set;
    }
}

TEST_F(DoorTest, TheTaskAsksForThePoseOnlyWhileASetFigureIsOpen)
{
    struct Case {
        bool zoom1, set1, zoom2, set2, pose;
    };
    // The open close-up and the set figure must belong together. In the third row the first
    // close-up is open but only the second figure is set, so the general task is shown.
    const Case cases[] = {
        {true, true, false, false, true},  {false, false, true, true, true}, {true, false, false, true, false},
        {false, true, true, false, false}, {false, true, false, true, false},
    };
    for (const Case& c : cases) {
        door->m_bZoom1 = c.zoom1;
        door->m_bBodySet1 = c.set1;
        door->m_bZoom2 = c.zoom2;
        door->m_bBodySet2 = c.set2;
        door->ShowTask();
        EXPECT_EQ(Prop("TaskMenu_text1", "Text"),
                  c.pose ? "It seems I need to set figures in correct positions to get inside pyramid..."
                         : "I need to find Quorvane for Brannoch.")
            << c.zoom1 << c.set1 << c.zoom2 << c.set2;
        // The second line belongs to the general task and is hidden while the pose is asked for.
        EXPECT_EQ(Visible("TaskMenu_text2"), !c.pose);
    }
}

TEST_F(DoorTest, AZoomSavedOpenComesBackOpenWithoutItsTween)
{
    door->m_bStone2 = true;
    door->RefreshSceneVisuals();
    door->SetZoom2(kOpen, kAnimated);
    Settle();
    // Leaves for another scene and comes back, so the open close-up has to be restored from what
    // was kept of it.
    Reenter(STATE_SCREEN_1_6B, STATE_SCREEN_1_1);
    door = Door();
    EXPECT_TRUE(door->m_bZoom2);
    EXPECT_FALSE(door->m_bZoom1);
    EXPECT_FALSE(door->m_bZoom3);
    // Checked before any frames are run: the view has to stand open at once, not on its way in.
    EXPECT_FALSE(Tweening(Mini()));
    EXPECT_TRUE(Visible("zoom_2_back"));
    EXPECT_FALSE(Visible("zoom_1_back"));
    EXPECT_FALSE(Visible("zoom3_back"));
    // The restored view must be tied to the second close-up's own callback, or closing it would go
    // to another one.
    EXPECT_EQ(Mini().m_strCloseCallback, "S16B_ZOOM2_CLOSE");
}

} // namespace
