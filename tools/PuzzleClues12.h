#pragma once
// What the pictures of the first two locations' puzzles show a player so that the puzzles can be
// solved by looking: drawn over the picture the painter made, from the tables the scenes play by.
#include "tools/SamplePictures.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Vyrn {

// The stela's scene: the paths between its columns run foot to foot, a plain path with an orange
// button in its middle; a lit path carries a red skull there (its own widget).
constexpr uint32_t kStelaPath = 0xFFE2D2A4;
constexpr uint32_t kStelaPathEdge = 0xFF5E4E36;
constexpr uint32_t kStelaButton = 0xFFFF8C1A;
constexpr uint32_t kStelaSkull = 0xFFD42A2A;
// Where a path meets its column: the middle of the column's foot, as a share of its widget.
constexpr double kStelaFootX = 0.5;
constexpr double kStelaFootY = 0.86;
// The part of a column's widget its shaft and foot take: nothing is drawn over it.
constexpr double kStelaShaftLeft = 0.2, kStelaShaftRight = 0.8, kStelaShaftTop = 0.1, kStelaShaftBottom = 0.97;

// The lianas and flowers (1_8a): each flower its own colour; the lianas' picture rings each flower's
// own place in that colour, where the flower stands when the lianas are untangled. Flower 1 first.
constexpr uint32_t kFlowerColours[8] = {0xFFE02828, 0xFFFF9020, 0xFFF0E040, 0xFF30D0E0,
                                        0xFF3060F0, 0xFF9040E0, 0xFFF050C0, 0xFFFFFFFF};
constexpr uint32_t kLianaGreen = 0xFF3C6E28;
// The ring around a place: its middle's distance from the place's middle beyond half the flower's
// width, and its width.
constexpr double kFlowerRingGap = 10, kFlowerRingWidth = 8;

// The cross-bow (2_7): the back shows where each loose part goes, the part's own shape as a shadow
// with a dark rim at the place where the scene shows it once set (its widget in the layout).
constexpr uint32_t kPartShadow = 0xFF303C78;
constexpr uint32_t kPartShadowRim = 0xFF161C3C;
constexpr const char* kCrossBowParts[] = {"a_p2", "a_p3", "a_p4", "a_p5", "arrow_p1", "arrow_p2"};

// The chalk painting (2_5): the small painting beside the outline shows the whole picture coloured,
// each area where the outline has it, in the colour its name gives it ("puzzlea_r2" red), within a
// frame of this width.
constexpr int kPaintingFrame = 8;

// The pyramid door's figures (1_6B): each zoom's back shows the pose its figure must take, each
// segment's shape as a carved shadow where the segment stands once posed, rimmed dark; each segment
// is painted in its own colour and its shadow in a darker shade of it. Limbs "hand_l", "hand_r",
// "leg_l", "leg_r" 0 to 3, segments from the torso out 0 to 2.
constexpr uint32_t kPoseShadowRim = 0xFF1E120A;
uint32_t PoseSegmentColour(int limb, int segment);
uint32_t PoseShadowColour(int limb, int segment);

// The magnifier path (1_1a): the paper shows the planned way as a pencil line through the guide's
// centre wherever the path animations move it, segment after segment, a red spot where it starts.
constexpr uint32_t kPaperColour = 0xFFF4EEDC;
constexpr uint32_t kPlannedWay = 0xFF5A3214;
constexpr uint32_t kPlannedWayStart = 0xFFD42020;
constexpr double kPlannedWayHalfWidth = 2.5;
constexpr double kPlannedWayStartRadius = 9;

// The lianas to cut (1_1b): the guide that runs along the cut to make is a bright spark, ringed dark.
constexpr uint32_t kCutGuide = 0xFFFFE628;
constexpr uint32_t kCutGuideRim = 0xFF7A2E08;

// The mosaic lock (1_1c): each of its eight tiles is one emblem cut in two halves, half a its left and
// half b its right, in the row's own hue: dim on a closed half, bright on an open one. The lock's back
// is a dark recess wherever a half lies, so a place without its half shows as a hole for a stone.
constexpr int kMosaicClosedFrame = 5;
constexpr int kMosaicOpenFrame = 11;
constexpr uint32_t kMosaicRecess = 0xFF1A1410;
uint32_t MosaicEmblemColour(int row, bool open);

// The broken statue (1_5a): each piece is a block in its own hue, and its spot a ring in that hue; the
// statue's back joins each spot to the spot of the piece it rests on with a carved band, and a plinth
// stands under the spot of the piece that rests on nothing. Piece n rests on piece kStatueRestsOn[n - 1]
// (0: on the plinth), as the scene lets the pieces be put.
constexpr int kStatuePieces = 10;
constexpr int kStatueRestsOn[kStatuePieces] = {0, 1, 2, 3, 3, 3, 6, 7, 8, 5};
constexpr uint32_t kStatueJoint = 0xFF6A5A8A;
constexpr uint32_t kStatuePlinth = 0xFF3A3048;
// A spot's ring: its radius and width as shares of the spot's size.
constexpr double kStatueRingRadius = 0.34, kStatueRingWidth = 0.1;
uint32_t StatuePieceColour(int piece);

// The pier's boards and nails (1_3a): the pier's back shows each board's place as a gap over the
// water, rimmed pale; each nail's place is a hole, dark inside a pale ring.
constexpr uint32_t kPierGap = 0xFF123040;
constexpr uint32_t kPierGapRim = 0xFFD8C8A0;
constexpr uint32_t kNailHole = 0xFF141008;
constexpr uint32_t kNailHoleRim = 0xFFF0E070;

// The cross-beams (1_1c): a beam that slides carries a double arrow along its way, across it for one
// that slides up and down; the bars to push out carry an arrow pointing out of the board, to the left;
// stones that never move carry none. The beams by picture, as the scene sets the board up: the way
// each slides (1 along, 0 up and down) and whether it is a bar to push out.
struct SlidingBeam {
    const char* picture;
    int axis;
    bool bar;
};
constexpr SlidingBeam kSlidingBeams[] = {{"puzzlec_rock_h1", 1, false}, {"puzzlec_rock_h2", 1, false}, {"puzzlec_rock_h3", 1, false},
                                         {"puzzlec_rock_v2", 0, false}, {"puzzlec_rock_v3", 0, false}, {"puzzlec_bar_1", 1, true},
                                         {"puzzlec_bar_2", 1, true}};
constexpr uint32_t kSlideMark = 0xFF28E0F0;
constexpr uint32_t kWayOutMark = 0xFFFF5A1E;

// The guide's place at each key of an animation, in order: the widget's "Left" and "Top" tracks,
// each taken at every frame either keys (straight between its keys); empty when the file or the
// tracks are missing.
std::vector<std::pair<double, double>> GuideKeys(const std::string& animationFile, const std::string& guide);

// Draws the puzzle clues the picture carries over what the painter made for it; leaves any other
// picture alone.
void DrawPuzzleClues(Rgba& image, const ImageRequest& request);

} // namespace Vyrn
