#pragma once
// A seeded random player on the scenes of the four locations: clicks anywhere and on whatever is
// shown (ways, close-ups, the strip, the HUD), drags, the other buttons, keys, waits, saves, and quits by
// closing the window to play on from the profile the quit left. How many moves a scene gets and from
// which seed are open to the environment, so that a long session or a failing seed can be played again:
//   VYRN_RANDOM_PLAY_ROUNDS  moves per scene (the default keeps a run of all scenes short)
//   VYRN_RANDOM_PLAY_SEED    the seed of every scene's play (each scene mixes in its own state)
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "hogame/GameSaveDocument.h"
#include "platform/WindowMessages.h"
#include "scenes/GameHarness.h"

namespace randomplay {

inline long EnvNumber(const char* name, long fallback)
{
    const char* text = std::getenv(name);
    if (!text || !*text)
        return fallback;
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    return end && *end == '\0' && value >= 0 ? value : fallback;
}

inline int Rounds(int fallback) { return static_cast<int>(EnvNumber("VYRN_RANDOM_PLAY_ROUNDS", fallback)); }

// The seed a scene plays from: the given one, or the run's fixed one, with the scene's state mixed in
// so that scenes sharing a seed still play differently.
inline long BaseSeed() { return EnvNumber("VYRN_RANDOM_PLAY_SEED", 20261216); }
inline uint32_t SceneSeed(int state)
{
    return static_cast<uint32_t>(BaseSeed()) ^ (static_cast<uint32_t>(state) * 0x9E3779B9u);
}

// The player's dice: a number in [low, high] and a chance in percent.
class Dice {
public:
    explicit Dice(uint32_t seed) : m_engine(seed) {}
    // The engine's own numbers folded into the range: the same seed plays alike with every library.
    int Between(int low, int high)
    {
        return low + static_cast<int>(m_engine() % static_cast<uint32_t>(high - low + 1));
    }
    bool Chance(int percent) { return Between(0, 99) < percent; }

private:
    std::mt19937 m_engine;
};

struct PlayedScene {
    const char* name;
    GameState state;
    int startCode; // the "-screen" code a new player starts the scene with
};

inline const PlayedScene kScenes[] = {
    {"Screen_1_1", STATE_SCREEN_1_1, 101},    {"Screen_1_2", STATE_SCREEN_1_2, 102},
    {"Screen_1_3", STATE_SCREEN_1_3, 103},    {"Screen_1_4", STATE_SCREEN_1_4, 104},
    {"Screen_1_5", STATE_SCREEN_1_5, 105},    {"Screen_1_6A", STATE_SCREEN_1_6A, 106},
    {"Screen_1_6B", STATE_SCREEN_1_6B, 1062}, {"Screen_1_7", STATE_SCREEN_1_7, 107},
    {"Screen_1_8", STATE_SCREEN_1_8, 108},    {"Screen_1_9", STATE_SCREEN_1_9, 109},
    {"Screen_1_10", STATE_SCREEN_1_10, 110},  {"Puzzle_2_1A", STATE_PUZZLE_2_1A, 201},
    {"Puzzle_2_4A", STATE_PUZZLE_2_4A, 2040}, {"Puzzle_2_6B", STATE_PUZZLE_2_6B, 2061},
    {"Screen_2_2", STATE_SCREEN_2_2, 202},    {"Screen_2_3", STATE_SCREEN_2_3, 203},
    {"Screen_2_4", STATE_SCREEN_2_4, 204},    {"Screen_2_5", STATE_SCREEN_2_5, 205},
    {"Screen_2_6", STATE_SCREEN_2_6, 206},    {"Screen_2_7", STATE_SCREEN_2_7, 207},
    {"Screen_2_8", STATE_SCREEN_2_8, 208},    {"Screen_2_9", STATE_SCREEN_2_9, 209},
    {"Screen_3_1", STATE_SCREEN_3_1, 301},    {"Screen_3_2", STATE_SCREEN_3_2, 302},
    {"Screen_3_3", STATE_SCREEN_3_3, 303},    {"Screen_3_4", STATE_SCREEN_3_4, 304},
    {"Screen_3_5", STATE_SCREEN_3_5, 305},    {"Screen_3_6", STATE_SCREEN_3_6, 306},
    {"Screen_4_1", STATE_SCREEN_4_1, 401},    {"Screen_4_2", STATE_SCREEN_4_2, 402},
    {"Screen_4_3", STATE_SCREEN_4_3, 403},    {"Screen_4_4", STATE_SCREEN_4_4, 404},
};

// Keys a player may press anywhere (SDL's key codes): Escape, Return, Space, Backspace, Tab, letters.
inline const int kKeys[] = {27, 13, 32, 8, 9, 'a', 'h', 'm', 'p', 'q', 's', 'z'};

class RandomPlayer : public gametest::GameHarness {
protected:
    // A left click somewhere inside a widget that is shown on the screen, more often on ways and
    // close-ups; false when nothing is shown.
    bool ClickSomethingShown(Dice& dice)
    {
        std::vector<hxWidget*> shown;
        std::vector<hxWidget*> ways;
        for (const auto& [name, widget] : gLayoutManager->m_mapWidgets) {
            if (!widget || name == "Screen" || widget->GetWidth() <= 0 || widget->GetHeight() <= 0 || !Visible(name))
                continue;
            int x = 0;
            int y = 0;
            ScreenCentre(name, x, y);
            if (x < 0 || x >= 1024 || y < 0 || y >= 768)
                continue;
            shown.push_back(widget);
            if (name.find("Target") != std::string::npos || name.find("zoom") != std::string::npos)
                ways.push_back(widget);
        }
        const std::vector<hxWidget*>& from = !ways.empty() && dice.Chance(30) ? ways : shown;
        if (from.empty())
            return false;
        hxWidget* widget = from[static_cast<size_t>(dice.Between(0, static_cast<int>(from.size()) - 1))];
        const int left = static_cast<int>(widget->GetLeft() + widget->GetLayerOffsetX());
        const int top = static_cast<int>(widget->GetTop() + widget->GetLayerOffsetY());
        ClickAt(std::clamp(left + dice.Between(0, widget->GetWidth() - 1), 0, 1023),
                std::clamp(top + dice.Between(0, widget->GetHeight() - 1), 0, 767));
        return true;
    }

