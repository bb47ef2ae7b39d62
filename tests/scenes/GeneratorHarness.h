#pragma once
// The generator scene (3_3) on the sample data: its progress set and saved before an entry, the
// entry run out, its views opened at once, its records and the sounds of the running generator read.
#include <functional>
#include <string>

#include "scenes/GameHarness.h"
#include "scenes/location34/TScreen_3_3.h"
#include "scenes/GeneratorClues.h"

namespace gentest {

inline constexpr GameState kGenerator = STATE_SCREEN_3_3;
inline constexpr const char* kHintCutScene = "screen\\Trailer0303_hint\\start.xml";

class GeneratorHarness : public gametest::GameHarness {
protected:
    TScreen_3_3* G() { return ScreenOf<TScreen_3_3>(kGenerator); }

    // The scene entered with the progress the setter gives (saved first, as a profile would hold it,
    // over the records of an entry), its fade-in over.
    void EnterWith(const std::function<void(TScreen_3_3&)>& set = nullptr, int runMs = 1200)
    {
        StopAnimations();
        // Set over the records of an entry: entered first unless the scene is the one on screen (a scene
        // left keeps records of widgets its leaving unloaded).
        if (set && (!m_bEnteredOnce || app->m_iState != kGenerator)) {
            app->SetState(kGenerator, false);
            Run(100);
            StopAnimations();
        }
        m_bEnteredOnce = true;
        if (set) {
            set(*G());
            G()->SaveState();
        }
        app->SetState(kGenerator, false);
        Run(runMs);
    }
    // Past the opening and the search: the scene's targets shown.
    void EnterStarted(const std::function<void(TScreen_3_3&)>& set = nullptr)
    {
        EnterWith([&](TScreen_3_3& g) {
            g.m_iCurState = 2;
            if (set)
                set(g);
        });
    }

    void Tap(const std::string& target) { Target(kGenerator, target); }
    void HoldItem(const char* item)
    {
        Give(item);
        Hold(kGenerator, item);
    }
    PickableObject* Pickable(const std::string& widget)
    {
        for (PickableObject& record : G()->m_PickableObjects)
            if (record.widgetName == widget)
                return &record;
        return nullptr;
    }
    // A player's pick-up of the scene's item: the scene's answer, the record's rules first.
    void PickUp(const std::string& widget)
    {
        PickableObject* record = Pickable(widget);
        ASSERT_NE(record, nullptr) << widget;
        G()->OnPickableObjectClick(gLayoutManager->FindWidget(widget), record);
    }
    int TargetCursor(const std::string& name)
    {
        for (const TargetObject& t : G()->m_TargetObjects)
            if (t.Widget == name)
                return t.Cursor;
        return -1;
    }
    bool Looping(int effect) { return app->m_SoundEffects.m_effects[effect].m_bLooping != 0; }
    // An effect that plays once clears the looping mark it is given here.
    void MarkLooping(int effect) { app->m_SoundEffects.m_effects[effect].m_bLooping = 1; }
    bool PlayedOnce(int effect) { return app->m_SoundEffects.m_effects[effect].m_bLooping == 0; }
    bool m_bEnteredOnce = false;

    bool RunOut(const std::string& animation, int maxMs = 3000)
    {
        return RunUntil([&] { return !Playing(animation); }, maxMs);
    }
};

} // namespace gentest
