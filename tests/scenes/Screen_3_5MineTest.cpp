// The mine on the sample data: the entry and its saved state, the bas-relief's stones and diamonds,
// the carriage over the pit and the pit's own search, the helmet, the exits and the hints.
#include "scenes/GameHarness.h"
#include "scenes/PuzzleScreen34.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "files/LocTable.h"
#include "frontend/LayoutCallbacks.h"
#include "hogame/THintManager.h"
#include "hogame/THiddenObjectsList.h"
#include "hogame/THintWindow.h"
#include "scenes/location34/TScreen_3_5.h"
#include "scenes/location34/TScreen_3_6.h"

using namespace gametest;

namespace {

// The stones after the three turns of a first entry, row by row from the top.
const char* const kStartRows[4][5] = {
    {"stone_s12", "stone_s11", "stone_s31", "stone_s41", "stone_s51"},
    {"stone_s22", "stone_s21", "stone_s32", "stone_s42", "stone_s52"},
    {"stone_s14", "stone_s13", "stone_s34", "stone_s33", "stone_s53"},
    {"stone_s24", "stone_s23", "stone_s44", "stone_s43", "stone_s54"},
};

// Shared fixture for the mine tests. Most helpers ask Mine() for the screen again at each call
// instead of keeping a pointer, so they also work after a state change or a loaded profile. The
// checks compare three things that must agree: the screen's own fields, the widgets' properties
// and the saved element.
class MineTest : public GameHarness {
protected:
    // Switches straight to the mine and then runs long enough for the entry to settle before a
    // test clicks or reads anything. The scene's search is still open afterwards, so a test that
    // needs the later targets calls EndSceneSearch next.
    void Enter()
    {
        StartSilent();
        app->SetState(STATE_SCREEN_3_5, false);
        Run(1200);
    }
    TScreen_3_5* Mine() { return ScreenOf<TScreen_3_5>(STATE_SCREEN_3_5); }
    void TargetClick(const std::string& name) { Target(STATE_SCREEN_3_5, name); }
    bool HasTarget(const std::string& name) { return HasTargetRecord(STATE_SCREEN_3_5, name); }
    void HoldItem(const char* item)
    {
        Give(item);
        Hold(STATE_SCREEN_3_5, item);
    }
    // Passes the button's widget directly to OnPuzzleButton, so the relief need not be open on
    // screen. The digits are the block's column and then its row, both counted from 1. A missing
    // button ends only this helper, since a fatal assertion does not leave the calling test.
    void Button(const std::string& digits)
    {
        hxWidget* button = gLayoutManager->FindWidget("Button_" + digits);
        ASSERT_NE(button, nullptr) << digits;
        Mine()->OnPuzzleButton(button);
    }
    // The scene's own search done, as finding its last object does.
    void EndSceneSearch()
    {
        // This leaves the found window up. Tests that go on with a player's clicks have to close
        // it first.
        Mine()->OnAllObjectsFound();
        Run(50);
    }
    // A stone's name holds its home column and then its row, counted from 1, while cells count
    // from 0: cell (2, 3) is home to stone_s34. One stone out of place makes the result false.
    bool StonesHome()
    {
        for (int x = 0; x < 5; ++x)
            for (int y = 0; y < 4; ++y)
                if (Mine()->CellStone(x, y) != "stone_s" + std::to_string(x + 1) + std::to_string(y + 1))
                    return false;
        return true;
    }
    // Checks the grid and the drawn widgets together, because a stone could be right in one and
    // stale in the other. Cells are 110 apart from (239, 122), so stone_s54 in cell (4, 3) must
    // lie at Left 239 + 440 = 679 and Top 122 + 330 = 452. The table is indexed by row first,
    // unlike CellStone.
    void ExpectStartArrangement()
    {
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 5; ++x) {
                SCOPED_TRACE(::testing::Message() << "cell " << x << ", " << y);
                EXPECT_EQ(Mine()->CellStone(x, y), kStartRows[y][x]);
                EXPECT_EQ(IntProp(kStartRows[y][x], "Left"), 239 + 110 * x);
                EXPECT_EQ(IntProp(kStartRows[y][x], "Top"), 122 + 110 * y);
            }
    }
    // The relief opened with the plates in and its stones in order.
    void OpenSolvedRelief()
    {
        // The order matters here: the plates must be on the cursor when Target_P0305 is clicked,
        // as that click sets them in. Only then is the relief opened, without its animation.
        EndSceneSearch();
        HoldItem("inventory_plates");
        TargetClick("Target_P0305");
        Mine()->ShowZoom2(kOpen, kAtOnce);
        // The skip both puts the stones home and brings up the five diamond stencils as targets,
        // which is what callers of this helper need.
        Mine()->OnPuzzleSkip(nullptr);
        Run(50);
    }
    // Finds the record that owns a widget, looking through all places of a record because several
    // widgets can share one. The result is null when the search has no such widget. It points into
    // the game's own list, so fetch it again after the search may have been drawn anew.
    const HiddenObject* Record(THiddenObjectGame& game, const std::string& widget)
    {
        for (const HiddenObject& object : game.m_HiddenObjects)
            for (int i = 0; i < object.count; ++i)
                if (object.Widget[i] && object.Widget[i]->GetName() == widget)
                    return &object;
        return nullptr;
    }
    // The HUD's list shows the open search: every line one of its records with that record's found
    // places, as many lines as it has records (up to the list's lines).
    void ExpectListShows(const THiddenObjectGame& game, const char* which)
    {
        SCOPED_TRACE(which);
        // The list pointer has the interface type, so the concrete list is cast to it for a
        // comparison of like pointers. If another list were in use, the lines read below would say
        // nothing about the HUD.
        ASSERT_EQ(app->m_pHOList, static_cast<THiddenObjectsListInterface*>(&app->m_HOList));
        const THiddenObjectsList& list = app->m_HOList;
        // A search with more records than the list has lines fills just the lines there are: 12
        // records on a list of 10 lines would give 10.
        EXPECT_EQ(list.usedCount, std::min(static_cast<int>(game.m_HiddenObjects.size()), list.LineCount()));
        for (int line = 0; line < list.usedCount; ++line) {
            const HiddenObject* record = nullptr;
            // Lines and records are matched by display name, the one thing they share here. The
            // check therefore needs names that differ within a search; with two alike, the later
            // record would be compared.
            for (const HiddenObject& object : game.m_HiddenObjects)
                if (object.displayName == list.m_itemNames[line])
                    record = &object;
            ASSERT_NE(record, nullptr) << "listed " << list.m_itemNames[line];
            // The line counts places, not records: a record of six places with two found must show
            // 2.
            int found = 0;
            for (int i = 0; i < record->count; ++i)
                found += record->bFound[i] ? 1 : 0;
            EXPECT_EQ(list.numFound[line], found) << list.m_itemNames[line];
        }
    }
    // The pit's places still to find, as widget names.
    std::vector<std::string> PitPlacesLeft()
    {
        // A record with several places adds one name for each place not yet found, so the result
        // can be longer than the record list. The order follows the records, and a new call is
        // needed after each find.
        std::vector<std::string> left;
        for (const HiddenObject& object : Mine()->m_zoom1.m_HiddenObjects)
            for (int i = 0; i < object.count; ++i)
                if (!object.bFound[i] && object.Widget[i])
                    left.push_back(object.Widget[i]->GetName());
        return left;
    }
};

// ---- entry and state ----

TEST_F(MineTest, AFirstEntryScramblesTheStonesAndLaterEntriesKeepTheSavedArrangement)
{
    Enter();
    ExpectStartArrangement();
    // Block (4, 3) covers columns 3 and 4 of rows 2 and 3. From the start arrangement its
    // clockwise turn lifts stone_s43 from cell (3, 3) to (3, 2) and moves stone_s33 from there to
    // (4, 2). A second scramble on re-entry would not give these places.
    Mine()->RotateBlock(4, 3);
    app->SetState(STATE_SCREEN_3_3, false);
    Run(200);
    app->SetState(STATE_SCREEN_3_5, false);
    Run(200);
    EXPECT_EQ(Mine()->CellStone(3, 2), "stone_s43");
    EXPECT_EQ(Mine()->CellStone(4, 2), "stone_s33");
    EXPECT_EQ(IntProp("stone_s43", "Left"), 239 + 110 * 3);
    EXPECT_EQ(IntProp("stone_s43", "Top"), 122 + 110 * 2);
}

