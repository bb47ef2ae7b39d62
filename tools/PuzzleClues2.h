#pragma once
// What the pictures of the second location's puzzles show a player so that they can be solved by
// looking: the cut line on the plane's door, the coin machine's signs (each coin's own, and the one
// carved over each slot for the coin the lotus needs there) and the mouse maze's floor with its red
// chalks. Drawn over the picture the painter made, from the data and the tables the scenes play by.
#include "tools/SamplePictures.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Vyrn {

// The plane's door (2_2): the line to cut along, dashes in a bright yellow over the door's picture
// where the torch's line runs, of this width; a dash and the gap after it.
constexpr uint32_t kCutLine = 0xFFFFE020;
constexpr double kCutLineWidth = 4, kCutDash = 12, kCutGap = 6;
// The line the torch's path animation draws (its keys' "Left" and "Top", in layout pixels), read
// from the animation file of the hand-authored data folder; empty when it cannot be read.
std::vector<std::pair<int, int>> CutLineOf(const std::string& sourceDir);

// The coin machine (2_6B): every coin shows its sign in dark ink; the back carves, over each slot,
// the sign of the coin the lotus needs there, on a pale stone plate of the slot's size this far above
// the slot's top.
constexpr uint32_t kCoinSignInk = 0xFF2A1608;
constexpr uint32_t kCoinPlate = 0xFFD8CFB8;
constexpr int kCoinPlateRise = 90;
// The coins by their kind in the machine, and the name their pictures carry ("coin_monk").
constexpr const char* kCoinNames[5] = {"", "monk", "bird", "flower", "moon"};

// The mouse maze (2_6A): its back shows the floor of every cell the layout holds where the scene lays
// it, a red chalk on each cell whose overlay lights when the mouse has passed, walls everywhere else.
constexpr uint32_t kMazeFloor = 0xFFC8B890;
constexpr uint32_t kMazeWall = 0xFF3A3028;
constexpr uint32_t kMazeChalk = 0xFFE02020;

// Draws the clues the picture carries over what the painter made for it; leaves any other picture
// alone.
void DrawPuzzleClues2(Rgba& image, const ImageRequest& request);

} // namespace Vyrn