    void Button(int x, int y, int button)
    {
        Feed(plat::InputEvent::Type::MouseMove, x, y, 0);
        Feed(plat::InputEvent::Type::ButtonDown, x, y, button);
        Feed(plat::InputEvent::Type::ButtonUp, x, y, button);
        Settled();
    }
    void DragBetween(int x0, int y0, int x1, int y1)
    {
        Feed(plat::InputEvent::Type::MouseMove, x0, y0, 0);
        Feed(plat::InputEvent::Type::ButtonDown, x0, y0, 1);
        for (int step = 1; step <= 4; ++step)
            Feed(plat::InputEvent::Type::MouseMove, x0 + (x1 - x0) * step / 4, y0 + (y1 - y0) * step / 4, 0);
        Feed(plat::InputEvent::Type::ButtonUp, x1, y1, 1);
        Settled();
    }
    void Settled() { RunUntil([&] { return app->m_lstQueuedInput.empty(); }, 1000); }

    // The window closed by Alt+F4: the game ends (saving where it may). The profile the
    // quit left must load, and Play in the menu of the program started again must bring the player
    // back to its state; a profile that holds no place to resume starts the scene anew.
    void QuitAndPlayOn(const PlayedScene& scene)
    {
        if (!app->m_bShutdown) {
            for (const char* key : {"Left Alt", "F4"}) {
                plat::InputEvent press;
                press.type = plat::InputEvent::Type::KeyDown;
                press.sdlKey = plat::SdlKeyFromName(key);
                press.sdlScancode = plat::SdlScancodeFromName(key);
                press.mods = plat::MOD_ALT;
                hotest::PlayHarness::Give(press);
            }
            ASSERT_TRUE(RunUntil([&] { return app->m_bShutdown.load(); }, 2000)) << "Alt+F4 did not end the game";
        }
        const std::string file = ProfileFile();
        int saved = STATE_NONE;
        bool resumable = false;
        // The login makes a new player's file empty: nothing saved yet, Play starts anew.
        std::error_code sized;
        if (std::filesystem::file_size(file, sized) > 0 && !sized) {
            GameSaveDocument doc;
            std::string error;
            ASSERT_TRUE(doc.LoadFromFile(file, &error)) << file << ": " << error;
            resumable = doc.ReadResumableState(&saved);
        }
        ASSERT_NO_FATAL_FAILURE(StartProgramAgain());
        app->m_SoundEffects.LoadTable();
        // A game started on a profile without a player of the menu loads it as the harness did.
        if (!menuPlayer) {
            ASSERT_TRUE(resumable) << file << " holds no place to resume";
            ASSERT_TRUE(app->LoadGame(file)) << file;
        } else {
            if (!resumable)
                app->m_iStartScreen = scene.startCode;
            ASSERT_TRUE(Click("menu_play"));
        }
        const GameState expected = resumable ? static_cast<GameState>(saved) : scene.state;
        ASSERT_TRUE(RunUntilState(expected, 5000)) << "Play after the quit did not come back to state " << expected
                                                   << " but went to " << app->m_iState;
        Run(500);
    }