TEST_F(MineTest, EntryMakesTheSceneTheHintMakerAndHidesItsTargetsUntilItsSearchEnds)
{
    Enter();
    EXPECT_EQ(app->m_HintManager->m_pHintMaker, static_cast<THintMakerInterface*>(Mine()));
    // The six plates form one record, so a lookup by the first and by the last of them must end at
    // the same object.
    const HiddenObject* plate = Record(*Mine(), "stone_1");
    ASSERT_NE(plate, nullptr);
    EXPECT_EQ(plate->count, 6);
    EXPECT_EQ(Record(*Mine(), "stone_6"), plate);
    const HiddenObject* valve = Record(*Mine(), "item_valve");
    ASSERT_NE(valve, nullptr);
    // The valve's place depends on something else in the scene, which its record has to carry from
    // the start.
    EXPECT_TRUE(valve->bHasDependency[0]);
    EXPECT_EQ(Mine()->m_HiddenObjects.size(), 12u);
    for (const char* target : {"Target_P0305", "Target_Z0305", "Target_Scr36", "Target_Wheel", "switcher_stencil"})
        EXPECT_FALSE(Visible(target)) << target;
    // The carved blocks are held back in two ways, by visibility and by a colour of zero. The end
    // of the search lifts the first and setting the plates lifts the second, so Visible alone does
    // not mean the player sees them.
    EXPECT_FALSE(Visible("puzzle_a_blocks"));
    EXPECT_EQ(Prop("puzzle_a_blocks", "Color"), "0x00000000");
    EndSceneSearch();
    for (const char* target : {"Target_P0305", "Target_Z0305", "Target_Scr36", "Target_Wheel", "switcher_stencil"})
        EXPECT_TRUE(Visible(target)) << target;
    EXPECT_TRUE(Visible("puzzle_a_blocks"));
    EXPECT_EQ(Prop("puzzle_a_blocks", "Color"), "0x00000000");
    HoldItem("inventory_plates");
    TargetClick("Target_P0305");
    EXPECT_EQ(Prop("puzzle_a_blocks", "Color"), "0xffffffff");
    // An empty cursor and an empty strip together show that the plates were used up and not just
    // put back.
    EXPECT_EQ(HeldItemFor(*Mine(), {}), ItemOnTarget::None);
    EXPECT_FALSE(app->m_Inventory.HasItem("inventory_plates"));
}

TEST_F(MineTest, ThePitsSearchHasTwelveRecordsAndIsSavedOnlyWhenTheGameIs)
{
    Enter();
    // The reference is kept over leaving and entering again below. That relies on the screen
    // object, with the pit as its member, living on through SetState.
    TZoom1_3_5& pit = Mine()->m_zoom1;
    ASSERT_EQ(pit.m_HiddenObjects.size(), 12u);
    EXPECT_NE(Record(pit, "zoom_1_item_stone_yell"), nullptr);
    EXPECT_NE(Record(pit, "zoom_1_item_letter"), nullptr);
    // The ruler's record is checked only when this draw holds it. A plain assertion on it would
    // fail on draws that left it out.
    if (const HiddenObject* ruler = Record(pit, "i_lever")) {
        EXPECT_EQ(ruler->count, 2);
        // Both widget names must lead to the same record, one for each of its two places.
        EXPECT_EQ(Record(pit, "zoom_1_item_ruller"), ruler);
    }
    std::vector<std::string> drawn;
    for (const HiddenObject& object : pit.m_HiddenObjects)
        drawn.push_back(object.Widget[0]->GetName());

    // Leaving writes the scene's element only.
    app->SetState(STATE_SCREEN_3_3, false);
    Run(200);
    ASSERT_NE(StateElement("Screen_3_5"), nullptr);
    EXPECT_EQ(xmltest::Raw(app->m_SaveDoc.FindPart("TZoom1_3_5")), nullptr);

    // A save writes it and the next entry draws the same records.
    app->SetState(STATE_SCREEN_3_5, false);
    Run(200);
    // Saving the screen writes the pit's element too, which leaving the scene did not do. From
    // here on, the next entry has something to restore.
    Mine()->Save();
    EXPECT_EQ(Children(xmltest::Raw(app->m_SaveDoc.FindPart("TZoom1_3_5"))),
              (std::vector<std::string>{"HiddenObjectGame", "HiddenObjectsListPic", "EffectsManager", "InGameMenu",
                                        "HintWindow"}));
    // The draw is remembered by the first widget of each record, in order, so the comparison at
    // the end also catches records that come back in another order.
    std::vector<std::string> savedDraw;
    for (const HiddenObject& object : pit.m_HiddenObjects)
        savedDraw.push_back(object.Widget[0]->GetName());
    app->SetState(STATE_SCREEN_3_3, false);
    Run(200);
    app->SetState(STATE_SCREEN_3_5, false);
    Run(200);
    std::vector<std::string> restored;
    for (const HiddenObject& object : pit.m_HiddenObjects)
        restored.push_back(object.Widget[0]->GetName());
    EXPECT_EQ(restored, savedDraw);
}

TEST_F(MineTest, ASavedGridThatDoesNotNameEachStoneOnceLeavesTheStartArrangement)
{
    struct Case {
        const char* attribute;
        const char* value; // null: the attribute removed
    };
    // The digits in an attribute are the cell's column and row from 0. In turn, the cases are a
    // cell missing, a stone that does not exist, a second stone_s11, a widget that is no stone, a
    // name cut short and a name one digit too long. One bad cell must discard the whole saved
    // grid, not just itself.
    const Case cases[] = {
        {"CellName00", nullptr},        {"CellName43", "stone_s99"},   {"CellName21", "stone_s11"},
        {"CellName10", "back"},         {"CellName32", "stone_s1"},    {"CellName00", "stone_s111"},
    };
    Enter();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.attribute) + " = " + (c.value ? c.value : "(none)"));
        // Leaving writes the scene's element, so the attribute has to be changed after this and
        // before the next entry. An earlier change would be written over. The element is good
        // again on every pass, so each case tests one bad cell alone.
        app->SetState(STATE_SCREEN_3_3, false);
        Run(100);
        XmlElementRef scene = FindSceneState("Screen_3_5");
        ASSERT_TRUE(scene);
        if (c.value)
            scene.SetAttribute(c.attribute, c.value);
        else
            xmltest::Raw(scene)->RemoveAttribute(c.attribute);
        app->SetState(STATE_SCREEN_3_5, false);
        Run(100);
        ExpectStartArrangement();
        // The start arrangement also has to count as unsolved, or a bad save would hand the player
        // a finished relief.
        EXPECT_FALSE(Mine()->CheckBlocks());
    }
}

// ---- the bas-relief ----

TEST_F(MineTest, ATurnMovesItsBlockClockwiseAndFourTurnsRestoreIt)
{
    Enter();
    Mine()->OnPuzzleSkip(nullptr); // all home
    // The skip also marks the relief as solved. The flag is cleared so that the turns begin with
    // the stones home but the puzzle still open.
    Mine()->m_bZoom2Done1 = false;
    // Block (1, 1) has cell (0, 0) at its top left. Clockwise, (0, 0) goes to (1, 0), (1, 0) to
    // (1, 1), (1, 1) to (0, 1) and (0, 1) to (0, 0). So stone_s11 moves one cell right, from Left
    // 239 to 349, with its Top still 122. The stone in cell (2, 0), just outside, must not move.
    Mine()->RotateBlock(1, 1);
    EXPECT_EQ(Mine()->CellStone(1, 0), "stone_s11");
    EXPECT_EQ(Mine()->CellStone(1, 1), "stone_s21");
    EXPECT_EQ(Mine()->CellStone(0, 1), "stone_s22");
    EXPECT_EQ(Mine()->CellStone(0, 0), "stone_s12");
    EXPECT_EQ(Mine()->CellStone(2, 0), "stone_s31");
    EXPECT_EQ(IntProp("stone_s11", "Left"), 349);
    EXPECT_EQ(IntProp("stone_s11", "Top"), 122);
    for (int turn = 0; turn < 3; ++turn)
        Mine()->RotateBlock(1, 1);
    EXPECT_TRUE(StonesHome());
}

