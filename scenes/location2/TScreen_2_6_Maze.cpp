// The mouse maze of the gong room: cells clicked in the mouse's row or column run it there in a straight
// line, laying its rope behind it; over all nine red chalks to the exit solves it, a dead end starts
// it again.
#include <cctype>
#include <cstdlib>

#include "core/VyrnUtil.h"
#include "hogame/GameApp.h"
#include "hogame/THintManager.h"
#include "hogame/TZoomScreenFrame.h"
#include "layout/AnimationContainer.h"
#include "layout/hxAnimationManager.h"
#include "layout/hxLayoutManager.h"
#include "layout/hxRegisterCallback.h"
#include "layout/hxWidget.h"
#include "scenes/common/SceneHelpers.h"
#include "scenes/common/SceneView.h"
#include "scenes/location2/TScreen_2_6.h"

// Takes the mouse maze from a click on a cell to its solution or restart. OnLabirintClick turns
// the clicked widget's name into a row and column, CanMoveTo tests the straight line, and
// MoveMouseTo starts an animation whose end calls OnMouseMoveDone. There the path and chalk flags
// are brought up to date and the maze is solved, carried on or reset. m_iCurX holds the mouse's
// row and m_iCurY its column. m_Path lists the cells entered with the direction of each entry: 1
// down, -1 up, 2 right, -2 left. DrawMaze rebuilds the picture from this state.
const TScreen_2_6::MazeChalk TScreen_2_6::kMazeChalks[9] = {
    {"puzzle_2_6a_c1l", "cell0_13"}, {"puzzle_2_6a_c2l", "cell3_13"}, {"puzzle_2_6a_c3l", "cell12_11"},
    {"puzzle_2_6a_c4l", "cell3_11"}, {"puzzle_2_6a_c5l", "cell1_7"},  {"puzzle_2_6a_c6l", "cell5_7"},
    {"puzzle_2_6a_c7l", "cell7_7"},  {"puzzle_2_6a_c8l", "cell0_1"},  {"puzzle_2_6a_c9l", "cell7_3"},
};

namespace {

// The big frame, grown from the mouse hole.
constexpr SceneView kMazeView = {.frame = TZoomFrameKind::Zoom, .layout = "screen\\Puzzle_2_6A\\layout.xml",
                                 .blur = "puzzle_2_6a_blur2_6",
                                 .x = 312.0f, .y = 547.0f, .layer = 0, .closeCallback = "S26_PUZZLE_CLOSE"};
constexpr const char* kSkipCallback = "p_2_6a_skip";
constexpr const char* kMouse = "puzzle_2_6a_mouse";
constexpr const char* kArrow = "screen\\Puzzle_2_6a\\arrow";
constexpr const char* kStraightRope = "screen\\Puzzle_2_6a\\rope1";
constexpr const char* kCornerRope = "screen\\Puzzle_2_6a\\rope2";
constexpr int kColorTrack = HX_PROPERTY_COLOR;
constexpr int kTextTrack = HX_PROPERTY_TEXT;
constexpr int kIntTrack = HX_PROPERTY_INT;
// With n cells still to go a run plays frames 0 to 5 * n, and the rope keys in MoveMouseTo are
// spaced by the same step, so the rope keeps pace with the mouse.
constexpr int kFramesPerCell = 5;

hxWidget* Find(const std::string& name) { return gLayoutManager ? gLayoutManager->FindWidget(name) : nullptr; }

int IntOf(hxWidget* widget, const char* property) { return widget ? widget->GetIntByName(property) : 0; }

void SetInt(hxWidget* widget, const char* property, int value)
{
    if (widget)
        widget->SetIntByName(property, value, 0);
}

void SetText(hxWidget* widget, const char* property, const std::string& value)
{
    if (widget)
        widget->SetValueByName(property, value, 0);
}

// How far the centre of one widget lies from another's along an axis.
int CentreOffset(hxWidget* to, hxWidget* from, const char* position, const char* size)
{
    // With a target at 300 and 40 wide and the mouse at 100 and 60 wide, the result is 320 - 130 =
    // 190. A missing widget counts as lying at 0 with no size, and halves are cut to whole pixels.
    return IntOf(to, position) + IntOf(to, size) / 2 - (IntOf(from, position) + IntOf(from, size) / 2);
}

THintManager* HintManager() { return gGameApp ? gGameApp->m_HintManager.get() : nullptr; }

// One or two digits from pos on; false when there are none, or more.
bool ReadSmallNumber(const std::string& text, size_t& pos, int& value)
{
    size_t digits = 0;
    value = 0;
    // Up to three digits are read so that a number too long is told from a valid one: "12_" stops
    // at two digits and passes, "123" reaches three and fails. pos has moved on even when the
    // result is false.
    while (pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos])) && digits < 3) {
        value = value * 10 + (text[pos] - '0');
        ++pos;
        ++digits;
    }
    return digits == 1 || digits == 2;
}

} // namespace