    // Back from the main menu (the in-game menu's way out) by its Play, or on a profile without a
    // player of the menu by loading it again.
    void PlayFromTheMenu()
    {
        if (!RunUntil([&] { return !Menu()->m_bBusy; }, 3000))
            return;
        if (!menuPlayer)
            app->LoadGame(ProfileFile());
        else
            Click("menu_play");
        RunUntil([&] { return app->m_iState != STATE_MAIN_MENU; }, 3000);
    }

    // The given number of moves from the scene's seed, the seed printed first: a sanitizer's report
    // ends the process before any test output.
    void PlayRandomly(const PlayedScene& scene, int moves)
    {
        const uint32_t seed = SceneSeed(scene.state);
        std::fprintf(stderr, "random play of %s: %d moves from seed %u (VYRN_RANDOM_PLAY_SEED=%ld replays it)\n",
                     scene.name, moves, seed, BaseSeed());
        std::fflush(stderr);
        SCOPED_TRACE(std::string(scene.name) + " seed " + std::to_string(seed));
        Dice dice(seed);
        for (int move = 0; move < moves; ++move) {
            SCOPED_TRACE("move " + std::to_string(move));
            ASSERT_NO_FATAL_FAILURE(Move(dice, scene));
        }
    }

    // One move of the random player.
    void Move(Dice& dice, const PlayedScene& scene)
    {
        const int kind = dice.Between(0, 99);
        const int x = dice.Between(0, 1023);
        const int y = dice.Between(0, 767);
        if (kind < 35) {
            if (!ClickSomethingShown(dice))
                ClickAt(x, y);
        } else if (kind < 55) {
            ClickAt(x, y);
        } else if (kind < 65) {
            DragBetween(x, y, dice.Between(0, 1023), dice.Between(0, 767));
        } else if (kind < 74) {
            Button(x, y, dice.Chance(70) ? 3 : 2);
        } else if (kind < 80) {
            MoveTo(x, dice.Chance(30) ? 767 : y); // the strip rises at the bottom edge
        } else if (kind < 88) {
            fetest::FrontEndHarness::Press(kKeys[dice.Between(0, static_cast<int>(std::size(kKeys)) - 1)]);
        } else if (kind < 95) {
            Run(dice.Between(100, 3000));
        } else if (kind < 98) {
            SaveNow();
        } else {
            ASSERT_NO_FATAL_FAILURE(QuitAndPlayOn(scene));
        }
        Run(dice.Between(10, 200));
        if (app->m_bShutdown) {
            ASSERT_NO_FATAL_FAILURE(QuitAndPlayOn(scene));
        } else if (app->m_iState == STATE_MAIN_MENU) {
            PlayFromTheMenu();
        }
    }
};

} // namespace randomplay
