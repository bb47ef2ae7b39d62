// Puzzle 1_1c of the camp: the six stones in their slots, the mosaic's pairs, the rock and the hammer,
// and the cross-beams solved against skipped.
#include "scenes/GameHarness.h"

#include "hogame/TBoxBoxGame.h"
#include "hogame/THintManager.h"
#include "layout/hxRegisterCallback.h"

using namespace gametest;

namespace {

const char* const kSlots[6] = {"puzzlec_p8b", "puzzlec_p7a", "puzzlec_p2b", "puzzlec_p6a", "puzzlec_p4a", "puzzlec_p2a"};
const char* const kDisappear = "screen\\puzzle_1_1c\\disappear.xml";
const char* const kRockAnim = "screen\\Puzzle_1_1c\\rock_anim.xml";

std::string Stone(int i) { return "inventory_s1_1_lock_part" + std::to_string(i + 1); }

class CampPuzzleCTest : public GameHarness {
protected:
    // The camp with its tent standing and the stone door's view open.
    void OpenLock(int stonesInstalled = 0)
    {
        EnterCamp();
        camp = Camp();
        ASSERT_NE(camp, nullptr);
        camp->m_bRopesPut = true;
        for (int i = 0; i < stonesInstalled; ++i)
            camp->m_bLockPartInstalled[i] = true;
        camp->ShowPuzzleC(kOpen, kAtOnce);
        ASSERT_TRUE(camp->m_bPuzzleC);
    }
    void Hold(const std::string& item)
    {
        app->m_Inventory.AddItem(item, item, 0, false, false);
        app->m_Cursor.AttachWidget(gLayoutManager->FindWidget(item), 1, true);
    }
    hxWidget* Held() { return app->m_Cursor.GetAttachedWidget(); }
    // A click on a widget of the view through the callback its layout property names now.
    void ClickBlock(const std::string& name)
    {
        hxWidget* widget = gLayoutManager->FindWidget(name);
        ASSERT_NE(widget, nullptr) << name;
        hxCallbackInfo info;
        info.sender = widget;
        info.x = 5;
        info.y = 5;
        hxRegisterCallback::Run(Prop(name, "OnClickCallback"), &info);
    }
    bool Open(const std::string& half)
    {
        const int row = half[0] - '0';
        return camp->m_bCell[row - 1][half[1] == 'a' ? 0 : 1];
    }
    bool SkipModeIs(const char* name)
    {
        return app->m_HintManager->m_bSkipMode && app->m_HintManager->m_CallBackName == name;
    }
    // A drag of a board box's picture by dx, dy, as the widget reports it.
    void DragBox(const std::string& name, int dx, int dy)
    {
        hxWidget* widget = gLayoutManager->FindWidget(name);
        ASSERT_NE(widget, nullptr) << name;
        hxCallbackInfo down;
        down.sender = widget;
        down.x = 10;
        down.y = 10;
        hxRegisterCallback::Run(Prop(name, "OnClickCallback"), &down);
        hxCallbackInfo move = down;
        move.x += dx;
        move.y += dy;
        hxRegisterCallback::Run(Prop(name, "OnMouseDragCallback"), &move);
        hxRegisterCallback::Run(Prop(name, "OnMouseUpCallback"), &move);
    }
    int Left(const char* name) { return static_cast<int>(gLayoutManager->FindWidget(name)->GetLeft()); }
    // The mosaic opened but for its last half, the mosaic then solved and the cross-beams set up.
    void SolveMosaic()
    {
        for (auto& row : camp->m_bCell)
            row[0] = row[1] = true;
        camp->m_bCell[7][1] = false;
        ClickBlock("puzzlec_p8b");
        ASSERT_TRUE(RunUntil([&] { return camp->m_bPuzzleCSolved; }, 5000));
    }
    std::vector<std::string> Boxes()
    {
        std::vector<std::string> names;
        for (const TBoxBoxItem& box : camp->m_pBoxGame->m_boxes)
            names.push_back(box.visibleWidget->GetName());
        return names;
    }

