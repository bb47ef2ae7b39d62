/*
 * Supplies the tables and constants that the generator scene's code runs on. On entry the scene
 * walks the target table and the background loops, and its constructor walks the straight pipes,
 * so a new row takes effect without new code there. The saved animations pair a path with a saved
 * name and, for some, with a member function of the scene to call at the end, which is why the
 * scene's full class is needed here. Several widget names and paths occur in more than one table
 * and have to be changed together.
 */
#pragma once
// The generator scene's names: its layouts, items, targets, animations and sounds, shared by the
// scene's units.
#include <cstdint>

#include "scenes/common/SceneState.h"
#include "scenes/location34/TScreen_3_3.h"

namespace s33 {

// The layout is loaded with the scene through ExtraLayouts; the animation after it is played when
// the found window closes.
inline constexpr const char* kHintCutSceneLayout = "screen\\Trailer0303_hint\\layout.xml";
inline constexpr const char* kHintCutScene = "screen\\Trailer0303_hint\\start.xml";
inline constexpr const char* kZoom1Layout = "screen\\screen_3_3\\zoom_1\\layout.xml";
inline constexpr const char* kZoom2Layout = "screen\\screen_3_3\\zoom_2\\layout.xml";
inline constexpr const char* kZoom3Layout = "screen\\screen_3_3\\zoom_3\\layout.xml";
inline constexpr const char* kZoom4Layout = "screen\\screen_3_3\\zoom_4\\layout.xml";
inline constexpr const char* kPuzzleLayout = "screen\\Puzzle_3_3a\\layout.xml";
inline constexpr const char* kPuzzle2Layout = "screen\\Puzzle_3_3b\\layout.xml";

// One widget name stands behind all four filler objects of the search.
inline constexpr const char* kSearchFiller = "scr33_temp";
// Parts count from 1, so the widgets run from m_p1 to m_p6.
inline constexpr int kInstructionParts = 6;
inline constexpr const char* kInstructionItem = "inventory_instruction_parts";
// This is the shovel's widget in the box, while the next name is its inventory item. Clicks are
// sorted by the item name, so the shovel is recognised whichever widget it is picked from.
inline constexpr const char* kShovel = "zoom_shovel";
inline constexpr const char* kShovelItem = "inventory_shovel";
inline constexpr const char* kCutOutItem = "inventory_tube";
inline constexpr const char* kCanItem = "inventory_can";
// Equal to the number of rows in kTrash, so the whole box has to be cleared. If a row is added or
// removed there, this number has to follow.
inline constexpr int kTrashToFreeShovel = 9;

// This path, the tube's, the shovel's and the hint cut-scene's are written out again in
// kSavedAnimations. A path changed in one place only would no longer name the same animation in
// the other.
inline constexpr const char* kSparkle = "screen\\screen_3_3\\sparkle_animation.xml";
// Started as a loop whenever the views are closed on entry. It is a different animation from
// butterfly_2.xml, which is the one with a saved state.
inline constexpr const char* kButterfly = "screen\\screen_3_3\\zoom_4\\butterfly.xml";
inline constexpr const char* kTubeTake = "screen\\screen_3_3\\zoom_2\\tube_take.xml";
inline constexpr const char* kShovelDig = "screen\\screen_3_3\\shovel.xml";
// Has no row in kSavedAnimations; the opened door is remembered by m_bGeneratorDoorOpened instead.
inline constexpr const char* kGeneratorDoor = "screen\\screen_3_3\\zoom_4\\door.xml";
// StartLoops plays all of these on every entry. The two grass loops come from the folders of the
// first and third views, yet they start with the scene and not with those views.
inline constexpr const char* kBackgroundLoops[] = {
    "screen\\screen_3_3\\fog.xml",   "screen\\screen_3_3\\lava.xml",          "screen\\screen_3_3\\sky.xml",
    "screen\\screen_3_3\\trees.xml", "screen\\screen_3_3\\zoom_1\\grass.xml", "screen\\screen_3_3\\zoom_3\\grass.xml"};

// The running generator: heard outside its view and inside it.
inline constexpr int kRunningOutside = 84;
// Plays in place of the outside loop while the generator's view is up. AfterRestore starts only
// the outside one.
inline constexpr int kRunningInside = 82;
inline constexpr int kCloseSound = 4;

// Cursor kinds.
inline constexpr int kArrowCursor = 1;
// In the entry table this goes to the two stencils in the fourth view and to Target_GeneratorInfo.
inline constexpr int kActionCursor = 2;
// Marks the ways out, p303_close and Target_Back.
inline constexpr int kLeaveCursor = 5;
inline constexpr int kDownCursor = 9;
inline constexpr int kRavineCursor = 10;
// Marks the places in the scene that lead to a closer view: the box, the generator, the safe and
// Target_Zoom4.
inline constexpr int kZoomCursor = 13;
// Used for things handled directly, such as locks, trash and the safe's door, and also for the
// cave.
inline constexpr int kHandCursor = 14;

// One row becomes one AddTargetObject call in AddRecords. The names are string literals, so the
// pointers stay valid for the whole run.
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
    // The same name has to stand in kEntryTargets, because a piece without a target there would
    // not be registered for clicks.
    const char* widget;
    // The numbered pieces, 1_beer to 8_axe, have their paths in kSavedAnimations as well, so
    // renaming one means changing both tables.
    const char* animation;
};
// Nine rows, one for each piece, the case included; kTrashToFreeShovel relies on that count.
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
// Numbers run from 1 to 16. The constructor subtracts one, so 4 and 11 mark entries 3 and 10 and
// the other 14 lava pipes stay bends; a number outside the range would write past the array.
inline constexpr int kStraightLavaPipes[] = {4, 11};

