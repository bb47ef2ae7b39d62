/*
 * Answers questions about a state number: its name, its music track and whether it saves by itself
 * come from one table, while resumability and the start code mapping are worked out from ranges of
 * the numbers. The table is indexed directly by state, so its rows must stay in the order of the
 * enum, gaps included. The ranges and offsets also rely on the scenes within a run being numbered
 * one after another.
 */
#include "hogame/GameState.h"

namespace {

struct StateRow {
    const char* name;
    int music;
    bool autoSave;
};

// By state number; rows without a name are not states (41) or are never saved (4, 43).
const StateRow kStates[kGameStateCount] = {
    {"STATE_NONE", 0, false},
    {"STATE_INIT", 0, false},
    {"STATE_PARVOLIS_LOGO", 0, false},
    {"STATE_MURKWELL_LOGO", 0, false},
    {nullptr, 0, false}, // STATE_INTRO_VIDEO
    {"STATE_MAIN_MENU", 2, false},
    {"STATE_INTRO", 5, false},
    {"STATE_TRAILER1", 4, false},
    {"STATE_SCREEN_1_1", 3, true},
    {"STATE_SCREEN_1_2", 3, true},
    {"STATE_SCREEN_1_3", 3, true},
    {"STATE_SCREEN_1_4", 3, true},
    {"STATE_SCREEN_1_5", 3, true},
    {"STATE_SCREEN_1_6A", 3, true},
    {"STATE_SCREEN_1_6B", 3, true},
    {"STATE_SCREEN_1_7", 3, true},
    {"STATE_SCREEN_1_8", 3, true},
    {"STATE_SCREEN_1_9", 3, true},
    {"STATE_SCREEN_1_10", 3, false},
    {"STATE_PUZZLE_2_1A", 3, false},
    {"STATE_PUZZLE_2_4A", 3, false},
    {"STATE_PUZZLE_2_6B", 3, false},
    {"STATE_PUZZLE_3_3A", 3, false},
    {"STATE_SCREEN_2_2", 0, true},
    {"STATE_SCREEN_2_3", 2, true},
    {"STATE_SCREEN_2_4", 3, true},
    {"STATE_SCREEN_2_5", 2, true},
    {"STATE_SCREEN_2_6", 3, true},
    {"STATE_SCREEN_2_7", 3, true},
    {"STATE_SCREEN_2_8", 2, false},
    {"STATE_SCREEN_2_9", 3, true},
    {"STATE_SCREEN_3_1", 0, true},
    {"STATE_SCREEN_3_2", 3, true},
    {"STATE_SCREEN_3_3", 3, true},
    {"STATE_SCREEN_3_4", 2, true},
    {"STATE_SCREEN_3_5", 3, true},
    {"STATE_SCREEN_3_6", 2, true},
    {"STATE_SCREEN_4_1", 3, true},
    {"STATE_SCREEN_4_2", 3, true},
    {"STATE_SCREEN_4_3", 3, true},
    {"STATE_SCREEN_4_4", 3, true},
    {nullptr, 0, false}, // 41: no state
    {"STATE_GAMEEND", 3, false},
    {nullptr, 0, false}, // STATE_QUIT
};

// GameState is a plain int, so the type itself keeps no number out; the table lookups test it here
// before indexing and answer null, 0 or false outside 0 to 43.
bool InTable(GameState state) { return state >= 0 && state < kGameStateCount; }

} // namespace

const char* GameStateName(GameState state) { return InTable(state) ? kStates[state].name : nullptr; }

int GameStateMusicTrack(GameState state) { return InTable(state) ? kStates[state].music : 0; }

bool GameStateAutoSaves(GameState state) { return InTable(state) && kStates[state].autoSave; }

bool GameStateResumable(GameState state)
{
    // Accepts 6, 7, 8 to 21, 23 to 40 and 42. That skips 22 (STATE_PUZZLE_3_3A), which lies
    // between the two runs, and 41, which is no state.
    return state == STATE_INTRO || state == STATE_TRAILER1 || (state >= STATE_SCREEN_1_1 && state <= STATE_PUZZLE_2_6B) ||
           (state >= STATE_SCREEN_2_2 && state <= STATE_SCREEN_4_4) || state == STATE_GAMEEND;
}

GameState GameStateOfStartScreen(int code)
{
    if (code == 1)
        return STATE_INTRO;
    // The offset from the first code is added to the first state: 103 gives 8 + 2 = 10,
    // STATE_SCREEN_1_3, and 106 gives 13, STATE_SCREEN_1_6A.
    if (code >= 101 && code <= 106)
        return STATE_SCREEN_1_1 + (code - 101);
    if (code == 1062)
        return STATE_SCREEN_1_6B;
    // A range of its own, because 1_6B takes number 14 between 1_6A and 1_7; 107 gives 15.
    if (code >= 107 && code <= 110)
        return STATE_SCREEN_1_7 + (code - 107);
    if (code == 201 || code == 2010)
        return STATE_PUZZLE_2_1A;
    if (code == 2040)
        return STATE_PUZZLE_2_4A;
    if (code == 2061)
        return STATE_PUZZLE_2_6B;
    if (code >= 202 && code <= 209)
        return STATE_SCREEN_2_2 + (code - 202);
    if (code >= 301 && code <= 306)
        return STATE_SCREEN_3_1 + (code - 301);
    if (code >= 401 && code <= 404)
        return STATE_SCREEN_4_1 + (code - 401);
    if (code == 500)
        return STATE_GAMEEND;
    return STATE_NONE;
}