TEST_F(MineTest, NineButtonClicksPutTheStonesInOrderAndTheLastOneLightsTheRelief)
{
    Enter();
    EndSceneSearch();
    // The music check further down needs tracks to choose from, so they are given before the last
    // click changes the music.
    GiveMusicTracks();
    // The start arrangement is the solved one with blocks 11, 13 and 33 each turned once
    // clockwise. Four turns restore a block, so three more clicks on each bring it home, nine in
    // all. These blocks share no cell, so the order between them does not matter.
    const char* const clicks[] = {"11", "11", "11", "33", "33", "33", "13", "13", "13"};
    for (int n = 0; n < 9; ++n) {
        // Checked before every click, so the relief may count as solved and offer its stencils
        // only after the ninth, not while a block is still out.
        ASSERT_FALSE(Mine()->m_bZoom2Done1) << n;
        ASSERT_FALSE(HasTarget("d35b_stencil")) << n;
        Button(clicks[n]);
    }
    EXPECT_TRUE(Mine()->m_bZoom2Done1);
    EXPECT_TRUE(StonesHome());
    EXPECT_EQ(Comment(), "All blocks are in place I should find and set up the diamonds now...");
    EXPECT_TRUE(Playing("Screen\\Puzzle_3_5A\\light.xml"));
    // During a change of music the new track is still the incoming one; once that is over it is
    // the current one. Reading the incoming track first gives the same answer at either moment.
    EXPECT_EQ(app->m_pMusicPlayer->m_uIncomingTrack ? app->m_pMusicPlayer->m_uIncomingTrack
                                                   : app->m_pMusicPlayer->m_uCurrentTrack,
              2);
    for (const char* stencil : {"d35b_stencil", "d35r_stencil", "d35y_stencil", "d35p_stencil", "d35g_stencil"})
        EXPECT_TRUE(HasTarget(stencil)) << stencil;

    // Solved stays solved: later clicks turn nothing and say nothing.
    app->m_HintWindow->HintBoxText.clear();
    Button("22");
    EXPECT_TRUE(StonesHome());
    EXPECT_TRUE(Mine()->CheckBlocks());
    EXPECT_EQ(Comment(), "");
}

TEST_F(MineTest, ButtonsOutsideTheTwelveBlocksTurnNothing)
{
    Enter();
    // A block needs a cell to its right and one below, so columns run from 1 to 4 and rows from 1
    // to 3. Button_51 and Button_14 lie one past these limits and Button_01 and Button_10 one
    // before them. The last two names carry no digits at all or are no button.
    for (const char* name : {"Button_51", "Button_14", "Button_01", "Button_10", "Button_", "p35_back"}) {
        SCOPED_TRACE(name);
        hxWidget* stray = gLayoutManager->FindWidget(name);
        // Names the layout lacks get a bare widget, so that the callback still receives a sender
        // with that name. Going through OnPuzzleClick tests how the name is read as well as the
        // range.
        if (!stray)
            stray = gLayoutManager->CreateWidget("Bitmap", name, nullptr);
        ASSERT_NE(stray, nullptr);
        hxCallbackInfo info;
        info.sender = stray;
        Mine()->OnPuzzleClick(&info);
        ExpectStartArrangement();
    }
    // The block next to the edge still turns.
    Button("43");
    EXPECT_EQ(Mine()->CellStone(3, 2), "stone_s43");
}

TEST_F(MineTest, TheSkipOffersItselfOnlyWhileTheStonesAreOutOfOrderAndWorksOnce)
{
    Enter();
    EndSceneSearch();
    HoldItem("inventory_plates");
    // The two clicks do different things: the first sets the held plates in, the second opens the
    // relief.
    TargetClick("Target_P0305");
    TargetClick("Target_P0305");
    RunUntil([&] { return app->m_HintManager->m_bSkipMode; }, 1000);
    EXPECT_TRUE(Mine()->m_bZoom2);
    EXPECT_TRUE(Mine()->m_bPuzzleVisited);
    EXPECT_TRUE(app->m_HintManager->m_bSkipMode);
    // The hint button finds its action by this name while it is in skip mode, so the name must
    // match the callback that the mine answers.
    EXPECT_EQ(app->m_HintManager->m_CallBackName, "on_3_5_puzzle_skip");
    app->m_HintWindow->HintBoxText.clear();
    Mine()->OnPuzzleSkip(nullptr);
    EXPECT_TRUE(StonesHome());
    EXPECT_TRUE(Mine()->m_bZoom2Done1);
    // With the stones in order there is nothing left to skip, so the offer has to go at once and
    // not only when the relief closes.
    EXPECT_FALSE(app->m_HintManager->m_bSkipMode);
    EXPECT_EQ(Comment(), "");
    EXPECT_TRUE(HasTarget("d35g_stencil"));
    // A second skip does nothing.
    Mine()->RotateBlock(1, 1);
    // Called directly, RotateBlock turns stones even on a solved relief, which a button click does
    // not. The block is now out of order, and its staying so shows that the second skip did
    // nothing.
    Mine()->OnPuzzleSkip(nullptr);
    EXPECT_FALSE(StonesHome());

    // Closed and opened again in order: no skip, no text.
    Mine()->ShowZoom2(kClose, kAtOnce);
    app->m_HintWindow->HintBoxText.clear();
    Mine()->ShowZoom2(kOpen, kAtOnce);
    EXPECT_FALSE(app->m_HintManager->m_bSkipMode);
    EXPECT_EQ(Comment(), "");
}

TEST_F(MineTest, ADiamondSetsOnlyItsOwnStencilAndTheFifthClosesTheReliefAsSolved)
{
    Enter();
    OpenSolvedRelief();
    struct Case {
        const char* held; // null: nothing held
        const char* stencil;
        const char* comment;
        bool sets;
    };
    // The blue stencil is tried with nothing, then with the green diamond, then with its own.
    // Green is left out of the table because the fifth diamond also closes the relief, which is
    // checked separately below.
    const Case cases[] = {
        {nullptr, "d35b_stencil", "It seems diamond is missing here...", false},
        {"inventory_d35g", "d35b_stencil", "It doesn't work.", false},
        {"inventory_d35b", "d35b_stencil", "", true},
        {"inventory_d35r", "d35r_stencil", "", true},
        {"inventory_d35y", "d35y_stencil", "", true},
        {"inventory_d35p", "d35p_stencil", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stencil);
        app->m_HintWindow->HintBoxText.clear();
        if (c.held)
            HoldItem(c.held);
        std::string held;
        // Confirms what the cursor really holds before the click. An item left over from the case
        // before would make the wrong refusal or success look right.
        HeldItemFor(*Mine(), {}, &held);
        ASSERT_EQ(held, c.held ? c.held : "");
        const bool blueBefore = Mine()->m_bBlue;
        TargetClick(c.stencil);
        Run(50);
        if (!c.sets) {
            EXPECT_EQ(Comment(), c.comment);
            EXPECT_EQ(Mine()->m_bBlue, blueBefore);
            EXPECT_FALSE(Mine()->m_bGreen);
            // A refused item stays on the cursor, so it has to be let go before the next case
            // takes another one.
            if (c.held)
                app->m_pCursor->DetachWidget();
        } else {
            EXPECT_EQ(HeldItemFor(*Mine(), {}), ItemOnTarget::None);
            EXPECT_FALSE(app->m_Inventory.HasItem(c.held));
        }
        // Four diamonds must not be enough, so the relief is checked as unfinished after each
        // case, the fourth set diamond included.
        EXPECT_FALSE(Mine()->m_bZoom2Done2);
    }
    EXPECT_TRUE(Mine()->m_bBlue && Mine()->m_bRed && Mine()->m_bYellow && Mine()->m_bPurple);
    EXPECT_TRUE(Visible("p35_s_blue"));
    EXPECT_FALSE(Visible("p35_s_green"));
    HoldItem("inventory_d35g");
    TargetClick("d35g_stencil");
    EXPECT_TRUE(Mine()->m_bZoom2Done2);
    // The relief closes some time after the fifth diamond, and the scene's animation starts after
    // that. Both waits give up after a limit, so the results are asserted afterwards.
    RunUntil([&] { return !Mine()->m_bZoom2; }, 5000);
    RunUntil([&] { return Playing("screen\\screen_3_5\\puzzle_complete.xml"); }, 5000);
    EXPECT_FALSE(Mine()->m_bZoom2);
    EXPECT_EQ(Mine()->m_iCurState, 2);
    EXPECT_FALSE(HasTarget("Target_P0305"));
    // Leaving and entering again shows that the finished stage comes from the saved element, and
    // that entry does not bring the relief's target back.
    app->SetState(STATE_SCREEN_3_3, false);
    Run(200);
    app->SetState(STATE_SCREEN_3_5, false);
    Run(200);
    EXPECT_EQ(Mine()->m_iCurState, 2);
    EXPECT_FALSE(HasTarget("Target_P0305"));
}

// ---- the scene's targets ----