// The whole name has to fit: "cell12_11" gives row 12 and column 11, while "cell3_" and "cell3_4b"
// are refused. row and column are written only on success, so the caller's values survive a bad
// name.
bool TScreen_2_6::ParseCellName(const std::string& name, int& row, int& column)
{
    if (name.rfind("cell", 0) != 0)
        return false;
    size_t pos = 4;
    int r = 0;
    int c = 0;
    if (!ReadSmallNumber(name, pos, r) || pos >= name.size() || name[pos] != '_')
        return false;
    ++pos;
    if (!ReadSmallNumber(name, pos, c) || pos != name.size())
        return false;
    row = r;
    column = c;
    return true;
}

// Widgets, path steps and chalk cells are matched by this exact text, so the numbers carry no
// leading zeros. ParseCellName reads the name back as long as both numbers lie between 0 and 99.
std::string TScreen_2_6::CellName(int row, int column)
{
    return "cell" + std::to_string(row) + "_" + std::to_string(column);
}

// Both arguments are move kinds. Each angle serves two pairs, since the same bend can be run from
// either end: down then right (1, 2) and left then up (-2, -1) both join the cell's top and right
// sides, so both give 0. A pair that is no corner also gives 0.
int TScreen_2_6::RopeCornerRotation(int entered, int left)
{
    struct Corner {
        int entered, left, rotate;
    };
    static constexpr Corner kCorners[] = {
        {1, 2, 0}, {-2, -1, 0}, {1, -2, 90}, {2, -1, 90}, {-1, -2, 180}, {2, 1, 180}, {-1, 2, 270}, {-2, 1, 270},
    };
    for (const Corner& corner : kCorners)
        if (corner.entered == entered && corner.left == left)
            return corner.rotate;
    return 0;
}

// The picture unrotated serves a run to the left, so -2 needs no case of its own and falls to the
// default.
int TScreen_2_6::MouseRotation(int moveKind)
{
    switch (moveKind) {
    case -1:
        return -90;
    case 1:
        return 90;
    case 2:
        return 180;
    default:
        return 0;
    }
}

bool TScreen_2_6::ChalkVisited(const std::string& key) const
{
    // A key that was never entered counts as not visited; find keeps the lookup from adding it.
    const auto found = m_ChalkVisited.find(key);
    return found != m_ChalkVisited.end() && found->second;
}

bool TScreen_2_6::AllChalksVisited() const
{
    for (const MazeChalk& chalk : kMazeChalks)
        if (!ChalkVisited(chalk.key))
            return false;
    return true;
}

bool TScreen_2_6::IsCellOnPath(const std::string& cell) const
{
    for (const MazeStep& step : m_Path)
        if (step.cell == cell)
            return true;
    return false;
}

void TScreen_2_6::SetPuzzleZoom(Open open, Animated animated)
{
    // A false result leaves the skip mode, the visuals and the cursor as they were. Otherwise the
    // skip mode starts with the opening and ends with the closing.
    if (!ShowSceneView(kMazeView, m_bZoomPuzzle, open, animated, true))
        return;
    if (THintManager* manager = HintManager()) {
        if (open)
            manager->StartSkipMode(kSkipCallback);
        else
            manager->EndSkipMode();
    }
    RefreshVisuals();
    SetCursorKind(1);
}

void TScreen_2_6::OnPuzzleZoomClose(void*) { SetPuzzleZoom(kClose, kAnimated); }

