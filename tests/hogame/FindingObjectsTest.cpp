/*
 * Drives a find-the-objects scene through clicks, flights and landings, while fakes for the
 * cursor, penalty, items and effects record what the scene asks of them. A test makes widgets,
 * registers them with the scene and clicks, then either reads the keys of the flight's animation
 * or lets the flight land. RunAnimations lands it by letting time pass, FinishFlyOuts lands it at
 * once. The misclick limit runs on a clock that the test moves by hand. The fixture owns the
 * scene, the list and the fakes, so a test that swaps in a local object has to put the old pointer
 * back before it ends.
 */
#include "FindTestSupport.h"
#include "hogame/NullGameParts.h"
#include "hogame/THiddenObjectsList.h"

using namespace hotest;

namespace {

// Adds readers for the flight animations, which are looked up by name: an object's own is its
// widget name plus "|flyout", and its tail has "p_" in front of that. A released animation is
// found as null.
class FindingObjectsTest : public FindFixture {
protected:
    AnimationContainer* Anim(const std::string& name) { return gAnimationManager->GetAnimation(name); }
    // Copies one track into a map from frame to value text, so that a whole track can be compared
    // in one check. Reading a frame without a key through [] gives an empty string, which then
    // fails against the expected value.
    std::map<int, std::string> Keys(AnimationContainer* a, const std::string& track)
    {
        std::map<int, std::string> out;
        for (const auto& [frame, key] : a->m_mapTracks.at(track).m_mapKeys)
            out[frame] = key.m_strValue;
        return out;
    }
    // The middle colour key F of a flight.
    int MiddleFrame(AnimationContainer* a, const std::string& widget)
    {
        // The map is ordered by frame, so the second entry is the first key after the start. The
        // track needs at least two keys, or the iterator is the end and must not be read.
        auto keys = Keys(a, widget + "|Color");
        auto it = std::next(keys.begin());
        return it->first;
    }
};

TEST_F(FindingObjectsTest, FlightLengthsOfTheThreeKinds)
{
    // The list line's centre sits where the object, 80 x 60, ends 600 pixels to the right.
    MakeLine("HOList_BItem1", 690, 120, 100, 20);
    // The list is emptied first because the order of AddItem decides which line an item flies to:
    // Far goes to HOList_BItem1 and Near to HOList_BItem2.
    app->m_HOList.Reset();
    app->m_HOList.AddItem("Far", 0, 1, false);
    // The centre of this line is (200, 160), so the 80 x 60 object ends at (160, 130), about 45
    // pixels from its start at (120, 110).
    MakeLine("HOList_BItem2", 150, 150, 100, 20);
    app->m_HOList.AddItem("Near", 0, 1, false);
    struct Case {
        const char* kind;
        const char* name;
        float left, top;
        int total, middle;
    };
    // For tasks and hints the distance runs from the object's centre to the fly-out point. t_near
    // is centred on (30, 700), 30 pixels from (0, 700), and t_far on (600, 700), 600 pixels away;
    // h_near is 20 and h_far 600 pixels from (960, 700). The same 600 pixels take 75 frames in all
    // for a hidden object but 95 for the other two kinds.
    const Case cases[] = {
        {"hidden", "Near", 120, 110, 41, 38}, {"hidden", "Far", 100, 100, 75, 59},
        {"task", "t_near", -10, 670, 45, 37}, {"task", "t_far", 560, 670, 95, 62},
        {"hint", "h_near", 900, 670, 45, 41}, {"hint", "h_far", 320, 670, 95, 71},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string widget = std::string("w_") + c.name;
        hxWidget* w = MakeObject(widget, c.left, c.top, 80, 60);
        if (std::string(c.kind) == "hidden") {
            scene->AddHiddenObject(c.name, widget, 0, "", true, true, false, false);
            scene->HandleObjectClick(widget);
        } else if (std::string(c.kind) == "task") {
            scene->AddTaskObject(widget, "item", true, false);
            // The record was added just above, so it is the last one.
            scene->CollectTaskObject(w, scene->m_TaskObjects.back());
            EXPECT_EQ(std::make_pair(scene->flyOut_x, scene->flyOut_y), std::make_pair(0, 700));
        } else {
            scene->AddHintObject(widget, true, false);
            scene->CollectHintObject(w, scene->m_HintObjects.back());
            EXPECT_EQ(std::make_pair(scene->inventory_flyOut_x, scene->inventory_flyOut_y), std::make_pair(960, 700));
        }
        AnimationContainer* a = Anim(widget + "|flyout");
        AnimationContainer* p = Anim("p_" + widget + "|flyout");
        ASSERT_NE(a, nullptr);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(a->m_iEndFrame, c.total);
        // The tail runs 30 frames longer than the object, for example 105 frames for the hidden
        // object that flies 75.
        EXPECT_EQ(p->m_iEndFrame, c.total + 30);
        EXPECT_EQ(MiddleFrame(a, widget), c.middle);
        // Without its click callback the flying widget cannot be collected a second time by
        // another click on it.
        EXPECT_EQ(Prop(widget, "OnClickCallback"), "");
        EXPECT_EQ(Prop(widget, "zOrder"), std::string(c.kind) == "hidden" ? "64" : "240");
    }
    // The scene's fly-out points hold the last target.
    EXPECT_EQ(scene->flyOut_x, 960);
}

TEST_F(FindingObjectsTest, PulseScaleAndTheInventoryVariant)
{
    MakeLine("HOList_BItem1", 500, 300, 100, 20);
    app->m_HOList.Reset();
    app->m_HOList.AddItem("Plank", 0, 1, false);
    app->m_HOList.AddItem("Ring", 0, 1, false);
    MakeObject("plank", 100, 100, 200, 50);
    scene->AddHiddenObject("Plank", "plank", 0, "", true, true, false, false);
    scene->HandleObjectClick("plank");
    AnimationContainer* a = Anim("plank|flyout");
    ASSERT_NE(a, nullptr);
    const int total = a->m_iEndFrame;
    // The object swells twice to 1.3 times its size, 200 to 260, and is back at 200 by frame 35,
    // where the flight proper begins. On the way to the line it shrinks to half.
    EXPECT_EQ(Keys(a, "plank|Width"), (std::map<int, std::string>{
                                          {0, "200"}, {8, "260"}, {17, "200"}, {26, "260"}, {35, "200"}, {total, "100"}}));
    EXPECT_EQ(Keys(a, "plank|Height")[8], "65");
    EXPECT_EQ(Keys(a, "plank|Height")[total], "25");
    EXPECT_EQ(Keys(a, "plank|Scale")[total], "0.5");
    // It swells around its centre: 60 pixels more width move the left edge by 30, from 100 to 70.
    EXPECT_EQ(Keys(a, "plank|Left")[8], "70");
    // Ends centred on the line (550, 310): 100 x 25 at (500, 298).
    EXPECT_EQ(Keys(a, "plank|Left")[total], "500");
    // Half the height of 25 above the line's centre is 297.5, which is stored rounded as 298.
    EXPECT_EQ(Keys(a, "plank|Top")[total], "298");
    // The effect starts at the centre of the object where it was found: 100 + 200 / 2 and 100 + 50
    // / 2.
    EXPECT_EQ(effects.effects, (std::vector<std::pair<int, int>>{{200, 125}}));

    // An object that gives an item keeps its tint and fades out in 10 more frames.
    hxWidget* ring = MakeObject("ring", 100, 100, 80, 60);
    ring->SetValueByName("Color", "0xFF80C0E0", 0);
    scene->AddHiddenObject("Ring", "ring", 1, "inventory_ring", true, true, false, false);
    scene->HandleObjectClick("ring");
    AnimationContainer* r = Anim("ring|flyout");
    const int end = r->m_iEndFrame;
    auto colors = Keys(r, "ring|Color");
    EXPECT_EQ(colors[0], "0xFF80C0E0");
    EXPECT_EQ(colors[end - 10], "0xFF80C0E0");
    // Only the alpha goes to zero; the tint stays, so the object does not change colour while
    // fading. The check compares text, so the lower case digits matter.
    EXPECT_EQ(colors[end], "0x0080c0e0");
    EXPECT_EQ(Anim("p_ring|flyout")->m_iEndFrame, end + 30);
    EXPECT_EQ(Keys(r, "ring|Scale")[end - 10], "1");
    EXPECT_EQ(Prop("ring", "zOrder"), "140");
    // Landing: found, struck out, to the inventory, and the search is done.
    RunAnimations(5000);
    // The plank has landed too, but it was added without an inventory name and so gives no item.
    EXPECT_EQ(items.log, (std::vector<std::string>{"AddItem Ring inventory_ring"}));
    // Two objects landed, yet the search is completed once, by the landing that left nothing to
    // find.
    EXPECT_EQ(scene->completions, 1);
    EXPECT_FALSE(scene->IsFlyOutRunning());
    EXPECT_EQ(Anim("p_ring|flyout"), nullptr);
    EXPECT_EQ(Prop("HOList_BItem1", "StrikeOut"), "1");
}

TEST_F(FindingObjectsTest, MisclickPenaltyOnTheRealClock)
{
    app->m_HOList.Reset();
    app->m_HOList.AddItem("Key", 0, 1, false);
    MakeObject("key", 600, 400, 40, 40);
    scene->AddHiddenObject("Key", "key", 0, "", true, true, false, false);
    hxWidget* hud = MakeObject("GAMEMENU_pause", 900, 10, 50, 50);
    // The HUD widget has to be visible to shield the presses below; (925, 35) is the middle of its
    // 50 x 50 area.
    hud->SetValueByName("Visible", "1", 0);

    // Presses that do not count: on the HUD, with an item held, with another cursor.
    for (int i = 0; i < 8; ++i)
        EXPECT_FALSE(scene->HandleMouseDown(925, 35));
    penalty.itemAttached = true;
    for (int i = 0; i < 8; ++i)
        EXPECT_FALSE(scene->HandleMouseDown(10, 10));
    penalty.itemAttached = false;
    cursor.kind = 2;
    for (int i = 0; i < 8; ++i)
        EXPECT_FALSE(scene->HandleMouseDown(10, 10));
    cursor.kind = 1;
    // Ignored presses must not be recorded at all, otherwise they would count towards the limit
    // once normal play resumes.
    EXPECT_EQ(scene->m_ClickTimes.size(), 0u);

    // Five presses within 2 s are fine; the sixth starts the penalty.
    for (int i = 0; i < 5; ++i) {
        EXPECT_FALSE(scene->HandleMouseDown(10, 10));
        m_clock.AdvanceMs(300);
    }
    EXPECT_EQ(penalty.started, 0);
    // The clock stands at 5 x 300 = 1500 ms, so the first press is still inside the 2 s window and
    // this is the sixth in it. The press that starts the penalty is itself not swallowed; that
    // begins with the next one.
    EXPECT_FALSE(scene->HandleMouseDown(10, 10));
    EXPECT_EQ(penalty.started, 1);
    // Swallowed while it runs; object clicks are ignored too.
    m_clock.AdvanceMs(2900);
    EXPECT_TRUE(scene->HandleMouseDown(10, 10));
    // A callback may come without any info and must be ignored.
    scene->OnObjectClick(nullptr);
    hxCallbackInfo info;
    info.sender = gLayoutManager->FindWidget("key");
    scene->OnObjectClick(&info);
    // Still accessible, so the click started nothing. The same click below, after the penalty,
    // clears this flag.
    EXPECT_TRUE(scene->m_HiddenObjects[0].bAccesible[0]);
    // The game's pause does not stop the real clock: 3 s after the sixth press it is over.
    PauseGameTime(true);
    // 2900 + 200 = 3100 ms since the sixth press, just past the 3 s. The recorded presses are then
    // older than 2 s as well, so the new press starts counting afresh.
    m_clock.AdvanceMs(200);
    EXPECT_FALSE(scene->HandleMouseDown(10, 10));
    PauseGameTime(false);
    EXPECT_EQ(penalty.started, 1) << "the old presses have aged out";
    scene->OnObjectClick(&info);
    EXPECT_FALSE(scene->m_HiddenObjects[0].bAccesible[0]);

    // An object click drops the oldest press: finding objects quickly builds no penalty.
    scene->m_ClickTimes.clear();
    MakeObject("key2", 600, 450, 40, 40);
    MakeObject("key3", 600, 500, 40, 40);
    scene->AddHiddenObject("Key", "key2", 0, "", true, true, false, false);
    scene->AddHiddenObject("Key", "key3", 0, "", true, true, false, false);
    // The clock stands still here, so no press ages out. The count goes 3, 2, 5, 4: if a found
    // object did not take one press away, the sixth press would start a penalty.
    for (const char* w : {"key2", "key3"}) {
        for (int i = 0; i < 3; ++i)
            scene->HandleMouseDown(10, 10);
        scene->HandleObjectClick(w);
    }
    EXPECT_EQ(scene->m_ClickTimes.size(), 4u);
    EXPECT_EQ(penalty.started, 1);
    // With both lists empty, nothing is recorded.
    app->m_HOList.Reset();
    scene->HandleMouseDown(10, 10);
    EXPECT_EQ(scene->m_ClickTimes.size(), 4u);
}

TEST_F(FindingObjectsTest, StarObjectsNeverBlockCompletionAndBlockedObjectsStay)
{
    for (const char* w : {"key", "bonus", "lock"})
        MakeObject(w, 100, 100, 30, 30);
    // The leading '*' in the name is what takes an object out of the completion check.
    scene->AddHiddenObject("*bonus", "bonus", 0, "", true, true, false, false);
    scene->AddHiddenObject("Key", "key", 0, "", true, true, false, false);
    scene->AddHiddenObject("Lock", "lock", 0, "", false, true, false, false);
    // The lock was added as not accessible, so the click is reported as blocked and no flight
    // starts.
    scene->HandleObjectClick("lock");
    EXPECT_EQ(scene->blocked, 1);
    EXPECT_FALSE(scene->IsFlyOutRunning());
    scene->SetSubObjectAccessible("lock");
    scene->SetSubObjectFound("Lock", 0);
    // Key is still missing, so finding Lock completes nothing. Once Key is found the search is
    // complete, although the '*' object is not found yet.
    EXPECT_EQ(scene->completions, 0);
    scene->SetSubObjectFound("Key", 0);
    EXPECT_EQ(scene->completions, 1);
    // The check runs on every find: a '*' object found later calls it again.
    scene->SetSubObjectFound("*bonus", 0);
    EXPECT_EQ(scene->completions, 2);
    // Once the end of the game has been called, a further check must not report completion again.
    scene->bGameEndCalled = true;
    scene->CheckAllObjectsFound();
    EXPECT_EQ(scene->completions, 2);
}

TEST_F(FindingObjectsTest, FinishFlyOutsLandsOnlyWhatFlies)
{
    FakeObjectList fake;
    scene->m_pObjectList = &fake;
    MakeObject("shell1", 100, 100, 30, 30);
    MakeObject("shell2", 200, 100, 30, 30);
    // Two widgets under one name share one record: shell1 is index 0 and shell2 index 1 in its
    // arrays.
    scene->AddHiddenObject("Shell", "shell1", 0, "", true, true, false, false);
    scene->AddHiddenObject("Shell", "shell2", 0, "", true, true, false, false);
    scene->HandleObjectClick("shell1");
    EXPECT_TRUE(scene->IsFlyOutRunning());
    scene->FinishFlyOuts();
    // Landing sets the found flag, releases both animations and clears their pointers. The second
    // shell was never clicked, so it has to stay unfound and visible.
    const HiddenObject& r = scene->m_HiddenObjects[0];
    EXPECT_TRUE(r.bFound[0]);
    EXPECT_FALSE(r.bFound[1]);
    EXPECT_EQ(r.Animation[0], nullptr);
    EXPECT_EQ(r.PAnimation[0], nullptr);
    EXPECT_EQ(Anim("shell1|flyout"), nullptr);
    EXPECT_EQ(Anim("p_shell1|flyout"), nullptr);
    EXPECT_EQ(fake.log.back(), "Clear");
    EXPECT_EQ(Prop("shell1", "Visible"), "0");
    EXPECT_EQ(Prop("shell2", "Visible"), "1");
    // Nothing runs any more: the animations land nothing twice.
    RunAnimations(4000);
    EXPECT_EQ(scene->CountFoundSubObjects("Shell"), 1);
    // The fake list is local to this test, so the scene must not keep pointing at it during
    // tear-down.
    scene->m_pObjectList = &app->m_HOList;
}

TEST_F(FindingObjectsTest, PickableTaskAndHintClicks)
{
    hxWidget* apple = MakeObject("apple", 100, 100, 30, 30);
    hxWidget* note = MakeObject("note", 200, 100, 30, 30);
    hxWidget* coin = MakeObject("coin", 300, 100, 30, 30);
    MakeObject("inventory_apple", 10, 700, 30, 30);
    scene->AddPickableObject("apple", "inventory_apple", "Apple", true, false);
    scene->AddTaskObject("note", "task_note", true, false);
    scene->AddHintObject("coin", true, false);
    hxCallbackInfo info;
    // Ignored during the penalty.
    penalty.m_fClickPenaltyTime = static_cast<float>(GetRealTime());
    info.sender = apple;
    scene->OnPickableObjectClickCallback(&info);
    EXPECT_TRUE(items.log.empty());
    penalty.m_fClickPenaltyTime = 0;
    scene->OnPickableObjectClickCallback(&info);
    EXPECT_EQ(items.log, (std::vector<std::string>{"AddItem Apple inventory_apple", "Flyout apple inventory_apple"}));
    EXPECT_TRUE(scene->IsPickableObjectCollected("apple"));
    info.sender = note;
    scene->OnTaskObjectClickCallback(&info);
    info.sender = coin;
    scene->OnHintObjectClickCallback(&info);
    // The hint object is listed as found already at the click, before its flight has landed.
    EXPECT_EQ(scene->hintObjectsFoundList, std::vector<std::string>{"coin"});
    // The coin flies about 900 pixels: 125 frames, its tail 30 more.
    RunAnimations(8000);
    EXPECT_EQ(scene->taskObjectsFoundList, std::vector<std::string>{"task_note"});
    EXPECT_FALSE(scene->m_TaskObjects[0].bVisible);
    EXPECT_FALSE(scene->m_HintObjects[0].bVisible);
    EXPECT_EQ(Prop("note", "Visible"), "0");
    EXPECT_EQ(effects.coins, 1) << "one coin per hint object's tail";
    EXPECT_FALSE(scene->IsFlyOutRunning());
    // Hovering: the hand over listed items, the arrow after.
    info.sender = apple;
    scene->OnPickableObjectMouseEnterCallback(&info);
    // The apple has been collected by now, but its record is still listed, and that is enough for
    // the hand.
    EXPECT_EQ(cursor.kind, 14);
    scene->OnItemMouseLeaveCallback(&info);
    EXPECT_EQ(cursor.kind, 1);
    // While an item is held, entering an object leaves the cursor as it is.
    penalty.itemAttached = true;
    scene->OnPickableObjectMouseEnterCallback(&info);
    EXPECT_EQ(cursor.kind, 1);
}

} // namespace