TEST_F(MineTest, TheSwitcherTakesItsLeverThenGoesDownOnceWhateverIsHeld)
{
    Enter();
    EndSceneSearch();
    TargetClick("switcher_stencil");
    EXPECT_EQ(Comment(), "There is no switch lever.");
    // A wrong item must not set the lever. It is then taken off the cursor so that the right one
    // can be held.
    HoldItem("inventory_wheel");
    TargetClick("switcher_stencil");
    EXPECT_FALSE(Mine()->m_bSwitcherSet);
    app->m_pCursor->DetachWidget();
    HoldItem("inventory_switcher");
    TargetClick("switcher_stencil");
    EXPECT_TRUE(Mine()->m_bSwitcherSet);
    EXPECT_FALSE(app->m_Inventory.HasItem("inventory_switcher"));
    EXPECT_EQ(HeldItemFor(*Mine(), {}), ItemOnTarget::None);
    EXPECT_TRUE(Visible("switcher"));
    // One target has two stages. While the lever is missing it looks at the held item; once it is
    // set, a click pulls it whatever is held, here the wheel. Then the target is gone, so the
    // switch cannot be pulled twice.
    HoldItem("inventory_wheel");
    TargetClick("switcher_stencil");
    EXPECT_TRUE(Mine()->m_bSwitcherDown);
    EXPECT_TRUE(Playing("screen\\screen_3_5\\switch_down.xml"));
    EXPECT_FALSE(HasTarget("switcher_stencil"));
}

TEST_F(MineTest, TheCarriageWaitsForTheWheelTheSwitchAndTheWheelsAnimationThenOpensThePit)
{
    Enter();
    EndSceneSearch();
    Mine()->ShowZoom2(kOpen, kAtOnce); // give the pit's target back on closing
    Mine()->ShowZoom2(kClose, kAtOnce);
    TargetClick("Target_Z0305");
    EXPECT_EQ(Comment(),
              "There is something under the wagon, but I have to move the wagon before I can see what it is.");
    // The carriage asks for its conditions in a fixed order, and each click shows the first one
    // unmet: the wheel, then the switch, then the end of the wheel's animation.
    HoldItem("inventory_wheel");
    TargetClick("Target_Wheel");
    EXPECT_TRUE(Mine()->m_bWheelRepaired);
    EXPECT_FALSE(HasTarget("Target_Wheel"));
    TargetClick("Target_Z0305");
    EXPECT_EQ(Comment(), "The switch is in the wrong position. I need to switch it...");
    // The switch is set by its fields, as its own clicks are tested elsewhere. This leaves the
    // running wheel animation as the only thing that can still hold the carriage.
    Mine()->m_bSwitcherSet = Mine()->m_bSwitcherDown = true;
    ASSERT_TRUE(Playing("screen\\screen_3_5\\wheel.xml"));
    TargetClick("Target_Z0305");
    EXPECT_FALSE(Mine()->m_bCarriageDropped);
    RunUntil([&] { return !Playing("screen\\screen_3_5\\wheel.xml"); }, 5000);
    Quiet();
    TargetClick("Target_Z0305");
    EXPECT_TRUE(Mine()->m_bCarriageDropped);
    EXPECT_TRUE(Started(90));
    EXPECT_TRUE(Playing("Screen\\Screen_3_5\\fall.xml"));
    // The same target now has another meaning: with the carriage down, a click opens the pit.
    TargetClick("Target_Z0305");
    EXPECT_TRUE(Mine()->m_bZoom1);
}

TEST_F(MineTest, TheHelmetLetsTheBatGoOnceAndTogglesItsLamp)
{
    Enter();
    // Odd clicks light the lamp and even ones put it out, so after three it is on. The bat flies
    // on the first click alone.
    for (int click = 1; click <= 3; ++click) {
        TargetClick("helmet");
        EXPECT_TRUE(Mine()->m_bBatPlayed);
        if (click == 1)
            EXPECT_TRUE(Playing("screen\\Screen_3_5\\bat.xml"));
        else
            EXPECT_FALSE(Playing("screen\\Screen_3_5\\bat.xml")) << click;
        EXPECT_EQ(Visible("helmet_light"), click % 2 == 1) << click;
        // Stops the bat's animation before the next click, so that finding it playing later could
        // only mean it was started again.
        StopAnimations();
    }
    // With an item held the helmet is left alone.
    HoldItem("inventory_wheel");
    TargetClick("helmet");
    // The lamp was on after the third click, so it would be off now if the click with the wheel
    // held had counted.
    EXPECT_TRUE(Mine()->m_bHelmetLight);
}

TEST_F(MineTest, ThePickBreaksTheStalactite)
{
    Enter();
    Quiet();
    // The pair names the item used and the target it was used on. The second pair keeps the target
    // and changes the item, which shows that the target alone is not enough to break the
    // stalactite.
    UsableObject pick{"pick", "Target_Staloctite"};
    Mine()->OnUsableObjectUsed(&pick);
    EXPECT_TRUE(Playing("screen\\screen_3_5\\stalactite.xml"));
    EXPECT_TRUE(Started(91));
    StopAnimations();
    Quiet();
    UsableObject other{"rope", "Target_Staloctite"};
    Mine()->OnUsableObjectUsed(&other);
    EXPECT_FALSE(Playing("screen\\screen_3_5\\stalactite.xml"));
    EXPECT_FALSE(Started(91));
}

TEST_F(MineTest, EachExitFadesOutOnceAndLeadsOn)
{
    struct Case {
        const char* target;
        GameState to;
    };
    Enter();
    // The way to the cave is hidden until the scene's search ends, so the search is finished once
    // before both cases.
    EndSceneSearch();
    for (const Case& c : {Case{"Target_Back", STATE_SCREEN_3_3}, Case{"Target_Scr36", STATE_SCREEN_3_6}}) {
        SCOPED_TRACE(c.target);
        app->SetState(STATE_SCREEN_3_5, false);
        Run(1200);
        TargetClick(c.target);
        ASSERT_TRUE(Playing(kFadeOut));
        // The frame is noted before a second click on the same exit. If that click started the
        // fade again, the frame would fall back towards the beginning; it may only stay or grow.
        const int frame = Anim(kFadeOut)->m_iCurrentFrame;
        Run(30);
        TargetClick(c.target);
        EXPECT_GE(Anim(kFadeOut)->m_iCurrentFrame, frame);
        ASSERT_TRUE(RunUntilState(c.to, 5000));
    }
}

// Both ways out lie clear of the HUD: a player's click on their middle leaves the mine.
TEST_F(MineTest, EachExitTakesAClickOnItsMiddleClearOfTheHud)
{
    struct Case {
        const char* target;
        GameState to;
    };
    Enter();
    EndSceneSearch();
    // The found window is still up after the search and must be closed before a click can reach
    // the scene below.
    ASSERT_NO_FATAL_FAILURE(CloseFoundWindow());
    for (const Case& c : {Case{"Target_Back", STATE_SCREEN_3_3}, Case{"Target_Scr36", STATE_SCREEN_3_6}}) {
        SCOPED_TRACE(c.target);
        app->SetState(STATE_SCREEN_3_5, false);
        Run(1200);
        ASSERT_NO_FATAL_FAILURE(ClickInScene(c.target));
        EXPECT_TRUE(RunUntilState(c.to, 5000));
    }
}

TEST_F(MineTest, TheScenesSearchGivesValveAndPlatesBeforeItsWindowShows)
{
    Enter();
    EndSceneSearch();
    EXPECT_EQ(Mine()->m_iCurState, 1);
    EXPECT_TRUE(app->m_Inventory.HasItem("inventory_valve"));
    EXPECT_TRUE(app->m_Inventory.HasItem("inventory_plates"));
    // The window is up while the items are already in the strip, so a game saved at this moment
    // keeps them.
    EXPECT_TRUE(app->m_FoundWindow.IsShown());
    // Closing the window adds nothing more.
    Mine()->OnSceneFoundClosed(nullptr);
    // The items are counted because HasItem would also be true with two valves in the strip.
    int valves = 0;
    for (const InventoryItem& item : app->m_Inventory.m_vItems)
        valves += item.inventoryWidgetName == "inventory_valve" ? 1 : 0;
    EXPECT_EQ(valves, 1);
}