void TScreen_2_6::OnPuzzleSkip(void*)
{
    m_bMouseSolved = true;
    RemoveTargetObject("Target_Puzzle");
    if (TZoomScreenFrame* frame = FrameOfView(kMazeView))
        frame->CloseSolved();
    if (THintManager* manager = HintManager())
        manager->EndSkipMode();
}

// m_bMouseSolved is left alone, so a dead end reached after the solution clears the rope and the
// chalks but not the result.
void TScreen_2_6::ResetMaze()
{
    m_iCurX = kStartRow;
    m_iCurY = kStartColumn;
    m_Path.clear();
    for (const MazeChalk& chalk : kMazeChalks)
        m_ChalkVisited[chalk.key] = false;
    RefreshVisuals();
}

// Cells take clicks whatever the mouse does: a click during a move cuts it short.
void TScreen_2_6::OnLabirintClick(void* info)
{
    const auto* event = static_cast<const hxCallbackInfo*>(info);
    auto* sender = event ? static_cast<hxWidget*>(event->sender) : nullptr;
    const std::string name = sender ? sender->GetName() : std::string();
    DebugPrint("widgetName '%s' ", name.c_str());
    int row = 0;
    int column = 0;
    if (!ParseCellName(name, row, column))
        return;
    DebugPrint(" %d %d %d %d \n ", row, column, m_iCurX, m_iCurY);
    if (CanMoveTo(row, column))
        MoveMouseTo(row, column);
}

// The mouse's own cell is refused, and so is a cell that shares neither its row nor its column.
// From (5, 7) a click on (5, 3) tests columns 3 to 7 of row 5. A cell without a widget is a wall
// and blocks the run.
bool TScreen_2_6::CanMoveTo(int row, int column)
{
    if (row == m_iCurX && column == m_iCurY)
        return false;
    if (row != m_iCurX && column != m_iCurY)
        return false;
    const bool alongRow = row == m_iCurX;
    const int from = alongRow ? std::min(m_iCurY, column) : std::min(m_iCurX, row);
    const int to = alongRow ? std::max(m_iCurY, column) : std::max(m_iCurX, row);
    for (int i = from; i <= to; ++i) {
        const int r = alongRow ? row : i;
        const int c = alongRow ? i : column;
        const std::string cell = CellName(r, c);
        if (!Find(cell))
            return false;
        // The mouse's own cell is normally the last one on the path, so it is exempt; without
        // that, no move after the first would be possible. Any other cell under the rope blocks
        // the run.
        if (!(r == m_iCurX && c == m_iCurY) && IsCellOnPath(cell))
            return false;
    }
    return true;
}

// One of the two differences is 0 on a straight run, so their sum is the number of cells left.
// With the mouse already on the target the step is (0, 0) and the count 0.
void TScreen_2_6::MoveLine(int& dRow, int& dColumn, int& count) const
{
    dRow = m_iTargetX > m_iCurX ? 1 : (m_iTargetX < m_iCurX ? -1 : 0);
    dColumn = m_iTargetY > m_iCurY ? 1 : (m_iTargetY < m_iCurY ? -1 : 0);
    count = std::abs(m_iTargetX - m_iCurX) + std::abs(m_iTargetY - m_iCurY);
}