namespace {

// A cursor that keeps the penalty itself, as the game cursor does.
class PenaltyCursor : public FakeCursor, public FakePenalty {};

TEST_F(FindingObjectsTest, TheCursorsOwnPenaltyIsFoundWithoutBeingSet)
{
    PenaltyCursor own;
    own.kind = 1;
    // With no penalty set, the scene has to get from its cursor pointer to the penalty half of the
    // same object.
    scene->m_pPenalty = nullptr;
    scene->m_pCursor = &own;
    app->m_HOList.Reset();
    app->m_HOList.AddItem("Key", 0, 1, false);
    for (int i = 0; i < 6; ++i)
        scene->HandleMouseDown(10, 10);
    EXPECT_EQ(own.started, 1);
    EXPECT_TRUE(scene->IsClickPenaltyActive());
    own.itemAttached = true;
    EXPECT_TRUE(scene->IsItemAttached());
    // The fixture's cursor has no penalty part, so both the pointer and the answer change here. It
    // also stops the scene from pointing at a local that is about to go.
    scene->m_pCursor = &cursor;
    EXPECT_FALSE(scene->IsClickPenaltyActive()) << "a cursor without a penalty has none";
}

} // namespace

namespace {

class FakeZoomFrame : public hotest::NullZoomFrame {
public:
    void StopTailParticles() override { ++stops; }
    int stops = 0;
};

// A scene that clears its records once all are found, as scenes moving on do.
class TResettingScene : public TFindScene {
public:
    using TFindScene::TFindScene;
    void OnAllObjectsFound() override
    {
        ++completions;
        // This runs inside the landing that completes the search, so the records disappear while
        // FinishFlyOuts is still working through them. It must not touch a record after that.
        ResetHiddenObjectGame(true, true, true, false);
    }
};

TEST_F(FindingObjectsTest, FinishFlyOutsStopsWhenTheCompletionEmptiesTheRecords)
{
    FakeZoomFrame zoom, mini;
    app->m_pZoomFrame = &zoom;
    app->m_pMiniZoomFrame = &mini;
    // This scene is separate from the fixture's own, so its cursor and list have to be set by
    // hand.
    TResettingScene resetting("Screen_1_3");
    resetting.m_pCursor = &cursor;
    resetting.m_pObjectList = &app->m_HOList;
    MakeObject("cup1", 100, 100, 30, 30);
    MakeObject("cup2", 300, 100, 30, 30);
    resetting.AddHiddenObject("Cup", "cup1", 0, "", true, true, false, false);
    resetting.AddHiddenObject("Cup", "cup2", 0, "", true, true, false, false);
    resetting.HandleObjectClick("cup1");
    resetting.HandleObjectClick("cup2");
    resetting.FinishFlyOuts();
    // Both cups were in flight, but completion is reported once: after the reset there is no
    // record left to land.
    EXPECT_EQ(resetting.completions, 1);
    EXPECT_TRUE(resetting.m_HiddenObjects.empty());
    EXPECT_EQ(zoom.stops, 1);
    EXPECT_EQ(mini.stops, 1);
    EXPECT_EQ(Anim("cup2|flyout"), nullptr) << "the reset released the second flight";
    // The application outlives these two local frames, so its pointers are cleared before they go
    // out of scope.
    app->m_pZoomFrame = nullptr;
    app->m_pMiniZoomFrame = nullptr;
}

} // namespace
