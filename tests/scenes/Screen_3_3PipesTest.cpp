// The generator's steam plant in its view on the sample data: the screws and the panel, the pipes and
// the valve lever, the flows and the boiling, the tiles dragged by the pointer, the solving and the
// skip.
#include "GeneratorHarness.h"

#include <cstring>
#include <string>
#include <vector>

#include "hogame/THintManager.h"
#include "layout/hxRegisterCallback.h"
#include "scenes/common/SceneHelpers.h"
#include "scenes/location34/Puzzle_3_3a.h"

using namespace gentest;

namespace {

constexpr const char* kWater = "Screen\\Puzzle_3_3A\\water_animation.xml";
constexpr const char* kLava = "Screen\\Puzzle_3_3A\\lava_animation.xml";
constexpr const char* kBoiling = "Screen\\Puzzle_3_3A\\boiling.xml";
constexpr const char* kYellowToGreen = "Screen\\Puzzle_3_3A\\yell_to_green.xml";
constexpr const char* kTurbine = "Screen\\Puzzle_3_3A\\turbine_2.xml";
constexpr const char* kComplete = "screen\\screen_3_3\\puzzle_3_3a_complete.xml";
constexpr const char* kScrewdriver = "inventory_screwdriver";
constexpr const char* kOff = "The generator is off...";
constexpr const char* kNoSteam = "There's no steam in the system...";
constexpr int kTurnSound = 3;

// The animation files count the lever's positions from 1, while m_iRotateCode counts from 0. The
// move from code 1 to code 2 is therefore Lever(2, 3), the file pipe_2_3.xml.
std::string Lever(int from, int to)
{
    return "Screen\\Puzzle_3_3A\\pipe_" + std::to_string(from) + "_" + std::to_string(to) + ".xml";
}

// Fixture for tests that drive the plant's handlers directly, setting pipe angles, lever and tile
// map by hand instead of playing up to them. Helpers that use ASSERT return only from themselves,
// so a test goes on after a failed helper.
class PipesTest : public GeneratorHarness {
protected:
    // The plant's view open on entry (the game started first), the panel off and the generator running
    // unless the setter says otherwise; the frame as the start has it.
    void OpenPlant(const std::function<void(TScreen_3_3&)>& set = nullptr)
    {
        // Several tests call OpenPlant once per case in a loop; the game is started the first time
        // only and the scene is entered anew for each case.
        if (!app)
            StartSilent();
        // The defaults are written first and the caller's setter runs last, so a setter needs to
        // name only the fields in which its test differs.
        EnterStarted([&](TScreen_3_3& g) {
            g.m_bPuzzle = true;
            g.m_bGeneratorStarted = true;
            g.m_bPuzzlePanelRemoved = true;
            g.m_bScrewRemoved1 = g.m_bScrewRemoved2 = g.m_bScrewRemoved3 = g.m_bScrewRemoved4 = true;
            Puzzle_3_3a::StartLayout(g.m_BlockMap);
            g.m_iDragAndDropID = 0;
            if (set)
                set(g);
        });
        ASSERT_TRUE(G()->m_bPuzzle);
        // Whatever entering the scene started or said is cleared, so that later Playing and
        // Comment checks see only what the test itself caused.
        StopAnimations();
        ClearComment();
    }
    // Hands the widget straight to the puzzle's click handler, without moving the pointer. The
    // screw tests use Tap instead, because there the item on the cursor matters.
    void Click(const std::string& name)
    {
        hxWidget* widget = gLayoutManager->FindWidget(name);
        ASSERT_NE(widget, nullptr) << name;
        G()->HandlePuzzleClick(widget);
    }
    // Widget names count from 1, so the loop runs from prefix1 up to and including prefix + count,
    // for example w_1 to w_19.
    static void SetPipes(const char* prefix, int count, int rotate)
    {
        for (int n = 1; n <= count; ++n)
            SetIntProp(prefix + std::to_string(n), "Rotate", rotate);
    }
    // Puts both sides in the connected state: every pipe at 0 and the lever at 2, which the water
    // needs. The values are written directly, so no click is handled and no flow animation starts
    // here.
    void BothFlow()
    {
        SetPipes("w_", TScreen_3_3::kWaterPipes, 0);
        SetPipes("l_", TScreen_3_3::kLavaPipes, 0);
        G()->m_iRotateCode = 2;
    }
    bool Skipping() { return app->m_HintManager && app->m_HintManager->m_bSkipMode; }
    // The pointer over a point of the play field for one update of the scene.
    void PointAt(int x, int y)
    {
        // The move alone does not drag a tile; the scene's update has to run afterwards to see the
        // pointer's new place.
        MoveTo(x, y);
        Run(20);
    }
};

TEST_F(PipesTest, LeverClicksFromRestGoOneTwoOneZeroOneWithTheirAnimations)
{
    OpenPlant([](TScreen_3_3& g) {
        g.m_iRotateCode = 0;
        g.m_iRotateDir = 1;
    });
    struct Step {
        int position;
        const char* animation;
    };
    // The lever swings back and forth: 0, 1, 2, 1, 0, 1. Position 1 is left upwards or downwards
    // depending on m_iRotateDir, which is why the start sets both the code and the direction.
    const Step steps[] = {{1, "pipe_1_2"}, {2, "pipe_2_3"}, {1, "pipe_3_2"}, {0, "pipe_2_1"}, {1, "pipe_1_2"}};
    for (const Step& step : steps) {
        // The first and fifth steps play the same pipe_1_2 animation, so each step starts with
        // everything stopped; otherwise a leftover could pass for the new one.
        StopAnimations();
        MarkLooping(kTurnSound);
        Click("p303_button");
        EXPECT_EQ(G()->m_iRotateCode, step.position) << step.animation;
        EXPECT_TRUE(Playing(std::string("Screen\\Puzzle_3_3A\\") + step.animation + ".xml")) << step.animation;
        EXPECT_TRUE(PlayedOnce(kTurnSound)) << step.animation;
    }
}

TEST_F(PipesTest, WaterFlowsOnlyWithAllNineteenFittingAndTheLeverAtTwo)
{
    struct Case {
        const char* what;
        const char* pipe;
        int rotate;
        bool flows;
    };
    // A straight pipe fits at 0 and at 180, as its two ends are alike; a bend turned by 180 does
    // not fit. Angles such as 60 and 120 fit neither w_19 nor the straight w_15.
    const Case cases[] = {
        {"all at 0", "w_1", 0, true},
        {"a straight pipe at 180", "w_7", 180, true},
        {"the last straight pipe at 180", "w_16", 180, true},
        {"a bend at 180", "w_1", 180, false},
        {"the nineteenth at 60", "w_19", 60, false},
        {"a straight pipe at 120", "w_15", 120, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The lever starts at 1 and moving up, so the single click below brings it to 2.
        OpenPlant([](TScreen_3_3& g) {
            g.m_iRotateCode = 1;
            g.m_iRotateDir = 1;
        });
        // All pipes go to 0 before one is turned, so the case's pipe alone decides whether the
        // water can flow.
        SetPipes("w_", TScreen_3_3::kWaterPipes, 0);
        SetIntProp(c.pipe, "Rotate", c.rotate);
        EXPECT_FALSE(G()->IsWaterConnected()) << "the lever at 1";
        // Setting the angles by property starts nothing; the flow is checked when the lever's
        // click is handled, so this click is what starts the water animation.
        Click("p303_button");
        ASSERT_EQ(G()->m_iRotateCode, 2);
        EXPECT_EQ(G()->IsWaterConnected(), c.flows);
        EXPECT_EQ(Playing(kWater), c.flows);
    }
}

TEST_F(PipesTest, APipeClickTurnsItSixtyDegreesAndTheLastFittingOneStartsItsFlow)
{
    OpenPlant();
    SetPipes("l_", TScreen_3_3::kLavaPipes, 0);
    // Two lava pipes are left unfitting: l_16 is one turn short and l_4 two. A click takes 60 off
    // the angle, so l_4 goes 120, 60, 0 and l_16 goes 60, 0.
    SetIntProp("l_16", "Rotate", 60);
    SetIntProp("l_4", "Rotate", 120);
    MarkLooping(kTurnSound);
    Click("l_4");
    EXPECT_EQ(IntProp("l_4", "Rotate"), 60);
    EXPECT_TRUE(PlayedOnce(kTurnSound));
    EXPECT_FALSE(Playing(kLava));
    // This pipe now fits, yet l_4 at 60 still breaks the line. Only the third click, which brings
    // l_4 to 0, connects the lava and starts its animation.
    Click("l_16");
    EXPECT_EQ(IntProp("l_16", "Rotate"), 0);
    EXPECT_FALSE(G()->IsLavaConnected()) << "l_4 still at 60";
    Click("l_4");
    EXPECT_TRUE(G()->IsLavaConnected());
    EXPECT_TRUE(Playing(kLava));
    EXPECT_FALSE(Playing(kWater));

    // The same for the water: w_2 is one turn short and the lever is already at 2, so the pipe's
    // click, not the lever's, completes the line.
    SetPipes("w_", TScreen_3_3::kWaterPipes, 0);
    SetIntProp("w_2", "Rotate", 60);
    G()->m_iRotateCode = 2;
    Click("w_2");
    EXPECT_TRUE(Playing(kWater));
}

TEST_F(PipesTest, WithTheGeneratorOffTheLeverMovesAndPipesAndTilesRefuse)
{
    OpenPlant([](TScreen_3_3& g) { g.m_bGeneratorStarted = false; });
    SetIntProp("w_3", "Rotate", 60);
    SetIntProp("l_3", "Rotate", 60);
    int map[TScreen_3_3::kColumns][TScreen_3_3::kRows];
    std::memcpy(map, G()->m_BlockMap, sizeof(map));
    // One widget of each refusing kind: a water pipe, a lava pipe and a tile. The comment is
    // cleared before each click so that the text must come from that click.
    for (const char* widget : {"w_3", "l_3", "pipe_4"}) {
        ClearComment();
        MarkLooping(kTurnSound);
        Click(widget);
        EXPECT_EQ(Comment(), kOff) << widget;
        EXPECT_FALSE(PlayedOnce(kTurnSound)) << widget;
    }
    // Both pipes stood one turn from fitting, so a turn let through by mistake would show as 0
    // here.
    EXPECT_EQ(IntProp("w_3", "Rotate"), 60);
    EXPECT_EQ(IntProp("l_3", "Rotate"), 60);
    EXPECT_EQ(G()->m_iDragAndDropID, 0);
    ClearComment();
    // The lever is not tied to the generator: it moves from 0 to 1 and says nothing.
    Click("p303_button");
    EXPECT_EQ(G()->m_iRotateCode, 1);
    EXPECT_EQ(Comment(), "");
}

TEST_F(PipesTest, TilesWaitForBothFlows)
{
    struct Case {
        bool water;
        bool lava;
    };
    // The three combinations with at least one side missing; the fourth, with both flowing, is
    // checked after the loop.
    for (const Case c : {Case{false, false}, Case{true, false}, Case{false, true}}) {
        SCOPED_TRACE(testing::Message() << "water " << c.water << ", lava " << c.lava);
        OpenPlant();
        BothFlow();
        // One pipe at 60 is enough to break a side that BothFlow has just connected.
        if (!c.water)
            SetIntProp("w_5", "Rotate", 60);
        if (!c.lava)
            SetIntProp("l_5", "Rotate", 60);
        Click("pipe_4");
        EXPECT_EQ(Comment(), kNoSteam);
        EXPECT_EQ(G()->m_iDragAndDropID, 0);
    }
    // The last case left w_5 turned, so both sides are connected again before the tile is tried.
    // The id then holds the clicked tile's number, and 0 means that no tile is held.
    BothFlow();
    ClearComment();
    Click("pipe_10");
    EXPECT_EQ(G()->m_iDragAndDropID, 10);
    EXPECT_EQ(Comment(), "");
    Click("pipe_10");
    EXPECT_EQ(G()->m_iDragAndDropID, 0) << "a second click lets go";
}

TEST_F(PipesTest, AFlowingSideIgnoresItsClicksWithoutASound)
{
    OpenPlant();
    BothFlow();
    // The water flows while the lava is one turn short, which shows that each side is locked by
    // its own flow and not by the other's.
    SetIntProp("l_1", "Rotate", 60);
    const std::vector<std::string> mute = {"p303_button", "w_1", "w_19"};
    for (const std::string& widget : mute) {
        MarkLooping(kTurnSound);
        Click(widget);
        EXPECT_FALSE(PlayedOnce(kTurnSound)) << widget;
    }
    // A handled click would have moved the lever from 2 to 1 and turned w_1 away from 0.
    EXPECT_EQ(G()->m_iRotateCode, 2);
    EXPECT_EQ(IntProp("w_1", "Rotate"), 0);
    // The lava side still turns, until it flows too.
    Click("l_1");
    EXPECT_EQ(IntProp("l_1", "Rotate"), 0);
    // The click before took l_1 from 60 to 0 and so completed the lava. The same pipe must now
    // ignore a further click.
    MarkLooping(kTurnSound);
    Click("l_1");
    EXPECT_EQ(IntProp("l_1", "Rotate"), 0);
    EXPECT_FALSE(PlayedOnce(kTurnSound));
}

TEST_F(PipesTest, BoilingStartsWhenTheLaterFlowAnimationEnds)
{
    OpenPlant();
    BothFlow();
    // Both flow animations are started by hand and then stopped one at a time, with the end
    // handler called directly, so the order in which they end is under the test's control.
    PlaySceneAnimation(kWater, false);
    PlaySceneAnimation(kLava, false);
    CachedSceneAnimation(kWater)->Stop();
    G()->OnFlowAnimationEnd();
    EXPECT_FALSE(Playing(kBoiling)) << "the lava still runs";
    CachedSceneAnimation(kLava)->Stop();
    // With both animations stopped, the handler still checks the connection itself: l_2 at 60
    // holds the boiling back until it is set to 0 again.
    SetIntProp("l_2", "Rotate", 60);
    G()->OnFlowAnimationEnd();
    EXPECT_FALSE(Playing(kBoiling)) << "the lava no longer flows";
    SetIntProp("l_2", "Rotate", 0);
    G()->OnFlowAnimationEnd();
    EXPECT_TRUE(Playing(kBoiling));
    EXPECT_TRUE(Playing("Screen\\Puzzle_3_3A\\red_to_yell.xml"));
    // The first boiling animation runs once and hands over to a looping second one; the comment
    // about the turbine is present after that handover.
    ASSERT_TRUE(RunOut(kBoiling));
    EXPECT_TRUE(Playing("Screen\\Puzzle_3_3A\\boiling_2.xml"));
    EXPECT_TRUE(Anim("Screen\\Puzzle_3_3A\\boiling_2.xml")->m_bLoop);
    EXPECT_EQ(Comment(), "Now I can direct steam to turbine.");
}

TEST_F(PipesTest, TheLastFittingPipeRunsItsAnimationIntoTheBoiling)
{
    OpenPlant();
    BothFlow();
    // Only the water animation runs here, since the lava was connected by property. With no lava
    // animation to wait for, the end of the water's starts the boiling.
    SetIntProp("w_8", "Rotate", 60);
    Click("w_8");
    ASSERT_TRUE(Playing(kWater));
    ASSERT_TRUE(RunOut(kWater));
    EXPECT_TRUE(Playing(kBoiling) || Playing("Screen\\Puzzle_3_3A\\boiling_2.xml"));
}

TEST_F(PipesTest, ADraggedTileTakesTheEmptyDirectNeighbourUnderThePointer)
{
    using Puzzle_3_3a::CellLeft;
    using Puzzle_3_3a::CellTop;
    // The start: row 0 is  . . 2 3 . 4 10 ; walls left of tile 1 and under columns 0 to 3.
    struct Case {
        const char* what;
        int tile;
        int x;
        int y;
        int column;
        int row;
    };
    // An offset of 20 puts the pointer inside a cell. Tile 2 starts in column 2: the pointer over
    // column 1 moves it there, but over column 0 it stays, although both cells are empty. A
    // diagonal cell, an occupied cell and places outside the frame are refused as well.
    const Case cases[] = {
        {"tile 4 left into the hole", 4, CellLeft(4) + 20, CellTop(0) + 20, 4, 0},
        {"tile 5 up into the hole", 5, CellLeft(4) + 20, CellTop(0) + 20, 4, 0},
        {"tile 2 left, the pointer beside it", 2, CellLeft(1) + 1, CellTop(0) + 20, 1, 0},
        {"tile 2 with the pointer at x 290: column 0, two cells away", 2, 290, CellTop(0) + 20, 2, 0},
        {"tile 2 two cells left: column 0", 2, CellLeft(0) + 20, CellTop(0) + 20, 2, 0},
        {"tile 1 diagonal to column 1", 1, CellLeft(1) + 20, CellTop(0) + 20, 2, 1},
        {"tile 4 onto tile 10", 4, CellLeft(6) + 20, CellTop(0) + 20, 5, 0},
        {"tile 6 below the third row", 6, CellLeft(4) + 20, CellTop(3) + 20, 4, 2},
        {"tile 10 beside the frame", 10, CellLeft(7) + 20, CellTop(0) + 20, 6, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OpenPlant();
        BothFlow();
        // The pointer is parked at the same place before any tile is held, so the place left by
        // the previous case cannot move the tile. The first update after the click is the one with
        // the case's own point.
        PointAt(CellLeft(3) + 20, CellTop(1) + 20);
        Click("pipe_" + std::to_string(c.tile));
        ASSERT_EQ(G()->m_iDragAndDropID, c.tile);
        PointAt(c.x, c.y);
        int column = 0;
        int row = 0;
        // The tile's cell in the map and its widget's position are checked separately, since a
        // move has to change both together.
        G()->FindTile(c.tile, column, row);
        EXPECT_EQ(column, c.column);
        EXPECT_EQ(row, c.row);
        EXPECT_EQ(IntProp("pipe_" + std::to_string(c.tile), "Left"), CellLeft(c.column));
        EXPECT_EQ(IntProp("pipe_" + std::to_string(c.tile), "Top"), CellTop(c.row));
        EXPECT_TRUE(TScreen_3_3::IsValidBlockMap(G()->m_BlockMap));
    }
}

TEST_F(PipesTest, ThePointerIsFollowedOneCellPerUpdateAndTheMouseUpLetsGo)
{
    using Puzzle_3_3a::CellLeft;
    using Puzzle_3_3a::CellTop;
    OpenPlant();
    BothFlow();
    // Tile 2 starts in column 2. The updates below take it to column 1, then 0, then back to 1,
    // one neighbouring cell each time.
    Click("pipe_2");
    PointAt(CellLeft(1) + 20, CellTop(0) + 20);
    // x 290 lies left of the frame and still counts as column 0.
    PointAt(290, CellTop(0) + 20);
    EXPECT_EQ(G()->m_BlockMap[0][0], 2);
    // Back right: one cell, then the second (the pointer over the tile's old cell).
    PointAt(CellLeft(1) + 20, CellTop(0) + 20);
    EXPECT_EQ(G()->m_BlockMap[1][0], 2);
    G()->HandlePuzzleMouseUp(gLayoutManager->FindWidget("pipe_2"));
    EXPECT_EQ(G()->m_iDragAndDropID, 0);
    // Column 0 is empty and next to the tile, so a tile still held would move there.
    PointAt(CellLeft(0) + 20, CellTop(0) + 20);
    EXPECT_EQ(G()->m_BlockMap[1][0], 2) << "no tile selected";
}

TEST_F(PipesTest, ScrewsNeedTheScrewdriverWhichComesBackUntilThePanelFalls)
{
    OpenPlant([](TScreen_3_3& g) {
        g.m_bPuzzlePanelRemoved = false;
        g.m_bScrewRemoved1 = g.m_bScrewRemoved2 = g.m_bScrewRemoved3 = g.m_bScrewRemoved4 = false;
    });
    EXPECT_FALSE(Skipping()) << "the panel is on";
    for (int screw = 1; screw <= 4; ++screw)
        EXPECT_EQ(TargetCursor("p303_TargetScrew" + std::to_string(screw)), 2) << screw;
    EXPECT_TRUE(Visible("panel_hole"));

    // Three taps are compared: with an empty cursor the scene hints at the screwdriver, with a
    // wrong item it says nothing, and with the screwdriver the screw comes out.
    Tap("p303_TargetScrew1");
    EXPECT_EQ(Comment(), "It seems I should use screw-driver here...");
    EXPECT_FALSE(G()->m_bScrewRemoved1);

    HoldItem("inventory_wheel");
    ClearComment();
    Tap("p303_TargetScrew1");
    EXPECT_FALSE(G()->m_bScrewRemoved1);
    EXPECT_EQ(Comment(), "");
    // The wrong item stays out of the way of the next step: it is taken off the cursor before the
    // screwdriver is held.
    app->m_Cursor.DetachWidget();
    Run(30);

    HoldItem(kScrewdriver);
    // Listed in screw order, so screw n is at index n - 1. The pointers lead into the current
    // scene object and hold only while that scene lives.
    const bool* removed[4] = {&G()->m_bScrewRemoved1, &G()->m_bScrewRemoved2, &G()->m_bScrewRemoved3,
                              &G()->m_bScrewRemoved4};
    // A mixed order, because the panel must fall after the fourth screw whichever one that is.
    for (int screw : {3, 1, 4, 2}) {
        SCOPED_TRACE(screw);
        const std::string target = "p303_TargetScrew" + std::to_string(screw);
        const std::string animation = "screen\\Puzzle_3_3A\\screw_" + std::to_string(screw) + ".xml";
        // HoldItem is called only once, so from the second screw on this shows that the end of the
        // previous animation put the screwdriver back on the cursor.
        ASSERT_EQ(app->m_Cursor.GetAttachedWidget(), gLayoutManager->FindWidget(kScrewdriver));
        MarkLooping(83);
        Tap(target);
        EXPECT_TRUE(*removed[screw - 1]);
        EXPECT_TRUE(PlayedOnce(83));
        EXPECT_TRUE(Playing(animation));
        EXPECT_EQ(TargetCursor(target), -1);
        // While the screw turns, the screwdriver is off the cursor and its name is flagged in the
        // inventory; the flag is gone once the animation has run out.
        EXPECT_EQ(app->m_Cursor.GetAttachedWidget(), nullptr);
        EXPECT_TRUE(app->m_Inventory.HasFlaggedName(kScrewdriver));
        EXPECT_TRUE(app->m_Inventory.GetNameFlag(kScrewdriver));
        ASSERT_TRUE(RunOut(animation));
        EXPECT_FALSE(app->m_Inventory.HasFlaggedName(kScrewdriver));
    }
    // After the last screw the screwdriver is not handed back: it leaves both the cursor and the
    // inventory.
    EXPECT_EQ(app->m_Cursor.GetAttachedWidget(), nullptr);
    EXPECT_FALSE(app->m_Inventory.HasItem(kScrewdriver));
    EXPECT_TRUE(G()->m_bPuzzlePanelRemoved);
    EXPECT_TRUE(Playing("screen\\Puzzle_3_3A\\panel_fall.xml") || Anim("screen\\Puzzle_3_3A\\panel_fall.xml"));
    EXPECT_FALSE(Visible("panel_hole"));
    EXPECT_FALSE(Visible("puzzle_a_screwdriver"));
    EXPECT_TRUE(Skipping()) << "the generator runs";
    EXPECT_EQ(app->m_HintManager->m_CallBackName, "on_3_3_puzzle_skip");
}

TEST_F(PipesTest, AfterThreeScrewsTheScrewdriverIsBackOnTheCursor)
{
    // Two screws are already out, so the third must return the screwdriver and the fourth must use
    // it up. The generator is off, so the fallen panel alone does not bring the skip.
    OpenPlant([](TScreen_3_3& g) {
        g.m_bPuzzlePanelRemoved = false;
        g.m_bGeneratorStarted = false;
        g.m_bScrewRemoved1 = g.m_bScrewRemoved2 = true;
        g.m_bScrewRemoved3 = g.m_bScrewRemoved4 = false;
    });
    HoldItem(kScrewdriver);
    Tap("p303_TargetScrew3");
    ASSERT_TRUE(RunOut("screen\\Puzzle_3_3A\\screw_3.xml"));
    EXPECT_EQ(app->m_Cursor.GetAttachedWidget(), gLayoutManager->FindWidget(kScrewdriver));
    EXPECT_TRUE(app->m_Inventory.HasItem(kScrewdriver));
    EXPECT_FALSE(G()->m_bPuzzlePanelRemoved);
    // No HoldItem here: the tap relies on the screwdriver that came back to the cursor.
    Tap("p303_TargetScrew4");
    ASSERT_TRUE(RunOut("screen\\Puzzle_3_3A\\screw_4.xml"));
    EXPECT_TRUE(G()->m_bPuzzlePanelRemoved);
    EXPECT_FALSE(app->m_Inventory.HasItem(kScrewdriver));
    EXPECT_FALSE(Skipping()) << "the generator is off";
}

TEST_F(PipesTest, TheSkipIsOfferedOnOpeningWithThePanelOffAndTheGeneratorOn)
{
    struct Case {
        bool panelOff;
        bool running;
    };
    for (const Case c : {Case{true, true}, Case{false, true}, Case{true, false}, Case{false, false}}) {
        SCOPED_TRACE(testing::Message() << "panel off " << c.panelOff << ", running " << c.running);
        if (!app)
            StartSilent();
        EnterStarted([&](TScreen_3_3& g) {
            g.m_bPuzzlePanelRemoved = c.panelOff;
            g.m_bGeneratorStarted = c.running;
        });
        // Skip mode left over from entering the scene or from the case before is ended first, so
        // that the check below depends on ShowPuzzle alone.
        app->m_HintManager->EndSkipMode();
        G()->ShowPuzzle(kOpen, kAtOnce);
        EXPECT_EQ(Skipping(), c.panelOff && c.running);
        G()->ShowPuzzle(kClose, kAtOnce);
        EXPECT_FALSE(Skipping());
        EXPECT_EQ(TargetCursor("p303_TargetScrew1"), -1);
    }
}

TEST_F(PipesTest, SolvedOnceTheTurbineTurnsAndTheViewClosesAsSolved)
{
    OpenPlant();
    BothFlow();
    // The solved layout is written straight into the map, which triggers nothing; the mouse-up
    // that follows is where the solution is noticed, even with no widget under it.
    Puzzle_3_3a::SolutionLayout(G()->m_BlockMap);
    MarkLooping(89);
    G()->HandlePuzzleMouseUp(nullptr);
    EXPECT_TRUE(G()->m_bGeneratorFixed);
    EXPECT_TRUE(Playing(kYellowToGreen));
    EXPECT_TRUE(Playing(kTurbine));
    EXPECT_TRUE(Anim(kTurbine)->m_bLoop);
    EXPECT_EQ(TargetCursor("Target_Generator"), -1);
    // Closing the view and starting the completion animation take time, so the test waits for both
    // to hold at once, for at most 8000 ms.
    ASSERT_TRUE(RunUntil([&] { return !G()->m_bPuzzle && Playing(kComplete); }, 8000));
    EXPECT_TRUE(PlayedOnce(89));
    EXPECT_FALSE(app->m_zoomFrame.ClosedEndPending());

    // Once: a late mouse-up or click changes nothing.
    StopAnimations();
    // The map is still solved, so without the once-only rule both calls would start the animations
    // again.
    G()->HandlePuzzleMouseUp(nullptr);
    G()->OnPipePuzzleSolved();
    EXPECT_FALSE(Playing(kYellowToGreen));
    EXPECT_FALSE(Playing(kTurbine));
    EXPECT_FALSE(Visible("Target_Generator"));
}

TEST_F(PipesTest, TheSkipSolvesEverythingOnceAndTheSecondDoesNothing)
{
    // The lever is as far from 2 as it can be and its direction is -1. The skip sets the position
    // but leaves the direction alone, as checked below.
    OpenPlant([](TScreen_3_3& g) {
        g.m_iRotateCode = 0;
        g.m_iRotateDir = -1;
    });
    SetPipes("w_", TScreen_3_3::kWaterPipes, 120);
    SetPipes("l_", TScreen_3_3::kLavaPipes, 240);
    ASSERT_TRUE(Skipping());
    // Run by the name the hint manager holds while the skip is offered, so the test takes the same
    // callback as the player's skip.
    hxRegisterCallback::Run("on_3_3_puzzle_skip", nullptr);
    for (int n = 1; n <= TScreen_3_3::kWaterPipes; ++n)
        EXPECT_EQ(IntProp("w_" + std::to_string(n), "Rotate"), 0) << n;
    for (int n = 1; n <= TScreen_3_3::kLavaPipes; ++n)
        EXPECT_EQ(IntProp("l_" + std::to_string(n), "Rotate"), 0) << n;
    EXPECT_EQ(G()->m_iRotateCode, 2);
    EXPECT_EQ(G()->m_iRotateDir, -1);
    int solution[TScreen_3_3::kColumns][TScreen_3_3::kRows];
    Puzzle_3_3a::SolutionLayout(solution);
    EXPECT_EQ(std::memcmp(solution, G()->m_BlockMap, sizeof(solution)), 0);
    // The lever stood at 0, yet the animation played is the one that ends at 2, matching the
    // position the skip sets.
    EXPECT_TRUE(Playing(Lever(2, 3)));
    EXPECT_TRUE(Playing(kWater));
    EXPECT_TRUE(Playing(kLava));
    EXPECT_TRUE(Playing(kTurbine));
    EXPECT_TRUE(G()->m_bGeneratorFixed);
    EXPECT_FALSE(Skipping());
    ASSERT_TRUE(RunUntil([&] { return !G()->m_bPuzzle && Playing(kComplete); }, 8000));

    StopAnimations();
    // One pipe and the lever are put out of place: a second skip that did any work would bring
    // them back to 0 and 2.
    SetIntProp("w_1", "Rotate", 60);
    G()->m_iRotateCode = 1;
    hxRegisterCallback::Run("on_3_3_puzzle_skip", nullptr);
    EXPECT_EQ(IntProp("w_1", "Rotate"), 60);
    EXPECT_EQ(G()->m_iRotateCode, 1);
    EXPECT_FALSE(Playing(kTurbine));
}

} // namespace