void TScreen_2_6::MoveMouseTo(int row, int column)
{
    if (!gAnimationManager)
        return;
    // Made at run time: no file is looked for.
    if (AnimationContainer* running = CachedSceneAnimation(kMoveAnimation)) {
        // The old run has to go before a new animation is made under the same name. The mouse's
        // position had already stepped onto that run's first cell, so the new run counts from
        // there.
        running->Stop();
        gAnimationManager->ReleaseAnimation(running);
    }
    AnimationContainer* move = gAnimationManager->CreateAnimation(kMoveAnimation);
    // Lowered before the redraw below, so that DrawMaze leaves the arrows out while the mouse
    // runs.
    m_bCanMove = false;

    const bool alongRow = row == m_iCurX;
    int moveKind = 0;
    if (alongRow) {
        // Halving the move kind gives the column step: 2 becomes 1 and -2 becomes -1. Along a
        // column the kind is itself the row step.
        moveKind = column > m_iCurY ? 2 : -2;
        m_iCurY += moveKind / 2;
    } else {
        moveKind = row > m_iCurX ? 1 : -1;
        m_iCurX += moveKind;
    }
    const std::string first = CellName(m_iCurX, m_iCurY);
    if (!alongRow || first != CellName(kStartRow, kStartColumn))
        m_Path.push_back({first, moveKind});
    RefreshVisuals();

    // The line is measured from the cell just entered. A run from column 3 to column 6 has already
    // put the mouse in column 4, so n is 2 and the keys cover columns 4, 5 and 6. The last two
    // join m_Path only when the run ends.
    m_iTargetX = row;
    m_iTargetY = column;
    int dRow = 0;
    int dColumn = 0;
    int n = 0;
    MoveLine(dRow, dColumn, n);
    for (int k = 0; k <= n; ++k) {
        const std::string cell = CellName(m_iCurX + k * dRow, m_iCurY + k * dColumn);
        move->SetKey(cell, "Color", "0x00000000", kColorTrack, kFramesPerCell * k);
        move->SetKey(cell, "Image", kStraightRope, kTextTrack, kFramesPerCell * k);
        // Along a row the rope lies as the picture is drawn.
        move->SetKey(cell, "Rotate", alongRow ? "0" : "90", kTextTrack, kFramesPerCell * k);
        // Cell k fades in from frame 5 * k to 5 * k + 5. The play stops at 5 * n, where the target
        // cell's fade only begins, so the cell the mouse halts on gets no rope.
        move->SetKey(cell, "Color", "0xffffffff", kColorTrack, kFramesPerCell * k + kFramesPerCell);
    }
    hxWidget* mouse = Find(kMouse);
    hxWidget* target = Find(CellName(row, column));
    const char* offset = alongRow ? "OffsetLeft" : "OffsetTop";
    move->SetKey(kMouse, offset, std::to_string(IntOf(mouse, offset)), kIntTrack, 0);
    move->SetKey(kMouse, offset,
                 std::to_string(alongRow ? CentreOffset(target, mouse, "Left", "Width")
                                         : CentreOffset(target, mouse, "Top", "Height")),
                 kIntTrack, kFramesPerCell * n);
    move->Play(0, kFramesPerCell * n, false, MakeCallback(this, &TScreen_2_6::OnMouseMoveDone));
}

// Adds the cells after the first, which MoveMouseTo has already put on the path. A move to a
// neighbouring cell leaves n at 0 and adds nothing here.
void TScreen_2_6::OnMouseMoveDone(void*)
{
    int dRow = 0;
    int dColumn = 0;
    int n = 0;
    MoveLine(dRow, dColumn, n);
    const int moveKind = dRow != 0 ? dRow : 2 * dColumn;
    for (int k = 1; k <= n; ++k)
        m_Path.push_back({CellName(m_iCurX + k * dRow, m_iCurY + k * dColumn), moveKind});
    if (!m_Path.empty() && m_Path.front().cell == CellName(kStartRow, kStartColumn))
        m_Path.erase(m_Path.begin());
    m_iCurX = m_iTargetX;
    m_iCurY = m_iTargetY;
    // The chalks are marked before the exit is tested, so one passed on the final run still
    // counts. The whole path is searched, which also finds chalks in the middle of a line.
    for (const MazeChalk& chalk : kMazeChalks)
        if (IsCellOnPath(chalk.cell))
            m_ChalkVisited[chalk.key] = true;
    m_bCanMove = true;
    // Once solved the maze stays solved: a maze reopened or clicked after that may reach the exit again.
    if (m_iCurX == kExitRow && m_iCurY == kExitColumn && AllChalksVisited()) {
        m_bMouseSolved = true;
        m_bCanMove = false;
        RemoveTargetObject("Target_Puzzle");
        if (TZoomScreenFrame* frame = FrameOfView(kMazeView))
            frame->CloseSolved();
    }
    RefreshVisuals();
    // One neighbour with a widget and no rope is enough to go on. If there is none, the mouse is
    // shut in and the maze starts again; this test also runs after a solution.
    static constexpr int kNeighbours[4][2] = {{1, 0}, {-1, 0}, {0, -1}, {0, 1}};
    for (const auto& step : kNeighbours) {
        const std::string cell = CellName(m_iCurX + step[0], m_iCurY + step[1]);
        if (!IsCellOnPath(cell) && Find(cell))
            return;
    }
    ResetMaze();
}

