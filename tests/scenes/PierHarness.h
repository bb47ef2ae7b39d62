#pragma once
// Scene 1_3, the pier, on the sample data: the game with its front end and location 1's scenes, the
// pier entered directly or from a fixture profile, stand-ins for the other scenes whose progress it
// reads, and helpers that hold items, answer targets and read the saved element back.
#include <memory>
#include <string>
#include <vector>

#include <tinyxml.h>

#include "hogame/HogameTestSupport.h"
#include "hogame/TLocation1Hint.h"
#include "scenes/CampViewsHarness.h"
#include "scenes/location1/TScreen_1_3.h"

namespace piertest {

inline constexpr const char* kPierLayout = "screen\\Screen_1_3\\layout.xml";
inline constexpr const char* kZoom1Layout = "screen\\Screen_1_3\\Zoom_1\\layout.xml";
inline constexpr const char* kPuzzleLayout = "screen\\Puzzle_1_3a\\layout.xml";
inline constexpr const char* kFadeOut = "screen\\fadeinfadeout\\fadeout_animation.xml";

class PierHarness : public campviews::CampViewsHarness {
protected:
    // The game started and the pier entered at once, its fade-in over.
    void EnterPier()
    {
        StartGame();
        GiveMusicTracks();
        app->m_SoundEffects.LoadTable();
        gAnimationManager->StopAll();
        app->SetState(STATE_SCREEN_1_3, false);
        Run(1200);
    }
    // The pier entered again (its element saved as it is left and read back).
    void ReenterPier()
    {
        Pier()->SaveState();
        app->SetState(STATE_SCREEN_1_1, false);
        Run(200);
        app->SetState(STATE_SCREEN_1_3, false);
        Run(1200);
    }
    // Through the menu onto the fixture profile as Play loads it, with stand-ins for the scenes of
    // 1_5 and 1_7 that read their progress from the profile.
    void LoadPierProfile(const std::string& fixture)
    {
        StartToMenu();
        std::filesystem::copy_file(std::string(VYRN_FIXTURES_DIR) + "/scenes/" + fixture, profile,
                                   std::filesystem::copy_options::overwrite_existing);
        GiveMusicTracks();
        StandIn(STATE_SCREEN_1_5, "Screen_1_5", 0);
        StandIn(STATE_SCREEN_1_7, "Screen_1_7", 0);
        ASSERT_TRUE(app->LoadGame(profile));
        ASSERT_EQ(app->m_iState, STATE_SCREEN_1_3);
        Run(1500);
    }

    TScreen_1_3* Pier() { return dynamic_cast<TScreen_1_3*>(app->GetScene(STATE_SCREEN_1_3)); }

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

    // An item put into the strip and taken on the cursor.
    void Give(const char* item) { app->m_Inventory.AddItem(item, item, 0, false, false); }
    void HoldNew(const char* item)
    {
        Give(item);
        Hold(item);
    }
    void Hold(const std::string& item)
    {
        hxWidget* widget = gLayoutManager->FindWidget(item);
        ASSERT_NE(widget, nullptr) << item;
        Pier()->OnItemClick(widget);
        Run(30);
    }
    std::string HeldName()
    {
        hxWidget* held = Held();
        return held ? held->GetName() : "";
    }
    void Target(const std::string& name)
    {
        hxWidget* w = gLayoutManager->FindWidget(name);
        ASSERT_NE(w, nullptr) << name;
        Pier()->OnTargetClick(w);
    }
    const TargetObject* TargetRecord(const std::string& name)
    {
        for (const TargetObject& t : Pier()->m_TargetObjects)
            if (t.Widget == name)
                return &t;
        return nullptr;
    }
    int PickableRecords(const std::string& widget)
    {
        int n = 0;
        for (const PickableObject& p : Pier()->m_PickableObjects)
            n += p.widgetName == widget;
        return n;
    }
    bool PickableShown(const std::string& widget)
    {
        for (const PickableObject& p : Pier()->m_PickableObjects)
            if (p.widgetName == widget)
                return p.bVisible;
        return false;
    }
    // A click on a pickable object's widget, as its callback answers it.
    void Pick(const std::string& widget)
    {
        for (PickableObject& p : Pier()->m_PickableObjects)
            if (p.widgetName == widget) {
                Pier()->OnPickableObjectClick(gLayoutManager->FindWidget(widget), &p);
                return;
            }
        ADD_FAILURE() << "no pickable " << widget;
    }
    // Runs until the animation has ended.
    bool RunOut(const std::string& animation, int maxMs = 5000)
    {
        const bool ended = RunUntil([&] { return !Playing(animation); }, maxMs);
        Run(30);
        return ended;
    }
    TLocation1Hint* Location() { return dynamic_cast<TLocation1Hint*>(app->m_pLocation1Hint.get()); }

    static std::string NailArea(int n) { return "zoom_puzzle_1_3_nail_" + std::to_string(n) + "_a"; }
    static std::string NailAppear(int n) { return "screen\\puzzle_1_3a\\nail_" + std::to_string(n) + "_apear.xml"; }
    static std::string NailDown(int n) { return "screen\\puzzle_1_3a\\nail_" + std::to_string(n) + "_down.xml"; }

    // The pier's element in the profile file on disk ("<no profile>" or null when missing).
    TiXmlElement* SavedPier(TiXmlDocument& doc)
    {
        if (!doc.LoadFile(profile.c_str()))
            return nullptr;
        TiXmlElement* e = doc.RootElement();
        e = e ? e->FirstChildElement("Screen_1_3_State") : nullptr;
        return e ? e->FirstChildElement("Screen_1_3") : nullptr;
    }
    std::string Saved(const char* name)
    {
        TiXmlDocument doc;
        TiXmlElement* e = SavedPier(doc);
        const char* v = e ? e->Attribute(name) : nullptr;
        return v ? v : "";
    }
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
