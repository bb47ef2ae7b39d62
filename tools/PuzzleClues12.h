#pragma once
// What the pictures of the first two locations' puzzles show a player so that the puzzles can be
// solved by looking: drawn over the picture the painter made, from the tables the scenes play by.
#include "tools/SamplePictures.h"

#include <cstdint>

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

// Draws the puzzle clues the picture carries over what the painter made for it; leaves any other
// picture alone.
void DrawPuzzleClues(Rgba& image, const ImageRequest& request);

} // namespace Vyrn