void TScreen_2_6::DrawMaze()
{
    for (const MazeChalk& chalk : kMazeChalks)
        SetText(Find(chalk.key), "Color", ChalkVisited(chalk.key) ? "0xffffffff" : "0x00000000");
    AnimationContainer* move = CachedSceneAnimation(kMoveAnimation);
    // The chalks above are drawn at any time, but the cells and the mouse belong to the animation
    // while it plays: setting them here would fight with its keys.
    if (move && !move->m_bPaused)
        return;

    hxWidget* origin = Find("cell0_0");
    for (int r = 0; r < kGridSize; ++r)
        for (int c = 0; c < kGridSize; ++c) {
            hxWidget* cell = Find(CellName(r, c));
            if (!cell)
                continue;
            SetInt(cell, "Left", IntOf(origin, "Left") + kCellPitch * c);
            SetInt(cell, "Top", IntOf(origin, "Top") + kCellPitch * r);
            SetText(cell, "Color", "0x00ffffff");
            SetText(cell, "Image", "");
            if (!m_bCanMove)
                continue;
            // The arrows on the mouse's neighbours point away from it.
            int rotate = -1;
            // Arrows go on all four neighbours that have a widget, even those under the rope. The
            // path is drawn last and puts the rope's picture and angle over them.
            if (r == m_iCurX - 1 && c == m_iCurY)
                rotate = 90;
            else if (r == m_iCurX + 1 && c == m_iCurY)
                rotate = 270;
            else if (r == m_iCurX && c == m_iCurY - 1)
                rotate = 180;
            else if (r == m_iCurX && c == m_iCurY + 1)
                rotate = 0;
            if (rotate < 0)
                continue;
            SetText(cell, "Color", "0xffffffff");
            SetText(cell, "Image", kArrow);
            SetInt(cell, "Rotate", rotate);
        }

    hxWidget* mouse = Find(kMouse);
    if (m_Path.empty()) {
        SetInt(mouse, "OffsetLeft", 0);
        SetInt(mouse, "OffsetTop", 0);
        SetInt(mouse, "Rotate", 0);
    } else {
        // The offsets count from the mouse's own place in the layout.
        hxWidget* last = Find(m_Path.back().cell);
        SetInt(mouse, "OffsetLeft", CentreOffset(last, mouse, "Left", "Width"));
        SetInt(mouse, "OffsetTop", CentreOffset(last, mouse, "Top", "Height"));
        SetInt(mouse, "Rotate", MouseRotation(m_Path.back().moveKind));
    }

    for (size_t i = 0; i < m_Path.size(); ++i) {
        if (i == 0) {
            hxWidget* cell = Find(m_Path[0].cell);
            SetText(cell, "Color", "0xffffffff");
            SetText(cell, "Image", kStraightRope);
            continue;
        }
        // A cell's rope depends on how it was entered and how it was left, so each round draws the
        // cell before the current one. The last cell has no way out yet and stays bare, unless it
        // is the only one.
        const MazeStep& previous = m_Path[i - 1];
        const MazeStep& next = m_Path[i];
        hxWidget* cell = Find(previous.cell);
        SetText(cell, "Color", "0xffffffff");
        // Odd kinds (1 and -1) run along a column and even ones (2 and -2) along a row. Two of the
        // same parity make a straight piece, a change of parity a corner.
        const bool previousVertical = std::abs(previous.moveKind) % 2 == 1;
        const bool nextVertical = std::abs(next.moveKind) % 2 == 1;
        if (previousVertical == nextVertical) {
            SetText(cell, "Image", kStraightRope);
            SetInt(cell, "Rotate", previousVertical ? 90 : 0);
        } else {
            SetText(cell, "Image", kCornerRope);
            SetInt(cell, "Rotate", RopeCornerRotation(previous.moveKind, next.moveKind));
        }
    }
}
