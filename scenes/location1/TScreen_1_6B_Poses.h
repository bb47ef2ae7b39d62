#pragma once
// The angles each segment of the pyramid door's two figures can take, the first of each list its
// pose. The scene turns the segments by them; the zooms' backs show the pose they make.

namespace figures {

constexpr int kFigures = 2;

// A segment's angles (degrees), `count` of them.
struct Turns {
    float angles[3];
    int count;
};

// Per figure: the arms' lists (left 1..3, right 1..3), then the legs' in the same order.
constexpr Turns kHandTurns[kFigures][2][3] = {
    {{{{-67.5f, 0.0f, 45.0f}, 3}, {{67.5f, 0.0f, -45.0f}, 3}, {{60.0f, 0.0f}, 2}},
     {{{22.5f, 0.0f, -45.0f}, 3}, {{-90.0f, 0.0f, -45.0f}, 3}, {{-22.0f, 0.0f}, 2}}},
    {{{{0.0f, -45.0f, 45.0f}, 3}, {{-90.0f, 0.0f, -45.0f}, 3}, {{45.0f, 0.0f}, 2}},
     {{{0.0f, 45.0f, -45.0f}, 3}, {{0.0f, 45.0f, -45.0f}, 3}, {{0.0f, 45.0f}, 2}}},
};
constexpr Turns kLegTurns[kFigures][2][3] = {
    {{{{45.0f, 0.0f, -45.0f}, 3}, {{-90.0f, 0.0f, -45.0f}, 3}, {{0.0f, -45.0f}, 2}},
     {{{0.0f, 45.0f, -45.0f}, 3}, {{45.0f, 0.0f, -45.0f}, 3}, {{0.0f, 45.0f}, 2}}},
    {{{{0.0f, 45.0f, -45.0f}, 3}, {{-45.0f, 0.0f, 45.0f}, 3}, {{-45.0f, 0.0f}, 2}},
     {{{0.0f, 45.0f, -45.0f}, 3}, {{0.0f, 45.0f, -45.0f}, 3}, {{0.0f, 45.0f}, 2}}},
};

} // namespace figures
