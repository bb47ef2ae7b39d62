#pragma once
// What the camp's close-up views and the magnifier puzzle share: their layouts and animations, and
// small property and animation helpers that do nothing while the layout layer is down.
#include <memory>
#include <string>

#include "layout/hxRegisterCallback.h"

class TScreen_1_1;

inline constexpr const char* kCampZoom1Layout = "screen\\Screen_1_1\\zoom_1\\layout.xml";
inline constexpr const char* kCampZoom2Layout = "screen\\Screen_1_1\\zoom_2\\layout.xml";
inline constexpr const char* kCampPuzzleALayout = "screen\\Puzzle_1_1a\\layout.xml";
inline constexpr const char* kCampWaterUpAnim = "screen\\Screen_1_1\\Zoom_1\\water_up.xml";
inline constexpr const char* kCampWaterDownAnim = "screen\\Screen_1_1\\Zoom_1\\water_down.xml";
inline constexpr const char* kCampCorkOutAnim = "screen\\Screen_1_1\\zoom_1\\cork_out.xml";
inline constexpr const char* kCampFireStartAnim = "Screen\\Screen_1_1\\Zoom_2\\fire_start.xml";
inline constexpr const char* kCampPartLoopAnim = "screen\\puzzle_1_1a\\part_loop.xml";

// Sets a property of a widget found by name, without applying animation keys.
void CampSetProperty(const std::string& widget, const std::string& property, const std::string& value);
// Plays an animation file over its working range; takes the end callback (freed when there is no
// such animation). False when the file cannot be had.
bool CampPlayOnce(const std::string& file, bool loop, std::unique_ptr<ThxFunctorBase> endCallback);
// Stops a loaded animation; its end callback goes uncalled.
void CampStopAnimation(const std::string& file);
// A loaded animation that is playing.
bool CampIsPlaying(const std::string& file);
// A frame's end that reaches the camp only while the camp is played (a later scene's entry hides the
// frames and runs what is pending).
std::unique_ptr<ThxFunctorBase> CampFrameStepOf(void (TScreen_1_1::*step)(void*));