    TScreen_1_1* camp = nullptr;
};

TEST_F(CampPuzzleCTest, TheStonesGoIntoTheirSlotsInOrderAndTheLastOffersTheSkip)
{
    ASSERT_NO_FATAL_FAILURE(OpenLock());
    EXPECT_EQ(Comment(), "I need all parts of mosaic to unlock it.");
    for (const char* slot : kSlots) {
        EXPECT_EQ(Prop(slot, "Color"), "0x00000000") << slot << " shows empty";
        EXPECT_EQ(Prop(slot, "OnClickCallback"), "P11C_PUZZLEBLOCKINSERT");
    }
    EXPECT_EQ(Prop("puzzlec_p1a", "Color"), "0xffffffff");
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(kSlots[i]);
        EXPECT_FALSE(app->m_HintManager->m_bSkipMode);
        Hold(Stone(i));
        ClickBlock(kSlots[i]);
        for (int j = 0; j < 6; ++j)
            EXPECT_EQ(camp->m_bLockPartInstalled[j], j <= i) << j;
        EXPECT_EQ(camp->CountInstalledLockParts(), i + 1);
        EXPECT_FALSE(app->m_Inventory.HasItem(Stone(i).c_str()));
        EXPECT_EQ(Held(), nullptr);
        EXPECT_EQ(Prop(kSlots[i], "Color"), "0xffffffff");
    }
    EXPECT_TRUE(SkipModeIs("s_1_1_skip_puzzleC1"));
    for (int row = 1; row <= 8; ++row)
        EXPECT_EQ(Prop("puzzlec_p" + std::to_string(row) + "a", "OnClickCallback"), "P11C_PUZZLEBLOCK");
}

// The lock opened with five of its six stones still wants the sixth: the comment, the blocks take only
// stones and open nothing, no skip; with all six the mosaic turns and the skip is offered.
TEST_F(CampPuzzleCTest, TheMosaicTurnsOnlyWithAllSixStonesInTheLock)
{
    ASSERT_NO_FATAL_FAILURE(OpenLock());
    for (const int stones : {5, 6}) {
        SCOPED_TRACE(stones);
        const bool all = stones == 6;
        camp->ShowPuzzleC(kClose, kAtOnce);
        app->m_HintManager->EndSkipMode();
        ClearComment();
        for (int i = 0; i < 6; ++i)
            camp->m_bLockPartInstalled[i] = i < stones;
        camp->ShowPuzzleC(kOpen, kAtOnce);
        EXPECT_EQ(Comment(), all ? "" : "I need all parts of mosaic to unlock it.");
        EXPECT_EQ(SkipModeIs("s_1_1_skip_puzzleC1"), all);
        for (int row = 1; row <= 8; ++row)
            EXPECT_EQ(Prop("puzzlec_p" + std::to_string(row) + "b", "OnClickCallback"),
                      all ? "P11C_PUZZLEBLOCK" : "P11C_PUZZLEBLOCKINSERT");
        EXPECT_EQ(Prop(kSlots[5], "Color"), all ? "0xffffffff" : "0x00000000") << "the sixth slot";
        ClickBlock("puzzlec_p3a");
        EXPECT_EQ(Open("3a"), all);
        EXPECT_FALSE(camp->m_bPuzzleCSolved);
    }
}

TEST_F(CampPuzzleCTest, AStoneOnABlockThatIsNoSlotStaysOnTheCursor)
{
    ASSERT_NO_FATAL_FAILURE(OpenLock(1));
    Hold(Stone(3));
    // What the visuals say is put back by the click: the empty slot shows again.
    gLayoutManager->FindWidget("puzzlec_p7a")->SetValueByName("Color", "0xffffffff", 0);
    for (const char* block : {"puzzlec_p1a", "puzzlec_p8b"}) { // no slot; a slot already filled
        SCOPED_TRACE(block);
        ClickBlock(block);
        EXPECT_EQ(camp->CountInstalledLockParts(), 1);
        EXPECT_EQ(Held(), gLayoutManager->FindWidget(Stone(3)));
        EXPECT_TRUE(app->m_Inventory.HasItem(Stone(3).c_str()));
        EXPECT_EQ(Prop("puzzlec_p7a", "Color"), "0x00000000");
    }
    // Only stones go in.
    Hold("inventory_machete");
    ClickBlock("puzzlec_p7a");
    EXPECT_FALSE(camp->m_bLockPartInstalled[1]);
}

