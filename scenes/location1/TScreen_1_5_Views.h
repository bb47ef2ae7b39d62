/*
 * Holds the constants and small name builders that keep the scene's main code and its view code in
 * step. A view constant ties a layout and its blur to the point it grows from and to the name of
 * its close callback. The paths and inventory names are written once because they also serve as
 * keys when animations and items are looked up.
 */
#pragma once
// What the units of scene 1_5 share: its layouts, its four views, the animations more than one unit
// plays, and the names of the statue's pieces.
#include <string>

#include "scenes/common/SceneView.h"

namespace s15 {

inline constexpr const char* kTextGroup = "screen_1_5";
inline constexpr const char* kSceneLayout = "screen\\Screen_1_5\\layout.xml";
inline constexpr const char* kZoom1Layout = "screen\\Screen_1_5\\zoom_1\\layout.xml";
inline constexpr const char* kZoom3Layout = "screen\\Screen_1_5\\zoom_3\\layout.xml";
inline constexpr const char* kZoom4Layout = "screen\\Screen_1_5\\zoom_4\\layout.xml";
inline constexpr const char* kPuzzleLayout = "screen\\Puzzle_1_5A\\layout.xml";

// These are inventory names, not scene widgets: the wheel's widget in the nest is called "wheel".
inline constexpr const char* kWheel = "inventory_wheel_amaz";
inline constexpr const char* kMachete = "inventory_machete";
// The same path starts the flight, tells BirdShouldFly whether it is running and restores it from
// a saved game, so all three must use this constant.
inline constexpr const char* kBirdFlyAway = "screen\\screen_1_5\\bird_fly_away.xml";
inline constexpr const char* kBirdLoop = "screen\\screen_1_5\\bird_loop.xml";
inline constexpr const char* kWheelTurn = "screen\\screen_1_5\\Zoom_3\\wheel.xml";
inline constexpr const char* kWaterBegin = "screen\\Puzzle_1_5A\\water_begin.xml";

// The closeCallback must match a name registered in the constructor of TScreen_1_5.
inline constexpr SceneView kZoom1View = {.frame = TZoomFrameKind::Zoom, .layout = kZoom1Layout, .blur = "zoom1_blur1_5",
                                         .x = 517.0f, .y = 579.0f, .layer = 0, .closeCallback = "S15_ZOOM1_CLOSE"};
inline constexpr SceneView kZoom3View = {.frame = TZoomFrameKind::Zoom, .layout = kZoom3Layout,
                                         .blur = "zoom_3_blur1_5",
                                         .x = 80.0f, .y = 371.0f, .layer = 0, .closeCallback = "S15_ZOOM3_CLOSE"};
// Zoom 4 grows from its target's centre, looked up as it opens and closes.
inline constexpr SceneView kZoom4View = {.frame = TZoomFrameKind::Zoom, .layout = kZoom4Layout,
                                         .blur = "zoom4_lblur2_4",
                                         .x = 0.0f, .y = 0.0f, .layer = 0, .closeCallback = "S15_ZOOM4_CLOSE"};
inline constexpr SceneView kPuzzleView = {.frame = TZoomFrameKind::Zoom, .layout = kPuzzleLayout,
                                          .blur = "puzzlea_blur1_5",
                                          .x = 618.0f, .y = 396.0f, .layer = 0, .closeCallback = "S15_ZOOMP_CLOSE"};

// Here n counts from 1, so PartName(3) gives "puzzlea_part_3", whose flag is m_bPuzzlePart[2].
inline std::string PartName(int n) { return "puzzlea_part_" + std::to_string(n); }
inline std::string PartSpot(int n) { return "usable_target_part_" + std::to_string(n); }

} // namespace s15
