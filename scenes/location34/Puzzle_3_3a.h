#pragma once
// The generator's steam plant as plain rules: the pipes that fit, the valve lever, the steam's walk
// through the tiles of the 7 by 3 frame, a tile dragged cell by cell, and the scramble and shuffle
// drawn from the game's 15-bit generator.
#include <string>

namespace Puzzle_3_3a {

inline constexpr int kColumns = 7;
inline constexpr int kRows = 3;
inline constexpr int kTiles = 10;
inline constexpr int kWall = -1;
// A pipe the layouts lack: it never fits and is never turned.
inline constexpr int kMissingPipe = -1;

// The frame's cells on the play field.
inline constexpr int kFrameLeft = 320;
inline constexpr int kFrameTop = 151;
inline constexpr int kCellSize = 46;

// A tile's openings.
enum Opening { kLeft = 1, kUp = 2, kRight = 3, kDown = 4 };

// The two openings of each tile in the low and high four bits, by the tile's number; 0 for none.
inline constexpr int kTileCodes[kTiles + 1] = {0x00, 0x24, 0x43, 0x13, 0x14, 0x24, 0x23, 0x13, 0x12, 0x24, 0x43};
// A tile's code; 0 for an empty cell or a wall.
int TileCode(int tile);

// [column][row]: -1 wall, 0 empty, 1 to 10 a tile.
void SolutionLayout(int map[kColumns][kRows]);
// The solution with tile 4 one cell to the right.
void StartLayout(int map[kColumns][kRows]);
// Walls where the start has them, tiles 1 to 10 once each and three empty cells.
bool IsValidBlockMap(const int map[kColumns][kRows]);
// The first cell, by columns then rows, that holds the tile; -1 and -1 when none does.
void FindTile(const int map[kColumns][kRows], int tile, int& column, int& row);
// 200 draws of a tile and a way, each moving the tile into an empty neighbour when one is offered.
void ShuffleTiles(int map[kColumns][kRows]);

// The steam enters column 2, row 1 from below and must leave column 6, row 0 to the right.
bool IsSteamPathComplete(const int map[kColumns][kRows]);

// The cell under a point, the divisions truncating toward zero (a point up to 45 pixels left of or
// above the frame still counts as column or row 0); the result may lie outside the frame.
void CellUnderPointer(int x, int y, int& column, int& row);
int CellLeft(int column);
int CellTop(int row);
// The selected tile follows the pointer one cell: it moves when the pointer's cell is empty and a
// direct neighbour of the tile's. True when it moved.
bool DragTile(int map[kColumns][kRows], int tile, int x, int y);

// A pipe fits at 0; a straight one at 180 too.
bool PipeFits(int rotate, bool straight);
// Every pipe present and fitting.
bool PipesFit(const int* turns, const bool* straight, int count);
// A click turns a pipe by 60 degrees.
int TurnPipe(int rotate);
// 230 draws of a pipe, each turned the other way by 60 degrees; missing pipes stay missing.
void ScramblePipes(int* turns, int count);

// The valve lever: positions 0 to 2, moving on in its way and turning back at either end.
struct LeverMove {
    int from;
    int to;
    int dir;
};
LeverMove MoveLever(int position, int dir);
// The lever's animation from one position to the next ("Screen\Puzzle_3_3A\pipe_1_2.xml" from 0 to 1).
std::string LeverAnimation(int from, int to);
// Water reaches the boiler with every water pipe fitting and the lever open (2).
bool WaterFlows(bool pipesFit, int lever);

} // namespace Puzzle_3_3a