// With an item on the cursor the scene's ways on, the carriage and the helmet keep still; the places
// that take an item answer whatever is held.
TEST_F(MineTest, AHeldItemStopsTheWaysOnButNotThePlacesThatTakeItems)
{
    struct Case {
        const char* target;
        bool held;
        bool fades;   // a way on starts
        bool opens;   // the pit opens
        bool helmet;  // the lamp switches
        const char* said;
    };
    // The first seven rows hold the wheel and the last four hold nothing. The same four targets
    // appear in both parts, so the held item is the only difference between keeping still and
    // answering.
    const Case cases[] = {
        {"Target_Back", true, false, false, false, ""},
        {"Target_Scr36", true, false, false, false, ""},
        {"Target_Z0305", true, false, false, false, ""},
        {"helmet", true, false, false, false, ""},
        {"switcher_stencil", true, false, false, false, "There is no switch lever."},
        {"Target_P0305", true, false, false, false, "The picture is damaged... I should put back all pieces first..."},
        {"zoom_1_skeleton", true, false, false, false, "Poor guy \x96 he was probably trying to dig up his luck here..."},
        {"Target_Back", false, true, false, false, ""},
        {"Target_Scr36", false, true, false, false, ""},
        {"Target_Z0305", false, false, true, false, ""},
        {"helmet", false, false, false, true, ""},
    };
    Enter();
    EndSceneSearch();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.target) + (c.held ? " with the wheel held" : " with nothing held"));
        app->SetState(STATE_SCREEN_3_5, false);
        Run(1200);
        // Every case starts with the pit shut, the wheel repaired and the carriage down. Without
        // this, Target_Z0305 would comment on the wagon instead of opening the pit.
        Mine()->ShowZoom1(kClose, kAtOnce);
        Mine()->m_bWheelRepaired = Mine()->m_bCarriageDropped = true;
        app->m_HintWindow->HintBoxText.clear();
        if (c.held)
            HoldItem("inventory_wheel");
        // The lamp keeps its state from case to case, so the check asks whether it changed and not
        // whether it is on.
        const bool light = Mine()->m_bHelmetLight;
        TargetClick(c.target);
        EXPECT_EQ(Playing(kFadeOut), c.fades);
        EXPECT_EQ(Mine()->m_bZoom1, c.opens);
        EXPECT_EQ(Mine()->m_bHelmetLight != light, c.helmet);
        EXPECT_EQ(Comment(), c.said);
        if (c.held)
            app->m_pCursor->DetachWidget();
        // A fade that has begun leads to another scene. It is run to its end here so that the
        // change does not fall into the next case.
        if (c.fades) {
            ASSERT_TRUE(RunOutFadeOut());
        }
    }
}

TEST_F(MineTest, TheWheelTakesOnlyTheWheelAndSaysSoOtherwise)
{
    struct Case {
        const char* held; // null: nothing
        bool repaired;
        const char* hintWindow;
    };
    // The successful case has to come last, because repairing the wheel removes the target.
    const Case cases[] = {
        {nullptr, false, "It seems I should try to fix wheel..."},
        {"inventory_switcher", false, "It seems I should try to fix wheel..."},
        {"inventory_wheel", true, ""},
    };
    Enter();
    EndSceneSearch();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.held ? c.held : "nothing");
        app->m_HintWindow->HintBoxText.clear();
        if (c.held)
            HoldItem(c.held);
        TargetClick("Target_Wheel");
        EXPECT_EQ(Mine()->m_bWheelRepaired, c.repaired);
        EXPECT_EQ(HasTarget("Target_Wheel"), !c.repaired);
        EXPECT_EQ(Playing("screen\\screen_3_5\\wheel.xml"), c.repaired);
        EXPECT_EQ(Comment(), c.hintWindow);
        if (c.held) {
            // The wheel is used up by the repair, while a refused item stays in the strip.
            EXPECT_EQ(app->m_Inventory.HasItem(c.held), !c.repaired);
        }
        app->m_pCursor->DetachWidget();
    }
}

// A profile saved while a search's found window is up keeps what that search gave, and the game goes
// on from the search's end.
TEST_F(MineTest, AProfileSavedWithEitherFoundWindowUpKeepsItsItems)
{
    struct Case {
        const char* search;
        bool pit;
        std::vector<const char*> items;
    };
    const Case cases[] = {
        {"the scene's", false, {"inventory_valve", "inventory_plates"}},
        {"the pit's", true, {"inventory_map31", "inventory_map33", "inventory_map34", "inventory_d35y"}},
    };
    Enter();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.search);
        // The cases build on each other: the pit is searched in the game loaded by the first case,
        // whose scene search is already over. That is why the scene's stage must be 1 both times,
        // while the pit's is 0 and then 2.
        if (!c.pit) {
            EndSceneSearch();
        } else {
            Mine()->m_bCarriageDropped = true;
            Mine()->ShowZoom1(kOpen, kAtOnce);
            Mine()->m_zoom1.OnAllObjectsFound();
            // The found window is expected only once the pit has closed, so the save below has to
            // wait for that.
            ASSERT_TRUE(RunUntil([&] { return !Mine()->m_bZoom1; }, 5000));
        }
        ASSERT_TRUE(app->m_FoundWindow.IsShown());
        SaveNow();
        StopAnimations();
        ASSERT_TRUE(app->LoadGame(ProfileFile()));
        ASSERT_EQ(app->m_iState, STATE_SCREEN_3_5);
        Run(1200);
        for (const char* item : c.items)
            EXPECT_TRUE(app->m_Inventory.HasItem(item)) << item;
        EXPECT_EQ(Mine()->m_iCurState, 1);
        EXPECT_EQ(Mine()->m_zoom1.m_iCurState, c.pit ? 2 : 0);
        EXPECT_FALSE(Mine()->m_bZoom1);
    }
}

// ---- the pit ----

TEST_F(MineTest, ThePitsListFollowsTheOpenSearchAndItsEndGivesTheRewardOnce)
{
    Enter();
    EndSceneSearch();
    Mine()->m_bCarriageDropped = true;
    Mine()->ShowZoom1(kOpen, kAtOnce);
    EXPECT_EQ(Mine()->m_zoom1.m_pObjectList, app->m_pHOList);
    Mine()->m_zoom1.OnAllObjectsFound();
    // The pit passes through two stages. It is at 1 from its last find until the view has closed
    // and at 2 from then on, which is the stage that ends its search for good.
    EXPECT_EQ(Mine()->m_zoom1.m_iCurState, 1);
    RunUntil([&] { return !Mine()->m_bZoom1; }, 5000);
    EXPECT_FALSE(Mine()->m_bZoom1);
    EXPECT_EQ(Mine()->m_zoom1.m_iCurState, 2);
    for (const char* item : {"inventory_map31", "inventory_map33", "inventory_map34", "inventory_d35y"})
        EXPECT_TRUE(app->m_Inventory.HasItem(item)) << item;
    EXPECT_FALSE(HasTarget("Target_Z0305"));
    // The reward is in the strip while the window is still up, so a save then keeps it.
    EXPECT_TRUE(app->m_FoundWindow.IsShown());
    GiveMusicTracks();
    // The callbacks are called in the order the game reaches them: the window's closing starts the
    // trailers with track 4, and the end of the last trailer brings back track 3.
    Mine()->OnZoom1FoundClosed(nullptr);
    EXPECT_EQ(MusicTrack(), 4);
    Mine()->OnTrailerBDone(nullptr);
    Mine()->OnTrailerCDone(nullptr);
    EXPECT_EQ(MusicTrack(), 3);
    app->m_FoundWindow.OnOkClick(nullptr);
    Run(300);
    ASSERT_FALSE(app->m_FoundWindow.IsShown());
    // Opening the finished pit again must not repeat its end: the stage stays at 2, the target
    // stays away and no second window appears.
    Mine()->ShowZoom1(kOpen, kAtOnce);
    Mine()->ShowZoom1(kClose, kAtOnce);
    EXPECT_EQ(Mine()->m_zoom1.m_iCurState, 2);
    EXPECT_FALSE(HasTarget("Target_Z0305"));
    // The window came once.
    EXPECT_FALSE(app->m_FoundWindow.IsShown());
}

TEST_F(MineTest, WithoutItsSavedElementThePitIsDrawnAfreshOnEntry)
{
    Enter();
    TZoom1_3_5& pit = Mine()->m_zoom1;
    const size_t places = PitPlacesLeft().size();
    // One place is found first, so that a kept search and a new one can be told apart after the
    // return.
    pit.HandleObjectClick(PitPlacesLeft().front());
    ASSERT_TRUE(RunUntil([&] { return !pit.IsFlyOutRunning(); }, 5000));
    ASSERT_EQ(PitPlacesLeft().size(), places - 1);
    // Without this element there is nothing to restore from, which is the condition under test. A
    // save before this point would make the test meaningless.
    ASSERT_EQ(xmltest::Raw(app->m_SaveDoc.FindPart("TZoom1_3_5")), nullptr);
    // Left without a save: the find is not kept, a whole new search is laid.
    app->SetState(STATE_SCREEN_3_3, false);
    Run(200);
    app->SetState(STATE_SCREEN_3_5, false);
    Run(200);
    ASSERT_EQ(pit.m_HiddenObjects.size(), 12u);
    for (const HiddenObject& object : pit.m_HiddenObjects)
        for (int i = 0; i < object.count; ++i)
            EXPECT_FALSE(object.bFound[i]) << object.displayName;
    EXPECT_EQ(pit.m_iCurState, 0);
}

