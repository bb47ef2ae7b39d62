/*
 * Pins down the functions that turn a state into its name, its music track and its autosave and
 * resume flags, and the one that turns a start-screen code into a state. Both tests are tables
 * that mix known values with numbers that belong to no state, so the fallback results are fixed as
 * well.
 */
#include "hogame/GameState.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A null name stands for a state without one, and music 0 for a state without a track.
struct StateCase {
    GameState state;
    const char* name;
    int music;
    bool autoSave;
    bool resumable;
};

TEST(GameStateTest, TableOfNamesMusicAutosaveAndResuming)
{
    const StateCase cases[] = {
        {STATE_NONE, "STATE_NONE", 0, false, false},
        {STATE_INIT, "STATE_INIT", 0, false, false},
        {STATE_INTRO_VIDEO, nullptr, 0, false, false},
        {STATE_MAIN_MENU, "STATE_MAIN_MENU", 2, false, false},
        {STATE_INTRO, "STATE_INTRO", 5, false, true},
        {STATE_TRAILER1, "STATE_TRAILER1", 4, false, true},
        {STATE_SCREEN_1_1, "STATE_SCREEN_1_1", 3, true, true},
        {STATE_SCREEN_1_9, "STATE_SCREEN_1_9", 3, true, true},
        {STATE_SCREEN_1_10, "STATE_SCREEN_1_10", 3, false, true},
        {STATE_PUZZLE_2_6B, "STATE_PUZZLE_2_6B", 3, false, true},
        {STATE_PUZZLE_3_3A, "STATE_PUZZLE_3_3A", 3, false, false},
        {STATE_SCREEN_2_2, "STATE_SCREEN_2_2", 0, true, true},
        {STATE_SCREEN_2_3, "STATE_SCREEN_2_3", 2, true, true},
        {STATE_SCREEN_2_8, "STATE_SCREEN_2_8", 2, false, true},
        {STATE_SCREEN_3_1, "STATE_SCREEN_3_1", 0, true, true},
        {STATE_SCREEN_3_6, "STATE_SCREEN_3_6", 2, true, true},
        {STATE_SCREEN_4_4, "STATE_SCREEN_4_4", 3, true, true},
        {41, nullptr, 0, false, false},
        {STATE_GAMEEND, "STATE_GAMEEND", 3, false, true},
        {STATE_QUIT, nullptr, 0, false, false},
        {44, nullptr, 0, false, false},
        {-1, nullptr, 0, false, false},
    };
    for (const StateCase& c : cases) {
        SCOPED_TRACE(c.state);
        const char* name = GameStateName(c.state);
        EXPECT_EQ(name ? std::string(name) : "<none>", c.name ? std::string(c.name) : "<none>");
        EXPECT_EQ(GameStateMusicTrack(c.state), c.music);
        EXPECT_EQ(GameStateAutoSaves(c.state), c.autoSave);
        EXPECT_EQ(GameStateResumable(c.state), c.resumable);
    }
}

TEST(GameStateTest, StartScreenCodes)
{
    // A three-digit code is the chapter followed by a two-digit screen, so 110 is 1_10. Four
    // digits pick the half of a split screen: 1062 is 1_6B and 2061 is 2_6B, while the short 106
    // and 201 mean the A half. Codes without a screen, such as 111 or -101, give STATE_NONE.
    const std::pair<int, GameState> cases[] = {
        {0, STATE_NONE},           {1, STATE_INTRO},          {101, STATE_SCREEN_1_1},   {106, STATE_SCREEN_1_6A},
        {1062, STATE_SCREEN_1_6B}, {107, STATE_SCREEN_1_7},   {110, STATE_SCREEN_1_10},  {111, STATE_NONE},
        {201, STATE_PUZZLE_2_1A},  {2010, STATE_PUZZLE_2_1A}, {2040, STATE_PUZZLE_2_4A}, {2061, STATE_PUZZLE_2_6B},
        {202, STATE_SCREEN_2_2},   {206, STATE_SCREEN_2_6},   {209, STATE_SCREEN_2_9},   {301, STATE_SCREEN_3_1},
        {306, STATE_SCREEN_3_6},   {401, STATE_SCREEN_4_1},   {404, STATE_SCREEN_4_4},   {405, STATE_NONE},
        {500, STATE_GAMEEND},      {-101, STATE_NONE},
    };
    for (const auto& [code, state] : cases)
        EXPECT_EQ(GameStateOfStartScreen(code), state) << code;
}

} // namespace