// The animations whose play state the scene keeps, in their saved order, with the end a running one
// gets back.
inline constexpr TSceneScreen::SavedAnimation kSavedAnimations[] = {
    {"screen\\screen_3_3\\zoom_1\\1_beer.xml", "A1_beer"},
    {"screen\\screen_3_3\\zoom_1\\2_flour.xml", "A2_flour"},
    {"screen\\screen_3_3\\zoom_1\\3_brick.xml", "A3_brick"},
    {"screen\\screen_3_3\\zoom_1\\4_package.xml", "A4_package"},
    {"screen\\screen_3_3\\zoom_1\\5_seeds.xml", "A5_seeds"},
    {"screen\\screen_3_3\\zoom_1\\6_plate.xml", "A6_plate"},
    {"screen\\screen_3_3\\zoom_1\\7_plate_b.xml", "A7_plate_b"},
    {"screen\\screen_3_3\\zoom_1\\8_axe.xml", "A8_axe"},
    {"screen\\screen_3_3\\zoom_1\\catcha.xml", "catcha"},
    {"screen\\screen_3_3\\zoom_1\\catchb.xml", "catchb"},
    {"screen\\screen_3_3\\zoom_1\\box_opening.xml", "box_opening"},
    {"screen\\screen_3_3\\sparkle_animation.xml", "sparkle_animation"},
    {"Screen\\Puzzle_3_3A\\water_animation.xml", "water_animation"},
    {"Screen\\Puzzle_3_3A\\lava_animation.xml", "lava_animation"},
    {"Screen\\Puzzle_3_3A\\red_to_yell.xml", "red_to_yell"},
    {"Screen\\Puzzle_3_3A\\yell_to_green.xml", "yell_to_green", TSceneScreen::End<&TScreen_3_3::CloseSolvedZoom>},
    {"screen\\Screen_3_3\\map_3_3.xml", "map_3_3"},
    {"screen\\screen_3_3\\zoom_4\\generator.xml", "generator"},
    {"screen\\screen_3_3\\generator_main.xml", "generator_main"},
    {"screen\\screen_3_3\\zoom_4\\butterfly_2.xml", "butterfly_2"},
    {"screen\\screen_3_3\\zoom_2\\tube_take.xml", "tube_take"},
    {"Screen\\Puzzle_3_3A\\boiling.xml", "boiling", TSceneScreen::End<&TScreen_3_3::OnBoilingEnd>},
    {"Screen\\Puzzle_3_3A\\boiling_2.xml", "boiling_2"},
    {"Screen\\Puzzle_3_3A\\turbine_2.xml", "turbine_2"},
    {"screen\\Puzzle_3_3A\\screw_1.xml", "screw_1", TSceneScreen::End<&TScreen_3_3::OnScrewRemoved>},
    {"screen\\Puzzle_3_3A\\screw_2.xml", "screw_2", TSceneScreen::End<&TScreen_3_3::OnScrewRemoved>},
    {"screen\\Puzzle_3_3A\\screw_3.xml", "screw_3", TSceneScreen::End<&TScreen_3_3::OnScrewRemoved>},
    {"screen\\Puzzle_3_3A\\screw_4.xml", "screw_4", TSceneScreen::End<&TScreen_3_3::OnScrewRemoved>},
    {"screen\\Puzzle_3_3A\\panel_fall.xml", "panel_fall"},
    {"screen\\screen_3_3\\shovel.xml", "shovel", TSceneScreen::End<&TScreen_3_3::OnShovelDug>},
    {"Screen\\Puzzle_3_3A\\pipe_1_2.xml", "pipe_1_2"},
    {"Screen\\Puzzle_3_3A\\pipe_2_1.xml", "pipe_2_1"},
    {"Screen\\Puzzle_3_3A\\pipe_2_3.xml", "pipe_2_3"},
    {"Screen\\Puzzle_3_3A\\pipe_3_2.xml", "pipe_3_2"},
    {"screen\\Puzzle_3_3A\\puzzle_part2.xml", "puzzle_part2"},
    {"screen\\screen_3_3\\puzzle_3_3a_complete.xml", "puzzle_3_3a_complete"},
    {"screen\\screen_3_3\\zoom_4\\lamp_1.xml", "lamp_1", TSceneScreen::End<&TScreen_3_3::CloseSolvedZoom>},
    {"screen\\screen_3_3\\zoom_4\\lamp_2.xml", "lamp_2"},
    {"screen\\screen_3_3\\paper_piece.xml", "paper_piece"},
    {"screen\\Puzzle_3_3b\\puzzle_end.xml", "puzzle_end"},
    {"screen\\screen_3_3\\zoom_4\\buttons_hint.xml", "buttons_hint"},
    {"screen\\screen_3_3\\gates_open.xml", "gates_open"},
    {"screen\\Trailer0303_hint\\start.xml", "Trailer0303_hint"},
};

} // namespace s33
