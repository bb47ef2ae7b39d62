#pragma once
// Scene 1_3, the pier, on the sample data: the game with its front end and location 1's scenes, the
// pier entered directly or from a fixture profile, stand-ins for the other scenes whose progress it
// reads, and helpers that hold items, answer targets and read the saved element back.
#include <memory>
#include <string>
#include <vector>

#include "hogame/HogameTestSupport.h"
#include "scenes/GameHarness.h"
#include "scenes/location1/TScreen_1_3.h"

namespace piertest {

inline constexpr const char* kPierLayout = "screen\\Screen_1_3\\layout.xml";
inline constexpr const char* kZoom1Layout = "screen\\Screen_1_3\\Zoom_1\\layout.xml";
inline constexpr const char* kPuzzleLayout = "screen\\Puzzle_1_3a\\layout.xml";
inline constexpr const char* kFadeOut = "screen\\fadeinfadeout\\fadeout_animation.xml";

// A nail's click area in the puzzle, and the animations of its setting and its knocking in.
inline std::string NailArea(int n) { return "zoom_puzzle_1_3_nail_" + std::to_string(n) + "_a"; }
inline std::string NailAppear(int n) { return "screen\\puzzle_1_3a\\nail_" + std::to_string(n) + "_apear.xml"; }
inline std::string NailDown(int n) { return "screen\\puzzle_1_3a\\nail_" + std::to_string(n) + "_down.xml"; }

class PierHarness : public gametest::GameHarness {
protected:
    PierHarness() { sceneAtHand = STATE_SCREEN_1_3; }

    // The game started and the pier entered at once, its fade-in over.
    void EnterPier()
    {
        EnterScreen(STATE_SCREEN_1_3);
    }
    // Through the menu onto the fixture profile as Play loads it, scene 1_5 reading its progress from
    // the profile and a stand-in for 1_7 that does.
    void LoadPierProfile(const std::string& fixture)
    {
        StartToMenu();
        CopyFixtureProfile(fixture);
        GiveMusicTracks();
        StandIn(STATE_SCREEN_1_7, "Screen_1_7", 0);
        ASSERT_TRUE(app->LoadGame(profile));
        ASSERT_EQ(app->m_iState, STATE_SCREEN_1_3);
        Run(1500);
    }

    TScreen_1_3* Pier() { return dynamic_cast<TScreen_1_3*>(app->GetScene(STATE_SCREEN_1_3)); }
    // An attribute of a scene's element in the profile file on disk ("" when missing).
    std::string SavedAttribute(const std::string& scene, const char* name) { return AttributeIn(profile, scene, name); }

    // Another scene stood in for by a bare scene with the progress given.
    hotest::TTestScene* StandIn(GameState state, const char* name, int curState)
    {
        auto scene = std::make_unique<hotest::TTestScene>(name);
        scene->m_iCurState = curState;
        hotest::TTestScene* raw = scene.get();
        app->SetScene(state, std::move(scene));
        return raw;
    }
    // The progress of 1_4, 1_5, 1_6A and 1_7 as the pier reads it (the clearing's its own), and the
    // pier's widgets refreshed.
    void Progress(int s4, int s5, int s6a, int s7)
    {
        app->GetScene(STATE_SCREEN_1_4)->GetHiddenObjectGame()->m_iCurState = s4;
        StandIn(STATE_SCREEN_1_5, "Screen_1_5", s5);
        StandIn(STATE_SCREEN_1_6A, "Screen_1_6A", s6a);
        StandIn(STATE_SCREEN_1_7, "Screen_1_7", s7);
        Pier()->RefreshVisuals();
    }

    std::string Saved(const char* name) { return SavedAttribute("Screen_1_3", name); }
};

// The pier entered at the start of each test, the scene at hand.
class EnteredPierTest : public PierHarness {
protected:
    void SetUp() override
    {
        PierHarness::SetUp();
        EnterPier();
        pier = Pier();
        ASSERT_NE(pier, nullptr);
    }
    TScreen_1_3* pier = nullptr;
};

} // namespace piertest
