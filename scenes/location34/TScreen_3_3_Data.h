#pragma once
// The generator scene's names: its layouts, items, targets, animations and sounds, shared by the
// scene's units.
#include <cstdint>

#include "scenes/location34/TScreen_3_3.h"

namespace s33 {

inline constexpr const char* kHintCutSceneLayout = "screen\\Trailer0303_hint\\layout.xml";
inline constexpr const char* kHintCutScene = "screen\\Trailer0303_hint\\start.xml";
inline constexpr const char* kZoom1Layout = "screen\\screen_3_3\\zoom_1\\layout.xml";
inline constexpr const char* kZoom2Layout = "screen\\screen_3_3\\zoom_2\\layout.xml";
inline constexpr const char* kZoom3Layout = "screen\\screen_3_3\\zoom_3\\layout.xml";
inline constexpr const char* kZoom4Layout = "screen\\screen_3_3\\zoom_4\\layout.xml";
inline constexpr const char* kPuzzleLayout = "screen\\Puzzle_3_3a\\layout.xml";
inline constexpr const char* kPuzzle2Layout = "screen\\Puzzle_3_3b\\layout.xml";

inline constexpr const char* kSearchFiller = "scr33_temp";
inline constexpr int kInstructionParts = 6;
inline constexpr const char* kInstructionItem = "inventory_instruction_parts";
inline constexpr const char* kShovel = "zoom_shovel";
inline constexpr const char* kShovelItem = "inventory_shovel";
inline constexpr const char* kCutOutItem = "inventory_tube";
inline constexpr const char* kCanItem = "inventory_can";
inline constexpr int kTrashToFreeShovel = 9;

inline constexpr const char* kSparkle = "screen\\screen_3_3\\sparkle_animation.xml";
inline constexpr const char* kButterfly = "screen\\screen_3_3\\zoom_4\\butterfly.xml";
inline constexpr const char* kTubeTake = "screen\\screen_3_3\\zoom_2\\tube_take.xml";
inline constexpr const char* kShovelDig = "screen\\screen_3_3\\shovel.xml";
inline constexpr const char* kGeneratorDoor = "screen\\screen_3_3\\zoom_4\\door.xml";
inline constexpr const char* kBackgroundLoops[] = {
    "screen\\screen_3_3\\fog.xml",   "screen\\screen_3_3\\lava.xml",          "screen\\screen_3_3\\sky.xml",
    "screen\\screen_3_3\\trees.xml", "screen\\screen_3_3\\zoom_1\\grass.xml", "screen\\screen_3_3\\zoom_3\\grass.xml"};

// The running generator: heard outside its view and inside it.
inline constexpr int kRunningOutside = 84;
inline constexpr int kRunningInside = 82;
inline constexpr int kCloseSound = 4;

// Cursor kinds.
inline constexpr int kArrowCursor = 1;
inline constexpr int kActionCursor = 2;
inline constexpr int kLeaveCursor = 5;
inline constexpr int kDownCursor = 9;
inline constexpr int kRavineCursor = 10;
inline constexpr int kZoomCursor = 13;
inline constexpr int kHandCursor = 14;

struct TargetKind {
    const char* widget;
    int cursor;
};

// The targets every entry adds, in their order.
inline constexpr TargetKind kEntryTargets[] = {
    {"zoom_4_lever_stencil", kActionCursor}, {"zoom_4_tube_stencil", kActionCursor}, {"Target_Box", kZoomCursor},
    {"Target_Cave", kHandCursor},           {"Target_Ravine", kRavineCursor},      {"Target_Ravine2", kRavineCursor},
    {"Target_Generator", kZoomCursor},      {"Target_GeneratorInfo", kActionCursor}, {"Target_Button", kHandCursor},
    {"p303_close", kLeaveCursor},           {"Target_Safe", kZoomCursor},          {"Target_Zoom4", kZoomCursor},
    {"zoom_LeftLockTarget", kHandCursor},   {"zoom_RightLockTarget", kHandCursor}, {"zoom_item_1_beer", kHandCursor},
    {"zoom_item_2_flour", kHandCursor},     {"zoom_item_3_brick", kHandCursor},    {"zoom_item_4_package", kHandCursor},
    {"zoom_item_5_seeds", kHandCursor},     {"zoom_item_6_plate", kHandCursor},    {"zoom_item_7_plate_b", kHandCursor},
    {"zoom_item_8_axe", kHandCursor},       {"zoom_case", kHandCursor},            {"zoom_2_TargetDoor", kHandCursor},
    {"Target_Back", kLeaveCursor},
};

// The box's trash: the widget and the animation that moves it.
struct Trash {
    const char* widget;
    const char* animation;
};
inline constexpr Trash kTrash[] = {
    {"zoom_item_1_beer", "screen\\screen_3_3\\zoom_1\\1_beer.xml"},
    {"zoom_item_2_flour", "screen\\screen_3_3\\zoom_1\\2_flour.xml"},
    {"zoom_item_3_brick", "screen\\screen_3_3\\zoom_1\\3_brick.xml"},
    {"zoom_item_4_package", "screen\\screen_3_3\\zoom_1\\4_package.xml"},
    {"zoom_item_5_seeds", "screen\\screen_3_3\\zoom_1\\5_seeds.xml"},
    {"zoom_item_6_plate", "screen\\screen_3_3\\zoom_1\\6_plate.xml"},
    {"zoom_item_7_plate_b", "screen\\screen_3_3\\zoom_1\\7_plate_b.xml"},
    {"zoom_item_8_axe", "screen\\screen_3_3\\zoom_1\\8_axe.xml"},
    {"zoom_case", "screen\\screen_3_3\\zoom_1\\case.xml"},
};

// The wire pairs' names in their widgets.
inline constexpr const char* kWireColours[3] = {"red", "green", "yell"};

// The pipe puzzle's straight pipes (the others are bends).
inline constexpr int kStraightWaterPipes[] = {7, 11, 15, 16};
inline constexpr int kStraightLavaPipes[] = {4, 11};

// The animations whose play state the scene keeps, in their saved order, with the end a running one
// gets back.
using SavedEnd = void (TScreen_3_3::*)(void*);
struct SavedPlay {
    const char* key;
    const char* file;
    SavedEnd onEnd;
};
inline constexpr SavedPlay kSavedAnimations[] = {
    {"A1_beer", "screen\\screen_3_3\\zoom_1\\1_beer.xml", nullptr},
    {"A2_flour", "screen\\screen_3_3\\zoom_1\\2_flour.xml", nullptr},
    {"A3_brick", "screen\\screen_3_3\\zoom_1\\3_brick.xml", nullptr},
    {"A4_package", "screen\\screen_3_3\\zoom_1\\4_package.xml", nullptr},
    {"A5_seeds", "screen\\screen_3_3\\zoom_1\\5_seeds.xml", nullptr},
    {"A6_plate", "screen\\screen_3_3\\zoom_1\\6_plate.xml", nullptr},
    {"A7_plate_b", "screen\\screen_3_3\\zoom_1\\7_plate_b.xml", nullptr},
    {"A8_axe", "screen\\screen_3_3\\zoom_1\\8_axe.xml", nullptr},
    {"catcha", "screen\\screen_3_3\\zoom_1\\catcha.xml", nullptr},
    {"catchb", "screen\\screen_3_3\\zoom_1\\catchb.xml", nullptr},
    {"box_opening", "screen\\screen_3_3\\zoom_1\\box_opening.xml", nullptr},
    {"sparkle_animation", "screen\\screen_3_3\\sparkle_animation.xml", nullptr},
    {"water_animation", "Screen\\Puzzle_3_3A\\water_animation.xml", nullptr},
    {"lava_animation", "Screen\\Puzzle_3_3A\\lava_animation.xml", nullptr},
    {"red_to_yell", "Screen\\Puzzle_3_3A\\red_to_yell.xml", nullptr},
    {"yell_to_green", "Screen\\Puzzle_3_3A\\yell_to_green.xml", &TScreen_3_3::CloseSolvedZoom},
    {"map_3_3", "screen\\Screen_3_3\\map_3_3.xml", nullptr},
    {"generator", "screen\\screen_3_3\\zoom_4\\generator.xml", nullptr},
    {"generator_main", "screen\\screen_3_3\\generator_main.xml", nullptr},
    {"butterfly_2", "screen\\screen_3_3\\zoom_4\\butterfly_2.xml", nullptr},
    {"tube_take", "screen\\screen_3_3\\zoom_2\\tube_take.xml", nullptr},
    {"boiling", "Screen\\Puzzle_3_3A\\boiling.xml", &TScreen_3_3::OnBoilingEnd},
    {"boiling_2", "Screen\\Puzzle_3_3A\\boiling_2.xml", nullptr},
    {"turbine_2", "Screen\\Puzzle_3_3A\\turbine_2.xml", nullptr},
    {"screw_1", "screen\\Puzzle_3_3A\\screw_1.xml", &TScreen_3_3::OnScrewRemoved},
    {"screw_2", "screen\\Puzzle_3_3A\\screw_2.xml", &TScreen_3_3::OnScrewRemoved},
    {"screw_3", "screen\\Puzzle_3_3A\\screw_3.xml", &TScreen_3_3::OnScrewRemoved},
    {"screw_4", "screen\\Puzzle_3_3A\\screw_4.xml", &TScreen_3_3::OnScrewRemoved},
    {"panel_fall", "screen\\Puzzle_3_3A\\panel_fall.xml", nullptr},
    {"shovel", "screen\\screen_3_3\\shovel.xml", &TScreen_3_3::OnShovelDug},
    {"pipe_1_2", "Screen\\Puzzle_3_3A\\pipe_1_2.xml", nullptr},
    {"pipe_2_1", "Screen\\Puzzle_3_3A\\pipe_2_1.xml", nullptr},
    {"pipe_2_3", "Screen\\Puzzle_3_3A\\pipe_2_3.xml", nullptr},
    {"pipe_3_2", "Screen\\Puzzle_3_3A\\pipe_3_2.xml", nullptr},
    {"puzzle_part2", "screen\\Puzzle_3_3A\\puzzle_part2.xml", nullptr},
    {"puzzle_3_3a_complete", "screen\\screen_3_3\\puzzle_3_3a_complete.xml", nullptr},
    {"lamp_1", "screen\\screen_3_3\\zoom_4\\lamp_1.xml", &TScreen_3_3::CloseSolvedZoom},
    {"lamp_2", "screen\\screen_3_3\\zoom_4\\lamp_2.xml", nullptr},
    {"paper_piece", "screen\\screen_3_3\\paper_piece.xml", nullptr},
    {"puzzle_end", "screen\\Puzzle_3_3b\\puzzle_end.xml", nullptr},
    {"buttons_hint", "screen\\screen_3_3\\zoom_4\\buttons_hint.xml", nullptr},
    {"gates_open", "screen\\screen_3_3\\gates_open.xml", nullptr},
    {"Trailer0303_hint", "screen\\Trailer0303_hint\\start.xml", nullptr},
};

} // namespace s33
