// The mirror room: its entry, the closet and the petal lock, its hints and its element; the mirrors
// turned to send the beam to each lamp; the skull, the room's own cut-scene and the two trailers, and
// a saved game that broke the finale off between its links.
#include "scenes/GameHarness.h"

#include "frontend/LayoutCallbacks.h"
#include "frontend/TTrailer.h"
#include "hogame/NullGameParts.h"
#include "scenes/common/SceneHelpers.h"
#include "scenes/location2/TScreen_2_8.h"

using namespace gametest;

namespace {

// The room's own cut-scene plays kOpening, then kLoop until a mouse press, then kFading. Its
// layout is gone from the layout manager once the fading has ended.
constexpr const char* kLoop = "Screen\\Trailer0208A\\loop1.xml";
constexpr const char* kOpening = "Screen\\Trailer0208A\\Start.xml";
constexpr const char* kFading = "screen\\Trailer0208A\\fadeout.xml";
constexpr const char* kCutSceneLayout = "Screen\\Trailer0208A\\layout.xml";

// The rays that depend on how the mirrors stand. ShownRays reports them in this order, so expected
// lists have to follow it. The ray r1 is left out because it shows as soon as the mirror is set.
const char* const kRays[] = {"r2_1", "r2_2", "r2_3", "r3_1", "r3_2", "r3_3", "r4_1", "r4_2",
                             "r4_3", "r4_f1", "r4_f2", "r4_f3", "r5_1", "r5_2", "r5_3", "r6_1",
                             "r6_2", "r6_3", "r7_1", "r7_2", "r7_3", "r6_f1", "r6_f2", "r6_f3"};

// Lamps are counted from 1 in the file names but from 0 in the room's arrays, so LampFile(4)
// belongs to m_bLightEnabled[3].
std::string LampFile(int lamp) { return "screen\\screen_2_8\\l" + std::to_string(lamp) + ".xml"; }
std::string TrailerLayout(const char* name) { return std::string("screen\\") + name + "\\layout.xml"; }

// Drives the mirror room through its own handlers and checks its flags, object lists, visible
// widgets and running animations. Tests often write the room's flags directly to reach a stage,
// then click or re-enter the room to see what follows. Leaving the room saves these flags and
// entering reads them back, so a loop that re-enters for each case has to reset what the case
// before left behind.
class MirrorRoomTest : public GameHarness {
protected:
    // A game made with locations 1 and 2 only: what the room builds of the next location shows.
    MirrorRoomTest() { lastLocation = 2; }
    void SetUp() override
    {
        GameHarness::SetUp();
        EnterScreen(STATE_SCREEN_2_8);
        room = ScreenOf<TScreen_2_8>(STATE_SCREEN_2_8);
        ASSERT_NE(room, nullptr);
    }
    // Hands the widget straight to the room's target handler without a pointer position. The
    // widget has to exist in the layout, but the helper does not ask whether it is listed as a
    // target.
    void Click(const std::string& name)
    {
        hxWidget* w = gLayoutManager->FindWidget(name);
        ASSERT_NE(w, nullptr) << name;
        room->OnTargetClick(w);
    }
    bool Targeted(const std::string& name)
    {
        for (const TargetObject& t : room->m_TargetObjects)
            if (t.Widget == name)
                return true;
        return false;
    }
    bool Task(const std::string& name)
    {
        for (const TaskObject& t : room->m_TaskObjects)
            if (t.widgetName == name)
                return true;
        return false;
    }
    bool Pickable(const std::string& widget)
    {
        for (const PickableObject& p : room->m_PickableObjects)
            if (p.widgetName == widget)
                return true;
        return false;
    }
    // Also returns true when the animation was not playing to begin with, so a test that must
    // prove the start checks Playing first. The result is taken before the extra 30 ms, which let
    // the game go on past the end.
    bool RunOut(const std::string& animation, int maxMs = 5000)
    {
        const bool ended = RunUntil([&] { return !Playing(animation); }, maxMs);
        Run(30);
        return ended;
    }
    // The mirror set from the strip.
    void SetMirror()
    {
        app->m_Inventory.AddItem("inventory_mirror", "inventory_mirror", 0, false, false);
        hxWidget* item = gLayoutManager->FindWidget("inventory_mirror");
        ASSERT_NE(item, nullptr);
        // The item has to be in hand before the holder is clicked; a click on the holder with
        // nothing held only brings a comment.
        room->OnItemClick(item);
        Run(30);
        Click("target_mirror");
        ASSERT_TRUE(room->m_bMirrorPlaced);
    }
    std::vector<std::string> ShownRays()
    {
        std::vector<std::string> shown;
        for (const char* ray : kRays)
            if (Visible(ray))
                shown.push_back(ray);
        return shown;
    }
    // Writes both flags of every lamp and starts no animation. The default -1 matches no index, so
    // all lamps are lit; LightAll(3) lights all but the fourth and marks that one dark in both
    // arrays.
    void LightAll(int except = -1)
    {
        for (int i = 0; i < TScreen_2_8::kLamps; ++i)
            room->m_bLightPreEnabled[i] = room->m_bLightEnabled[i] = i != except;
    }
    TScreen_2_8* room = nullptr;
};

// ---- the room ----

TEST_F(MirrorRoomTest, EntryBuildsTheRoomUnderTheMiniFrameWithZoom1Shut)
{
    EXPECT_EQ(app->m_miniZoomFrame.m_iLayerNumber, 10);
    EXPECT_EQ(Prop("zoom1_ring_2", "Layer"), "10");
    EXPECT_EQ(Prop("zoom1_l1", "Layer"), "10");
    EXPECT_EQ(Prop("Zoom_1_blur", "Layer"), "0");
    for (const char* w : {"zoom1_ring_2", "zoom1_scull", "Zoom_1_blur"})
        EXPECT_FALSE(Visible(w)) << w;
    for (const char* t : {"Target_Back", "target_mirror", "target_zoom", "zoom1_ring_2", "door", "m2_1", "m7_3"})
        EXPECT_TRUE(Targeted(t)) << t;
    EXPECT_TRUE(Pickable("lion_head"));
    EXPECT_EQ(room->m_pObjectList, app->m_pHOListPic);
    // Six mirrors with three positions each: index 0 is the mirror whose widgets are m2_1 to m2_3,
    // and index 5 the one with m7_1 to m7_3.
    EXPECT_EQ(std::vector<int>(room->m_mirrorCount, room->m_mirrorCount + 6), std::vector<int>(6, 3));
    EXPECT_TRUE(Playing("screen\\screen_2_8\\rays.xml"));
    // The next location's scenes are only named, never built here.
    EXPECT_EQ(app->GetScene(STATE_SCREEN_3_2), nullptr);
    EXPECT_EQ(app->GetScene(STATE_SCREEN_3_3), nullptr);
    EXPECT_FALSE(room->CanGoBack());
}

TEST_F(MirrorRoomTest, TheClosetGivesTheChalkAndLightsTheEighthLampWhichStartsItsCutScene)
{
    for (const bool othersLit : {false, true}) {
        SCOPED_TRACE(othersLit ? "other lamps lit" : "other lamps dark");
        Reenter(STATE_SCREEN_2_8, STATE_SCREEN_2_4);
        // Re-entry brings back the lamps the previous pass saved, so they are set afresh: indices
        // 0 to 6 lit, and index 7, the closet's lamp, left dark for the door to light.
        LightAll(7);
        if (!othersLit)
            for (int i = 0; i < 7; ++i)
                room->m_bLightPreEnabled[i] = room->m_bLightEnabled[i] = false;
        room->m_bLightPreEnabled[7] = room->m_bLightEnabled[7] = false;
        Click("door");
        EXPECT_FALSE(Targeted("door"));
        ASSERT_TRUE(RunOut("screen\\screen_2_8\\door_open.xml"));
        EXPECT_TRUE(Pickable("chalk_white"));
        // A lamp has two flags: the first is set when its animation starts and the second only
        // when that animation has ended. The end of the door's opening starts the eighth lamp, so
        // for a while only the first is set.
        EXPECT_TRUE(room->m_bLightPreEnabled[7]);
        EXPECT_FALSE(room->m_bLightEnabled[7]);
        ASSERT_TRUE(RunOut(LampFile(8)));
        EXPECT_TRUE(room->m_bLightEnabled[7]);
        EXPECT_NE(gLayoutManager->GetLayoutWidgets(TrailerLayout("Trailer0208B")), nullptr);
        EXPECT_EQ(room->AllLampsEnabled(), othersLit);
        // With the other seven burning, the eighth lamp completes the set and the mirrors stop
        // being targets. With the others dark they can still be turned.
        EXPECT_EQ(Targeted("m3_3"), !othersLit);
        room->m_pTrailer0208B->StopAnimations();
    }
}

TEST_F(MirrorRoomTest, TheButtonOpensTheSmallDoorOnlyOnceAllLampsBurn)
{
    room->SetZoom1(kAtOnce, kOpen);
    // Seven lamps of eight are not enough: with index 3 dark, the button only gives a comment and
    // stays a target for another try.
    LightAll(3);
    ClearComment();
    Click("zoom1_ring_2");
    EXPECT_EQ(Comment(), "I hear click effect, but nothing happens");
    EXPECT_TRUE(Targeted("zoom1_ring_2"));
    EXPECT_FALSE(Playing("screen\\screen_2_8\\zoom_1\\door_open.xml"));

    LightAll();
    Click("zoom1_ring_2");
    EXPECT_FALSE(Targeted("zoom1_ring_2"));
    ASSERT_TRUE(RunOut("screen\\screen_2_8\\zoom_1\\door_open.xml"));
    EXPECT_TRUE(room->m_bScullDoorOpened);
    // The skull becomes a task object once the small door's animation has ended, and by then the
    // way back is no longer a target.
    EXPECT_TRUE(Task("zoom1_scull"));
    EXPECT_FALSE(Targeted("Target_Back"));
    EXPECT_TRUE(Playing("screen\\screen_2_8\\zoom_1\\scull_loop.xml"));
}

TEST_F(MirrorRoomTest, HintsGoByTheFirstRuleThatApplies)
{
    // The flags describe how far the player has come, and given is what MakeHint should return.
    // Outside the zoom each row adds one step to the row before, so the expected hint shows which
    // rule comes first.
    struct Case {
        const char* what;
        bool zoom, lionTaken, closet, mirror, lit, door, skull;
        std::string text;
        bool given;
    };
    const Case cases[] = {
        {"fresh: the lion head, no comment", false, false, false, false, false, false, false, "", true},
        {"the closet next", false, true, false, false, false, false, false, "Hm... what is there in the closet?", true},
        {"the mirror", false, true, true, false, false, false, false, "There's something need to be set here...", true},
        {"the lamps", false, true, true, true, false, false, false, "Rotate mirrors to light all lamps...", true},
        {"the zoom", false, true, true, true, true, false, false, "Let's look here...", true},
        {"the zoom with the door open", false, true, true, true, true, true, false, "Let's look here...", true},
        {"all done", false, true, true, true, true, true, true, "", false},
        {"in the zoom, lamps dark", true, true, true, true, false, false, false,
         "It seems that petals are connected to lamps in the room some way.", true},
        {"in the zoom, the button", true, true, true, true, true, false, false, "Button should be working now.", true},
        {"in the zoom, the skull", true, true, true, true, true, true, false, "Take the skull.", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Reenter(STATE_SCREEN_2_8, STATE_SCREEN_2_4);
        // An empty list of pickable objects stands for the lion head having been taken.
        if (c.lionTaken)
            room->m_PickableObjects.clear();
        // The closet counts as opened from the moment its lamp starts, so the started flag is set
        // here and not the lit one.
        room->m_bLightPreEnabled[7] = c.closet;
        room->m_bMirrorPlaced = c.mirror;
        for (int i = 0; i < TScreen_2_8::kLamps; ++i)
            room->m_bLightEnabled[i] = c.lit;
        room->m_bScullDoorOpened = c.door;
        room->m_bSkullTaken = c.skull;
        room->m_bZoom1 = c.zoom;
        ClearComment();
        EXPECT_EQ(room->MakeHint(), c.given);
        EXPECT_EQ(Comment(), c.text);
        // Both flags are put back before the next re-entry saves them. A skull saved as taken
        // would make the room resume its finale on entry.
        room->m_bZoom1 = false;
        room->m_bSkullTaken = false;
    }
}

TEST_F(MirrorRoomTest, TheElementKeepsItsAttributesInOrder)
{
    room->SaveState();
    std::vector<std::string> expected = {"version", "m_bZoom1", "m_bMirrorPlaced", "m_bScullDoorOpened",
                                         "m_bSkullTaken", "m_bSwitchToScr_3_1", "m_bTrailer1Finnished"};
    // The two flags of a lamp are written side by side, lamp by lamp, and not as two runs. With
    // the seven leading attributes and the six mirror positions this makes 7 + 16 + 6 = 29 names.
    for (int i = 0; i < 8; ++i) {
        expected.push_back("m_bLightPreEnabled" + std::to_string(i));
        expected.push_back("m_bLightEnabled" + std::to_string(i));
    }
    for (int j = 0; j < 6; ++j)
        expected.push_back("m_mirrorPos" + std::to_string(j));
    EXPECT_EQ(Attributes(ClassElement("Screen_2_8")), expected);
    const std::vector<std::string> children = Children(ClassElement("Screen_2_8"));
    ASSERT_FALSE(children.empty());
    EXPECT_EQ(children.back(), "HiddenObjectGame");
}

TEST_F(MirrorRoomTest, AnimationsSavedRunningFinishAfterLoading)
{
    struct Case {
        const char* what;
        std::function<void()> start;
        std::string animation;
        std::function<bool()> done;
    };
    // In the lamp case mirror 2 is put at index 1, which is m2_2. The click turns it to m2_3, and
    // that sends the ray r2_3 to lamp 4.
    const Case cases[] = {
        {"the closet", [&] { Click("door"); }, "screen\\screen_2_8\\door_open.xml",
         [&] { return Pickable("chalk_white") && room->m_bLightPreEnabled[7]; }},
        {"a lamp", [&] { room->m_bMirrorPlaced = true; room->m_mirrorPos[0] = 1; Click("m2_2"); }, LampFile(4),
         [&] { return room->m_bLightEnabled[3]; }},
        {"the small door", [&] { LightAll(); Click("zoom1_ring_2"); }, "screen\\screen_2_8\\zoom_1\\door_open.xml",
         [&] { return Task("zoom1_scull") && room->m_bScullDoorOpened; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Reenter(STATE_SCREEN_2_8, STATE_SCREEN_2_4);
        c.start();
        ASSERT_TRUE(Playing(c.animation));
        Run(100);
        // Leaving in the middle of the animation saves it running. After the return it must still
        // be playing with its outcome pending, and only its end may bring that outcome.
        Reenter(STATE_SCREEN_2_8, STATE_SCREEN_2_4, 50);
        ASSERT_TRUE(Playing(c.animation));
        EXPECT_FALSE(c.done());
        ASSERT_TRUE(RunOut(c.animation));
        EXPECT_TRUE(c.done());
        room->m_pTrailer0208B->StopAnimations();
    }
}

TEST_F(MirrorRoomTest, AfterTheFinaleEveryEntryGoesOnToTheNextLocation)
{
    // The flag is set by hand, saved on leaving and read on the next entry, which moves on within
    // the same SetState call, with no frames run in between.
    room->m_bSwitchToScr_3_1 = true;
    app->SetState(STATE_SCREEN_2_4, false);
    Run(100);
    app->SetState(STATE_SCREEN_2_8, false);
    EXPECT_EQ(app->m_iState, STATE_SCREEN_3_1);
}

// ---- the mirrors and the lamps ----

TEST_F(MirrorRoomTest, TheSetMirrorSendsTheBeamOnlyToR2_2AndR4_f1)
{
    EXPECT_TRUE(ShownRays().empty());
    EXPECT_TRUE(Visible("m1_1"));
    EXPECT_FALSE(Visible("r1"));
    SetMirror();
    EXPECT_FALSE(Targeted("target_mirror"));
    EXPECT_FALSE(HasItem("inventory_mirror"));
    EXPECT_FALSE(Visible("m1_1"));
    EXPECT_TRUE(Visible("m1_2"));
    EXPECT_TRUE(Visible("r1"));
    // At the start mirror 2 stands at position 2 and mirror 4 at position 1, so the beam runs over
    // r2_2 to r4_f1. No lamp is reached; lamp 3 would need mirror 4 at position 2.
    EXPECT_EQ(ShownRays(), (std::vector<std::string>{"r2_2", "r4_f1"}));
    for (bool started : room->m_bLightPreEnabled)
        EXPECT_FALSE(started);
}

TEST_F(MirrorRoomTest, NoRayShowsBeforeTheMirrorWhateverThePositions)
{
    // Positions from 0, for mirrors 2 to 7 in turn. With the mirror set, these rows would reach
    // lamps 1, 3 and 4: the first, for one, has mirrors 2 to 5 at positions 1, 2, 1 and 2, which
    // is the way to lamp 1.
    const std::vector<int> positions[] = {{0, 1, 0, 1, 1, 0}, {1, 1, 1, 0, 0, 0}, {2, 0, 2, 2, 1, 2}};
    for (const std::vector<int>& p : positions) {
        std::copy(p.begin(), p.end(), room->m_mirrorPos);
        room->RefreshVisuals();
        EXPECT_TRUE(ShownRays().empty());
    }
    ClearComment();
    Click("target_mirror");
    EXPECT_EQ(Comment(), "There's something need to be set here...");
    EXPECT_TRUE(Hints()->m_bToFindMirror);
    EXPECT_FALSE(room->m_bMirrorPlaced);

    // Another item held does nothing at the holder.
    app->m_Inventory.AddItem("inventory_lion_head", "inventory_lion_head", 0, false, false);
    // With the wrong item in hand the holder stays silent, unlike a click with an empty hand, and
    // the item stays in the inventory.
    room->OnItemClick(gLayoutManager->FindWidget("inventory_lion_head"));
    Run(30);
    ClearComment();
    Click("target_mirror");
    EXPECT_EQ(Comment(), "");
    EXPECT_FALSE(room->m_bMirrorPlaced);
    EXPECT_TRUE(Targeted("target_mirror"));
    EXPECT_TRUE(HasItem("inventory_lion_head"));
}

TEST_F(MirrorRoomTest, TheWayBackLeadsToTheLionStatueThroughTheFadeOut)
{
    // The click only starts the fade-out; the state changes when that has run to its end, so the
    // room is still current right after the click.
    Click("Target_Back");
    EXPECT_EQ(app->m_iState, STATE_SCREEN_2_8);
    ASSERT_TRUE(RunOutFadeOut());
    EXPECT_EQ(app->m_iState, STATE_SCREEN_2_4);
    EXPECT_NE(ClassElement("Screen_2_8"), nullptr);
}

TEST_F(MirrorRoomTest, ThreeClicksBringEachMirrorBackToItsStart)
{
    SetMirror();
    for (int j = 0; j < 6; ++j) {
        const int start = room->m_mirrorPos[j];
        for (int click = 1; click <= 3; ++click) {
            // The widget clicked has to be the one now showing. Mirror index 1 at position 0 is
            // "m3_1", and the click takes it to position 1, shown as "m3_2".
            Click("m" + std::to_string(j + 2) + "_" + std::to_string(room->m_mirrorPos[j] + 1));
            EXPECT_EQ(room->m_mirrorPos[j], (start + click) % 3) << j;
            // Exactly one of a mirror's three widgets is visible after each click, the one for its
            // current position.
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(Visible("m" + std::to_string(j + 2) + "_" + std::to_string(k + 1)),
                          k == room->m_mirrorPos[j]);
        }
    }
}

TEST_F(MirrorRoomTest, EachLampLightsFromItsMirrorPositions)
{
    struct Case {
        int lamp;
        const char* ray;
        std::vector<std::pair<int, int>> needs; // mirror, position (1-based); the last one is clicked in
    };
    // Lamp 4 needs mirror 2 alone, at position 3, while lamp 1 needs four mirrors in place.
    // Mirrors that a row leaves out may stand anyhow, since the beam does not reach its lamp over
    // them.
    const Case cases[] = {
        {1, "r5_2", {{2, 1}, {3, 2}, {4, 1}, {5, 2}}}, {2, "r5_1", {{2, 1}, {3, 2}, {4, 1}, {5, 1}}},
        {3, "r4_f2", {{2, 2}, {4, 2}}},                 {4, "r2_3", {{2, 3}}},
        {5, "r6_2", {{2, 1}, {3, 2}, {4, 3}, {6, 2}}}, {6, "r7_1", {{2, 1}, {3, 1}, {7, 1}}},
        {7, "r6_1", {{2, 1}, {3, 2}, {4, 3}, {6, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lamp);
        Reenter(STATE_SCREEN_2_8, STATE_SCREEN_2_4);
        // Lamps started in earlier cases come back with the saved element. They are cleared so
        // that the check after the click can demand that this case's lamp, and no other, was
        // started.
        for (int i = 0; i < 8; ++i)
            room->m_bLightPreEnabled[i] = false;
        room->m_bMirrorPlaced = true;
        for (const auto& [mirror, position] : c.needs)
            room->m_mirrorPos[mirror - 2] = position - 1;
        const auto [last, position] = c.needs.back();
        // Counted from 0 the goal is position - 1, so one click before it is position - 2, which
        // is the same as position + 1 modulo 3. For position 1 this gives index 2, and the click
        // wraps it round to 0.
        room->m_mirrorPos[last - 2] = (position + 1) % 3; // one click before its place
        // Positions written directly change nothing on the screen until the visuals are refreshed;
        // a click does that by itself.
        room->RefreshVisuals();
        EXPECT_FALSE(Visible(c.ray));
        Click("m" + std::to_string(last) + "_" + std::to_string(room->m_mirrorPos[last - 2] + 1));
        EXPECT_TRUE(Visible(c.ray));
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(room->m_bLightPreEnabled[i], i == c.lamp - 1) << i;
        EXPECT_TRUE(Playing(LampFile(c.lamp)));
        ASSERT_TRUE(RunOut(LampFile(c.lamp)));
        EXPECT_TRUE(room->m_bLightEnabled[c.lamp - 1]);
        // The ray turned away, the lamp burns on.
        Click("m" + std::to_string(last) + "_" + std::to_string(room->m_mirrorPos[last - 2] + 1));
        EXPECT_FALSE(Visible(c.ray));
        EXPECT_TRUE(room->m_bLightEnabled[c.lamp - 1]);
        EXPECT_TRUE(room->m_bLightPreEnabled[c.lamp - 1]);
    }
}

TEST_F(MirrorRoomTest, IndicatorsFollowTheLitLampsNotTheStartedOnes)
{
    room->SetZoom1(kAtOnce, kOpen);
    // Index 2 is a lamp whose animation has started but not ended, and index 3 one that is fully
    // lit. Only the second may show in the zoom, as zoom1_l4.
    room->m_bLightPreEnabled[2] = true;
    room->m_bLightPreEnabled[3] = room->m_bLightEnabled[3] = true;
    room->RefreshVisuals();
    EXPECT_FALSE(Visible("zoom1_l3"));
    EXPECT_TRUE(Visible("zoom1_l4"));
    EXPECT_FALSE(Visible("zoom1_l1"));
}

TEST_F(MirrorRoomTest, TheEighthLitLampRemovesTheMirrorTargets)
{
    SetMirror();
    // Seven lamps burn and lamp 4 is dark, so the single turn of mirror 2 to its third position
    // lights the last one.
    LightAll(3);
    room->m_bLightPreEnabled[3] = false;
    EXPECT_TRUE(Targeted("m2_2"));
    Click("m2_2"); // to m2_3: lamp 4
    ASSERT_TRUE(RunOut(LampFile(4)));
    // All 18 mirror widgets stop being targets, while the zoom stays one because the button behind
    // it is needed next.
    for (int j = 2; j <= 7; ++j)
        for (int k = 1; k <= 3; ++k)
            EXPECT_FALSE(Targeted("m" + std::to_string(j) + "_" + std::to_string(k)));
    EXPECT_TRUE(Targeted("target_zoom"));
}

TEST_F(MirrorRoomTest, SavedPositionsOutsideTheMirrorsCountAround)
{
    // Leaving writes the positions as they stand; the entry reads them back.
    const int saved[] = {3, -1, 7, 2};
    std::copy(std::begin(saved), std::end(saved), room->m_mirrorPos);
    Reenter(STATE_SCREEN_2_8, STATE_SCREEN_2_4);
    // The element still holds the raw -1, as it was written on leaving; only the room's own copy
    // has been brought into range.
    EXPECT_EQ(ClassElement("Screen_2_8")->Attribute("m_mirrorPos1"), std::string("-1"));
    EXPECT_EQ(std::vector<int>(room->m_mirrorPos, room->m_mirrorPos + 4), (std::vector<int>{0, 2, 1, 2}));
    EXPECT_TRUE(Visible("m3_3"));

    // A mirror without positions is left alone: its widget names turn nothing.
    room->m_mirrorCount[5] = 0;
    room->m_mirrorPos[5] = 1;
    Click("m7_2");
    EXPECT_EQ(room->m_mirrorPos[5], 1);
}

// ---- the finale ----

class MirrorRoomFinaleTest : public MirrorRoomTest {
protected:
    // The small door open and zoom 1 open on the skull.
    void OpenOnTheSkull()
    {
        // The lamps come first because the button opens the small door only when all of them burn,
        // and the zoom has to come to rest before the button is clicked.
        LightAll();
        room->SetZoom1(kAnimated, kOpen);
        ASSERT_TRUE(Settle());
        Click("zoom1_ring_2");
        ASSERT_TRUE(RunOut("screen\\screen_2_8\\zoom_1\\door_open.xml"));
    }
    void TakeTheSkull()
    {
        for (TaskObject& t : room->m_TaskObjects)
            if (t.widgetName == "zoom1_scull") {
                // The handler gets a pointer into the list being walked. Returning right after it
                // keeps the loop from going on through a list that the click may have changed.
                room->OnTaskObjectClick(gLayoutManager->FindWidget("zoom1_scull"), &t);
                return;
            }
        FAIL() << "no skull";
    }
    // A trailer counts as shown while its layout is loaded, whether or not its animations are
    // running.
    bool TrailerShown(const char* name) { return gLayoutManager->GetLayoutWidgets(TrailerLayout(name)) != nullptr; }
};

TEST_F(MirrorRoomFinaleTest, TakingTheSkullClosesTheZoomThenTheCutSceneOpensOverAnEmptyStrip)
{
    ASSERT_NO_FATAL_FAILURE(OpenOnTheSkull());
    // An item and the automatic opening are set beforehand, so that the empty strip and the
    // cleared flag found later are the work of the finale.
    app->m_Inventory.AddItem("inventory_lion_head", "inventory_lion_head", 0, false, false);
    app->m_Inventory.m_bAutoOpen = true;
    ASSERT_NO_FATAL_FAILURE(TakeTheSkull());
    EXPECT_TRUE(room->m_bSkullTaken);
    EXPECT_FALSE(Targeted("target_zoom"));
    // The zoom first closes with its animation, and only then does the opening start, so the wait
    // covers both.
    ASSERT_TRUE(RunUntil([&] { return Playing(kOpening); }, 5000));
    EXPECT_FALSE(room->m_bZoom1);
    EXPECT_TRUE(app->m_Inventory.m_vItems.empty());
    EXPECT_FALSE(app->m_Inventory.m_bAutoOpen);
    EXPECT_NE(gLayoutManager->GetLayoutWidgets(kCutSceneLayout), nullptr);
    EXPECT_FALSE(app->m_miniZoomFrame.ClosedEndPending());
}

TEST_F(MirrorRoomFinaleTest, OnlyTheWaitingLoopTakesTheClickWhichGoesOnToTheStrip)
{
    CountingStrip strip;
    // Called directly, this begins the cut-scene without playing the zoom and its closing first.
    room->OnSkullZoomClosed();
    room->m_pInventory = &strip;
    ASSERT_TRUE(Playing(kOpening));
    // During the opening a press reaches the strip but does not cut the scene short; the same
    // press on the loop starts the fading.
    room->OnMouseDown(5, 5, 1, 1);
    EXPECT_FALSE(Playing(kFading));
    EXPECT_EQ(strip.presses, 1);
    ASSERT_TRUE(RunOut(kOpening));
    // The flag is set at the end of the opening, before the player has clicked the loop away. A
    // game saved from here on resumes at the first end trailer.
    EXPECT_TRUE(room->m_bTrailer1Finnished);
    ASSERT_TRUE(Playing(kLoop));
    room->OnMouseDown(5, 5, 3, 1);
    EXPECT_FALSE(Playing(kLoop));
    EXPECT_TRUE(Playing(kFading));
    EXPECT_EQ(strip.presses, 2);
    room->m_pInventory = app->m_pInventory;
    ASSERT_TRUE(RunOut(kFading));
    EXPECT_EQ(gLayoutManager->GetLayoutWidgets(kCutSceneLayout), nullptr);
    EXPECT_TRUE(TrailerShown("Trailer_208_end"));
}

TEST_F(MirrorRoomFinaleTest, TheTrailersRunInTurnAndEndInTheCamp)
{
    room->OnCutSceneFadedOut();
    EXPECT_TRUE(TrailerShown("Trailer_208_end"));
    EXPECT_FALSE(TrailerShown("Trailer_208_end2"));
    // The first trailer is stopped and its ending called by hand, so the test steps from link to
    // link without waiting for the trailers to play.
    room->m_pTrailerEnd->StopAnimations();
    room->OnEndTrailer1Done();
    EXPECT_TRUE(TrailerShown("Trailer_208_end2"));
    EXPECT_EQ(app->m_iState, STATE_SCREEN_2_8);
    room->OnEndTrailer2Done();
    // The end of the second trailer marks the room as finished, moves to the camp and leaves the
    // mark in the saved element, which later sends each entry on to the next location.
    EXPECT_TRUE(room->m_bSwitchToScr_3_1);
    EXPECT_EQ(app->m_iState, STATE_SCREEN_1_1);
    EXPECT_EQ(ClassElement("Screen_2_8")->Attribute("m_bSwitchToScr_3_1"), std::string("1"));
}

// A profile saved between two links of the finale, loaded through the game: the finale goes on from
// the link it stood at, the strip stays empty.
TEST_F(MirrorRoomFinaleTest, AProfileSavedBetweenLinksResumesTheFinale)
{
    struct Case {
        const char* what;
        bool opened;
        std::function<bool()> resumed;
    };
    const Case cases[] = {
        {"before the opening ended", false, [&] { return Playing(kOpening); }},
        {"after the opening ended", true, [&] { return TrailerShown("Trailer_208_end"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Reenter(STATE_SCREEN_2_8, STATE_SCREEN_2_4);
        room->m_bSkullTaken = true;
        room->m_bScullDoorOpened = true;
        room->m_bTrailer1Finnished = c.opened;
        // Animations that were running would be saved and come back with the profile. Stopping
        // them first makes sure that what plays after loading was started from the flags alone.
        StopAnimations();
        app->m_Inventory.AddItem("inventory_lion_head", "inventory_lion_head", 0, false, false);
        SaveNow();
        ASSERT_TRUE(app->LoadGame(ProfileFile()));
        ASSERT_EQ(app->m_iState, STATE_SCREEN_2_8);
        Run(200);
        EXPECT_TRUE(c.resumed());
        EXPECT_TRUE(app->m_Inventory.m_vItems.empty());
        EXPECT_FALSE(room->m_bZoom1);
        if (room->m_pTrailerEnd)
            room->m_pTrailerEnd->StopAnimations();
        StopAnimations();
    }
}

TEST_F(MirrorRoomFinaleTest, TheRoomItsZoomAndItsCutScenesAnswerTheirCallbacks)
{
    // Each layout is checked while it is loaded, so the calls follow the room's own course: the
    // room, the zoom, the closet's cut-scene and then the links of the finale in turn.
    fetest::ExpectAnswered("the room", "screen\\Screen_2_8\\layout.xml");
    room->SetZoom1(kAnimated, kOpen);
    ASSERT_TRUE(Settle());
    fetest::ExpectAnswered("zoom 1", "screen\\Screen_2_8\\zoom_1\\layout.xml");
    fetest::ExpectAnswered("the mini frame", "screen\\miniZoomFrame\\layout.xml");
    room->SetZoom1(kAtOnce, kClose);
    room->m_pTrailer0208B->Start(nullptr);
    Run(100);
    fetest::ExpectAnswered("the closet's cut-scene", TrailerLayout("Trailer0208B"));
    // The closet's cut-scene is stopped before the finale begins, so that the two do not run
    // together.
    room->m_pTrailer0208B->StopAnimations();
    room->OnSkullZoomClosed();
    fetest::ExpectAnswered("the room's cut-scene", kCutSceneLayout);
    room->OnCutSceneFadedOut();
    Run(100);
    fetest::ExpectAnswered("the first end trailer", TrailerLayout("Trailer_208_end"));
    room->OnEndTrailer1Done();
    Run(100);
    fetest::ExpectAnswered("the second end trailer", TrailerLayout("Trailer_208_end2"));
}

} // namespace