TEST_F(MineTest, TheHudListsThePitWhileItIsOpenAndTheSceneOtherwiseAlsoAfterAReload)
{
    Enter();
    EndSceneSearch();
    // The scene's follow-up and the window are closed separately, so that the window is gone
    // before the list is read.
    Mine()->OnSceneFoundClosed(nullptr);
    app->m_FoundWindow.OnOkClick(nullptr);
    Run(300);
    ExpectListShows(*Mine(), "the scene after its search");
    Mine()->m_bCarriageDropped = true;
    Mine()->ShowZoom1(kOpen, kAtOnce);
    ExpectListShows(Mine()->m_zoom1, "the pit opened");
    // Two places found: the list counts them.
    const size_t places = PitPlacesLeft().size();
    for (int n = 0; n < 2; ++n) {
        // The places left are asked for again on each pass, so the front one is new each time. The
        // wait lets the found thing finish flying out before the next click.
        Mine()->m_zoom1.HandleObjectClick(PitPlacesLeft().front());
        ASSERT_TRUE(RunUntil([&] { return !Mine()->m_zoom1.IsFlyOutRunning(); }, 5000));
    }
    ASSERT_EQ(PitPlacesLeft().size(), places - 2);
    ExpectListShows(Mine()->m_zoom1, "the pit with two found");
    // Opening and closing the pit hands the one HUD list back and forth. Each time it must show
    // the right search, with the finds made so far.
    Mine()->ShowZoom1(kClose, kAtOnce);
    ExpectListShows(*Mine(), "the scene after the pit closed");
    Mine()->ShowZoom1(kOpen, kAtOnce);
    ExpectListShows(Mine()->m_zoom1, "the pit reopened");

    // Saved and loaded with the pit open: it opens again with its list and its two finds.
    SaveNow();
    StopAnimations();
    ASSERT_TRUE(app->LoadGame(ProfileFile()));
    Run(1500);
    ASSERT_EQ(app->m_iState, STATE_SCREEN_3_5);
    ASSERT_TRUE(Mine()->m_bZoom1);
    // The two finds must survive the load, so the number left is the same as before the save.
    EXPECT_EQ(PitPlacesLeft().size(), places - 2);
    ExpectListShows(Mine()->m_zoom1, "the pit after a reload");
    Mine()->ShowZoom1(kClose, kAtOnce);
    ExpectListShows(*Mine(), "the scene after the reloaded pit closed");
}

// ---- hints ----

TEST_F(MineTest, HintsTakeTurnsBetweenCarriageAndReliefUntilThePitIsSearched)
{
    Enter();
    EndSceneSearch();
    // As long as the rope in the cave is untaken, its hint comes before the others. Marking it as
    // picked lets the turns between the carriage and the relief show.
    ScreenOf<TScreen_3_6>(STATE_SCREEN_3_6)->m_bRopePicked = true;
    // Four hints make two full rounds, so the turn is seen both to move on and to come back.
    const char* const expected[] = {"I need to find switcher to set it here...", "I need to set up plates and fix the picture.",
                                    "I need to find switcher to set it here...", "I need to set up plates and fix the picture."};
    for (const char* text : expected) {
        EXPECT_TRUE(Mine()->MakeHint());
        EXPECT_EQ(Comment(), text);
    }
    // The wheel waiting in the strip comes first every time.
    Give("inventory_wheel");
    for (int n = 0; n < 2; ++n) {
        Mine()->MakeHint();
        EXPECT_EQ(Comment(), "It's time to set up the wheel...");
    }
    // The rope not yet taken: the cave first.
    ScreenOf<TScreen_3_6>(STATE_SCREEN_3_6)->m_bRopePicked = false;
    Mine()->MakeHint();
    EXPECT_EQ(Comment(), "Let's explore this cave.");
    ScreenOf<TScreen_3_6>(STATE_SCREEN_3_6)->m_bRopePicked = true;
    app->m_Inventory.RemoveItem("inventory_wheel");
    // After the pit only the relief's rules, and the turn no longer moves.
    Mine()->m_zoom1.m_iCurState = 2;
    const int counter = Mine()->m_iHintCounter;
    for (int n = 0; n < 2; ++n) {
        Mine()->MakeHint();
        EXPECT_EQ(Comment(), "I need to set up plates and fix the picture.");
    }
    EXPECT_EQ(Mine()->m_iHintCounter, counter);
}

} // namespace

namespace {

// Kept under a name of its own, so that the layout checks can be picked out by a test filter,
// while all helpers of the mine's fixture stay at hand.
class MineLayoutCallbacksTest : public MineTest {};

TEST_F(MineLayoutCallbacksTest, TheMineAndBothItsViewsAnswerEveryCallbackTheirLayoutsName)
{
    Enter();
    fetest::ExpectAnswered("the mine", "screen\\screen_3_5\\layout.xml");
    // Each view is open while its layout is checked, and the pit is shut before the relief opens.
    Mine()->ShowZoom1(kOpen, kAtOnce);
    fetest::ExpectAnswered("the pit", "screen\\screen_3_5\\zoom_1\\layout.xml");
    Mine()->ShowZoom1(kClose, kAtOnce);
    Mine()->ShowZoom2(kOpen, kAtOnce);
    fetest::ExpectAnswered("the bas-relief", "screen\\Puzzle_3_5a\\layout.xml");
}

} // namespace