// The pairs: open a half, then its partner; any other click shuts the half that waited.
TEST_F(CampPuzzleCTest, TheMosaicOpensInPairs)
{
    struct Case {
        const char* name;
        std::vector<std::string> clicks;
        std::vector<std::string> open;
        std::vector<std::string> closed;
        int pendingRow;
    } const cases[] = {
        {"3a waits for its partner", {"3a"}, {"3a"}, {"3b"}, 3},
        {"3a then 5b shuts 3a", {"3a", "5b"}, {}, {"3a", "3b", "5b"}, 0},
        {"3a then 3b makes the pair", {"3a", "3b"}, {"3a", "3b"}, {}, 0},
        {"3a clicked again shuts it", {"3a", "3a"}, {}, {"3a"}, 0},
        {"a made pair stays", {"3a", "3b", "3a", "3b"}, {"3a", "3b"}, {}, 0},
        {"after a made pair a new half waits", {"3b", "3a", "6b"}, {"3a", "3b", "6b"}, {"6a"}, 6},
    };
    ASSERT_NO_FATAL_FAILURE(OpenLock(6));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (auto& row : camp->m_bCell)
            row[0] = row[1] = false;
        camp->m_iPendingBlockRow = camp->m_iPendingBlockSide = 0;
        for (const std::string& half : c.clicks)
            ClickBlock("puzzlec_p" + half);
        for (const std::string& half : c.open)
            EXPECT_TRUE(Open(half)) << half;
        for (const std::string& half : c.closed)
            EXPECT_FALSE(Open(half)) << half;
        EXPECT_EQ(camp->m_iPendingBlockRow, c.pendingRow);
    }
    // The halves turn with their own animations.
    for (auto& row : camp->m_bCell)
        row[0] = row[1] = false;
    camp->m_iPendingBlockRow = camp->m_iPendingBlockSide = 0;
    ClickBlock("puzzlec_p4b");
    EXPECT_TRUE(Playing("screen\\Puzzle_1_1c\\p4b_open.xml"));
    ClickBlock("puzzlec_p2a");
    EXPECT_TRUE(Playing("screen\\Puzzle_1_1c\\p4b_close.xml"));
    EXPECT_FALSE(Playing("screen\\Puzzle_1_1c\\p2a_open.xml"));
}

TEST_F(CampPuzzleCTest, TheSixteenthHalfMakesTheMosaicVanishAndSetsUpTheBeamsWithTheRock)
{
    ASSERT_NO_FATAL_FAILURE(OpenLock(6));
    for (auto& row : camp->m_bCell)
        row[0] = row[1] = true;
    camp->m_bCell[4][0] = camp->m_bCell[4][1] = false;
    ClickBlock("puzzlec_p5b");
    EXPECT_FALSE(Playing(kDisappear));
    ClickBlock("puzzlec_p5a");
    EXPECT_TRUE(Playing(kDisappear));
    EXPECT_FALSE(camp->m_bPuzzleCSolved);
    ASSERT_TRUE(RunUntil([&] { return camp->m_bPuzzleCSolved; }, 5000));
    EXPECT_FALSE(app->m_HintManager->m_bSkipMode);
    EXPECT_EQ(Boxes(), (std::vector<std::string>{"puzzlec_rock_h1", "puzzlec_rock_h2", "puzzlec_rock_h3",
                                                 "puzzlec_rock_v2", "puzzlec_rock_v3", "rrr1", "rrr2", "rrr3",
                                                 "rrr4", "rrr5", "puzzlec_rock_break", "puzzlec_bar_1",
                                                 "puzzlec_bar_2"}));
    ASSERT_EQ(camp->m_pBoxGame->m_goals.size(), 2u);
    EXPECT_EQ(camp->m_pBoxGame->m_areaX, 150);
    EXPECT_EQ(Prop("puzzlec_bar_1", "OnMouseDragCallback"), camp->m_pBoxGame->m_szOnMouseMove);
    EXPECT_EQ(Prop("rrr1", "OnMouseDragCallback"), "") << "the stones are fixed";
    // The vanished mosaic takes no more clicks.
    ClickBlock("puzzlec_p5a");
    EXPECT_FALSE(Playing(kDisappear));
    EXPECT_TRUE(Open("5a"));
}

TEST_F(CampPuzzleCTest, TheHammerSmashesTheRockOnlyOnceTheMosaicIsSolved)
{
    ASSERT_NO_FATAL_FAILURE(OpenLock(6));
    Hold("inventory_s1_1_hammer");
    ClearComment();
    camp->OnRockStencilClick();
    EXPECT_FALSE(Playing(kRockAnim));
    EXPECT_EQ(Comment(), "");
    EXPECT_EQ(Held(), gLayoutManager->FindWidget("inventory_s1_1_hammer"));

    ASSERT_NO_FATAL_FAILURE(SolveMosaic());
    app->m_Cursor.AttachWidget(nullptr, 0, true);
    camp->OnRockStencilClick();
    EXPECT_EQ(Comment(), "It seems this stone prevents the door to be opened...");
    EXPECT_FALSE(Playing(kRockAnim));

    // Held over the camp with the view closed, the hammer finds no rock.
    app->m_Cursor.AttachWidget(gLayoutManager->FindWidget("inventory_s1_1_hammer"), 1, true);
    camp->m_bPuzzleC = false;
    camp->OnRockStencilClick();
    EXPECT_FALSE(Playing(kRockAnim));
    camp->m_bPuzzleC = true;

    camp->OnRockStencilClick();
    EXPECT_TRUE(Playing(kRockAnim));
    EXPECT_EQ(Held(), nullptr);
    EXPECT_TRUE(app->m_Inventory.GetNameFlag("inventory_s1_1_hammer"));
    ASSERT_TRUE(RunUntil([&] { return camp->m_bRockDestroyed; }, 5000));
    EXPECT_FALSE(app->m_Inventory.HasFlaggedName("inventory_s1_1_hammer"));
    EXPECT_FALSE(app->m_Inventory.m_vReturnFlights.empty()) << "the hammer flies back into the strip";
    EXPECT_TRUE(app->m_Inventory.HasItem("inventory_s1_1_hammer"));
    EXPECT_TRUE(SkipModeIs("s_1_1_skip_puzzleC2"));
    EXPECT_EQ(Boxes().size(), 12u);
    for (const std::string& name : Boxes())
        EXPECT_NE(name, "puzzlec_rock_break");
    EXPECT_FALSE(Visible("puzzlec_rock_stencil"));
    EXPECT_EQ(Prop("puzzlec_rock_break", "Color"), "0x00ffffff");
}

