#pragma once
// What the tests of finding objects share: a scene widget that also keeps a scale and a colour, the
// object-list lines as real text labels, stand-ins for the cursor's penalty, the inventory's intake
// and the hint manager's effects, and a scene that counts its completions.
#include <tinyxml.h>

#include "HogameTestSupport.h"
#include "core/GameClock.h"
#include "core/GameClockSupport.h"
#include "hogame/THiddenObjectServices.h"
#include "layout/AnimationContainer.h"
#include "layout/hxAnimationManager.h"
#include "sound/MusicPlayer.h"

namespace hotest {

class FlyWidget : public TextPropertyWidget {
public:
    explicit FlyWidget(const hxWidgetCreateInfo* info) : TextPropertyWidget(info, Table()) {}
    static const hxPropertyDesc* Table()
    {
        static const hxPropertyDesc table[] = {
            {"Top", HX_PROPERTY_FLOAT},        {"Left", HX_PROPERTY_FLOAT},
            {"Width", HX_PROPERTY_INT},        {"Height", HX_PROPERTY_INT},
            {"zOrder", HX_PROPERTY_INT},       {"Visible", HX_PROPERTY_INT},
            {"Layer", HX_PROPERTY_INT},        {"Scale", HX_PROPERTY_FLOAT},
            {"Color", HX_PROPERTY_TEXT},       {"OnClickCallback", HX_PROPERTY_TEXT},
            {"OnMouseEnterCallback", HX_PROPERTY_TEXT}, {"OnMouseLeaveCallback", HX_PROPERTY_TEXT},
            {nullptr, 0},
        };
        return table;
    }
};

inline hxWidget* CreateFlyWidget(const hxWidgetCreateInfo* info) { return new FlyWidget(info); }

// The cursor's penalty as the game cursor keeps it: on the real clock, 3 s from its start.
class FakePenalty : public TClickPenaltyInterface {
public:
    bool IsClickPenaltyActive() const override
    {
        return m_fClickPenaltyTime != 0.0f && m_fClickPenaltyTime + 3.0 > GetRealTime();
    }
    void StartClickPenalty(float now) override
    {
        m_fClickPenaltyTime = now;
        ++started;
    }
    bool IsItemAttached() const override { return itemAttached; }
    float m_fClickPenaltyTime = 0.0f;
    int started = 0;
    bool itemAttached = false;
};

class FakeFoundItems : public TFoundItemsInterface {
public:
    void AddItem(const std::string& name, const std::string& widgetName, int, bool, bool) override
    {
        log.push_back("AddItem " + name + " " + widgetName);
    }
    void PlayPickupFlyout(hxWidget* w, const std::string& inv) override
    {
        log.push_back(std::string("Flyout ") + w->GetName() + " " + inv);
    }
    std::vector<std::string> log;
};

class FakeFoundEffects : public TFoundEffectsInterface {
public:
    void ShowFoundEffect(int x, int y, int) override { effects.push_back({x, y}); }
    void AddCoin() override { ++coins; }
    std::vector<std::pair<int, int>> effects;
    int coins = 0;
};

class TFindScene : public TTestScene {
public:
    using TTestScene::TTestScene;
    void OnAllObjectsFound() override { ++completions; }
    void OnBlockedObjectClick(hxWidget*) override { ++blocked; }
    int completions = 0;
    int blocked = 0;
};

class FindFixture : public GameFixture {
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        // The sound thread's sleeps would move the test clock under the penalty's times.
        app->m_pMusicPlayer->Shutdown();
        // The real clock counts from now and nothing is paused: press times are floats.
        saved = {gClockStartCounter, gClockBase, gClockRate, gClockBias, gPausedTotal, gPausedAt, gPauseStart};
        ResetGameClockGlobals();
        StartGameClock();
        // A penalty started at real time 0 would read as none.
        m_clock.AdvanceMs(10000);
        gWidgetClassRegistry.Register("FlyWidget", &CreateFlyWidget);
        scene = std::make_unique<TFindScene>("Screen_1_1");
        scene->m_pCursor = &cursor;
        scene->m_pObjectList = &app->m_HOList;
        scene->m_pPenalty = &penalty;
        scene->m_pFoundItems = &items;
        scene->m_pFoundEffects = &effects;
        cursor.kind = 1;
    }
    void TearDown() override
    {
        scene.reset();
        GameFixture::TearDown();
        gClockStartCounter = saved.start;
        gClockBase = saved.base;
        gClockRate = saved.rate;
        gClockBias = saved.bias;
        gPausedTotal = saved.pausedTotal;
        gPausedAt = saved.pausedAt;
        gPauseStart = saved.pauseStart;
    }
    struct {
        int64_t start;
        double base;
        float rate;
        double bias;
        double pausedTotal;
        float pausedAt;
        float pauseStart;
    } saved{};
    hxWidget* MakeObject(const std::string& name, float left, float top, int width, int height)
    {
        hxWidget* w = gLayoutManager->CreateWidget("FlyWidget", name, nullptr);
        w->SetValueByName("Left", std::to_string(left), 0);
        w->SetValueByName("Top", std::to_string(top), 0);
        w->SetValueByName("Width", std::to_string(width), 0);
        w->SetValueByName("Height", std::to_string(height), 0);
        w->SetValueByName("Scale", "1.0", 0);
        w->SetValueByName("Color", "0xFFFFFFFF", 0);
        return w;
    }
    hxWidget* MakeLine(const std::string& name, int left, int top, int width, int height)
    {
        hxWidget* w = gLayoutManager->CreateWidget("TextLabel", name, nullptr);
        w->SetValueByName("Left", std::to_string(left), 0);
        w->SetValueByName("Top", std::to_string(top), 0);
        w->SetValueByName("Width", std::to_string(width), 0);
        w->SetValueByName("Height", std::to_string(height), 0);
        return w;
    }
    // Runs the animations on the test clock, 10 ms a step.
    void RunAnimations(int ms)
    {
        for (int t = 0; t < ms; t += 10) {
            m_clock.AdvanceMs(10);
            gAnimationManager->Update();
        }
    }
    std::unique_ptr<TFindScene> scene;
    FakePenalty penalty;
    FakeFoundItems items;
    FakeFoundEffects effects;
};

} // namespace hotest
