#pragma once
// Scene 1_5, the nest and the well, on the sample data: the game with its front end and location 1's
// scenes, the scene entered directly or from a fixture profile through GameApp::LoadGame, items held,
// targets answered and its element of the profile read back.
#include <filesystem>
#include <string>

#include "hogame/HogameTestSupport.h"
#include "scenes/GameHarness.h"
#include "scenes/location1/TScreen_1_5.h"

namespace nesttest {

inline constexpr const char* kSceneLayout = "screen\\Screen_1_5\\layout.xml";
inline constexpr const char* kZoom1Layout = "screen\\Screen_1_5\\zoom_1\\layout.xml";
inline constexpr const char* kZoom3Layout = "screen\\Screen_1_5\\zoom_3\\layout.xml";
inline constexpr const char* kZoom4Layout = "screen\\Screen_1_5\\zoom_4\\layout.xml";
inline constexpr const char* kPuzzleLayout = "screen\\Puzzle_1_5A\\layout.xml";
inline constexpr const char* kBirdFlyAway = "screen\\screen_1_5\\bird_fly_away.xml";
inline constexpr const char* kWaterBegin = "screen\\Puzzle_1_5A\\water_begin.xml";
inline constexpr const char* kTrailerLayout = "screen\\Trailer_105\\layout.xml";

class NestHarness : public gametest::GameHarness {
protected:
    NestHarness() { sceneAtHand = STATE_SCREEN_1_5; }

    // The game started and the scene entered at once, its fade-in over.
    void EnterNest()
    {
        EnterScreen(STATE_SCREEN_1_5);
    }
    // The profile as the game saves it now, loaded again as Play loads it by a program started anew.
    void SaveAndLoadAgain()
    {
        SaveProfile();
        StartProgramAgain();
        ASSERT_TRUE(app->LoadGame(profile));
        ASSERT_EQ(app->m_iState, STATE_SCREEN_1_5);
        Run(1500);
    }

    TScreen_1_5* Nest() { return dynamic_cast<TScreen_1_5*>(app->GetScene(STATE_SCREEN_1_5)); }
    // An attribute of a scene's element in the profile file on disk ("" when missing).
    std::string SavedAttribute(const std::string& scene, const char* name) { return AttributeIn(profile, scene, name); }
    bool HasTarget(const std::string& name) { return TargetRecord(name) != nullptr; }
    bool HasPickable(const std::string& widget) { return PickableRecords(widget) > 0; }

    // A piece used on its own spot, as the core hands it over; whether the piece is in place after.
    bool Place(int piece)
    {
        for (UsableObject& u : Nest()->m_UsableObjects)
            if (u.widgetName == "puzzlea_part_" + std::to_string(piece)) {
                Nest()->OnUsableObjectUsed(&u);
                return Nest()->m_bPuzzlePart[piece - 1];
            }
        ADD_FAILURE() << "no piece " << piece;
        return false;
    }
    bool PieceLoose(int piece)
    {
        for (const UsableObject& u : Nest()->m_UsableObjects)
            if (u.widgetName == "puzzlea_part_" + std::to_string(piece))
                return u.bVisible;
        return false;
    }
    // The zoom frame closes as solved: its tail plays, or the slow closing that follows it runs.
    bool ClosingSolved() { return Playing(Big().m_strTailAnimation) || (Tweening(Big()) && Big().m_iTweenLength == 30); }
    bool TrailerShown() { return gLayoutManager->GetLayoutWidgets(kTrailerLayout) != nullptr; }
    // The cut-scene clicked through phrase by phrase.
    void ClickThroughTrailer()
    {
        for (int i = 0; i < 6 && TrailerShown(); ++i) {
            RunUntil([&] { return !Playing("screen\\Trailer_105\\start.xml"); }, 3000);
            ASSERT_TRUE(Click("Trailer_105_Back"));
            Run(800);
        }
        ASSERT_FALSE(TrailerShown());
    }
    std::string Saved(const char* name) { return SavedAttribute("Screen_1_5", name); }
    std::string SavedNow(const char* name)
    {
        SaveProfile();
        return Saved(name);
    }
};

// The scene entered at the start of each test, the scene at hand.
class EnteredNestTest : public NestHarness {
protected:
    void SetUp() override
    {
        NestHarness::SetUp();
        EnterNest();
        nest = Nest();
        ASSERT_NE(nest, nullptr);
    }
    TScreen_1_5* nest = nullptr;
};

} // namespace nesttest