TEST_F(CampPuzzleCTest, TheSkippedMosaicOpensEveryHalfAndVanishes)
{
    ASSERT_NO_FATAL_FAILURE(OpenLock(6));
    ASSERT_TRUE(SkipModeIs("s_1_1_skip_puzzleC1"));
    ClickBlock("puzzlec_p2a");
    camp->OnSkipMosaic(nullptr);
    for (const auto& row : camp->m_bCell)
        EXPECT_TRUE(row[0] && row[1]);
    EXPECT_TRUE(Playing(kDisappear));
    EXPECT_FALSE(app->m_HintManager->m_bSkipMode);
    EXPECT_FALSE(camp->m_bPuzzleCSolved);
    ASSERT_TRUE(RunUntil([&] { return camp->m_bPuzzleCSolved; }, 5000));
    EXPECT_EQ(Boxes().size(), 13u);
}

// Opened again, the lock's view takes up where it was left: the beams are set up at once and, with
// the rock gone, their skip is offered; a view closed while the rock fell does not offer it outside.
TEST_F(CampPuzzleCTest, ReopenedTheViewTakesUpTheBeams)
{
    ASSERT_NO_FATAL_FAILURE(OpenLock(6));
    ASSERT_NO_FATAL_FAILURE(SolveMosaic());
    Hold("inventory_s1_1_hammer");
    camp->OnRockStencilClick();
    ASSERT_TRUE(Playing(kRockAnim));
    camp->ShowPuzzleC(kClose, kAtOnce);
    ASSERT_TRUE(RunUntil([&] { return camp->m_bRockDestroyed; }, 5000));
    EXPECT_FALSE(app->m_HintManager->m_bSkipMode);

    camp->m_pBoxGame->m_boxes.clear();
    ClearComment();
    camp->ShowPuzzleC(kOpen, kAtOnce);
    EXPECT_EQ(Comment(), "");
    EXPECT_TRUE(SkipModeIs("s_1_1_skip_puzzleC2"));
    EXPECT_EQ(Boxes().size(), 12u);
    EXPECT_EQ(Prop("puzzlec_p1a", "Color"), "0x00000000") << "the mosaic has vanished";
    EXPECT_FALSE(Visible("puzzlec_bar_1_stencil"));
    camp->ShowPuzzleC(kClose, kAtOnce);
    EXPECT_FALSE(app->m_HintManager->m_bSkipMode);
}

// A game saved while the mosaic vanishes or the rock falls finishes that step once loaded.
TEST_F(CampPuzzleCTest, AGameSavedWhileTheMosaicVanishesAndTheRockFallsFinishesThemWhenLoaded)
{
    ASSERT_NO_FATAL_FAILURE(OpenLock(6));
    camp->OnSkipMosaic(nullptr);
    ASSERT_TRUE(Playing(kDisappear));
    app->SaveGame(profile);
    // As Play does it: the camp left for the menu, the scenes built anew, the profile loaded.
    app->SetState(STATE_MAIN_MENU, false);
    app->CreateScenes();
    ASSERT_TRUE(app->LoadGame(profile));
    camp = Camp();
    EXPECT_FALSE(camp->m_bPuzzleCSolved);
    ASSERT_TRUE(RunUntil([&] { return camp->m_bPuzzleCSolved; }, 5000));
    EXPECT_EQ(Boxes().size(), 13u);

    Hold("inventory_s1_1_hammer");
    camp->OnRockStencilClick();
    ASSERT_TRUE(Playing(kRockAnim));
    app->SaveGame(profile);
    // As Play does it: the camp left for the menu, the scenes built anew, the profile loaded.
    app->SetState(STATE_MAIN_MENU, false);
    app->CreateScenes();
    ASSERT_TRUE(app->LoadGame(profile));
    camp = Camp();
    EXPECT_FALSE(camp->m_bRockDestroyed);
    ASSERT_TRUE(RunUntil([&] { return camp->m_bRockDestroyed; }, 5000));
    EXPECT_EQ(Boxes().size(), 12u);
    RunMs(500);
    EXPECT_TRUE(SkipModeIs("s_1_1_skip_puzzleC2"));
}

