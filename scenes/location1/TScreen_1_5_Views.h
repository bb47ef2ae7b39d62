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

inline constexpr const char* kWheel = "inventory_wheel_amaz";
inline constexpr const char* kMachete = "inventory_machete";
inline constexpr const char* kBirdFlyAway = "screen\\screen_1_5\\bird_fly_away.xml";
inline constexpr const char* kBirdLoop = "screen\\screen_1_5\\bird_loop.xml";
inline constexpr const char* kWheelTurn = "screen\\screen_1_5\\Zoom_3\\wheel.xml";
inline constexpr const char* kWaterBegin = "screen\\Puzzle_1_5A\\water_begin.xml";

inline constexpr SceneView kZoom1View = {false, kZoom1Layout, "zoom1_blur1_5", 517.0f, 579.0f, 0, "S15_ZOOM1_CLOSE"};
inline constexpr SceneView kZoom3View = {false, kZoom3Layout, "zoom_3_blur1_5", 80.0f, 371.0f, 0, "S15_ZOOM3_CLOSE"};
// Zoom 4 grows from its target's centre, looked up as it opens and closes.
inline constexpr SceneView kZoom4View = {false, kZoom4Layout, "zoom4_lblur2_4", 0.0f, 0.0f, 0, "S15_ZOOM4_CLOSE"};
inline constexpr SceneView kPuzzleView = {false, kPuzzleLayout, "puzzlea_blur1_5", 618.0f, 396.0f, 0,
                                          "S15_ZOOMP_CLOSE"};

inline std::string PartName(int n) { return "puzzlea_part_" + std::to_string(n); }
inline std::string PartSpot(int n) { return "usable_target_part_" + std::to_string(n); }

} // namespace s15
