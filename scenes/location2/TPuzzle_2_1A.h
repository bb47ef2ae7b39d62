#pragma once
// The flight through the sky, entered from the main menu or a profile saved in it; back to scene 3_3.
// Clicks into the sky set the plane's height; clouds drift by and the first five strike with lightning,
// costing a coin; caught coins fly into a counter of 20 and turn into hints when the 120 s are over.
#include <string>
#include <vector>

#include "core/ValueUtil.h"
#include "layout/hxRegisterCallback.h"
#include "scenes/location2/Location2Screen.h"

class AnimationContainer;

struct SkyCloud {
    int x = 0;
    int y = 0;
    float fSpawnTime = 0.0f;
};

struct SkyCoin {
    int x = 0;
    int y = 0;
    float fSpawnTime = 0.0f;
    std::string strAnimName;
};

class TPuzzle_2_1A : public TLocation2Screen {
public:
    static constexpr int kCounterSlots = 20;
    static constexpr int kUsedCoins = 3;
    static constexpr float kFlightSeconds = 120.0f;
    // The saved coins and way on: 2 the plane, 3 the camp, 4 the hall.
    static constexpr SavedNumberRange kCoinsRange{0, kCounterSlots};
    static constexpr SavedNumberRange kDestinationRange{2, 4, SavedNumberRange::Outside::StartsOver, 2};

    TPuzzle_2_1A();
    // No task window; a press reaches only the strip.
    void ShowTask() override {}
    void OnAllObjectsFound() override { EndHiddenObjectPhase(*this); }
    bool OnMouseDown(int x, int y, int button, int clickCount) override;
    void Update() override;
    void RefreshVisuals() override { RefreshCoinCounter(); }

    void OnSkyClick(void* info);
    void RefreshCoinCounter();
    void OnAddHintDone(void* info);
    void CollectCoin(int index);
    void OnCoinFlownIn(void* info);
    // The flight is over: the coins go to the hint button and the game moves on.
    void EndFlight();
    // The state the finished flight leads to.
    GameState Destination() const;

    int m_iNextLocation = 2;
    SkyCloud m_Clouds[8];
    SkyCoin m_Coins[5];
    DampedSpring m_HeightSpring;
    DampedSpring m_RotateSpring;
    float m_fLastUpdateTime = 0.0f;
    float m_fClickX = 0.0f;
    int m_iLightningCloud = 0;
    float m_fStartTime = 0.0f;
    int m_gotCoinsCount = 0;

protected:
    void AddRecords() override;
    void AfterEntry() override;
    void WriteOwn(XmlElementRef scene) override;
    void ReadOwn(XmlElementRef scene) override;
    std::vector<SavedAnimation> SavedAnimations() override;

private:
    hxCallbackRegistration m_skyClick;
};