TEST_F(CampPuzzleCTest, TheRockBarsTheSecondBeamUntilItIsSmashed)
{
    ASSERT_NO_FATAL_FAILURE(OpenLock(6));
    ASSERT_NO_FATAL_FAILURE(SolveMosaic());
    DragBox("puzzlec_rock_h2", 90, 0);
    DragBox("puzzlec_rock_v3", 0, 90);
    DragBox("puzzlec_bar_2", -350, 0);
    EXPECT_GT(Left("puzzlec_bar_2"), 310) << "the rock stands in the way";
    camp->m_bRockDestroyed = true;
    camp->SetupCrossBeams();
    DragBox("puzzlec_bar_2", -350, 0);
    EXPECT_LE(Left("puzzlec_bar_2") + 300, 400);
    EXPECT_FALSE(camp->m_bPuzzleC2Solved) << "the first bar is still in";
}

// Solving the cross-beams opens the door; the skip opens it too and marks the lock as skipped.
class CampCrossBeamsTest : public CampPuzzleCTest {
protected:
    void OpenTheDoor(bool skip)
    {
        ASSERT_NO_FATAL_FAILURE(OpenLock(6));
        ASSERT_NO_FATAL_FAILURE(SolveMosaic());
        camp->m_bRockDestroyed = true;
        camp->SetupCrossBeams();
        if (skip) {
            camp->OnSkipCrossBeams(nullptr);
            EXPECT_EQ(Prop("puzzlec_bar_1", "OnMouseDragCallback"), "") << "the beams are done with";
        } else {
            DragBox("puzzlec_rock_h1", 130, 0);
            DragBox("puzzlec_rock_v2", 0, -90);
            DragBox("puzzlec_bar_1", -350, 0);
            EXPECT_FALSE(camp->m_bPuzzleC2Solved);
            DragBox("puzzlec_rock_h2", 90, 0);
            DragBox("puzzlec_rock_v3", 0, 90);
            DragBox("puzzlec_bar_2", -350, 0);
        }
        EXPECT_TRUE(camp->m_bPuzzleC2Solved);
        EXPECT_EQ(camp->m_bLockSolved, skip);
        EXPECT_FALSE(app->m_HintManager->m_bSkipMode);
        // The view closes as solved: its close callback runs after the tail particles.
        ASSERT_TRUE(RunUntil([&] { return !camp->m_bPuzzleC; }, 5000));
        ASSERT_TRUE(RunUntil([&] { return !Visible("puzzlec_bar_1"); }, 5000));
        EXPECT_FALSE(Visible("Target_PuzzleC"));
    }
};

TEST_F(CampCrossBeamsTest, SolvedTheyOpenTheDoorOnly) { OpenTheDoor(false); }
TEST_F(CampCrossBeamsTest, SkippedTheyOpenTheDoorAndMarkTheLockSkipped) { OpenTheDoor(true); }

// A mosaic widget whose row is not 1 to 8 names no cell: its click is ignored.
TEST_F(CampPuzzleCTest, AClickOnABlockWithARowOutsideTheMosaicIsIgnored)
{
    ASSERT_NO_FATAL_FAILURE(OpenLock(6));
    ClickBlock("puzzlec_p3a");
    for (const char* name : {"puzzlec_p9a", "puzzlec_p0b", "puzzlec_px", "puzzlec_p"}) {
        SCOPED_TRACE(name);
        hxWidget* stray = gLayoutManager->CreateWidget("Bitmap", name, nullptr);
        ASSERT_NE(stray, nullptr);
        hxCallbackInfo info;
        info.sender = stray;
        camp->OnMosaicBlockClick(&info);
        EXPECT_TRUE(Open("3a")) << "the waiting half stays open";
        EXPECT_EQ(camp->m_iPendingBlockRow, 3);
    }
    camp->OnMosaicBlockClick(nullptr);
    EXPECT_EQ(camp->m_iPendingBlockRow, 3);
}

} // namespace
