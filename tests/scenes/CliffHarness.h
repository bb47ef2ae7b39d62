#pragma once
// The cliff (scene 3_4) on the sample data: entered directly or again after leaving, items held, its
// targets and pickable objects answered, animations run out, the effects it starts heard, the
// generator scene's progress set.
#include <string>

#include "scenes/GameHarness.h"
#include "scenes/location34/TScreen_3_3.h"
#include "scenes/location34/TScreen_3_4.h"
#include "sound/SoundEngine.h"
#include "sound/SoundTypes.h"

namespace clifftest {

inline constexpr GameState kCliff = STATE_SCREEN_3_4;

inline std::string ZoomAnim(const std::string& key) { return "screen\\screen_3_4\\zoom_1\\" + key + ".xml"; }
inline std::string TankAnim(const std::string& key) { return "screen\\screen_3_4\\zoom_2\\" + key + ".xml"; }
inline std::string SceneAnim(const std::string& key) { return "screen\\screen_3_4\\" + key + ".xml"; }

class CliffHarness : public gametest::GameHarness {
protected:
    TScreen_3_4* Cliff() { return ScreenOf<TScreen_3_4>(kCliff); }
    TScreen_3_3* Generator() { return ScreenOf<TScreen_3_3>(STATE_SCREEN_3_3); }

    // The game up and the cliff entered, its fade-in over.
    void StartOnCliff()
    {
        StartSilent();
        EnterCliff();
    }
    // Every animation stopped as leaving does, and the cliff entered anew (from the generator scene
    // when it is the cliff already).
    void EnterCliff()
    {
        if (app->m_iState == kCliff) {
            app->SetState(STATE_SCREEN_3_3, false);
            Run(50);
        }
        StopAnimations();
        app->SetState(kCliff, false);
        Run(1200);
    }
    // The generator scene's safe and generator as far as the test needs them.
    void SetGenerator(bool cutOutTaken, bool canTaken, bool started, bool connected)
    {
        Generator()->m_bCutOutTaken = cutOutTaken;
        Generator()->m_bCanTaken = canTaken;
        Generator()->m_bGeneratorStarted = started;
        Generator()->m_bGeneratorConnectedToNetwork = connected;
    }

    // An item put into the strip and taken on the cursor.
    void HoldItem(const char* item)
    {
        Give(item);
        Hold(kCliff, item);
    }
    void DropHeld()
    {
        if (app->m_pCursor)
            app->m_pCursor->AttachWidget(nullptr, 0, false);
    }
    void Tap(const std::string& target) { Target(kCliff, target); }
    // The scene's answer to a click on a pickable object (its record as the scene lists it).
    void Take(const std::string& name)
    {
        hxWidget* widget = gLayoutManager->FindWidget(name);
        ASSERT_NE(widget, nullptr) << name;
        PickableObject* record = FindPickable(name);
        ASSERT_NE(record, nullptr) << name;
        Cliff()->OnPickableObjectClick(widget, record);
        Run(30);
    }
    PickableObject* FindPickable(const std::string& name)
    {
        for (PickableObject& r : Cliff()->m_PickableObjects)
            if (r.widgetName == name)
                return &r;
        return nullptr;
    }
    int PickableRecords(const std::string& name)
    {
        int n = 0;
        for (const PickableObject& r : Cliff()->m_PickableObjects)
            n += r.widgetName == name ? 1 : 0;
        return n;
    }
    bool HasTarget(const std::string& name) { return HasTargetRecord(kCliff, name); }
    bool RunOut(const std::string& animation, int maxMs = 10000)
    {
        const bool ended = RunUntil([&] { return !Playing(animation); }, maxMs);
        Run(30);
        return ended;
    }

    void Rewind(std::initializer_list<int> effects)
    {
        for (int effect : effects)
            app->m_SoundEffects.Stop(effect);
    }
};

} // namespace clifftest
