/*
 * Test fixture that starts the game, enters one scene and gives tests short calls to act on it and
 * read its state. SetUp must run first, since it fetches the scene pointer that the click, hold,
 * pick and list helpers use unchecked. The strip, the sounds and the zoom's tween are read from
 * the app instead.
 */
#pragma once
// The statue in the snow (scene 2_5) entered directly on the sample data: its targets clicked, items
// held from the strip, pickables taken, its records and the strip's items read back.
#include <string>
#include <utility>
#include <vector>

#include "scenes/GameHarness.h"
#include "hogame/THintWindow.h"
#include "scenes/common/SceneHelpers.h"
#include "scenes/location2/TScreen_2_5.h"
#include "sound/SoundEngine.h"

namespace s25test {

inline constexpr const char* kLeverInstall = "screen\\screen_2_5\\lever_install.xml";
inline constexpr const char* kHornDown = "screen\\screen_2_5\\gorn_down.xml";
inline constexpr const char* kSnow = "screen\\screen_2_5\\buddha_snow.xml";
inline constexpr const char* kLotus = "screen\\screen_2_5\\zoom_1\\lotus.xml";
inline constexpr const char* kCoin = "Screen\\Puzzle_2_5a\\coin_monk.xml";
inline constexpr int kHornSound = 97;

class StatueInSnowHarness : public gametest::GameHarness {
protected:
    void SetUp() override
    {
        GameHarness::SetUp();
        EnterScreen(STATE_SCREEN_2_5);
        statue = ScreenOf<TScreen_2_5>(STATE_SCREEN_2_5);
        // A fatal failure in SetUp keeps the test body from running, so no test meets a null
        // scene.
        ASSERT_NE(statue, nullptr);
    }
    void Click(const std::string& name) { ClickTargetOf(*statue, name); }
    void HoldItem(const char* item) { HoldItemOn(*statue, item); }
    void LetGo(const char* item)
    {
        app->m_Cursor.DetachWidget();
        app->m_pInventory->RemoveItem(item);
    }
    void Pick(const std::string& widget) { PickOn(*statue, widget); }
    bool IsPickable(const std::string& widget)
    {
        for (const PickableObject& p : statue->m_PickableObjects)
            if (p.widgetName == widget)
                return true;
        return false;
    }
    int TargetCursor(const std::string& widget) { return TargetCursorOf(*statue, widget); }
    std::vector<std::pair<std::string, int>> Targets()
    {
        std::vector<std::pair<std::string, int>> targets;
        for (const TargetObject& t : statue->m_TargetObjects)
            targets.emplace_back(t.Widget, t.Cursor);
        return targets;
    }
    int Items(const char* item)
    {
        // Counts each match instead of stopping at the first, so an item put in the strip twice
        // gives 2.
        int n = 0;
        for (const InventoryItem& i : app->m_Inventory.m_vItems)
            n += i.inventoryWidgetName == item;
        return n;
    }
    bool Started(int effect)
    {
        // The effect's entry holds a voice handle; when no voice is found for it, the effect
        // counts as not started.
        const SoundVoice* v = SoundGetVoice(app->m_SoundEffects.m_effects.at(effect).m_uVoice);
        return v && (v->m_uFlags.load() & SOUND_VOICE_STARTED);
    }
    // A paused tween counts as still, the same as no tween at all.
    bool Tweening() { return app->m_zoomFrame.m_pTweenAnimation && !app->m_zoomFrame.m_pTweenAnimation->m_bPaused; }
    void BlowHorn() { Click("gorn_target"); }
    // The search set up by the horn, found whole with the statue open: the closing tween starts.
    void FindEverything()
    {
        // The objects are not clicked one by one: the scene's handler for a finished search is
        // called directly, once the horn is clicked and the zoom opened.
        BlowHorn();
        statue->SetZoom1(kAtOnce, kOpen);
        statue->OnAllObjectsFound();
    }
    std::vector<std::string> ObjectNames()
    {
        std::vector<std::string> names;
        for (const HiddenObject& o : statue->m_HiddenObjects)
            names.push_back(o.displayName);
        return names;
    }
    const HiddenObject* Object(const std::string& name)
    {
        // The result points into the scene's own list, so it must not be kept past a change to
        // that list. The first of equal names wins, and null means no such name.
        for (const HiddenObject& o : statue->m_HiddenObjects)
            if (o.displayName == name)
                return &o;
        return nullptr;
    }

    TScreen_2_5* statue = nullptr;
};


} // namespace s25test
