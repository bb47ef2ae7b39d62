// The mouse maze of the gong room: cell names read into rows and columns, the moves it refuses, a move
// keyed and recorded cell by cell, a move cut short by a click, the exit with and without all chalks,
// the dead end, the skip, the solved flag that stays set, and the board drawn from the path.
#include "scenes/GameHarness.h"

#include <cmath>

#include "layout/AnimationContainer.h"
#include "layout/hxAnimationManager.h"
#include "layout/hxLayoutManager.h"
#include "layout/hxRegisterCallback.h"
#include "scenes/common/SceneHelpers.h"
#include "scenes/location2/TScreen_2_6.h"
#include "tools/Location2Reader.h"
#include "tools/SamplePicturesReader.h"

using namespace gametest;

namespace {

using Step = TScreen_2_6::MazeStep;

// Drops the move kinds, so that a path can be compared as a plain list of cell names.
std::vector<std::string> Cells(const std::vector<Step>& path)
{
    std::vector<std::string> cells;
    for (const Step& step : path)
        cells.push_back(step.cell);
    return cells;
}

// Opens the maze at once instead of playing the zoom. Tests then either play real clicks with Go
// or place the mouse with StandOn and look at a single rule.
class MazeTest : public GameHarness {
protected:
    void SetUp() override
    {
        GameHarness::SetUp();
        EnterScreen(STATE_SCREEN_2_6);
        room = ScreenOf<TScreen_2_6>(STATE_SCREEN_2_6);
        ASSERT_NE(room, nullptr);
        room->SetPuzzleZoom(kOpen, kAtOnce);
        ASSERT_TRUE(room->m_bZoomPuzzle);
    }
    void TearDown() override
    {
        // The pointer is dropped before the base class takes the game down, so nothing here can
        // reach the screen afterwards.
        room = nullptr;
        GameHarness::TearDown();
    }
    // A click on the cell as the layout's callback passes it.
    void Click(const std::string& cell)
    {
        hxWidget* widget = gLayoutManager->FindWidget(cell);
        ASSERT_NE(widget, nullptr) << cell;
        hxCallbackInfo info;
        info.sender = widget;
        room->OnLabirintClick(&info);
    }
    // Null as long as no move animation is cached, which is why Moving tests the pointer before
    // the pause flag.
    AnimationContainer* Move() { return CachedSceneAnimation(TScreen_2_6::kMoveAnimation); }
    bool Moving() { return Move() && !Move()->m_bPaused; }
    // The move run to its end.
    void Finish()
    {
        ASSERT_TRUE(RunUntil([&] { return !Moving(); }, 5000));
        // Runs a little past the pause, so that the checks see the state after the arrival.
        Run(30);
    }
    // For moves that must be accepted: a refused click starts no animation and fails at the second
    // assert. Refusals are tested with Click or CanMoveTo instead.
    void Go(const std::string& cell)
    {
        ASSERT_NO_FATAL_FAILURE(Click(cell));
        ASSERT_TRUE(Moving()) << cell;
        ASSERT_NO_FATAL_FAILURE(Finish());
    }
    // The mouse set standing on a cell with the given path.
    void StandOn(int row, int column, std::vector<Step> path)
    {
        // m_iCurX holds the row and m_iCurY the column, so swapping them by their names would turn
        // the board over. The board is not redrawn here; a test that looks at widgets needs a move
        // or RefreshVisuals first.
        room->m_iCurX = row;
        room->m_iCurY = column;
        room->m_Path = std::move(path);
        room->m_bCanMove = true;
    }
    // A numeric property as a whole number (the widgets keep them as floats).
    static int Int(const std::string& widget, const char* property)
    {
        // Rounds instead of cutting off, so a stored 69.9999 reads as 70 and not as 69.
        return static_cast<int>(std::lround(std::stod(Prop(widget, property))));
    }
    TScreen_2_6* room = nullptr;
};

// Every corner of a way over the chalks to the exit, in order, as the maze's back in the data folder
// shows it.
std::vector<std::string> WinningClicks()
{
    auto number = [](const std::string& widget, const char* property) { return std::stoi(hotest::Prop(widget, property)); };
    const int left = number("cell0_0", "Left"), top = number("cell0_0", "Top");
    const Vyrn::Rgba back = cluereader::LoadPicture(Vyrn::ImageFileName(hotest::Prop("puzzle_2_6a_back", "Image")));
    // The maze's back is copied onto a black picture of the screen's size, so that the cell
    // positions taken from the layout can be used as pixel positions without conversion.
    Vyrn::Rgba screen(1024, 768, 0xFF000000);
    const int backLeft = number("puzzle_2_6a_back", "Left"), backTop = number("puzzle_2_6a_back", "Top");
    // Pixels that would fall beyond the right or bottom edge are left out, and alpha is forced to
    // opaque, so transparency in the back cannot affect the reading.
    for (int y = 0; y < back.height; ++y)
        for (int x = 0; x < back.width; ++x)
            if (backLeft + x < screen.width && backTop + y < screen.height)
                screen.At(backLeft + x, backTop + y) = back.Get(x, y) | 0xFF000000u;
    // One column more than the grid has is read, because the start lies in column 15, just right
    // of columns 0 to 14.
    location2reader::Maze maze = location2reader::ReadMaze(screen, left, top, TScreen_2_6::kGridSize,
                                                           TScreen_2_6::kGridSize + 1, TScreen_2_6::kCellPitch);
    const std::pair<int, int> start{TScreen_2_6::kStartRow, TScreen_2_6::kStartColumn};
    const std::pair<int, int> exit{TScreen_2_6::kExitRow, TScreen_2_6::kExitColumn};
    // Start and exit are added to the floor by hand, so the search can use them whatever the
    // picture shows there.
    maze.floor.insert(start);
    maze.floor.insert(exit);
    std::vector<std::string> clicks;
    // A straight run takes one click on its last cell, so the corners of the way are enough and
    // the cells between them are left out.
    for (const auto& [row, column] : location2reader::Corners(start, location2reader::WayThrough(maze, start, exit)))
        clicks.push_back(TScreen_2_6::CellName(row, column));
    return clicks;
}

TEST(MazeCellNames, RowsAndColumnsOfOneOrTwoDigitsAreReadAndOtherNamesRefused)
{
    struct Case {
        const char* name;
        bool read;
        int row, column;
    };
    // One or two digits are taken on each side of the underscore, and nothing may stand before or
    // after the pattern. The parser checks the form and not the grid: cell5_15 is read although
    // its column lies outside 0 to 14.
    const Case cases[] = {
        {"cell5_7", true, 5, 7},     {"cell0_13", true, 0, 13},  {"cell12_11", true, 12, 11},
        {"cell5_15", true, 5, 15},   {"cell14_3", true, 14, 3},  {"cell123_1", false, 0, 0},
        {"cell1_234", false, 0, 0},  {"cell_1", false, 0, 0},    {"cell1_", false, 0, 0},
        {"cell1", false, 0, 0},      {"cellA_1", false, 0, 0},   {"xcell1_1", false, 0, 0},
        {"cell1_1x", false, 0, 0},   {"cell1-1", false, 0, 0},   {"", false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts from -1, a value no accepted name can give, so a refused name can be seen to
        // leave the row untouched.
        int row = -1;
        int column = -1;
        EXPECT_EQ(TScreen_2_6::ParseCellName(c.name, row, column), c.read);
        if (c.read) {
            EXPECT_EQ(row, c.row);
            EXPECT_EQ(column, c.column);
        } else {
            EXPECT_EQ(row, -1);
        }
    }
}

TEST(MazeDrawingTables, CornersAndMouseTurnsFollowTheWayInAndOut)
{
    struct Corner {
        int in, out, rotate;
    };
    // The kinds are 1 down, -1 up, 2 right and -2 left. Two entries share a rotation when they
    // join the same sides: down then right (1, 2) and left then up (-2, -1) both link the top with
    // the right, giving 0. Pairs that are no corner, such as (1, 1), give 0 as well.
    const Corner corners[] = {{1, 2, 0},    {-2, -1, 0},  {1, -2, 90}, {2, -1, 90}, {-1, -2, 180},
                              {2, 1, 180},  {-1, 2, 270}, {-2, 1, 270}, {1, 1, 0},   {2, -2, 0}};
    for (const Corner& c : corners)
        EXPECT_EQ(TScreen_2_6::RopeCornerRotation(c.in, c.out), c.rotate) << c.in << " " << c.out;
    // The mouse's picture faces left at 0, and the other directions turn from there. Kinds outside
    // the four, here 0 and 3, fall back to 0.
    const std::pair<int, int> turns[] = {{-2, 0}, {-1, -90}, {1, 90}, {2, 180}, {0, 0}, {3, 0}};
    for (const auto& [kind, rotate] : turns)
        EXPECT_EQ(TScreen_2_6::MouseRotation(kind), rotate) << kind;
}

TEST_F(MazeTest, TheResetPutsTheMouseOnTheStartWithNoRopeAndNoChalks)
{
    // Chalk, position and path are all set to something else first, so the reset has to change
    // each of them.
    room->m_ChalkVisited["puzzle_2_6a_c3l"] = true;
    StandOn(3, 13, {{"cell2_13", 1}, {"cell3_13", 1}});
    room->ResetMaze();
    EXPECT_EQ(room->m_iCurX, 5);
    EXPECT_EQ(room->m_iCurY, 15);
    EXPECT_TRUE(room->m_Path.empty());
    // The reset has to leave an entry for all nine chalks, set to false, and not just an empty
    // map.
    ASSERT_EQ(room->m_ChalkVisited.size(), 9u);
    for (const auto& [key, visited] : room->m_ChalkVisited)
        EXPECT_FALSE(visited) << key;
}

TEST_F(MazeTest, MovesOffTheLineOverAGapOrOverTheRopeAreRefused)
{
    struct Case {
        const char* what;
        int row, column;
        std::vector<Step> path;
        int toRow, toColumn;
        bool allowed;
    };
    // Each row gives the mouse's cell, the rope already laid and the target. The cells after the
    // mouse's own up to and including the target must exist and be free of rope: from row 4 to row
    // 1 the mouse would cross cell3_13 and is refused, while from row 3 to row 2 it stops short of
    // cell1_13 and may go.
    const Case cases[] = {
        {"own cell", 0, 13, {}, 0, 13, false},
        {"off the line", 0, 13, {}, 1, 14, false},
        {"a missing cell between, leftwards", 0, 13, {}, 0, 5, false},
        {"a missing cell between, rightwards", 0, 5, {}, 0, 13, false},
        {"a missing cell as target", 0, 13, {}, 0, 12, false},
        {"onto the rope", 3, 13, {{"cell1_13", 1}}, 1, 13, false},
        {"over the rope", 4, 13, {{"cell3_13", 1}}, 1, 13, false},
        {"over the rope, downwards", 1, 13, {{"cell3_13", 1}}, 4, 13, false},
        {"the cell next to the rope", 3, 13, {{"cell1_13", 1}}, 2, 13, true},
        {"the own cell may be on the rope", 3, 13, {{"cell3_13", 1}}, 8, 13, true},
        {"a whole open row", 1, 7, {}, 1, 14, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StandOn(c.row, c.column, c.path);
        EXPECT_EQ(room->CanMoveTo(c.toRow, c.toColumn), c.allowed);
    }
    // A refused click changes nothing.
    StandOn(0, 13, {{"cell0_13", -2}});
    // Goes through the click handler this time, to show that a refusal leaves position, path and
    // m_bCanMove as they were and starts no animation.
    Click("cell0_5");
    EXPECT_FALSE(Moving());
    EXPECT_EQ(room->m_iCurY, 13);
    EXPECT_EQ(room->m_Path.size(), 1u);
    EXPECT_TRUE(room->m_bCanMove);
}

TEST_F(MazeTest, AMoveRecordsItsCellsOneByOneAndKeysTheRopeAndTheMouse)
{
    StandOn(1, 10, {});
    ASSERT_NO_FATAL_FAILURE(Click("cell1_13"));
    // At once: the first cell only, no arrows, the keys of three cells.
    EXPECT_FALSE(room->m_bCanMove);
    // The position and the first record are taken when the click is accepted; the other two cells
    // join the path while the move plays.
    ASSERT_EQ(room->m_Path.size(), 1u);
    EXPECT_EQ(room->m_Path[0].cell, "cell1_11");
    EXPECT_EQ(room->m_Path[0].moveKind, 2);
    AnimationContainer* move = Move();
    ASSERT_NE(move, nullptr);
    // The mouse takes five frames for a cell, with its first cell at frame 0, so the third is
    // reached at 5 * 2 = 10.
    EXPECT_EQ(move->m_mapTracks.at("puzzle_2_6a_mouse|OffsetLeft").m_mapKeys.rbegin()->first, 10);
    // Each cell's rope fades in during the five frames after the mouse gets there. For the third
    // cell k is 2, so it is transparent at frame 10 and opaque at 15, later than the last key of
    // the mouse.
    for (int k = 0; k < 3; ++k) {
        const std::string cell = "cell1_" + std::to_string(11 + k);
        SCOPED_TRACE(cell);
        const auto& color = move->m_mapTracks.at(cell + "|Color").m_mapKeys;
        EXPECT_EQ(color.at(5 * k).m_strValue, "0x00000000");
        EXPECT_EQ(color.at(5 * k + 5).m_strValue, "0xffffffff");
        EXPECT_EQ(move->m_mapTracks.at(cell + "|Rotate").m_mapKeys.at(5 * k).m_strValue, "0");
    }
    ASSERT_NO_FATAL_FAILURE(Finish());
    EXPECT_EQ(Cells(room->m_Path), (std::vector<std::string>{"cell1_11", "cell1_12", "cell1_13"}));
    for (const Step& step : room->m_Path)
        EXPECT_EQ(step.moveKind, 2);
    EXPECT_EQ(room->m_iCurY, 13);
    EXPECT_TRUE(room->m_bCanMove);
    // The mouse's centre on the cell's.
    EXPECT_EQ(Int("puzzle_2_6a_mouse", "OffsetLeft"), 35 * (13 - 15));
    EXPECT_EQ(Int("puzzle_2_6a_mouse", "Rotate"), 180);
}

// The shortest move still needs two colour keys, 0 and 5, or the rope would have nothing to fade
// between. The rope picture lies flat at 0, so a move down the rows turns it by 90.
TEST_F(MazeTest, AOneCellMoveKeysFramesZeroAndFiveAndAVerticalOneTurnsTheRope)
{
    StandOn(0, 14, {});
    ASSERT_NO_FATAL_FAILURE(Click("cell1_14"));
    AnimationContainer* move = Move();
    ASSERT_NE(move, nullptr);
    const auto& color = move->m_mapTracks.at("cell1_14|Color").m_mapKeys;
    ASSERT_EQ(color.size(), 2u);
    EXPECT_EQ(color.begin()->first, 0);
    EXPECT_EQ(color.rbegin()->first, 5);
    EXPECT_EQ(move->m_mapTracks.at("cell1_14|Rotate").m_mapKeys.at(0).m_strValue, "90");
    ASSERT_NO_FATAL_FAILURE(Finish());
    ASSERT_EQ(room->m_Path.size(), 1u);
    EXPECT_EQ(room->m_Path[0].moveKind, 1);
}

TEST_F(MazeTest, AClickDuringAMoveCutsItShortAfterItsFirstCell)
{
    ASSERT_NO_FATAL_FAILURE(Go("cell5_14"));
    // Aims five cells up, from row 5 to row 0, but the mouse already counts as standing on row 4
    // as soon as the move starts.
    ASSERT_NO_FATAL_FAILURE(Click("cell0_14"));
    ASSERT_TRUE(Moving());
    EXPECT_EQ(room->m_iCurX, 4);
    // Taken from the first cell of the running move.
    ASSERT_NO_FATAL_FAILURE(Click("cell4_13"));
    ASSERT_NO_FATAL_FAILURE(Finish());
    // Rows 3 to 0 of the cut move must not appear in the path. The second click is judged from
    // cell4_14, so going to cell4_13 is one step left, kind -2.
    EXPECT_EQ(Cells(room->m_Path), (std::vector<std::string>{"cell5_14", "cell4_14", "cell4_13"}));
    EXPECT_EQ(room->m_Path.back().moveKind, -2);
}

TEST_F(MazeTest, TheStartCellIsNeverTheFirstRecord)
{
    // The path records the cells that are entered and not the one that is left, so a move from
    // column 15 to column 12 gives 14, 13 and 12.
    ASSERT_NO_FATAL_FAILURE(Go("cell5_12"));
    EXPECT_EQ(Cells(room->m_Path), (std::vector<std::string>{"cell5_14", "cell5_13", "cell5_12"}));
    // Three cells left: straight pieces at 0 behind the mouse, its own cell empty.
    for (const char* cell : {"cell5_14", "cell5_13"}) {
        EXPECT_EQ(Prop(cell, "Image"), "screen\\Puzzle_2_6a\\rope1") << cell;
        EXPECT_EQ(Int(cell, "Rotate"), 0) << cell;
    }
    EXPECT_EQ(Prop("cell5_12", "Image"), "");
    EXPECT_EQ(Int("puzzle_2_6a_mouse", "Rotate"), 0);
}

TEST_F(MazeTest, TheStartShowsOneArrowAndAMoveShowsOnlyTheChalks)
{
    room->ResetMaze();
    EXPECT_EQ(Prop("cell5_14", "Image"), "screen\\Puzzle_2_6a\\arrow");
    EXPECT_EQ(Int("cell5_14", "Rotate"), 180);
    int arrows = 0;
    // Some cells of the grid have no widget, so each name is looked up before its image is read.
    for (int r = 0; r < 15; ++r)
        for (int c = 0; c < 15; ++c)
            if (gLayoutManager->FindWidget(TScreen_2_6::CellName(r, c)))
                arrows += Prop(TScreen_2_6::CellName(r, c), "Image") == "screen\\Puzzle_2_6a\\arrow";
    EXPECT_EQ(arrows, 1);
    // While the move plays only the chalks follow their flags.
    StandOn(4, 13, {});
    ASSERT_NO_FATAL_FAILURE(Click("cell12_13"));
    ASSERT_TRUE(Moving());
    // Puts a marker value into a cell on the mouse's way. If RefreshVisuals laid out the cells
    // again during a move, it would overwrite the 1 and disturb the running animation.
    SetSceneProperty("cell9_13", "Left", "1");
    room->m_ChalkVisited["puzzle_2_6a_c9l"] = true;
    room->RefreshVisuals();
    EXPECT_EQ(Int("cell9_13", "Left"), 1);
    EXPECT_EQ(Prop("puzzle_2_6a_c9l", "Color"), "0xffffffff");
}

TEST_F(MazeTest, ACornerIsDrawnFromTheWaysInAndOut)
{
    room->m_bCanMove = false;
    // A record holds the way into its cell; the way out is the kind of the next record. cell1_7 is
    // entered downwards and left to the right (1, then 2), so it gets the corner piece at 0;
    // cell1_8 has 2 and 2 and is straight; the last cell has no way out and stays empty.
    room->m_Path = {{"cell1_7", 1}, {"cell1_8", 2}, {"cell1_9", 2}};
    room->RefreshVisuals();
    EXPECT_EQ(Prop("cell1_7", "Image"), "screen\\Puzzle_2_6a\\rope2");
    EXPECT_EQ(Int("cell1_7", "Rotate"), 0);
    EXPECT_EQ(Prop("cell1_8", "Image"), "screen\\Puzzle_2_6a\\rope1");
    EXPECT_EQ(Prop("cell1_9", "Image"), "");
}

TEST_F(MazeTest, TheExitSolvesOnlyWithAllNineChalks)
{
    for (const int chalks : {8, 9}) {
        SCOPED_TRACE(chalks);
        // The solved flag is not cleared by a later failed attempt, so it is reset by hand for
        // each pass.
        room->m_bMouseSolved = false;
        room->AddTargetObject("Target_Puzzle", 13);
        room->ResetMaze();
        // The ninth chalk lies on the cell the mouse stands on: only the path counts it.
        for (int i = 1; i <= 8; ++i)
            room->m_ChalkVisited["puzzle_2_6a_c" + std::to_string(i) + "l"] = true;
        StandOn(7, 3, {{"cell7_2", 2}});
        // Both passes set the same eight flags and make the same move to the exit. They differ in
        // this one record, which puts cell7_3 on the path and brings the count to nine.
        if (chalks == 9)
            room->m_Path.push_back({"cell7_3", 2});
        ASSERT_NO_FATAL_FAILURE(Go("cell14_3"));
        EXPECT_EQ(room->m_bMouseSolved, chalks == 9);
        // Looks through the whole target list: the puzzle's target must go when the maze is solved
        // and stay when one chalk is missing.
        bool target = false;
        for (const TargetObject& t : room->m_TargetObjects)
            target |= t.Widget == "Target_Puzzle";
        EXPECT_EQ(target, chalks != 9);
    }
}

TEST_F(MazeTest, ADeadEndStartsTheMazeAgain)
{
    // Real moves are used to get here, so that path and chalk flags are filled by the game and the
    // reset has something to clear.
    for (const char* cell : {"cell5_14", "cell0_14", "cell0_13", "cell12_13"})
        ASSERT_NO_FATAL_FAILURE(Go(cell));
    ASSERT_FALSE(room->m_Path.empty());
    EXPECT_TRUE(room->m_ChalkVisited["puzzle_2_6a_c1l"]);
    // The spur to the right leads nowhere.
    ASSERT_NO_FATAL_FAILURE(Go("cell12_14"));
    EXPECT_TRUE(room->m_Path.empty());
    EXPECT_EQ(room->m_iCurX, 5);
    EXPECT_EQ(room->m_iCurY, 15);
    EXPECT_FALSE(room->m_ChalkVisited["puzzle_2_6a_c1l"]);
    EXPECT_TRUE(room->m_bCanMove);
}

TEST_F(MazeTest, TheWholeWayOverTheChalksSolvesTheMaze)
{
    room->AddTargetObject("Target_Puzzle", 13);
    const std::vector<std::string> clicks = WinningClicks();
    ASSERT_FALSE(clicks.empty()) << "no way over every chalk on the maze's back";
    // The clicks must be played in order, since each one is judged from the cell where the move
    // before it ended.
    for (const std::string& cell : clicks)
        ASSERT_NO_FATAL_FAILURE(Go(cell));
    EXPECT_TRUE(room->m_bMouseSolved);
    EXPECT_FALSE(room->m_bCanMove);
    // The exit is a dead end too: the board starts again behind the solved maze.
    EXPECT_TRUE(room->m_Path.empty());
}

TEST_F(MazeTest, TheSkipKeepsPathAndChalksAndTheSolvedFlagStaysSet)
{
    ASSERT_NO_FATAL_FAILURE(Go("cell5_14"));
    ASSERT_NO_FATAL_FAILURE(Go("cell0_14"));
    ASSERT_NO_FATAL_FAILURE(Go("cell0_13"));
    // The path is copied before the skip, because the check afterwards compares against this
    // state.
    const auto path = Cells(room->m_Path);
    room->OnPuzzleSkip();
    EXPECT_TRUE(room->m_bMouseSolved);
    EXPECT_EQ(Cells(room->m_Path), path);
    EXPECT_TRUE(room->m_ChalkVisited["puzzle_2_6a_c1l"]);
    // Cells still take clicks: the exit reached without the chalks keeps the maze solved.
    StandOn(7, 3, {{"cell7_3", 2}});
    // This path holds too few chalks to solve the maze, so the arrival must not write false over
    // the flag that the skip has set.
    ASSERT_NO_FATAL_FAILURE(Go("cell14_3"));
    EXPECT_TRUE(room->m_bMouseSolved);
}

} // namespace

// A damaged profile can put the mouse anywhere: off the grid it walks in again from its start, and the
// board shows the start's one arrow. The grid's edge cells stay where they were saved.
TEST_F(MazeTest, ASavedMouseOffTheGridStartsAgainAndOneOnItsEdgeStays)
{
    struct Case {
        const char* row;
        const char* column;
        int wantRow;
        int wantColumn;
    };
    // Rows and columns 0 to 14 are kept, and so is the start at 5,15, although its column is
    // outside the grid. Anything else goes back to the start, including the smallest and largest
    // int, which would overflow if a cell were reckoned from them without a check.
    const Case cases[] = {
        {"-2147483648", "3", 5, 15}, {"2147483647", "3", 5, 15}, {"-1", "0", 5, 15}, {"15", "0", 5, 15},
        {"0", "-1", 5, 15},          {"3", "16", 5, 15},         {"0", "0", 0, 0},   {"14", "14", 14, 14},
        {"5", "15", 5, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.row) + "," + c.column);
        // Saved again for every row, so each one begins with a complete element in which just the
        // two position attributes are replaced.
        room->SaveState();
        TiXmlElement* element = ClassElement("Screen_2_6");
        ASSERT_NE(element, nullptr);
        element->SetAttribute("m_iCurX", c.row);
        element->SetAttribute("m_iCurY", c.column);
        room->LoadState(true);
        EXPECT_EQ(room->m_iCurX, c.wantRow);
        EXPECT_EQ(room->m_iCurY, c.wantColumn);
        room->m_bCanMove = true;
        // Without a path, the arrows counted below depend on the mouse's position and not on rope
        // from the row before.
        room->m_Path.clear();
        room->RefreshVisuals();
        int arrows = 0;
        for (int r = 0; r < 15; ++r)
            for (int col = 0; col < 15; ++col)
                if (gLayoutManager->FindWidget(TScreen_2_6::CellName(r, col)))
                    arrows += Prop(TScreen_2_6::CellName(r, col), "Image") == "screen\\Puzzle_2_6a\\arrow";
        // The single arrow is a property of the start, so the two rows that keep an edge cell are
        // left out of this check.
        if (c.wantColumn == TScreen_2_6::kStartColumn) {
            EXPECT_EQ(arrows, 1);
        }
    }
}
