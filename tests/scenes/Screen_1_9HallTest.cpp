// The hall inside the pyramid: its list, the badge under the dust, the item uses and what their ends
// set, the hints, the relic and the closing cut-scene up to the next location, and the task line.
#include "PyramidHarness.h"

#include <algorithm>
#include <array>
#include <set>

#include "hogame/HogameTestSupport.h"

using namespace pyramidtest;

namespace {

// The pool the list draws from: eleven of these twelve names are in play at a time, so a test may
// check that a drawn name belongs here but not that a given one was drawn.
const char* const kTwelve[] = {"Book", "Busk", "Cup",   "Feather", "Horseshoe", "Idol",
                               "Jag",  "Knife", "Mask", "Plate",   "Snake",     "Disk"};
// The closing sequence in its order: the start part runs out by itself into the loop, and the loop
// holds until a click brings the fade-out.
constexpr const char* kStart = "Screen\\Trailer0109A\\Start.xml";
constexpr const char* kLoop = "Screen\\Trailer0109A\\loop1.xml";
constexpr const char* kSequenceFadeOut = "Screen\\Trailer0109A\\fadeout.xml";

// Keeps the place of each hint glow, so that a test can check the glow falls inside the widget the
// hint should point at.
class RecordingHint : public hotest::NullHintManager {
public:
    void ShowHintEffect(int x, int y, int layer) override { points.push_back({x, y, layer}); }
    std::vector<std::array<int, 3>> points;
};

class HallTest : public EnteredHallTest {
protected:
    // Finds the badge by its widget name, since its place among the records and slots is not fixed
    // here. The index is an output and means something only when the result is not null; the
    // pointer leads into the hall's own list.
    const HiddenObject* BadgeRecord(int& index)
    {
        for (const HiddenObject& o : hall->m_HiddenObjects)
            for (index = 0; index < o.count; ++index)
                if (o.Widget[index] && std::string(o.Widget[index]->GetName()) == "zoom1_badge")
                    return &o;
        return nullptr;
    }
    // A missing record answers false just as a blocked badge does, so a false here does not prove
    // that the badge is still in the list.
    bool BadgeAccessible()
    {
        int i = 0;
        const HiddenObject* badge = BadgeRecord(i);
        return badge && badge->bAccesible[i];
    }
    bool BadgeShown()
    {
        int i = 0;
        const HiddenObject* badge = BadgeRecord(i);
        return badge && badge->bVisible[i];
    }
    // The assertion leaves this helper alone, not the test that called it; a failed opening is
    // recorded and the test runs on.
    void OpenZoom1()
    {
        Target("Target_Zoom1");
        Settle();
        ASSERT_TRUE(hall->m_bZoom1);
    }
    // Every object of the list found as the core ends the phase.
    void AllFound()
    {
        // Calls the end of the search directly and leaves the found marks of the single objects as
        // they were.
        hall->OnAllObjectsFound();
        Run(50);
    }
};

TEST_F(HallTest, TheListHoldsElevenOfTheTwelveObjectsAndTheBadge)
{
    ASSERT_EQ(hall->m_HiddenObjects.size(), 12u);
    EXPECT_EQ(hall->m_HiddenObjects.back().displayName, "Archeologists name");
    std::set<std::string> names;
    // Stops one short of the end because the badge is last. Written as i + 1 < size, the bound
    // also holds for an empty list, where size() - 1 would wrap round to a huge number.
    for (size_t i = 0; i + 1 < hall->m_HiddenObjects.size(); ++i)
        names.insert(hall->m_HiddenObjects[i].displayName);
    // The set drops duplicates, so eleven names here means that no object was drawn twice; one
    // repeat would leave ten.
    EXPECT_EQ(names.size(), 11u);
    for (const std::string& name : names)
        EXPECT_NE(std::find(std::begin(kTwelve), std::end(kTwelve), name), std::end(kTwelve)) << name;
}

TEST_F(HallTest, TheBadgeIsTakenOnlyOnceTheDustIsGoneAndTheFindIsAccepted)
{
    OpenZoom1();
    ClearComment();
    // The click has to land even though the badge is blocked: it is the answer that differs, a
    // comment in place of a find.
    ASSERT_TRUE(ClickOn("zoom1_badge"));
    EXPECT_EQ(Comment(), "It is to much dust to see anything.");
    EXPECT_FALSE(hall->m_bBadgePicked);
    EXPECT_TRUE(hall->m_bZoom1);

    // Stands in for the end of the brushing, so the test need not play the brush animation.
    hall->OnDustBrushed();
    EXPECT_TRUE(BadgeAccessible());
    EXPECT_EQ(Prop("zoom1_dust", "Color"), "0x00ffffff");
    // With an item held the core takes no find: the badge stays, and so does the zoom.
    Hold("inventory_stone1");
    ASSERT_TRUE(ClickOn("zoom1_badge"));
    EXPECT_FALSE(hall->m_bBadgePicked);
    EXPECT_TRUE(BadgeAccessible());
    EXPECT_TRUE(hall->m_bZoom1);
    // The hand must be empty before the next click, or the find would be refused again for the
    // same reason.
    app->m_Cursor.DetachWidget();
    Run(600);

    ASSERT_TRUE(ClickOn("zoom1_badge"));
    EXPECT_TRUE(hall->m_bBadgePicked);
    EXPECT_FALSE(BadgeAccessible());
    // Nothing here closes the zoom: taking the badge does it by itself and over some time, hence
    // the wait.
    ASSERT_TRUE(RunUntil([&] { return !hall->m_bZoom1; }, 5000));
    EXPECT_FALSE(Visible("Target_Zoom1"));
}

TEST_F(HallTest, AClosedZoomHidesTheBadgeAndTheBrush)
{
    EXPECT_FALSE(BadgeShown());
    // The two records put it in opposite ways: the badge has bVisible and the brush has bHidden,
    // so a closed zoom reads false for one and true for the other.
    EXPECT_TRUE(Usable("zoom1_brush_1")->bHidden);
    OpenZoom1();
    EXPECT_TRUE(BadgeShown());
    EXPECT_FALSE(Usable("zoom1_brush_1")->bHidden);
    hall->OnZoom1Close();
    Settle();
    EXPECT_FALSE(BadgeShown());
    EXPECT_TRUE(Usable("zoom1_brush_1")->bHidden);
}

TEST_F(HallTest, TargetsAndTheBlockedBadgeAnswerWithTheirComments)
{
    struct Case {
        const char* target;
        const char* held; // null: nothing held
        const char* comment;
    };
    // With the stone held, two of the targets stay silent: the expected comment is empty, as the
    // remark about what is missing or closed belongs to an empty hand.
    const Case cases[] = {
        {"zoom1_target", nullptr, "There is so much dust... I need to clean it..."},
        {"item_use_key_target", nullptr, "It is too high for me."},
        {"zoom2_target", nullptr, "Something is missing here..."},
        {"zoom2_target", "inventory_stone1", ""},
        {"key_target", nullptr, "It is closed."},
        {"key_target", "inventory_stone1", ""},
    };
    for (const Case& c : cases) {
        if (c.held)
            Hold(c.held);
        // Cleared before each click; otherwise the comment of the row before would still stand and
        // an expected empty one could not be told from it.
        ClearComment();
        Target(c.target);
        EXPECT_EQ(Comment(), c.comment) << c.target;
        app->m_Cursor.DetachWidget();
    }
    // None of the clicks above, with the wrong item or with none, may have brought out the relic.
    EXPECT_TRUE(hall->m_TaskObjects.empty());
    ClearComment();
    hall->OnBlockedObjectClick(gLayoutManager->FindWidget("zoom1_badge"));
    EXPECT_EQ(Comment(), "There is so much dust.");
    ClearComment();
    hall->OnBlockedObjectClick(gLayoutManager->FindWidget("item_book"));
    EXPECT_EQ(Comment(), "");
}

TEST_F(HallTest, EachItemUseSetsItsFlagOnlyAtTheEndOfItsAnimation)
{
    AllFound();
    struct Case {
        const char* item;
        const char* animation;
        // A pointer to member lets one loop read a different flag of the hall in each row.
        bool TScreen_1_9::*flag;
    };
    const Case cases[] = {
        {"zoom1_brush_1", "screen\\screen_1_9\\zoom_1\\brush.xml", &TScreen_1_9::m_bDustCleared},
        {"item_use_whip", "screen\\screen_1_9\\key_fall.xml", &TScreen_1_9::m_bKeyDown},
        {"item_use_hammer", "screen\\screen_1_9\\hammer.xml", &TScreen_1_9::m_bHammerDown},
        {"item_use_key", "screen\\screen_1_9\\case_open.xml", &TScreen_1_9::m_bCaseOpened},
    };
    for (const Case& c : cases) {
        UsableObject* use = Usable(c.item);
        ASSERT_NE(use, nullptr) << c.item;
        hall->OnUsableObjectUsed(use);
        EXPECT_TRUE(Playing(c.animation)) << c.item;
        // Checked while the animation still plays: the flag must wait for its end, although the
        // used item is hidden at once.
        EXPECT_FALSE(hall->*c.flag) << c.item;
        // The record is read again after the use, so this counts on a use hiding it and leaving it
        // in its place in the list.
        EXPECT_FALSE(use->bVisible) << c.item;
        ASSERT_TRUE(RunOut(c.animation)) << c.item;
        EXPECT_TRUE(hall->*c.flag) << c.item;
    }
    // What the ends of the animations leave behind: the key at its new place, the crack and the
    // open case shown, the target of the case gone and the eyes ready to be picked up.
    EXPECT_EQ(Int("item_use_key", "Left"), 625);
    EXPECT_EQ(Int("item_use_key", "Top"), 550);
    EXPECT_EQ(Prop("wall_crack", "Color"), "0xffffffff");
    EXPECT_EQ(Prop("case_open", "Color"), "0xffffffff");
    EXPECT_FALSE(Visible("key_target"));
    EXPECT_TRUE(HasPickable("item_monkey_eyes"));
    // A pair that is not one of the four plays nothing.
    UsableObject stray{"item_use_whip", "key_target"};
    // The stray pair borrows the whip's name with the wrong target. Matching by the item alone
    // would start the key's fall again, so that is the animation looked for.
    hall->OnUsableObjectUsed(&stray);
    EXPECT_FALSE(Playing("screen\\screen_1_9\\key_fall.xml"));
}

TEST_F(HallTest, ASaveWhileTheCaseOpensStillGivesTheEyesAfterLoading)
{
    AllFound();
    hall->OnUsableObjectUsed(Usable("item_use_key"));
    Run(100);
    // The save must fall in the middle of the animation; had it already ended, the test would
    // prove nothing about resuming it.
    ASSERT_TRUE(Playing("screen\\screen_1_9\\case_open.xml"));
    hall->SaveState();
    app->SetState(STATE_SCREEN_1_1, false);
    Run(200);
    // Stops what is left running, so that the case animation found after the return was started by
    // the entry itself.
    gAnimationManager->StopAll();
    app->SetState(STATE_SCREEN_1_9, false);
    Run(200);
    // Fetched again after the change of location instead of trusting the pointer from before it.
    hall = Hall();
    ASSERT_TRUE(RunOut("screen\\screen_1_9\\case_open.xml"));
    EXPECT_TRUE(hall->m_bCaseOpened);
    EXPECT_TRUE(HasPickable("item_monkey_eyes"));
}

TEST_F(HallTest, HintsLeadThroughTheChainAndAlwaysAnswerTrue)
{
    RecordingHint hint;
    hall->m_pHint = &hint;
    // An object of the list first.
    EXPECT_TRUE(hall->MakeHint());
    ASSERT_EQ(hint.points.size(), 1u);
    AllFound();
    struct Case {
        bool badge, hammer, key, caseOpen, eyesTaken;
        const char* widget;
    };
    // Each row sets one more step as done and expects the hint to move to the next: with the badge
    // taken and the hammer used but the key still up, it points at the whip.
    const Case cases[] = {
        {false, false, false, false, false, "Target_Zoom1"},
        {true, false, false, false, false, "item_use_hammer"},
        {true, true, false, false, false, "item_use_whip"},
        {true, true, true, false, false, "key_target"},
        {true, true, true, true, false, "item_monkey_eyes"},
        {true, true, true, true, true, "Target_Zoom2"},
    };
    for (const Case& c : cases) {
        hall->m_bBadgePicked = c.badge;
        hall->m_bHammerDown = c.hammer;
        hall->m_bKeyDown = c.key;
        hall->m_bCaseOpened = c.caseOpen;
        // The flag alone does not bring out the eyes; the opening does. It is called for the first
        // row that needs them and skipped after that, so the last row can take them away.
        if (c.caseOpen && !HasPickable("item_monkey_eyes"))
            hall->OnCaseOpened();
        if (c.eyesTaken)
            hall->DeactivatePickableObject("item_monkey_eyes", true);
        hint.points.clear();
        EXPECT_TRUE(hall->MakeHint()) << c.widget;
        ASSERT_EQ(hint.points.size(), 1u) << c.widget;
        hxWidget* w = gLayoutManager->FindWidget(c.widget);
        // A glow anywhere within the widget passes, edges included, so the test does not depend on
        // the exact point the hall picks.
        EXPECT_GE(hint.points[0][0], w->GetLeft()) << c.widget;
        EXPECT_LE(hint.points[0][0], w->GetLeft() + w->GetWidth()) << c.widget;
        EXPECT_GE(hint.points[0][1], w->GetTop()) << c.widget;
        EXPECT_LE(hint.points[0][1], w->GetTop() + w->GetHeight()) << c.widget;
    }
    // The recorder is a local of this test, and the hall must not keep a pointer to it past the
    // end.
    hall->m_pHint = nullptr;
}

TEST_F(HallTest, TheEyesSetInFreeTheRelicWhichStartsTheClosingSequence)
{
    // Something to lose: without an item put in first, the empty inventory after the relic would
    // not show that it was cleared.
    app->m_Inventory.AddItem("Stone", "inventory_stone1", 0, false, false);
    Target("Target_Zoom2");
    Settle();
    ASSERT_TRUE(hall->m_bZoom2);
    Hold("inventory_monkey_eyes");
    Target("zoom2_target");
    EXPECT_EQ(Held(), nullptr);
    EXPECT_TRUE(Playing("screen\\screen_1_9\\zoom_2\\eyes_in.xml"));
    // The target goes with the first use, so the eyes cannot be set in twice.
    EXPECT_EQ(TargetRecord(STATE_SCREEN_1_9, "zoom2_target"), nullptr);
    ASSERT_EQ(hall->m_TaskObjects.size(), 1u);
    EXPECT_EQ(hall->m_TaskObjects[0].widgetName, "zoom2_scull");
    Run(600);

    ASSERT_TRUE(ClickOn("zoom2_scull"));
    EXPECT_EQ(hall->m_iCurState, 1);
    EXPECT_EQ(TargetRecord(STATE_SCREEN_1_9, "Target_Zoom2"), nullptr);
    // The sequence does not begin at the click. By the time the start part plays, the zoom is
    // shut, the inventory emptied and its panel hidden.
    ASSERT_TRUE(RunUntil([&] { return Playing(kStart); }, 5000));
    EXPECT_FALSE(hall->m_bZoom2);
    EXPECT_TRUE(app->m_Inventory.m_vItems.empty());
    EXPECT_TRUE(app->m_Inventory.m_bHudHidden);
    EXPECT_TRUE(Visible("Trailer0109A_back"));
    EXPECT_EQ(MusicTrack(), 4);
    // A click while the start part plays moves nothing on.
    ClickAt(100, 100);
    Run(50);
    EXPECT_FALSE(Playing(kSequenceFadeOut));
    ASSERT_TRUE(RunUntil([&] { return Playing(kLoop); }, 5000));
    // The flag is set and the panel comes back when the loop begins, which is also when a click
    // starts to count.
    EXPECT_TRUE(hall->m_bTrailer1Finnished);
    EXPECT_FALSE(app->m_Inventory.m_bHudHidden);

    ClickAt(100, 100);
    Run(50);
    EXPECT_FALSE(Playing(kLoop));
    EXPECT_TRUE(Playing(kSequenceFadeOut));
    ClickThroughTrailer("Trailer_1_end2");
    ClickThroughTrailer("Trailer_1_end3");
    ASSERT_TRUE(RunUntilState(STATE_SCREEN_4_1, 3000));
    EXPECT_TRUE(app->m_Inventory.m_vItems.empty());
    EXPECT_EQ(Hall()->m_iCurState, 1);
}

TEST_F(HallTest, AnEntryAfterTheRelicPlaysTheSequenceAgain)
{
    // The value the hall has once the relic is taken, set by hand to skip the way there.
    hall->m_iCurState = 1;
    Reenter(STATE_SCREEN_1_9, STATE_SCREEN_1_1);
    // The start part may already have given way to the loop when the entry returns, so either one
    // counts.
    EXPECT_TRUE(Playing(kStart) || Playing(kLoop));
    EXPECT_TRUE(Visible("Trailer0109A_back"));
}

TEST_F(HallTest, TheTaskIsTheLocationsGoalAndTheFirstTrailerLeavesTheSceneAsItWas)
{
    AllFound();
    // This trailer must change nothing: the location, its state and the item uses stay as they
    // were, unlike the trailers after the relic, which lead on to the next location.
    ClickThroughTrailer("Trailer_1_end1");
    EXPECT_EQ(app->m_iState, STATE_SCREEN_1_9);
    EXPECT_EQ(hall->m_iCurState, 0);
    EXPECT_NE(Usable("item_use_whip"), nullptr);
    hall->ShowTask();
    EXPECT_EQ(Prop("TaskMenu_text1", "Text"), "I need to find Quorvane for Brannoch.");
    EXPECT_FALSE(Visible("TaskMenu_text2"));
}

} // namespace
