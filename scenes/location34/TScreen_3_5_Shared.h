#pragma once
// What the mine's units share: its files, cursors, the diamonds' table and its ways to speak.
#include "hogame/GameState.h"
#include "scenes/location34/TScreen_3_5.h"

namespace mine {

constexpr const char* kZoom1Layout = "screen\\screen_3_5\\zoom_1\\layout.xml";
constexpr const char* kPuzzleLayout = "screen\\Puzzle_3_5a\\layout.xml";
constexpr const char* kWheelAnimation = "screen\\screen_3_5\\wheel.xml";
constexpr const char* kLightAnimation = "Screen\\Puzzle_3_5A\\light.xml";
constexpr const char* kCompleteAnimation = "screen\\screen_3_5\\puzzle_complete.xml";

constexpr int kArrowCursor = 1;
constexpr int kActionCursor = 2;
constexpr int kBackCursor = 5;
constexpr int kForwardCursor = 6;
constexpr int kZoomCursor = 13;
constexpr int kHandCursor = 14;

// A diamond of the bas-relief, in the order the scene treats all five.
struct Diamond {
    const char* item;
    const char* stencil;
    const char* light;
    const char* relief;
    bool TScreen_3_5::*flag;
};
inline constexpr Diamond kDiamonds[] = {
    {"inventory_d35b", "d35b_stencil", "screen\\Puzzle_3_5A\\light_blue.xml", "p35_s_blue", &TScreen_3_5::m_bBlue},
    {"inventory_d35r", "d35r_stencil", "screen\\Puzzle_3_5A\\light_red.xml", "p35_s_red", &TScreen_3_5::m_bRed},
    {"inventory_d35y", "d35y_stencil", "screen\\Puzzle_3_5A\\light_yell.xml", "p35_s_yell", &TScreen_3_5::m_bYellow},
    {"inventory_d35p", "d35p_stencil", "screen\\Puzzle_3_5A\\light_purp.xml", "p35_s_purp", &TScreen_3_5::m_bPurple},
    {"inventory_d35g", "d35g_stencil", "screen\\Puzzle_3_5A\\light_green.xml", "p35_s_green", &TScreen_3_5::m_bGreen},
};

// The mine's text as the player reads it.
const char* Text(const char* text);
// In the hint window; through the hint manager.
void Say(const char* text);
void SayThroughHints(const char* text);
void PlayMusic(int track);
void EndSkipMode();
// The way out to a neighbour, its folders named first; nothing while a fade-out runs.
void LeaveTo(GameState state);

} // namespace mine
