/*
 * Holds the rules of three small puzzles as functions on plain arrays and numbers: pipe tiles
 * sliding in a walled frame, pipes turned until they fit, and a lever with three positions. The
 * caller owns the state and passes it in; nothing is kept between calls. StartLayout derives the
 * opening position from SolutionLayout, ShuffleTiles mixes it by single slides, DragTile makes the
 * player's move, and IsSteamPathComplete follows the openings from tile to tile.
 */
#include "scenes/location34/Puzzle_3_3a.h"

#include "core/Random.h"

namespace Puzzle_3_3a {

namespace {

constexpr int kShuffleMoves = 200;
constexpr int kScrambleTurns = 230;
constexpr int kEntryColumn = 2;
constexpr int kEntryRow = 1;
constexpr int kTurbineColumn = 6;
constexpr int kTurbineRow = 0;
constexpr int kOpenLever = 2;

bool Inside(int column, int row) { return column >= 0 && column < kColumns && row >= 0 && row < kRows; }

void Step(int exit, int& column, int& row)
{
    if (exit == kLeft)
        --column;
    else if (exit == kUp)
        --row;
    else if (exit == kRight)
        ++column;
    else
        ++row;
}

// Lets a layout be written in rows as it looks, while the maps are indexed column first:
// rows[0][6], the 10 of the solution, lands in map[6][0].
void FromRows(const int rows[kRows][kColumns], int map[kColumns][kRows])
{
    for (int column = 0; column < kColumns; ++column)
        for (int row = 0; row < kRows; ++row)
            map[column][row] = rows[row][column];
}

} // namespace

int TileCode(int tile)
{
    return tile >= 1 && tile <= kTiles ? kTileCodes[tile] : 0;
}

void SolutionLayout(int map[kColumns][kRows])
{
    static constexpr int kSolution[kRows][kColumns] = {
        {0, 0, 2, 3, 4, 0, 10},
        {kWall, kWall, 1, kWall, 5, kWall, 9},
        {kWall, kWall, kWall, kWall, 6, 7, 8},
    };
    FromRows(kSolution, map);
}

void StartLayout(int map[kColumns][kRows])
{
    SolutionLayout(map);
    // Tile 4 moves to column 5, which the solution leaves empty; one drag to the left completes
    // the path again.
    map[5][0] = map[4][0];
    map[4][0] = 0;
}

bool IsValidBlockMap(const int map[kColumns][kRows])
{
    int start[kColumns][kRows];
    StartLayout(start);
    int seen[kTiles + 1] = {};
    int empty = 0;
    for (int column = 0; column < kColumns; ++column)
        for (int row = 0; row < kRows; ++row) {
            const int cell = map[column][row];
            if ((cell == kWall) != (start[column][row] == kWall))
                return false;
            if (cell == 0)
                ++empty;
            else if (cell > 0 && cell <= kTiles)
                ++seen[cell];
            else if (cell != kWall)
                return false;
        }
    for (int tile = 1; tile <= kTiles; ++tile)
        if (seen[tile] != 1)
            return false;
    return empty == 3;
}

void FindTile(const int map[kColumns][kRows], int tile, int& column, int& row)
{
    for (column = 0; column < kColumns; ++column)
        for (row = 0; row < kRows; ++row)
            if (map[column][row] == tile)
                return;
    column = -1;
    row = -1;
}

void ShuffleTiles(int map[kColumns][kRows])
{
    // A round slides a tile one cell into an empty neighbour, which DragTile can undo, so the
    // solution stays reachable. A draw that finds no room still uses up its round.
    for (int i = 0; i < kShuffleMoves; ++i) {
        const int tile = Vyrn::Rand() % kTiles + 1;
        int column = 0;
        int row = 0;
        FindTile(map, tile, column, row);
        const int d = Vyrn::Rand() % 4;
        if (column < 0)
            continue;
        // column and row keep the tile's old cell after a move, so a round must stop at the first
        // success; the || chains below do that. Way 0, for example, tries left, then right, then
        // up.
        const auto tryMove = [&](int dc, int dr) {
            const int c = column + dc;
            const int r = row + dr;
            if (!Inside(c, r) || map[c][r] != 0)
                return false;
            map[c][r] = tile;
            map[column][row] = 0;
            return true;
        };
        if (d == 0)
            tryMove(-1, 0) || tryMove(1, 0) || tryMove(0, -1);
        else if (d == 1)
            tryMove(1, 0) || tryMove(0, -1);
        else if (d == 2)
            tryMove(0, -1);
        else
            tryMove(0, 1);
    }
}

bool IsSteamPathComplete(const int map[kColumns][kRows])
{
    int column = kEntryColumn;
    int row = kEntryRow;
    int required = kDown;
    // Every tile has two openings and the entry leads out of the frame below, so the walk cannot
    // come back to a cell; the bound only guards a damaged map.
    for (int steps = 0; steps <= kColumns * kRows; ++steps) {
        const int code = TileCode(map[column][row]);
        const int low = code & 0x0f;
        const int high = code >> 4;
        if (column == kTurbineColumn && row == kTurbineRow)
            return low == kRight || high == kRight;
        int exit = 0;
        // An empty cell's code 0 matches no side, so an empty entry cell ends the walk here. Tile
        // 2 (0x43) entered from below (4) matches in the high half and exits right (3).
        if (low == required)
            exit = high;
        else if (high == required)
            exit = low;
        else
            return false;
        Step(exit, column, row);
        if (!Inside(column, row) || map[column][row] < 1)
            return false;
        // The steam enters the next cell by the side opposite to the exit: leaving right (3) gives
        // (3 + 1) % 4 + 1 = 1, left.
        required = (exit + 1) % 4 + 1;
    }
    return false;
}

void CellUnderPointer(int x, int y, int& column, int& row)
{
    column = (x - kFrameLeft) / kCellSize;
    row = (y - kFrameTop) / kCellSize;
}

int CellLeft(int column) { return kFrameLeft + kCellSize * column; }
int CellTop(int row) { return kFrameTop + kCellSize * row; }

bool DragTile(int map[kColumns][kRows], int tile, int x, int y)
{
    int column = 0;
    int row = 0;
    CellUnderPointer(x, y, column, row);
    if (!Inside(column, row) || map[column][row] != 0)
        return false;
    int from = 0;
    int fromRow = 0;
    FindTile(map, tile, from, fromRow);
    if (from < 0)
        return false;
    const int dc = column - from;
    const int dr = row - fromRow;
    // The squared distance is 1 for a direct neighbour, 2 for a diagonal one and 4 for two cells
    // in line.
    if (dc * dc + dr * dr != 1)
        return false;
    map[column][row] = tile;
    map[from][fromRow] = 0;
    return true;
}

bool PipeFits(int rotate, bool straight) { return rotate == 0 || (straight && rotate % 180 == 0); }

bool PipesFit(const int* turns, const bool* straight, int count)
{
    for (int i = 0; i < count; ++i)
        if (turns[i] == kMissingPipe || !PipeFits(turns[i], straight[i]))
            return false;
    return true;
}

int TurnPipe(int rotate) { return (rotate + 300) % 360; }

void ScramblePipes(int* turns, int count)
{
    for (int i = 0; i < kScrambleTurns; ++i) {
        // count is the divisor of the draw and must not be 0. TurnPipe undoes one step: 300
        // becomes 0 here, and 0 becomes 300 there.
        int& turn = turns[Vyrn::Rand() % count];
        if (turn != kMissingPipe)
            turn = (turn + 60) % 360;
    }
}

LeverMove MoveLever(int position, int dir)
{
    if (position == 2)
        return {2, 1, -1};
    if (position == 0)
        return {0, 1, 1};
    // Only the middle position depends on dir; calls that pass the returned dir back in run 0, 1,
    // 2, 1, 0.
    return {position, dir > 0 ? 2 : 0, dir};
}

std::string LeverAnimation(int from, int to)
{
    return "Screen\\Puzzle_3_3A\\pipe_" + std::to_string(from + 1) + "_" + std::to_string(to + 1) + ".xml";
}

bool WaterFlows(bool pipesFit, int lever) { return pipesFit && lever == kOpenLever; }

} // namespace Puzzle_3_3a
