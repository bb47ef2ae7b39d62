#pragma once
// Scenes 1_2 (the tent) and 1_4 (the clearing) on the sample data: the game with its front end and
// location 1's scenes, either scene entered directly or from a fixture profile through the menu's
// load, things found by clicks, items held and used, the hint's glow recorded, and each scene's element
// of the saved profile read back.
#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "hogame/NullGameParts.h"
#include "scenes/GameHarness.h"
#include "scenes/SavedScene.h"
#include "scenes/location1/TScreen_1_2.h"
#include "scenes/location1/TScreen_1_4.h"

namespace searchtest {

// Records where the hint glows.
class RecordingHint : public hotest::NullHintManager {
public:
    void ShowHintEffect(int x, int y, int layer) override { points.push_back({x, y, layer}); }
    std::vector<std::array<int, 3>> points;
};

class TentClearingHarness : public gametest::GameHarness {
protected:
    // The one glow the hint showed: "" none, "x,y" at that point on layer 0, else at the centre of
    // the widget of that name.
    static void ExpectGlow(const RecordingHint& hint, const std::string& at)
    {
        if (at.empty()) {
            EXPECT_TRUE(hint.points.empty());
            return;
        }
        ASSERT_EQ(hint.points.size(), 1u);
        const size_t comma = at.find(',');
        if (comma != std::string::npos) {
            EXPECT_EQ(hint.points[0],
                      (std::array<int, 3>{std::stoi(at.substr(0, comma)), std::stoi(at.substr(comma + 1)), 0}));
            return;
        }
        hxWidget* w = gLayoutManager->FindWidget(at);
        ASSERT_NE(w, nullptr) << at;
        EXPECT_EQ(hint.points[0][0], static_cast<int>(w->GetLeft() + w->GetWidth() / 2));
        EXPECT_EQ(hint.points[0][1], static_cast<int>(w->GetTop() + w->GetHeight() / 2));
    }

    TScreen_1_2* Tent() { return dynamic_cast<TScreen_1_2*>(app->GetScene(STATE_SCREEN_1_2)); }
    TScreen_1_4* Clearing() { return dynamic_cast<TScreen_1_4*>(app->GetScene(STATE_SCREEN_1_4)); }
    THiddenObjectGame* Game(GameState state) { return app->GetScene(state)->GetHiddenObjectGame(); }

    // The display names of the records, in their order.
    static std::vector<std::string> Names(const THiddenObjectGame& game)
    {
        std::vector<std::string> names;
        for (const HiddenObject& o : game.m_HiddenObjects)
            names.push_back(o.displayName);
        return names;
    }
    static const HiddenObject* Record(const THiddenObjectGame& game, const std::string& widget, int* index = nullptr)
    {
        return gametest::RecordOn(game, widget, index);
    }
    static bool IsTarget(const THiddenObjectGame& game, const std::string& widget, int* cursor = nullptr)
    {
        for (const TargetObject& t : game.m_TargetObjects)
            if (t.Widget == widget) {
                if (cursor)
                    *cursor = t.Cursor;
                return true;
            }
        return false;
    }
    // Widgets of the records not found yet, as the player still has to click them.
    static std::vector<std::string> Unfound(const THiddenObjectGame& game)
    {
        std::vector<std::string> widgets;
        for (const HiddenObject& o : game.m_HiddenObjects)
            for (int i = 0; i < o.count; ++i)
                if (!o.bFound[i] && o.Widget[i])
                    widgets.push_back(o.Widget[i]->GetName());
        return widgets;
    }

    // A thing found by a click and flown to the list.
    void Find(GameState state, const std::string& name)
    {
        ASSERT_NO_FATAL_FAILURE(ClickInScene(name));
        ASSERT_TRUE(RunUntil([&] { return !Game(state)->IsFlyOutRunning(); }, 5000)) << name;
        Run(100);
        int i = 0;
        const HiddenObject* o = Record(*Game(state), name, &i);
        ASSERT_TRUE(o == nullptr || o->bFound[i]) << name << " not found by its click";
    }
    // Runs until the animation has ended.
    bool RunOut(const std::string& animation, int maxMs = 5000)
    {
        const bool ended = RunUntil([&] { return !Playing(animation); }, maxMs);
        Run(30);
        return ended;
    }
    // An item of the scene picked up as a player does: clicked where it lies, it hangs on the cursor.
    void PickUpUsable(const std::string& widget)
    {
        ASSERT_NO_FATAL_FAILURE(ClickInScene(widget));
        ASSERT_NE(Held(), nullptr) << widget;
        ASSERT_EQ(std::string(Held()->GetName()), widget);
    }

    // An attribute of the scene element "<scene>" in the profile file on disk ("" when missing).
    // The search's state is kept in the element's "HiddenObjectGame".
    std::string Saved(const std::string& scene, const char* name)
    {
        return scenetest::SavedAttribute(profile, scene, name, std::string(name) == "m_iCurState");
    }
    std::string SavedNow(const std::string& scene, const char* name)
    {
        SaveProfile();
        return Saved(scene, name);
    }
};

} // namespace searchtest
