#pragma once
// Every scene and puzzle screen the game enters, location by location: the table the tests that look
// at each scene the same way go through.
#include <vector>

#include "hogame/GameState.h"

namespace gametest {

struct SceneCase {
    GameState state;
    const char* name;
};

inline const std::vector<SceneCase>& AllScenes()
{
    static const std::vector<SceneCase> scenes = {
        {STATE_SCREEN_1_1, "1_1"},    {STATE_SCREEN_1_2, "1_2"},    {STATE_SCREEN_1_3, "1_3"},
        {STATE_SCREEN_1_4, "1_4"},    {STATE_SCREEN_1_5, "1_5"},    {STATE_SCREEN_1_6A, "1_6A"},
        {STATE_SCREEN_1_6B, "1_6B"},  {STATE_SCREEN_1_7, "1_7"},    {STATE_SCREEN_1_8, "1_8"},
        {STATE_SCREEN_1_9, "1_9"},    {STATE_SCREEN_1_10, "1_10"},  {STATE_PUZZLE_2_1A, "2_1A"},
        {STATE_PUZZLE_2_4A, "2_4A"},  {STATE_PUZZLE_2_6B, "2_6B"},  {STATE_SCREEN_2_2, "2_2"},
        {STATE_SCREEN_2_3, "2_3"},    {STATE_SCREEN_2_4, "2_4"},    {STATE_SCREEN_2_5, "2_5"},
        {STATE_SCREEN_2_6, "2_6"},    {STATE_SCREEN_2_7, "2_7"},    {STATE_SCREEN_2_8, "2_8"},
        {STATE_SCREEN_2_9, "2_9"},    {STATE_SCREEN_3_1, "3_1"},    {STATE_SCREEN_3_2, "3_2"},
        {STATE_SCREEN_3_3, "3_3"},    {STATE_SCREEN_3_4, "3_4"},    {STATE_SCREEN_3_5, "3_5"},
        {STATE_SCREEN_3_6, "3_6"},    {STATE_SCREEN_4_1, "4_1"},    {STATE_SCREEN_4_2, "4_2"},
        {STATE_SCREEN_4_3, "4_3"},    {STATE_SCREEN_4_4, "4_4"},
    };
    return scenes;
}

} // namespace gametest