namespace {

// Plays the mine by clicks on what is shown and checks progress in the written profile. Its
// helpers contain fatal assertions, which end only the helper itself, so callers wrap them in
// ASSERT_NO_FATAL_FAILURE to stop the test as well.
class MinePlayThroughTest : public MineTest {
protected:
    // A click where the player sees the widget, through the window's event queue.
    void Click(const std::string& name)
    {
        // The pointer first goes to one fixed spot and rests there, so a click does not depend on
        // where the last one ended. The run afterwards lets the game answer before the caller
        // looks at the result.
        MoveTo(512, 300);
        Run(200);
        ASSERT_TRUE(ClickShown(name)) << name;
        Run(600);
    }
    void Reload()
    {
        // Saves and loads the same profile file, so what the test sees next went through the file.
        // Running animations are stopped in between.
        SaveNow();
        StopAnimations();
        ASSERT_TRUE(app->LoadGame(ProfileFile()));
        Run(1500);
    }
    // The pit's element as saved in the profile file: its stage ("" without the element) and the
    // places found.
    struct SavedPit {
        std::string stage;
        std::set<std::string> found;
    };
    // Reads the file on disk and not the running game, so it shows the state of the last save and
    // needs one before it. A file that cannot be read and a pit without an element both give an
    // empty stage and no places.
    SavedPit PitInFile()
    {
        SavedPit pit;
        TiXmlDocument doc;
        if (!doc.LoadFile(ProfileFile().c_str()) || !doc.RootElement())
            return pit;
        TiXmlElement* game = doc.RootElement()->FirstChildElement("TZoom1_3_5");
        game = game ? game->FirstChildElement("HiddenObjectGame") : nullptr;
        if (!game)
            return pit;
        pit.stage = game->Attribute("m_iCurState") ? game->Attribute("m_iCurState") : "";
        // A record can hold several places, each with its own found mark, so the names are
        // gathered from the inner elements. Only a mark of exactly "1" counts; a missing one is
        // taken as not found.
        for (TiXmlElement* object = game->FirstChildElement("HiddenObject"); object;
             object = object->NextSiblingElement("HiddenObject"))
            for (TiXmlElement* place = object->FirstChildElement("SubObject"); place;
                 place = place->NextSiblingElement("SubObject"))
                if (place->Attribute("bFound") && std::string(place->Attribute("bFound")) == "1")
                    pit.found.insert(place->Attribute("Widget"));
        return pit;
    }
    // The zoom frame has flown shut (until then it lies over the scene and takes its clicks).
    bool FrameClosed()
    {
        return RunUntil([] { return Prop("global_zoom_frame", "Visible") == "0"; }, 5000);
    }
    // An item of the strip set on a place of the scene, by clicks.
    void Use(const std::string& item, const std::string& place)
    {
        // Takes the item onto the cursor first and then clicks the place. If the item cannot be
        // taken, the click is left out.
        ASSERT_NO_FATAL_FAILURE(TakeFromStrip(item));
        ASSERT_NO_FATAL_FAILURE(Click(place));
    }
};

TEST_F(MinePlayThroughTest, TheSearchThePlatesAndTheStonesPlayedByClicksAndSavedAtEachStage)
{
    Enter();
    // The dash is the single byte 0x96, and the space after it ends the escape. The table must
    // give the line back with that byte unchanged, or the skeleton's comment would not match its
    // text.
    EXPECT_EQ(gLocTable.Get("screen_3_5", "Poor guy \x96 he was probably trying to dig up his luck here..."),
              std::string("Poor guy \x96 he was probably trying to dig up his luck here..."));
    // The scene's 12 records have 17 places: six plates in one record and eleven single things.
    // The valve, whose place has a dependency, is clicked last.
    for (const char* object : {"stone_1", "stone_2", "stone_3", "stone_4", "stone_5", "stone_6", "item_cap",
                               "item_chain", "item_cork", "item_domino", "item_glasses", "item_ladle", "item_magnet",
                               "item_metronom", "iyem_thermometer", "item_whip", "item_valve"})
        ASSERT_NO_FATAL_FAILURE(Click(object));
    RunUntil([&] { return Mine()->m_iCurState == 1; }, 5000);
    ASSERT_EQ(Mine()->m_iCurState, 1);
    EXPECT_TRUE(app->m_Inventory.HasItem("inventory_valve"));
    EXPECT_TRUE(app->m_Inventory.HasItem("inventory_plates"));
    SaveNow();
    EXPECT_EQ(Saved("Screen_3_5", "CellName00"), "stone_s12");

    Mine()->OnSceneFoundClosed(nullptr);
    app->m_FoundWindow.OnOkClick(nullptr);
    Run(300);
    Hold(STATE_SCREEN_3_5, "inventory_plates");
    // The first click sets in the held plates and the second opens the relief, the same two steps
    // a player makes.
    ASSERT_NO_FATAL_FAILURE(Click("Target_P0305"));
    EXPECT_TRUE(Mine()->m_bPlatesInstalled);
    ASSERT_NO_FATAL_FAILURE(Click("Target_P0305"));
    Run(1500);
    ASSERT_TRUE(Mine()->m_bZoom2);
    // A wrong turn first, then its three more to undo it.
    for (int n = 0; n < 4; ++n)
        ASSERT_NO_FATAL_FAILURE(Click("Button_22"));
    // Reloaded mid-relief: the stones lie as they were.
    ASSERT_NO_FATAL_FAILURE(Click("Button_11"));
    // The four turns of block 22 cancel out, and the one turn of block 11 brings stone_s22 to the
    // corner, where the start arrangement has stone_s12. The comparison after loading can
    // therefore tell a kept grid from a fresh scramble.
    const std::string corner = Mine()->CellStone(0, 0);
    ASSERT_NO_FATAL_FAILURE(Reload());
    ASSERT_EQ(app->m_iState, STATE_SCREEN_3_5);
    EXPECT_EQ(Mine()->CellStone(0, 0), corner);
    EXPECT_EQ(Saved("Screen_3_5", "CellName00"), corner);
    EXPECT_TRUE(Mine()->m_bZoom2);
    Run(1000);
    // The rest as the player sees it: the carved picture put together from its stones.
    EXPECT_TRUE(p34screen::SolveReliefOnScreen("screen\\Puzzle_3_5a\\layout.xml", "screen\\Puzzle_3_5a",
                                               [&](const std::string& button) { Click(button); }));
    EXPECT_TRUE(Mine()->m_bZoom2Done1);
    SaveNow();
    EXPECT_EQ(Saved("Screen_3_5", "m_bZoom2Done1"), "1");
    EXPECT_EQ(Saved("Screen_3_5", "CellName43"), "stone_s54");
}

// Each of the twelve buttons, clicked where the player sees it, turns its block the way the arrow on its
// picture runs.
TEST_F(MinePlayThroughTest, EachReliefButtonTurnsItsBlockTheWayItsArrowShows)
{
    Enter();
    // Sets the plates by their field, as neither the search nor the plates matter to this test.
    Mine()->m_bPlatesInstalled = true;
    Mine()->ShowZoom2(kOpen, kAnimated);
    ASSERT_TRUE(RunUntil([&] { return Mine()->m_bZoom2; }, 3000));
    Run(1000);
    const p34screen::ReliefView view = p34screen::LookAtRelief("screen\\Puzzle_3_5a\\layout.xml", "screen\\Puzzle_3_5a");
    ASSERT_EQ(view.buttons.size(), 12u);
    for (const auto& [block, button] : view.buttons) {
        SCOPED_TRACE(button);
        // A solved relief ignores its buttons, so a solved state reached by chance would make the
        // remaining comparisons fail for the wrong reason.
        ASSERT_FALSE(Mine()->m_bZoom2Done1);
        const std::optional<std::array<int, 4>> shown = p34screen::TurnShown(button);
        ASSERT_TRUE(shown.has_value());
        // The grid is read again before each click, because every turn builds on the ones before.
        // The comparison is between the direction read from the button's picture and the one seen
        // in the stones, not between fixed arrangements.
        const p34reader::Grid before = p34screen::GridNow(view);
        ASSERT_NO_FATAL_FAILURE(Click(button));
        EXPECT_EQ(p34screen::TurnSeen(before, p34screen::GridNow(view), block.first, block.second), *shown);
    }
}

// Each close-up grows out of the place the player clicked: the frame aims at its target's centre on the
// target's layer, as it shrinks back there.
TEST_F(MinePlayThroughTest, EachCloseUpGrowsFromTheTargetThePlayerClicked)
{
    ASSERT_NO_FATAL_FAILURE(LoadProfile("MineSwitcherWheelDiamonds.xml", STATE_SCREEN_3_5));
    StopAnimations();
    // The centre is worked out in whole numbers before the conversion: a width of 75 adds 37, not
    // 37.5. The same check runs after the relief has closed, since the frame has to shrink to
    // where it came from.
    const auto expectAimedAt = [&](const std::string& target) {
        SCOPED_TRACE(target);
        EXPECT_FLOAT_EQ(Big().m_fTargetX, static_cast<float>(IntProp(target, "Left") + IntProp(target, "Width") / 2));
        EXPECT_FLOAT_EQ(Big().m_fTargetY, static_cast<float>(IntProp(target, "Top") + IntProp(target, "Height") / 2));
        EXPECT_EQ(Big().m_iTargetLayer, IntProp(target, "Layer"));
    };
    ASSERT_NO_FATAL_FAILURE(Click("Target_P0305"));
    ASSERT_TRUE(RunUntil([&] { return Mine()->m_bZoom2 && !Tweening(Big()); }, 3000));
    expectAimedAt("Target_P0305");
    ASSERT_NO_FATAL_FAILURE(Click("global_zoom_frame_close_button"));
    ASSERT_TRUE(FrameClosed());
    expectAimedAt("Target_P0305");

    // The pit opens only after the whole chain: lever set, lever pulled, wheel repaired and its
    // animation over, carriage down and its fall over. Leaving out a wait would turn the next
    // click into one that does nothing.
    ASSERT_NO_FATAL_FAILURE(Use("inventory_switcher", "switcher_stencil"));
    ASSERT_NO_FATAL_FAILURE(Click("switcher_stencil"));
    ASSERT_NO_FATAL_FAILURE(Use("inventory_wheel", "Target_Wheel"));
    ASSERT_TRUE(RunOut("screen\\screen_3_5\\wheel.xml"));
    ASSERT_NO_FATAL_FAILURE(Click("Target_Z0305"));
    ASSERT_TRUE(RunOut("Screen\\Screen_3_5\\fall.xml"));
    ASSERT_NO_FATAL_FAILURE(Click("Target_Z0305"));
    ASSERT_TRUE(RunUntil([&] { return Mine()->m_bZoom1 && !Tweening(Big()); }, 3000));
    expectAimedAt("Target_Z0305");
}

TEST_F(MinePlayThroughTest, TheCarriageThePitTheDiamondsAndTheWayOnPlayedByClicksFromAProfile)
{
    ASSERT_NO_FATAL_FAILURE(LoadProfile("MineSwitcherWheelDiamonds.xml", STATE_SCREEN_3_5));
    ASSERT_EQ(Mine()->m_iCurState, 1);
    ASSERT_TRUE(Mine()->m_bZoom2Done1);
    ASSERT_TRUE(StonesHome());
    StopAnimations();

    // The switcher set, then pulled.
    ASSERT_NO_FATAL_FAILURE(Use("inventory_switcher", "switcher_stencil"));
    EXPECT_TRUE(Mine()->m_bSwitcherSet);
    EXPECT_FALSE(app->m_Inventory.HasItem("inventory_switcher"));
    EXPECT_EQ(SavedNow("Screen_3_5", "m_bSwitcherSet"), "1");
    EXPECT_EQ(Saved("Screen_3_5", "m_bSwitcherDown"), "0");
    ASSERT_NO_FATAL_FAILURE(Click("switcher_stencil"));
    EXPECT_TRUE(Mine()->m_bSwitcherDown);
    EXPECT_EQ(SavedNow("Screen_3_5", "m_bSwitcherDown"), "1");

    // The wheel, and the carriage let down once the wheel has turned.
    ASSERT_NO_FATAL_FAILURE(Use("inventory_wheel", "Target_Wheel"));
    EXPECT_TRUE(Mine()->m_bWheelRepaired);
    ASSERT_TRUE(RunOut("screen\\screen_3_5\\wheel.xml"));
    EXPECT_EQ(SavedNow("Screen_3_5", "m_bWheelRepaired"), "1");
    ASSERT_NO_FATAL_FAILURE(Click("Target_Z0305"));
    EXPECT_TRUE(Mine()->m_bCarriageDropped);
    ASSERT_TRUE(RunOut("Screen\\Screen_3_5\\fall.xml"));
    EXPECT_EQ(SavedNow("Screen_3_5", "m_bCarriageDropped"), "1");
    EXPECT_EQ(PitInFile().stage, "0");

    // The pit: its list on the HUD, half its places found, a reload, the rest.
    ASSERT_NO_FATAL_FAILURE(Click("Target_Z0305"));
    ASSERT_TRUE(RunUntil([&] { return Mine()->m_bZoom1; }, 3000));
    Run(1500);
    ExpectListShows(Mine()->m_zoom1, "the pit");
    std::vector<std::string> left = PitPlacesLeft();
    const size_t places = left.size();
    // Each of the twelve records has at least one place, so fewer than twelve names would mean
    // that places are missing.
    ASSERT_GE(places, 12u);
    std::set<std::string> found;
    // A thing found flies out over the pit's others and takes a click meant for one below it: like a
    // player, the next click waits until it has gone.
    const auto clickWhenClear = [&](const std::string& place) {
        ASSERT_TRUE(RunUntil([&] { return !Mine()->m_zoom1.IsFlyOutRunning(); }, 5000));
        ASSERT_NO_FATAL_FAILURE(Click(place));
    };
    // Half is rounded down: of 15 places, 7 would be clicked. The list is a copy made before the
    // first find, so the indices stay right while places are being found.
    for (size_t n = 0; n < left.size() / 2; ++n) {
        ASSERT_NO_FATAL_FAILURE(clickWhenClear(left[n]));
        found.insert(left[n]);
    }
    // The last thing found is still flying when the loop ends, so the list and the save wait until
    // it is gone.
    ASSERT_TRUE(RunUntil([&] { return !Mine()->m_zoom1.IsFlyOutRunning(); }, 5000));
    ExpectListShows(Mine()->m_zoom1, "the pit half searched");
    ASSERT_NO_FATAL_FAILURE(Reload());
    ASSERT_EQ(app->m_iState, STATE_SCREEN_3_5);
    EXPECT_EQ(PitInFile().stage, "0");
    EXPECT_EQ(PitInFile().found, found);
    EXPECT_EQ(Saved("Screen_3_5", "m_bZoom1"), "1");
    ASSERT_TRUE(Mine()->m_bZoom1);
    ExpectListShows(Mine()->m_zoom1, "the pit reloaded");
    // The places left are read again from the loaded game. Together with those found they must
    // make up the old total, so none is lost, doubled or drawn anew.
    left = PitPlacesLeft();
    EXPECT_EQ(left.size() + found.size(), places);
    for (const std::string& place : found)
        EXPECT_FALSE(Visible(place)) << place;
    for (const std::string& place : left)
        ASSERT_NO_FATAL_FAILURE(clickWhenClear(place));
    ASSERT_TRUE(RunUntil([&] { return !Mine()->m_bZoom1; }, 5000));
    ASSERT_TRUE(FrameClosed());
    EXPECT_EQ(Mine()->m_zoom1.m_iCurState, 2);
    for (const char* item : {"inventory_map31", "inventory_map33", "inventory_map34", "inventory_d35y"})
        EXPECT_TRUE(app->m_Inventory.HasItem(item)) << item;
    // The pit's reward window has to go before the scene's list is read and the trailers are
    // clicked.
    ASSERT_NO_FATAL_FAILURE(CloseFoundWindow());
    ExpectListShows(*Mine(), "the scene after the pit");
    SaveNow();
    EXPECT_EQ(PitInFile().stage, "2");
    EXPECT_EQ(Saved("Screen_3_5", "m_bZoom1"), "0");

    // The two trailers clicked through; the strip comes back with the search's music.
    ASSERT_NO_FATAL_FAILURE(ClickThrough("Trailer0305B"));
    ASSERT_NO_FATAL_FAILURE(ClickThrough("Trailer0305C"));
    EXPECT_FALSE(app->m_Inventory.IsHudHidden());
    EXPECT_EQ(MusicTrack(), 3);

    // The bas-relief: two diamonds, a reload, the other three.
    ASSERT_NO_FATAL_FAILURE(Click("Target_P0305"));
    ASSERT_TRUE(RunUntil([&] { return Mine()->m_bZoom2; }, 3000));
    Run(1500);
    // Two of the five diamonds are set before the reload, so the saved flags are a mixture: blue
    // and yellow set, red not. The yellow one came from the pit searched above.
    ASSERT_NO_FATAL_FAILURE(Use("inventory_d35b", "d35b_stencil"));
    ASSERT_NO_FATAL_FAILURE(Use("inventory_d35y", "d35y_stencil"));
    EXPECT_TRUE(Mine()->m_bBlue && Mine()->m_bYellow);
    ASSERT_NO_FATAL_FAILURE(Reload());
    ASSERT_EQ(app->m_iState, STATE_SCREEN_3_5);
    EXPECT_EQ(Saved("Screen_3_5", "m_bZoom2"), "1");
    EXPECT_EQ(Saved("Screen_3_5", "m_bBlue"), "1");
    EXPECT_EQ(Saved("Screen_3_5", "m_bYellow"), "1");
    EXPECT_EQ(Saved("Screen_3_5", "m_bRed"), "0");
    EXPECT_EQ(PitInFile().stage, "2");
    ASSERT_TRUE(Mine()->m_bZoom2);
    EXPECT_TRUE(Visible("p35_s_blue"));
    EXPECT_TRUE(Visible("p35_s_yell"));
    EXPECT_FALSE(Visible("p35_s_red"));
    ASSERT_NO_FATAL_FAILURE(Use("inventory_d35r", "d35r_stencil"));
    ASSERT_NO_FATAL_FAILURE(Use("inventory_d35p", "d35p_stencil"));
    // Four diamonds are in at this point, and the saved game must still call the relief
    // unfinished.
    EXPECT_EQ(SavedNow("Screen_3_5", "m_bZoom2Done2"), "0");
    ASSERT_NO_FATAL_FAILURE(Use("inventory_d35g", "d35g_stencil"));
    EXPECT_TRUE(Mine()->m_bZoom2Done2);
    ASSERT_TRUE(RunUntil([&] { return !Mine()->m_bZoom2; }, 5000));
    EXPECT_EQ(Mine()->m_iCurState, 2);
    EXPECT_EQ(SavedStage("Screen_3_5"), "2");
    EXPECT_EQ(Saved("Screen_3_5", "m_bZoom2Done2"), "1");
    EXPECT_EQ(Saved("Screen_3_5", "m_bZoom2"), "0");

    // On to the cave, once the view has closed and the relief lit up.
    ASSERT_TRUE(FrameClosed());
    ASSERT_TRUE(Playing("screen\\screen_3_5\\puzzle_complete.xml"));
    ASSERT_NO_FATAL_FAILURE(Click("Target_Scr36"));
    ASSERT_TRUE(RunUntilState(STATE_SCREEN_3_6, 5000));
    // The save is made in the cave, so it shows that the mine's and the pit's finished stages are
    // kept while another scene is the current one.
    SaveNow();
    EXPECT_EQ(SavedProfileState(), STATE_SCREEN_3_6);
    EXPECT_EQ(Saved("Screen_3_5", "m_bZoom2Done2"), "1");
    EXPECT_EQ(PitInFile().stage, "2");
}

} // namespace
