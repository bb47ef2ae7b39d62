#pragma once
// The game's states: logos, film, menu, story, every scene and puzzle, the end and quitting. The
// numbers are stored in profiles ("state"), so they never change.
using GameState = int;

enum : int {
    STATE_NONE = 0,
    STATE_INIT = 1,
    STATE_PARVOLIS_LOGO = 2,
    STATE_MURKWELL_LOGO = 3,
    STATE_INTRO_VIDEO = 4,
    STATE_MAIN_MENU = 5,
    STATE_INTRO = 6,
    STATE_TRAILER1 = 7,
    STATE_SCREEN_1_1 = 8,
    STATE_SCREEN_1_2 = 9,
    STATE_SCREEN_1_3 = 10,
    STATE_SCREEN_1_4 = 11,
    STATE_SCREEN_1_5 = 12,
    STATE_SCREEN_1_6A = 13,
    STATE_SCREEN_1_6B = 14,
    STATE_SCREEN_1_7 = 15,
    STATE_SCREEN_1_8 = 16,
    STATE_SCREEN_1_9 = 17,
    STATE_SCREEN_1_10 = 18,
    STATE_PUZZLE_2_1A = 19,
    STATE_PUZZLE_2_4A = 20,
    STATE_PUZZLE_2_6B = 21,
    STATE_PUZZLE_3_3A = 22,
    STATE_SCREEN_2_2 = 23,
    STATE_SCREEN_2_3 = 24,
    STATE_SCREEN_2_4 = 25,
    STATE_SCREEN_2_5 = 26,
    STATE_SCREEN_2_6 = 27,
    STATE_SCREEN_2_7 = 28,
    STATE_SCREEN_2_8 = 29,
    STATE_SCREEN_2_9 = 30,
    STATE_SCREEN_3_1 = 31,
    STATE_SCREEN_3_2 = 32,
    STATE_SCREEN_3_3 = 33,
    STATE_SCREEN_3_4 = 34,
    STATE_SCREEN_3_5 = 35,
    STATE_SCREEN_3_6 = 36,
    STATE_SCREEN_4_1 = 37,
    STATE_SCREEN_4_2 = 38,
    STATE_SCREEN_4_3 = 39,
    STATE_SCREEN_4_4 = 40,
    STATE_GAMEEND = 42,
    STATE_QUIT = 43,
};

// One past the highest state number.
inline constexpr int kGameStateCount = 44;

// The constant's name, as the profile's "stateStr" carries it; null for the intro video, quitting
// and numbers outside the table (no save is ever made there).
const char* GameStateName(GameState state);
// The music track entering the state plays; 0 leaves the music as it is.
int GameStateMusicTrack(GameState state);
// Whether GameApp::AutoSave saves in the state (the play states but the last scene of location 1,
// the puzzles and scene 2_8).
bool GameStateAutoSaves(GameState state);
// The states a profile can resume: the story intro, the trailer, every scene and puzzle with a screen
// of its own, and the end. A profile holding any other state is refused like one of another version.
bool GameStateResumable(GameState state);
// The state a "-screen" scene code starts, or STATE_NONE when the code is not listed.
GameState GameStateOfStartScreen(int code);
